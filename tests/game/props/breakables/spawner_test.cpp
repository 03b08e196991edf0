// Spawn lists: the order of their props through adds and removes, the shared empty list, a
// full list, and the pool's questions and releases to pooled props that answer 9, 4 and 8.
// Spawners: their states and the wait for an animation's end, their releases, the shared
// pool, leaving the range, hits, the break, the restart, the second draw, bad numbers and the
// trace line, in levels of the test's own spawner types and pooled props.
#include "game/props/breakables/spawner.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/fx/animscript.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "tests/game/props/shatterfixture.h"
#include "tests/support/heapfixture.h"

namespace {

// A pooled prop as the spawners see one: free until 4 places it, in play until 8 kills it.
// It logs the ids it is sent and keeps the last release's matrix and spawner.
class PooledProp : public OrnProp {
  public:
    char name;
    bool inPlay = false;
    std::vector<int> got;
    Matrix at = Matrix::identity;
    OrnProp* spawner = nullptr;
    std::string* reached = nullptr; // names of the props in the order they got messages

    explicit PooledProp(char n = '?') : name(n) {
        descriptor = nullptr;
        OrnProp::Init();
    }
    void Message(OrnMessage* m) override {
        got.push_back(m->id);
        if (reached) *reached += name;
        if (m->id == kMsgIsSpawnAlive) {
            if (!inPlay) checked_cast<Message_IsSpawnAlive*>(m)->alive = false;
        } else if (m->id == kMsgSpawnProp) {
            auto* spawn = checked_cast<Message_SpawnProp*>(m);
            inPlay = true;
            at = spawn->matrix;
            spawner = spawn->spawner;
        } else if (m->id == kMsgKillSpawn) {
            inPlay = false;
        }
    }
};

// The list's props first to last, by name.
std::string Order(const SpawnList& list) {
    std::string out;
    for (OrnProp** p = list.First(); *p; p++)
        out += static_cast<PooledProp*>(*p)->name;
    return out;
}

using SpawnListTest = HeapTest;

// Each case runs its steps on a fresh list: "+x" adds prop x, "-x" removes it; a refused add
// is counted. Then the order of the list, first to last.
TEST_F(SpawnListTest, AddsGoFirstRemovesSwapInTheFirstAndAFullListRefuses) {
    struct Case {
        const char* what;
        int capacity;
        std::vector<const char*> steps;
        const char* order;
        int refused;
    } cases[] = {
        {"Init gives an empty list", 3, {}, "", 0},
        {"the last added is first", 3, {"+a", "+b", "+c"}, "cba", 0},
        {"removing the last moves the first into its place", 3, {"+a", "+b", "+c", "-a"}, "bc", 0},
        {"removing the middle", 3, {"+a", "+b", "+c", "-b"}, "ca", 0},
        {"removing the first", 3, {"+a", "+b", "+c", "-c"}, "ba", 0},
        {"a prop not listed changes nothing", 3, {"+a", "+b", "-c"}, "ba", 0},
        {"a freed entry takes the next add", 2, {"+a", "+b", "-a", "+c"}, "cb", 0},
        {"a full list refuses", 2, {"+a", "+b", "+c"}, "ba", 1},
        {"capacity 0 refuses every add", 0, {"+a", "+b"}, "", 2},
        {"a negative capacity is capacity 0", -4, {"+a"}, "", 1},
        {"a null is refused", 2, {"+0", "+a"}, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PooledProp props[3] = {PooledProp('a'), PooledProp('b'), PooledProp('c')};
        SpawnList list;
        list.Init(c.capacity);
        int refused = 0;
        testing::internal::CaptureStdout();
        for (const char* step : c.steps) {
            OrnProp* p = step[1] == '0' ? nullptr : &props[step[1] - 'a'];
            if (step[0] == '+')
                refused += !list.AddProp(p);
            else
                list.RemoveProp(p);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Order(list), c.order);
        EXPECT_EQ(list.Count(), int(std::string(c.order).size()));
        EXPECT_EQ(refused, c.refused);
        // Every refused prop (not the null) is named in a warning.
        size_t warnings = 0;
        for (size_t at = out.find("is full"); at != std::string::npos;
             at = out.find("is full", at + 1))
            warnings++;
        EXPECT_EQ(warnings, size_t(c.refused - (c.what == std::string("a null is refused"))));
        list.Deinit();
        EXPECT_EQ(Order(list), "");
    }
}

// Lists of capacity 0 share one empty list: Init allocates nothing, nothing is ever written
// into it, and Deinit gives nothing back.
TEST_F(SpawnListTest, CapacityZeroSharesOneEmptyListThatNoAddWrites) {
    int bumpBefore = 0, temp = 0, free = 0;
    heap.GetMemoryStatistics(&bumpBefore, &temp, &free);
    SpawnList first, second;
    first.Init(0);
    second.Init(0);
    int bumpAfter = 0;
    heap.GetMemoryStatistics(&bumpAfter, &temp, &free);
    EXPECT_EQ(bumpAfter, bumpBefore);
    EXPECT_EQ(first.First(), second.First());
    PooledProp a('a');
    testing::internal::CaptureStdout();
    EXPECT_FALSE(first.AddProp(&a));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning"), std::string::npos);
    EXPECT_EQ(*first.First(), nullptr);
    EXPECT_EQ(*second.First(), nullptr);
    EXPECT_EQ(second.GetSpawnedCount(), 0);
    first.Deinit();
    second.Deinit();
    // A list never initialised (all zero, as a heap block) is the same empty list.
    SpawnList zero;
    EXPECT_EQ(*zero.First(), nullptr);
    EXPECT_EQ(zero.Spawn(Matrix::identity, nullptr), nullptr);
}

// A pool of four: Spawn passes the props in play and releases the first free one with the
// matrix and the spawner, leaving the pool's order as it was; GetSpawnedCount counts the props
// in play, and Spawn gives null once all are.
TEST_F(SpawnListTest, SpawnReleasesTheFirstFreePropAndTheCountsFollowThePool) {
    PooledProp props[4] = {PooledProp('a'), PooledProp('b'), PooledProp('c'), PooledProp('d')};
    SpawnList pool;
    pool.Init(4);
    for (PooledProp& p : props)
        pool.AddProp(&p);
    ASSERT_EQ(Order(pool), "dcba");
    props[3].inPlay = props[1].inPlay = true; // d and b are in play
    EXPECT_EQ(pool.GetSpawnedCount(), 2);
    EXPECT_EQ(pool.GetUnspawnedCount(), 2);

    PooledProp spawner('s');
    Matrix at = Matrix::identity;
    at.SetTranslation(OrnVector3(10.0f, 20.0f, 30.0f));
    for (PooledProp& p : props)
        p.got.clear();
    EXPECT_EQ(pool.Spawn(at, &spawner), &props[2]);
    EXPECT_EQ(props[3].got, std::vector<int>({kMsgIsSpawnAlive}));
    EXPECT_EQ(props[2].got, std::vector<int>({kMsgIsSpawnAlive, kMsgSpawnProp}));
    EXPECT_TRUE(props[1].got.empty() && props[0].got.empty()) << "the walk stops at the first";
    EXPECT_FLOAT_EQ(props[2].at.m[3][2], 30.0f);
    EXPECT_EQ(props[2].spawner, &spawner);
    EXPECT_EQ(Order(pool), "dcba");
    EXPECT_EQ(pool.GetSpawnedCount(), 3);

    EXPECT_EQ(pool.Spawn(at, &spawner), &props[0]);
    EXPECT_EQ(pool.GetSpawnedCount(), 4);
    EXPECT_EQ(pool.Spawn(at, &spawner), nullptr);
    // Killing every prop frees the whole pool again.
    pool.MessageProps(kMsgKillSpawn);
    EXPECT_EQ(pool.GetSpawnedCount(), 0);
    pool.Deinit();
}

// A spawner's own list: fewer props than its capacity, so GetSpawnedCount counts the free
// entries too (the count is meant for pools); MessageProps reaches the listed props first to
// last, and Reset disables each.
TEST_F(SpawnListTest, MessagesAndResetReachTheListedPropsOnly) {
    PooledProp a('a'), b('b'), c('c');
    SpawnList released;
    released.Init(3);
    released.AddProp(&a);
    released.AddProp(&b);
    a.inPlay = b.inPlay = true;
    EXPECT_EQ(released.GetSpawnedCount(), 3);
    std::string reached;
    a.reached = b.reached = c.reached = &reached;
    a.got.clear();
    b.got.clear();
    released.MessageProps(42);
    EXPECT_EQ(reached, "ba");
    EXPECT_EQ(a.got, std::vector<int>({42}));
    EXPECT_EQ(b.got, std::vector<int>({42}));
    EXPECT_TRUE(c.got.empty());
    released.Reset();
    EXPECT_TRUE(a.groupMask & kGroupDisabled);
    EXPECT_TRUE(b.groupMask & kGroupDisabled);
    EXPECT_FALSE(c.groupMask & kGroupDisabled);
    released.Deinit();
}

} // namespace

// ---- the spawner ----

namespace {

// A pooled prop of the test: free until 4 releases it, free again as soon as 8 kills it. It
// logs its releases and deaths.
class TestPooled : public OrnProp {
  public:
    bool inPlay;
    bool lingers; // told to die, it stays in play until the test frees it (a fall)
    int released, killed;
    OrnProp* spawner;
    void Init() override {
        OrnProp::Init();
        inPlay = lingers = false;
        released = killed = 0;
        spawner = nullptr;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgIsSpawnAlive && !inPlay) {
            checked_cast<Message_IsSpawnAlive*>(m)->alive = false;
        } else if (m->id == kMsgSpawnProp) {
            inPlay = true;
            released++;
            spawner = checked_cast<Message_SpawnProp*>(m)->spawner;
            Enable();
        } else if (m->id == kMsgKillSpawn) {
            if (inPlay) killed++;
            if (!lingers) inPlay = false;
        }
    }
};

// A character that wakes the spawners: it answers 3 wherever the scene finds it (within the
// asker's radius). Placed by "pos", moved by the test.
class TestWalker : public OrnProp {
  public:
    Matrix own;
    void Init() override {
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
    }
    void LoadDone() override {
        OrnProp::LoadDone();
        own = loadInfo.matrix;
        matrix = &own;
        descriptor->classMask |= 1;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgCharacterInRange)
            checked_cast<Message_CharacterInRange*>(m)->inRange = true;
    }
    void MoveTo(float x) { own.SetTranslation(OrnVector3(x, 0.0f, 0.0f)); }
};

