// The gadget machines: 5 cogs and 5 gates jammed with gum again whenever they run (so
// that they slow, rock, halt and spin up in turn), 4 light-gun levers glinting, one shot every
// half second, 4 marble fans woken by the hero blowing gusts and dust, and 2 flying platforms
// with 4 riders each, drawn (to the back end that draws nothing) so that they carry them. One
// frame is every machine's update, the flyers' draws, the gust manager's update and the light
// and dust systems'. Before the timing, the frames after a start must have every machine
// gummed, every fan awake and both flyers ridden. Target: well under 0.3 ms of CPU per frame
// in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/gustbuster.h"
#include "game/props/machines/gadgetmachines.h"
#include "tests/support/handmodel.h"

namespace {

using namespace propsbench;

// ---- the gadget machines: cogs and gates jammed with gum, light-gun levers, marble fans and
// flying platforms with riders ----

enum {
    kBenchCogs = 5,
    kBenchGumGates = 5,
    kBenchGunLevers = 4,
    kBenchMarbleFans = 4,
    kBenchFlyers = 2,
    kBenchFlyerRiders = 4,
    kMachineWarmFrames = 90
};

const char* const kMachineTypes =
    "[BenchCog]\nalias = CLS_ShieldedCog\nType = dynamic\n"
    "[BenchGumGate]\nalias = CLS_GumGate\nType = dynamic\n"
    "[BenchGunLever]\nalias = CLS_LightGunLeverProp\nType = dynamic\nblowable = 1\n"
    "[BenchMarbleFan]\nalias = CLS_MarbleFan\nType = dynamic\n"
    "[BenchFlyer]\nalias = CLS_FlyingPlatform\nType = global\n"
    "[BenchFlyerPlatform]\nalias = CLS_Platform\nType = global\nsubtype = 3\n"
    "[BenchPost]\nalias = CLS_Platform\nType = dynamic\nmaxTilt = 0\n";

// The levers' shield, aim point and two glinting spheres; the flyers' wheel.
HandModel gGunLeverModel({"m_shield"}, {"r_target", "r_sphere_1", "r_sphere_2"},
                         {{0, 80, 0}, {-30, 20, 0}, {30, 20, 0}});
HandModel gFlyerWheel({"m_wheel"});
std::vector<std::unique_ptr<HandModel>> gMachineModels;
std::vector<OrnVector3> gMachinePlaces; // by id from 9200
OrnIni gMachineTypeFile, gMachineLevelFile;
std::vector<ShieldedCog*> gCogs;
std::vector<GumGate*> gGumGates;
std::vector<LightGunLeverProp*> gGunLevers;
std::vector<MarbleFan*> gMarbleFans;
std::vector<FlyingPlatform*> gFlyers;
std::vector<BenchRider> gFlyerRiders(kBenchFlyers* kBenchFlyerRiders);
ProjectileManager* gMachineGusts = nullptr;
int gMachineFrame = 0;

// The prop stands on a model of its own with the part, placed where the level put it.
void PlaceOnModel(NyxProp* p, const char* part) {
    gMachineModels.push_back(std::make_unique<HandModel>(std::vector<std::string>{part}));
    Model* m = &gMachineModels.back()->model;
    m->placement.SetTranslation(gMachinePlaces[size_t(p->id - 9200)]);
    p->model = m;
    p->matrix = &m->placement;
}

bool StartMachines() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    // Where the fans see the hero: his matrix's place.
    const OrnVector3 seen = gb.hero->matrix ? gb.hero->matrix->GetTranslation() : hero;
    std::string level;
    char line[512];
    const char* types[] = {"BenchCog", "BenchGumGate", "BenchGunLever", "BenchMarbleFan"};
    const int counts[] = {kBenchCogs, kBenchGumGates, kBenchGunLevers, kBenchMarbleFans};
    int placed = 0;
    for (int t = 0; t < 4; t++)
        for (int i = 0; i < counts[t]; i++, placed++) {
            // The fans on a ring 300 round the hero (so that they wake), the rest in rows.
            const float a = 1.5708f * float(i);
            const OrnVector3 at =
                t == 3 ? seen + OrnVector3(300.0f * std::cos(a), 0.0f, 300.0f * std::sin(a))
                       : hero + OrnVector3(-900.0f + 200.0f * float(placed % 10), 0.0f,
                                           -600.0f - 200.0f * float(placed / 10));
            gMachinePlaces.push_back(at);
            snprintf(line, sizeof(line), "[%s]\n{\nID = %d\npos = %g, %g, %g\n%s}\n", types[t],
                     9200 + placed, double(at.x), double(at.y), double(at.z),
                     t < 2    ? "shieldOffTime = 3\nhaltongum = 0\n"
                     : t == 2 ? "activeTime = 1\n"
                              : "");
            level += line;
        }
    // Two ropes of 1200 beside the hero, each from post to post with its platform.
    for (int r = 0; r < kBenchFlyers; r++) {
        const float x = hero.x - 600.0f, z = hero.z + 400.0f + 300.0f * float(r);
        const int id = 9300 + 10 * r;
        snprintf(line, sizeof(line),
                 "[BenchPost]\n{\nID = %d, post%d\npos = %g, %g, %g\n}\n"
                 "[BenchPost]\n{\nID = %d, post%d\npos = %g, %g, %g\n}\n"
                 "[BenchFlyerPlatform]\n{\nID = %d, flyer%d\npos = %g, %g, %g\n}\n"
                 "[BenchFlyer]\n{\nID = %d\nstartProp = %d\nendProp = %d\nplatformPropID = %d\n}\n",
                 id, id, double(x), double(hero.y + 300.0f), double(z), id + 1, id + 1,
                 double(x + 1200.0f), double(hero.y + 300.0f), double(z), id + 2, id + 2, double(x),
                 double(hero.y), double(z), id + 3, id, id + 1, id + 2);
        level += line;
    }
    // The flyers find their posts and platforms by id while the level's names are kept.
    OrnSceneManager::PropResolver_Init();
    CreateProps(&gMachineTypeFile, &gMachineLevelFile, kMachineTypes, level, "machines");
    CollectBench("BenchCog", &gCogs);
    CollectBench("BenchGumGate", &gGumGates);
    CollectBench("BenchGunLever", &gGunLevers);
    CollectBench("BenchMarbleFan", &gMarbleFans);
    CollectBench("BenchFlyer", &gFlyers);
    if (int(gCogs.size()) != kBenchCogs || int(gGumGates.size()) != kBenchGumGates ||
        int(gGunLevers.size()) != kBenchGunLevers || int(gMarbleFans.size()) != kBenchMarbleFans ||
        int(gFlyers.size()) != kBenchFlyers) {
        fprintf(stderr, "props bench: made %d cogs, %d gates, %d levers, %d fans, %d flyers\n",
                int(gCogs.size()), int(gGumGates.size()), int(gGunLevers.size()),
                int(gMarbleFans.size()), int(gFlyers.size()));
        return false;
    }
    gb.lightParticleSystem = static_cast<LightParticleSystem*>(SharedSystem("LightParticleSystem"));
    gb.footDustParticleSystem =
        static_cast<FootDustParticleSystem*>(SharedSystem("FootDustParticleSystem"));
    OrnProp* gusts = gb.sceneManager->FindProp("GustBuster_ProjMgr_01");
    if (!gusts) gusts = gb.sceneManager->CreateProp("GustBuster_ProjMgr_01");
    gMachineGusts = OrnPropCreation_AsBuilt<GustBuster_ProjMgr_01>(gusts);
    if (!gb.lightParticleSystem || !gb.footDustParticleSystem || !gMachineGusts) return false;
    for (LightGunLeverProp* l : gGunLevers) {
        l->model = &gGunLeverModel.model;
        l->LoadDone();
    }
    // The fans and gates stand on models of their own (a prop without one has no place).
    for (MarbleFan* f : gMarbleFans)
        PlaceOnModel(f, "m_Marble_Fan_INDICATORS_RED");
    for (GumGate* g : gGumGates)
        PlaceOnModel(g, "c_pulse");
    for (MarbleFan* f : gMarbleFans)
        f->Resolve();
    bool working = true;
    for (FlyingPlatform* f : gFlyers) {
        f->Resolve();
        working = working && f->Working();
        if (!f->Working()) continue;
        f->platform->model = &gFlyerWheel.model;
        f->Resolve();
    }
    OrnSceneManager::PropResolver_Deinit();
    if (!working) return false;
    started = 1;
    return true;
}

