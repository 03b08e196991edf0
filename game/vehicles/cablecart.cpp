// The shuttle car and its controller.
#include "game/vehicles/cablecart.h"

#include <cstdlib>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/mountable.h"

namespace {

const int kSoundOpen = 146;
const int kSoundClose = 147;
const float kPathSpeed = 0.2f;
const float kStopAt = 0.5f;
const float kPauseSeconds = 3.0f;
const float kLaunchAt = 2.0f; // pause seconds left when the path's bot is sent off
const int kShuttleCutscene = 13;
const int kMsgEnterArea01 = 169;
const int kMsgExitArea01 = 170;
const int kMsgEnterArea02 = 171;
const int kMsgExitArea06 = 180;
const int kMsgEnemyEnterArea01 = 181;
const int kMsgEnemyEnterArea02 = 182;
const int kMsgEnemyEnterArea06 = 186;
const int kMsgRideRestart = 148;

// The key with a digit 1 to 6 in its place: its slot 0 to 5, or -1.
int Slot(const OrnIniLine* line, const char* stem) {
    const char* field = line->GetFieldName();
    const size_t n = strlen(stem);
    // The stem is compared without regard to case, and exactly one digit must follow: "waypoints3"
    // gives slot 2, while "waypoints7" and "waypoints12" give -1.
    if (!field || strnicmp(field, stem, int(n)) != 0) return -1;
    const char* digit = field + n;
    if (digit[0] < '1' || digit[0] > '6' || digit[1] != '\0') return -1;
    return digit[0] - '1';
}

void Send(OrnProp* p, int id) {
    if (!p) return;
    OrnMessage m{id};
    p->Message(&m);
}

} // namespace

// ---- the car ----

const ImmediateFSM<CableCart>::State CableCart::cablecartStates[4] = {
    {&CableCart::OpenInit, nullptr, nullptr, nullptr},
    {&CableCart::OpeningInit, nullptr, &CableCart::OpeningUpdate, nullptr},
    {&CableCart::ClosedInit, nullptr, nullptr, nullptr},
    {&CableCart::ClosingInit, nullptr, &CableCart::ClosingUpdate, nullptr},
};

void CableCartDescriptor::Init() {
    NyxPropDescriptor::Init();
    openAnim = nullptr;
}

void CableCartDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Without a script or an "open" clip this stays null. Door then does nothing, and the car's
    // states still run.
    openAnim = animScript ? animScript->GetAnim("open") : nullptr;
}

void CableCart::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<CableCart>();
    for (int i = 0; i < kCablePaths; i++)
        teleportTargetPos[i] = dorvinTargetPos[i] = cameraTargetPos[i] = OrnVector3(0, 0, 0);
}

// The car's own keys are tried first. A key that matches but does not read as a vector goes on to
// the base class like an unknown one.
bool CableCart::LoadLine(OrnIniLine* line) {
    struct Key {
        const char* stem;
        OrnVector3* slots;
    } keys[] = {{"teleportTargetPos", teleportTargetPos},
                {"dorvinTargetPos", dorvinTargetPos},
                {"cameraTargetPos", cameraTargetPos}};
    for (const Key& k : keys) {
        const int slot = Slot(line, k.stem);
        if (slot >= 0 && line->AsVector3(0, &k.slots[slot])) return true;
    }
    return NyxProp::LoadLine(line);
}

void CableCart::LoadDone() {
    NyxProp::LoadDone();
    fsm.Init(cablecartStates, kCartClosed, this);
    if (animScript && model && model->animation) animScript->Apply(model->animation, -1);
}

void CableCart::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
}

void CableCart::Update() {
    NyxProp::Update();
    fsm.Update(this);
}

void CableCart::Draw() {
    NyxProp::Draw();
}

// Opening is accepted only from closed or closing, and closing only from open or opening, so a
// repeated message neither restarts the door nor replays its sound. The sounds belong to these
// messages: the controller calls SetState directly and so moves the doors silently.
void CableCart::Message(OrnMessage* msg) {
    const int s = fsm.GetState();
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    switch (msg->id) {
    case kMsgCartOpen:
        if (s == kCartClosed || s == kCartClosing) {
            SetState(kCartOpening);
            NyxSound_Play3d(kSoundOpen, &at, 0, -1, 0.0f, 0.0f);
        }
        return;
    case kMsgCartClose:
        if (s == kCartOpen || s == kCartOpening) {
            SetState(kCartClosing);
            NyxSound_Play3d(kSoundClose, &at, 0, -1, 0.0f, 0.0f);
        }
        return;
    case kMsgCartOpened:
        SetState(kCartOpen);
        return;
    case kMsgCartClosed:
        SetState(kCartClosed);
        return;
    default:
        NyxProp::Message(msg);
    }
}

