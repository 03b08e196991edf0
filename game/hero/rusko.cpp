// The companion as a prop: its type, load and teardown, the frame in its order, the messages,
// the state table and the rule that picks the following states, the camera fade, platforms
// and the safe-position test.
#include "game/hero/rusko.h"

#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/str.h"
#include "engine/fx/grass.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/framework/heromessages.h"
#include "game/hero/herohudface.h"
#include "game/physics/watervolume.h"

namespace {

// ORed into the type's flags by RuskoDescriptor::LoadDone before the base LoadDone runs.
const u32 kTypeBelowWater = 0x200;
const u32 kTypeSortableGlobal = 0x800;
const float kTeleportDistance = 800.0f;
// Squared so LineOfSight can compare it with MagnitudeSquared and skip the root; the 400 long ray
// built there has to stay in step with it.
const float kSightRangeSquared = 160000.0f; // 400 units
const float kEnemyRange = 300.0f;
// The camera's line: from the eye to the hero's middle; the companion's body middle (half his
// 116 height) within this of it (his half width and the hero's) hides part of the hero.
const float kHeroMiddle = 60.0f;
const float kBodyMiddle = 58.0f;
// BodyInCameraLine squares this, so a body middle 50 off the line counts as hiding the hero (2500
// < 5625) and one 80 off does not (6400).
const float kLineClearance = 75.0f;

// The closing null ends the list, which carries no count.
const char* const pRuskoAnimEvents[] = {"FootStep", "JumpStart", "JumpLand", nullptr};

// The drop shadows under the body, head, neck and four feet.
const DropShadowNode shadowNodes[] = {
    {"Body", 35.0f, 0.5f, 0},          {"Head", 20.0f, 0.3f, 0},
    {"Neck_04", 20.0f, 0.3f, 0},       {"Foot_B_L", 15.000001f, 0.2f, 0},
    {"Foot_B_R", 15.000001f, 0.2f, 0}, {"Foot_F_L", 15.000001f, 0.2f, 0},
    {"Foot_F_R", 15.000001f, 0.2f, 0}, {nullptr, 0.0f, 0.0f, 0},
};
// Built from shadowNodes once the model is loaded, then handed to the drop shadow by Draw while
// the companion is drawn whole.
DropShadowNodeList shadowNodeList;

const char* const kRuvPointNames[4] = {"r_rsk_ruv_fl", "r_rsk_ruv_fr", "r_rsk_ruv_bl",
                                       "r_rsk_ruv_br"};
const char* const kFootNodeNames[4] = {"z_Rsk_Foot_F_L", "z_Rsk_Foot_F_R", "z_Rsk_Foot_B_L",
                                       "z_Rsk_Foot_B_R"};
const char* const kTailNodeNames[4] = {"z_Rsk_Tail_01", "z_Rsk_Tail_02", "z_Rsk_Tail_03",
                                       "z_Rsk_Tail_04_Tip"};

} // namespace

// Shared by the whole program, not held per companion: LoadDone fills it and Deinit clears it. An
// entry stays null when the script lacks the clip, and the code that plays or tests clips allows
// for that.
OrnAnim* ruskoAnm[kRuskoAnimCount];
// Indexed by RuskoAnim, so the order here must match the enum; a name moved alone would make
// PlayAnim start the wrong clip.
const char* const kRuskoAnimNames[kRuskoAnimCount] = {
    "bindpose",   "walk01",     "run01",      "run02",     "RunToWalk01", "JumpEntry01",
    "JumpLoop01", "JumpExit01", "FlyEntry01", "FlyLoop01", "FlyLoop02",   "FlyExit01",
    "idle01",     "idle02",     "idle03",     "idle04"};
const char* const kRuskoStateNames[kRuskoStateCount] = {
    "None",    "Idle",     "Walking",  "Dodging", "Jumping",      "Flying",
    "Falling", "Teleport", "PlayDead", "Shatter", "MiniGameWalk", "BirdChase"};

