// Shared set-up of the pirate tests: the enemy tests' world and hero, a pirate's, a water-cannon
// pirate's and a parrot's types with their clips, a model built in memory with the pirates'
// parts and points, and a parrot that records what its pirate tells it.
#pragma once
#include <memory>
#include <vector>

#include "game/enemies/pirate.h"
#include "game/enemies/pirateparrot.h"
#include "game/enemies/piratewatercannon.h"
#include "tests/game/enemies/enemyfixture.h"
#include "tests/support/handmodel.h"

namespace piratetest {

// The pirates' clips: the enemy set, the pirate's own and the water cannon's, each short but
// "BirdLaunch01" around frame 1430 of the skeleton; the ranged entry carries the ruv's events.
inline const char* PirateScript() {
    return "mesh pirate\nskeleton pirate\n"
           "anim Idle01\n0-10\ncycle loop\n"
           "anim Walk01\n0-10\ncycle loop\n"
           "anim Run01\n0-10\ncycle loop\n"
           "anim QuickTurn01\n0-10\n"
           "anim Alert01\n0-10\n"
           "anim AttackIdle01\n0-10\n"
           "anim AttackIdle02\n0-10\n"
           "anim DeathEntry01\n0-10\n"
           "anim DeathLoop01\n0-10\ncycle loop\n"
           "anim gum01\n0-10\ncycle loop\n"
           "anim BackStep01\n0-10\n"
           "anim ChargeEntry01\n0-10\n"
           "anim ChargeLoop01\n0-10\ncycle loop\n"
           "anim ChargeExit01\n0-10\n"
           "anim ChargeCrash01\n0-10\n"
           "anim Melee01\n0-10\n"
           "anim Melee02\n0-10\n"
           "anim BirdIdle01\n0-10\ncycle loop\n"
           "anim BirdAttackIdle01\n0-10\ncycle loop\n"
           "anim BirdLaunch01\n1400-1460\n"
           "anim BirdReturn01\n0-10\n"
           "anim FromCannonPirate01\n0-10\n"
           "anim FlinchEntry01\n0-10\n"
           "anim FlinchLoop01\n0-10\n"
           "anim FlinchExit01\n0-10\n"
           "anim RangedEntry01\n0-20\nevent WaterRuvStart 5-6\n"
           "anim RangedLoop01\n0-10\ncycle loop\nevent WaterRuvStop 8-9\n"
           "anim RangedExit01\n0-10\n";
}

// A parrot that keeps the ids its pirate sends and otherwise does nothing.
class RecordingParrot : public PirateParrot {
  public:
    std::vector<int> ids;
    void Message(OrnMessage* message) override { ids.push_back(message->id); }
};

struct PirateTest : enemytest::EnemyTest {
    PirateDescriptor pirateType{};
    PirateWaterCannonDescriptor cannoneerType{};
    PirateParrotDescriptor parrotType{};
    HandModel hand{{"m_Pir_Body", "m_Pir_Fish"},
                   {"r_Pir_Parrot_Node", "r_gun"},
                   {OrnVector3(20.0f, 160.0f, 0.0f), OrnVector3(0.0f, 100.0f, -40.0f)}};
    std::vector<std::unique_ptr<PirateParrot>> parrots;
    EnemyDescriptor* loaded = nullptr;

    std::vector<PirateParrot*> loadedParrots;