// The spawner types of the tests: they release "Pooled" props and play the animations
// "idle", "spawn" and "spawnend" of their script; "Lacking" releases a type the data lack.
class TestSpawnerDescriptor : public SpawnerPropDescriptor {
  public:
    void Init() override {
        SpawnerPropDescriptor::Init();
        spawnTypeName = "Pooled";
    }
    void LoadDone() override {
        if (animScript) {
            idleAnim = animScript->GetAnim("idle");
            spawnAnim = animScript->GetAnim("spawn");
            spawnEndAnim = animScript->GetAnim("spawnend");
        }
        SpawnerPropDescriptor::LoadDone();
    }
};
class LackingSpawnerDescriptor : public SpawnerPropDescriptor {
  public:
    void Init() override {
        SpawnerPropDescriptor::Init();
        spawnTypeName = "Nowhere";
    }
};

const OrnPropCreationTable* SpawnerTestTable() {
    static std::vector<OrnPropCreationTable> table;
    if (table.empty()) {
        for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
            table.push_back(*row);
        table.push_back({"CLS_TestSpawner", OrnPropCreation_NewDescriptor<TestSpawnerDescriptor>,
                         OrnPropCreation_NewProp<SpawnerProp>});
        table.push_back({"CLS_LackingSpawner",
                         OrnPropCreation_NewDescriptor<LackingSpawnerDescriptor>,
                         OrnPropCreation_NewProp<SpawnerProp>});
        table.push_back({"CLS_TestPooled", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                         OrnPropCreation_NewProp<TestPooled>});
        table.push_back({"CLS_TestWalker", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                         OrnPropCreation_NewProp<TestWalker>});
        table.push_back({nullptr, nullptr, nullptr});
    }
    return table.data();
}