// Four sides, four diagonals and, last, one place raised by 200. Restart scales them by its ring
// number, so the first entry gives (0, 0, 100), then (0, 0, 200), up to 400. The raised entry must
// stay at index 8, because Restart starts him flying when that one is chosen.
const OrnVector3 kRuskoPlaceOffsets[9] = {
    OrnVector3(0.0f, 0.0f, 100.0f),    OrnVector3(100.0f, 0.0f, 0.0f),
    OrnVector3(0.0f, 0.0f, -100.0f),   OrnVector3(-100.0f, 0.0f, 0.0f),
    OrnVector3(100.0f, 0.0f, 100.0f),  OrnVector3(-100.0f, 0.0f, -100.0f),
    OrnVector3(100.0f, 0.0f, -100.0f), OrnVector3(-100.0f, 0.0f, 100.0f),
    OrnVector3(100.0f, 200.0f, 100.0f)};

// The state table.
#define RUSKO_STATE(i, d, u)                                                                       \
    {                                                                                              \
        static_cast<ImmediateFSM<Character>::StateFn>(i),                                          \
            static_cast<ImmediateFSM<Character>::StateFn>(d),                                      \
            static_cast<ImmediateFSM<Character>::StateFn>(u), nullptr                              \
    }
// State 0 has no functions at all, so the companion runs no behaviour in it; the hero's death puts
// him there.
#define RUSKO_EMPTY_STATE                                                                          \
    { nullptr, nullptr, nullptr, nullptr }
// Indexed by RuskoState, so rows and enum values must keep the same order. Each row gives init,
// deinit and update; a null init or deinit marks a state that needs no work on entering or
// leaving.
const ImmediateFSM<Character>::State ruskoStates[kRuskoStateCount] = {
    RUSKO_EMPTY_STATE,                                                            // 0
    RUSKO_STATE(&Rusko::State_IdleInit, nullptr, &Rusko::State_IdleUpdate),       // 1 Idle
    RUSKO_STATE(nullptr, nullptr, &Rusko::State_WalkingUpdate),                   // 2 Walking
    RUSKO_STATE(nullptr, nullptr, &Rusko::State_DodgingUpdate),                   // 3 Dodging
    RUSKO_STATE(&Rusko::State_JumpingInit, nullptr, &Rusko::State_JumpingUpdate), // 4 Jumping
    RUSKO_STATE(&Rusko::State_FlyingInit, &Rusko::State_FlyingDeinit,
                &Rusko::State_FlyingUpdate),                    // 5 Flying
    RUSKO_STATE(nullptr, nullptr, &Rusko::State_FallingUpdate), // 6 Falling
    RUSKO_STATE(&Rusko::State_TeleportInit, &Rusko::State_TeleportDeinit,
                &Rusko::State_TeleportUpdate), // 7 Teleport
    RUSKO_STATE(&Rusko::State_PlayDeadInit, &Rusko::State_PlayDeadDeinit,
                &Rusko::State_PlayDeadUpdate), // 8 PlayDead
    RUSKO_STATE(&Rusko::State_ShatterInit, &Rusko::State_ShatterDeinit,
                &Rusko::State_ShatterUpdate), // 9 Shatter
    RUSKO_STATE(&Rusko::State_MiniGameWalkInit, nullptr,
                &Rusko::State_MiniGameWalkUpdate), // 10 MiniGameWalk
    RUSKO_STATE(&Rusko::State_BirdChaseInit, &Rusko::State_BirdChaseDeinit,
                &Rusko::State_BirdChaseUpdate), // 11 BirdChase
};

// ---- the type ----

void RuskoDescriptor::Init() {
    // The base goes first so that the values below win over whatever it sets for the same fields.
    CharacterDescriptor::Init();
    classMask = kPropClassHero;
    movement.radius = 65.0f;
    movement.centreHeight = 80.0f;
    movement.gravity = -980.0f;
    movement.collisionFlags = 19;
    movement.motionFlags = 4;
    movement.mode = 1;
    movement.drag = 8.0f;
    movement.angularDrag = 3.1415927f;
    movement.slideIterations = 4;
    movement.unstickIterations = 6;
}

bool RuskoDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    // The chain stops at the first key that matches, and false tells the caller that the line
    // belongs to none of them.
    return line->LoadFloat("upVel", &upVel) || line->LoadFloat("power", &power) ||
           line->LoadFloat("spinRate", &spinRate) || line->LoadFloat("bounce", &bounce) ||
           line->LoadFloat("gravity", &gravity) || line->LoadFloat("life", &life);
}

