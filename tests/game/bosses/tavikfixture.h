// The world-2 boss's tests, on the shared boss fixture: his type made from a script with every
// clip he plays (the summon, shove, spawn and drop events on their clips), the boss on a bare
// model with his seven lists laid out on a small arena, a pool of six real figures, his two
// effects made by hand (the ring's player on a one-clip "Spin" script), and a prop that records
// the events he sends.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/tavik.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/bosses/bossfixture.h"

namespace taviktest {

// List k's points (k from 1) lie on a line east of the boss's home: x = 100 i, height 0, z =
// -200 k; list 7's at height 400 (the top floor).
inline OrnVector3 ListPoint(int list, int i) {
    return OrnVector3(100.0f * float(i), list == 7 ? 400.0f : 0.0f, -200.0f * float(list));
}

// A prop that records the ids it is told.
struct HeardProp : OrnProp {
    OrnPropDescriptor heardType{};
    Matrix place;
    std::vector<int> heard;
    HeardProp() {
        place.SetIdentity();
        matrix = &place;
        descriptor = &heardType;
    }
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id ? 1 : 0;
        return n;
    }
};

struct TavikTest : bosstest::BossTest {
    TavikDescriptor tavType{};
    bool tavTypeMade = false;
    OrnAnimScriptTemplate tavTpl{};
    OrnAnimScript tavScript;
    OrnAnimScriptTemplate ringTpl{};
    Tavik* tav = nullptr;
    std::unique_ptr<Model> tavBody;
    TavikMagneticEffectDescriptor magType{};
    TavikMagneticEffect magnetic{};
    OrnPropDescriptor ringType{};
    TavikAttackEffect ring{};
    HeardProp events; // every event of the boss goes here
    static constexpr int kEventsId = 500;
    std::vector<ZorVan*> pool;
    GameStateData savedState;

