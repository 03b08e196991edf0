// Gorbin, the flooded arena's hunter: he runs at the hero across the piston platforms, jumps
// the gaps, dives in and swims where no platform is across, climbs back out and bites. Gum
// holds him 5 s and the companion's play-dead shock stuns him; nothing beats him. While the
// water is about to rise or rising he waits, riding his platform up or treading water.
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/bosses/mirel.h"
#include "game/bosses/waterarena.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"

// Runs one enemy through a table of states whose updates pick the next state with SetState. On
// land RunUpdate steers at runTarget and asks GapTest whether to jump or dive; Swim follows a path
// until it finds a ledge, and DiveOut climbs it and lands through LandedState. Update works around
// the states, keeping the platform ride and sight test current and sending him to the water states
// when he sinks too deep. Gum and stun arrive as messages, and in mid-air they are only remembered
// until he lands. Swimming and paddling switch gravity off, so a new way out of them has to
// restore it.
GumEffectInit gorbinGumInit[] = {
    {{"bicep_L", "fingers_L", "thigh_L", "Calf_L"}, {}},
    {{"fingers_R", "forearm_R", "Calf_L", "thigh_R"},
     {OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, -30, 0)}},
    {{"fingers_R", "bicep_R", "fingers_L", "bicep_L"},
     {OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, -30, 0)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

namespace {

const float kBlend = 0.1f;
const float kGumSeconds = 5.0f;
const float kRunSpeed = 2500.0f;
// Swimming holds him this far under the surface, and Update takes anything deeper as having fallen
// in. kTreadDepth must stay smaller: with water at 100 he treads at 50, above the limit of 35, so
// Update leaves the waiting state alone.
const float kBelowSurface = 65.0f;
const float kTreadDepth = 50.0f;
const float kSink = 0.001f;
const float kShimmyNearSq = 90000.0f; // 300
const float kBesideSq = 1600.0f;      // 40
const float kArrivedSq = 400.0f;      // 20
const float kBiteSq = 10000.0f;       // 100
const float kReaimSq = 10000.0f;      // 100
const float kAhead = 20.0f;
const float kProbeRadius = 10.0f;
const float kGroundDepth = 100.0f;
const float kGapReach = 200.0f;
const float kJumpBeyond = 40.0f;
const float kJumpSpeed = 800.0f;
const float kJumpLift = 450.0f;
const float kDiveSpeed = 400.0f;
const float kDiveLift = 350.0f;
const float kSwimSpeed = 300.0f;
const float kMinSwimLength = 100.0f;
const float kClimbRadius = 20.0f;
const float kClimbLift = 30.0f;
const float kClimbReach = 60.0f;
const float kClimbRayLift = 50.0f;
const float kClimbRayDepth = 100.0f;
const float kClimbBeyond = 20.0f;
const float kDiveOutLift = 750.0f;
const float kDiveOutSpeed = 1000.0f;
const float kDiveOutPush = 1000.0f;
const float kHoldSeconds = 5.0f;
const float kHoldRangeSq = 10000.0f; // 100
const float kPointBack = 50.0f;
const int kSkipMask = 0x40000000;

float HorizontalDistanceSq(const OrnVector3& a, const OrnVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Gives a level unit vector, or zero when one point is straight above the other, so callers can
// get no direction at all; JumpInit would then jump straight up.
OrnVector3 FlatDirection(const OrnVector3& from, const OrnVector3& to) {
    OrnVector3 d = to - from;
    d.y = 0.0f;
    return Tools_NormaliseOrZero(d);
}

bool InState(int s, std::initializer_list<int> list) {
    for (int x : list)
        if (x == s) return true;
    return false;
}

} // namespace

// ---- the type ----

void GorbinDescriptor::Init() {
    EnemyDescriptor::Init();
    melee01 = melee02 = swim = jumpOut = jumpIn = nullptr;
    holdEntry = holdLoop = holdExit = stun = stunRecover = attackIdle02 = nullptr;
}

void GorbinDescriptor::LoadDone() {
    // The base call comes first so that the values below are written over whatever it sets, and so
    // that the skip mask is added to rather than replaced.
    EnemyDescriptor::LoadDone();
    hitPoints = 3;
    // The square of 3000 units.
    attackDistanceSq = 9000000.0f;
    aimHeight = 50.0f;
    collisionShape = kEnemyShapeSphere;
    movement.radius = 50.0f;
    // The hex form names one exact float, the next one above 60; writing 60.0f would give a
    // different value.
    movement.centreHeight = 0x1.e00002p+5f; // 60.0000038
    movement.skipMask |= u32(kSkipMask);
    fallDeath = false;
    const EnemyAnimEntry clips[] = {
        {&melee01, "melee01"},
        {&melee02, "melee02"},
        {&swim, "swim01"},
        {&jumpOut, "JumpOut"},
        {&jumpIn, "JumpIn"},
        {&holdEntry, "HoldEntry"},
        {&holdLoop, "HoldLoop"},
        {&holdExit, "HoldExit"},
        {&stun, "Stun01"},
        {&stunRecover, "StunRecover01"},
        {&attackIdle02, "AttackIdle02"},
    };
    Enemy_LoadAnims(animScript, clips);
}

// ---- life ----

void Gorbin::Init() {
    Enemy::Init();
    gb.gameStateData.SetEnemyEncountered(kGorbinEnemyKind, true);
    // Three is the most nodes a path gets here: SwimInit adds two and a new aim in SwimUpdate adds
    // three.
    swimPath.Init(3, false);
    lastHeading = holdTimer = 0.0f;
    chasingShimmy = true;
    stunPending = false;
    platformData = nullptr;
    jumpTarget = runTarget = OrnVector3(0.0f, 0.0f, 0.0f);
    swimT = swimRate = 0.0f;
    traceOn = false;
    awake = false;
}

void Gorbin::LoadDone() {
    Enemy::LoadDone();
    fsm.Init(gorbinStates, kGorbinIdle, this);
    ResetData();
    platform = nullptr;
    // The old effect is torn down and blanked before a new one is set up, so a repeated load does
    // not carry over its state. Without a model the effect stays blank.
    gum.Deinit();
    gum = GumEffect{};
    if (model) gum.Init(gorbinGumInit, model);
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
}

void Gorbin::ResetData() {
    platformData = nullptr;
    lastHeading = movement.rot.y;
}

void Gorbin::Resolve() {
    Restart();
}

void Gorbin::Restart() {
    // Cleared before Idle is entered below, because IdleInit consults awake when it decides
    // whether to start a clip.
    awake = false;
    Enemy::Restart();
    ResetData();
    if (targetChar) {
        const OrnVector3 d = FlatDirection(GetPosition(), targetChar->GetPosition());
        // With the target straight above or below, the direction is zero and has no yaw, so he
        // keeps the rotation he has.
        if (d.MagnitudeSquared() > 0.0f) movement.rot.y = NormaliseAngle(NyxMath_GetYaw(d));
        lastHeading = movement.rot.y;
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, 0);
    }
    SetState(kGorbinIdle, true);
    if (gum.IsActive()) gum.Deactivate(false);
    PlatformDetach();
    chasingShimmy = true;
    stunPending = false;
}

void Gorbin::Deinit() {
    Enemy::Deinit();
    swimPath.Deinit();
}

bool Gorbin::IsDead() {
    return hitPoints < 1 || !updating || State() == kGorbinDeath;
}

// ---- riding ----

void Gorbin::PlatformAttach() {
    // The prop he stands on is read from the ground contact. He is ruled out as his own platform,
    // and with nothing underfoot any old ride ends and no new one begins.
    OrnCollisionResult* ground = movement.ground;
    OrnProp* under = ground && ground->info ? ground->info->owner : nullptr;
    if (under == this) under = nullptr;
    if (under != platform) PlatformDetach();
    if (!under) return;
    Character::PlatformAttach(under);
    // Set after the detach above, which clears platformData; the other way round the new
    // platform's data would be lost.
    platformData = Mirel_GetPlatform(under);
    if (traceOn)
        OSReport("gorbin: platform %s\n",
                 under->descriptor && under->descriptor->name ? under->descriptor->name : "?");
}

void Gorbin::PlatformDetach() {
    // Read before the base call ends the ride, so that the trace reports a detach only when there
    // was one.
    const bool riding = platform != nullptr;
    Character::PlatformDetach();
    platformData = nullptr;
    if (riding && traceOn) OSReport("gorbin: platform none\n");
}

// ---- the frame ----

void Gorbin::Update() {
    Enemy::Update();
    // A new sight test starts when the target changes or when the last one has gone idle;
    // otherwise the running test is left to finish.
    if (targetChar &&
        (targetChar != prevTargetChar || lineOfSight.state == LineOfSight::kStateIdle))
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, 0);
    lineOfSight.Update();
    OrnCollisionResult* ground = movement.ground;
    OrnProp* under = ground && ground->info ? ground->info->owner : nullptr;
    if (under == this) under = nullptr;
    const int s = State();
    // Losing the ground ends a ride in whatever state he is. A new ride is not taken up while
    // swimming or paddling, since those states place him by the water level.
    if (platform && !under)
        PlatformDetach();
    else if (under && under != platform && s != kGorbinSwim && s != kGorbinDogPaddle)
        PlatformAttach();
    const float water = Mirel_GetWaterHeight();
    // Rising water has overtaken the platform. With the surface at 400 he lets go once he is below
    // 335 and paddles; the return keeps the tests below from choosing a state again.
    if (platform && Mirel_IsWaterRising() && GetPosition().y < water - kBelowSurface) {
        PlatformDetach();
        SetGorbinState(kGorbinDogPaddle);
        return;
    }
    movement.vel.y -= kSink;
    // Catches a fall or a short jump as well as a dive. Rising water leads to paddling, which
    // follows the surface; still water leads straight to swimming.
    if (State() != kGorbinSwim && State() != kGorbinDogPaddle &&
        GetPosition().y < water - kBelowSurface)
        SetGorbinState(Mirel_IsWaterRising() ? kGorbinDogPaddle : kGorbinSwim);
}

