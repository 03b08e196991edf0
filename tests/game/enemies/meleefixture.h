// Shared set-up of the melee enemies' tests: the enemy tests' world with a wall 150 north of
// the origin (x -200 to 200, 300 high), a type of each melee class with the clips and events
// they read, a model built in memory with the bully's sunglasses, and throwables that record
// what their thrower sends them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "game/enemies/blackninja.h"
#include "game/enemies/bully01.h"
#include "game/enemies/ninja03.h"
#include "game/framework/projectilemessages.h"
#include "game/props/movers/throwableprop.h"
#include "tests/game/enemies/enemyfixture.h"
#include "tests/support/handmodel.h"

namespace meleetest {

// The clips of all three types, each short; the idles and attack idles loop, and the charge
// loop carries the jump's landing.
inline const char* MeleeScript() {
    return "mesh melee\nskeleton melee\n"
           "anim Idle01\n0-10\ncycle loop\n"
           "anim Idle02\n0-10\ncycle loop\n"
           "anim Idle03\n0-10\ncycle loop\n"
           "anim Walk01\n0-10\ncycle loop\n"
           "anim Run01\n0-10\ncycle loop\n"
           "anim Alert01\n0-10\n"
           "anim AttackIdle01\n0-10\ncycle loop\n"
           "anim AttackIdle02\n0-10\ncycle loop\n"
           "anim AttackIdle03\n0-10\ncycle loop\n"
           "anim Flinch01\n0-10\n"
           "anim Flinch02\n0-10\n"
           "anim DeathEntry01\n0-10\n"
           "anim DeathLoop01\n0-10\ncycle loop\n"
           "anim DeathEntry02\n0-10\n"
           "anim gum01\n0-10\ncycle loop\n"
           "anim Melee01\n0-10\n"
           "anim Melee02\n0-10\n"
           "anim RangedEntry01\n0-10\n"
           "anim RangedLoop01\n0-10\nevent BroomLaunch 2-3\n"
           "anim RangedExit01\n0-10\nevent BroomReturn 2-3\n"
           "anim ChargeEntry01\n0-10\nevent JumpStart 1-2\n"
           "anim ChargeLoop01\n0-10\ncycle loop\nevent JumpLand 8-9\n"
           "anim ChargeExit01\n0-10\n"
           "anim RangedThrow02\n0-10\nevent HatThrown 4-5\n"
           "anim VulnerableIdle01\n0-20\nevent HatOff 2-3\nevent HatOn 15-16\n"
           "anim JumptoL\n0-10\nevent Dodge 3-4\n"
           "anim JumptoR\n0-10\nevent Dodge 3-4\n"
           "anim RangedGet01\n0-10\n"
           "anim RangedShow01\n0-10\n"
           "anim RangedThrow01\n0-10\nevent BallLaunch 5-6\n"
           "anim Swing01\n0-10\nevent Hit 5-6\n";
}

// A throwable that keeps every 17 it is sent and then handles it as any throwable does.
class RecordingThrowable : public ThrowableProp {
  public:
    std::vector<OrnVector4> aims, seconds;
    std::vector<float> speeds;
    void Message(OrnMessage* message) override {
        if (message->id == kMsgThrowableProp) {
            const Message_ThrowableProp* m = static_cast<const Message_ThrowableProp*>(message);
            aims.push_back(m->aim ? *m->aim : OrnVector4(0, 0, 0, 0));
            seconds.push_back(m->second ? *m->second : OrnVector4(0, 0, 0, 0));
            speeds.push_back(m->speed);
        }
        ThrowableProp::Message(message);
    }
};

struct MeleeTest : enemytest::EnemyTest {
    Ninja03Descriptor ninjaType{};
    Bully01Descriptor bullyType{};
    BlackNinjaDescriptor blackType{};
    ThrowablePropDescriptor throwTypes[4]{}; // by subtype
    std::vector<std::unique_ptr<RecordingThrowable>> throwables;
    HandModel hand{{"m_BL1_Body", "m_BL1_Sunnies"}};
    EnemyDescriptor* loaded[6] = {}; // by slot: the melee types, then the ranged ones

