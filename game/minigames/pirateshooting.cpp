// The pirate shooting's rules: the eight paths read from the level, the launches, the hits of
// the cannon's balls on the attackers, the doors, the camera behind the muzzle, the ends and the
// count on the HUD.
#include "game/minigames/pirateshooting.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/rusko.h"
#include "game/props/switches/gate.h"
#include "game/vehicles/watercannonball.h"

// The game goes from set-up through countdown and play to a win or a loss. Messages start the
// early states and clean up after the ending; StatePlayUpdate does the rest, launching attackers,
// testing the cannon's balls against them, timing the doors and choosing the end. The prop owns
// the paths and lends them to the pirates, while the balls belong to the cannon. Two counts carry
// the rules: launched rises with each successful launch and remaining falls with each hit. The
// paths must be read before LoadDone hands them out.
MiniGameHudData5APirateShooting pirateShootingHudData;

namespace {

using Rule = void (MiniGameProp::*)();
// Turns a handler of the derived class into the base member pointer that the table holds. That is
// valid only while the machine runs on a MiniGame5APirateShooting.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// The rows are picked by state number, so their order must follow the state enum. The first slot
// is run on entry and the third on each update; a null slot does nothing.
const ImmediateFSM<MiniGameProp>::State MiniGame5APirateShootingStateTable[] = {
    {nullptr, nullptr, R(&MiniGame5APirateShooting::StateStartingUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, R(&MiniGame5APirateShooting::StateCountDownUpdate), nullptr},
    {R(&MiniGame5APirateShooting::StatePlayInit), nullptr,
     R(&MiniGame5APirateShooting::StatePlayUpdate), nullptr},
    {R(&MiniGame5APirateShooting::StateWinInit), nullptr, nullptr, nullptr},
    {R(&MiniGame5APirateShooting::StateLoseInit), nullptr, nullptr, nullptr},
};

const char* const kRewardPart = "Bgum_Nozzle";
const char* const kCannonName = "minigamecannon";
const char* const kDoorFormat = "minigamedoor%02d";
const char* const kPathKey = "waypoints";
const float kSpawnMin = 0.5f, kSpawnMax = 3.0f;
const float kDoorOpenTime = 1.5f;
const float kHitRange2 = 40000.0f;
const float kPirateHitRise = 75.0f;
const float kCameraBack = 150.0f, kCameraUp = 50.0f, kTargetUp = 60.0f;
const float kCameraFov = 1.5707963f, kCameraRate = 200.0f;
const float kPutBackReach = 400.0f;

void SendTo(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage message{id};
    prop->Message(&message);
}

void EnterMount(OrnProp* rider, Mountable* mount) {
    if (!rider) return;
    Message_EnterMountable enter;
    enter.id = kMsgEnterMountable;
    enter.mount = mount;
    rider->Message(&enter);
}

// up x l as the textbook has it, normalised; zero when too short.
OrnVector3 CrossUnit(const OrnVector3& a, const OrnVector3& b) {
    // The engine's Cross is the textbook one negated, hence the -1. The limit is on the squared
    // length, so vectors shorter than 0.001 give zero instead of a division by almost nothing.
    const OrnVector3 c = Cross(a, b) * -1.0f;
    return Dot(c, c) > 0.000001f ? Normalise(c) : OrnVector3(0.0f, 0.0f, 0.0f);
}

// The path number of a "waypointsN" key: 1 to 8; 0 for a key of another name; -1 for a
// "waypoints" key with a number outside 1 to 8.
int PathNumber(const char* field) {
    // "Waypoints3" gives 3, since case is ignored. "waypoints0", "waypoints9" and "waypoints03"
    // give -1, while "waypoints" alone or "waypointsA" give 0 and are left to other readers.
    if (!field) return 0;
    const char* p = kPathKey;
    const char* f = field;
    // A field shorter than the key fails at its closing zero, so the loop does not read past its
    // end.
    for (; *p; p++, f++)
        if (std::tolower(static_cast<unsigned char>(*f)) != *p) return 0;
    if (!*f) return 0;
    for (const char* d = f; *d; d++)
        if (!std::isdigit(static_cast<unsigned char>(*d))) return 0;
    if (f[1] == 0 && *f >= '1' && *f <= '8') return *f - '0';
    return -1;
}

// The pointer is taken by reference and cleared, so freeing an empty or already freed slot does
// nothing.
void FreePath(NyxUniformSpline*& path) {
    if (!path) return;
    path->Deinit();
    Orn_Delete(path);
    path = nullptr;
}

} // namespace

// Builds a side and an up vector from the line of aim and lifts both points along that up. With p
// at the origin and d = (0, 0, 1), q is (0, 0, -150), s is (1, 0, 0) and u is (0, 1, 0), so the
// source is (0, 50, -150) and the target (0, 60, 0). When d points straight up or down, s and u
// are zero and the lifts drop out.
void PirateShooting_CameraPoints(const OrnVector3& p, const OrnVector3& d, OrnVector3* source,
                                 OrnVector3* target) {
    const OrnVector3 q = p - d * kCameraBack;
    const OrnVector3 l = p - q;
    const OrnVector3 s = CrossUnit(OrnVector3(0.0f, 1.0f, 0.0f), l);
    const OrnVector3 u = CrossUnit(l, s);
    *source = q + u * kCameraUp;
    *target = p + u * kTargetUp;
}

// ---- the HUD ----

void MiniGameHudData5APirateShooting::Init() {
    MiniGameHudData::Init();
    remaining = kPirateAttackers;
}

void MiniGameHudData5APirateShooting::DrawHUD(Font* font) {
    // The material and the world matrix left by earlier drawing are cleared before the flat
    // drawing begins.
    Material::UseNone(-1);
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    // The box, the icon and the number are all placed from x0, so they shift together with the
    // screen mode.
    const float x0 = gb.gameStateData.GetScreenMode() != 0 ? -77.0f : 30.0f;
    MiniGame* manager = gb.miniGame;
    if (manager) manager->Draw5ABox(x0, 16.0f, x0 + 180.0f, 136.0f, 32.0f, 48.0f);
    // Without a manager or an icon the picture is left out, but the count below is still drawn.
    if (Material* icon = manager ? manager->GetHUDMaterial(4) : nullptr) {
        icon->Use();
        Blitter_Image image{x0 + 32.0f, 41.0f, x0 + 70.4f, 117.8f, 0.0f,
                            0.0f,       0.0f,  1.0f,       1.0f,   {1.0f, 1.0f, 1.0f, 1.0f}};
        image.Draw(1, 1.0f);
    }
    char text[16];
    // Padded to two digits: 7 is shown as "07".
    snprintf(text, sizeof text, "%02d", remaining);
    if (gMiniGameDrawString)
        gMiniGameDrawString(font, text, x0 + 395.4f, 81.0f, 640.0f, 512.0f, 2.0f, 4, 0x80808080u);
}

// ---- the prop ----

void MiniGame5APirateShooting::Init() {
    MiniGameProp::Init();
    type = kMiniGamePirateShooting;
    rewards.isWeaponPart = true;
    rewards.partName = kRewardPart;
    pirateShootingHudData.Init();
    cannon = nullptr;
    companion = nullptr;
    for (Door& d : doors)
        d = Door{nullptr, 0.0f};
    for (NyxUniformSpline*& p : paths)
        p = nullptr;
    for (MGPirate& p : pirates)
        p = MGPirate{};
    for (MGParrot& p : parrots)
        p = MGParrot{};
    spawnTimer = 0.0f;
    remaining = kPirateAttackers;
    launched = 0;
    savedHeroPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    // No count or state is expected to be -1, so the first traced update reports everything.
    tracedLaunched = tracedRemaining = -1;
    for (int& s : tracedPirates)
        s = -1;
    for (int& s : tracedParrots)
        s = -1;
    // Messages may come before Resolve: the machine is there from the start, idle.
    fsm.Init(MiniGame5APirateShootingStateTable, kPirateGameIdle, this);
}

// True means the line has been dealt with, which includes a waypoints key with a bad number: it is
// warned about and skipped. False leaves the line as unknown.
bool MiniGame5APirateShooting::LoadLine(OrnIniLine* line) {
    if (MiniGameProp::LoadLine(line)) return true;
    const int number = PathNumber(line->GetFieldName());
    if (number == 0) return false;
    if (number < 0) {
        OSReport("Warning: MiniGame5APirateShooting: \"%s\" is not one of waypoints1 to "
                 "waypoints8; it is skipped\n",
                 line->GetFieldName());
        return true;
    }
    OrnIni* ini = line->owner;
    NyxUniformSpline*& path = paths[number - 1];
    // A key given twice replaces the earlier path instead of leaking it.
    FreePath(path);
    int count = 0;
    // The points are gone through twice, because the spline needs its node count before any node
    // is added. Both passes must accept the same lines, or the count and the nodes would disagree.
    for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
        OrnVector3 v;
        if (sub->AsVector3(0, &v))
            count++;
        else
            OSReport("Warning: MiniGame5APirateShooting: a point of %s is not a vector; it is "
                     "skipped\n",
                     line->GetFieldName());
    }
    // With no usable point the slot stays null.
    if (count > 0) {
        path = ORN_NEW NyxUniformSpline();
        if (path) {
            path->Init(count, false);
            for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
                OrnVector3 v;
                if (sub->AsVector3(0, &v)) path->AddNode(v);
            }
        }
    }
    // Walking the sub-lines moved the ini's reading place; this sets it back to the key's own
    // line.
    ini->GetLine(line);
    return true;
}

