// The hero over the demo level's collision zone: one frame of his update (the state's movement
// step, the timers, the camera's hero data, the platform and water probes, the death checks),
// his draw submission and one camera frame following him; standing, walking round under the
// stick, and climbing a ladder among the line sets of the demo's climbing pieces. Last, the
// hero's full frame in the demo disc's level "w2a": his update with his figure, so that his aim
// query goes out to the scene's props, a gadget in hand and the shield held, beside the
// companion following him and the camera's frame. Target: well under 0.2 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/demozone.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/shell/gameclasses.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/level/level.h"
#include "host/host.h"
#include "tests/support/enginefixture.h"

namespace {

DemoZoneWorld& TheDemoWorld() {
    static DemoZoneWorld world;
    return world;
}

struct BenchHero {
    GameCameraDescriptor cameraType{};
    GameCamera* camera = nullptr;
    DorvinDescriptor heroType{};
    Dorvin* hero = nullptr;
    NyxInput pad{}, none{};

    BenchHero() {
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(1);
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        GameCamera::InitModule();
        cameraType.Init();
        cameraType.maxCameraStates = 8;
        cameraType.defaultStages = defaultDeltaStage; // the demo camera's type
        cameraType.minFieldOfView = 0.8f;
        cameraType.maxFieldOfView = 1.0f;
        cameraType.defaultDeltaTime = 0.5f;
        camera = ORN_NEW GameCamera();
        camera->descriptor = &cameraType;
        camera->Init();
        camera->LoadDone();
        gb.camera = camera;
        heroType.Init();
        heroType.LoadDone();
        hero = ORN_NEW Dorvin();
        hero->descriptor = &heroType;
        hero->Init();
        hero->movement.startPos = OrnVector3(0.0f, 0.0f, -450.0f);
        hero->LoadDone();
        hero->Resolve();
        hero->Reset();
    }
    ~BenchHero() {
        hero->Deinit();
        Orn_Delete(hero);
        gb.camera = nullptr;
        camera->Deinit();
        Orn_Delete(camera);
        gb.input = gb.nullInput = nullptr;
        gb.gameStateData.Deinit();
    }
};

// Frames of the hero and the camera; while walking, the stick turns round so that he walks
// circles of some 470 across over the plain floor east of his start (x 0 to 470, z -700 to
// -230), clear of the walls and of the hurting and lava patches further east.
void HeroFrames(benchmark::State& state, bool walking) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchHero bench;
    View view{};
    View* saved = View::pCurrentView;
    View::pCurrentView = &view;
    float angle = 0.0f;
    bool walked = false;
    int stopped = 0; // frames out of the walk after its start
    for (auto _ : state) {
        gb.levelTime += gUpdateTimeDelta;
        if (walking) {
            angle += 0.04f;
            bench.pad.stickX = std::sin(angle);
            bench.pad.stickY = std::cos(angle);
        }
        bench.hero->Update();
        // Once walking he walks on: a death on a hazard floor would time his respawns.
        if (walking) {
            const bool now = bench.hero->GetState() == kDorvinWalking;
            walked |= now;
            stopped += walked && !now;
        }
        bench.hero->Draw();
        bench.hero->DrawActionIcon();
        bench.camera->UpdateCamera();
        bench.camera->Use();
        benchmark::DoNotOptimize(view.cameraMatrix);
    }
    if (walking && (!walked || stopped)) {
        fprintf(stderr, "hero bench: %d frames out of the walk, state %d at %g %g %g\n", stopped,
                int(bench.hero->GetState()), double(bench.hero->movement.pos.x),
                double(bench.hero->movement.pos.y), double(bench.hero->movement.pos.z));
        state.SkipWithError("the hero is not walking");
    }
    View::pCurrentView = saved;
}

void BM_HeroFrame(benchmark::State& state) {
    HeroFrames(state, false);
}
BENCHMARK(BM_HeroFrame);

void BM_HeroWalkFrame(benchmark::State& state) {
    HeroFrames(state, true);
}
BENCHMARK(BM_HeroWalkFrame);