void Gorbin::SetGorbinState(int s) {
    SetState(s, false);
}

bool Gorbin::WaterBusy() const {
    return Mirel_IsWaterAboutToRise() || Mirel_IsWaterRising();
}

void Gorbin::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgPlatformMove: {
        const OrnVector4* p = static_cast<Message_PlatformMove*>(message)->newPosition;
        if (p) SetPos(OrnVector3(p->x, p->y, p->z));
        return;
    }
    case kMsgPlayDeadAreaEffectDamage: {
        if (IsDead() || State() == kGorbinStunned) return;
        const Message_PlayDeadAreaEffectDamage* m =
            static_cast<Message_PlayDeadAreaEffectDamage*>(message);
        const OrnVector3 centre(m->position.x, m->position.y, m->position.z);
        const OrnVector3 at = GetPosition();
        // The range is strict and the height limit inclusive. With a squared range of 10000 and a
        // limit of 50, standing 60 across and 50 up gives 6100 and counts; 51 up does not. Written
        // as negated tests, they also turn away a NaN distance.
        if (!((at - centre).MagnitudeSquared() < m->rangeSquared) ||
            !(std::fabs(at.y - centre.y) <= m->heightLimit))
            return;
        // Set before the state is looked at. Outside the states listed below the flag waits:
        // LandedState acts on it after a jump or climb, and GummedInit drops it.
        stunPending = true;
        if (InState(State(),
                    {kGorbinIdle, kGorbinAttackIdle, kGorbinRun, kGorbinPoint, kGorbinBite}))
            SetState(kGorbinStunned, false);
        return;
    }
    case kMsgHeroRestarted:
        Restart();
        return;
    case kMsgActivate:
        Enemy::Message(message);
        // Must be set before Idle is entered again, as the point of the re-entry is to let
        // IdleInit run with him awake.
        awake = true;
        if (State() == kGorbinIdle) SetState(kGorbinIdle, true);
        return;
    default:
        Enemy::Message(message);
    }
}