void MiniGame5APirateShooting::LoadDone() {
    MiniGameProp::LoadDone();
    for (int i = 0; i < kPiratePool; i++) {
        // Init clears the pirate's path, so the path is given afterwards. This first pairing by
        // index needs a pool no larger than the number of paths; Launch later picks a path at
        // random.
        pirates[i].Init(this, i);
        pirates[i].path = paths[i];
        pirates[i].pathIndex = i;
    }
    for (MGParrot& p : parrots)
        p.Init();
}

void MiniGame5APirateShooting::Resolve() {
    MiniGameProp::Resolve();
    cannon =
        OrnPropCreation_AsBuilt<MGPirateCannon>(OrnSceneManager::PropResolver_Resolve(kCannonName));
    OrnSceneManager* scene = gb.sceneManager;
    companion = scene ? scene->FindProp("Rusko") : nullptr;
    char name[24];
    for (int k = 0; k < kPirateDoors; k++) {
        snprintf(name, sizeof name, kDoorFormat, k + 1);
        doors[k].prop = OrnSceneManager::PropResolver_Resolve(name);
        doors[k].closeTimer = 0.0f;
    }
    fsm.Init(MiniGame5APirateShootingStateTable, kPirateGameIdle, this);
    if (cannon) return;
    OSReport("Warning: MiniGame5APirateShooting: the level has no cannon \"%s\"; the start zone "
             "stays off\n",
             kCannonName);
    // With no cannon there is nothing to shoot with, so both active flags are cleared to keep the
    // game from being started.
    trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

void MiniGame5APirateShooting::Deinit() {
    MiniGameProp::Deinit();
    for (NyxUniformSpline*& p : paths)
        FreePath(p);
    for (MGPirate& p : pirates) {
        p.Deinit();
        // The path was lent by this prop and has just been freed above, so the pirate must not
        // keep the pointer.
        p.path = nullptr;
    }
    for (MGParrot& p : parrots)
        p.Deinit();
}

void MiniGame5APirateShooting::Update() {
    MiniGameProp::Update();
    TraceLines();
}

void MiniGame5APirateShooting::Draw() {
    MiniGameProp::Draw();
    for (MGPirate& p : pirates)
        p.Draw();
    for (MGParrot& p : parrots)
        p.Draw();
}

MiniGameHudData* MiniGame5APirateShooting::GetData() {
    return &pirateShootingHudData;
}

void MiniGame5APirateShooting::RestartAttackers(bool activate) {
    for (MGPirate& p : pirates) {
        // Restart clears the active flag, so the wanted value has to be written after it.
        p.Restart();
        p.active = activate;
    }
    for (MGParrot& p : parrots) {
        p.Restart();
        p.active = activate;
    }
}

void MiniGame5APirateShooting::Restart() {
    MiniGameProp::Restart();
    if (cannon) cannon->SetTurretPY(0.0f, 0.0f);
    RestartAttackers(false);
    fsm.SetState(this, kPirateGameIdle);
}

void MiniGame5APirateShooting::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameSetUp:
        // The position is stored before the hero mounts the cannon, because EndGame warps him back
        // to it.
        savedHeroPosition = dorvin ? dorvin->movement.pos : OrnVector3(0.0f, 0.0f, 0.0f);
        EnterMount(dorvin, cannon);
        SendTo(companion, kMsgDeactivate);
        // The cannon is sent the mounting message as well, with itself as the mount; that is what
        // puts its own state machine into the mounted state.
        EnterMount(cannon, cannon);
        // The attackers become active but stay hidden until Launch spawns them.
        RestartAttackers(true);
        SendTo(gb.camera, kMsgCameraPushLocked);
        // The cannon's collision is off for the length of the game; EndGame turns it on again.
        if (cannon) cannon->collisionInfo.enabled = false;
        fsm.SetState(this, kPirateGameStarting);
        break;
    case kMsgMiniGamePlay:
        fsm.SetState(this, kPirateGameCountDown);
        break;
    // At these messages only the attackers are cleared away. The hero, the camera and the cannon
    // wait for the matching Ended message below.
    case kMsgMiniGameQuit:
    case kMsgMiniGameWin:
    case kMsgMiniGameLose:
        RestartAttackers(false);
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameWinEnded:
    case kMsgMiniGameLoseEnded:
        EndGame();
        break;
    default:
        break;
    }
    Trace();
}

