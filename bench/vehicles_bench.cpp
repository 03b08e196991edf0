// The vehicles' props in the demo disc's level "w5a", the vehicles' level, whose types they are
// made from at run time (later vehicle work adds its own frames here). One frame: eight
// pulse-laser turrets made round the hero, each firing all the frame long at him 5000 away and
// 3000 above the yard (out of the beam's reach and over the level, so each pulse traces its full
// 21 segments through the level's collision and queues its beams), the laser batch drawn to the
// back end that draws nothing, and 20 water cannonballs in flight, each relaunched from above the
// hero as soon as it is free. Before the timing, a frame must show every turret firing its 21
// segments and balls flying. Target: well under 0.3 ms of CPU per frame in Release.
//
// A second frame floats the boats on the level's pool: the companion's raft, placed by message 30
// at the other end of a 110 stretch of the pool every frame (so that it lays two wake quads each
// frame), and the rival canoe driving its course round a narrow loop in the pool at its top speed
// and rubber band; both made from their class rows (the demo disc has no boat types yet), their
// wakes full (30 quads each) and both afloat before the timing, every hull and wake water query
// included. Target: the same.
//
// A third frame runs the river race's play over the same boats: twelve buoy gates (trigger
// boxes along the pool, none of them reached), the canoe tested against every gate, the
// rival's speed control, the radar, the hero's arrow, a glitter particle and the bump test, on
// top of the boats' frame. Target: the same.
//
// A fourth frame drives the hero's submarine 2000 above the yard (made from its class row) with
// thrust and a turning stick: its living update (the aim ray, the head-light ray, the camera's
// sweep, the pinch spheres and the two area messages, bite and aim) with eight pulses of its
// gun in flight (one fired whenever one is free) and its ten rings kept running (made from the
// ring's class row: "w5a" loads no ring type). Before the timing, every ring must run and every
// pulse fly. Target: the same.
//
// A fifth frame drives the companion's ruv board (made from its class row) on the yard with A
// held, put back at its start every frame with its velocity kept, faster than the rail search's
// 500: its three probe sweeps and rays, the move sweep, the trail ray, the camera's two sweeps, the
// shadow's five rays in its draw, and the rail search among 200 rails (explicit grind lines of one
// breakable, all out of its reach); and a cable car's controller carrying its car round a closed
// path. Before the timing the board must be driving above 500 and the car moving. Target: the same.
//
// A sixth builds a mine-cart track of 60 segments (strips of ten quads on a gentle bend, each
// running on into the next) and times one ride frame on it: the ride's update (speed, lean,
// pose, camera, sparks, wheels), then its guide strip over every segment drawn on the recording
// back end, the camera beside the track. Before the timing every segment must be built and the
// cart riding. Target: well under 0.5 ms of CPU per frame in Release.
//
// A seventh drives the companion's ruv ski (the level's own, found by its type) down the ski
// zone's channel with A held, put back at its place every frame with its speed kept: its boat
// update on the water, the wake (full, 30 records), the spray, the lean, the engine loop, the
// contact spheres and the two smoke trails, then its wake, flames and smoke drawn; and three
// water cannonballs dropped ahead of it whenever free, as the ride drops them. Before the timing
// the ski must be driving fast with a full wake and its smoke, and two runs of 300 frames from a
// restart must agree. Target: well under 0.3 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/runsagree.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/level/classtable.h"
#include "game/minigames/minecart.h"
#include "game/minigames/rickshawrace.h"
#include "game/minigames/riverrace.h"
#include "game/triggers/triggerprop.h"
#include "game/props/hazards/laserlight.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/shatterable.h"
#include "game/vehicles/boat.h"
#include "game/vehicles/cablecart.h"
#include "game/vehicles/ruskoruvboard.h"
#include "game/vehicles/ruskoruvski.h"
#include "game/vehicles/submarine.h"
#include "game/vehicles/subpulsegun.h"
#include "game/vehicles/threewheeler.h"
#include "game/effects/shockwave.h"
#include "game/framework/gamecodes.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/minigames/minetrackstrips.h"

