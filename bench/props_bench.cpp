// A hundred moving platforms in the demo disc's level "w2a": each circles a point of its own,
// thirty carry four riders each (props that answer where they stand and follow every move), ten
// near the camera fire their four rocket jets, and five stand idle on five of the others and are
// carried with their riders. One frame is every platform's update: the rider bracket, the tilt,
// the path, the jets and the collision item's refresh. Before the timing, one frame from a
// restart must carry every rider with its platform, and 300 frames from a restart are run twice
// and the hashes of the platforms' places must agree. Target: well under
// 0.5 ms of CPU per frame in Release.
//
// Beside them, in the same level, 200 breakables and 4 spawners made at run time from types of
// the benchmark's own: one breakable breaks each frame in turn, so that about 20 are in flight
// at any time, and those whose pieces have landed are made whole again; each spawner, the hero
// within its range, has its 10 figures of a pool of 10 in play. One frame is every breakable's,
// spawner's and figure's update and draw (the draws to the back end that draws nothing; with
// argument 0 the updates alone, to show the draws' part). Before the timing, the frames after
// a start must hold about 20 in flight and every figure released.
// Target: well under 0.3 ms of CPU per frame in Release.
//
// And the lasers: 10 turrets of the benchmark's own types (eight single heads and two blocks of
// four), each sweeping its beams over the floor near the hero with their burn trails and sparks,
// and 40 flash squares cycling. One frame is every turret's and tile's update, then the level's
// laser batch drawn (a full 110 beams a frame: the turrets' 64, the rest queued as other users
// would), the trails and tiles drawn (to the back end that draws nothing). Before the timing,
// the frames after a start must have sparks, trails and a full batch. The beams' hero tests add
// no projectile receivers. Target: well under 0.5 ms of CPU per frame in Release.
//
// And the pushables and throwables: 40 blowable blocks of the demo's push block, in pairs, each
// pair in a region of its own with room to slide, blown along the region every second (four
// times one way, then four times back) so that the front one pushes the other (obstacle
// spheres), the region clips their moves and they sweep for the ground at every move; and
// 8 throwables (two of each kind) thrown across the yard and thrown again as soon as they end.
// One frame is every block's and throwable's update. Before the timing, the frames after a
// start must have blocks sliding and pushing each other and throwables in flight. Target:
// well under 0.5 ms of CPU per frame in Release.
//
// And the placed effects: 50 particle spawn props at full detail (15 fires, 15 lantern glows,
// 10 water sprays near the camera, 10 spark emitters) feeding the level's shared systems,
// 10 curtains in a wind in a row through the hero (half against a wall), and 16 omni lights,
// each switched the other way every two seconds in turn, so that all are fading. One frame is
// every prop's update and the four shared systems' update. Before the timing, the frames after
// a start must have every system fed, the curtain round the hero kept off his sphere and most
// lights mid-fade. Target: well under 0.5 ms of CPU per frame in Release.
//
// And the jets: 20 jets blowing round the hero (8 looping steam pipes and 8 science vents held
// On, each testing the hero against its own ruv volume, and 4 lava vents spurting), each with
// the particle systems it owns, and 3 water ruvs at full flow with full splat pools. One frame
// is every jet's update, its systems' update and draw, every ruv's update and draw and the
// water-splash system's (the draws to the back end that draws nothing). Before the timing, the
// frames after a start must have every jet On with particles in its systems and every ruv On
// with 30 splats. Target: well under 0.3 ms of CPU per frame in Release.
//
// And the switches: 60 levers, gates and switches of the benchmark's own types (10 gust fans
// kept spinning by a gust a frame, 10 thrown levers sparking, 10 multiple-hit light-gun targets,
// 20 gates of which 10 open and close in turn every second, 10 light switches, one watched by a
// controller), a target and a switch shot each frame. One frame is every one's update and the
// light system's. Before the timing, the frames after a start must have all ten fans spinning
// and ten gates moving. Target: well under 0.2 ms of CPU per frame in Release.
//
// And the gadget machines: 5 cogs and 5 gates jammed with gum again whenever they run (so
// that they slow, rock, halt and spin up in turn), 4 light-gun levers glinting, one shot every
// half second, 4 marble fans woken by the hero blowing gusts and dust, and 2 flying platforms
// with 4 riders each, drawn (to the back end that draws nothing) so that they carry them. One
// frame is every machine's update, the flyers' draws, the gust manager's update and the light
// and dust systems'. Before the timing, the frames after a start must have every machine
// gummed, every fan awake and both flyers ridden. Target: well under 0.3 ms of CPU per frame
// in Release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/heromessages.h"
#include "game/level/creationtable.h"
#include "game/triggers/eventmessage.h"
#include "game/gadgets/gustbuster.h"
#include "game/props/cannonwaterruv.h"
#include "game/props/gadgetmachines.h"
#include "game/props/jets.h"
#include "game/props/gate.h"
#include "game/props/laserlight.h"
#include "game/props/lever.h"
#include "game/props/laserturret.h"
#include "game/props/moveableprop.h"
#include "game/props/moveregion.h"
#include "game/props/placedprops.h"
#include "game/props/platform.h"
#include "game/props/shatterable.h"
#include "game/props/spawner.h"
#include "game/props/throwableprop.h"
#include "tests/support/handmodel.h"

namespace {

enum {
    kPlatforms = 100,
    kRidden = 30,
    kRidersEach = 4,
    kJets = 10,
    kCarried = 5,
    kHashFrames = 300
};

// A rider that tells the platform where it stands and goes where it is carried.
class BenchRider : public OrnProp {
  public:
    Matrix own;
    void Place(const OrnVector3& at) {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        own.SetTranslation(at);
        matrix = &own;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgGetPos) {
            auto* ask = static_cast<Message_GetPos*>(m);
            const OrnVector3 at = own.GetTranslation();
            ask->position = OrnVector4(at.x, at.y, at.z, 0.0f);
            ask->answered = true;
        } else if (m->id == kMsgPlatformMove) {
            const OrnVector4* to = static_cast<Message_PlatformMove*>(m)->newPosition;
            own.SetTranslation(OrnVector3(to->x, to->y, to->z));
        }
    }
};

OrnHeap gLevelHeap;
View gLevelView;
std::vector<Platform*> gPlatforms;
std::vector<BenchRider> gRiders(kRidden* kRidersEach);
HandModel gJetsModel({}, {"r_ruv01", "r_ruv02", "r_ruv03", "r_ruv04"},
                     {{-40, 0, -40}, {40, 0, -40}, {40, 0, 40}, {-40, 0, 40}});
PlatformDescriptor* gJetsType = nullptr;
OrnVector3 gCamera;

void Send(OrnProp* to, int id, OrnProp* rider) {
    Message_PlatformRider m;
    m.id = id;
    m.rider = rider;
    to->Message(&m);
}

// Where platform i stands: the jets' ten in a row before the camera, the others on a grid
// beyond the jets' reach.
OrnVector3 PlaceOf(int i) {
    if (i < kJets) return gCamera + OrnVector3(-900.0f + 200.0f * float(i), 0.0f, 800.0f);
    return OrnVector3(-2000.0f + 450.0f * float(i % 10), 0.0f, 3000.0f + 450.0f * float(i / 10));
}

