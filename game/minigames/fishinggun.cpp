// The harpoon gun's rules: the fish and the reward piece on their two paths, the shot and its
// line, hooking the piece and the bite, hooking the fish and the fight (the line's tension, the
// fish's struggles and rests, its drag on the gun), the break and the landing. Where no water
// lies below a point the last water height found stands.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/water.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/gameparticles.h"
#include "game/effects/ripple.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/collectable.h"
#include "game/minigames/fishing.h"
#include "game/physics/gametools.h"

namespace {

// Simulates the shot, the catch and the fight, one step a frame. Two state variables run side by
// side: shotPhase says what the harpoon does, fishState what the fish and the piece do, and a
// hook, a bite or a break changes both. Update_Mounted aims and fires, Update_Firing flies the
// harpoon and then calls Fight, and UpdateFish moves the fish and the piece while they are loose.
// Once something is hooked, ropeEnd leads and AddEndPos drags the catch after it. Stop halts the
// shot and the fish until the gun is mounted again.
const int kFireButton = 6;
const int kReelButton = 5;
const float kLaunchSpeed = 1500.0f;
const float kGravity = 980.0f;
// A squared distance, 300 * 300, so that the hook test needs no square root.
const float kHookRange2 = 90000.0f;
const float kAimAhead = 150.0f;
const float kRewardBehind = 200.0f;
const float kSwimConstant = 3000.0f;
const float kPieceAbove = 10.0f;
const float kFishBelow = 50.0f;
const float kSwimTime = 4.0f;
const float kBiteDistance = 350.0f;
const float kLandDistance = 600.0f;
const float kSlackDrift = 100.0f, kSlackReach = 2500.0f;
const float kReelSpeed = 150.0f;
const float kStruggleSpeed = 300.0f, kRestSpeed = 150.0f;
const float kCentreSpeed = 100.0f, kCentreReach = 200.0f;
const float kStruggle = 5.0f, kStruggleAgain = 3.0f, kRest = 3.0f;
const float kReelTension = 1.2f;
const float kWaterSearch = 1000.0f;
const float kStartDistance = 1700.0f;
const float kLoadFrameFallback = 1.0f / 30.0f;
const float kHalfPi = 1.5707963f;

// a x b as the textbook has it (the engine's Cross is its negation).
OrnVector3 CrossT(const OrnVector3& a, const OrnVector3& b) {
    return Cross(a, b) * -1.0f;
}

// Despite the name the upper bound is hi, not 1: the strain parts below are capped at 0.5 with it.
float Clamp01(float v, float hi) {
    return v < 0.0f ? 0.0f : (v > hi ? hi : v);
}

void Rumble(float motor, float pulse, float duration, char pattern) {
    OrnRumble_Play(InputDevices(0), motor, pulse, duration, pattern, 4.0f);
}

// Withheld control gives the null input object, so callers read it in the same way as the real
// one.
const NyxInput* ActiveInput() {
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

// A null input counts as at rest, so a caller that finds the stick not at rest may use the pointer
// without another check.
bool StickAtRest(const NyxInput* in) {
    return !in || (in->stickX == 0.0f && in->stickY == 0.0f);
}

// Whether a point has water below it within the search range, and its height.
bool WaterBelow(const OrnVector3& p, float* height) {
    return OrnWater_GetHeight(p, height, kWaterSearch, kWaterSearch, nullptr);
}

} // namespace

View HarpoonGun::minigameHarpoonHudView;

// ---- the type ----

void HarpoonGunDescriptor::Init() {
    TurretHarpoonDescriptor::Init();
    ropeMaterial = nullptr;
    shadowMaterial = nullptr;
}

void HarpoonGunDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    nozzleRef = model ? model->GetRefPointIndex("r_Cannon_nozzle") : -1;
    turnSpeed = 3.0f;
    // The limits are in radians: pitch from -30 to -5 degrees, yaw 30 degrees to either side.
    // Fight divides by the pitch range, here 25 degrees, to work out the strain.
    minPitch = -0.523599f;
    maxPitch = -0.0872665f;
    minYaw = -0.523599f;
    maxYaw = 0.523599f;
    ropeMaterial = Material::Create("fx_HarpoonRope");
    shadowMaterial = Material::Create("FX_DropShadow");
}

void HarpoonGunDescriptor::Deinit() {
    NyxPropDescriptor::Deinit();
    if (ropeMaterial) ropeMaterial->Destroy();
    if (shadowMaterial) shadowMaterial->Destroy();
    ropeMaterial = shadowMaterial = nullptr;
}

// ---- set-up ----

