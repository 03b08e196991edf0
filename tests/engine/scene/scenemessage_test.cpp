// Area messages against the walk along the lists: generated scenes of dynamic and global props
// of several types (class masks, update priorities, groups, places, props without a matrix),
// sequences of messages (class masks, points and radii) with the scene changed between them,
// and receivers that add, enable, disable and move props, change the active groups or send
// messages of their own while a message goes round. Every message must reach the same props in
// the same order as the walk. The same again with the messages sent from props' updates, where
// the scene finds receivers by place: the updating prop moves itself and others between its
// messages (saying so for others), and receivers move themselves and others in their handlers.
#include <functional>
#include <memory>
#include <sstream>

#include "engine/scene/messagereceivers.h"
#include "tests/engine/scene/scenefixture.h"

namespace {

// The walk along the dynamic and then the global list, each in list order, as area messages
// were delivered before the scene kept its receivers: the reference the scene is held to.
void WalkTheLists(OrnSceneManager* scene, OrnMessage* message, unsigned classMask,
                  OrnVector3* point, float radius) {
    auto reaches = [&](OrnProp* p, const OrnVector3* at) {
        if (classMask != 0 && (classMask & p->descriptor->classMask) == 0) return false;
        if (!at || !p->matrix) return true;
        const Matrix& m = *p->matrix;
        float dx = m.m[3][0] - at->x, dy = m.m[3][1] - at->y, dz = m.m[3][2] - at->z;
        return !(dx * dx + dy * dy + dz * dz >= radius * radius);
    };
    OrnProp* dynamicHead = &OrnSceneManager::dynamicPropArray.head;
    for (OrnProp* p = dynamicHead->listNext; p != dynamicHead; p = p->listNext)
        if (scene->IsActive(p->groupMask) && reaches(p, point)) p->Message(message);
    OrnProp* globalHead = &OrnSceneManager::globalPropArray.head;
    for (OrnProp* p = globalHead->listNext; p != globalHead; p = p->listNext)
        if (scene->IsActive(p->groupMask) && reaches(p, nullptr)) p->Message(message);
}

// A small deterministic generator, the same on every machine.
struct Dice {
    u32 state;
    u32 Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return int(Next() % u32(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    float Coord() { return float(Below(21) - 10) * 10.0f; } // -100 .. 100 in steps of 10
};

using Sender = std::function<void(OrnMessage*, unsigned, OrnVector3*, float)>;

struct MessageSpec {
    int id;
    unsigned classMask;
    bool hasPoint;
    OrnVector3 point;
    float radius;
};

// What a receiver does the first time it receives a message of an id.
struct Action {
    enum Kind {
        kAdd,
        kDisable,
        kEnable,
        kMove,
        kDropMatrix,
        kGroups,
        kSend,
        kTypeMask,
        kMoveUnsaid, // kMove without telling the scene, even of another prop in an update
    } kind;
    int receiver; // the tag of the prop that acts
    int messageId;
    int target; // a prop's tag (kDisable, kEnable, kMove, kDropMatrix), a type (kAdd, kTypeMask)
    OrnVector3 where;
    u32 groups; // kGroups: the bits of the active groups flipped; kTypeMask: the new mask
    MessageSpec send;
};

class Receiver;

// One run over a recipe: the props made so far (by tag), what they received, the actions.
struct Playback {
    OrnSceneManager* scene = nullptr;
    std::vector<std::unique_ptr<TestDescriptor>>* types = nullptr;
    std::vector<std::unique_ptr<Receiver>> props;
    std::vector<Action> actions;
    std::vector<bool> done;
    std::vector<std::string> log;
    Sender send;
    bool inUpdate = false; // props say when they move others (they do so in an update)
    Receiver* Make(int type, const OrnVector3& at);
};

void Perform(Playback& run, const Action& a);

class Receiver : public PlacedProp {
  public:
    Playback* run = nullptr;
    int tag = 0;
    std::function<void()> update;
    void Update() override {
        if (update) update();
    }
    void Message(OrnMessage* m) override {
        run->log.push_back(std::to_string(m->id) + ":" + std::to_string(tag));
        for (size_t i = 0; i < run->actions.size(); i++) {
            const Action& a = run->actions[i];
            if (run->done[i] || a.receiver != tag || a.messageId != m->id) continue;
            run->done[i] = true;
            Perform(*run, a);
        }
    }
};

void Perform(Playback& run, const Action& a) {
    Receiver* target =
        a.kind != Action::kAdd && a.kind != Action::kTypeMask && a.target < int(run.props.size())
            ? run.props[size_t(a.target)].get()
            : nullptr;
    switch (a.kind) {
    case Action::kAdd:
        run.scene->AddProp(run.Make(a.target, a.where));
        break;
    case Action::kDisable:
        if (target) target->Disable();
        break;
    case Action::kEnable:
        if (target) target->Enable();
        break;
    case Action::kMove:
        if (target) target->SetPos(a.where.x, a.where.y, a.where.z);
        if (target && run.inUpdate && a.target != a.receiver) OrnSceneManager::NotePropsMoved();
        break;
    case Action::kDropMatrix:
        if (target) target->matrix = nullptr;
        if (target && run.inUpdate && a.target != a.receiver) OrnSceneManager::NotePropsMoved();
        break;
    case Action::kGroups:
        run.scene->activeGroups ^= a.groups;
        break;
    case Action::kSend: {
        OrnMessage m{a.send.id};
        OrnVector3 at = a.send.point;
        run.send(&m, a.send.classMask, a.send.hasPoint ? &at : nullptr, a.send.radius);
        break;
    }
    case Action::kTypeMask:
        (*run.types)[size_t(a.target)]->classMask = a.groups;
        break;
    case Action::kMoveUnsaid:
        if (target) target->SetPos(a.where.x, a.where.y, a.where.z);
        break;
    }
}

Receiver* Playback::Make(int type, const OrnVector3& at) {
    auto p = std::make_unique<Receiver>();
    p->descriptor = (*types)[size_t(type)].get();
    p->Init();
    p->run = this;
    p->tag = int(props.size());
    p->SetPos(at.x, at.y, at.z);
    props.push_back(std::move(p));
    return props.back().get();
}

// A type of the recipe: its list, class mask and update priority.
struct TypeSpec {
    int listKind;
    u32 classMask;
    int priority;
};

struct PropSpec {
    int type;
    OrnVector3 at;
    u32 groupMask;
    bool dropMatrix;
};

// A change made to the scene between two messages, by nobody.
struct Between {
    int beforeMessage;
    Action change;
};

struct Recipe {
    std::vector<TypeSpec> types;
    std::vector<PropSpec> props;
    u32 activeGroups, excludedGroups, swapGroupMask;
    std::vector<MessageSpec> messages;
    std::vector<Action> actions;
    std::vector<Between> between;
    // For each message, the tag of the prop whose update sends it (none: sent from outside);
    // a run of messages with the same sender is sent in one update.
    std::vector<int> senders;
};

const unsigned kMasks[] = {0, 1, 2, 4, 6, 8, 0x17, 0x40, 0x12, 0x30, 0xFFFFFFFFu, 0x80000000u};
const float kRadii[] = {0.0f, 10.0f, 50.0f, 100.0f, 141.42136f, 300.0f, 1e6f};

MessageSpec RandomMessage(Dice& d, int id) {
    MessageSpec m;
    m.id = id;
    m.classMask = kMasks[d.Below(int(sizeof(kMasks) / sizeof(kMasks[0])))];
    if (d.OneIn(8)) m.classMask = d.Next(); // a mask never seen before
    m.hasPoint = !d.OneIn(4);
    m.point = OrnVector3(d.Coord(), d.Coord(), d.Coord());
    m.radius = kRadii[d.Below(int(sizeof(kRadii) / sizeof(kRadii[0])))];
    return m;
}

Action RandomAction(Dice& d, const Recipe& r, int receiver, int messageId) {
    Action a{};
    a.kind = Action::Kind(d.Below(7));
    a.receiver = receiver;
    a.messageId = messageId;
    a.target =
        a.kind == Action::kAdd ? d.Below(int(r.types.size())) : d.Below(int(r.props.size()) + 2);
    a.where = OrnVector3(d.Coord(), d.Coord(), d.Coord());
    a.groups = 1u << d.Below(3);
    a.send = RandomMessage(d, 100 + messageId);
    return a;
}

Recipe RandomRecipe(u32 seed) {
    Dice d{seed};
    Recipe r;
    const int typeCount = 2 + d.Below(6);
    for (int t = 0; t < typeCount; t++) {
        TypeSpec s;
        s.listKind = d.OneIn(3) ? kListGlobal : kListDynamic;
        static const u32 kTypeMasks[] = {0, 1, 2, 4, 6, 8, 0x10, 0x40, 0x16, 0x80000000u};
        s.classMask = kTypeMasks[d.Below(int(sizeof(kTypeMasks) / sizeof(kTypeMasks[0])))];
        s.priority = d.Below(4) - 1;
        r.types.push_back(s);
    }
    const int propCount = 1 + d.Below(40);
    for (int i = 0; i < propCount; i++) {
        static const u32 kGroups[] = {
            1, 1, 1, 2, 4, 0x00400001, 0x01000001, 0x02000002, 1 | kGroupDisabled};
        PropSpec p;
        p.type = d.Below(typeCount);
        p.at = OrnVector3(d.Coord(), d.Coord(), d.Coord());
        p.groupMask = kGroups[d.Below(int(sizeof(kGroups) / sizeof(kGroups[0])))];
        p.dropMatrix = d.OneIn(8);
        r.props.push_back(p);
    }
    r.activeGroups = d.OneIn(4) ? 0x00FFFFFEu : kGroupUpdateMask;
    r.excludedGroups = kGroupDisabled | (d.OneIn(4) ? 0x00400000u : 0u);
    r.swapGroupMask = d.OneIn(2) ? 0x01000000u : 0u;
    const int messageCount = 1 + d.Below(4);
    for (int m = 0; m < messageCount; m++) {
        r.messages.push_back(RandomMessage(d, m + 1));
        if (d.OneIn(2)) {
            Between b{m, RandomAction(d, r, -1, 0)};
            if (b.change.kind == Action::kSend || d.OneIn(4)) {
                b.change.kind = Action::kTypeMask;
                b.change.target = d.Below(typeCount);
                b.change.groups = kMasks[d.Below(10)];
            }
            r.between.push_back(b);
        }
    }
    const int actionCount = d.Below(6);
    for (int i = 0; i < actionCount; i++)
        r.actions.push_back(RandomAction(d, r, d.Below(propCount + 2), 1 + d.Below(messageCount)));
    return r;
}

class SceneMessageTest : public SceneTest {
  protected:
    // Makes the recipe's scene afresh and sends its messages through `send` (which the
    // receivers also use); returns what was received, in order.
    std::vector<std::string> Play(const Recipe& recipe, bool walk) {
        scene->Deinit();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
        types.clear();
        for (const TypeSpec& t : recipe.types) {
            auto d = std::make_unique<TestDescriptor>();
            d->Init();
            d->name = const_cast<char*>("T");
            d->SetListKind(t.listKind);
            d->classMask = t.classMask;
            d->updatePriority = s8(t.priority);
            types.push_back(std::move(d));
        }
        Playback run;
        run.scene = scene;
        run.types = &types;
        run.actions = recipe.actions;
        run.done.assign(recipe.actions.size(), false);
        run.inUpdate = !recipe.senders.empty();
        run.send = [this, walk](OrnMessage* m, unsigned mask, OrnVector3* at, float radius) {
            if (walk)
                WalkTheLists(scene, m, mask, at, radius);
            else
                scene->SendMessage(m, mask, false, at, radius);
        };
        for (const PropSpec& p : recipe.props) {
            Receiver* made = run.Make(p.type, p.at);
            made->groupMask = p.groupMask;
            scene->AddProp(made);
            if (p.dropMatrix) made->matrix = nullptr;
        }
        scene->activeGroups = recipe.activeGroups;
        scene->excludedGroups = recipe.excludedGroups;
        scene->swapGroupMask = recipe.swapGroupMask;
        const size_t count = recipe.messages.size();
        for (size_t m = 0; m < count;) {
            const int sender = recipe.senders.empty() ? -1 : recipe.senders[m];
            size_t end = m + 1;
            while (end < count && !recipe.senders.empty() && recipe.senders[end] == sender)
                end++;
            auto sendRun = [&, m, end, sender] {
                for (size_t k = m; k < end; k++) {
                    for (const Between& b : recipe.between) {
                        if (b.beforeMessage != int(k)) continue;
                        Action change = b.change;
                        change.receiver = sender;
                        Perform(run, change);
                    }
                    const MessageSpec& s = recipe.messages[k];
                    OrnMessage msg{s.id};
                    OrnVector3 at = s.point;
                    run.send(&msg, s.classMask, s.hasPoint ? &at : nullptr, s.radius);
                    run.log.push_back("end");
                }
            };
            if (sender >= 0 && sender < int(run.props.size())) {
                Receiver* p = run.props[size_t(sender)].get();
                p->update = sendRun;
                OrnMessage start{kMsgStartUpdate};
                scene->UpdateProp(p, &start);
                p->update = nullptr;
            } else {
                sendRun();
            }
            m = end;
        }
        // The lists must not keep props this run owns.
        scene->Deinit();
        scene->Init(&init);
        return run.log;
    }
    std::vector<std::unique_ptr<TestDescriptor>> types;
};

std::string Describe(const Recipe& r) {
    std::ostringstream s;
    s << r.types.size() << " types, " << r.props.size() << " props, groups " << std::hex
      << r.activeGroups << "/" << r.excludedGroups << "/" << r.swapGroupMask << std::dec
      << "; messages:";
    for (const MessageSpec& m : r.messages)
        s << " [mask " << std::hex << m.classMask << std::dec << (m.hasPoint ? " point" : "")
          << " r " << m.radius << "]";
    s << "; " << r.actions.size() << " actions, " << r.between.size() << " changes between";
    return s.str();
}

TEST_F(SceneMessageTest, GeneratedScenesReceiveAsTheWalkAlongTheLists) {
    for (u32 seed = 1; seed <= 400; seed++) {
        const Recipe recipe = RandomRecipe(seed);
        const std::vector<std::string> walked = Play(recipe, true);
        const std::vector<std::string> sent = Play(recipe, false);
        ASSERT_EQ(sent, walked) << "seed " << seed << ": " << Describe(recipe);
    }
}

MessageSpec At0(int id, unsigned classMask, bool point, float radius) {
    return MessageSpec{id, classMask, point, OrnVector3(0, 0, 0), radius};
}

Action Does(Action::Kind kind, int receiver, int messageId, int target, u32 groups = 0,
            MessageSpec send = {}) {
    Action a{};
    a.kind = kind;
    a.receiver = receiver;
    a.messageId = messageId;
    a.target = target;
    a.groups = groups;
    a.send = send;
    return a;
}

// Scenes in which the scene's own record of the receivers changes while a message goes round:
// its lists of receivers by class mask run out of room, the lists outgrow it, a type's class
// mask changes and another message starts.
TEST_F(SceneMessageTest, MessagesGoOnWhenTheReceiversChangeUnderThem) {
    struct Case {
        const char* name;
        Recipe recipe;
    };
    std::vector<Case> cases;
    {
        // Fifteen class masks that nobody answers, then mask 2 twice: the second time the
        // first receiver sends a message of a mask not met before, for which the lists of
        // receivers by mask have no room left.
        Recipe r;
        r.types = {{kListDynamic, 2, 0}, {kListGlobal, 2, 0}, {kListGlobal, 0x100, 0}};
        for (int i = 0; i < 6; i++)
            r.props.push_back({0, OrnVector3(float(i) * 10.0f, 0, 0), 1, false});
        for (int i = 0; i < 2; i++)
            r.props.push_back({1, OrnVector3(0, 0, 0), 1, false});
        for (int i = 0; i < 8; i++)
            r.props.push_back({2, OrnVector3(0, 0, 0), 1, false});
        for (int i = 0; i < 15; i++)
            r.messages.push_back(At0(i + 1, 1u << (16 + i), true, 1000.0f));
        r.messages.push_back(At0(16, 2, true, 1000.0f));
        r.messages.push_back(At0(17, 2, true, 1000.0f));
        r.actions.push_back(Does(Action::kSend, 5, 17, 0, 0, At0(117, 0x100, false, 0.0f)));
        r.activeGroups = kGroupUpdateMask;
        r.excludedGroups = kGroupDisabled;
        r.swapGroupMask = 0;
        cases.push_back({"mask lists out of room", r});
    }
    {
        // More dynamic props than the receivers' table holds: the lists are walked, also when
        // a receiver adds a prop and disables another.
        Recipe r;
        r.types = {{kListDynamic, 2, 0}, {kListGlobal, 6, 0}, {kListDynamic, 4, 1}};
        for (int i = 0; i < kMessageReceiversMax + 4; i++)
            r.props.push_back({0, OrnVector3(float(i % 40) * 10.0f, 0, float(i / 40)), 1, false});
        for (int i = 0; i < 3; i++)
            r.props.push_back({1, OrnVector3(0, 0, 0), 1, false});
        r.messages = {At0(1, 2, true, 200.0f), At0(2, 0, false, 0.0f), At0(3, 6, true, 50.0f)};
        r.actions = {Does(Action::kAdd, 5, 1, 2), Does(Action::kDisable, 10, 2, 4000)};
        r.activeGroups = kGroupUpdateMask;
        r.excludedGroups = kGroupDisabled;
        r.swapGroupMask = 0;
        cases.push_back({"more receivers than the table holds", r});
    }
    {
        // A receiver gives a type later in the order the message's class bit and sends a
        // message of its own: the later props of that type take the first message too.
        Recipe r;
        r.types = {{kListDynamic, 2, 2}, {kListDynamic, 4, 0}, {kListGlobal, 8, 0}};
        for (int t = 0; t < 3; t++)
            for (int i = 0; i < 3; i++)
                r.props.push_back({t, OrnVector3(float(i) * 10.0f, 0, 0), 1, false});
        r.messages = {At0(1, 2, true, 100.0f), At0(2, 2, true, 100.0f)};
        r.actions = {Does(Action::kTypeMask, 1, 1, 1, 6),
                     Does(Action::kSend, 1, 1, 0, 0, At0(101, 8, false, 0.0f))};
        r.activeGroups = kGroupUpdateMask;
        r.excludedGroups = kGroupDisabled;
        r.swapGroupMask = 0;
        cases.push_back({"a type gains the class bit", r});
    }
    for (const Case& c : cases) {
        const std::vector<std::string> walked = Play(c.recipe, true);
        const std::vector<std::string> sent = Play(c.recipe, false);
        EXPECT_EQ(sent, walked) << c.name;
    }
}

// A scene of the update's kind: more props and messages, the messages sent in runs from
// props' updates (some from outside), small radii, and the sender moving itself between its
// messages.
Recipe RandomUpdateRecipe(u32 seed) {
    Recipe r = RandomRecipe(seed);
    Dice d{seed ^ 0x5bd1e995u};
    const int more = d.Below(120);
    for (int i = 0; i < more; i++) {
        PropSpec p = r.props[size_t(d.Below(int(r.props.size())))];
        p.at = OrnVector3(d.Coord(), d.Coord(), d.Coord());
        p.dropMatrix = d.OneIn(16);
        r.props.push_back(p);
    }
    const int extra = 4 + d.Below(16);
    static const float kSmallRadii[] = {5.0f, 10.0f, 20.0f, 25.0f, 40.0f, 60.0f};
    for (int i = 0; i < extra; i++) {
        MessageSpec m = RandomMessage(d, int(r.messages.size()) + 1);
        if (!d.OneIn(3)) m.radius = kSmallRadii[d.Below(6)];
        if (d.OneIn(2)) m.classMask = 0; // every class: the sender too
        r.messages.push_back(m);
    }
    const int propCount = int(r.props.size());
    int sender = d.Below(propCount);
    // A place beside a message's point, or anywhere.
    auto near = [&d](const MessageSpec& m) {
        if (d.OneIn(3)) return OrnVector3(d.Coord(), d.Coord(), d.Coord());
        return m.point + OrnVector3(float(d.Below(5) - 2) * 5.0f, 0, float(d.Below(5) - 2) * 5.0f);
    };
    for (size_t m = 0; m < r.messages.size(); m++) {
        if (d.OneIn(5)) sender = d.OneIn(4) ? -1 : d.Below(propCount);
        r.senders.push_back(sender);
        if (sender >= 0 && d.OneIn(2)) {
            // The sender moves itself, before the message or near one to come.
            Action a{};
            a.kind = Action::kMove;
            a.target = sender;
            a.where = near(r.messages[m + size_t(d.Below(int(r.messages.size() - m)))]);
            r.between.push_back({int(m), a});
        } else if (d.OneIn(3)) {
            Between b{int(m), RandomAction(d, r, -1, 0)};
            if (b.change.kind == Action::kSend) b.change.kind = Action::kMove;
            r.between.push_back(b);
        }
    }
    const int actionCount = d.Below(12);
    for (int i = 0; i < actionCount; i++) {
        const int receiver = d.Below(propCount);
        const int id = 1 + d.Below(int(r.messages.size()));
        Action a = RandomAction(d, r, receiver, id);
        if (d.OneIn(2)) {
            // A receiver moves itself in its handler near a message to come, with placed
            // messages of its own after the move and maybe before it.
            a.kind = Action::kMove;
            a.target = receiver;
            a.where = near(r.messages[size_t(std::min(id, int(r.messages.size()) - 1))]);
            Action send = RandomAction(d, r, receiver, id);
            send.kind = Action::kSend;
            send.send.hasPoint = true;
            send.send.point = a.where;
            send.send.radius = kSmallRadii[d.Below(6)];
            if (d.OneIn(2)) r.actions.push_back(send);
            r.actions.push_back(a);
            r.actions.push_back(send);
            continue;
        }
        r.actions.push_back(a);
    }
    return r;
}

// A field of 100 dynamic props 10 apart on x and z (tags 0 .. 99, prop 10 * i + j at
// (10 i, 0, 10 j)), a global prop (tag 100), and messages of every class at the given points,
// each reaching a prop's place and no neighbour's, all sent from prop 0's update.
Recipe FieldRecipe(std::initializer_list<OrnVector3> points) {
    Recipe r;
    r.types = {{kListDynamic, 2, 0}, {kListGlobal, 2, 0}};
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 10; j++)
            r.props.push_back({0, OrnVector3(float(i) * 10.0f, 0, float(j) * 10.0f), 1, false});
    r.props.push_back({1, OrnVector3(0, 0, 0), 1, false});
    for (const OrnVector3& at : points) {
        r.messages.push_back({int(r.messages.size()) + 1, 0, true, at, 4.0f});
        r.senders.push_back(0);
    }
    r.activeGroups = kGroupUpdateMask;
    r.excludedGroups = kGroupDisabled;
    r.swapGroupMask = 0;
    return r;
}

Action MovesTo(Action::Kind kind, int receiver, int messageId, int target, OrnVector3 where) {
    Action a = Does(kind, receiver, messageId, target);
    a.where = where;
    return a;
}

// Props moving while an update sends its messages, each case a message that finds a prop only
// where it went: the updating prop, a receiver moving itself in its handler (before or between
// messages it sends), and props moving others (saying so), in an update and in a handler.
TEST_F(SceneMessageTest, MessagesFromAnUpdateFindPropsWhereTheyMoved) {
    const OrnVector3 a(50, 0, 50), b(20, 0, 70), c(90, 0, 10), off(500, 0, 500);
    struct Case {
        const char* name;
        Recipe recipe;
    };
    std::vector<Case> cases;
    {
        Recipe r = FieldRecipe({a, b, off, a, b});
        r.between.push_back({3, MovesTo(Action::kMove, -1, 0, 0, b)});
        cases.push_back({"the updating prop moves itself", r});
    }
    {
        Recipe r = FieldRecipe({a, b, c, b, off});
        r.actions.push_back(MovesTo(Action::kMove, 55, 1, 55, c));
        cases.push_back({"a receiver moves itself in its handler", r});
    }
    {
        Recipe r = FieldRecipe({off, a, c});
        Action send = Does(Action::kSend, 55, 2, 0, 0, {101, 0, true, b, 4.0f});
        Action sendAgain = Does(Action::kSend, 55, 2, 0, 0, {102, 0, true, c, 4.0f});
        r.actions = {send, MovesTo(Action::kMove, 55, 2, 55, c), sendAgain};
        cases.push_back({"a receiver sends, moves itself and sends again", r});
    }
    {
        // The move in the handler of a message for one class and no place, the next message
        // for every class.
        Recipe r = FieldRecipe({a, b, off, c});
        r.messages[2].classMask = 2;
        r.messages[2].hasPoint = false;
        r.actions.push_back(MovesTo(Action::kMove, 55, 3, 55, c));
        cases.push_back({"a receiver moves itself on a message of one class", r});
    }
    {
        Recipe r = FieldRecipe({a, b, off, c, a});
        r.between.push_back({3, MovesTo(Action::kMove, -1, 0, 55, c)});
        cases.push_back({"the updating prop moves another", r});
    }
    {
        Recipe r = FieldRecipe({a, b, c, off, a});
        r.actions.push_back(MovesTo(Action::kMove, 27, 2, 55, c));
        r.actions.push_back(MovesTo(Action::kMove, 100, 3, 39, a));
        // Into the same message, one before 27 in the lists' order and one after it.
        r.actions.push_back(MovesTo(Action::kMove, 27, 2, 3, b));
        r.actions.push_back(MovesTo(Action::kMove, 27, 2, 88, b));
        cases.push_back({"receivers move others in their handlers", r});
    }
    for (const Case& c : cases) {
        const std::vector<std::string> walked = Play(c.recipe, true);
        const std::vector<std::string> sent = Play(c.recipe, false);
        EXPECT_EQ(sent, walked) << c.name;
    }
}

// A prop moving another in its update without telling the scene: the messages after it miss
// the moved prop, and the check stops the game naming it.
TEST_F(SceneMessageTest, APropMovedUnsaidInAnUpdateIsCaughtByTheCheck) {
    const OrnVector3 a(50, 0, 50), b(20, 0, 70), c(90, 0, 10);
    Recipe r = FieldRecipe({a, b, c, c});
    r.between.push_back({3, MovesTo(Action::kMoveUnsaid, -1, 0, 55, c)});
    OrnSceneManager::SetPlaceIndexCheck(false);
    const std::vector<std::string> walked = Play(r, true);
    const std::vector<std::string> sent = Play(r, false);
    EXPECT_NE(sent, walked);
    OrnSceneManager::SetPlaceIndexCheck(true);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Play(r, false),
                 "placed messages had T .*Receiver.* where it no longer was, in the update of T");
#ifndef DORVIN_PLACE_INDEX_CHECK
    OrnSceneManager::SetPlaceIndexCheck(false);
#endif
}

TEST_F(SceneMessageTest, MessagesFromUpdatesReceiveAsTheWalkAlongTheLists) {
    for (u32 seed = 1; seed <= 400; seed++) {
        const Recipe recipe = RandomUpdateRecipe(seed);
        const std::vector<std::string> walked = Play(recipe, true);
        const std::vector<std::string> sent = Play(recipe, false);
        ASSERT_EQ(sent, walked) << "seed " << seed << ": " << Describe(recipe);
    }
}

} // namespace