// The platforms made at run time from the level's riding-crate type, each given the instance
// keys of a circling platform (the carried five none: they idle) and loaded again with them.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("props bench", kLevelW2a, &gLevelHeap, &gLevelView)) return false;
    gCamera = gb.camera->GetSourcePos();
    gb.sceneManager->SetActivePoint(gCamera);
    if (!gb.rocketParticleSystem)
        gb.rocketParticleSystem =
            static_cast<RocketParticleSystem*>(gb.sceneManager->CreateProp("RocketParticleSystem"));
    for (int i = 0; i < kPlatforms; i++) {
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = PlaceOf(i);
        OrnProp* made = gb.sceneManager->CreateProp("MovingCrate");
        Platform* p = made ? dynamic_cast<Platform*>(made) : nullptr;
        if (!p) {
            fprintf(stderr, "props bench: no platform type \"MovingCrate\"\n");
            return false;
        }
        const bool carried = i >= kPlatforms - kCarried;
        p->createCircle = !carried;
        p->circleRadius = 1.5f;
        p->circleStartAngle = 36.0f * float(i);
        p->circleClockwise = (i & 1) == 0;
        p->movingAtStart = !carried;
        p->speed = 45.0f;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = PlaceOf(i);
        p->LoadDone();
        gPlatforms.push_back(p);
    }
    // The jets' type: the crate's, with four rocket jets on a model of its own.
    gJetsType = ORN_NEW PlatformDescriptor(*gPlatforms[0]->Descriptor());
    gJetsType->hasJets = true;
    for (int j = 0; j < PlatformDescriptor::kJets; j++)
        gJetsType->jetRefPoints[j] = j;
    for (int i = 0; i < kJets; i++) {
        gPlatforms[size_t(i)]->descriptor = gJetsType;
        gPlatforms[size_t(i)]->model = &gJetsModel.model;
    }
    started = 1;
    return true;
}

// The riders onto the thirty, the five idle platforms onto five of them (a restart empties
// every rider list).
void AttachRiders() {
    for (int i = 0; i < kRidden; i++) {
        Platform* p = gPlatforms[size_t(kJets + i)];
        for (int r = 0; r < kRidersEach; r++) {
            BenchRider& rider = gRiders[size_t(i * kRidersEach + r)];
            rider.Place(p->movement.pos + OrnVector3(-30.0f + 20.0f * float(r), 60.0f, 10.0f));
            Send(p, kMsgPlatformAttach, &rider);
        }
    }
    for (int i = 0; i < kCarried; i++) {
        Platform* carried = gPlatforms[size_t(kPlatforms - kCarried + i)];
        Platform* carrier = gPlatforms[size_t(kJets + i)];
        carried->movement.pos = carrier->movement.pos + OrnVector3(0.0f, 60.0f, 0.0f);
        carried->PlaceMatrix();
        Send(carrier, kMsgPlatformAttach, carried);
    }
}

void RestartAll() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    for (Platform* p : gPlatforms) {
        p->Restart();
        p->bobPhase = 0.0f;
    }
    AttachRiders();
}

void Frame() {
    gb.levelTime += gUpdateTimeDelta;
    for (Platform* p : gPlatforms)
        p->Update();
}

// One frame from a restart: every platform with riders moves, and each rider stands where it
// stood on its platform (the same place in the platform's frame), so the platform carried it.
bool RidersCarried() {
    struct Seen {
        OrnVector3 platform, local;
    };
    std::vector<Seen> before;
    for (int i = 0; i < kRidden; i++) {
        Platform* p = gPlatforms[size_t(kJets + i)];
        Matrix inverse;
        inverse.Inverse(p->matrix);
        for (int r = 0; r < kRidersEach; r++) {
            const BenchRider& rider = gRiders[size_t(i * kRidersEach + r)];
            before.push_back(
                {p->matrix->GetTranslation(), inverse.TransformPoint(rider.own.GetTranslation())});
        }
    }
    Frame();
    for (int i = 0; i < kRidden; i++) {
        Platform* p = gPlatforms[size_t(kJets + i)];
        Matrix inverse;
        inverse.Inverse(p->matrix);
        for (int r = 0; r < kRidersEach; r++) {
            const int k = i * kRidersEach + r;
            const Seen& was = before[size_t(k)];
            const OrnVector3 local =
                inverse.TransformPoint(gRiders[size_t(k)].own.GetTranslation());
            const float moved = (p->matrix->GetTranslation() - was.platform).Magnitude();
            const float slip = (local - was.local).Magnitude();
            if (moved < 0.5f || slip > 0.01f) {
                fprintf(stderr,
                        "props bench: rider %d of platform %d: the platform moved %.2f, the "
                        "rider slipped %.2f on it\n",
                        r, kJets + i, double(moved), double(slip));
                return false;
            }
        }
    }
    return true;
}

u64 Hash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    for (Platform* p : gPlatforms) {
        mix(&p->movement.pos, sizeof(float) * 3);
        mix(&p->platformObject.angles, sizeof(float) * 3);
    }
    return h;
}

void BM_PlatformFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w2a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    u64 hashes[2];
    for (u64& h : hashes) {
        RestartAll();
        for (int f = 0; f < kHashFrames; f++)
            Frame();
        h = Hash();
    }
    if (hashes[0] != hashes[1]) {
        state.SkipWithError("two runs of 300 frames differ");
        return;
    }
    RestartAll();
    if (!RidersCarried()) {
        state.SkipWithError("a rider was not carried by its platform");
        return;
    }
    RestartAll();
    int moving = 0, riders = 0;
    for (Platform* p : gPlatforms) {
        moving += p->state == kPlatformMoving;
        riders += p->platformObject.RiderCount();
    }
    for (auto _ : state)
        Frame();
    state.counters["moving"] = moving;
    state.counters["riders"] = riders;
    state.counters["jetParticles"] =
        gb.rocketParticleSystem ? gb.rocketParticleSystem->particleCount : -1;
    gb.input = gb.nullInput = nullptr;
}
BENCHMARK(BM_PlatformFrame);

// ---- breakables ----

enum {
    kBreakables = 200,
    kInFlight = 20,
    kSpawners = 4,
    kPoolEach = 10,
    kWarmFrames = 120,
    kCheckFrames = 60
};

// The breakables' types: the demo's breakable box, its pieces flying for a third of a second
// (so that with one break a frame about 20 fly at once), and four spawner types of that box,
// each with a pool of 10 of the demo's figures.
const char* const kBreakableTypes = "[BenchBreakable]\nalias = CLS_Shatterable\nType = dynamic\n"
                                    "Model = demo_breakable\nupVel = 150\npower = 80\n"
                                    "spinRate = 6\ngravity = -900\nbounce = 0.3\nlife = 0.33\n"
                                    "[BenchSpawner]\nalias = CLS_DemoSpawner\nType = dynamic\n"
                                    "Model = demo_breakable\nlife = 1\nspawnPoolCount = 10\n"
                                    "[DemoSpawnFigure]\nalias = CLS_DemoSpawnFigure\n"
                                    "Type = dynamic\n";

OrnIni gBreakableTypeFile, gBreakableLevelFile;
std::vector<Shatterable*> gBreakables;
std::vector<SpawnerProp*> gSpawners;
std::vector<OrnProp*> gFigures;
int gNextBreak = 0;

void ParseIni(OrnIni* ini, const std::string& text, const char* name) {
    memset(ini, 0, sizeof(*ini));
    ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
    snprintf(ini->fileName, sizeof(ini->fileName), "%s", name);
}