void HarpoonGun::Init() {
    TurretHarpoon::Init();
    HarpoonGunDescriptor* t = Type();
    rope.Init(t ? t->ropeMaterial : nullptr, 1, 10, 5.0f, 1.0f);
    for (WaypointInfo& w : waypoints)
        w.Init();
    for (NyxUniformSpline& p : paths)
        p = NyxUniformSpline{};
    pathRate[0] = pathRate[1] = 0.0f;
    tension = fishPull = strain = 0.0f;
    slack = 1.0f;
    swimTimer = 0.0f;
    // A far-off timer and the last step keep the hints silent until the bite in Fight sets both to
    // 0.
    hintTimer = 100000.0f;
    hintStep = 3;
    reelSound.Init(0.5f, 0.5f);
    // The gun takes no shot phase of its own until kMsgEnterMountable makes it ready.
    shotPhase = kShotStopped;
    reelLatch = false;
    reeling = false;
    fish = nullptr;
    catchObject = nullptr;
    fishingGame = nullptr;
    ripple = nullptr;
    splash = nullptr;
    grasp = nullptr;
    animSwim = animSwallow = animReel = nullptr;
    fishClip = kFishClipSwim;
    controllerModel = nullptr;
    controllerMaterial = nullptr;
    jawNode = -1;
    pathPos = 0.0f;
    fishState = kFishPieceAdrift;
    fishYaw = fishYawTarget = 0.0f;
    fishDistance = kStartDistance;
    fightTimer = 0.0f;
    nextRippleTime = 0.0f;
    forward = OrnVector3(0.0f, 0.0f, -1.0f);
    side = OrnVector3(1.0f, 0.0f, 0.0f);
    aimPoint = ropeStart = ropeEnd = harpoonVelocity = swimFrom = fightTarget =
        OrnVector3(0.0f, 0.0f, 0.0f);
    graspPosition = graspRotation = OrnVector3(0.0f, 0.0f, 0.0f);
    promptShown[0] = promptShown[1] = promptTarget[0] = promptTarget[1] = 0.0f;
    waterHeight = 0.0f;
    // No phase has the value -1, so the first traced frame always prints.
    tracedPhase = tracedFish = tracedTension = -1;
    minigameHarpoonHudView.Init();
    minigameHarpoonHudView.SetCameraLookAt(OrnVector3(0.0f, 0.0f, -1000.0f),
                                           OrnVector3(0.0f, 0.0f, 0.0f));
    minigameHarpoonHudView.SetProjection(1.0472f, 50.0f, 1000.0f);
}

bool HarpoonGun::LoadLine(OrnIniLine* line) {
    if (Mountable::LoadLine(line)) return true;
    const OrnVector3 origin = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    bool taken = waypoints[0].LoadLine(line, origin, "waypoints1");
    // The call stands to the left of the ||, so the second path is offered the line even when the
    // first has taken it.
    taken = waypoints[1].LoadLine(line, origin, "waypoints2") || taken;
    return taken;
}

void HarpoonGun::LoadDone() {
    TurretHarpoon::LoadDone();
    // The rope takes the type's material, made by now.
    if (HarpoonGunDescriptor* t = Type()) rope.material = t->ropeMaterial;
    float dt = gUpdateTimeDelta;
    // A load frame of no time would leave the fish still for ever.
    if (!(dt > 0.0f)) dt = kLoadFrameFallback;
    for (int i = 0; i < 2; i++) {
        Tools_CreateSplineFromWaypoints(&waypoints[i], &paths[i]);
        // A path of one point or of no length gets the rate 0, which avoids the division by zero
        // and leaves its traveller in place.
        const bool measured = paths[i].numNodes >= 2 && paths[i].length > 0.0f;
        // The rate is a fraction of the path per second, fixed from the load frame's delta. With a
        // delta of 1/30 and a path 2000 long it is 3000 / 30 / 2000 = 0.05, a lap in 20 seconds.
        pathRate[i] = measured ? kSwimConstant * dt / paths[i].length : 0.0f;
    }
    pathPos = 0.0f;
    fishState = kFishPieceAdrift;

    OrnSceneManager* scene = gb.sceneManager;
    fish = dynamic_cast<MGFish*>(scene ? scene->CreateProp("MGFish") : nullptr);
    if (!fish) OSReport("Warning: HarpoonGun: no MGFish type; the gun hooks nothing\n");
    OrnAnimScript* fishScript = fish ? fish->animScript : nullptr;
    animSwim = fishScript ? fishScript->GetAnim("swim01") : nullptr;
    animSwallow = fishScript ? fishScript->GetAnim("swallow") : nullptr;
    animReel = fishScript ? fishScript->GetAnim("reel") : nullptr;
    if (fish) {
        FishPlay(kFishClipSwim);
        // The fish stands still while a cutscene plays.
        fish->groupMask |= kMountCutsceneRestGroup;
    }
    ripple = GameParticles_CreateOwned<Ripple>(scene, "Ripple");
    if (!ripple) OSReport("Warning: HarpoonGun: no Ripple type; the fish leaves no ripples\n");
    // The ripple is given the fish's matrix pointer, not a copy of the values, so it moves with
    // the fish.
    if (ripple && fish && fish->matrix) ripple->matrix = fish->matrix;
    nextRippleTime = 0.0f;
    Animation* fishAnim = fish && fish->model ? fish->model->animation : nullptr;
    jawNode = fishAnim ? fishAnim->GetNodeIndex("z_FSH_Jaw_Top") : -1;
    if (fishAnim) fishAnim->EnableCustomMatrices(true);

    splash = OrnAnimScript::Create("prop_water_splash");
    grasp = Model::Create("prop_ClampGun_Grasp", nullptr);
    graspPosition = GetTargetNodePos();
    graspRotation = OrnVector3(pitch, yaw, 0.0f);
    controllerModel = Model::Create("controller2", nullptr);
    if (controllerModel) controllerModel->SetRenderTypeOverride(3);
    controllerMaterial = Material::Create("controller");
}