void CableCart::UpdatePos(const OrnVector3& position, const OrnVector3& rotation) {
    if (!matrix) return;
    matrix->SetRotationPYR(rotation);
    matrix->SetTranslation(position);
    if (model) model->SetLocalToWorldDirty();
}

// One clip serves all four states, and the speed picks the use: 1 plays it forward to open, -1
// backward to close, and 0 holds a pose.
void CableCart::Door(float speed, int flags) {
    const CableCartDescriptor* t = static_cast<const CableCartDescriptor*>(descriptor);
    if (animScript && t && t->openAnim) animScript->SetAnim(t->openAnim, speed, 0.0f, flags);
}

bool CableCart::DoorDone() const {
    // Without the clip there is nothing to wait for.
    return !animScript || !animScript->current.anim ||
           (animScript->current.state & kAnimStateEnded) != 0;
}

void CableCart::OpenInit() {
    // The clip has to be the current one before the jump to its end, which is the open pose.
    Door(0.0f, 0);
    if (animScript) animScript->JumpToPos(1.0f);
}

void CableCart::OpeningInit() {
    Door(1.0f, 0);
}

// When there is no clip to wait for, DoorDone is true at once and the car counts as open on its
// first update in this state.
void CableCart::OpeningUpdate() {
    if (DoorDone()) SetState(kCartOpen);
}

void CableCart::ClosedInit() {
    // The shut pose is the start of the clip, held at speed 0. The restart flag is there because
    // the same clip may already be current after closing.
    Door(0.0f, kSetAnimRestart);
}

void CableCart::ClosingInit() {
    Door(-1.0f, 0);
}

void CableCart::ClosingUpdate() {
    if (DoorDone()) SetState(kCartClosed);
}

// ---- the controller ----

const ImmediateFSM<CableCartController>::State CableCartController::cablecartcontrollerStates[4] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &CableCartController::MovingUpdate, nullptr},
    {&CableCartController::PausedInit, nullptr, &CableCartController::PausedUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const OrnVector3 CableCartController::kPathOrientations[kCablePaths] = {
    OrnVector3(0.104f, 0.504f, 0.0f),  OrnVector3(0.16f, -1.046f, -0.002f),
    OrnVector3(0.0f, -1.27f, -0.003f), OrnVector3(0.078f, 0.032f, 0.0f),
    OrnVector3(0.384f, 2.324f, 0.0f),  OrnVector3(0.024f, -2.399f, 0.0f)};
// One entry fewer than there are paths: Teleport reads it with currentPath - 1, so the second path
// (index 1) takes the first value and the first path has none.
const float CableCartController::kHeroHeadings[kCablePaths - 1] = {0.8f, -0.314f, -0.58f, 0.948f,
                                                                   3.076f};

void CableCartController::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<CableCartController>();
    for (int i = 0; i < kCablePaths; i++) {
        waypoints[i].Init();
        paths[i] = NyxUniformSpline{};
        // -1 stands for an id that was not given. Resolve passes over such a bot in silence, but
        // warns of a car without one.
        botIds[i] = -1;
        bots[i] = nullptr;
        botLaunched[i] = false;
    }
    speed = kPathSpeed;
    pathPosition = 0.0f;
    currentPath = 0;
    for (int i = 0; i < kCableCars; i++) {
        carIds[i] = -1;
        cars[i] = nullptr;
    }
    onComplete.Init();
    pauseTimer = 0.0f;
    cutscenePlay = -1;
    teleportPending = false;
    trace.Reset(false);
}

bool CableCartController::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    const char* field = line->GetFieldName();
    // A numbered waypoint key outside 1 to 6 is reported and counted as handled. The bare word
    // "waypoints" is not taken here and falls through to the other keys.
    if (field && strnicmp(field, "waypoints", 9) == 0 && field[9] != '\0') {
        const int slot = Slot(line, "waypoints");
        if (slot < 0) {
            OSReport("Warning: CableCartController %d: \"%s\" names no path 1 to 6; skipped\n", id,
                     field);
            return true;
        }
        // The origin is whatever translation the controller's matrix holds when this line is read.
        const OrnVector3 origin = matrix ? matrix->GetTranslation() : OrnVector3(0, 0, 0);
        return waypoints[slot].LoadLine(line, origin, field);
    }
    if (onComplete.LoadLine(line, "OnComplete")) return true;
    if (line->LoadInt("ShuttleCar1ID", &carIds[0])) return true;
    if (line->LoadInt("ShuttleCar2ID", &carIds[1])) return true;
    for (int i = 0; i < kCablePaths; i++) {
        char key[32];
        snprintf(key, sizeof(key), "SecurityBotSkier%dID", i + 1);
        if (line->LoadInt(key, &botIds[i])) return true;
    }
    return false;
}