void Gorbin::DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) {
    OrnVector3 contact;
    if (!WaterArena_ShotMeetsBounds(this, *test, &contact)) return;
    Enemy::DoProjectileCollisionTest(test);
}

void Gorbin::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    // Shots of every kind are answered as reflected; those that are not gum have no further
    // effect.
    hit->handled = kProjectileReflect;
    if (hit->projectileKind != kProjectileGum) return;
    // The gum starts its time at the hit, even in mid-air. A hit in a jump that lands 1 s later
    // leaves about 4 s of being held, because LandedState finds the effect still active.
    gum.Activate(kGumSeconds);
    if (!InState(State(), {kGorbinJump, kGorbinDiveIn, kGorbinDiveOut, kGorbinSwim}))
        SetState(kGorbinGummed, false);
}

// ---- small tools ----

void Gorbin::Stop() {
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Gorbin::Play(OrnAnim* anim) {
    PlayAnim(anim, kBlend);
}

// A null clip never counts as playing, even if the script has no current clip either, so a clip
// that failed to load is not mistaken for a running one.
bool Gorbin::Playing(const OrnAnim* anim) const {
    return anim && animScript.current.anim == anim;
}

void Gorbin::SetMotionBit(bool on) {
    WaterBoss_SetBit(&movement.motionFlags, kMotionSmoothYaw, on);
}

void Gorbin::SetCollisionBit(bool on) {
    WaterBoss_SetBit(&movement.collisionFlags, kMoveCollide, on);
}

// Takes the value from the shared type rather than a saved copy, so it undoes the zero set by
// swimming or paddling however often it is called.
void Gorbin::GravityBack() {
    movement.gravity = Descriptor()->movement.gravity;
}

void Gorbin::FaceDynamicTarget(const OrnVector3* point) {
    WaterBoss_FaceToward(this, point, &lastHeading);
}

void Gorbin::FaceStaticTarget() {
    movement.targetYaw = lastHeading;
}

// Height is left out, so a hero hanging well above or below still counts. 200 along x and 200
// along z give 80000, inside the limit of 90000.
bool Gorbin::IsNearDorvinShimmying() {
    Character* hero = gb.HeroCharacter();
    return hero && Hero_IsShimmying() &&
           HorizontalDistanceSq(hero->GetPosition(), GetPosition()) < kShimmyNearSq;
}

// Moves swimT on by one step, samples the path there and puts him on that point. If the point is
// over 100 away, or is the end and still over 20 away, the step is taken back so the path does not
// run ahead of him. False means he was already within 20 of the end, and he is then not moved.
bool Gorbin::UpdateSpline() {
    const float step = swimRate * gUpdateTimeDelta;
    swimT = Tools_Clamp(swimT + step, 0.0f, 1.0f);
    float inverse = 1.0f;
    const OrnVector3 p = swimPath.GetMeasure(swimT, &NyxSpline_PositionMixer, &inverse);
    const float e = std::sqrt(HorizontalDistanceSq(GetPosition(), p));
    if (e > 100.0f) {
        swimT -= step;
    } else if (swimT >= 1.0f) {
        if (e <= 20.0f) return false;
        swimT -= step;
    }
    SetStaticTargetPos(p);
    FaceDynamicTarget(moveTarget);
    SetPos(p);
    return true;
}

// The state a landing goes to: gummed, stunned, or running on.
void Gorbin::LandedState() {
    // Gum is asked first and wins over a waiting stun, which GummedInit then forgets, so he is
    // never held for one and then stunned for the other.
    if (gum.IsActive())
        SetState(kGorbinGummed, false);
    else if (stunPending)
        SetState(kGorbinStunned, false);
    else
        SetState(kGorbinRun, false);
}

// ---- Idle (0) and AttackIdle (1) ----

void Gorbin::IdleInit() {
    Stop();
    if (!WaterBoss_Asleep(this, awake)) Play(Type()->anims.GetRandomAttackIdle());
}

// The water warning interrupts at once, but the other choices wait for the clip to end. A clear
// line to the target is preferred; running needs the hero on a platform and not shimmying nearby.
void Gorbin::IdleUpdate() {
    FaceDynamicTarget(nullptr);
    if (Mirel_IsWaterAboutToRise()) {
        SetState(kGorbinWaitForWaterRise, false);
        return;
    }
    if (!IsAnimDone()) return;
    if (lineOfSight.HasMovementLOS())
        SetState(kGorbinMoveClose, false);
    else if (!IsNearDorvinShimmying() && Mirel_GetDorvinPlatform(nullptr))
        SetState(kGorbinRun, false);
    else
        Play(Type()->anims.GetRandomIdle());
}

void Gorbin::AttackIdleInit() {
    IdleInit();
}

void Gorbin::AttackIdleUpdate() {
    FaceDynamicTarget(nullptr);
    if (Mirel_IsWaterAboutToRise()) {
        SetState(kGorbinWaitForWaterRise, false);
        return;
    }
    if (!IsAnimDone()) return;
    // Unlike Idle, this puts running before closing in. If neither is open, about 70 in 100 clip
    // ends go back to Idle and the rest play another attack idle.
    if (Hero_IsInDieState())
        Play(Type()->anims.GetRandomAttackIdle());
    else if (!IsNearDorvinShimmying() && Mirel_GetDorvinPlatform(nullptr))
        SetState(kGorbinRun, false);
    else if (lineOfSight.HasMovementLOS())
        SetState(kGorbinMoveClose, false);
    else if (OrnRand_Float(0.0f, 1.0f) > 0.3f)
        SetState(kGorbinIdle, false);
    else
        Play(Type()->anims.GetRandomAttackIdle());
}

// ---- Gummed (2) ----

void Gorbin::GummedInit() {
    Play(Type()->anims.gum);
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    SetMotionBit(false);
    stunPending = false;
}

void Gorbin::GummedUpdate() {
    if (gum.IsActive()) return;
    SetState(WaterBusy() ? kGorbinWaitForWaterRise : kGorbinIdle, false);
}

// Runs on whichever way the state is left, so being pulled out early, by falling in the water for
// example, also ends the gum and brings yaw smoothing back.
void Gorbin::GummedDeinit() {
    SetMotionBit(true);
    if (gum.IsActive()) gum.Deactivate(false);
}

// ---- Death (3), entered by no transition ----

void Gorbin::DeathInit() {
    Play(Type()->anims.deathEntry);
    Stop();
}

void Gorbin::DeathUpdate() {
    FaceStaticTarget();
}

// ---- Run (4) ----

void Gorbin::RunInit() {
    Play(Type()->anims.run);
    speed = kRunSpeed;
    chasingShimmy = IsNearDorvinShimmying();
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    const OrnVector3 him = hero->GetPosition();
    PlatformData* theirs = Mirel_GetDorvinPlatform(nullptr);
    // When the hero shimmies near, or is within 40 on the level, he runs to a fixed node of the
    // hero's platform. Otherwise the target is a pointer to the hero's live position and follows
    // him.
    if (theirs && (chasingShimmy || HorizontalDistanceSq(him, GetPosition()) < kBesideSq)) {
        chasingShimmy = true;
        SetStaticTargetPos(theirs->GetNearestNode(him));
    } else {
        SetDynamicTargetPos(&hero->movement.pos);
    }
}

void Gorbin::RunUpdate() {
    if (WaterBusy()) {
        SetState(kGorbinWaitForWaterRise, false);
        return;
    }
    Character* hero = gb.HeroCharacter();
    PlatformData* mine = Mirel_GetPlatform(GetPosition(), nullptr);
    PlatformData* theirs = hero ? Mirel_GetDorvinPlatform(nullptr) : nullptr;
    // The hero is on no platform while Gorbin is on one. He heads for the platform nearest the
    // hero, measured at water level; if that is the one he stands on, he can get no closer and
    // waits.
    if (mine && !theirs && hero) {
        OrnVector3 him = hero->GetPosition();
        him.y = Mirel_GetWaterHeight();
        PlatformData* near = Mirel_FindNearestPlatform(him);
        if (!near || near == mine) {
            SetState(kGorbinAttackIdle, false);
            if (State() != kGorbinRun) return;
        } else {
            OrnVector3 node;
            near->FindNearestPlatformPoint(GetPosition(), &node);
            SetStaticTargetPos(node);
        }
    }
    // Copied once the target is settled, because the distance tests below, GapTest and DiveInInit
    // all work from runTarget.
    runTarget = moveTarget ? *moveTarget : staticTarget;
    const float d2 = HorizontalDistanceSq(runTarget, GetPosition());
    if (chasingShimmy) {
        if (d2 <= kArrivedSq) {
            SetState(kGorbinAttackIdle, false);
            return;
        }
    } else {
        if (Hero_IsInDieState()) SetState(kGorbinAttackIdle, false);
        if (gum.IsActive()) {
            SetState(kGorbinGummed, false);
            return;
        }
        // The gum test above must be able to override the change to AttackIdle, so leaving is
        // checked only after both.
        if (State() != kGorbinRun) return;
        // On the same platform he closes to 100 in three dimensions and bites if the way is clear.
        // On different ones he has to come within 20 on the level, and then only waits.
        if (mine && mine == theirs) {
            if ((runTarget - GetPosition()).MagnitudeSquared() <= kBiteSq) {
                SetState(lineOfSight.HasMovementLOS() ? kGorbinBite : kGorbinAttackIdle, false);
                return;
            }
        } else if (d2 <= kArrivedSq) {
            SetState(kGorbinAttackIdle, false);
            return;
        }
    }
    const int gap = GapTest();
    if (gap >= 0) SetState(gap, false);
}

// Returns the state to enter, or -1 to keep running. It looks for ground just ahead, then for
// something across the gap: ground or an obstacle that is no platform means run on, a platform
// means jump, and nothing within reach means dive.
int Gorbin::GapTest() {
    const OrnVector3 u = FlatDirection(GetPosition(), runTarget);
    const OrnVector3 a = GetPosition() + u * kAhead;
    OrnCollisionResult hit;
    hit.Init();
    if (OrnCollision_SweepSphereCollide(a, a - OrnVector3(0.0f, kGroundDepth, 0.0f), kProbeRadius,
                                        &hit, ORN_COLLISION_ALL, kSkipMask))
        return -1;
    hit.Init();
    if (!OrnCollision_SweepSphereCollide(a, a + u * kGapReach, kProbeRadius, &hit,
                                         ORN_COLLISION_ALL, kSkipMask))
        return kGorbinDiveIn;
    OrnProp* across = hit.info ? hit.info->owner : nullptr;
    if (!Mirel_GetPlatform(across)) return -1;
    // The landing point is set 40 past the edge so he comes down on the deck, not on its rim.
    // Running along x from 0 with the edge at 150, he aims for 190, at his own height.
    jumpTarget = hit.point + u * kJumpBeyond;
    jumpTarget.y = a.y;
    return kGorbinJump;
}

// ---- Jump (5) ----

void Gorbin::JumpInit() {
    Play(Type()->jumpIn);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.vel =
        FlatDirection(GetPosition(), jumpTarget) * kJumpSpeed + OrnVector3(0.0f, kJumpLift, 0.0f);
}

void Gorbin::JumpUpdate() {
    // Ground contact alone is not enough: he may still touch the platform he is leaving while
    // moving up, and that would end the jump as it starts.
    if ((movement.contactFlags & kContactGround) && movement.vel.y < 0.0f) LandedState();
}

// ---- DiveIn (6) ----

void Gorbin::DiveInInit() {
    Play(Type()->jumpIn);
    speed = 0.0f;
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    // The direction is normalised with its height and then the height is replaced, so a target far
    // above or below slows the dive. At 300 across and 400 up the level speed is 240, not 400.
    OrnVector3 v = Tools_NormaliseOrZero(runTarget - GetPosition()) * kDiveSpeed;
    v.y = kDiveLift;
    movement.vel = v;
}

void Gorbin::DiveInUpdate() {
    const float surface = Mirel_GetWaterHeight() - kBelowSurface;
    if (GetPosition().y > surface) return;
    OrnVector3 at = GetPosition();
    at.y = surface;
    SetPos(at);
    SetState(kGorbinSwim, false);
}

// ---- Swim (8) ----

void Gorbin::SwimInit() {
    Play(Type()->swim);
    // Swimming moves him with SetPos along the path, so gravity and collision would fight it.
    // SwimDeinit restores both.
    movement.gravity = 0.0f;
    SetCollisionBit(false);
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    OrnVector3 at = GetPosition();
    at.y = Mirel_GetWaterHeight() - kBelowSurface;
    SetPos(at);
    Character* hero = gb.HeroCharacter();
    runTarget = hero ? hero->GetPosition() : at;
    SetStaticTargetPos(runTarget);
    swimPath.numNodes = 0;
    swimPath.length = 0.0f;
    swimPath.AddNode(at);
    swimPath.AddNode(OrnVector3(runTarget.x, at.y, runTarget.z));
    swimT = 0.0f;
    // Turns speed into path fraction per second: 600 units give 0.5, so 2 s for the whole path.
    // Lengths under 100 count as 100, which caps the rate at 3 and avoids dividing by zero.
    swimRate = kSwimSpeed / (swimPath.length > kMinSwimLength ? swimPath.length : kMinSwimLength);
}

void Gorbin::SwimDeinit() {
    GravityBack();
    SetCollisionBit(true);
}

// Each update re-aims if the hero has moved, takes one step along the path, and then looks for a
// ledge to climb. Reaching the ledge, not the end of the path, is what leads out of the water.
void Gorbin::SwimUpdate() {
    Character* hero = gb.HeroCharacter();
    bool reaim = false;
    if (hero) {
        const bool shimmying = IsNearDorvinShimmying();
        PlatformData* theirs = shimmying ? Mirel_GetDorvinPlatform(nullptr) : nullptr;
        // Near a shimmying hero the aim is renewed on each update, at the closest node of his
        // platform. Otherwise it waits until he is over 100 from the last aim, which saves
        // rebuilding the path for small moves.
        if (theirs) {
            runTarget = theirs->GetNearestNode(hero->GetPosition());
            reaim = true;
        } else if (!shimmying && HorizontalDistanceSq(hero->GetPosition(), runTarget) > kReaimSq) {
            runTarget = hero->GetPosition();
            reaim = true;
        }
    }
    const OrnVector3 at = GetPosition();
    if (reaim) {
        swimPath.numNodes = 0;
        swimPath.length = 0.0f;
        swimPath.AddNode(at);
        // The extra node lies 50 along his minus z axis, the way he faces, so the new path sets
        // off in his present direction and bends towards the target.
        swimPath.AddNode(at - (matrix ? matrix->GetZAxis() : OrnVector3(0, 0, 1)) * kPointBack);
        swimPath.AddNode(OrnVector3(runTarget.x, at.y, runTarget.z));
        swimT = 0.0f;
    }
    UpdateSpline();
    const OrnVector3 u = FlatDirection(GetPosition(), runTarget);
    OrnVector3 from = GetPosition();
    from.y = Mirel_GetWaterHeight() + kClimbLift;
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_SweepSphereCollide(from, from + u * kClimbReach, kClimbRadius, &hit,
                                         ORN_COLLISION_ALL, kSkipMask))
        return;
    // Starts 50 above the contact and just behind the wall's face, so the ray down meets the top
    // of the ledge. For a contact at height 30 it searches from 80 down to -20; finding no floor
    // there, he keeps swimming.
    const OrnVector3 top = hit.point - hit.normal + OrnVector3(0.0f, kClimbRayLift, 0.0f);
    OrnCollisionResult floor;
    floor.Init();
    if (!OrnCollision_RayCollide(top, top - OrnVector3(0.0f, kClimbRayDepth, 0.0f), &floor,
                                 ORN_COLLISION_ALL, 0))
        return;
    jumpTarget = floor.point + u * kClimbBeyond;
    SetState(kGorbinDiveOut, false);
}