    void TearDown() override {
        for (PirateParrot* p : loadedParrots) {
            p->Deinit();
            p->parrotCollision.enabled = false;
        }
        // The pirate goes as the enemy tests' enemies go; his type is the test's own.
        Retire();
        made = false;
        if (loaded) {
            loaded->animScript = nullptr;
            loaded->Deinit();
        }
        if (parrotLoaded) {
            parrotType.animScript = nullptr;
            parrotType.Deinit();
            Fx_Free(parrotTpl.data);
        }
        EnemyTest::TearDown();
    }
    // Loads the type with the pirates' clips (`script` false: none).
    void LoadType(EnemyDescriptor* t, bool script = true) {
        t->Init();
        t->name = const_cast<char*>("Pirate");
        if (script) {
            MakeScript(PirateScript());
            t->animScript = &this->script;
        }
        t->LoadDone();
        loaded = t;
    }
    // An enemy of a pirate class standing at `at`, made as the enemy tests make theirs but
    // with the in-memory model, loaded and resolved; `lines` run before LoadDone.
    template <typename T>
    T* MakePirate(EnemyDescriptor* t, const OrnVector3& at, bool script = true) {
        // The type loads once, as a level's types do; its pirates are made after it.
        if (loaded != t) LoadType(t, script);
        Retire();
        T* p = new T();
        enemy = p;
        p->descriptor = t;
        p->Init();
        hand.model.placement.SetIdentity();
        p->model = &hand.model;
        p->matrix = &hand.model.placement;
        if (t->animScript) p->animScript.scriptTemplate = t->animScript->scriptTemplate;
        p->movement.startPos = at;
        return p;
    }
    template <typename T> void Load(T* p) {
        p->LoadDone();
        p->Resolve();
    }
    Pirate* NewPirate(const OrnVector3& at = OrnVector3(0, 0, 0), bool parrot = false) {
        Pirate* p = MakePirate<Pirate>(&pirateType, at);
        Load(p);
        if (parrot) GiveParrot(p);
        return p;
    }
    PirateWaterCannon* NewCannoneer(const OrnVector3& at = OrnVector3(0, 0, 0)) {
        PirateWaterCannon* p = MakePirate<PirateWaterCannon>(&cannoneerType, at);
        Load(p);
        return p;
    }
    // A recording parrot on the pirate's shoulder, as his load would put it there.
    RecordingParrot* GiveParrot(Pirate* p) {
        auto* r = new RecordingParrot();
        parrots.emplace_back(r);
        p->hasParrot = true;
        p->parrot = r;
        p->parrotLaunched = false;
        p->fishDrawn = false;
        return r;
    }

    // ---- the parrot ----
    bool parrotLoaded = false;
    OrnAnimScriptTemplate parrotTpl{};
    OrnAnimScript parrotScript;
    void LoadParrotType() {
        if (parrotLoaded) return;
        parrotType.Init();
        parrotType.name = const_cast<char*>("PirateParrot");
        const char* text = PirateScript();
        int size = 0;
        parrotTpl.data = OrnAnimScript_Parse(text, int(strlen(text)), "parrot.bad", &size);
        parrotTpl.refCount = 1 << 20;
        parrotScript.scriptTemplate = &parrotTpl;
        parrotType.animScript = &parrotScript;
        parrotType.LoadDone();
        parrotLoaded = true;
    }
    // A loaded parrot at a point (no model), its target the hero's position.
    PirateParrot* NewParrot(const OrnVector3& at) {
        LoadParrotType();
        auto* p = new PirateParrot();
        parrots.emplace_back(p);
        p->descriptor = &parrotType;
        p->Init();
        p->animScript.scriptTemplate = &parrotTpl;
        p->movement.startPos = at;
        p->LoadDone();
        loadedParrots.push_back(p);
        p->PlaceAt(at, 0.0f);
        p->targetPos = &hero.movement.pos;
        return p;
    }
    // The hero's contact test at a point, sent to a prop: the word it leaves (1: claimed).
    u32 Contact(OrnProp* p, const OrnVector3& point) {
        OrnVector3 at = point;
        u32 word = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = 40.0f;
        m.sender = &hero;
        m.result = &word;
        p->Message(&m);
        return word;
    }
    static void Done(OrnAnimScript& s) { s.current.state |= kAnimStateEnded; }
    static void NotDone(OrnAnimScript& s) {
        s.current.state &= ~(kAnimStateEnded | kAnimStateWrapped);
    }
};

} // namespace piratetest