// "Box" is a plain spawner model with pieces; "Machine" an animated one whose pieces model is
// "machineShatter": its idle animation loops over a second, "spawn" and "spawnend" play once
// over half a second each. The walker stands 1000 away; "Crate" logs its messages.
const char* const kSpawnerTypes =
    "[Box]\nalias = CLS_TestSpawner\nModel = box\nType = dynamic\nlife = 1\n"
    "spawnPoolCount = 5\n"
    "[Machine]\nalias = CLS_TestSpawner\nBadFile = machine\nType = dynamic\nlife = 1\n"
    "spawnPoolCount = 5\ntargetHeight = 100\n"
    "[Pooled]\nalias = CLS_TestPooled\nType = dynamic\n"
    "[Walker]\nalias = CLS_TestWalker\nType = dynamic\n";

class SpawnerTest : public ShatterTest {
  protected:
    void StartSpawners() {
        AddModel("box", UnitQuads({"body", "f_one", "f_two"}));
        AddAnim("machine", "node root - 0 0 0\nkey root 0 0 0 0 0 0 0 1\n"
                           "key root 30 0 0 0 0 0 0 1\n");
        AddModel("machine", "node root 0 0 0\n" + UnitQuads({"body"}));
        AddModel("machineShatter", UnitQuads({"body", "f_one", "f_two"}));
        Add("machine.bad", "mesh machine\nskeleton machine\nanim idle\n0-30\ncycle loop\n"
                           "anim spawn\n0-15\nanim spawnend\n0-15\n");
        StartScene();
    }
    // The level's props over the spawner types; the walker (ID 100) starts far away.
    void Load(const std::string& instances, const std::string& moreTypes = "") {
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level =
            Ini(instances + "[Walker]\n{\nID = 100\npos = 5000, 0, 0\n}\n", "level.lv3");
        OrnIni* typeFile = Ini(std::string(kSpawnerTypes) + moreTypes, "global.model");
        testing::internal::CaptureStdout();
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(SpawnerTestTable(), level, typeFile, 1);
        scene->CreatePropDescriptors(SpawnerTestTable(), level, typeFile, 2);
        scene->CreatePropInstances(SpawnerTestTable(), level, typeFile);
        scene->EndCreateProps();
        scene->ResetAll();
        loadPrinted = testing::internal::GetCapturedStdout();
        walker = PropAs<TestWalker>(100);
    }
    // The pooled props of a spawner's type.
    static std::vector<TestPooled*> Pool(SpawnerProp* s) {
        std::vector<TestPooled*> out;
        for (OrnProp** p = s->Descriptor()->spawnPool.First(); *p; p++)
            out.push_back(static_cast<TestPooled*>(*p));
        return out;
    }
    static int InPlay(SpawnerProp* s) {
        int n = 0;
        for (TestPooled* p : Pool(s))
            n += p->inPlay;
        return n;
    }
    // Frames of the spawners: each updated in turn.
    void Run(std::vector<SpawnerProp*> spawners, int frames) {
        for (int i = 0; i < frames; i++) {
            gb.levelTime += gUpdateTimeDelta;
            for (SpawnerProp* s : spawners)
                s->Update();
        }
    }
    TestWalker* walker = nullptr;
};