// The hero, the companion, the camera and the cannon back as they were before the game.
void MiniGame5APirateShooting::EndGame() {
    // Hero and cannon leave the mounted state before the hero is warped, so he is no longer a
    // rider when he is moved.
    SendTo(dorvin, kMsgLeaveMountable);
    SendTo(cannon, kMsgLeaveMountable);
    SendTo(companion, kMsgActivate);
    RestartAttackers(false);
    Restart();
    Hero_Warp(savedHeroPosition, 0.0f);
    // The cast gives null when there is no companion or it is of another class, and the restart is
    // then skipped.
    if (Rusko* r = dynamic_cast<Rusko*>(companion)) r->Restart();
    SendTo(gb.camera, kMsgCameraPopLocked);
    if (gb.camera && cannon && cannon->matrix) {
        const Matrix* m = cannon->matrix;
        // The camera restarts 400 along the cannon's Z axis and 400 along its Y axis. For an
        // unturned cannon at the origin that is (0, 400, 400).
        gb.camera->Restart(m->GetTranslation() + m->GetZAxis() * kPutBackReach +
                           m->GetYAxis() * kPutBackReach);
    }
    if (cannon) cannon->collisionInfo.enabled = true;
    fsm.SetState(this, kPirateGameIdle);
}

// ---- the rules ----