void RestartMachines() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gMachineFrame = 0;
    for (ShieldedCog* c : gCogs)
        c->Restart();
    for (GumGate* g : gGumGates)
        g->Restart();
    for (size_t r = 0; r < gFlyers.size(); r++) {
        FlyingPlatform* f = gFlyers[r];
        f->position = 0.5f;
        f->speed = 0.0f;
        f->platform->platformObject.Reset();
        for (int k = 0; k < kBenchFlyerRiders; k++) {
            BenchRider& rider = gFlyerRiders[r * kBenchFlyerRiders + size_t(k)];
            rider.Place(f->CalcRopePos(0.5f) + OrnVector3(float(20 * k), 0.0f, 0.0f));
            f->platform->platformObject.Attach(&rider);
        }
    }
}

void MachinesFrame() {
    gb.levelTime += gUpdateTimeDelta;
    gMachineFrame++;
    // Every running machine is jammed again: its field off, a gum shot.
    Message_ProjectileCollision gum;
    gum.id = kMsgProjectileCollision;
    gum.projectileKind = kProjectileGum;
    OrnMessage fieldOff{kMsgSetShield};
    for (ShieldedCog* c : gCogs)
        if (c->state == kGumRunning) {
            c->Message(&fieldOff);
            c->Message(&gum);
        }
    for (GumGate* g : gGumGates)
        if (g->state == kGumRunning) g->Message(&gum);
    // A lever shot every half second in turn.
    if (gMachineFrame % 30 == 0) {
        Message_ProjectileCollision shot;
        shot.id = kMsgProjectileCollision;
        shot.projectileKind = kProjectileLightShot;
        gGunLevers[size_t(gMachineFrame / 30 % kBenchGunLevers)]->Message(&shot);
    }
    for (ShieldedCog* c : gCogs)
        c->Update();
    for (GumGate* g : gGumGates)
        g->Update();
    for (LightGunLeverProp* l : gGunLevers)
        l->Update();
    for (MarbleFan* f : gMarbleFans)
        f->Update();
    for (FlyingPlatform* f : gFlyers) {
        f->Update();
        f->Draw();
    }
    gMachineGusts->Update();
    gb.lightParticleSystem->Update();
    gb.footDustParticleSystem->Update();
}