// Idle while no character is near; Spawn once one is, but only when the current animation
// ends or wraps; a prop without animations switches at once. With no hit points it breaks at
// once, whatever its animation.
TEST_F(SpawnerTest, StatesSwitchAtTheEndOrWrapOfTheAnimation) {
    StartSpawners();
    Load("[Machine]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 1\nalertRange = 500\n}\n"
         "[Box]\n{\nID = 2\npos = 0, 0, 0\nhitpoints = 3\nspawns = 1\nalertRange = 500\n}\n");
    SpawnerProp* machine = PropAs<SpawnerProp>(1);
    SpawnerProp* box = PropAs<SpawnerProp>(2);
    ASSERT_TRUE(machine && box && walker);
    ASSERT_NE(machine->animScript, nullptr);
    EXPECT_EQ(machine->animScript->current.anim, machine->Descriptor()->idleAnim);
    Run({machine, box}, 5);
    EXPECT_EQ(machine->stateMachine.GetState(), kSpawnerIdle);
    EXPECT_EQ(box->stateMachine.GetState(), kSpawnerIdle);

    walker->MoveTo(300.0f);
    Run({machine, box}, 1);
    EXPECT_EQ(box->stateMachine.GetState(), kSpawnerSpawn) << "no animation: at once";
    // The machine waits for its idle loop to wrap (a second at most).
    int waited = 1;
    while (machine->stateMachine.GetState() == kSpawnerIdle && waited < 40) {
        EXPECT_FALSE(machine->animScript->current.state & (kAnimStateEnded | kAnimStateWrapped));
        Run({machine}, 1);
        waited++;
    }
    EXPECT_EQ(machine->stateMachine.GetState(), kSpawnerSpawn);
    EXPECT_GT(waited, 5);
    EXPECT_LE(waited, 31);
    // Released at once: the spawn animation, then the end animation.
    EXPECT_EQ(machine->spawnedProps.Count(), 1);
    EXPECT_EQ(machine->animScript->current.anim, machine->Descriptor()->spawnAnim);
    Run({machine}, 16);
    EXPECT_EQ(machine->animScript->current.anim, machine->Descriptor()->spawnEndAnim);

    // Out of range: back to Idle only at the end of the running animation.
    walker->MoveTo(600.0f);
    Run({machine, box}, 1);
    EXPECT_EQ(box->stateMachine.GetState(), kSpawnerIdle);
    EXPECT_EQ(machine->stateMachine.GetState(), kSpawnerSpawn);
    Run({machine}, 16);
    EXPECT_EQ(machine->stateMachine.GetState(), kSpawnerIdle);
    EXPECT_EQ(machine->animScript->current.anim, machine->Descriptor()->idleAnim);

    // No hit points: Explode in the next update, mid-animation or not.
    machine->currentHitpoints = 0;
    Run({machine}, 1);
    EXPECT_EQ(machine->stateMachine.GetState(), kSpawnerExplode);
    EXPECT_EQ(machine->shatterState, kShatterShattering);
}