namespace {

enum { kTurrets = 8, kBalls = 20, kWarmFrames = 60 };
const float kHeroDistance = 5000.0f;
const float kHeroHeight = 3000.0f;

OrnHeap gLevelHeap;
View gLevelView;
std::vector<PulseLaserTurret*> gTurrets;
std::vector<WaterCannonBall*> gBalls;
LaserLight* gLight = nullptr;
OrnVector3 gHero;
int gLaunch = 0;

template <typename T> T* Make(const char* type, const OrnVector3& at) {
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = at;
    OrnProp* made = gb.sceneManager->CreateProp(type);
    T* p = made ? dynamic_cast<T*>(made) : nullptr;
    if (!p) fprintf(stderr, "vehicles bench: no type \"%s\" of its class\n", type);
    return p;
}

// What a timed frame runs under: the back end that draws nothing, 60 updates a second and the
// player's and the null input (unset again at the end).
// The turrets on a ring 5000 from the hero, each facing him; the balls.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("vehicles bench", kLevelW5a, &gLevelHeap, &gLevelView)) return false;
    // The hero held 3000 above the yard, so that the beams pass over everything of the level.
    gHero = gb.hero->GetPosition() + OrnVector3(0.0f, kHeroHeight, 0.0f);
    gb.hero->movement.pos = gHero;
    if (gb.hero->matrix) gb.hero->matrix->SetTranslation(gHero);
    gb.sceneManager->SetActivePoint(gHero);
    gLight = ORN_NEW LaserLight();
    gLight->Init();
    gb.laserLight = gLight;
    for (int i = 0; i < kTurrets; i++) {
        const float a = 6.2831853f * float(i) / float(kTurrets);
        const OrnVector3 at =
            gHero + OrnVector3(kHeroDistance * std::sin(a), 0.0f, kHeroDistance * std::cos(a));
        PulseLaserTurret* t = Make<PulseLaserTurret>("PulseLaserTurret", at);
        if (!t) return false;
        // Facing the hero: -z toward him.
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.rot = OrnVector3(0.0f, a + 3.14159265f, 0.0f);
        OrnProp::loadInfo.LoadDone();
        *t->matrix = OrnProp::loadInfo.matrix;
        t->range = kHeroDistance + 500.0f;
        gTurrets.push_back(t);
    }
    for (int i = 0; i < kBalls; i++) {
        WaterCannonBall* b = Make<WaterCannonBall>("WaterCannonBall", gHero);
        if (!b) return false;
        gBalls.push_back(b);
    }
    started = 1;
    return true;
}

void Launch(WaterCannonBall* b) {
    const float a = 0.7f * float(gLaunch++);
    b->Spawn(gHero + OrnVector3(600.0f * std::sin(a), 800.0f, 600.0f * std::cos(a)),
             OrnVector3(-150.0f * std::sin(a), 200.0f, -150.0f * std::cos(a)), nullptr);
}

void Restart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gLaunch = 0;
    for (PulseLaserTurret* t : gTurrets) {
        t->Restart();
        t->laserOn = true;
        t->fsm.SetState(t, kTurretFiring, true);
    }
    for (WaterCannonBall* b : gBalls) {
        b->Reset();
        Launch(b);
    }
}

// Every turret stays in its pulse; the batch is drawn (and emptied); free balls go again.
void Frame() {
    gb.levelTime += gUpdateTimeDelta;
    for (PulseLaserTurret* t : gTurrets) {
        t->pulseTimer = 0.4f;
        t->Update();
    }
    gLight->Draw();
    for (WaterCannonBall* b : gBalls) {
        if (b->state == kBallFree) Launch(b);
        b->Update();
    }
}

void BM_TurretsAndBallsFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w5a or no vehicle types");
        return;
    }
    BenchLevelFrame setting;
    gb.invincible = true;
    Restart();
    for (int f = 0; f < kWarmFrames; f++)
        Frame();
    // One more frame with the batch counted: 21 segments a turret, more than the batch holds,
    // so it is full; every turret firing, and balls in the air.
    static_assert(21 * kTurrets > kLaserLightBeams, "the turrets fill the batch");
    for (PulseLaserTurret* t : gTurrets)
        t->pulseTimer = 0.4f;
    for (PulseLaserTurret* t : gTurrets)
        t->Update();
    const int segments = gLight->Count();
    gLight->Draw();
    int firing = 0, flying = 0;
    for (PulseLaserTurret* t : gTurrets)
        firing += t->fsm.GetState() == kTurretFiring;
    for (WaterCannonBall* b : gBalls)
        flying += b->state == kBallFlying;
    if (segments != kLaserLightBeams || firing != kTurrets || flying == 0) {
        fprintf(stderr, "vehicles bench: %d segments, %d firing, %d balls flying\n", segments,
                firing, flying);
        state.SkipWithError("the turrets do not fill the laser batch, or no ball flies");
        return;
    }
    for (auto _ : state)
        Frame();
    state.counters["segments"] = segments;
    state.counters["flying"] = flying;
}
BENCHMARK(BM_TurretsAndBallsFrame);