void MiniGame5APirateShooting::CameraUpdate() {
    if (!cannon || !gb.camera) return;
    OrnVector3 source, target;
    PirateShooting_CameraPoints(cannon->GetTargetNodePos(), cannon->GetTargetNodeDir(), &source,
                                &target);
    // The field of view is a right angle, given in radians.
    gb.camera->SmoothGameCamera(1.0f, kCameraFov, source, target, kCameraRate, false);
}

// Control is taken away again on each update and the turret is held at zero pitch and yaw, so the
// camera, which follows the muzzle, faces straight ahead.
void MiniGame5APirateShooting::StateStartingUpdate() {
    gb.playerControlEnabled = false;
    if (cannon) cannon->ProcessTurretPY(0.0f, 0.0f);
    CameraUpdate();
}

void MiniGame5APirateShooting::StateCountDownUpdate() {
    gb.playerControlEnabled = false;
    // No count is kept here: play begins as soon as stateTime is above zero. Control stays off
    // until StatePlayInit gives it back.
    if (stateTime > 0.0f) fsm.SetState(this, kPirateGamePlay);
}

// The counts are set afresh on entry, so a second try begins with the full number of attackers and
// none launched.
void MiniGame5APirateShooting::StatePlayInit() {
    spawnTimer = OrnRand_Float(kSpawnMin, kSpawnMax);
    remaining = kPirateAttackers;
    launched = 0;
    gb.playerControlEnabled = true;
    gb.gameStateData.SetEnemyEncountered(kPirateEnemyKind, true);
}