// The first release comes at once, the next after spawnDelay, and at once again when every
// released prop has died; no more than "spawns" are in play at once.
TEST_F(SpawnerTest, ReleasesFollowTheDelayTheirLimitAndThePool) {
    StartSpawners();
    Load("[Box]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 3\nspawnDelay = 1\n"
         "alertRange = 500\n}\n");
    SpawnerProp* s = PropAs<SpawnerProp>(1);
    ASSERT_TRUE(s && walker);
    ASSERT_EQ(Pool(s).size(), 5u);
    walker->MoveTo(100.0f);
    Run({s}, 1);
    EXPECT_EQ(s->spawnedProps.Count(), 1);
    Run({s}, 28);
    EXPECT_EQ(s->spawnedProps.Count(), 1);
    Run({s}, 2);
    EXPECT_EQ(s->spawnedProps.Count(), 2) << "a second later";
    for (TestPooled* p : Pool(s))
        EXPECT_TRUE(!p->inPlay || p->spawner == s);
    // Both die on their own: the next release is at once.
    for (TestPooled* p : Pool(s))
        p->inPlay = false;
    Run({s}, 2);
    EXPECT_EQ(s->spawnedProps.Count(), 1);
    EXPECT_EQ(InPlay(s), 1);
    Run({s}, 200);
    EXPECT_EQ(s->spawnedProps.Count(), 3) << "its limit";
    EXPECT_EQ(InPlay(s), 3);
}

// Spawners of one type share its pool of five: with "spawns" 2 each keeps two out (four in
// all); with "spawns" 3 the two together stop at the pool's five.
TEST_F(SpawnerTest, TwoSpawnersShareTheirTypesPool) {
    StartSpawners();
    const std::string two = "hitpoints = 3\nspawns = 2\nalertRange = 500\n}\n";
    const std::string three = "hitpoints = 3\nspawns = 3\nalertRange = 500\n}\n";
    Load("[Box]\n{\nID = 1\npos = 0, 0, 0\n" + two + "[Box]\n{\nID = 2\npos = 100, 0, 0\n" + two +
             "[Bin]\n{\nID = 3\npos = 0, 0, 0\n" + three + "[Bin]\n{\nID = 4\npos = 100, 0, 0\n" +
             three,
         "[Bin]\nalias = CLS_TestSpawner\nModel = box\nType = dynamic\nlife = 1\n"
         "spawnPoolCount = 5\n");
    SpawnerProp* s[4];
    for (int i = 0; i < 4; i++) {
        s[i] = PropAs<SpawnerProp>(i + 1);
        ASSERT_NE(s[i], nullptr);
    }
    EXPECT_EQ(&s[0]->Descriptor()->spawnPool, &s[1]->Descriptor()->spawnPool);
    EXPECT_NE(&s[0]->Descriptor()->spawnPool, &s[2]->Descriptor()->spawnPool);
    walker->MoveTo(50.0f);
    int mostBoxes = 0, mostBins = 0;
    for (int i = 0; i < 60; i++) {
        Run({s[0], s[1], s[2], s[3]}, 1);
        EXPECT_LE(s[0]->spawnedProps.Count(), 2);
        EXPECT_LE(s[1]->spawnedProps.Count(), 2);
        EXPECT_LE(s[2]->spawnedProps.Count(), 3);
        EXPECT_LE(s[3]->spawnedProps.Count(), 3);
        mostBoxes = std::max(mostBoxes, InPlay(s[0]));
        mostBins = std::max(mostBins, InPlay(s[2]));
    }
    EXPECT_EQ(s[0]->spawnedProps.Count(), 2);
    EXPECT_EQ(s[1]->spawnedProps.Count(), 2);
    EXPECT_EQ(mostBoxes, 4);
    EXPECT_EQ(s[2]->spawnedProps.Count() + s[3]->spawnedProps.Count(), 5);
    EXPECT_EQ(mostBins, 5);
}