// The larger piece of w5a's pool (x -625 to -450, z 200 to 450, water 5 over the yard): the
// raft goes to and fro along z between two points 110 apart (two wake quads a frame), the canoe
// round a narrow loop inside the same piece; every hull point stays over the water.
const float kPoolX = -537.0f;
const float kPoolY = 5.0f;
const float kRaftEnds[2] = {270.0f, 380.0f};
const float kCourse[4][2] = {
    {-537.0f, 270.0f}, {-517.0f, 330.0f}, {-537.0f, 390.0f}, {-557.0f, 330.0f}};
RuskoRaft* gRaft = nullptr;
RaceCanoe* gCanoe = nullptr;
int gRaftEnd = 0;

// A prop of a class row, made, loaded from its lines, resolved and reset as the scene would.
OrnProp* MakeFromRow(const char* key, const char* lines) {
    const OrnPropCreationTable* row = ClassTable_Rows();
    while (row->key && strcmp(row->key, key) != 0)
        row++;
    if (!row->key) return nullptr;
    OrnPropDescriptor* d = row->createDescriptor();
    d->Init();
    d->creationRow = row;
    d->LoadDone();
    OrnProp* p = row->createProp();
    p->descriptor = d;
    p->Init();
    OrnIni* ini = ORN_NEW OrnIni();
    ini->ParseData(lines, int(strlen(lines)), kIniFlagNoEmptyLines);
    for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l))
        p->LoadLine(l);
    p->LoadDone();
    p->Resolve();
    p->Reset();
    return p;
}

bool StartBoats() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    char raft[96], canoe[512];
    snprintf(raft, sizeof raft, "pos = %g, %g, %g\n", kPoolX, kPoolY, kRaftEnds[0]);
    int n = snprintf(canoe, sizeof canoe, "pos = %g, %g, %g\nwaypoints\n{\n", kCourse[0][0], kPoolY,
                     kCourse[0][1]);
    for (const auto& w : kCourse)
        n += snprintf(canoe + n, sizeof canoe - size_t(n), "waypoint = %g, %g, %g\n", w[0], kPoolY,
                      w[1]);
    snprintf(canoe + n, sizeof canoe - size_t(n), "}\n");
    gRaft = dynamic_cast<RuskoRaft*>(MakeFromRow("CLS_RuskoRaft", raft));
    gCanoe = dynamic_cast<RaceCanoe*>(MakeFromRow("CLS_RaceCanoe", canoe));
    if (!gRaft || !gCanoe) return false;
    started = 1;
    return true;
}

void BoatsFrame() {
    gRaftEnd ^= 1;
    Message_PopMountable pop{};
    pop.id = kMsgPopMountable;
    pop.position = OrnVector4(kPoolX, kPoolY, kRaftEnds[gRaftEnd], 1.0f);
    gRaft->Message(&pop);
    gRaft->Update();
    gCanoe->SpeedUp();
    gCanoe->Update();
}

// The boats back at their starts with the generator seeded, the canoe set off on its course.
void RestartBoats() {
    OrnRand_SetSeed(4242);
    gRaft->Reset();
    gCanoe->Reset();
    OrnMessage go{kMsgMountStart};
    gCanoe->Message(&go);
}