// Gives the ball only if it is in one of two states; a caller wanting just one state passes it
// twice. The index must lie within the cannon's pool.
WaterCannonBall* MiniGame5APirateShooting::Ball(int i, int stateA, int stateB) const {
    WaterCannonBall* b = cannon ? cannon->balls[i] : nullptr;
    return b && (b->state == stateA || b->state == stateB) ? b : nullptr;
}

bool MiniGame5APirateShooting::Launch() {
    // The upper bound is not drawn, as the array indices below also rely on, so the value is 0, 1
    // or 2: two launches in three are pirates and one is a parrot.
    if (OrnRand_Int(0, 3) > 0) {
        // Each attempt draws at random and may hit the same pirate again, so a free one can be
        // missed. The launch then fails without being counted, and is tried again when the spawn
        // timer next runs out.
        for (int attempt = 0; attempt < kPiratePool; attempt++) {
            MGPirate& p = pirates[OrnRand_Int(0, kPiratePool)];
            if (!p.Spawn()) continue;
            p.pathIndex = OrnRand_Int(0, kPiratePaths);
            p.path = paths[p.pathIndex];
            launched++;
            return true;
        }
        return false;
    }
    const OrnVector3 hero = dorvin ? dorvin->movement.pos : OrnVector3(0.0f, 0.0f, 0.0f);
    for (int attempt = 0; attempt < kParrotPool; attempt++) {
        MGParrot& p = parrots[OrnRand_Int(0, kParrotPool)];
        NyxUniformSpline* path = paths[OrnRand_Int(0, kPiratePaths)];
        // A missing path has no start to fly from.
        if (!path) continue;
        float inverse = 1.0f;
        OrnVector3 start = path->GetMeasure(0.0f, &NyxSpline_PositionMixer, &inverse);
        OrnVector3 d = start - hero;
        // The height is dropped so that the parrot's Z axis is level. With the hero at the origin
        // and a start at (300, 50, 400), d is (300, 0, 400) and the direction (0.6, 0, 0.8),
        // pointing away from him; flying along minus Z then brings the parrot to him.
        d.y = 0.0f;
        OrnVector3 direction = Dot(d, d) > 0.000001f ? Normalise(d) : OrnVector3(0.0f, 0.0f, 0.0f);
        if (!p.Spawn(start, direction)) continue;
        launched++;
        return true;
    }
    return false;
}