    void SetUp() override {
        BossTest::SetUp();
        UseScene();
        savedState = gb.gameStateData;
        gb.gameStateData.SetCurrentLevel(3);
        gb.bossHits = -1;
        OrnSceneManager::PropResolver_Init();
        events.id = kEventsId;
        OrnSceneManager::PropResolver_Add(&events, "events");
    }
    void TearDown() override {
        RetireTavik();
        if (tavTypeMade) {
            tavType.animScript = nullptr;
            tavType.Deinit();
        }
        if (ring.playerMade) ring.player = OrnAnimScript{};
        if (tavTpl.data) Fx_Free(tavTpl.data);
        if (ringTpl.data) Fx_Free(ringTpl.data);
        OrnSceneManager::PropResolver_Deinit();
        gb.gameStateData = savedState;
        gb.bossHits = -1;
        BossTest::TearDown();
    }
    // Unloads the boss (his memory stays to the end, as the collision world keeps his items)
    // and forgets his pool, for a test that makes him again.
    void RetireTavik() {
        if (!tav) return;
        tav->Deinit();
        tav->collisionInfo.enabled = false;
        retired.push_back(tav);
        tav = nullptr;
        pool.clear();
        scene.props.clear();
    }
    static std::string Script() {
        std::string s = "mesh demo_tavik\nskeleton demo_tavik\n";
        const char* loops[] = {"AttackIdle01", "AttackIdle02", "normalrun01", "JumpLoop01",
                               "flyLoop01",    "flyLoop02",    "flyLoop03"};
        const char* once[] = {"JumpEntry01", "JumpExit01",  "flyEntry01",      "flyEntry02",
                              "flyEntry03",  "flyExit01",   "flyExit02",       "flyExit03",
                              "flyFlinch01", "flyFlinch02", "flyDeathEntry01", "CloseAttack",
                              "Flinch01",    "DeathEntry01"};
        for (const char* a : loops)
            s += std::string("anim ") + a + "\n0-10\ncycle loop\n";
        for (const char* a : once)
            s += std::string("anim ") + a + "\n0-10\n";
        s += "anim Summon01\n0-10\nevent summon 5\n";
        for (int k = 1; k <= 3; k++) {
            s += "anim Shove0" + std::to_string(k) + "\n0-10\nevent shove 5\n";
            s += "anim Zorspawn0" + std::to_string(k) + "\n0-10\nevent spawn 3\nevent drop 6\n";
        }
        return s;
    }
    void MakeTavType() {
        const std::string text = Script();
        int size = 0;
        tavTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "tavik.bad", &size);
        tavTpl.refCount = 1 << 20;
        tavScript = OrnAnimScript{};
        tavScript.scriptTemplate = &tavTpl;
        tavType = TavikDescriptor{};
        tavType.Init();
        tavType.name = const_cast<char*>("Tavik");
        tavType.animScript = &tavScript;
        tavType.LoadDone();
        tavTypeMade = true;
    }
    // The ring's player on its own "Spin" clip.
    void MakeRing() {
        const std::string text = "mesh demo_spinring\nskeleton demo_spinring\nanim Spin\n0-10\n";
        int size = 0;
        ringTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "ring.bad", &size);
        ringTpl.refCount = 1 << 20;
        ring.descriptor = &ringType;
        ring.Init();
        ring.player.scriptTemplate = &ringTpl;
        ring.playerMade = true;
        ring.LoadDone();
    }
    void MakeMagnetic() {
        magType.Init();
        magnetic.descriptor = &magType;
        magnetic.Init();
        magnetic.LoadDone();
    }
    // The boss at home (0, 0, 0) facing -z, his lists given by (list, point count) (points as
    // ListPoint gives them), loaded and resolved; six pooled figures and both effects.
    Tavik* MakeTavik(const std::vector<std::pair<int, int>>& lists = DefaultLists()) {
        if (!tavTypeMade) MakeTavType();
        tav = new Tavik();
        tav->descriptor = &tavType;
        tav->Init();
        tavBody = std::make_unique<Model>();
        tavBody->placement.SetIdentity();
        tav->model = tavBody.get();
        tav->matrix = &tav->model->placement;
        tav->animScript.scriptTemplate = &tavTpl;
        for (const auto& l : lists) {
            std::vector<OrnVector3> points;
            for (int i = 0; i < l.second; i++)
                points.push_back(ListPoint(l.first, i));
            LoadList(l.first, points);
        }
        // No scene while it loads: the figures and effects are the test's.
        OrnSceneManager* manager = gb.sceneManager;
        gb.sceneManager = nullptr;
        tav->LoadDone();
        gb.sceneManager = manager;
        MakeMagnetic();
        MakeRing();
        tav->magnetic = &magnetic;
        tav->attackEffect = &ring;
        for (int i = 0; i < kTavikPool; i++) {
            ZorVan* f = MakeFigure(OrnVector3(0.0f, 0.0f, 3000.0f));
            f->active = false;
            f->Disable();
            tav->pool.AddProp(f);
            pool.push_back(f);
            scene.props.push_back(f);
        }
        EventMessage* all[] = {&tav->levers[0],    &tav->levers[1],    &tav->levers[2],
                               &tav->elevators[0], &tav->elevators[1], &tav->trapdoor,
                               &tav->onBegin,      &tav->onDefeat};
        // Each event its own id, from 60: the levers, the lifts, the trapdoor, begin, defeat.
        for (int i = 0; i < 8; i++) {
            all[i]->targetId = kEventsId;
            all[i]->id = 60 + i;
        }
        tav->Resolve();
        return tav;
    }
    static std::vector<std::pair<int, int>> DefaultLists() {
        return {{1, 3}, {2, 5}, {3, 5}, {4, 5}, {5, 3}, {6, 2}, {7, 2}};
    }
    void LoadList(int k, const std::vector<OrnVector3>& points) {
        std::string text = "stage" + std::to_string(k) + "\n{\n";
        for (const OrnVector3& p : points) {
            char line[96];
            snprintf(line, sizeof(line), "waypoint = %g, %g, %g\n", double(p.x), double(p.y),
                     double(p.z));
            text += line;
        }
        text += "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        EXPECT_TRUE(tav->LoadLine(ini.GetFirstLine())) << text;
        ini.Deinit();
    }
    // The boss in the stage (its init run), then in the sub-state given (entered forced).
    void In(int stage, int sub = -1) {
        tav->SetState(stage, true);
        if (sub >= 0) tav->EnterSub(sub, true);
    }
    void Frame(float dt = 1.0f / 60.0f) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        tav->Update();
    }
    void EndAnim() { tav->animScript.current.state |= kAnimStateEnded; }
    void Fire(const char* event) { ASSERT_TRUE(FireEvent(tav->animScript, event)) << event; }
    OrnAnim* TavClip(const char* name) { return tav->animScript.GetAnim(name); }
    bool TavPlays(const char* name) { return tav->Plays(TavClip(name)); }
    // A figure's hit on him: whether he took it.
    bool Hit() {
        Message_ZorVanCollision m;
        m.id = kMsgZorVanCollision;
        tav->Message(&m);
        return m.hit;
    }
    int Spawned() {
        int n = 0;
        for (ZorVan* f : pool)
            n += (f->groupMask & kGroupDisabled) == 0 ? 1 : 0;
        return n;
    }
};

} // namespace taviktest