// Makes the props of a level text over a type text, as the level module loads instances.
void CreateProps(OrnIni* typeFile, OrnIni* levelFile, const std::string& types,
                 const std::string& level, const char* name) {
    const std::string typeName = std::string(name) + ".model",
                      levelName = std::string(name) + ".lv3";
    ParseIni(typeFile, types, typeName.c_str());
    ParseIni(levelFile, level, levelName.c_str());
    OrnSceneManager* scene = gb.sceneManager;
    scene->CreatePropDescriptors(gCreationTable, levelFile, typeFile, 1);
    scene->CreatePropDescriptors(gCreationTable, levelFile, typeFile, 2);
    scene->CreatePropInstances(gCreationTable, levelFile, typeFile);
}

// The breakables on a grid round the hero, the spawners 300 from him (each its own type, so
// each its own pool), loaded from a level text as the level module loads instances.
bool StartBreakables() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string types = kBreakableTypes, level;
    char line[256];
    for (int i = 0; i < kSpawners; i++) {
        snprintf(line, sizeof(line), "[BenchSpawner%d]\nalias = BenchSpawner\n", i);
        types += line;
        const float angle = 1.5708f * float(i);
        snprintf(line, sizeof(line),
                 "[BenchSpawner%d]\n{\npos = %g, %g, %g\nhitpoints = 3\nspawns = %d\n"
                 "spawnDelay = 0.1\nalertRange = 800\n}\n",
                 i, double(hero.x + 300.0f * std::cos(angle)), double(hero.y),
                 double(hero.z + 300.0f * std::sin(angle)), int(kPoolEach));
        level += line;
    }
    for (int i = 0; i < kBreakables; i++) {
        snprintf(line, sizeof(line), "[BenchBreakable]\n{\npos = %g, %g, %g\n}\n",
                 double(hero.x - 1400.0f + 140.0f * float(i % 20)), double(hero.y),
                 double(hero.z + 600.0f + 140.0f * float(i / 20)));
        level += line;
    }
    CreateProps(&gBreakableTypeFile, &gBreakableLevelFile, types, level, "bench");
    OrnPropList& list = OrnSceneManager::dynamicPropArray;
    for (OrnProp* p = list.head.listNext; p != &list.head; p = p->listNext) {
        const char* type = p->descriptor ? p->descriptor->name : nullptr;
        if (!type) continue;
        if (strcmp(type, "BenchBreakable") == 0)
            gBreakables.push_back(static_cast<Shatterable*>(p));
        else if (strncmp(type, "BenchSpawner", 12) == 0)
            gSpawners.push_back(static_cast<SpawnerProp*>(p));
    }
    for (SpawnerProp* s : gSpawners)
        for (OrnProp** f = s->Descriptor()->spawnPool.First(); *f; f++)
            gFigures.push_back(*f);
    if (int(gBreakables.size()) != kBreakables || int(gSpawners.size()) != kSpawners ||
        int(gFigures.size()) != kSpawners * kPoolEach) {
        fprintf(stderr, "props bench: made %d breakables, %d spawners, %d figures\n",
                int(gBreakables.size()), int(gSpawners.size()), int(gFigures.size()));
        return false;
    }
    for (Shatterable* b : gBreakables)
        if (!b->shatter) {
            fprintf(stderr, "props bench: a breakable has no shatter object\n");
            return false;
        }
    started = 1;
    return true;
}

void RestartBreakables() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gNextBreak = 0;
    for (OrnProp* f : gFigures)
        f->Reset();
    for (Shatterable* b : gBreakables) {
        b->Resolve();
        b->Reset();
    }
    for (SpawnerProp* s : gSpawners) {
        s->Resolve();
        s->Reset();
    }
}

// One frame; `draw` false: the updates alone.
void BreakablesFrame(bool draw) {
    gb.levelTime += gUpdateTimeDelta;
    for (Shatterable* b : gBreakables)
        if (b->shatterState == kShatterGone) b->Reset();
    OrnMessage smash{kMsgShatter};
    gBreakables[size_t(gNextBreak)]->Message(&smash);
    gNextBreak = (gNextBreak + 1) % kBreakables;
    for (Shatterable* b : gBreakables)
        b->Update();
    for (SpawnerProp* s : gSpawners)
        s->Update();
    for (OrnProp* f : gFigures)
        if (!(f->groupMask & kGroupDisabled)) f->Update();
    if (!draw) return;
    for (Shatterable* b : gBreakables)
        b->Draw();
    for (SpawnerProp* s : gSpawners)
        s->Draw();
    for (OrnProp* f : gFigures)
        if (!(f->groupMask & kGroupDisabled)) f->Draw();
    GX_FlushBatch();
}

int InFlight() {
    int n = 0;
    for (Shatterable* b : gBreakables)
        n += b->IsShattering();
    return n;
}

int Released() {
    int n = 0;
    for (SpawnerProp* s : gSpawners)
        n += s->spawnedProps.Count();
    return n;
}

void BM_BreakablesFrame(benchmark::State& state) {
    if (!StartBreakables()) {
        state.SkipWithError("the breakables could not be made");
        return;
    }
    const bool draw = state.range(0) != 0;
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartBreakables();
    for (int f = 0; f < kWarmFrames; f++)
        BreakablesFrame(draw);
    // From now on every frame holds about 20 in flight and every figure in play.
    for (int f = 0; f < kCheckFrames; f++) {
        BreakablesFrame(draw);
        const int flying = InFlight(), released = Released();
        if (flying < kInFlight - 3 || flying > kInFlight + 3 || released != kSpawners * kPoolEach) {
            fprintf(stderr, "props bench: frame %d: %d in flight, %d figures released\n",
                    kWarmFrames + f, flying, released);
            state.SkipWithError("the breakables' work is not what it should be");
            return;
        }
    }
    for (auto _ : state)
        BreakablesFrame(draw);
    state.counters["inFlight"] = InFlight();
    state.counters["released"] = Released();
}
BENCHMARK(BM_BreakablesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum { kLaserHeads = 8, kLaserBlocks = 2, kTiles = 40, kLaserWarmFrames = 60 };

// The benchmark's laser types: heads and blocks without models (their beams leave from their
// places), and tiles.
const char* const kLaserTypes = "[BenchLaserHead]\nalias = CLS_LaserTurret\nType = dynamic\n"
                                "subtype = 0\n"
                                "[BenchLaserBlock]\nalias = CLS_LaserTurret\nType = dynamic\n"
                                "subtype = 1\n"
                                "[BenchFlashSquare]\nalias = CLS_FlashSquare\nType = dynamic\n";

OrnIni gLaserTypeFile, gLaserLevelFile;
std::vector<LaserTurret*> gLasers;
std::vector<FlashSquare*> gTiles;
LaserLight* gBatch = nullptr;
int gBeamsQueued = 0;

// A waypoint list of a sweep across a square of 600 round a point, 300 from the hero.
std::string Sweep(const char* field, const OrnVector3& at, bool aimFirst) {
    char line[512];
    snprintf(line, sizeof(line),
             "%s\n{\n%swaypoint = %g, %g, %g\nwaypoint = %g, %g, %g\nwaypoint = %g, %g, %g\n}\n",
             field, aimFirst ? "waypoint = 0, 0, 0\n" : "", double(at.x - 300.0f), double(at.y),
             double(at.z - 300.0f), double(at.x), double(at.y), double(at.z), double(at.x + 300.0f),
             double(at.y), double(at.z + 300.0f));
    return line;
}

bool StartLasers() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string level;
    char line[256];
    for (int i = 0; i < kLaserHeads + kLaserBlocks; i++) {
        const float angle = 6.2831853f * float(i) / float(kLaserHeads + kLaserBlocks);
        const OrnVector3 at =
            hero + OrnVector3(900.0f * std::cos(angle), 0.0f, 900.0f * std::sin(angle));
        const OrnVector3 aim =
            hero + OrnVector3(500.0f * std::cos(angle), 0.0f, 500.0f * std::sin(angle));
        const bool block = i >= kLaserHeads;
        snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\nPathTimeToComplete = 3\n",
                 block ? "BenchLaserBlock" : "BenchLaserHead", double(at.x), double(at.y + 100.0f),
                 double(at.z));
        level += line;
        if (block) {
            for (int k = 1; k <= 4; k++) {
                char field[16];
                snprintf(field, sizeof(field), "waypoints%d", k);
                level += Sweep(field, aim + OrnVector3(40.0f * float(k), 0.0f, 0.0f), false);
            }
        } else {
            level += Sweep("waypoints", aim, true);
        }
        level += "}\n";
    }
    for (int i = 0; i < kTiles; i++) {
        snprintf(line, sizeof(line), "[BenchFlashSquare]\n{\npos = %g, %g, %g\n}\n",
                 double(hero.x - 800.0f + 160.0f * float(i % 10)), double(hero.y),
                 double(hero.z - 1200.0f - 160.0f * float(i / 10)));
        level += line;
    }
    CreateProps(&gLaserTypeFile, &gLaserLevelFile, kLaserTypes, level, "lasers");
    OrnPropList* lists[3] = {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                             &OrnSceneManager::globalPropArray};
    for (OrnPropList* list : lists)
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext) {
            const char* type = p->descriptor ? p->descriptor->name : nullptr;
            if (!type) continue;
            if (strncmp(type, "BenchLaser", 10) == 0)
                gLasers.push_back(static_cast<LaserTurret*>(p));
            else if (strcmp(type, "BenchFlashSquare") == 0)
                gTiles.push_back(static_cast<FlashSquare*>(p));
        }
    gBatch = gb.laserLight;
    if (int(gLasers.size()) != kLaserHeads + kLaserBlocks || int(gTiles.size()) != kTiles ||
        !gBatch || !gb.fireParticleSystem) {
        fprintf(stderr, "props bench: made %d turrets, %d tiles; batch %p, fire %p\n",
                int(gLasers.size()), int(gTiles.size()), static_cast<void*>(gBatch),
                static_cast<void*>(gb.fireParticleSystem));
        return false;
    }
    for (LaserTurret* t : gLasers)
        t->Resolve();
    started = 1;
    return true;
}

void LasersFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (LaserTurret* t : gLasers)
        t->Update();
    for (FlashSquare* f : gTiles)
        f->Update();
    if (!gTiles.empty()) gTiles[0]->Descriptor()->Update();
    // The rest of a full batch, as other users (the vehicles' turrets) would queue it.
    const OrnVector3 at = gb.hero->matrix->GetTranslation();
    for (int i = gBatch->Count(); i < kLaserLightBeams; i++)
        gBatch->Add(at + OrnVector3(float(i), 200.0f, 0.0f), OrnVector3(0.0f, 0.0f, 1.0f), 500.0f);
    gBeamsQueued = gBatch->Count();
    gBatch->Draw();
    for (LaserTurret* t : gLasers)
        t->Draw();
    for (FlashSquare* f : gTiles)
        f->Draw();
    GX_FlushBatch();
}

void BM_LasersFrame(benchmark::State& state) {
    if (!StartLasers()) {
        state.SkipWithError("the lasers could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.invincible = true;
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    for (int f = 0; f < kLaserWarmFrames; f++)
        LasersFrame();
    int trails = 0, sparking = 0;
    for (LaserTurret* t : gLasers) {
        sparking += t->nextSparkTime > 0.0f;
        for (int i = 0; i < t->pathCount; i++)
            trails += t->trails[i].count > 1;
    }
    if (gBeamsQueued != kLaserLightBeams || trails < kLaserHeads || sparking < kLaserHeads) {
        fprintf(stderr, "props bench: %d beams queued, %d trails, %d turrets sparking\n",
                gBeamsQueued, trails, sparking);
        state.SkipWithError("the lasers' work is not what it should be");
        return;
    }
    for (auto _ : state)
        LasersFrame();
    state.counters["beams"] = gBeamsQueued;
    state.counters["trails"] = trails;
}
BENCHMARK(BM_LasersFrame)->Unit(benchmark::kMicrosecond);

enum { kBlocks = 40, kThrowables = 8, kPushWarmFrames = 120, kGustEvery = 60 };

// The pushables' and throwables' types: the demo's push block, blowable, with its ground sweep;
// the four kinds of throwable on the demo's ball.
const char* const kPushTypes =
    "[BenchBlock]\nalias = CLS_MoveableProp\nType = dynamic\nModel = demo_pushblock\n"
    "blowable = 1\ncollisionRadius = 0.5\n"
    "[BenchThrown0]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 0\n"
    "[BenchThrown1]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 1\n"
    "[BenchThrown2]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 2\n"
    "[BenchThrown3]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 3\n";

OrnIni gPushTypeFile, gPushLevelFile;
std::vector<MoveableProp*> gBlocks;
std::vector<ThrowableProp*> gThrown;
std::vector<OrnVector3> gBlockStarts, gThrowFrom;
int gPushFrame = 0;
int gThrows = 0;

// Where block i starts: pairs in rows north of the hero, on the level's floor, each pair's
// region 400 long.
OrnVector3 BlockPlace(const OrnVector3& hero, int i) {
    const int pair = i / 2;
    return hero + OrnVector3(-800.0f + 400.0f * float(pair % 4) + 120.0f * float(i % 2), 0.0f,
                             650.0f + 150.0f * float(pair / 4));
}

bool StartPushables() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string level;
    char line[384];
    for (int i = 0; i < kBlocks; i++) {
        const OrnVector3 at = BlockPlace(hero, i), pair = BlockPlace(hero, i & ~1);
        snprintf(line, sizeof(line),
                 "[BenchBlock]\n{\npos = %g, %g, %g\nmoveRegion\n{\npos = %g, %g, %g\n"
                 "width = 300\nheight = 300\ndepth = 140\n}\n}\n",
                 double(at.x), double(at.y), double(at.z), double(pair.x + 110.0f), double(pair.y),
                 double(pair.z));
        level += line;
    }
    for (int i = 0; i < kThrowables; i++) {
        const OrnVector3 from = hero + OrnVector3(-700.0f + 200.0f * float(i), 150.0f, 600.0f);
        snprintf(line, sizeof(line), "[BenchThrown%d]\n{\npos = %g, %g, %g\n}\n", i % 4,
                 double(from.x), double(from.y), double(from.z));
        level += line;
        gThrowFrom.push_back(from);
    }
    CreateProps(&gPushTypeFile, &gPushLevelFile, kPushTypes, level, "pushables");
    OrnPropList& list = OrnSceneManager::dynamicPropArray;
    for (OrnProp* p = list.head.listNext; p != &list.head; p = p->listNext) {
        const char* type = p->descriptor ? p->descriptor->name : nullptr;
        if (!type) continue;
        if (strcmp(type, "BenchBlock") == 0)
            gBlocks.push_back(static_cast<MoveableProp*>(p));
        else if (strncmp(type, "BenchThrown", 11) == 0)
            gThrown.push_back(static_cast<ThrowableProp*>(p));
    }
    if (int(gBlocks.size()) != kBlocks || int(gThrown.size()) != kThrowables) {
        fprintf(stderr, "props bench: made %d blocks, %d throwables\n", int(gBlocks.size()),
                int(gThrown.size()));
        return false;
    }
    // In the order they were placed (the scene lists them the other way round): pairs by row,
    // each pair's back block first.
    std::sort(gBlocks.begin(), gBlocks.end(), [](MoveableProp* a, MoveableProp* b) {
        const OrnVector3 p = a->matrix->GetTranslation(), q = b->matrix->GetTranslation();
        return p.z != q.z ? p.z > q.z : p.x < q.x;
    });
    gBlockStarts.clear();
    for (MoveableProp* b : gBlocks)
        gBlockStarts.push_back(b->matrix->GetTranslation());
    for (MoveableProp* b : gBlocks)
        if (!b->moveRegion || b->refSpheres.count == 0) {
            fprintf(stderr, "props bench: a block has no region or no obstacle spheres\n");
            return false;
        }
    started = 1;
    return true;
}

void RestartPushables() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gPushFrame = 0;
    gThrows = 0;
    for (int i = 0; i < kBlocks; i++) {
        MoveableProp* b = gBlocks[size_t(i)];
        b->velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        b->matrix->SetTranslation(gBlockStarts[size_t(i)]);
    }
    for (ThrowableProp* t : gThrown)
        t->stateMachine.SetState(t, kThrowableDeath);
}