// ---- DogPaddle (9) ----

void Gorbin::DogPaddleInit() {
    Play(Type()->swim);
    // There is no exit function to undo this. The update leads to Swim, whose exit brings gravity
    // back, so any other way out would have to do it itself.
    movement.gravity = 0.0f;
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    OrnVector3 at = GetPosition();
    at.y = Mirel_GetWaterHeight() - kBelowSurface;
    SetPos(at);
    if (gum.IsActive()) gum.Deactivate(false);
}

void Gorbin::DogPaddleUpdate() {
    OrnVector3 at = GetPosition();
    // Read again on each update so that he rises with the surface.
    at.y = Mirel_GetWaterHeight() - kBelowSurface;
    SetPos(at);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (!Mirel_IsWaterRising()) SetState(kGorbinSwim, false);
}

// ---- DiveOut (7) ----

void Gorbin::DiveOutInit() {
    Play(Type()->jumpOut);
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, kDiveOutLift, 0.0f);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    GravityBack();
    // The target is moved 100 further along his minus z axis, so he goes on facing inward when he
    // comes down at jumpTarget.
    SetStaticTargetPos(jumpTarget - (matrix ? matrix->GetZAxis() : OrnVector3(0, 0, 1)) * 100.0f);
}

void Gorbin::DiveOutUpdate() {
    if (IsNearDorvinShimmying()) chasingShimmy = true;
    // He goes straight up first and gets his level speed only once he is falling, so that he
    // clears the edge before moving over it. The vertical speed is left to gravity.
    if (movement.vel.y < 0.0f && !(movement.accel.y > 0.0f)) {
        const OrnVector3 v = FlatDirection(GetPosition(), jumpTarget) * kDiveOutSpeed;
        movement.vel.x = v.x;
        movement.vel.z = v.z;
    }
    Character* hero = gb.HeroCharacter();
    // A hero who blocks the way is shoved along Gorbin's facing. The push is added on each update
    // that the contact lasts.
    if (hero && movement.wallProp == hero) {
        const OrnVector3 back = matrix ? matrix->GetZAxis() : OrnVector3(0, 0, 1);
        hero->movement.vel = hero->movement.vel - back * kDiveOutPush;
    }
    if (!(movement.contactFlags & kContactGround)) return;
    if (hero) SetDynamicTargetPos(&hero->movement.pos);
    LandedState();
}