void BM_BoatsFrame(benchmark::State& state) {
    if (!StartBoats()) {
        state.SkipWithError("no level w5a or no boat rows");
        return;
    }
    BenchLevelFrame setting;
    RestartBoats();
    for (int f = 0; f < 600; f++)
        BoatsFrame();
    if (gRaft->wake.count != kBoatWakeCapacity || gCanoe->wake.count != kBoatWakeCapacity ||
        !gRaft->inWater || !gCanoe->inWater) {
        fprintf(stderr, "vehicles bench: wakes of %d and %d quads, afloat %d and %d\n",
                gRaft->wake.count, gCanoe->wake.count, int(gRaft->inWater), int(gCanoe->inWater));
        state.SkipWithError("the boats do not float with full wakes");
        return;
    }
    for (auto _ : state)
        BoatsFrame();
    state.counters["wake"] = gRaft->wake.count + gCanoe->wake.count;
}
BENCHMARK(BM_BoatsFrame);

// The race in play over the boats, its twelve gates far along the pool's axis.
MiniGame3ARiverRace* gRace = nullptr;

bool StartRace() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartBoats()) return false;
    gRace = dynamic_cast<MiniGame3ARiverRace*>(MakeFromRow("CLS_MiniGame3ARiverRace", ""));
    if (!gRace) return false;
    gRace->raft = gRaft;
    gRace->canoe = gCanoe;
    gRace->dorvin = gb.hero;
    for (int i = 0; i < kRiverRaceBuoys; i++) {
        char gate[192];
        snprintf(gate, sizeof gate,
                 "triggerbox\n{\npos = %g, %g, %g\nwidth = 200\nheight = 600\ndepth = 600\n}\n",
                 kPoolX + 2000.0f + 400.0f * float(i), kPoolY, 330.0f);
        gRace->checkpoints[i] = dynamic_cast<TriggerProp*>(MakeFromRow("CLS_TriggerProp", gate));
        if (!gRace->checkpoints[i]) return false;
    }
    gRace->numCheckpoints = kRiverRaceBuoys;
    started = 1;
    return true;
}

void BM_RiverRaceFrame(benchmark::State& state) {
    if (!StartRace()) {
        state.SkipWithError("no level w5a or no race rows");
        return;
    }
    BenchLevelFrame setting;
    RestartBoats();
    gRace->fsm.SetState(gRace, kRiverRacePlay);
    for (int f = 0; f < 600; f++) {
        BoatsFrame();
        gRace->fsm.Update(gRace);
    }
    if (gRaft->wake.count != kBoatWakeCapacity || gCanoe->wake.count != kBoatWakeCapacity ||
        gRace->fsm.GetState() != kRiverRacePlay) {
        state.SkipWithError("the race is not in play over full wakes");
        return;
    }
    for (auto _ : state) {
        BoatsFrame();
        gRace->fsm.Update(gRace);
    }
    state.counters["buoys"] = gRace->numCheckpoints;
}
BENCHMARK(BM_RiverRaceFrame);

} // namespace

namespace {

// The rickshaw race of "w5a" as the level placed it: the kart driven with A held and the stick a
// little to one side, the rickshaw pulled round its course, the race in play over both.
MiniGame2ARickshaw* gKartRace = nullptr;
RuskoGokart* gKart = nullptr;
Rickshaw* gRickshaw = nullptr;

bool StartKartRace() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    gKartRace = dynamic_cast<MiniGame2ARickshaw*>(gb.sceneManager->FindProp("MiniGame2ARickshaw"));
    gKart = dynamic_cast<RuskoGokart*>(gb.sceneManager->FindProp("RuskoGoKart"));
    gRickshaw = dynamic_cast<Rickshaw*>(gb.sceneManager->FindProp("Rickshaw"));
    if (!gKartRace || !gKart || !gRickshaw) return false;
    started = 1;
    return true;
}

void KartsFrame(NyxInput& pad) {
    pad.current[5] = 1.0f;
    pad.stickX = 0.2f;
    gKart->Update();
    gRickshaw->Update();
}

// Both racers off the start line, driving.
bool RestartKarts() {
    OrnRand_SetSeed(4242);
    gKartRace->Restart();
    gKart->Reset();
    gRickshaw->Reset();
    OrnMessage show{kMsgMiniGameStarted}, go{kMsgMountStart};
    gKart->Message(&show);
    gKart->Message(&go);
    gRickshaw->Message(&go);
    return gKart->fsm.GetState() == kKartDriving && gRickshaw->fsm.GetState() == kRickshawDriving;
}