// Throws a throwable that has come back, from its place across the yard.
void ThrowAgain(int i) {
    ThrowableProp* t = gThrown[size_t(i)];
    if (t->GetState() == kThrowableDeath || t->GetState() == kThrowableDieAndDisable) {
        t->SetRespawn(true);
        t->stateMachine.SetState(t, kThrowableIdle);
    }
    if (t->GetState() != kThrowableIdle) return;
    t->matrix->SetTranslation(gThrowFrom[size_t(i)]);
    OrnVector4 aim(float(i % 3) - 1.0f, 0.1f, -1.0f, 0.0f), second = aim;
    Message_ThrowableProp m;
    m.aim = &aim;
    m.second = &second;
    m.speed = 1100.0f;
    t->Message(&m);
    gThrows++;
}

void PushablesFrame() {
    gb.levelTime += gUpdateTimeDelta;
    // Every second the front block of each pair is blown along its region, four times one way,
    // then four times the other.
    if (gPushFrame % kGustEvery == 0) {
        const float along = (gPushFrame / kGustEvery) % 8 < 4 ? 30.0f : -30.0f;
        for (int i = 0; i < kBlocks; i += 2)
            gBlocks[size_t(along > 0.0f ? i : i + 1)]->velocity = OrnVector4(along, 0, 0, 0);
    }
    gPushFrame++;
    for (MoveableProp* b : gBlocks)
        b->Update();
    for (int i = 0; i < kThrowables; i++)
        ThrowAgain(i);
    for (ThrowableProp* t : gThrown)
        t->Update();
}

void BM_PushablesFrame(benchmark::State& state) {
    if (!StartPushables()) {
        state.SkipWithError("the pushables could not be made");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.invincible = true;
    RestartPushables();
    // Pairs that both moved (the front one pushed) and throwables in flight. (The blocks' ground
    // sweep, a sphere of 70, meets the neighbour's box and stops a chain after a short push, so
    // the regions' ends are seldom reached; the count is shown, not required.)
    float moved = 0.0f;
    int flying = 0;
    for (int f = 0; f < kPushWarmFrames; f++) {
        PushablesFrame();
        for (ThrowableProp* t : gThrown)
            flying += t->GetState() == kThrowableThrow;
    }
    int both = 0, atEdge = 0;
    for (int i = 0; i < kBlocks; i += 2) {
        const float a = gBlocks[size_t(i)]->matrix->GetTranslation().x - gBlockStarts[size_t(i)].x;
        const float b =
            gBlocks[size_t(i + 1)]->matrix->GetTranslation().x - gBlockStarts[size_t(i + 1)].x;
        both += a > 1.0f && b > 1.0f;
        moved += a + b;
        OrnVector3 probe = gBlocks[size_t(i + 1)]->matrix->GetTranslation() + OrnVector3(2, 0, 0);
        atEdge += !gBlocks[size_t(i + 1)]->IsInRegion(probe);
    }
    if (both < kBlocks / 4 || flying < kThrowables * kPushWarmFrames / 4) {
        fprintf(stderr,
                "props bench: %d pairs both moved (%.0f in all), %d at the edge, %d throwable "
                "frames in flight\n",
                both, double(moved), atEdge, flying);
        state.SkipWithError("the pushables' work is not what it should be");
        return;
    }
    for (auto _ : state)
        PushablesFrame();
    state.counters["pairsPushed"] = both;
    state.counters["atRegionEdge"] = atEdge;
    state.counters["throws"] = gThrows;
}
BENCHMARK(BM_PushablesFrame)->Unit(benchmark::kMicrosecond);

// ---- placed effects ----

enum {
    kFireProps = 15,
    kGlowProps = 15,
    kSprayProps = 10,
    kSparkProps = 10,
    kSpawnProps = kFireProps + kGlowProps + kSprayProps + kSparkProps,
    kCurtains = 10,
    kFadingLights = 16,
    kLightCycle = 120, // frames between two switches of one light
    kPlacedWarmFrames = 120
};

// Four spawn types (fire, the lantern glow, water spray, sparks) on the level's shared systems,
// the demo's curtain type with its cloth, and an omni light type.
const char* const kPlacedTypes =
    "[BenchFire]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = FireParticleSystem\nspawntype = 0\n"
    "[BenchGlow]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = LightParticleSystem\nspawntype = 1\nSpawnsPerSecond = 6\nscale = 2\n"
    "[BenchSpray]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = WaterSprayParticleSystem\nspawntype = 2\n"
    "[BenchSparks]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = SparkParticleSystem\nspawntype = 3\n"
    "[BenchCurtain]\nalias = CLS_CurtainProp\nType = dynamic\nMaterial = demo_cloth\n"
    "[BenchLight]\nalias = CLS_OmniLightProp\nType = dynamic\n";

OrnIni gPlacedTypeFile, gPlacedLevelFile;
std::vector<ParticleSpawnProp*> gSpawnProps;
std::vector<CurtainProp*> gCurtains;
std::vector<OmniLightProp*> gLights;
std::vector<OrnBaseParticleSystem*> gPlacedSystems;
int gPlacedFrame = 0;

// The level's system of a type, made when the level has none.
OrnBaseParticleSystem* SharedSystem(const char* type) {
    OrnProp* found = gb.sceneManager->FindProp(type);
    if (!found) found = gb.sceneManager->CreateProp(type);
    return dynamic_cast<OrnBaseParticleSystem*>(found);
}

// Calls fn on every prop of the benchmark's own types (their names begin with "Bench").
template <typename Fn> void ForEachBenchProp(Fn fn) {
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext) {
            const char* type = p->descriptor ? p->descriptor->name : nullptr;
            if (type && strncmp(type, "Bench", 5) == 0) fn(p);
        }
}