void HarpoonGun::Deinit() {
    Mountable::Deinit();
    if (controllerModel) controllerModel->Destroy();
    if (controllerMaterial) controllerMaterial->Destroy();
    controllerModel = nullptr;
    controllerMaterial = nullptr;
    rope.Deinit();
    for (WaypointInfo& w : waypoints)
        w.Deinit();
    for (NyxUniformSpline& p : paths)
        p.Deinit();
    if (splash) splash->Destroy();
    splash = nullptr;
    if (grasp) grasp->Destroy();
    grasp = nullptr;
    // Stops the reel's sound, which could otherwise outlast the gun.
    reelSound.StopVoice();
}

// Builds the gun's flat frame, which the distances and sideways moves rest on. A heading of (0, 0,
// -1) gives side = (1, 0, 0). It is taken from the prop's yaw once, so it does not turn with the
// barrel.
void HarpoonGun::Resolve() {
    OrnProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    fishingGame =
        dynamic_cast<MiniGame5AFishing*>(scene ? scene->FindProp("MiniGame5AFishing") : nullptr);
    if (!fishingGame)
        OSReport("Warning: HarpoonGun: the level has no MiniGame5AFishing; the gun hooks "
                 "nothing\n");
    const float heading = matrix ? NyxMath_GetYaw(matrix) : 0.0f;
    forward = NyxMath_GetDirection(heading);
    side = CrossT(forward, OrnVector3(0.0f, 1.0f, 0.0f));
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    aimPoint = at + forward * kAimAhead;
    float h = 0.0f;
    // Seeds the remembered height, so that WaterHeight has an answer even before it first finds
    // water.
    waterHeight = WaterBelow(aimPoint, &h) ? h : aimPoint.y;
}

void HarpoonGun::Reset() {
    TurretHarpoon::Reset();
    SetTurretPY(0.0f, 0.0f);
    fishDistance = kStartDistance;
    fishYaw = fishYawTarget = 0.0f;
    // The piece is picked up here and not in Resolve; without the fishing prop it stays null, and
    // the code that moves it checks for that.
    catchObject = fishingGame ? fishingGame->rewards.part : nullptr;
    if (catchObject) catchObject->SetPos(PathAt(0, 0.0f, &NyxSpline_PositionMixer));
    FishSetPos(PathAt(1, 0.0f, &NyxSpline_PositionMixer));
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    // The rewards restart 200 behind the gun, on the land side of the aim. Land later puts the
    // piece at this restartPos.
    const OrnVector3 beside = at - forward * kRewardBehind;
    if (fishingGame) {
        Collectable* rewards[3] = {fishingGame->rewards.part, fishingGame->rewards.healthBonus,
                                   fishingGame->rewards.candy};
        for (Collectable* c : rewards)
            if (c) c->restartPos = beside;
    }
    if (catchObject) catchObject->bobbing = false;
}

// Runs both on mounting and on leaving, and leaves shotPhase to the caller. It also brings the
// fish out of kFishStopped, in which UpdateFish does nothing.
void HarpoonGun::Restart() {
    rope.numSegments = 0;
    SetTurretPY(0.0f, 0.0f);
    fishDistance = kStartDistance;
    graspPosition = GetTargetNodePos();
    graspRotation = OrnVector3(pitch, yaw, 0.0f);
    // After an earlier win there is no piece to hook: the fish swims from the start of its path
    // and can be hooked at once. Without a win the game begins with the piece, unless the fish is
    // already caught.
    if (fishingGame && fishingGame->rewards.winCount > 0) {
        pathPos = 0.0f;
        fishState = kFishSwimming;
        if (catchObject) catchObject->Disable();
        if (fish) fish->Enable();
    } else if (fishState != kFishCaught) {
        fishState = kFishPieceAdrift;
        if (catchObject) catchObject->Enable();
        if (fish) fish->Enable();
    }
}

void HarpoonGun::Stop() {
    shotPhase = kShotStopped;
    rope.numSegments = 0;
    SetTurretPY(0.0f, 0.0f);
    graspPosition = GetTargetNodePos();
    graspRotation = OrnVector3(0.0f, 0.0f, 0.0f);
    // A caught fish stays caught, so the Restart that follows does not bring the piece back adrift
    // before the win is counted.
    if (fishState != kFishCaught) fishState = kFishStopped;
}

void HarpoonGun::Message(OrnMessage* msg) {
    TurretHarpoon::Message(msg);
    reelSound.Message(msg);
    switch (msg->id) {
    case kMsgEnterMountable:
        shotPhase = kShotReady;
        Restart();
        break;
    case kMsgLeaveMountable:
        Restart();
        break;
    case kMsgMiniGameQuit:
    case kMsgMiniGameWin:
    case kMsgMiniGameLose:
        Stop();
        break;
    case kMsgHarpoonDrawPrompt:
        DoDraw();
        break;
    default:
        break;
    }
}

// ---- the fish and the piece ----