// The two vehicles alone: each casts its three wheel rays and three skid-mark rays besides its
// movement step's.
void BM_KartAndRickshawFrame(benchmark::State& state) {
    if (!StartKartRace()) {
        state.SkipWithError("no rickshaw race in level w5a");
        return;
    }
    BenchLevelFrame setting;
    if (!RestartKarts()) {
        state.SkipWithError("the racers do not drive");
        return;
    }
    for (int f = 0; f < kWarmFrames; f++)
        KartsFrame(setting.pad);
    for (auto _ : state)
        KartsFrame(setting.pad);
    state.counters["speed"] = gKart->movement.speed;
}
BENCHMARK(BM_KartAndRickshawFrame);

// The race's frame over them: checkpoints, the wrong-way test along the rickshaw's course, the
// bump.
void BM_KartRaceFrame(benchmark::State& state) {
    if (!StartKartRace()) {
        state.SkipWithError("no rickshaw race in level w5a");
        return;
    }
    BenchLevelFrame setting;
    if (!RestartKarts()) {
        state.SkipWithError("the racers do not drive");
        return;
    }
    gKartRace->dorvin = gb.hero;
    gKartRace->fsm.SetState(gKartRace, kRickshawRacePlay);
    for (int f = 0; f < kWarmFrames; f++) {
        KartsFrame(setting.pad);
        gKartRace->fsm.Update(gKartRace);
    }
    for (auto _ : state) {
        KartsFrame(setting.pad);
        gKartRace->fsm.Update(gKartRace);
    }
    state.counters["checkpoints"] = gKartRace->numCheckpoints;
}
BENCHMARK(BM_KartRaceFrame);

} // namespace

namespace {

Submarine* gSub = nullptr;
SubmarinePulseGun_ProjMgr_01* gGun = nullptr;
const float kSubAbove = 2000.0f;
enum { kPulses = 8 };

bool StartSubmarine() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnPropCreationTable* row = ClassTable_Rows();
    while (row->key && strcmp(row->key, "CLS_SubmarinePulseGun_ProjMgr_01") != 0)
        row++;
    if (!row->key) return false;
    ProjectileManagerDescriptor* d =
        static_cast<ProjectileManagerDescriptor*>(row->createDescriptor());
    d->Init();
    d->creationRow = row;
    d->maxProjectiles = kPulses;
    d->LoadDone();
    gGun = static_cast<SubmarinePulseGun_ProjMgr_01*>(row->createProp());
    gGun->descriptor = d;
    gGun->Init();
    gGun->LoadDone();
    // "w5a" loads no prop of the type "ShockwaveProp", so the manager, made after the level's
    // load, finds no type for its rings: they are made from the ring's class row instead, as
    // the level's load makes them in "w5b".
    for (ShockwaveProp*& ring : gGun->shockwaves)
        if (!ring) ring = dynamic_cast<ShockwaveProp*>(MakeFromRow("CLS_ShockwaveProp", ""));
    for (ShockwaveProp* ring : gGun->shockwaves)
        if (!ring) return false;
    char sub[96];
    const OrnVector3 at = gHero + OrnVector3(0.0f, kSubAbove - kHeroHeight, 0.0f);
    snprintf(sub, sizeof sub, "pos = %g, %g, %g\n", at.x, at.y, at.z);
    gSub = dynamic_cast<Submarine*>(MakeFromRow("CLS_Submarine", sub));
    if (!gSub) return false;
    gSub->Type()->pulseGun = gGun;
    started = 1;
    return true;
}

void SubmarineFrame(NyxInput& pad) {
    pad.current[5] = 1.0f;
    pad.stickX = 0.3f;
    // A fresh press whenever a pulse is free; the cooldown spaces them.
    pad.previous[6] = pad.current[6];
    pad.current[6] = gGun->LiveCount() < kPulses && pad.previous[6] == 0.0f ? 1.0f : 0.0f;
    gSub->fireCooldown = 0.0f;
    gSub->Update();
    gGun->Update();
    // Each ring spreads for its quarter second and is started again as soon as it ends.
    for (ShockwaveProp* ring : gGun->shockwaves) {
        ring->Update();
        if (ring->state != ShockwaveProp::kRunning) {
            OrnMessage go{kMsgShockwaveActivate};
            ring->Message(&go);
        }
    }
}