// The spawn props in a block before the camera, the curtains in a row through the hero (the
// middle one round him, some against a wall, all in a wind), the lights over the hero's ground,
// made from a level text as the level module makes instances.
bool StartPlaced() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    char line[256];
    const char* spawnTypes[] = {"BenchFire", "BenchGlow", "BenchSpray", "BenchSparks"};
    const int spawnCounts[] = {kFireProps, kGlowProps, kSprayProps, kSparkProps};
    int placed = 0;
    for (int t = 0; t < 4; t++)
        for (int i = 0; i < spawnCounts[t]; i++, placed++) {
            const OrnVector3 at =
                gCamera + OrnVector3(-1000.0f + 200.0f * float(placed % 10), -100.0f,
                                     900.0f + 200.0f * float(placed / 10));
            snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\n}\n", spawnTypes[t],
                     double(at.x), double(at.y), double(at.z));
            level += line;
        }
    for (int i = 0; i < kCurtains; i++) {
        snprintf(line, sizeof(line),
                 "[BenchCurtain]\n{\npos = %g, %g, %g\nscale = 2, 2, 1\nfWind = 3\nbWall = %d\n}\n",
                 double(hero.x - 2000.0f + 400.0f * float(i)), double(hero.y),
                 double(hero.z + 100.0f), i % 2);
        level += line;
    }
    for (int i = 0; i < kFadingLights; i++) {
        snprintf(line, sizeof(line),
                 "[BenchLight]\n{\ncolor = 1, 0.8, 0.5\nalpha = 1\npos = %g, %g, %g\n"
                 "radius = 400\nfadeSpeed = 2\nenabled = %d\n}\n",
                 double(hero.x - 1500.0f + 200.0f * float(i)), double(hero.y + 150.0f),
                 double(hero.z - 300.0f), i % 2);
        level += line;
    }
    CreateProps(&gPlacedTypeFile, &gPlacedLevelFile, kPlacedTypes, level, "placed");
    ForEachBenchProp([](OrnProp* p) {
        if (auto* c = dynamic_cast<CurtainProp*>(p))
            gCurtains.push_back(c);
        else if (auto* l = dynamic_cast<OmniLightProp*>(p))
            gLights.push_back(l);
        else if (auto* s = dynamic_cast<ParticleSpawnProp*>(p))
            gSpawnProps.push_back(s);
    });
    if (int(gSpawnProps.size()) != kSpawnProps || int(gCurtains.size()) != kCurtains ||
        int(gLights.size()) != kFadingLights) {
        fprintf(stderr, "props bench: made %d spawn props, %d curtains, %d lights\n",
                int(gSpawnProps.size()), int(gCurtains.size()), int(gLights.size()));
        return false;
    }
    // The shared systems, found by name as the props find them (made first where the level
    // has none); the sparks use the game's spark system.
    const char* systems[] = {"FireParticleSystem", "LightParticleSystem",
                             "WaterSprayParticleSystem", "SparkParticleSystem"};
    for (const char* name : systems) {
        OrnBaseParticleSystem* s = SharedSystem(name);
        if (!s) {
            fprintf(stderr, "props bench: no %s\n", name);
            return false;
        }
        gPlacedSystems.push_back(s);
    }
    gb.sparkParticleSystem = static_cast<SparkParticleSystem*>(gPlacedSystems[3]);
    for (ParticleSpawnProp* p : gSpawnProps) {
        p->Resolve();
        if (!p->Descriptor()->particleSystem && p->Descriptor()->spawnType != kSpawnSparks) {
            fprintf(stderr, "props bench: %s found no particle system\n", p->Descriptor()->name);
            return false;
        }
    }
    for (OmniLightProp* l : gLights)
        if (!l->light) {
            fprintf(stderr, "props bench: a light found the light pool empty\n");
            return false;
        }
    for (CurtainProp* c : gCurtains)
        if (!c->made) {
            fprintf(stderr, "props bench: a curtain has no cloth\n");
            return false;
        }
    started = 1;
    return true;
}

void RestartPlaced() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gPlacedFrame = 0;
    for (OmniLightProp* l : gLights)
        l->Resolve();
}

// One frame: every spawn prop at full detail, every curtain and light, the shared systems the
// spawn props feed (so that their particles age and leave room), and each light switched the
// other way every two seconds, the lights in turn, so that they are always fading.
void PlacedFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (ParticleSpawnProp* p : gSpawnProps) {
        p->lodLevel = 0;
        p->Update();
    }
    for (CurtainProp* c : gCurtains)
        c->Update();
    for (int i = 0; i < kFadingLights; i++) {
        OmniLightProp* l = gLights[size_t(i)];
        if ((gPlacedFrame + i * (kLightCycle / kFadingLights)) % kLightCycle == 0) {
            OrnMessage m{l->lit ? int(kMsgDeactivate) : int(kMsgActivate)};
            l->Message(&m);
        }
        l->Update();
    }
    gPlacedFrame++;
    for (OrnBaseParticleSystem* s : gPlacedSystems)
        s->Update();
}

