// Shared set-up of the enemy tests: a collision world built in the test (a floor at 0 with a
// strip of water west of x = -1000, and a ledge 400 high east of the start), the hero of the
// movement tests as the target, an enemy of the base type with a bare model standing for its type's
// (its placement is the enemy's matrix, its body sphere the reference spheres' bound sphere of
// radius 50 at 50 above the feet), a fixed frame time, a seeded generator, and the recording fakes
// for sounds, cutscenes and the model's drawing.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "engine/fx/fxmem.h"
#include "engine/render/model.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"
#include "game/hero/herocontact.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/linkfakes.h"
#include "tests/game/props/progressfakes.h"

namespace enemytest {

using herotest::MeshBuilder;

// The enemy's animation script: two idles, the walk, the alert, an attack idle, the flinch,
// the two death clips and the gum, each a short clip (the idles and the attack idle loop).
inline const char* EnemyScript() {
    return "mesh enemy\nskeleton enemy\n"
           "anim Idle01\n0-10\ncycle loop\n"
           "anim Idle02\n0-10\ncycle loop\n"
           "anim Walk01\n0-10\ncycle loop\n"
           "anim Alert01\n0-10\n"
           "anim AttackIdle01\n0-10\ncycle loop\n"
           "anim Flinch01\n0-10\n"
           "anim DeathEntry01\n0-10\n"
           "anim DeathLoop01\n0-10\ncycle loop\n"
           "anim gum01\n0-10\ncycle loop\n";
}

struct EnemyTest : herotest::HeroTest {
    EnemyDescriptor type{};
    Enemy* enemy = nullptr;
    std::vector<Enemy*> retired;
    Model body{};
    OrnAnimScriptTemplate tpl{};
    OrnAnimScript script;
    bool made = false;
    int savedViewSeed = 0;
    u32 savedSeed = 0;
    OrnVector3 savedSpin;