void BM_SubmarineFrame(benchmark::State& state) {
    if (!StartSubmarine()) {
        state.SkipWithError("no level w5a or no submarine rows");
        return;
    }
    BenchLevelFrame setting;
    gb.invincible = true;
    OrnRand_SetSeed(4242);
    for (int f = 0; f < kWarmFrames; f++)
        SubmarineFrame(setting.pad);
    int rings = 0;
    for (ShockwaveProp* ring : gGun->shockwaves)
        rings += ring->state == ShockwaveProp::kRunning;
    if (rings != kPulseGunShockwaves || gGun->LiveCount() != kPulses) {
        fprintf(stderr, "vehicles bench: %d rings running, %d pulses\n", rings, gGun->LiveCount());
        state.SkipWithError("the submarine's rings or pulses are not all live");
        return;
    }
    for (auto _ : state)
        SubmarineFrame(setting.pad);
    state.counters["pulses"] = gGun->LiveCount();
    state.counters["rings"] = rings;
}
BENCHMARK(BM_SubmarineFrame);

} // namespace

namespace {

enum { kRails = 200 };
RuskoRuvBoard* gBoard = nullptr;
CableCartController* gShuttle = nullptr;
CableCart* gCar = nullptr;
Matrix gRailPlace;
OrnVector3 gBoardStart;

bool StartRuvBoard() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    // On the yard under the hero, facing along the ring it steers round.
    const OrnVector3 at = gHero - OrnVector3(0.0f, kHeroHeight, 0.0f);
    gBoardStart = at;
    char board[96];
    snprintf(board, sizeof board, "pos = %g, %g, %g\n", at.x, at.y, at.z);
    gBoard = dynamic_cast<RuskoRuvBoard*>(MakeFromRow("CLS_RuskoRuvBoard", board));
    Shatterable* owner = dynamic_cast<Shatterable*>(MakeFromRow("CLS_Shatterable", ""));
    if (!gBoard || !owner || !gb.lineManager) return false;
    // The rails on a ring 3000 round the board, each 400 long, none within its search's 200.
    gRailPlace = Matrix::identity;
    for (int i = 0; i < kRails; i++) {
        NyxLineProp* r = gb.lineManager->AddLine(owner, 2, kLineGrind, nullptr, &gRailPlace);
        if (!r) return false;
        const float a = 6.2831853f * float(i) / float(kRails);
        const OrnVector3 c = at + OrnVector3(3000.0f * std::sin(a), 20.0f, 3000.0f * std::cos(a));
        r->set->lines[0].points[0].position = c;
        r->set->lines[0].points[1].position = c + OrnVector3(400.0f * std::cos(a), 0.0f, 0.0f);
        r->set->lines[0].length = 400.0f;
    }
    // The controller's first car on a closed path round the yard, above it.
    char car[128];
    snprintf(car, sizeof car, "ID = 7001 bench_car\npos = %g, %g, %g\n", at.x, at.y + 600.0f, at.z);
    gCar = dynamic_cast<CableCart*>(MakeFromRow("CLS_CableCart", car));
    char path[512];
    int n = snprintf(path, sizeof path, "pos = %g, %g, %g\nwaypoints1\n{\n", at.x, at.y, at.z);
    for (int i = 0; i <= 8; i++) {
        const float a = 6.2831853f * float(i) / 8.0f;
        n += snprintf(path + n, sizeof path - size_t(n), "waypoint = %g, %g, %g\n",
                      at.x + 1500.0f * std::sin(a), at.y + 600.0f, at.z + 1500.0f * std::cos(a));
    }
    snprintf(path + n, sizeof path - size_t(n), "}\nShuttleCar1ID = 7001\n");
    gShuttle = dynamic_cast<CableCartController*>(MakeFromRow("CLS_CableCartController", path));
    if (!gCar || !gShuttle) return false;
    started = 1;
    return true;
}

void RuvBoardFrame(NyxInput& pad) {
    pad.current[5] = 1.0f;
    // Put back at its start every frame with its velocity kept, so that it drives at speed on
    // the same open ground for as long as the timing lasts.
    gBoard->MoveTo(gBoardStart);
    gBoard->Update();
    gBoard->Draw();
    gShuttle->Update();
    // The car never stops: it is open before every middle.
    if (gCar->GetState() != kCartOpen) gCar->SetState(kCartOpen);
    gCar->Update();
}