void BM_PlacedEffectsFrame(benchmark::State& state) {
    if (!StartPlaced()) {
        state.SkipWithError("the placed effects could not be made");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartPlaced();
    for (int f = 0; f < kPlacedWarmFrames; f++)
        PlacedFrame();
    // Every system fed, the cloth round the hero pushed by his sphere, and lights mid-fade
    // (neither black nor at their colour).
    int fading = 0, pushed = 0;
    for (OmniLightProp* l : gLights)
        fading += l->currentColour.x > 0.01f && l->currentColour.x < 0.99f;
    for (CurtainProp* c : gCurtains) {
        if (c->curtain.activeSpheres != 1) continue;
        // The cloth round the hero: no node well inside his sphere.
        float nearest = 1e30f;
        for (int i = 0; i < c->curtain.cols * c->curtain.rows; i++) {
            const OrnVector3 d = c->curtain.grid[i]->pos -
                                 OrnVector3(c->heroSphere.x, c->heroSphere.y, c->heroSphere.z);
            nearest = std::min(nearest, d.Magnitude());
        }
        pushed += nearest > c->heroSphere.w - 5.0f;
    }
    int emptySystems = 0;
    for (OrnBaseParticleSystem* s : gPlacedSystems)
        emptySystems += s->particleCount == 0;
    if (emptySystems || fading < kFadingLights / 2 || pushed != kCurtains) {
        fprintf(stderr,
                "props bench: %d shared systems empty, %d lights fading, %d curtains kept off the "
                "hero's sphere\n",
                emptySystems, fading, pushed);
        state.SkipWithError("the placed effects' work is not what it should be");
        return;
    }
    for (auto _ : state)
        PlacedFrame();
    state.counters["fading"] = fading;
    state.counters["fire"] = gPlacedSystems[0]->particleCount;
    state.counters["glow"] = gPlacedSystems[1]->particleCount;
    state.counters["spray"] = gPlacedSystems[2]->particleCount;
    state.counters["sparks"] = gPlacedSystems[3]->particleCount;
}
BENCHMARK(BM_PlacedEffectsFrame)->Unit(benchmark::kMicrosecond);

// ---- jets ----

enum { kSteamPipes = 8, kVents = 8, kLavaVents = 4, kRuvs = 3, kJetsWarmFrames = 150 };

const char* const kJetsTypes =
    "[BenchPipe]\nalias = CLS_SteamTrap\nType = dynamic\nMaxUpdateDist = 100000\n"
    "[BenchVent]\nalias = CLS_ScienceSteamTrap\nType = dynamic\nMaxUpdateDist = 100000\n"
    "[BenchLava]\nalias = CLS_LavaSpurtTrap\nType = dynamic\nMaxUpdateDist = 100000\n"
    // The jets' own systems, as the demo's types have them, for a level that lacks them.
    "[SteamRuvPS]\nalias = CLS_SteamRuvPS\nType = global, alpha\nMaterial = fx_steam\n"
    "[ScienceSteamTrapPS]\nalias = CLS_ScienceSteamTrapPS\nType = global, alpha\n"
    "Material = fx_steam\n"
    "[ScienceSteamTrapIdlePS]\nalias = CLS_ScienceSteamTrapIdlePS\nType = global, alpha\n"
    "Material = fx_steam\n"
    "[LavaSpurtPS]\nalias = CLS_LavaSpurtPS\nType = global, alpha\nMaterial = fx_lava\n";

OrnIni gJetsTypeFile, gJetsLevelFile;
std::vector<SteamJet*> gSteamJets;
std::vector<LavaSpurtTrap*> gLavaJets;
std::vector<OrnBaseParticleSystem*> gJetSystems;
CannonWaterRuv gRuvs[kRuvs];
OrnBaseParticleSystem* gSplash = nullptr;

// The jets on a ring of 300 round the hero, each blowing away from him (so that the pipes and
// vents test him every frame), the pipes and vents looping with long On times, the lava with
// no pause; the ruvs arcing onto the floor round him.
bool StartJets() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    char line[256];
    const int total = kSteamPipes + kVents + kLavaVents;
    for (int i = 0; i < total; i++) {
        const float a = 6.2831853f * float(i) / float(total);
        const char* type = i < kSteamPipes            ? "BenchPipe"
                           : i < kSteamPipes + kVents ? "BenchVent"
                                                      : "BenchLava";
        const char* timing = i < kSteamPipes + kVents ? "loop = 1\noffTime = 0.1\nonTime = 1000\n"
                                                      : "offTime = 0\nonTime = 1000\n";
        snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\nrot = 0, %g, 0\n%s}\n", type,
                 double(hero.x + 300.0f * sinf(a)), double(hero.y),
                 double(hero.z + 300.0f * cosf(a)), double(a), timing);
        level += line;
    }
    CreateProps(&gJetsTypeFile, &gJetsLevelFile, kJetsTypes, level, "jets");
    ForEachBenchProp([](OrnProp* p) {
        if (auto* j = dynamic_cast<SteamJet*>(p)) {
            gSteamJets.push_back(j);
            gJetSystems.push_back(j->ruvPS);
            gJetSystems.push_back(j->idlePS);
        } else if (auto* l = dynamic_cast<LavaSpurtTrap*>(p)) {
            gLavaJets.push_back(l);
            gJetSystems.push_back(l->particles);
        }
    });
    if (int(gSteamJets.size()) != kSteamPipes + kVents || int(gLavaJets.size()) != kLavaVents) {
        fprintf(stderr, "props bench: made %d steam jets, %d lava vents\n", int(gSteamJets.size()),
                int(gLavaJets.size()));
        return false;
    }
    for (OrnBaseParticleSystem* s : gJetSystems)
        if (!s) {
            fprintf(stderr, "props bench: a jet has no particle system of its own\n");
            return false;
        }
    for (SteamJet* j : gSteamJets)
        if (!j->ruvCollisionModel) {
            fprintf(stderr, "props bench: %s has no ruv volume\n", j->descriptor->name);
            return false;
        }
    gSplash = SharedSystem("WaterSplashParticleSystem");
    if (!gSplash) {
        fprintf(stderr, "props bench: no WaterSplashParticleSystem\n");
        return false;
    }
    for (CannonWaterRuv& r : gRuvs)
        r.Init();
    started = 1;
    return true;
}

void RestartJets() {
    OrnRand_SetSeed(5151);
    viewSeed = 77;
    gb.levelTime = 0.0f;
    gb.waterSplashParticleSystem = static_cast<WaterSplashParticleSystem*>(gSplash);
    // Spared, so that his state stays the same; his tests still run.
    gb.hero->invulnerable = 1;
    const OrnVector3 hero = gb.hero->movement.pos;
    for (int i = 0; i < kRuvs; i++) {
        CannonWaterRuv& r = gRuvs[i];
        r.Reset();
        const float a = 2.0f * float(i);
        r.nozzle = hero + OrnVector3(600.0f * sinf(a), 150.0f, 600.0f * cosf(a));
        r.target = hero + OrnVector3(200.0f * sinf(a + 1.0f), 0.0f, 200.0f * cosf(a + 1.0f));
        r.aimPoint = r.target + OrnVector3(0.0f, 500.0f, 0.0f);
        r.speed = 4.0f;
        r.Start();
    }
}

void JetsFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (SteamJet* j : gSteamJets)
        j->Update();
    for (LavaSpurtTrap* l : gLavaJets)
        l->Update();
    for (CannonWaterRuv& r : gRuvs)
        r.Update();
    for (OrnBaseParticleSystem* s : gJetSystems)
        s->Update();
    gSplash->Update();
    for (SteamJet* j : gSteamJets)
        j->Draw();
    for (LavaSpurtTrap* l : gLavaJets)
        l->Draw();
    for (OrnBaseParticleSystem* s : gJetSystems)
        s->Draw();
    for (CannonWaterRuv& r : gRuvs)
        r.Draw();
    gSplash->Draw();
}