    void Build(herotest::MeshBuilder& b) override {
        // The wall: two triangles standing at z = -150.
        const OrnVector3 a(-200, 0, -150), c(200, 0, -150), d(200, 300, -150), e(-200, 300, -150);
        b.Tri(a, c, d);
        b.Tri(a, d, e);
        b.Tri(a, d, c);
        b.Tri(a, e, d);
    }
    void TearDown() override {
        Retire();
        made = false;
        for (RecordingThrowable* t : Throwables())
            t->Deinit();
        for (EnemyDescriptor* t : loaded)
            if (t) {
                t->animScript = nullptr;
                t->Deinit();
            }
        EnemyTest::TearDown();
    }
    std::vector<RecordingThrowable*> Throwables() {
        std::vector<RecordingThrowable*> all;
        for (auto& t : throwables)
            all.push_back(t.get());
        return all;
    }
    // Loads the type with the melee clips (or the clips given) once, as a level's types load.
    template <typename D>
    D* LoadType(D* t, int slot, const char* name, const char* clips = MeleeScript()) {
        if (loaded[slot] == t) return t;
        t->Init();
        t->name = const_cast<char*>(name);
        MakeScript(clips);
        t->animScript = &this->script;
        t->LoadDone();
        loaded[slot] = t;
        return t;
    }
    // An enemy of the class on the type, standing at `at` with the in-memory model, loaded
    // and resolved as the scene does.
    template <typename T> T* MakeMelee(EnemyDescriptor* t, const OrnVector3& at) {
        Retire();
        T* p = new T();
        enemy = p;
        p->descriptor = t;
        p->Init();
        hand.model.placement.SetIdentity();
        p->model = &hand.model;
        p->matrix = &hand.model.placement;
        p->animScript.scriptTemplate = t->animScript->scriptTemplate;
        p->movement.startPos = at;
        p->LoadDone();
        p->Resolve();
        made = true;
        return p;
    }
    Ninja03* NewNinja(bool hat, int pattern = 0, const OrnVector3& at = OrnVector3(0, 0, 0)) {
        LoadType(&ninjaType, 0, "Ninja03");
        ninjaType.showHat = hat;
        ninjaType.attackPattern = pattern;
        Ninja03* n = MakeMelee<Ninja03>(&ninjaType, at);
        n->broom = NewThrowable(kThrowableBroom, at);
        if (hat) n->hat = NewThrowable(kThrowableHat, at);
        return n;
    }
    Bully01* NewBully(bool sunglasses, const OrnVector3& at = OrnVector3(0, 0, 0),
                      const char* region = nullptr) {
        LoadType(&bullyType, 1, "Bully01");
        bullyType.showSunglasses = sunglasses;
        Retire();
        auto* b = new Bully01();
        enemy = b;
        b->descriptor = &bullyType;
        b->Init();
        hand.model.placement.SetIdentity();
        b->model = &hand.model;
        b->matrix = &hand.model.placement;
        b->animScript.scriptTemplate = bullyType.animScript->scriptTemplate;
        b->movement.startPos = at;
        if (region) ReadLines(b, region);
        b->LoadDone();
        b->Resolve();
        made = true;
        b->ball = NewThrowable(kThrowableBall, at);
        return b;
    }
    // A black ninja with the instance lines given (read before his load).
    BlackNinja* NewBlack(const std::string& lines, const OrnVector3& at = OrnVector3(0, 0, 0)) {
        LoadType(&blackType, 2, "BlackNinja");
        Retire();
        auto* b = new BlackNinja();
        enemy = b;
        b->descriptor = &blackType;
        b->Init();
        hand.model.placement.SetIdentity();
        b->model = &hand.model;
        b->matrix = &hand.model.placement;
        b->animScript.scriptTemplate = blackType.animScript->scriptTemplate;
        b->movement.startPos = at;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        if (!lines.empty()) ReadLines(b, lines);
        b->LoadDone();
        b->Resolve();
        made = true;
        return b;
    }
    // Every line of the text through the prop's LoadLine, as the level reader hands them.
    static void ReadLines(OrnProp* p, const std::string& lines) {
        OrnIni ini{};
        ini.ParseData(lines.c_str(), int(lines.size()), kIniFlagNoEmptyLines);
        for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l))
            p->LoadLine(l);
        ini.Deinit();
    }
    // A loaded throwable of the subtype (no model) at the point, held.
    RecordingThrowable* NewThrowable(int subtype, const OrnVector3& at) {
        ThrowablePropDescriptor& t = throwTypes[subtype];
        if (!t.name) {
            t.Init();
            t.name = const_cast<char*>("Thrown");
            t.subtype = subtype;
            t.LoadDone();
        }
        auto* p = new RecordingThrowable();
        throwables.emplace_back(p);
        p->descriptor = &t;
        p->Init();
        p->LoadDone();
        p->movement.pos = at;
        return p;
    }
    // The hero at a point and the enemy's distance to him as its update would leave it.
    void Near(Enemy* e, const OrnVector3& heroAt) {
        HeroAt(heroAt);
        e->distanceSqToTarget = (heroAt - e->GetPosition()).MagnitudeSquared();
    }
    static void Event(Enemy* e, int id) { e->animScript.eventMask = u64(1) << id; }
    static bool Playing(Enemy* e, const char* name) {
        return e->animScript.current.anim &&
               e->animScript.current.anim == e->animScript.GetAnim(name);
    }
    static void Done(Enemy* e) { e->animScript.current.state |= kAnimStateEnded; }
    static void NotDone(Enemy* e) {
        e->animScript.current.state &= ~(kAnimStateEnded | kAnimStateWrapped);
    }
    // A hit of the kind and velocity, handed to the enemy's handler; its reply.
    static int Hit(Enemy* e, int kind, const OrnVector3& velocity = OrnVector3(0, 0, -100)) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        hit.velocity = velocity;
        hit.handled = kProjectileNotHandled;
        e->HandleProjectileCollision(&hit);
        return hit.handled;
    }
};

} // namespace meleetest