void BM_RuvBoardFrame(benchmark::State& state) {
    if (!StartRuvBoard()) {
        state.SkipWithError("no level w5a or no ruv board, shuttle or rail rows");
        return;
    }
    BenchLevelFrame setting;
    gb.invincible = true;
    OrnRand_SetSeed(4242);
    for (int f = 0; f < 3 * kWarmFrames; f++)
        RuvBoardFrame(setting.pad);
    if (gBoard->fsm.GetState() != kRuvDriving || !(gBoard->movement.speed > 500.0f) ||
        gShuttle->fsm.GetState() != kCartControllerMoving) {
        fprintf(stderr, "vehicles bench: board state %d speed %g, controller state %d\n",
                gBoard->fsm.GetState(), gBoard->movement.speed, gShuttle->fsm.GetState());
        state.SkipWithError("the board is not driving fast or the car not moving");
        return;
    }
    for (auto _ : state)
        RuvBoardFrame(setting.pad);
    state.counters["speed"] = gBoard->movement.speed;
    state.counters["rails"] = kRails;
}
BENCHMARK(BM_RuvBoardFrame);

// ---- the mine cart ----

enum { kMineSegments = 60, kMineQuads = 10 };
MineCartRide* gRide = nullptr;

// Segment n runs on into n + 1, the last ends; each turns 2 degrees a quad.
std::vector<minetracktest::StripSpec> MineStrips() {
    std::vector<minetracktest::StripSpec> strips;
    OrnVector3 at(0.0f, 0.0f, 0.0f);
    float heading = 0.0f;
    for (int n = 0; n < kMineSegments; n++) {
        char name[16];
        if (n + 1 < kMineSegments)
            snprintf(name, sizeof name, "s_%02d_%02d_xx_n", n, n + 1);
        else
            snprintf(name, sizeof name, "s_%02d_xx_xx_e", n);
        minetracktest::StripSpec s;
        s.name = name;
        for (int j = 0; j <= kMineQuads; j++) {
            if (j > 0) {
                heading += 0.035f;
                at = at + OrnVector3(std::sin(heading), -0.05f, -std::cos(heading)) * 100.0f;
            }
            s.centres.push_back(at);
            s.v.push_back(100.0f - float(j));
        }
        strips.push_back(s);
    }
    return strips;
}

bool StartMineCart() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    gRide = ORN_NEW MineCartRide();
    gRide->Init();
    minetracktest::StripSource source(MineStrips());
    if (!gRide->track.Build(&source, "bench_minetrack")) return false;
    for (int n = 0; n < kMineSegments; n++)
        if (!gRide->track.Segment(n)) return false;
    gRide->SetUpCart();
    gRide->ResetRide();
    gRide->ride.SetState(gRide, kCartRiding);
    started = 1;
    return true;
}

void MineCartFrame() {
    // Round and round: back to the start before the end segment.
    if (gRide->currentSegment >= kMineSegments - 2) gRide->ResetRide();
    gRide->Update();
    gLevelView.cameraMatrix.SetTranslation(gRide->CartMatrix().GetTranslation() +
                                           OrnVector3(0.0f, 150.0f, 400.0f));
    gRide->DrawTrack();
    GX_FlushBatch();
    GX_RecordedDraws().clear();
}

void BM_MineCartFrame(benchmark::State& state) {
    if (!StartMineCart()) {
        state.SkipWithError("no level w5a, or the mine-cart track did not build");
        return;
    }
    BenchLevelFrame setting;
    BenchBackend recording{GX_RecordingBackend()};
    View* saved = View::pCurrentView;
    View::pCurrentView = &gLevelView;
    for (int f = 0; f < kWarmFrames; f++)
        MineCartFrame();
    if (gRide->State() != kCartRiding || !(gRide->speed >= 300.0f)) {
        fprintf(stderr, "vehicles bench: cart state %d speed %g\n", gRide->State(), gRide->speed);
        state.SkipWithError("the cart is not riding");
        View::pCurrentView = saved;
        return;
    }
    for (auto _ : state)
        MineCartFrame();
    View::pCurrentView = saved;
    state.counters["segments"] = kMineSegments;
    state.counters["speed"] = gRide->speed;
}
BENCHMARK(BM_MineCartFrame);