void BM_GadgetMachinesFrame(benchmark::State& state) {
    if (!StartMachines()) {
        state.SkipWithError("the gadget machines could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartMachines();
    for (int f = 0; f < kMachineWarmFrames; f++)
        MachinesFrame();
    int jammed = 0, blowing = 0, ridden = 0;
    for (ShieldedCog* c : gCogs)
        jammed += c->gum.IsActive();
    for (GumGate* g : gGumGates)
        jammed += g->gum.IsActive();
    for (MarbleFan* f : gMarbleFans)
        blowing += f->fsm.GetState() == kMarbleFanMoving && f->gustManager && f->fanAngle > 0.0f;
    for (FlyingPlatform* f : gFlyers)
        ridden += f->ridden;
    if (jammed != kBenchCogs + kBenchGumGates || blowing != kBenchMarbleFans ||
        ridden != kBenchFlyers) {
        fprintf(stderr, "props bench: %d machines jammed, %d fans blowing, %d flyers ridden\n",
                jammed, blowing, ridden);
        state.SkipWithError("the gadget machines' work is not what it should be");
        return;
    }
    for (auto _ : state)
        MachinesFrame();
    state.counters["gusts"] = gMachineGusts->LiveCount();
    state.counters["lights"] = gb.lightParticleSystem->particleCount;
}
BENCHMARK(BM_GadgetMachinesFrame)->Unit(benchmark::kMicrosecond);

} // namespace