// ---- Point (10), entered by no transition ----

void Gorbin::PointInit() {
    Play(Type()->melee01);
    Stop();
}

void Gorbin::PointUpdate() {
    FaceDynamicTarget(nullptr);
    if (!Mirel_GetDorvinPlatform(nullptr)) {
        SetState(kGorbinRun, false);
        return;
    }
    // The check on melee01 lets the follow-up clip start once; without it, each end of
    // attackIdle02 would start it over.
    if (IsAnimDone() && Playing(Type()->melee01)) Play(Type()->attackIdle02);
}

// ---- MoveClose (11) ----

void Gorbin::MoveCloseInit() {
    Play(Type()->anims.run);
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    speed = kRunSpeed;
}

void Gorbin::MoveCloseUpdate() {
    if (Mirel_IsWaterAboutToRise()) {
        SetState(kGorbinWaitForWaterRise, false);
        return;
    }
    // There is no gap test in this state, so losing the clear line is what stops him. AttackIdle
    // then decides whether to run instead.
    if (!lineOfSight.HasMovementLOS()) {
        SetState(kGorbinAttackIdle, false);
        return;
    }
    const OrnVector3 to = moveTarget ? *moveTarget : staticTarget;
    if ((to - GetPosition()).MagnitudeSquared() <= kBiteSq) SetState(kGorbinBite, false);
}