// The line sets of the climbing pieces, eight of each spread over the level: a pillar's
// ladder (with the pull-up mark) and the ledge round its top, a block's ledge, the pushable
// block's four handles and a hanging rope. The first pillar stands in front of the hero's start
// with its ladder facing him.
struct ClimbLines {
    NyxLineManager lines;
    NyxLineProp* firstLadder = nullptr;
    ClimbLines() {
        lines.Init(nullptr, nullptr);
        const OrnVector3 out(0.0f, 0.0f, 1.0f);
        for (int i = 0; i < 8; i++) {
            const OrnVector3 base = i == 0 ? OrnVector3(0.0f, 0.0f, -490.0f)
                                           : OrnVector3(float(i % 4) * 500.0f - 900.0f, 0.0f,
                                                        float(i / 4) * 900.0f - 200.0f);
            NyxLineProp* ladder = Add({base + OrnVector3(0, 100, 0), base + OrnVector3(0, 700, 0)},
                                      kLineL | kLineP, out);
            if (i == 0) firstLadder = ladder;
            Add({base + OrnVector3(-60, 700, 0), base + OrnVector3(60, 700, 0),
                 base + OrnVector3(60, 700, -120), base + OrnVector3(-60, 700, -120)},
                kLineS, out);
            const OrnVector3 block = base + OrnVector3(300.0f, 0.0f, 200.0f);
            Add({block + OrnVector3(-80, 120, 0), block + OrnVector3(80, 120, 0)}, kLineS, out);
            const OrnVector3 box = base + OrnVector3(-300.0f, 0.0f, 200.0f);
            const OrnVector3 faces[4] = {OrnVector3(0, 0, 1), OrnVector3(1, 0, 0),
                                         OrnVector3(0, 0, -1), OrnVector3(-1, 0, 0)};
            for (const OrnVector3& f : faces) {
                const OrnVector3 side(-f.z, 0.0f, f.x);
                Add({box + f * 50.0f + side * 40.0f + OrnVector3(0, 60, 0),
                     box + f * 50.0f - side * 40.0f + OrnVector3(0, 60, 0)},
                    kLineF, f);
            }
            const OrnVector3 rope = base + OrnVector3(0.0f, 0.0f, 450.0f);
            Add({rope + OrnVector3(0, 600, 0), rope + OrnVector3(0, 100, 0)}, kLineRope, out);
        }
    }
    ~ClimbLines() { lines.Deinit(); }
    NyxLineProp* Add(std::initializer_list<OrnVector3> pts, u32 types, const OrnVector3& normal) {
        NyxLineProp* r = lines.AddLine(nullptr, int(pts.size()), types, nullptr, nullptr);
        NyxLine& line = r->set->lines[0];
        int i = 0;
        float length = 0.0f;
        for (const OrnVector3& p : pts) {
            line.points[i].position = p;
            line.points[i].faceNormal = line.points[i].normal = normal;
            if (i > 0) length += (p - line.points[i - 1].position).Magnitude();
            i++;
        }
        line.length = length;
        return r;
    }
};

// Frames of the hero on the first pillar's ladder and the camera: he climbs up and down by a
// root motion of 3 a frame, and every other frame holds still with the stick pushed sideways,
// which searches the line sets for a ledge beside the ladder.
void BM_HeroClimbFrame(benchmark::State& state) {
    if (!TheDemoWorld().ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    ClimbLines climb;
    gb.lineManager = &climb.lines;
    BenchHero bench;
    View view{};
    View* saved = View::pCurrentView;
    View::pCurrentView = &view;
    Dorvin& hero = *bench.hero;
    NyxLineProp* ladder = climb.firstLadder;
    hero.grab.grabInfo = NyxLineTraverser{};
    hero.grab.grabInfo.prop = ladder;
    hero.grab.grabInfo.line = &ladder->set->lines[0];
    hero.grab.grabInfo.fraction = 0.5f;
    hero.SetState(kDorvinClimbing);
    float step = 3.0f;
    bool hold = false;
    for (auto _ : state) {
        gb.levelTime += gUpdateTimeDelta;
        if (hero.grab.grabInfo.fraction >= 0.95f) step = -3.0f;
        if (hero.grab.grabInfo.fraction <= 0.05f) step = 3.0f;
        hold = !hold;
        hero.rootMotion = OrnVector4(0.0f, hold ? 0.0f : step, 0.0f, 0.0f);
        bench.pad.stickX = hold ? 0.9f : 0.0f;
        bench.pad.stickY = 0.0f;
        hero.Update();
        hero.Draw();
        bench.camera->UpdateCamera();
        bench.camera->Use();
        benchmark::DoNotOptimize(view.cameraMatrix);
    }
    if (hero.GetState() != kDorvinClimbing) state.SkipWithError("the hero left the ladder");
    View::pCurrentView = saved;
    gb.lineManager = nullptr;
}
BENCHMARK(BM_HeroClimbFrame);

// ---- the full frame in the demo level ----

// A prop of the aim query's message mask that offers its own position.
struct AimTarget : OrnProp {
    Matrix place;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgAquireWeaponTarget)
            static_cast<Message_AquireWeaponTarget*>(m)->Check(this, place.GetTranslation(), 0.0f);
    }
};

OrnHeap gLevelHeap;
View gLevelView;
OrnPropDescriptor gTargetType;
AimTarget gTargets[12];
RuskoDescriptor gRuskoType;
Rusko* gRusko = nullptr;