// ---- the ruv ski ----

enum { kSkiBalls = 3 };
RuskoRuvSki* gSki = nullptr;
WaterCannonBall* gSkiBalls[kSkiBalls];
NyxInput* gSkiPad = nullptr;
// Mid-channel, facing west down it, clear of its ends.
const OrnVector3 kSkiStart(7000.0f, -30.0f, 0.0f);
const float kSkiWest = 1.5707964f;

bool StartRuvSki() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    gSki = dynamic_cast<RuskoRuvSki*>(gb.sceneManager->FindProp("RuskoRuvSki"));
    if (!gSki) {
        fprintf(stderr, "vehicles bench: the level has no ruv ski\n");
        return false;
    }
    for (WaterCannonBall*& b : gSkiBalls) {
        b = Make<WaterCannonBall>("WaterCannonBall", kSkiStart);
        if (!b) return false;
    }
    started = 1;
    return true;
}

void PlaceSki() {
    gSki->movement.pos = kSkiStart;
    gSki->movement.rot.y = kSkiWest;
    gSki->ResetOrientation();
}

// The ski at its place with the generator seeded, driving; the balls free.
void RestartRuvSki() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gSki->Reset();
    Tools_SendMessage(gSki, kMsgMountStop);
    PlaceSki();
    Tools_SendMessage(gSki, kMsgMountStart);
    for (WaterCannonBall* b : gSkiBalls)
        b->Reset();
}

void RuvSkiFrame() {
    gb.levelTime += gUpdateTimeDelta;
    gSkiPad->current[5] = 1.0f;
    // Back at its place with its speed kept, so that it runs at speed on the same water.
    gSki->movement.pos = kSkiStart;
    gSki->Update();
    gSki->DrawEffects();
    for (int i = 0; i < kSkiBalls; i++) {
        WaterCannonBall* b = gSkiBalls[i];
        if (b->state == kBallFree)
            b->Spawn(kSkiStart + OrnVector3(-600.0f - 300.0f * float(i), 1000.0f, 0.0f),
                     OrnVector3(0.0f, 0.0f, 0.0f), nullptr);
        b->Update();
    }
}

u64 RuvSkiHash() {
    u64 h = 1469598103934665603ull;
    h = Bench_Mix(h, &gSki->movement.vel, sizeof gSki->movement.vel);
    h = Bench_Mix(h, &gSki->wake.count, sizeof gSki->wake.count);
    for (const SmokeTrail& t : gSki->smokeTrails)
        h = Bench_Mix(h, &t.count, sizeof t.count);
    for (const WaterCannonBall* b : gSkiBalls)
        h = Bench_Mix(h, &b->state, sizeof b->state);
    return h;
}

void BM_RuvSkiFrame(benchmark::State& state) {
    if (!StartRuvSki()) {
        state.SkipWithError("no level w5a, no ruv ski or no ball type");
        return;
    }
    BenchLevelFrame setting;
    gSkiPad = &setting.pad;
    gb.invincible = true;
    if (!Bench_RunsAgree(state, RestartRuvSki, RuvSkiFrame, RuvSkiHash)) return;
    RestartRuvSki();
    for (int f = 0; f < 3 * kWarmFrames; f++)
        RuvSkiFrame();
    int busy = 0;
    for (const WaterCannonBall* b : gSkiBalls)
        busy += b->state != kBallFree;
    if (gSki->fsm.GetState() != kSkiDriving || !(gSki->movement.speed > 1000.0f) ||
        gSki->wake.count != kBoatWakeCapacity || gSki->smokeTrails[0].count == 0 ||
        gSki->smokeTrails[1].count == 0 || busy == 0) {
        fprintf(stderr, "vehicles bench: ski state %d speed %g wake %d smoke %d %d balls %d\n",
                gSki->fsm.GetState(), gSki->movement.speed, gSki->wake.count,
                gSki->smokeTrails[0].count, gSki->smokeTrails[1].count, busy);
        state.SkipWithError("the ski is not driving fast with its wake, smoke and balls");
        return;
    }
    for (auto _ : state)
        RuvSkiFrame();
    state.counters["speed"] = gSki->movement.speed;
    state.counters["wake"] = gSki->wake.count;
}
BENCHMARK(BM_RuvSkiFrame);

} // namespace