void BM_JetsFrame(benchmark::State& state) {
    if (!StartJets()) {
        state.SkipWithError("the jets could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartJets();
    for (int f = 0; f < kJetsWarmFrames; f++)
        JetsFrame();
    int on = 0, fed = 0, full = 0;
    for (SteamJet* j : gSteamJets)
        on += j->GetState() == kJetOn;
    for (LavaSpurtTrap* l : gLavaJets)
        on += l->GetState() == kJetOn;
    for (OrnBaseParticleSystem* s : gJetSystems)
        fed += s->particleCount > 0;
    for (CannonWaterRuv& r : gRuvs)
        full += r.state == kRuvOn && r.LiveSplats() == CannonWaterRuv::kSplats;
    if (on != kSteamPipes + kVents + kLavaVents || full != kRuvs ||
        fed < kSteamPipes + kVents + kLavaVents) {
        fprintf(stderr, "props bench: %d jets On, %d systems fed, %d ruvs full\n", on, fed, full);
        state.SkipWithError("the jets' work is not what it should be");
        return;
    }
    for (auto _ : state)
        JetsFrame();
    gb.hero->invulnerable = 0;
    state.counters["fed"] = fed;
    state.counters["splash"] = gSplash->particleCount;
}
BENCHMARK(BM_JetsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- the switches: 60 levers, gates and switches ----

enum {
    kBenchFans = 10,
    kBenchLevers = 10,
    kBenchTargets = 10,
    kBenchGates = 20,
    kBenchMovingGates = 10,
    kBenchSwitches = 10,
    kSwitchWarmFrames = 60
};

const char* const kSwitchTypes =
    "[BenchFan]\nalias = CLS_LeverProp\nType = dynamic\nsubtype = 1\n"
    "[BenchLever]\nalias = CLS_LeverProp\nType = dynamic\nsubtype = 0\n"
    "[BenchTarget]\nalias = CLS_LeverProp\nType = dynamic\n"
    "subtype = 2\n"
    "[BenchGate]\nalias = CLS_Gate\nType = dynamic\n"
    "[BenchSwitch]\nalias = CLS_LightSwitch\nType = dynamic\n"
    "[BenchSwitches]\nalias = CLS_Gate5BController\nType = dynamic\n";

// The clips the levers and gates play, parsed once and lent to every player.
const char kSwitchClips[] = "mesh bench\nskeleton bench\nanim open\n0-90\nanim lever_down\n0-10\n";

OrnIni gSwitchTypeFile, gSwitchLevelFile;
OrnAnimScriptTemplate gSwitchClips{};
std::vector<LeverProp*> gFans, gLevers, gTargets;
std::vector<Gate*> gGates;
std::vector<LightSwitch*> gSwitches;
Gate5BController* gSwitchController = nullptr;
std::vector<OrnAnimScript> gSwitchPlayers(kBenchGates + kBenchLevers);
int gSwitchFrame = 0;

template <typename T> void CollectBench(const char* prefix, std::vector<T*>* out) {
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext) {
            const char* type = p->descriptor ? p->descriptor->name : nullptr;
            if (type && strcmp(type, prefix) == 0)
                if (T* t = OrnPropCreation_AsBuilt<T>(p)) out->push_back(t);
        }
}

bool StartSwitches() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    char line[256];
    const char* types[] = {"BenchFan", "BenchLever", "BenchTarget", "BenchGate", "BenchSwitch"};
    const int counts[] = {kBenchFans, kBenchLevers, kBenchTargets, kBenchGates, kBenchSwitches};
    int placed = 0;
    for (int t = 0; t < 5; t++)
        for (int i = 0; i < counts[t]; i++, placed++) {
            snprintf(line, sizeof(line), "[%s]\n{\nID = %d\npos = %g, %g, %g\n%s}\n", types[t],
                     9000 + placed, double(hero.x - 1000.0f + 200.0f * float(placed % 10)),
                     double(hero.y), double(hero.z + 600.0f + 200.0f * float(placed / 10)),
                     t == 2 ? "multipleHit = 1\n" : "");
            level += line;
        }
    // The controller watches the first four switches.
    snprintf(line, sizeof(line),
             "[BenchSwitches]\n{\nID = 9100\nSecondaryTargetID1 = %d\nSecondaryTargetID2 = %d\n"
             "SecondaryTargetID3 = %d\nSecondaryTargetID4 = %d\n}\n",
             9050, 9051, 9052, 9053);
    level += line;
    CreateProps(&gSwitchTypeFile, &gSwitchLevelFile, kSwitchTypes, level, "switches");
    CollectBench("BenchFan", &gFans);
    CollectBench("BenchLever", &gLevers);
    CollectBench("BenchTarget", &gTargets);
    CollectBench("BenchGate", &gGates);
    CollectBench("BenchSwitch", &gSwitches);
    std::vector<Gate5BController*> controllers;
    CollectBench("BenchSwitches", &controllers);
    gSwitchController = controllers.empty() ? nullptr : controllers[0];
    if (int(gFans.size()) != kBenchFans || int(gLevers.size()) != kBenchLevers ||
        int(gTargets.size()) != kBenchTargets || int(gGates.size()) != kBenchGates ||
        int(gSwitches.size()) != kBenchSwitches || !gSwitchController) {
        fprintf(stderr, "props bench: made %d fans, %d levers, %d targets, %d gates, %d switches\n",
                int(gFans.size()), int(gLevers.size()), int(gTargets.size()), int(gGates.size()),
                int(gSwitches.size()));
        return false;
    }
    gSwitchController->Resolve();
    int size = 0;
    gSwitchClips.data =
        OrnAnimScript_Parse(kSwitchClips, int(sizeof(kSwitchClips) - 1), "bench.bad", &size);
    gSwitchClips.refCount = 1 << 20;
    if (!gSwitchClips.data) return false;
    // The gates and levers play the clips through players of their own.
    int k = 0;
    for (Gate* g : gGates) {
        gSwitchPlayers[size_t(k)].scriptTemplate = &gSwitchClips;
        g->animScript = &gSwitchPlayers[size_t(k++)];
        g->Type()->openAnim = g->animScript->GetAnim("open");
    }
    for (LeverProp* l : gLevers) {
        gSwitchPlayers[size_t(k)].scriptTemplate = &gSwitchClips;
        l->animScript = &gSwitchPlayers[size_t(k++)];
        l->LoadDone();
    }
    gb.lightParticleSystem = static_cast<LightParticleSystem*>(SharedSystem("LightParticleSystem"));
    if (!gb.lightParticleSystem) return false;
    started = 1;
    return true;
}

void RestartSwitches() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gSwitchFrame = 0;
    LeverProp_ResetFanRate();
    for (Gate* g : gGates)
        g->stateMachine.SetState(g, Gate::kClosed, true);
    for (LeverProp* l : gLevers) {
        l->Restart();
        OrnMessage thrown{kMsgActivate};
        l->Message(&thrown);
    }
}

// One gust test at each spinning fan, as the gust buster's stream gives them.
void GustAt(LeverProp* fan) {
    OrnVector3 start = fan->matrix ? fan->matrix->GetTranslation() : OrnVector3(0, 0, 0);
    GameCollisionResult result{};
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    test.projectileKind = kProjectileWind;
    test.start = &start;
    test.radius = 20.0f;
    test.result = &result;
    fan->Message(&test);
}

void SwitchesFrame() {
    gb.levelTime += gUpdateTimeDelta;
    gSwitchFrame++;
    // The moving gates are told to turn every second; the others stand.
    if (gSwitchFrame % 60 == 1)
        for (int i = 0; i < kBenchMovingGates; i++) {
            Gate* g = gGates[size_t(i)];
            OrnMessage m{g->State() == Gate::kClosed || g->State() == Gate::kClosing
                             ? kMsgGateOpen
                             : kMsgGateClose};
            g->Message(&m);
        }
    // The fans are kept below completion so that they spin and decay all the time.
    for (LeverProp* f : gFans)
        if (f->gustCount < 100) GustAt(f);
    // A target and a switch shot each frame in turn.
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileLightShot;
    gTargets[size_t(gSwitchFrame % kBenchTargets)]->Message(&hit);
    gSwitches[size_t(gSwitchFrame % kBenchSwitches)]->Message(&hit);
    for (Gate* g : gGates) {
        if (g->animScript) g->animScript->Animate(nullptr, -1);
        g->Update();
    }
    for (LeverProp* l : gFans)
        l->Update();
    for (LeverProp* l : gLevers) {
        l->animScript->Animate(nullptr, -1);
        l->Update();
    }
    for (LeverProp* l : gTargets)
        l->Update();
    for (LightSwitch* s : gSwitches)
        s->Update();
    gSwitchController->Update();
    gb.lightParticleSystem->Update();
}

void BM_SwitchesFrame(benchmark::State& state) {
    if (!StartSwitches()) {
        state.SkipWithError("the switches could not be made");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartSwitches();
    for (int f = 0; f < kSwitchWarmFrames; f++)
        SwitchesFrame();
    int spinning = 0, moving = 0;
    for (LeverProp* f : gFans)
        spinning += f->spinning;
    for (Gate* g : gGates)
        moving += g->State() == Gate::kOpening || g->State() == Gate::kClosing;
    if (spinning != kBenchFans || moving != kBenchMovingGates) {
        fprintf(stderr, "props bench: %d fans spinning, %d gates moving\n", spinning, moving);
        state.SkipWithError("the switches' work is not what it should be");
        return;
    }
    for (auto _ : state)
        SwitchesFrame();
    state.counters["fans"] = spinning;
    state.counters["gates"] = moving;
}
BENCHMARK(BM_SwitchesFrame)->Unit(benchmark::kMicrosecond);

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