// When the character leaves the range every released prop is told to die in the same update,
// even while the state waits for its animation to go back to Idle.
TEST_F(SpawnerTest, LeavingTheRangeKillsEveryReleasedPropAtOnce) {
    StartSpawners();
    Load("[Machine]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 2\nalertRange = 500\n}\n");
    SpawnerProp* s = PropAs<SpawnerProp>(1);
    ASSERT_TRUE(s && walker);
    walker->MoveTo(200.0f);
    for (int i = 0; i < 60 && s->spawnedProps.Count() < 2; i++)
        Run({s}, 1);
    ASSERT_EQ(s->spawnedProps.Count(), 2);
    Run({s}, 2); // the spawn animation is still running
    ASSERT_EQ(s->stateMachine.GetState(), kSpawnerSpawn);
    walker->MoveTo(500.0f); // on the edge is out
    Run({s}, 1);
    EXPECT_EQ(s->stateMachine.GetState(), kSpawnerSpawn);
    EXPECT_EQ(s->spawnedProps.Count(), 0);
    EXPECT_EQ(InPlay(s), 0);
    int killed = 0;
    for (TestPooled* p : Pool(s))
        killed += p->killed;
    EXPECT_EQ(killed, 2);
}

// Hits, each on a spawner with 3 hit points whose aim point is 100 above (0, 0, 0): light-gun
// beams cost one each; the exploding shot's sphere within 25 + its radius of the aim point, or
// the play-dead blast within its range and height, take them all; nothing else counts.
TEST_F(SpawnerTest, HitsCostHitPointsByKind) {
    StartSpawners();
    Load("[Machine]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 1\nalertRange = 500\n}\n");
    SpawnerProp* s = PropAs<SpawnerProp>(1);
    ASSERT_NE(s, nullptr);
    enum Form { kHit, kSphere, kSegment, kBlast };
    const struct {
        const char* what;
        Form form;
        int kind;
        OrnVector3 at;
        float radius; // the sphere's; the blast's range
        float height; // the blast's height limit
        int hitpoints, reply;
    } cases[] = {
        {"a beam", kHit, kProjectileLightBeam, {}, 0, 0, 2, kProjectileAbsorbed},
        {"an exploding shot's hit", kHit, kProjectileLightShot, {}, 0, 0, 3, kProjectileNotHandled},
        {"a gust", kHit, kProjectileWind, {}, 0, 0, 3, kProjectileNotHandled},
        {"an explosion within 25 + radius",
         kSphere,
         kProjectileLightShot,
         {0, 100, 54},
         30,
         0,
         0,
         kProjectileAbsorbed},
        {"an explosion just beyond",
         kSphere,
         kProjectileLightShot,
         {0, 100, 55},
         30,
         0,
         3,
         kProjectileNotHandled},
        {"a beam's sphere",
         kSphere,
         kProjectileLightBeam,
         {0, 100, 0},
         30,
         0,
         3,
         kProjectileNotHandled},
        {"an exploding shot's segment",
         kSegment,
         kProjectileLightShot,
         {0, 100, 0},
         0,
         0,
         3,
         kProjectileNotHandled},
        {"the blast in range", kBlast, 0, {0, 50, 290}, 300, 60, 0, 0},
        {"the blast too high", kBlast, 0, {0, 61, 0}, 300, 60, 3, 0},
        {"the blast out of range", kBlast, 0, {0, 0, 300}, 300, 60, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s->currentHitpoints = 3;
        int reply = 0;
        GameCollisionResult result{};
        OrnVector3 start = c.at, end = c.at + OrnVector3(0, 0, -200);
        if (c.form == kHit) {
            Message_ProjectileCollision m;
            m.id = kMsgProjectileCollision;
            m.projectileKind = c.kind;
            m.result = &result;
            s->Message(&m);
            reply = m.handled;
        } else if (c.form == kBlast) {
            Message_PlayDeadAreaEffectDamage m;
            m.id = kMsgPlayDeadAreaEffectDamage;
            m.position = OrnVector4(c.at.x, c.at.y, c.at.z, 1.0f);
            m.rangeSquared = c.radius * c.radius;
            m.heightLimit = c.height;
            s->Message(&m);
        } else {
            Message_ProjectileCollisionTest m;
            m.id = kMsgProjectileCollisionTest;
            m.projectileKind = c.kind;
            m.start = &start;
            m.end = c.form == kSegment ? &end : nullptr;
            m.radius = c.radius;
            m.result = &result;
            s->Message(&m);
            reply = m.handled;
            EXPECT_EQ(result.owner, c.reply == kProjectileAbsorbed ? s : nullptr);
        }
        EXPECT_EQ(s->currentHitpoints, c.hitpoints);
        if (c.form != kBlast) {
            EXPECT_EQ(reply, c.reply);
        }
    }
    // A test another prop has claimed is left alone.
    s->currentHitpoints = 3;
    OrnProp other{};
    GameCollisionResult claimed{};
    claimed.owner = &other;
    OrnVector3 centre(0, 100, 0);
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = kProjectileLightShot;
    m.start = &centre;
    m.radius = 30;
    m.result = &claimed;
    s->Message(&m);
    EXPECT_EQ(s->currentHitpoints, 3);
    EXPECT_EQ(claimed.owner, &other);
}

// Three beams break it: it breaks its target with it and orders its released props to die.
// Broken, it offers no aim point and every message is a shatterable's: projectiles pass,
// 147 is nobody's business, and a reset makes it whole, Idle and aimable again. Whole, it is
// drawn twice; broken, only its pieces are.
TEST_F(SpawnerTest, ThreeBeamsBreakItAndItsTarget) {
    StartSpawners();
    Load("[Box]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 2\nalertRange = 500\n"
         "targetID = 7\n}\n[Crate]\n{\nID = 7, Bin\npos = 50, 0, 0\n}\n",
         "[Crate]\nalias = CLS_Receiver\nType = dynamic\n");
    SpawnerProp* s = PropAs<SpawnerProp>(1);
    ASSERT_TRUE(s && walker);
    EXPECT_NE(s->target, nullptr);
    EXPECT_EQ(DrawnBy(s), (std::vector<Model*>{s->model, s->model}));
    walker->MoveTo(100.0f);
    Run({s}, 1);
    ASSERT_EQ(s->spawnedProps.Count(), 1);

    // 41 offers the aim point; 147 kills the released props but keeps them listed.
    auto aim = [&] {
        OrnVector3 from(0, 100, -400);
        Message_AquireWeaponTarget m;
        m.id = kMsgAquireWeaponTarget;
        m.InitHero(&from, OrnVector3(0, 0, 1));
        s->Message(&m);
        return m.bestProp == s ? m.bestPosition.y : -1.0f;
    };
    EXPECT_FLOAT_EQ(aim(), 80.0f) << "the type's default targetHeight";
    Bare(s, kMsgHeroRestarted);
    EXPECT_EQ(InPlay(s), 0);

    Message_ProjectileCollision beam;
    beam.id = kMsgProjectileCollision;
    beam.projectileKind = kProjectileLightBeam;
    for (int i = 0; i < 3; i++) {
        beam.handled = kProjectileNotHandled;
        s->Message(&beam);
        EXPECT_EQ(beam.handled, kProjectileAbsorbed);
    }
    Inbox().clear();
    Run({s}, 1);
    EXPECT_EQ(s->stateMachine.GetState(), kSpawnerExplode);
    EXPECT_EQ(s->shatterState, kShatterShattering);
    EXPECT_FALSE(s->collisionInfo.enabled);
    EXPECT_EQ(InboxOf(7), std::vector<int>({kMsgShatter}));
    EXPECT_EQ(DrawnBy(s), (std::vector<Model*>{s->model})) << "the pieces only";

    EXPECT_LT(aim(), 0.0f);
    beam.handled = kProjectileNotHandled;
    s->Message(&beam);
    EXPECT_EQ(beam.handled, kProjectileNotHandled);
    Run({s}, 60);
    EXPECT_EQ(s->spawnedProps.Count(), 0) << "no releases once broken";
    EXPECT_EQ(s->shatterState, kShatterGone);

    Bare(s, kMsgPropReset);
    EXPECT_EQ(s->stateMachine.GetState(), kSpawnerIdle);
    EXPECT_EQ(s->currentHitpoints, 3);
    EXPECT_EQ(s->shatterState, kShatterWhole);
    EXPECT_TRUE(s->collisionInfo.enabled);
    EXPECT_FLOAT_EQ(aim(), 80.0f);
}

// Bad numbers are reported at load and taken as 0, and a static type once; a spawner without
// "hitpoints" breaks in its first update; a spawned type the data lack is made from "[*]", never
// answers as free and so is never released.
TEST_F(SpawnerTest, BadNumbersAndMissingTypes) {
    StartSpawners();
    Load("[Box]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = -5\nspawns = -1\nalertRange = 500\n}\n"
         "[Box]\n{\nID = 2\npos = 0, 0, 0\nspawns = 1\nalertRange = 500\n}\n"
         "[Empty]\n{\nID = 3\npos = 0, 0, 0\nhitpoints = 3\nspawns = 1\nalertRange = 500\n}\n"
         "[Odd]\n{\nID = 4\npos = 0, 0, 0\nhitpoints = 3\nspawns = 1\nalertRange = 500\n}\n"
         "[Fixed]\n{\nID = 5\npos = 0, 0, 0\nhitpoints = 3\n}\n"
         "[Fixed]\n{\nID = 6\npos = 0, 0, 0\nhitpoints = 3\n}\n",
         "[Fixed]\nalias = CLS_TestSpawner\nModel = box\nType = static\n"
         "[Empty]\nalias = CLS_TestSpawner\nModel = box\nType = dynamic\nspawnPoolCount = -2\n"
         "[Odd]\nalias = CLS_LackingSpawner\nModel = box\nType = dynamic\nspawnPoolCount = 2\n"
         "[*]\nalias = CLS_NyxProp\nType = dynamic\n");
    SpawnerProp* negative = PropAs<SpawnerProp>(1);
    SpawnerProp* none = PropAs<SpawnerProp>(2);
    SpawnerProp* empty = PropAs<SpawnerProp>(3);
    SpawnerProp* odd = PropAs<SpawnerProp>(4);
    ASSERT_TRUE(negative && none && empty && odd && walker);
    for (const char* warning : {"\"hitpoints\" -5 is below 0", "\"spawns\" -1 is below 0",
                                "Box 2: no \"hitpoints\"", "\"spawnPoolCount\" -2 is below 0"})
        EXPECT_NE(loadPrinted.find(warning), std::string::npos) << warning << "\n" << loadPrinted;
    // A static type takes no area messages: said once for the type.
    size_t statics = 0;
    for (size_t at = loadPrinted.find("Fixed: a static type"); at != std::string::npos;
         at = loadPrinted.find("Fixed: a static type", at + 1))
        statics++;
    EXPECT_EQ(statics, 1u) << loadPrinted;
    EXPECT_EQ(negative->hitpoints, 0);
    EXPECT_EQ(negative->spawns, 0);
    EXPECT_EQ(empty->Descriptor()->spawnPoolCount, 0);
    EXPECT_EQ(odd->Descriptor()->spawnPool.Count(), 2) << "two plain props";

    walker->MoveTo(100.0f);
    Run({negative, none, empty, odd}, 1);
    EXPECT_EQ(negative->stateMachine.GetState(), kSpawnerExplode);
    EXPECT_EQ(none->stateMachine.GetState(), kSpawnerExplode);
    EXPECT_EQ(none->shatterState, kShatterShattering);
    Run({empty, odd}, 30);
    EXPECT_EQ(empty->stateMachine.GetState(), kSpawnerSpawn);
    EXPECT_EQ(empty->spawnedProps.Count(), 0) << "an empty pool";
    EXPECT_EQ(odd->stateMachine.GetState(), kSpawnerSpawn);
    EXPECT_EQ(odd->spawnedProps.Count(), 0) << "plain props are never free";
}

// Under "trace" a line whenever its state or the counts change.
TEST_F(SpawnerTest, TheTraceLineFollowsStateAndCounts) {
    StartSpawners();
    Load("[Box]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 2\nspawnDelay = 0.5\n"
         "alertRange = 500\n}\n");
    SpawnerProp* s = PropAs<SpawnerProp>(1);
    ASSERT_TRUE(s && walker);
    s->spawnTrace.Reset(true);
    testing::internal::CaptureStdout();
    Run({s}, 3);
    walker->MoveTo(100.0f);
    Run({s}, 20);
    walker->MoveTo(900.0f);
    Run({s}, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "spawner: Box state 0 out 0 pool 0\n"
                                                      "spawner: Box state 1 out 1 pool 1\n"
                                                      "spawner: Box state 1 out 2 pool 2\n"
                                                      "spawner: Box state 0 out 0 pool 0\n");
}

// The trace counts its released props as the pool does: those told to die count until the
// pool has them back (a figure falls over first).
TEST_F(SpawnerTest, TheTraceCountsItsPropsUntilThePoolHasThemBack) {
    StartSpawners();
    Load("[Box]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 3\nspawns = 2\nspawnDelay = 0.5\n"
         "alertRange = 500\n}\n");
    SpawnerProp* s = PropAs<SpawnerProp>(1);
    ASSERT_TRUE(s && walker);
    for (TestPooled* p : Pool(s))
        p->lingers = true;
    s->spawnTrace.Reset(true);
    testing::internal::CaptureStdout();
    walker->MoveTo(100.0f);
    Run({s}, 20);
    walker->MoveTo(900.0f);
    Run({s}, 3);
    for (TestPooled* p : Pool(s))
        p->inPlay = false;
    Run({s}, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "spawner: Box state 1 out 1 pool 1\n"
                                                      "spawner: Box state 1 out 2 pool 2\n"
                                                      "spawner: Box state 0 out 2 pool 2\n"
                                                      "spawner: Box state 0 out 0 pool 0\n");
}

} // namespace