    void SetUp() override {
        HeroTest::SetUp();
        MeshBuilder b;
        b.Floor(-1000, -1800, 1800, 1800, 0.0f);
        // A strip of water surface (its surface flag) on the west side.
        b.Floor(-1800, -1800, -1000, 1800, 0.0f, 0x08000000u);
        // The ledge: a block top 400 high, its edge at x = 600.
        b.Floor(200, -200, 600, 200, 400.0f);
        Build(b);
        World(b);
        gb.collisionManager = &mgr;
        Start(OrnVector3(0.0f, 0.0f, 1500.0f));
        gb.hero = &hero;
        gb.levelTime = 0.0f;
        gb.lightParticleSystem = nullptr;
        gb.dropShadow = nullptr;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
        OrnRand_SetSeed(12345);
        viewSeed = 777;
        savedSpin = Enemy::vSpinVel;
        ProgressFakes::Start();
    }
    // A test's own geometry, added to the world before it loads.
    virtual void Build(MeshBuilder&) {}
    void TearDown() override {
        if (made) {
            Retire();
            // The script is the test's own.
            type.animScript = nullptr;
            type.Deinit();
        }
        if (tpl.data) Fx_Free(tpl.data);
        LinkFakes::Reset();
        ProgressFakes::Stop();
        Enemy::vSpinVel = savedSpin;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
        gb.hero = nullptr;
        gb.levelTime = 0.0f;
        gb.invincible = false;
        HeroTest::TearDown();
        // The collision world that held their items is gone: the enemies can go too.
        for (Enemy* e : retired)
            delete e;
        retired.clear();
    }
    // Unloads the current enemy; its memory stays until the end of the test, as the
    // collision world keeps its item (switched off) until it is released.
    void Retire() {
        if (!enemy) return;
        enemy->Deinit();
        enemy->collisionInfo.enabled = false;
        retired.push_back(enemy);
        enemy = nullptr;
    }
    // The type's animation script, parsed from text; the test holds it (never released
    // through the script's reference count).
    void MakeScript(const char* text) {
        if (tpl.data) Fx_Free(tpl.data);
        int size = 0;
        tpl = OrnAnimScriptTemplate{};
        tpl.data = OrnAnimScript_Parse(text, int(strlen(text)), "enemy.bad", &size);
        tpl.refCount = 1 << 20;
        script = OrnAnimScript{};
        script.scriptTemplate = &tpl;
    }
    // The type with its animation script (or none), loaded; `tune` changes it before the
    // enemy is made, as a type's LoadDone would.
    void MakeType(bool withScript = true) {
        type = EnemyDescriptor{};
        type.Init();
        type.name = const_cast<char*>("DemoEnemy");
        if (withScript) {
            MakeScript(EnemyScript());
            type.animScript = &script;
        }
        type.LoadDone();
    }
    // An enemy of the type standing at `at` (facing -z), loaded and resolved as the scene
    // does; `bodyModel` false leaves it without a model.
    void Make(const OrnVector3& at, bool bodyModel = true, bool withScript = true) {
        MakeType(withScript);
        MakeEnemy(at, bodyModel);
    }
    // `fresh` is an enemy of a test's own class to load instead of a plain one.
    void MakeEnemy(const OrnVector3& at, bool bodyModel = true, Enemy* fresh = nullptr) {
        Retire();
        enemy = fresh ? fresh : new Enemy();
        enemy->descriptor = &type;
        enemy->Init();
        body = Model{};
        body.placement.SetIdentity();
        enemy->model = bodyModel ? &body : nullptr;
        enemy->matrix = bodyModel ? &body.placement : nullptr;
        if (type.animScript) enemy->animScript.scriptTemplate = type.animScript->scriptTemplate;
        enemy->movement.startPos = at;
        enemy->LoadDone();
        enemy->Resolve();
        made = true;
    }
    // Gives the enemy a waypoint list: its start and the points given.
    void Waypoints(std::initializer_list<OrnVector3> points) {
        LoadWaypoints(&enemy->waypoints, enemy->movement.startPos, points);
    }
    // Loads a "waypoints" block of the points into a list whose origin is `origin`.
    static void LoadWaypoints(WaypointInfo* list, const OrnVector3& origin,
                              std::initializer_list<OrnVector3> points) {
        std::string text = "waypoints\n{\n";
        char line[96];
        for (const OrnVector3& p : points) {
            snprintf(line, sizeof(line), "waypoint = %g, %g, %g\n", double(p.x), double(p.y),
                     double(p.z));
            text += line;
        }
        text += "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        list->LoadLine(ini.GetFirstLine(), origin);
        ini.Deinit();
    }
    // A seed from which the next OrnRand_Int(0, range) gives `value`.
    static u32 SeedFor(int value, int range) {
        for (u32 s = 1;; s++)
            if (int(((s * 214013u + 2531011u) >> 8) % u32(range)) == value) return s;
    }
    // One frame of the enemy.
    void Frame(float dt = 1.0f / 60.0f) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        enemy->Update();
    }
    // Puts the hero at the position (his movement's, which is his position without a model).
    void HeroAt(const OrnVector3& at) {
        hero.movement.pos = at;
        hero.movement.startPos = at;
    }
    // Marks the current animation finished (done), or clears both bits.
    void AnimDone(bool done) {
        if (done)
            enemy->animScript.current.state |= kAnimStateEnded;
        else
            enemy->animScript.current.state &= ~(kAnimStateEnded | kAnimStateWrapped);
    }
    std::vector<std::string> Sounds() { return ProgressFakes::Lines("sound"); }
    // The hero's contact test (radius 300, at his position) sent to a prop: the word it leaves
    // (non-zero: the prop claimed it).
    u32 HeroContact(OrnProp* p) {
        OrnVector3 at = hero.movement.pos;
        u32 word = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = 300.0f;
        m.sender = &hero;
        m.result = &word;
        p->Message(&m);
        return word;
    }
};

} // namespace enemytest