OrnVector3 HarpoonGun::PathAt(int i, float t, Matrix* mixer) {
    NyxUniformSpline& path = paths[i];
    if (path.numNodes < 2) {
        // A path without length: its one point (or the gun's place) and no direction.
        if (mixer == &NyxSpline_VelocityMixer) return OrnVector3(0.0f, 0.0f, 0.0f);
        return *waypoints[i].GetFirst();
    }
    float inverse = 1.0f;
    // For a direction the mixer's result is scaled by the factor that GetMeasure returns; a
    // position must not be scaled and goes out as it is.
    OrnVector3 v = path.GetMeasure(t, mixer, &inverse);
    return mixer == &NyxSpline_VelocityMixer ? v * inverse : v;
}

OrnVector3 HarpoonGun::FishPosition() const {
    return fish && fish->matrix ? fish->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

OrnVector3 HarpoonGun::JawPosition() const {
    Model* m = fish ? fish->model : nullptr;
    if (!m || !m->animation || jawNode < 0) return FishPosition();
    return m->GetNodeWorldPosition(jawNode);
}

OrnAnim* HarpoonGun::FishClip(int clip) const {
    return clip == kFishClipSwallow ? animSwallow : (clip == kFishClipReel ? animReel : animSwim);
}

// The clip number is recorded even when the clip is missing. FishClipEnded then reports it as
// over, so a fish without a swallow clip still moves on to swimming.
void HarpoonGun::FishPlay(int clip) {
    fishClip = clip;
    OrnAnim* anim = FishClip(clip);
    if (fish && fish->animScript && anim) fish->animScript->SetAnim(anim, 1.0f, 0.0f, 0);
}

bool HarpoonGun::FishPlaying(int clip) const {
    return fishClip == clip;
}

bool HarpoonGun::FishClipEnded() const {
    const OrnAnimScript* s = fish ? fish->animScript : nullptr;
    const OrnAnim* anim = FishClip(fishClip);
    // A script that has gone over to another animation also counts as ended, so the fish cannot
    // wait for a clip that no longer plays.
    if (!s || !anim || s->current.anim != anim) return true;
    return (s->current.state & kAnimStateEnded) != 0;
}

// Each success overwrites the shared waterHeight, so the fallback is the height at the last point
// asked about, by whichever caller.
float HarpoonGun::WaterHeight(const OrnVector3& p) {
    float h = 0.0f;
    if (WaterBelow(p, &h)) waterHeight = h;
    return waterHeight;
}

// Places the fish by its jaw, not its origin: with the jaw 80 ahead of the origin, the origin goes
// 80 behind p. The rotation is rebuilt from fishYaw on each call, so a new yaw shows only once the
// fish is placed again.
void HarpoonGun::FishSetPos(const OrnVector3& p) {
    if (!fish || !fish->matrix) return;
    const OrnVector3 j = JawPosition() - FishPosition();
    Matrix turn = Matrix::identity;
    turn.SetRotationYaw(fishYaw);
    Matrix* m = fish->matrix;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m->m[r][c] = turn.m[r][c];
    fish->SetPos(p - j);
    // Puts the fourth column back to 0, 0, 0, 1, so that the matrix stays a plain rotation and
    // translation.
    m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
    m->m[3][3] = 1.0f;
    if (fish->model) fish->model->SetLocalToWorldDirty();
}

bool HarpoonGun::HasCatchObject() const {
    return fishState == kFishPieceHooked || fishState == kFishHooked;
}

// The zero vector stands for nothing held; HasCatchObject tells that apart from a real position.
OrnVector3 HarpoonGun::GetCatchObjectPos() {
    if (fishState == kFishPieceHooked && catchObject && catchObject->matrix)
        return catchObject->matrix->GetTranslation();
    if (fishState == kFishHooked) return JawPosition();
    return OrnVector3(0.0f, 0.0f, 0.0f);
}

// More than a test: a hit also changes fishState, so call it once per landing of the harpoon. Only
// a drifting piece or a swimming fish can be hooked. An offset of (200, 0, 200) gives 80000 and
// hooks, while 300 along one axis gives 90000 and misses.
bool HarpoonGun::IsNearCatchObject(const OrnVector3& p) {
    // Without the fishing prop or its fish there is nothing to hook.
    if (!fishingGame || !fish) return false;
    if (fishState == kFishPieceAdrift && catchObject && catchObject->matrix) {
        const OrnVector3 d = p - catchObject->matrix->GetTranslation();
        if (Dot(d, d) < kHookRange2) {
            fishState = kFishPieceHooked;
            return true;
        }
    } else if (fishState == kFishSwimming) {
        const OrnVector3 d = p - FishPosition();
        if (Dot(d, d) < kHookRange2) {
            fishState = kFishHooked;
            FishPlay(kFishClipReel);
            return true;
        }
    }
    return false;
}

void HarpoonGun::AddEndPos(const OrnVector3& d) {
    const float dt = gUpdateTimeDelta;
    // The end moves against d: forward as the argument pulls the catch toward the gun, and side
    // moves it the opposite way along side.
    ropeEnd = ropeEnd - d;
    if (fishDistance > 60.0f) {
        ropeEnd.y = WaterHeight(ropeEnd) - 10.0f;
        // Tension shifts a hooked fish by up to 50 either way: at tension 1 the end lies 60 below
        // the water, at 0.5 it lies 10 below.
        if (fishState == kFishHooked) ropeEnd.y -= 100.0f * (tension - 0.5f);
    }
    if (fishState == kFishPieceHooked) {
        if (fishDistance > kCentreReach) {
            const OrnVector3 p = aimPoint + forward * fishDistance;
            const OrnVector3 w = p - GetCatchObjectPos();
            // Eases the piece onto the centre line ahead of the gun. With forward (0, 0, -1) and
            // the piece 5 to the right, w is (-5, 0, 0) and the y part is -5, so the end moves
            // left.
            if (CrossT(w, forward).y < 0.0f)
                ropeEnd = ropeEnd - side * (kCentreSpeed * dt);
            else
                ropeEnd = ropeEnd + side * (kCentreSpeed * dt);
            if (catchObject) catchObject->SetPos(ropeEnd);
        }
    } else {
        FishSetPos(ropeEnd);
    }
}

// Shared by the end of the swallow and by a broken line. The goal is the middle of the second
// path, and pathPos stays there until the fish arrives, so the normal swim continues without a
// jump.
void HarpoonGun::StartSwimBack() {
    pathPos = 0.5f;
    swimTimer = 0.0f;
    FishPlay(kFishClipSwim);
    swimFrom = FishPosition();
}

// Moves the fish and the piece by state. A hooked fish is absent here because Fight moves it
// through AddEndPos; caught and stopped fish stay where they are.
void HarpoonGun::UpdateFish(float dt) {
    switch (fishState) {
    case kFishPieceAdrift: {
        pathPos += pathRate[0] * dt;
        // One subtraction is enough as long as a frame's step is shorter than a whole lap.
        if (pathPos > 1.0f) pathPos -= 1.0f;
        OrnVector3 p = PathAt(0, pathPos, &NyxSpline_PositionMixer);
        float h = 0.0f;
        // Without water the path's own height is used here, not the last water height found.
        p.y = (WaterBelow(p, &h) ? h : p.y) + kPieceAbove;
        if (catchObject) catchObject->SetPos(p);
        // The fish lurks below the piece, deeper when farther off: 272 down at a distance of 1700,
        // 56 at 350. It therefore rises as the piece is reeled in.
        p.y -= 400.0f * fishDistance / 2500.0f;
        FishSetPos(p);
        fishYawTarget = NyxMath_GetYaw(PathAt(0, pathPos, &NyxSpline_VelocityMixer));
        break;
    }
    case kFishPieceHooked: {
        OrnVector3 p =
            catchObject && catchObject->matrix ? catchObject->matrix->GetTranslation() : ropeEnd;
        p.y -= 400.0f * fishDistance / 2500.0f;
        FishSetPos(p);
        break;
    }
    case kFishSwallowing:
    case kFishLineBroken: {
        // Only the swallow passes through here; after a break the swim clip is already playing.
        // The piece disappears once the clip is over, as the fish now has it.
        if (FishPlaying(kFishClipSwallow) && FishClipEnded()) {
            StartSwimBack();
            if (catchObject) catchObject->Disable();
            Rumble(1.0f, 1.0f, dt, 16);
        }
        if (FishPlaying(kFishClipSwim)) {
            const OrnVector3 q = PathAt(1, pathPos, &NyxSpline_PositionMixer);
            // The weight reaches 1 after kSwimTime: 0.25 * 4 = 1, and after one second the fish
            // has covered a quarter of the way. Changing one of the two numbers means changing the
            // other.
            OrnVector3 p = swimFrom + (q - swimFrom) * (0.25f * swimTimer);
            fishYawTarget = NyxMath_GetYaw(q - p);
            float h = 0.0f;
            p.y = (WaterBelow(p, &h) ? h : p.y) - kFishBelow;
            FishSetPos(p);
            swimTimer += dt;
            if (swimTimer >= kSwimTime) {
                swimTimer = 0.0f;
                // From here on the fish can be hooked; during the swim back a shot at it misses.
                fishState = kFishSwimming;
            }
        }
        break;
    }
    case kFishSwimming: {
        pathPos += pathRate[1] * dt;
        if (pathPos > 1.0f) pathPos -= 1.0f;
        OrnVector3 p = PathAt(1, pathPos, &NyxSpline_PositionMixer);
        float h = 0.0f;
        p.y = (WaterBelow(p, &h) ? h : p.y) - kFishBelow;
        FishSetPos(p);
        fishYawTarget = NyxMath_GetYaw(PathAt(1, pathPos, &NyxSpline_VelocityMixer));
        break;
    }
    default:
        break;
    }
}

// ---- the frame ----

void HarpoonGun::Update() {
    const float dt = gUpdateTimeDelta;
    // Cleared at the top of the frame; Fight sets it while the reel is held, and the reel sound
    // below follows it.
    reeling = false;
    TurretHarpoon::Update();

    if ((fishState == kFishSwallowing || fishState == kFishSwimming) && !VoiceOver::IsActive()) {
        hintTimer -= dt;
        if (hintTimer <= 0.0f) {
            switch (hintStep) {
            case 0:
                VoiceOver::Play(47, nullptr);
                hintTimer = 0.5f;
                hintStep = 1;
                break;
            case 1:
                VoiceOver::Play(48, nullptr);
                hintTimer = 0.25f;
                hintStep = 2;
                break;
            case 2:
                VoiceOver::Play(49, nullptr);
                hintTimer = 0.25f;
                hintStep = 3;
                break;
            default:
                hintTimer = 100000000.0f;
                break;
            }
        }
    }

    UpdateFish(dt);
    // MGFish's own update leaves out its animation, so the clip advances here, after UpdateFish
    // has read whether it ended.
    if (fish && fish->animScript && fish->model)
        fish->animScript->Animate(fish->model->animation, -1);

    if (fishState != kFishCaught && fish) {
        if (nextRippleTime < gb.levelTime) {
            nextRippleTime = gb.levelTime + OrnRand_Float(0.3f, 1.0f);
            OrnVector3 at = FishPosition();
            at.y = WaterHeight(at);
            const float dz = OrnRand_Float(-10.0f, 10.0f);
            const float dx = OrnRand_Float(-10.0f, 10.0f);
            at.x += dx;
            at.z += dz;
            const float size = OrnRand_Float(10.0f, 15.0f);
            if (ripple) ripple->EmitRipple(at, size, 2.0f);
        }
        // The product is just dt, capped at 1 so that a long frame cannot overshoot. The step is
        // applied twice: at a dt of 0.1 the yaw closes 19 percent of the gap.
        float k = 0.5f * 2.0f * dt;
        if (k > 1.0f) k = 1.0f;
        fishYaw += k * (fishYawTarget - fishYaw);
        fishYaw += k * (fishYawTarget - fishYaw);
    }

    if (splash && splash->current.anim)
        splash->Animate(splash->model ? splash->model->animation : nullptr, -1);
    reelSound.Update(kSoundHarpoonReel, true, reeling, this, nullptr, 0, -1);
    CalculateControllerDir();
    TraceLine();
}

void HarpoonGun::Update_Idle() {
    graspPosition = GetTargetNodePos();
    graspRotation = OrnVector3(0.0f, 0.0f, 0.0f);
}

void HarpoonGun::Update_Mounted() {
    const NyxInput* in = ActiveInput();
    if (!StickAtRest(in)) ProcessTurretPY(in->stickY, -in->stickX);
    graspPosition = GetTargetNodePos();
    graspRotation = OrnVector3(pitch, yaw, 0.0f);
    if (in && in->current[kFireButton] != 0.0f) fsm.SetState(this, kTurretFiring, true);
    // Measured along forward only, so sideways distance does not count: a fish 1200 ahead of the
    // aim point and 300 to the side is at 1200.
    fishDistance = Dot(FishPosition() - aimPoint, forward);
}

void HarpoonGun::Init_Firing() {
    ropeStart = ropeEnd = GetTargetNodePos();
    OrnVector3 d = GetTargetNodeDir();
    // A direction of almost no length is left as it is, because normalising it would divide by
    // about zero.
    if (Dot(d, d) > 0.000001f) d = Normalise(d);
    harpoonVelocity = d * kLaunchSpeed;
    shotPhase = kShotFlying;
    slack = 1.0f;
    tension = 0.0f;
    promptShown[0] = promptShown[1] = promptTarget[0] = promptTarget[1] = 0.0f;
    NyxSound_Play(kSoundHarpoonFire, 0, -1);
}

void HarpoonGun::Update_Firing() {
    const float dt = gUpdateTimeDelta;
    const NyxInput* in = ActiveInput();
    bool reelHeld = in && in->current[kReelButton] != 0.0f;
    if (reelLatch) {
        if (reelHeld)
            reelHeld = false;
        else
            reelLatch = false;
    }
    switch (shotPhase) {
    case kShotFlying: {
        // The position steps before gravity acts, so the first step follows the barrel exactly: at
        // a dt of 1/30 it is 50 long, and only then does the speed lose about 33 downward.
        ropeEnd = ropeEnd + harpoonVelocity * dt;
        const float h = WaterHeight(ropeEnd);
        if (ropeEnd.y < h) {
            ropeEnd.y = h;
            if (IsNearCatchObject(ropeEnd)) {
                shotPhase = kShotHooked;
                fightTimer = kStruggle;
                // A zero move changes no course but sets the end at its depth and brings a hooked
                // fish's jaw onto the line at once.
                AddEndPos(OrnVector3(0.0f, 0.0f, 0.0f));
                NyxSound_Play(kSoundHarpoonHook, 0, -1);
            } else {
                shotPhase = kShotMissed;
                if (splash) {
                    if (OrnAnim* a = splash->GetAnim("splash")) splash->SetAnim(a, 1.0f, 0.0f, 0);
                    if (splash->model) {
                        splash->model->SetPosition(ropeEnd);
                        splash->model->SetLocalToWorldDirty();
                    }
                }
                NyxSound_Play(kSoundHarpoonSplash, 0, -1);
                Rumble(1.0f, 1.0f, dt, 16);
            }
        }
        BuildRope();
        harpoonVelocity.y -= kGravity * dt;
        Rumble(0.05f, 0.0f, 0.5f * dt, 0);
        break;
    }
    case kShotDone:
        if (tension < 1.0f) tension = std::fmin(tension + dt, 1.0f);
        if (slack > 0.0f) slack = std::fmax(slack - dt, 0.0f);
        // The done phase lasts one update: the gun goes back to aiming and the rope's end returns
        // to the muzzle.
        fsm.SetState(this, kTurretMounted, true);
        ropeEnd = ropeStart;
        BuildRope();
        break;
    case kShotMissed: {
        if (tension < 1.0f) tension = std::fmin(tension + dt, 1.0f);
        if (slack > 0.0f) slack = std::fmax(slack - dt, 0.0f);
        BuildRope();
        const bool over =
            !splash || !splash->current.anim || (splash->current.state & kAnimStateEnded) != 0;
        // The gun cannot fire again until the splash has played out; without a splash clip the
        // miss is over at once.
        if (over) shotPhase = kShotDone;
        break;
    }
    case kShotHooked:
        Fight(dt, reelHeld);
        break;
    default:
        break;
    }
    fishDistance = Dot(FishPosition() - aimPoint, forward);
    // Stop has already put the grasp back at the muzzle, so a stopped shot must not move it to the
    // rope's end again.
    if (shotPhase != kShotStopped) {
        graspPosition = ropeEnd;
        graspRotation = OrnVector3(pitch, yaw, 0.0f);
    }
}

void HarpoonGun::ChooseFightTarget() {
    // The point lies at the fish's present distance, up to 0.9 of it to either side: 900 at a
    // distance of 1000.
    fightTarget =
        aimPoint + forward * fishDistance + side * (fishDistance * OrnRand_Float(-0.9f, 0.9f));
}

// One frame of a held line, in a fixed order: strain from the aim, tension toward its target, the
// fish's own moves, the gun's turn and the fish's drag on it, and last the reel. The reel's tests
// for a break, a bite and a landing rely on the tension and position worked out before them.
void HarpoonGun::Fight(float dt, bool reelHeld) {
    const NyxInput* in = ActiveInput();
    const OrnVector3 a = GetTargetNodeDir();
    const OrnVector3 n = a * -1.0f;
    const OrnVector3 v = aimPoint - ropeEnd;
    // The sideways offset of the rope's end from the aim line, positive toward side. Aiming along
    // (0, 0, -1) with the end 100 to the right gives +100.
    const float lateral = CrossT(v, n).y;

    const TurretBaseDescriptor* t = Type();
    // Half of 45 degrees already reaches the cap: an aim 9 degrees off the line adds 0.2, and 22.5
    // or more adds 0.5.
    const float anglePart = Clamp01(
        std::fabs(NyxMath_GetSmallestAngle(NyxMath_GetYaw(v), NyxMath_GetYaw(n))) / (kPi / 4.0f),
        0.5f);
    const float span = t ? t->maxPitch - t->minPitch : 1.0f;
    // Counts how far the aim is from the highest pitch: at -10 degrees it is 5 / 25 = 0.2, and
    // from -17.5 on it stays at 0.5.
    const float pitchPart =
        t && span != 0.0f ? Clamp01((t->maxPitch - NyxMath_GetPitch(a)) / span, 0.5f) : 0.0f;
    strain = 0.5f + anglePart + pitchPart;

    float target;
    if (fishState == kFishPieceHooked) {
        // The piece's target stays at 0.5 or below, so hauling it in cannot break the line.
        target = OrnRand_Float(0.45f, 0.5f);
    } else {
        // The strain runs from 0.5 to 1.5 and the pull from -0.5 to 0.5. A strain of 0.8 at full
        // pull gives 1.3, cut to 1; with the fish fully at rest it gives about 0.3.
        target = strain + fishPull;
        if (target < 1.0f) target = OrnRand_Float(target - 0.05f, target);
        target = Clamp01(target, 1.0f);
    }
    if (fishState == kFishHooked || fishState == kFishPieceHooked) {
        // The tension moves by at most 1 a second and stops exactly on the target.
        if (tension <= target)
            tension = std::fmin(tension + dt, target);
        else
            tension = std::fmax(tension - dt, target);
    }

    if (fishState == kFishHooked) {
        // A slack line lets the fish draw away from the gun at 100 a second, until it is 2500 out.
        if (tension < 0.5f && fishDistance < kSlackReach) AddEndPos(forward * (-kSlackDrift * dt));
        if (fightTimer > 0.0f) {
            bool away;
            // About three draws in four follow the sign of lateral, and the rest are close to an
            // even coin toss. The draw is made anew each frame, so the fish jerks from side to
            // side.
            if (OrnRand_Int(0, 1024) < 768)
                away = lateral > 0.0f;
            else
                away = OrnRand_Int(0, 1024) >= 511;
            if (away) {
                fishYawTarget = -kHalfPi;
                AddEndPos(side * (kStruggleSpeed * dt));
            } else {
                fishYawTarget = kHalfPi;
                AddEndPos(side * (-kStruggleSpeed * dt));
            }
            if (fishPull < 0.5f || OrnRand_Float(&viewSeed, 0.0f, 20.0f) > 15.0f)
                Rumble(0.0f, 0.25f, 0.5f * dt, 16);
            fishPull = std::fmin(fishPull + 0.5f * dt, 0.5f);
            fightTimer -= dt;
            if (fightTimer <= 0.0f) {
                // The fish tires only if the player's aim strains the line: 0.2 from pitch and
                // 0.25 from yaw make 0.95 and bring a rest. Otherwise it struggles for another
                // three seconds. The timer must not be left at 0, where neither branch would run.
                if (strain > 0.9f) {
                    fightTimer = -kRest;
                    ChooseFightTarget();
                } else {
                    fightTimer = kStruggleAgain;
                }
            }
        } else if (fightTimer < 0.0f) {
            fishPull = std::fmax(fishPull - 0.5f * dt, -0.5f);
            // A chance of about one in sixteen per frame to pick another point to wander to.
            if (OrnRand_Int(0, 2048) < 128) ChooseFightTarget();
            fightTimer += dt;
            if (fightTimer >= 0.0f) fightTimer = kStruggle;
            const OrnVector3 w = fightTarget - GetCatchObjectPos();
            if (CrossT(w, forward).y < 0.0f) {
                fishYawTarget = -kHalfPi;
                AddEndPos(side * (kRestSpeed * dt));
            } else {
                fishYawTarget = kHalfPi;
                AddEndPos(side * (-kRestSpeed * dt));
            }
        }
    }

    if (slack > 0.0f) slack = std::fmax(slack - dt, 0.0f);
    if (!StickAtRest(in)) {
        ProcessTurretPY(in->stickY, -in->stickX);
        ropeStart = GetTargetNodePos();
    }
    // A struggling fish drags the barrel toward its side, and a stick held fully over on an axis
    // cancels the drag on that axis. Tension 0.8 and an offset of 500 give a yaw input of 0.5 *
    // 0.8 * 0.5 = 0.2.
    if (std::fabs(lateral) > 10.0f && fishPull > 0.0f) {
        const float sx = in ? in->stickX : 0.0f, sy = in ? in->stickY : 0.0f;
        const float yawInput =
            std::fabs(sx) >= 1.0f
                ? 0.0f
                : 0.5f * (lateral > 0.0f ? tension : -tension) * std::fabs(lateral) / 1000.0f;
        const float pitchInput = std::fabs(sy) >= 1.0f ? 0.0f : 0.5f * tension;
        ProcessTurretPY(pitchInput, yawInput);
        ropeStart = GetTargetNodePos();
    }

    if (reelHeld) {
        reeling = true;
        if (fishState == kFishHooked || fishState == kFishPieceHooked) {
            // The exact comparison works because the tension is capped with fmin at 1. When the
            // target is lower, the easing above has already taken the tension off 1 in this frame,
            // so the line breaks only when strain and pull add up to 1 or more and the reel is
            // held.
            if (fishState == kFishHooked && tension == 1.0f) {
                shotPhase = kShotDone;
                fishState = kFishLineBroken;
                StartSwimBack();
                NyxSound_Play(kSoundLineBreak, 0, -1);
                Rumble(1.0f, 1.0f, 4.0f * dt, 16);
            }
            // Against the easing of 1 a second, reeling still gains 0.2 a second above the target,
            // so the player has to let go now and then.
            if (fishState != kFishPieceHooked)
                tension = std::fmin(tension + kReelTension * dt, 1.0f);
            // At full tension the reel brings nothing in.
            if (tension < 1.0f) AddEndPos(forward * (kReelSpeed * dt));
            if (fishState == kFishPieceHooked && fishDistance < kBiteDistance) {
                fishState = kFishSwallowing;
                swimTimer = 0.0f;
                FishSetPos(ropeEnd);
                FishPlay(kFishClipSwallow);
                NyxSound_Play(kSoundFishSwallow, 0, -1);
                // The bite frees the harpoon: the gun goes back to aiming while the fish swallows,
                // and the hints start from their first step.
                shotPhase = kShotDone;
                hintTimer = 0.0f;
                hintStep = 0;
                tension = 1.0f;
            } else if (fishState == kFishHooked && fishDistance < kLandDistance) {
                Land();
            }
            Rumble(0.0f, tension, 3.0f * dt, 16);
        }
    }
    // Once the fish is landed there is no line to draw, and rebuilding would bring back the
    // segments that Stop clears.
    if (fishState != kFishCaught) BuildRope();
}

void HarpoonGun::Land() {
    // Set before the win message goes out, because Stop, which that message leads to, keeps the
    // caught state only if it finds it.
    fishState = kFishCaught;
    if (catchObject) {
        catchObject->SetPos(catchObject->restartPos);
        // A piece already collected stays hidden, so a repeated win does not hand it out again.
        if (!(fishingGame && fishingGame->rewards.IsPartCollected())) catchObject->Enable();
    }
    MiniGame_SendCurrent(kMsgMiniGameWin);
    if (fish) fish->Disable();
}

void HarpoonGun::TraceLine() {
    if (!trace) return;
    const int t = int(tension * 100.0f + 0.5f);
    // Prints only when a state changes or the tension enters another tenth: 0.52 to 0.57 is
    // silent, 0.57 to 0.61 prints.
    if (shotPhase == tracedPhase && fishState == tracedFish && t / 10 == tracedTension / 10) return;
    tracedPhase = shotPhase;
    tracedFish = fishState;
    tracedTension = t;
    OSReport("harpoon: shot %d fish %d tension %.2f\n", shotPhase, fishState, double(tension));
}