void RuskoDescriptor::LoadDone() {
    flags |= kTypeBelowWater | kTypeSortableGlobal;
    CharacterDescriptor::LoadDone();
    if (animScript) animScript->InitEvents(pRuskoAnimEvents);
}

// ---- life cycle ----

void Rusko::Init() {
    Character::Init();
    shatterModel = nullptr;
    shatter = nullptr;
    rocketParticles = nullptr;
    // Set here and not in ClearVariables: the teleport distance, followOverride and
    // birdChaseActive are left alone by a restart, while heroDead is cleared by it.
    teleportDistance = kTeleportDistance;
    followOverride = 0;
    heroDead = 0;
    birdChaseActive = 0;
    platform = nullptr;
    followTarget = followVelocity = nullptr;
    tookHero = false;
    playingAnim = -1;
    // -1 marks an index as not found; LoadDone leaves it so when there is no model or animation to
    // look in.
    for (int i = 0; i < 4; i++)
        ruvPoints[i] = footNodes[i] = tailNodes[i] = -1;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void Rusko::LoadDone() {
    Character::LoadDone();
    RuskoDescriptor* type = static_cast<RuskoDescriptor*>(descriptor);
    // The shatter copy; without one the companion stays whole.
    if (model) {
        // The copy's name is the model's own with "Shatter" added, so a model named "Dog" looks
        // for "DogShatter".
        shatterModel = Model::Create(Str_Printf("%sShatter", model->GetName()), nullptr);
        if (shatterModel) {
            shatterModel->placement = matrix ? *matrix : model->placement;
            shatterModel->SetLocalToWorldDirty();
            shatter = NyxShatter_Add(shatterModel, type->gravity, type->bounce, type->life, 0.0f);
            // Held inactive from the start, since the whole model is what Draw shows until
            // drawWhole is cleared.
            if (shatter) shatter->active = 0;
        }
    }
    gb.companion = this;
    // Without an anim script the entries are set to null, so clips left from an earlier companion
    // cannot remain.
    for (int i = 0; i < kRuskoAnimCount; i++)
        ruskoAnm[i] = animScript.scriptTemplate ? animScript.GetAnim(kRuskoAnimNames[i]) : nullptr;
    if (model) shadowNodeList.Init(model, shadowNodes);
    NyxTrelliPlayer::RegisterDropShadow("Rusko", shadowNodes);
    if (model) refSpheres.Init(model, 100.0f, 100.0f);
    ruvSound.Init(0.5f);
    groupMask &= ~kCharacterMiniGameRestBit; // he stands by the hero in a minigame
    tailSpline.Init(4, false);
    // Has to follow the loading of the model and ruvSound.Init, because it writes the model's
    // alpha and stops that voice.
    ClearVariables();
    rocketParticles = GameParticles_CreateOwned<RocketParticleSystemRelative>(
        gb.sceneManager, "RocketParticleSystemRelative");
    if (rocketParticles) rocketParticles->Init(matrix);
    for (int i = 0; i < 4; i++) {
        ruvPoints[i] = model ? model->GetRefPointIndex(kRuvPointNames[i]) : -1;
        footNodes[i] =
            model && model->animation ? model->animation->GetNodeIndex(kFootNodeNames[i]) : -1;
        tailNodes[i] =
            model && model->animation ? model->animation->GetNodeIndex(kTailNodeNames[i]) : -1;
    }
}

void Rusko::Deinit() {
    // The platform may already be gone with the scene: it is not told.
    platform = nullptr;
    ruvSound.StopVoice();
    Character::Deinit();
    tailSpline.Deinit();
    // The spheres were set up only if there was a model, so their teardown depends on them being
    // there.
    if (refSpheres.spheres) refSpheres.Deinit();
    if (shatterModel) shatterModel->Destroy();
    shatterModel = nullptr;
    shatter = nullptr;
    // The exhaust is a prop of the scene, which takes it down with the level.
    rocketParticles = nullptr;
    // The clips were its model's: a companion made later must not play them.
    memset(ruskoAnm, 0, sizeof(ruskoAnm));
    // Only its own entry is cleared: if another companion has registered since, that one stays.
    if (gb.companion == this) gb.companion = nullptr;
}

// Puts the run-time state back to its start, both at load and at a restart. It resets movement and
// the state machine, places the companion, takes the hero as target again and turns towards him.
// Loaded resources are not touched.
void Rusko::ClearVariables() {
    movement.Reset();
    fsm.Init(ruskoStates, kRuskoIdle, this);
    const OrnVector3 start = gb.startPos;
    // A start position of exactly zero counts as not set and leaves the place that movement.Reset
    // gave. Otherwise he begins short of the hero along z: a start z of 500 becomes 340, and the
    // step below makes it 341.
    if (start.x != 0.0f || start.y != 0.0f || start.z != 0.0f) {
        movement.pos = start;
        movement.pos.z -= 160.0f;
    }
    movement.pos.z += 1.0f;
    movement.Update();
    turning = 0;
    hoverHeight = movement.pos.y;
    wobble[0] = wobble[1] = wobble[2] = 0.0f;
    // Until the hero exists the companion follows its own position.
    tookHero = gb.hero != nullptr;
    // A pointer into the hero, not a copy, so the target moves with him without further updates.
    // The velocity pointer stays null without a hero, which SpeedFactor reads as a target standing
    // still.
    followTarget = tookHero ? &gb.hero->movement.pos : &movement.pos;
    followVelocity = tookHero ? &gb.hero->movement.vel : nullptr;
    heading = OrnVector3(0.0f, 0.0f, 0.0f);
    headingYaw = 0.0f;
    // Starting from a zero heading, the smoothing yields a shortened vector in the target's exact
    // direction, so the yaw faces the target at once instead of turning there.
    UpdateHeading();
    UpdateYaw();
    drawWhole = 1;
    shatterTime = 0.0f;
    lostSightTime = -1.0f;
    pathBlocked = 0;
    // Only the yaw was wanted from the pass above. The smoothed vector starts again from zero, so
    // HeadingLength reads short of the real distance during the first frames.
    heading = OrnVector3(0.0f, 0.0f, 0.0f);
    jumping = airborne = heroDead = inCameraLine = 0;
    fadeTarget = fade = 1.0f;
    if (model) model->colour.w = fade;
    ruvSound.StopVoice();
    inCutscene = 0;
    deniedTime = 0.0f;
}

// Resets everything, then looks for a free place near the target. In the one level tested, with
// the hero mounted, the search is skipped and he idles where ClearVariables put him.
void Rusko::Restart() {
    ClearVariables();
    if (gb.gameStateData.GetCurrentLevel() == kLevelW6c && gb.hero && gb.hero->ride.mount) {
        SetState(kRuskoIdle, true);
        return;
    }
    // Tries up to 36 places, the nearest ring first, and takes the first one that passes. If none
    // does, he keeps the position from ClearVariables.
    for (int k = 1; k <= 4; k++)
        for (int i = 0; i < 9; i++) {
            OrnVector3 c = *followTarget + kRuskoPlaceOffsets[i] * float(k);
            // Lifted by the collision radius, so that the sphere tested by IsPosSafe does not
            // already cut into a floor at the target's height.
            c.y += movement.radius;
            if (!IsPosSafe(c)) continue;
            movement.pos = c;
            fadeTarget = 1.0f;
            if (i == 8) SetState(kRuskoFlying, true);
            return;
        }
}

// ---- queries ----

bool Rusko::RayCollide(const OrnVector3& start, const OrnVector3& end) {
    // Each call writes rayResult, so a hit has to be read before the next ray; IsPosSafe and
    // LineOfSight both cast through here.
    return OrnCollision_RayCollide(start, end, &rayResult, ORN_COLLISION_ALL, 0);
}

// A place is accepted if the body sphere touches nothing there and a ray 100 above the target
// reaches it unblocked. The ray rejects places that are free but lie behind a wall.
bool Rusko::IsPosSafe(OrnVector3 pos) {
    if (OrnCollision_SphereCollide(pos, movement.radius, nullptr, 0, ORN_COLLISION_ALL, 0) > 0)
        return false;
    const OrnVector3 up(0.0f, 100.0f, 0.0f);
    return !RayCollide(*followTarget + up, pos + up);
}

float Rusko::HeadingLength() const {
    return heading.Magnitude();
}

// Records the request even when the clip is missing, so IsAnim still answers true for it and
// AnimEndedOrLooped reports it as finished. An index out of range changes nothing.
void Rusko::PlayAnim(int anim, float speed, float blend, int flags) {
    if (anim < 0 || anim >= kRuskoAnimCount) return;
    playingAnim = anim;
    if (ruskoAnm[anim]) animScript.SetAnim(ruskoAnm[anim], speed, blend, flags);
}

bool Rusko::IsAnim(int anim) const {
    return playingAnim == anim;
}

bool Rusko::AnimEndedOrLooped() const {
    if (playingAnim < 0 || !ruskoAnm[playingAnim]) return true;
    return (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

// Grows by 1 for every 100 units beyond start: d 250, start 200 and offset 0.5 give 1.0. The
// result is held within 0.4 .. 1.0 only while the target stands still or has no velocity; with a
// moving target it may exceed 1 to catch up, or go below zero when d is well under start.
float Rusko::SpeedFactor(float d, float start, float offset) const {
    float s = 0.01f * (d - start) + offset;
    const bool still = !followVelocity || followVelocity->MagnitudeSquared() <= 0.0f;
    if (still) s = s < 0.4f ? 0.4f : (s > 1.0f ? 1.0f : s);
    return s;
}

// Two reasons: the straight distance, height included, exceeds teleportDistance, or the countdown
// kept by LineOfSight has run out. A steered target, a dead hero and the bird chase rule out both.
bool Rusko::ShouldTeleport() const {
    if (followOverride || heroDead || GetState() == kRuskoBirdChase) return false;
    const float r2 = teleportDistance * teleportDistance;
    if ((*followTarget - movement.pos).MagnitudeSquared() > r2) return true;
    // -1 means no countdown is running, so the lower bound keeps that value from passing as one
    // that has reached zero.
    return lostSightTime > -1.0f && lostSightTime <= 0.0f;
}

// ---- the frame ----

void Rusko::Update() {
    // The hero may load after the companion: take his position at the first frame he exists.
    if (!tookHero && gb.hero && followTarget == &movement.pos) {
        followTarget = &gb.hero->movement.pos;
        followVelocity = &gb.hero->movement.vel;
        tookHero = true;
    }
    if (CharacterDescriptor* d = Descriptor())
        d->SetSoundRangeOverride(gb.camera && gb.camera->IsMazeOverrideActive(), 4000.0f);
    Character::Update();
    // Moves from 1 to 2 once per crossing of the camera line, so the trace reports the finished
    // fade a single time.
    if (inCameraLine == 1 && fade <= 0.2f) {
        inCameraLine = 2;
        if (trace.on) OSReport("sightline: t=%.2f companion faded to %.2f\n", gb.levelTime, fade);
    }
    CollideWithEnemies();
    const int s = GetState();
    // These three states keep the yaw they have or set themselves; turning after the target would
    // fight them.
    if (s != kRuskoPlayDead && s != kRuskoShatter && s != kRuskoBirdChase) {
        UpdateHeading();
        UpdateYaw();
    }
    if ((movement.contactFlags & kContactGround) && GetState() != kRuskoPlayDead &&
        GetState() != kRuskoTeleport)
        airborne = 0;
    // Runs down the pause between two "denied" sounds that the play dead message starts.
    if (deniedTime > 0.0f) deniedTime -= gUpdateTimeDelta;
    const OrnVector3 p = movement.pos;
    OrnGrass_SetPushAwaySphere(OrnVector4(p.x, p.y, p.z, 100.0f), 1);
    if (GetState() != kRuskoShatter) {
        ProcessEvents();
        ProcessInput();
    }
    UpdatePlatforms();
    if (GetState() != kRuskoBirdChase) LineOfSight();
    Trace(gb.levelTime);
}

void Rusko::Trace(float levelTime) {
    const int state = GetState();
    if (!trace.Due(levelTime, state)) return;
    const char* name = state >= 0 && state < kRuskoStateCount ? kRuskoStateNames[state] : "none";
    OSReport("companion: t=%.2f state %d %s at %.1f %.1f %.1f\n", levelTime, state, name,
             movement.pos.x, movement.pos.y, movement.pos.z);
}

// Casts from 40 above his feet towards the target and runs a two second countdown while the view
// is blocked and the target is far. ShouldTeleport acts on that countdown, and
// CheckForCameraCollision hides him when it runs out.
void Rusko::LineOfSight() {
    const OrnVector3 pos = movement.pos;
    const OrnVector3 start = pos + OrnVector3(0.0f, 40.0f, 0.0f);
    OrnVector3 toTarget = *followTarget - pos;
    // Far means over 400 away, or more than 60 higher: 40 for the raised start plus 60 passes the
    // limit of 100.
    const bool far =
        toTarget.MagnitudeSquared() > kSightRangeSquared || start.y + toTarget.y - pos.y > 100.0f;
    OrnVector3 end = start + toTarget;
    if (far) {
        if (toTarget.MagnitudeSquared() > 0.000001f)
            toTarget = toTarget * (1.0f / toTarget.Magnitude());
        // A far target gets a ray of exactly 400, even if it counts as far through its height
        // alone and is nearer than that.
        end = start + toTarget * 400.0f;
    }
    if (lostSightTime != -1.0f) lostSightTime -= gUpdateTimeDelta;
    const bool hit = RayCollide(start, end);
    // During a teleport the countdown is neither cleared nor started anew, so a clear ray halfway
    // through cannot end the fade-out that depends on it.
    if (GetState() == kRuskoTeleport) return;
    if (!hit || !far)
        lostSightTime = -1.0f;
    else if (lostSightTime == -1.0f)
        lostSightTime = 2.0f;
}

// Eases the flat vector to the target, leaving height out. The two equal steps together close 1 -
// (1 - k) squared of the gap: at k = 0.1 that is 0.19. Capping k at 1 keeps a long frame from
// overshooting.
void Rusko::UpdateHeading() {
    float k = gUpdateTimeDelta;
    if (k > 1.0f) k = 1.0f;
    const OrnVector3 t(followTarget->x - movement.pos.x, 0.0f, followTarget->z - movement.pos.z);
    heading = heading + (t - heading) * k;
    heading = heading + (t - heading) * k;
}

void Rusko::UpdateYaw() {
    headingYaw = NyxMath_GetYaw(heading);
    // Must come before rot.y is overwritten, as it measures how far this frame turns him;
    // afterwards the difference would be zero.
    turning = std::fabs(NyxMath_GetSmallestAngle(movement.rot.y, headingYaw)) > 0.01f ? 1 : 0;
    movement.rot.y = headingYaw;
    // Set equal to the yaw, which leaves no remaining turn between the two.
    movement.targetYaw = headingYaw;
}

// Tells enemies within 300 where his body is. The message points at locals, so a receiver may use
// them only during the call, and a change to the point does not move him.
void Rusko::CollideWithEnemies() {
    if (!gb.sceneManager) return;
    OrnVector3 at = movement.pos;
    u32 slot = 0;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &at;
    m.radius = movement.radius;
    m.sender = nullptr;
    m.result = &slot;
    gb.sceneManager->SendMessage(&m, kPropClassEnemy, false, &at, kEnemyRange);
}

// Picks the following state; the first test that holds wins, so the order is the priority:
// slippery ground, height, water and missing ground come before obstacles, and distance comes
// last. The distance is the smoothed heading's length, not the true one. Without an override, 120
// gives Dodging, 170 stays Idle and 220 gives Walking.
void Rusko::UpdateState() {
    const OrnVector3 target = *followTarget;
    const OrnVector3 pos = movement.pos;
    const float d = HeadingLength();
    // He normally cruises 140 above the target; with an override he goes to the target's own
    // height.
    const float cruise = target.y + (followOverride ? 0.0f : 140.0f);
    int s = kRuskoIdle;
    float water = 0.0f;
    if (movement.ground && (movement.groundResult.flags & kSurfaceSlippery)) {
        s = kRuskoFlying;
        hoverHeight = target.y + 140.0f;
    } else if (target.y - pos.y > 280.0f) {
        s = kRuskoFlying;
        hoverHeight = target.y + 140.0f;
    } else if (followOverride && std::fabs(target.y - pos.y) >= 100.0f) {
        s = kRuskoFlying;
        hoverHeight = target.y;
    } else if (WaterVolume::IsWithin(pos, &water, nullptr)) {
        s = kRuskoFlying;
        hoverHeight = water + 140.0f;
        // Stops the fall or climb at once, so he does not carry it further into the water before
        // the hover height takes over.
        movement.accel.y = 0.0f;
        movement.vel.y = 0.0f;
    } else if (GetState() != kRuskoFlying && pos.y != 0.0f && [&] {
                   // A zero vector is the answer for no ground within 280 below. The probe runs
                   // only if the tests before it failed, and not while he is already flying.
                   const OrnVector3 g = TestForGroundCollision(280.0f);
                   return g.x == 0.0f && g.y == 0.0f && g.z == 0.0f;
               }()) {
        s = kRuskoFlying;
        hoverHeight = cruise;
    } else if (const int r = TestForPathCollision(80.0f)) {
        // The path test answers with the state that suits the obstacle, or 0 when the way is free,
        // so its result is used directly.
        s = r;
        if (r == kRuskoFlying) hoverHeight = cruise;
    } else if (d < 140.0f && !followOverride) {
        s = kRuskoDodging;
    } else if (d >= 200.0f) {
        s = kRuskoWalking;
    } else if (followOverride && d >= 60.000004f) {
        s = kRuskoWalking;
    }
    // Checked last because it overrules whatever was chosen above.
    if (ShouldTeleport()) s = kRuskoTeleport;
    // A state already running is not set again, which would restart it.
    if (s != GetState()) SetState(s, false);
}

// Projects the body's middle on the line from the eye to the hero's middle; t is the fraction
// along it, and only 0 to 1 lies between them. With the eye at (0, 60, 0), the hero at (0, 0, 500)
// and the companion at (50, 2, 250), t is 0.5 and the offset 50, so he is in the way.
bool Rusko::BodyInCameraLine() const {
    const Dorvin* hero = gb.hero;
    if (!gb.camera || !hero) return false;
    const OrnVector3 eye = gb.camera->GetSourcePos();
    const OrnVector3 line = hero->GetPosition() + OrnVector3(0.0f, kHeroMiddle, 0.0f) - eye;
    const OrnVector3 body = movement.pos + OrnVector3(0.0f, kBodyMiddle, 0.0f);
    const float l2 = line.MagnitudeSquared();
    // With the eye on the hero's middle there is no line, and the division below would be by zero.
    if (l2 < 0.000001f) return false;
    const float t = Dot(body - eye, line) / l2;
    const OrnVector3 off = body - (eye + line * t);
    return t > 0.0f && t < 1.0f && off.MagnitudeSquared() < kLineClearance * kLineClearance;
}

// Chooses the alpha to fade towards, starting from fully visible. Later tests overrule earlier
// ones: 0.2 when he is in the view, then 0 when he is almost at the eye or out of sight for too
// long.
void Rusko::CheckForCameraCollision() {
    fadeTarget = 1.0f;
    const int s = GetState();
    const OrnVector3 pos = movement.pos;
    if (gb.camera && s != kRuskoTeleport && s != kRuskoPlayDead) {
        const OrnVector3 p = gb.camera->GetSourcePos();
        const OrnVector3 q = gb.camera->GetTargetPos();
        float l = (q - p).Magnitude();
        if (l > 400.0f) l = 400.0f;
        const OrnVector3 dir = gb.camera->GetDir() * l;
        const OrnVector3 m = p - pos;
        const float b = 2.0f * Dot(m, dir);
        // Ray against a sphere of radius 60: a, b and c are the terms of the quadratic, and its
        // smaller root is the entry point as a fraction of dir. With him 200 straight ahead and
        // dir 400 long, the root is 0.35, which is 140 units, or 200 less the radius.
        const float c = m.MagnitudeSquared() - 3600.0005f;
        const float a = dir.MagnitudeSquared();
        const float disc = b * b - 4.0f * a * c;
        if (b <= 0.0f && disc >= 0.0f && a >= 0.00001f &&
            (-b - std::sqrt(disc)) / (2.0f * a) < 1.0f)
            fadeTarget = 0.2f;
        // Standing between the eye and the hero he fades as well, wherever he is along the
        // view: the ray above reaches only its first 400 and a sphere round his feet.
        const bool was = inCameraLine != 0;
        const bool in = BodyInCameraLine();
        // A value of 2 is kept while he stays in the line; only a fresh entry starts again at 1.
        if (!in)
            inCameraLine = 0;
        else if (!was)
            inCameraLine = 1;
        if (in) fadeTarget = 0.2f;
        if (trace.on && was != in)
            OSReport("sightline: t=%.2f companion %s at %.1f %.1f %.1f\n", gb.levelTime,
                     in ? "in" : "out", pos.x, pos.y, pos.z);
    }
    // Applies in every state, the excluded ones included: within 100 of the eye he would fill the
    // picture.
    if (gb.camera &&
        (gb.camera->GetSourcePos() - (pos + OrnVector3(0.0f, 50.0f, 0.0f))).MagnitudeSquared() <=
            10000.0f)
        fadeTarget = 0.0f;
    if (lostSightTime <= 0.0f && lostSightTime != -1.0f) fadeTarget = 0.0f;
}

void Rusko::Draw() {
    // The drop shadow goes with the whole model only; the pieces are drawn without one.
    if (drawWhole) {
        Character::Draw();
        if (gb.dropShadow && model)
            gb.dropShadow->AddList(model, &shadowNodeList, 1.0f, 1.0f, 0.0f, nullptr,
                                   ORN_COLLISION_ALL);
    } else if (shatter) {
        shatter->Draw();
    }
}

void Rusko::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgWalkToTargetPos: {
        // The pointer itself is kept, so the sender's vector must stay alive until another target
        // is set. followVelocity is not changed here.
        OrnVector3* target = static_cast<Message_WalkToTargetPos*>(message)->target;
        followTarget = target ? target : (gb.hero ? &gb.hero->movement.pos : &movement.pos);
        return;
    }
    case kMsgRuskoShatter:
        if (GetState() != kRuskoShatter) SetState(kRuskoShatter, false);
        return;
    case kMsgPlayDead: {
        Message_PlayDead* m = static_cast<Message_PlayDead*>(message);
        const int s = GetState();
        // No new start from these states: already playing dead counts as accepted, shattering or
        // teleporting as refused.
        if (s == kRuskoPlayDead || s == kRuskoShatter || s == kRuskoTeleport) {
            m->reply = s == kRuskoPlayDead ? 1 : 0;
            return;
        }
        // Needs a battery power of at least 100. Otherwise the battery display slides on with each
        // refusal, but the sound plays at most once a second.
        if (gb.gameStateData.GetBatteryPower() >= 100) {
            SetState(kRuskoPlayDead, false);
            m->reply = 1;
            return;
        }
        FrontEnd_Hud_SlideOn(HUD_BATTERY, true);
        if (deniedTime <= 0.0f) {
            NyxSound_Play(59, 0, -1);
            deniedTime = 1.0f;
        }
        m->reply = 0;
        return;
    }
    case kMsgRuskoActivate:
        Enable();
        return;
    case kMsgRuskoDeactivate:
        Disable();
        return;
    case kMsgDorvinCutsceneTransition:
        inCutscene = static_cast<Message_CutsceneTransition*>(message)->starting ? 1 : 0;
        if (inCutscene) ruvSound.StopVoice();
        return;
    case kMsgPlatformMove: {
        Message_PlatformMove* m = static_cast<Message_PlatformMove*>(message);
        if (!m->newPosition) return;
        // Takes the platform's position as it is; w is copied apart because the constructor takes
        // only three components.
        movement.pos = OrnVector3(m->newPosition->x, m->newPosition->y, m->newPosition->z);
        movement.pos.w = m->newPosition->w;
        movement.vel += m->movement;
        return;
    }
    case kMsgHeroDied:
        heroDead = 1;
        // Forced into the empty state, except that a running shatter is left to finish. heroDead
        // also blocks teleports until ClearVariables resets it.
        if (GetState() != kRuskoShatter) SetState(kRuskoNone, true);
        return;
    default:
        OrnProp::Message(message);
    }
}

// Feeds the camera the companion's data in the form of hero data, aimed 40 above his feet, so it
// can follow him instead.
void Rusko::UpdateGameCamera() {
    if (!gb.camera) return;
    HeroDataMessage data;
    if (matrix) data.heroMatrix = *matrix;
    data.targetPos = movement.pos + OrnVector3(0.0f, 40.0f, 0.0f);
    data.bInAir = false;
    data.unusedScale = 40.0f;
    data.unusedWord = 0;
    gb.camera->Message(&data);
}

void Rusko::UpdatePlatforms() {
    // Asked anew on each update, so stepping on, changing or leaving a platform all take this one
    // path.
    RidePlatform(PlatformUnder(movement.pos, 10.0f, 50.0f));
}