void MiniGame5APirateShooting::StatePlayUpdate() {
    const float dt = gUpdateTimeDelta;
    CameraUpdate();
    // The HUD gets the count before this frame's hits are tested, so a hit shows one frame later.
    pirateShootingHudData.remaining = remaining;

    if (launched < kPirateAttackers) {
        spawnTimer -= dt;
        if (spawnTimer <= 0.0f) {
            // A new wait of 0.5 to 3 seconds is drawn whether or not the launch succeeds. Once all
            // the attackers are launched the timer is left alone.
            spawnTimer = OrnRand_Float(kSpawnMin, kSpawnMax);
            Launch();
        }
    }

    for (MGPirate& p : pirates) {
        p.Update();
        // One pirate that has finished its strike at the end of the path loses the game. The break
        // leaves only this loop, but the win test at the end cannot pass, since this pirate is
        // still counted in remaining.
        if (p.t == 1.0f && p.state == kPirateArrived) {
            fsm.SetState(this, kPirateGameLose);
            break;
        }
        // A pirate that is hidden, only just spawned or already dying cannot be hit.
        const bool hittable =
            p.state == kPirateEmerging || p.state == kPirateCharging || p.state == kPirateStriking;
        for (int i = 0; i < kCannonBalls && hittable; i++) {
            WaterCannonBall* b = Ball(i, kBallFlying, kBallFlying);
            // hittable was worked out before the loop, so the state is looked at again here.
            // Without this a second ball in range in the same frame would take another one off
            // remaining.
            if (!b || p.state == kPirateDying) continue;
            // The distance is measured to a point 75 above the pirate's position; the limit is 200
            // units, kept squared as 40000.
            const OrnVector3 d = OrnVector3(b->position.x, b->position.y, b->position.z) -
                                 (p.Position() + OrnVector3(0.0f, kPirateHitRise, 0.0f));
            if (Dot(d, d) >= kHitRange2) continue;
            p.Die();
            b->Die(false);
            remaining--;
        }
        // Doors share their index with the paths, and a path numbered past the last door has none.
        // This comes after the hit test, so a pirate shot in this frame no longer opens its door.
        if (p.state == kPirateEmerging && p.pathIndex >= 0 && p.pathIndex < kPirateDoors) {
            Door& door = doors[p.pathIndex];
            // A timer of exactly 0 stands for a closed door, so the opening message is sent once.
            // The timer is then refilled each frame while the pirate emerges, and the door closes
            // 1.5 seconds after the last refill.
            if (door.prop && door.closeTimer == 0.0f) SendTo(door.prop, kMsgGateOpen);
            door.closeTimer = kDoorOpenTime;
        }
    }

    for (MGParrot& p : parrots) {
        p.Update();
        // A parrot loses the game once its capture clip is done, not when it first comes into
        // range; until then it can still be shot.
        if (p.state == kParrotCaptured) {
            fsm.SetState(this, kPirateGameLose);
            break;
        }
        const bool hittable = p.state == kParrotFlying || p.state == kParrotCapturing;
        for (int i = 0; i < kCannonBalls && hittable; i++) {
            // Unlike the pirates, parrots are also hit by a ball that is already bursting.
            WaterCannonBall* b = Ball(i, kBallFlying, kBallBursting);
            if (!b || p.state == kParrotDying) continue;
            const OrnVector3 d =
                OrnVector3(b->position.x, b->position.y, b->position.z) - p.Position();
            if (Dot(d, d) >= kHitRange2) continue;
            p.Die();
            b->Die(false);
            remaining--;
        }
    }

    for (Door& door : doors) {
        if (!(door.closeTimer > 0.0f)) continue;
        door.closeTimer -= dt;
        if (door.closeTimer <= 0.0f) {
            // Set to exactly 0, because the opening test above compares for equality and a small
            // negative rest would keep the door from being opened again.
            door.closeTimer = 0.0f;
            SendTo(door.prop, kMsgGateClose);
        }
    }

    // The win comes in the frame of the last hit, without waiting for that attacker's death to
    // play out.
    if (remaining == 0 && launched == kPirateAttackers) fsm.SetState(this, kPirateGameWin);
}

// Entered from play when the last attacker is shot. With active cleared, the attackers are neither
// updated nor drawn during the ending.
void MiniGame5APirateShooting::StateWinInit() {
    MiniGame_SendCurrent(kMsgMiniGameWin);
    for (MGPirate& p : pirates)
        p.active = false;
    for (MGParrot& p : parrots)
        p.active = false;
}

void MiniGame5APirateShooting::StateLoseInit() {
    MiniGame_SendCurrent(kMsgMiniGameLose);
    for (MGPirate& p : pirates)
        p.active = false;
    for (MGParrot& p : parrots)
        p.active = false;
}

// ---- trace ----

void MiniGame5APirateShooting::TraceLines() {
    if (!traceOn) return;
    // Lines are written only when a value differs from the one last reported, so a steady game
    // does not fill the log.
    if (launched != tracedLaunched || remaining != tracedRemaining) {
        tracedLaunched = launched;
        tracedRemaining = remaining;
        OSReport("pirates: launched %d remaining %d\n", launched, remaining);
    }
    for (int i = 0; i < kPiratePool; i++) {
        if (pirates[i].state == tracedPirates[i]) continue;
        tracedPirates[i] = pirates[i].state;
        OSReport("pirate: %d state %d path %d\n", i, pirates[i].state, pirates[i].pathIndex);
    }
    for (int i = 0; i < kParrotPool; i++) {
        if (parrots[i].state == tracedParrots[i]) continue;
        tracedParrots[i] = parrots[i].state;
        // The parrot's position is reported at the moment of the change of state; the pirates are
        // reported with their path number instead.
        const OrnVector3 at = parrots[i].Position();
        OSReport("parrot: %d state %d at %.0f %.0f %.0f\n", i, parrots[i].state, double(at.x),
                 double(at.y), double(at.z));
    }
}