// ---- Bite (12) ----

void Gorbin::BiteInit() {
    Play(Type()->melee02);
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Gorbin::BiteUpdate() {
    // The bite plays to its end even if the water warning comes meanwhile; the warning is looked
    // at only afterwards.
    if (!IsAnimDone()) return;
    SetState(Mirel_IsWaterAboutToRise() ? kGorbinWaitForWaterRise : kGorbinAttackIdle, false);
}

// ---- Hold (13), entered by no transition ----

void Gorbin::HoldInit() {
    Play(Type()->holdEntry);
    Stop();
    holdTimer = 0.0f;
}

void Gorbin::HoldUpdate() {
    const GorbinDescriptor* t = Type();
    // The clip that is playing tells which stage the hold is in. Entry goes to the loop if the
    // target is within 100 when it ends, or else to the exit clip; the loop lasts 5 s, and the end
    // of the exit clip leaves the state.
    if (Playing(t->holdEntry)) {
        if (IsAnimDone() && distanceSqToTarget <= kHoldRangeSq) {
            Play(t->holdLoop);
            holdTimer = kHoldSeconds;
        } else if (IsAnimDone()) {
            Play(t->holdExit);
        }
    } else if (Playing(t->holdLoop)) {
        holdTimer -= gUpdateTimeDelta;
        if (holdTimer <= 0.0f) Play(t->holdExit);
    } else if (IsAnimDone()) {
        SetState(WaterBusy() ? kGorbinWaitForWaterRise : kGorbinAttackIdle, false);
    }
}

// ---- WaitForWaterRise (14) ----

void Gorbin::WaitForWaterRiseInit() {
    Play(Type()->anims.GetRandomAttackIdle());
    Stop();
}

void Gorbin::WaitForWaterRiseUpdate() {
    FaceDynamicTarget(nullptr);
    const float water = Mirel_GetWaterHeight();
    const GorbinDescriptor* t = Type();
    // The swim clip doubles as the flag for treading. Until it plays he is still standing, and
    // this branch returns before the code that sets his height by the water.
    if (!Playing(t->swim)) {
        // Standing on a floor above the water he waits there: treading from it would sink
        // him into the deck he stands on. Once the water reaches his feet, or nothing holds
        // him up, he treads.
        const float y = GetPosition().y;
        const bool held = movement.ground != nullptr && y > water;
        // With water at 100 and his position at 140, 140 - 50 is under 100, so he would tread, but
        // ground beneath him keeps him standing. At 100 or lower the ground no longer counts.
        if (y - kTreadDepth < water && !held) {
            PlatformDetach();
            Play(t->swim);
        } else if (IsAnimDone()) {
            if (!WaterBusy())
                SetState(kGorbinAttackIdle, false);
            else
                Play(t->anims.GetRandomAttackIdle());
        }
        return;
    }
    OrnVector3 at = GetPosition();
    at.y = water - kTreadDepth;
    SetPos(at);
    float floor = 0.0f;
    if (Tools_GetFloor(at, 20.0f, &floor, ORN_COLLISION_ALL, false) == kFloorSolid) {
        PlatformData* under = Mirel_GetPlatform(at, nullptr);
        // The detach before treading cleared platformData, so a platform found under him differs
        // from it and is boarded. Starting an idle clip ends the treading on the next update.
        if (under != platformData) {
            platformData = under;
            PlatformAttach();
            Play(t->anims.GetRandomAttackIdle());
        }
    }
    if (!WaterBusy()) SetState(kGorbinRun, false);
}

// ---- Stunned (15) ----

void Gorbin::StunnedInit() {
    Play(Type()->stun);
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    speed = 0.0f;
    SetMotionBit(false);
}

void Gorbin::StunnedUpdate() {
    // Two clips share this state: the end of the stun starts the recovery, and the end of the
    // recovery lets him go.
    if (!IsAnimDone()) return;
    if (Playing(Type()->stun)) {
        Play(Type()->stunRecover);
        return;
    }
    // Cleared so that the next landing does not stun him again for the same shock.
    stunPending = false;
    SetMotionBit(true);
    SetState(kGorbinAttackIdle, false);
}

// ---- the table ----

namespace {
// The cast to a Character member pointer is legal, but calling through it is defined only for an
// object that really is a Gorbin.
ImmediateFSM<Character>::StateFn G(void (Gorbin::*f)()) {
    return static_cast<ImmediateFSM<Character>::StateFn>(f);
}
} // namespace

// A state's number is its row, so the order must follow the state constants: DiveOut is row 7,
// before Swim, though its code stands after DogPaddle. The slots used are entry, exit and update.
const ImmediateFSM<Character>::State gorbinStates[kGorbinStateCount] = {
    {G(&Gorbin::IdleInit), nullptr, G(&Gorbin::IdleUpdate), nullptr},
    {G(&Gorbin::AttackIdleInit), nullptr, G(&Gorbin::AttackIdleUpdate), nullptr},
    {G(&Gorbin::GummedInit), G(&Gorbin::GummedDeinit), G(&Gorbin::GummedUpdate), nullptr},
    {G(&Gorbin::DeathInit), nullptr, G(&Gorbin::DeathUpdate), nullptr},
    {G(&Gorbin::RunInit), nullptr, G(&Gorbin::RunUpdate), nullptr},
    {G(&Gorbin::JumpInit), nullptr, G(&Gorbin::JumpUpdate), nullptr},
    {G(&Gorbin::DiveInInit), nullptr, G(&Gorbin::DiveInUpdate), nullptr},
    {G(&Gorbin::DiveOutInit), nullptr, G(&Gorbin::DiveOutUpdate), nullptr},
    {G(&Gorbin::SwimInit), G(&Gorbin::SwimDeinit), G(&Gorbin::SwimUpdate), nullptr},
    {G(&Gorbin::DogPaddleInit), nullptr, G(&Gorbin::DogPaddleUpdate), nullptr},
    {G(&Gorbin::PointInit), nullptr, G(&Gorbin::PointUpdate), nullptr},
    {G(&Gorbin::MoveCloseInit), nullptr, G(&Gorbin::MoveCloseUpdate), nullptr},
    {G(&Gorbin::BiteInit), nullptr, G(&Gorbin::BiteUpdate), nullptr},
    {G(&Gorbin::HoldInit), nullptr, G(&Gorbin::HoldUpdate), nullptr},
    {G(&Gorbin::WaitForWaterRiseInit), nullptr, G(&Gorbin::WaitForWaterRiseUpdate), nullptr},
    {G(&Gorbin::StunnedInit), nullptr, G(&Gorbin::StunnedUpdate), nullptr},
};