// The engine started over the built demo disc with "w2a" loaded, all five gadgets assembled
// (as the launcher's "dev" switch leaves them) and the shield's upgrade collected; twelve
// targets in front of the hero's start from 250 to 1,730 away (eight within the query's 1,300)
// and the companion beside him. The program's earlier benchmarks leave their own heap and zone
// behind; this start replaces both and is kept to the end of the run.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    Host_Settings().discDir = DORVIN_DEMO_DISC;
    Host_Settings().headless = true;
    FileSys_SetLoadInterceptHandler(nullptr);
    EngineFixture_StartMemory(256, &gLevelHeap, 192 * 1024 * 1024, 256);
    if (!FileSys_RegisterArchive("Data_GC.zfa", false)) {
        fprintf(stderr, "hero bench: the demo disc is not built\n");
        return false;
    }
    EngineFixture_StartMaterials();
    EngineFixture_StartLevelModules();
    gLevelView.Init();
    gb.view = &gLevelView;
    gb.sceneManager = ORN_NEW OrnSceneManager();
    gb.gameStateData.Init();
    gb.gameStateData.SetCurrentLevel(1);
    gb.gameStateData.SetDorvinCurrentLives(3);
    gb.gameStateData.SetDorvinCurrentHealth(3);
    for (int i = 0; i < 5; i++)
        gb.gameStateData.SetWeaponAssembled(i, true);
    gb.gameStateData.SetRuskoUpgradeCollected(0, true);
    Game_RegisterClasses();
    Level::InitModule();
    gLevel.Init(1);
    gLevel.CreateNormalResources();
    gLevel.FinaliseResources();
    if (!gb.hero || !gb.hero->model || !gb.camera) {
        fprintf(stderr, "hero bench: the level has no hero figure or camera\n");
        return false;
    }
    const OrnVector3 start = gb.hero->GetPosition();
    const OrnVector3 facing = gb.hero->GetFacing();
    const float facingYaw = std::atan2(facing.x, facing.z);
    gTargetType.Init();
    gTargetType.classMask = 4;
    for (int i = 0; i < 12; i++) {
        AimTarget& t = gTargets[i];
        t.Init();
        t.descriptor = &gTargetType;
        // In front of him, left and right by turns and further out to the side the further
        // away (up to 52 degrees): the nearest lies within his arm's reach of 60 degrees.
        const float a = facingYaw + 0.15f * float(i / 2 + 1) * (i % 2 ? 1.0f : -1.0f);
        const float r = i < 8 ? 250.0f + 120.0f * float(i) : 1400.0f + 30.0f * float(i);
        t.place.SetIdentity();
        t.place.SetTranslation(start + OrnVector3(r * std::sin(a), 60.0f, r * std::cos(a)));
        t.matrix = &t.place;
        gb.sceneManager->AddDynamicProp(&t);
    }
    gRuskoType.Init();
    gRuskoType.LoadDone();
    gRusko = ORN_NEW Rusko();
    gRusko->descriptor = &gRuskoType;
    gRusko->Init();
    gRusko->movement.startPos = start + OrnVector3(200.0f, 0.0f, 0.0f);
    gRusko->LoadDone();
    started = 1;
    return true;
}

// Frames of the hero standing at his start with the shield held (the battery topped up each
// frame) and a gadget in hand (the next one taken out every second), his aim query going to
// the level's props and the targets; the companion following him; the camera's frame.
void BM_HeroFullFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no demo level");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    gb.playerControlEnabled = true;
    Dorvin& hero = *gb.hero;
    // The query as the hero sends it finds a target.
    OrnVector3 from = hero.GetPosition();
    Message_AquireWeaponTarget probe;
    probe.InitHero(&from, hero.GetFacing());
    OrnVector3 centre = from;
    gb.sceneManager->SendMessage(&probe, 4, false, &centre, 1300.0f);
    if (!probe.bestProp) {
        state.SkipWithError("no target within reach");
        return;
    }
    const int shieldButton = 11, nextGadgetButton = 9;
    int frame = 0;
    bool shieldUp = false;
    for (auto _ : state) {
        gb.levelTime += gUpdateTimeDelta;
        for (int b = 0; b < kNyxInputButtons; b++)
            pad.previous[b] = pad.current[b];
        // The shield is let go for a frame every three seconds: its drain grows with the time
        // it has been up.
        pad.current[shieldButton] = frame % 180 == 179 ? 0.0f : 1.0f;
        pad.current[nextGadgetButton] = frame % 60 == 0 ? 1.0f : 0.0f;
        gb.gameStateData.SetBatteryPower(100);
        hero.Update();
        gRusko->Update();
        gb.camera->UpdateCamera();
        benchmark::DoNotOptimize(hero.aimDir);
        shieldUp = shieldUp || hero.shield.active;
        frame++;
    }
    if (!shieldUp) state.SkipWithError("the shield never went up");
    if (hero.WeaponInHand() == nullptr) state.SkipWithError("no gadget in hand");
    // His arm turned to the nearest target (straight ahead it is (0, 0, 1)).
    if (hero.lookDir.x == 0.0f) state.SkipWithError("his arm did not turn to a target");
    gb.input = gb.nullInput = nullptr;
}
BENCHMARK(BM_HeroFullFrame);

} // namespace