void CableCartController::LoadDone() {
    NyxProp::LoadDone();
    for (int i = 0; i < kCablePaths; i++) {
        // A path with fewer than two waypoints gets no nodes and keeps length 0, which
        // MovingUpdate takes as having nothing to ride.
        paths[i].Init(waypoints[i].count, false);
        paths[i].length = 0.0f;
        paths[i].numNodes = 0;
        if (waypoints[i].count > 1)
            for (int k = 0; k < waypoints[i].count; k++)
                paths[i].AddNode(waypoints[i].points[k]);
    }
    fsm.Init(cablecartcontrollerStates, kCartControllerIdle, this);
    // The machine is set up in Idle and then switched, so the controller begins by carrying the
    // car along the first path.
    fsm.SetState(this, kCartControllerMoving);
    speed = kPathSpeed;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void CableCartController::Resolve() {
    NyxProp::Resolve();
    for (int i = 0; i < kCableCars; i++) {
        OrnProp* p = carIds[i] >= 0 ? OrnSceneManager::PropResolver_Resolve(carIds[i]) : nullptr;
        // The cast turns a prop of another kind into null, the same as an unknown id, so the rest
        // of the class only has to test the pointer.
        cars[i] = dynamic_cast<CableCart*>(p);
        if (!cars[i])
            OSReport("Warning: CableCartController %d: ShuttleCar%dID %d names no cable car; "
                     "skipped\n",
                     id, i + 1, carIds[i]);
    }
    for (int i = 0; i < kCablePaths; i++) {
        if (botIds[i] == -1) continue;
        bots[i] = dynamic_cast<Mountable*>(OrnSceneManager::PropResolver_Resolve(botIds[i]));
        if (!bots[i])
            OSReport("Warning: CableCartController %d: SecurityBotSkier%dID %d names no skier; "
                     "skipped\n",
                     id, i + 1, botIds[i]);
    }
    // Only the first car is ever moved here, so the second is switched off.
    if (cars[1]) cars[1]->Disable();
}

void CableCartController::Deinit() {
    NyxProp::Deinit();
    for (int i = 0; i < kCablePaths; i++) {
        paths[i].Deinit();
        waypoints[i].Deinit();
    }
    fsm.Deinit(this);
}

// The index is not checked here and is used directly on the six-entry arrays, so callers must pass
// 0 to 5. The ride starts again from the beginning of the path.
void CableCartController::SetCurrentPath(int path) {
    currentPath = path;
    pathPosition = 0.0f;
}

void CableCartController::SendBot(int path, int msgId) {
    if (path < 0 || path >= kCablePaths || !bots[path]) return;
    if (trace.on) OSReport("cart: bot %d msg %d\n", path, msgId);
    Send(bots[path], msgId);
}

// Puts the car at the half-way point of the current path with its doors open, then activates that
// path's bot and sets it running at once, without the pause. SetCurrentPath must come first, as
// everything here reads currentPath.
void CableCartController::EnableNextBot() {
    NyxUniformSpline& p = paths[currentPath];
    if (CableCart* car = cars[0]) {
        float inverse = 1.0f;
        car->UpdatePos(p.GetMeasure(kStopAt, &NyxSpline_PositionMixer, &inverse),
                       kPathOrientations[currentPath]);
        car->SetState(kCartOpen);
    }
    SendBot(currentPath, kMsgActivate);
    SendBot(currentPath, kMsgRunPath);
}

void CableCartController::Message(OrnMessage* msg) {
    const int id = msg->id;
    // On the first path the message is swallowed without effect. On the others only the cutscene
    // starts here; Update watches it by its play id and moves the hero when it is ending.
    if (id == kMsgPlatformStart) {
        if (currentPath > 0) {
            cutscenePlay = Cutscene::Play(kShuttleCutscene, 0, false);
            teleportPending = true;
        }
        return;
    }
    // The enter messages for areas 2 to 6 are every second id from 171 to 179, with the exit
    // messages between them. Id 175 gives 1 + 4 / 2 = 3, the fourth path.
    if (id == kMsgEnterArea01 ||
        (id >= kMsgEnterArea02 && id <= kMsgExitArea06 && (id - kMsgEnterArea02) % 2 == 0)) {
        SetCurrentPath(id == kMsgEnterArea01 ? 0 : 1 + (id - kMsgEnterArea02) / 2);
        EnableNextBot();
        // Idle has no update, so the car stays where EnableNextBot put it instead of being carried
        // on by MovingUpdate.
        fsm.SetState(this, kCartControllerIdle, true);
        return;
    }
    if (id == kMsgExitArea01) {
        SetCurrentPath(0);
        return;
    }
    // An enemy entering area 2 to 6 switches off the bot of the path before: id 184 gives bot
    // index 2, while the hero entering that same area would select path 3.
    if (id >= kMsgEnemyEnterArea02 && id <= kMsgEnemyEnterArea06) {
        SendBot(id - kMsgEnemyEnterArea02, kMsgDeactivate);
        return;
    }
    // What is left of the range are the exits of areas 2 to 6. They end here so that the base
    // class does not see them.
    if ((id > kMsgEnterArea02 && id <= kMsgExitArea06) || id == kMsgEnemyEnterArea01 ||
        id == kMsgRideRestart)
        return;
    NyxProp::Message(msg);
}

// Moves the hero to the place stored for the path just before the current one: path index 3 uses
// slot 2 of the positions, the headings and the bots. The pending flag is cleared first, so this
// runs once per cutscene even when it returns early.
void CableCartController::Teleport() {
    teleportPending = false;
    const int p = currentPath;
    // Set back to the first path while the cutscene played: there is no stored place to use.
    if (p < 1 || p >= kCablePaths) return;
    CableCart* car = cars[0];
    if (Character* hero = gb.HeroCharacter()) {
        Message_CableCartTeleport m;
        m.id = kMsgCableCartTeleport;
        m.word = 0;
        const OrnVector3 at = car ? car->dorvinTargetPos[p - 1] : OrnVector3(0, 0, 0);
        const OrnVector3 camera = car ? car->cameraTargetPos[p - 1] : OrnVector3(0, 0, 0);
        m.position = OrnVector4(at.x, at.y, at.z, 1.0f);
        m.cameraPosition = OrnVector4(camera.x, camera.y, camera.z, 1.0f);
        m.yaw = kHeroHeadings[p - 1];
        // Without a car the positions are only zeros, so nothing is sent. The message lives on the
        // stack and is valid just for this call.
        if (car) hero->Message(&m);
    }
    // The bots of the first five paths are switched off before the chosen one is activated. The
    // other way round would turn that one off again.
    for (int i = 0; i < kCablePaths - 1; i++)
        if (bots[i]) bots[i]->active = false;
    SendBot(p - 1, kMsgActivate);
    SendBot(p - 1, kMsgRunPath);
}

void CableCartController::Update() {
    NyxProp::Update();
    fsm.Update(this);
    if (teleportPending && Cutscene::IsPlayEnding(cutscenePlay)) Teleport();
    TraceState();
}

// Progress is a fraction of the path, so a longer path is covered faster: at 0.2 a second half-way
// comes after 2.5 seconds and the end after 5, not counting the pause. Without a car the position
// just runs round and no pause happens.
void CableCartController::MovingUpdate() {
    NyxUniformSpline& p = paths[currentPath];
    if (p.length == 0.0f) return;
    pathPosition += speed * gUpdateTimeDelta;
    CableCart* car = cars[0];
    // Asking for closed doors makes this stop happen once a ride. After the pause the doors are
    // open or opening, so the car goes on past the middle, and they shut only when the path starts
    // over.
    if (pathPosition >= kStopAt && car && car->GetState() == kCartClosed) {
        car->SetState(kCartOpening);
        fsm.SetState(this, kCartControllerPaused);
        return;
    }
    if (pathPosition > 1.0f) {
        pathPosition = 0.0f;
        if (car) car->SetState(kCartClosing);
    }
    float inverse = 1.0f;
    if (car)
        car->UpdatePos(p.GetMeasure(pathPosition, &NyxSpline_PositionMixer, &inverse),
                       kPathOrientations[currentPath]);
}

// A bot that was launched on an earlier round is not activated again, but the car still waits its
// full three seconds.
void CableCartController::PausedInit() {
    pauseTimer = kPauseSeconds;
    if (!botLaunched[currentPath]) SendBot(currentPath, kMsgActivate);
}

void CableCartController::PausedUpdate() {
    if (!(pauseTimer > 0.0f)) return;
    pauseTimer -= gUpdateTimeDelta;
    if (pauseTimer <= 0.0f) fsm.SetState(this, kCartControllerMoving);
    // The timer falls from 3 to 2, so the bot leaves one second into the pause. The test follows
    // the state change so that a single long step past both limits still launches it.
    if (pauseTimer <= kLaunchAt && !botLaunched[currentPath] && bots[currentPath]) {
        SendBot(currentPath, kMsgRunPath);
        // Set only when there is a bot to send. Each later round of this path then skips both the
        // activation and the launch.
        botLaunched[currentPath] = true;
    }
}

void CableCartController::TraceState() {
    // There are four states, so path times 4 plus state is different for each pair: path 2 in
    // state 1 gives 9.
    const int code = currentPath * 4 + fsm.GetState();
    if (trace.Due(gb.levelTime, code))
        OSReport("cart: path %d state %d\n", currentPath, fsm.GetState());
}
