// MsBrask's ground attacks and her air phase: the idles and laugh, the stomp and the shock
// wave, the fireball throw, walking home and being pushed; the mid-air volleys, the flights to
// the side, the dives and rises, the flight home and the landing. Also her facing, the path
// she flies along, the search for a free point on her flight circle, and her two fires.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/collision/collision.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/mirel.h"
#include "game/bosses/msbrask.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/physics/movementobject.h"
#include "game/props/hazards/stalactite.h"
#include "game/triggers/eventmessage.h"

namespace {

const float kShockwaveRangeSq = 122500.0f; // 350 squared
const float kThrowCone = 0.4f;
const float kWalkSpeed = 1000.0f;
const float kArrivedSq = 225.0f; // 15 squared
const float kShoveSpeed = 500.0f;
const float kTypeRadius = 60.0f;
const float kSideSpeed = 450.0f;
const float kDiveSpeed = 600.0f;
const float kCircleRadius = 1200.0f;
const float kDiveDepth = 2300.0f;
const float kLandShoveReach = 150.0f;
const float kLandShove = 1000.0f;
const float kPathAhead = 200.0f;
const float kPathLag = 100.0f;
const float kPathArrived = 20.0f;
const float kSweepRadius = 50.0f;
const float kSweepReach = 100.0f;
const int kCircleTries = 16; // pi/8 steps go round the whole circle

float RandomThrowDelay() {
    return OrnRand_Float(1.0f, 2.0f);
}

} // namespace

// ---- particles ----

OrnParticle* MsBrask_Emit(OrnParticleSystem* system, const OrnVector3& at, const OrnVector3& vel,
                          float sizeLo, float sizeHi, float spin, float alphaLo, float alphaHi) {
    // A missing system and a system that hands out no particle both end in a null return, so
    // callers must test the result before they touch it.
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return nullptr;
    const float angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->angle = angle;
    p->sinAngle = std::sin(angle);
    p->cosAngle = std::cos(angle);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->velocity = vel;
    d->sizeScale = OrnRand_Float(&viewSeed, sizeLo, sizeHi);
    d->spin = OrnRand_Float(&viewSeed, -spin, spin);
    d->alphaScale = OrnRand_Float(&viewSeed, alphaLo, alphaHi);
    return p;
}

OrnVector3 MsBrask_RandomBox(const OrnVector3& lo, const OrnVector3& hi) {
    // Three statements fix the draw order as x, y, z. As arguments of one constructor call the
    // draws could run in any order, and the same seed could give another point.
    const float x = OrnRand_Float(&viewSeed, lo.x, hi.x);
    const float y = OrnRand_Float(&viewSeed, lo.y, hi.y);
    const float z = OrnRand_Float(&viewSeed, lo.z, hi.z);
    return OrnVector3(x, y, z);
}

// ---- facing ----

void MsBrask::FaceDynamicTarget(const OrnVector3* point) {
    // The helper gets facingYaw by address and can change it; FaceStaticTarget is the step that
    // copies that yaw into movement.targetYaw. Where both are called, as in ThrowUpdate, this one
    // goes first so that the copy is this frame's.
    WaterBoss_FaceToward(this, point, &facingYaw);
}

void MsBrask::FaceStaticTarget() {
    movement.targetYaw = facingYaw;
}

// ---- ground states ----

void MsBrask::IdleInit() {
    Stop();
    Play(Type()->anims.GetRandomIdle());
}

void MsBrask::IdleUpdate() {
    FaceDynamicTarget(nullptr);
    if (IsAnimDone() && !StateTransition()) Play(Type()->anims.GetRandomIdle());
}

void MsBrask::AttackIdleInit() {
    Stop();
    Play(Type()->anims.GetRandomAttackIdle());
}

void MsBrask::AttackIdleUpdate() {
    FaceDynamicTarget(nullptr);
    if (IsAnimDone() && !StateTransition()) SetState(kBraskIdle, false);
}

void MsBrask::LaughInit() {
    Stop();
    Play(Type()->laugh);
    laughDelay = 10.0f;
}

void MsBrask::LaughUpdate() {
    FaceStaticTarget();
    if (IsAnimDone() && !StateTransition()) SetState(kBraskIdle, false);
}

void MsBrask::StompInit() {
    Stop();
    Play(Type()->melee01);
    // A stomp weighs five in attackCount where a shock wave or a fireball throw weighs one.
    // WalkUpdate at home, PushedInit and LandInit set the count back to 0.
    attackCount += 5;
}

void MsBrask::StompUpdate() {
    FaceDynamicTarget(nullptr);
    if (Event(kBraskEvStomp)) {
        ImpactFeedback(OrnVector3(10.0f, 200.0f, 10.0f), 0.5f);
        if (stalactiteSpawner) {
            OrnMessage on{kMsgActivate};
            stalactiteSpawner->Message(&on);
        }
    }
    if (!IsAnimDone()) return;
    // Counted at the end of the clip, so a stomp that is cut short does not count. With
    // GetStompMax() at 2, the first full stomp leaves stompRequest as it was and the second clears
    // it.
    stompCount++;
    if (stompCount >= GetStompMax()) stompRequest = false;
    if (!StateTransition()) SetState(kBraskIdle, false);
}

void MsBrask::ShockwaveInit() {
    Stop();
    Play(Type()->melee01);
    shockwavePending = true;
    attackCount += 1;
}

void MsBrask::ShockwaveDeinit() {
    shockwaveDelay = 2.0f;
    throwDelay = RandomThrowDelay();
}

void MsBrask::ShockwaveUpdate() {
    FaceDynamicTarget(nullptr);
    if (Event(kBraskEvStomp)) {
        ImpactFeedback(OrnVector3(10.0f, 200.0f, 10.0f), 0.5f);
        shockwave.Create(GetPosition());
        shockwavePending = false;
    }
    if (!IsAnimDone()) return;
    shockwaveDelay = 2.0f;
    if (!StateTransition()) SetState(kBraskIdle, false);
}

void MsBrask::ThrowInit() {
    Stop();
    Play(Type()->rangedGet01);
    attackCount += 1;
}

void MsBrask::ThrowUpdate() {
    const MsBraskDescriptor* d = Type();
    FaceDynamicTarget(nullptr);
    FaceStaticTarget();
    const int count = GetThrowMax();
    const OrnVector3 hand = NodePosition(fireballNodeRight);
    for (int i = 0; i < count; i++) {
        MsBraskFireball* f = fireballs[i];
        if (!f) continue;
        f->SetPos(hand);
        if (Event(kBraskEvShow)) f->Show();
        if (Event(kBraskEvThrow)) {
            // Restarting this delay at the throw also keeps the close-range check below from
            // firing in the frame in which a ball leaves her hand.
            shockwaveDelay = 2.0f;
            f->Throw(targetChar, i);
        }
    }
    // A target within 350 units breaks off the throw for a shock wave. An offset of (300, 0, 100)
    // gives 100000 and counts as near; (300, 0, 200) gives 130000 and does not. Balls already
    // shown are tossed first, so they are not left at her hand.
    if (shockwaveDelay <= 0.0f && targetChar &&
        (targetChar->GetPosition() - GetPosition()).MagnitudeSquared() <= kShockwaveRangeSq) {
        if (fireballs[0] && fireballs[0]->shown)
            for (int i = 0; i < count; i++)
                if (fireballs[i]) fireballs[i]->Toss(Facing(), i);
        SetState(kBraskShockwave, false);
        return;
    }
    if (!IsAnimDone()) return;
    // The clips run get, show, throw. At the end of the show clip she holds until her yaw is
    // within 0.4 of its target: yaw 1.0 with target 1.3 starts the throw, with target 1.5 she
    // waits and is tested again next frame.
    if (Plays(d->rangedGet01)) {
        Play(d->rangedShow01);
    } else if (Plays(d->rangedShow01)) {
        if (std::fabs(NyxMath_GetSmallestAngle(movement.rot.y, movement.targetYaw)) < kThrowCone)
            Play(d->rangedThrow01);
    } else {
        throwDelay = RandomThrowDelay();
        if (!StateTransition()) SetState(kBraskIdle, false);
    }
}

void MsBrask::WalkInit() {
    Stop();
    SetStaticTargetPos(Home());
    speed = kWalkSpeed;
    Play(Type()->anims.walk);
}

void MsBrask::WalkUpdate() {
    if (Event(kBraskEvStep)) ImpactFeedback(OrnVector3(0.0f, 10.0f, 0.0f), 0.4f);
    if (Character* hero = gb.HeroCharacter()) {
        OrnVector3 away = hero->GetPosition() - GetPosition();
        away.y = 0.0f;
        const float reach = hero->movement.radius + kTypeRadius;
        // With a hero radius of 40 the reach is 100, so a hero 80 away on the flat is sent off at
        // 500. His velocity is replaced, which also ends a rise or fall. At the very same spot the
        // direction is zero and he just stops.
        if (away.MagnitudeSquared() < reach * reach) {
            const OrnVector3 push = Tools_NormaliseOrZero(away) * kShoveSpeed;
            hero->movement.vel = OrnVector3(push.x, 0.0f, push.z);
        }
    }
    if (homeDistanceSq > kArrivedSq) return;
    // Home: she stops there while she waits for something to do.
    speed = 0.0f;
    attackCount = 0;
    FaceDynamicTarget(nullptr);
    // The result of StateTransition is dropped here: if it picks nothing she stays in this state
    // with speed 0, and the next frame comes through here again instead of going to the idle.
    if (targetChar && distanceSqToTarget <= Type()->attackDistanceSq)
        StateTransition();
    else
        SetState(kBraskIdle, false);
}

void MsBrask::PushedInit() {
    speed = 0.0f;
    Play(Type()->pushed01);
    attackCount = 0;
}

void MsBrask::PushedUpdate() {
    FaceStaticTarget();
    if (Event(kBraskEvLand)) ImpactFeedback(OrnVector3(0.0f, 10.0f, 0.0f), 0.5f);
    if (!IsAnimDone()) return;
    if (IsInWater())
        SetState(kBraskFlinch, false);
    else if (!StateTransition())
        SetState(kBraskIdle, false);
}

// ---- the air phase ----

void MsBrask::StartPath(const OrnVector3* nodes, int count) {
    // Empties the path in place and fills it again. flightT has to go back to 0 with it: a
    // finished flight leaves it at 1, and FlyAlongSpline would then report the new path as done at
    // once.
    flightPath.numNodes = 0;
    flightPath.length = 0.0f;
    flightT = 0.0f;
    for (int i = 0; i < count; i++)
        flightPath.AddNode(nodes[i]);
}

void MsBrask::MidAirThrowInit() {
    Stop();
    Play(Type()->midAirThrow01);
    fireballsThrown = fireballsShown = 0;
}

void MsBrask::MidAirThrowUpdate() {
    FaceDynamicTarget(nullptr);
    FaceStaticTarget();
    const OrnVector3 right = NodePosition(fireballNodeRight);
    const OrnVector3 left = NodePosition(fireballNodeLeft);
    const bool twice = hitCount > 1;
    if (Event(kBraskEvShow)) {
        for (int k = 0; k < (twice ? 2 : 1) && fireballsShown < kBraskFireballs; k++) {
            if (fireballs[fireballsShown]) fireballs[fireballsShown]->Show();
            fireballsShown++;
        }
    }
    if (Event(kBraskEvThrow)) {
        for (int k = 0; k < (twice ? 2 : 1) && fireballsThrown < kBraskFireballs; k++) {
            const int slot = fireballsThrown;
            // With two balls an event, slots 0, 1, 2 and 3 get aims 0, 3, 0 and 4; with one ball k
            // stays 0 and so does the aim.
            const int aim = k == 0 ? 0 : slot == 1 ? 3 : 4;
            if (fireballs[slot]) fireballs[slot]->Throw(targetChar, aim);
            fireballsThrown++;
        }
    }
    // Starts at the first ball not yet thrown and runs after the throw event, so a ball released
    // this frame is not pulled back to a hand.
    for (int i = fireballsThrown; i < kBraskFireballs; i++) {
        if (!fireballs[i]) continue;
        const bool inLeft = twice ? (i == 2 || i == 3) : i == 1;
        fireballs[i]->SetPos(inLeft ? left : right);
    }
    if (!IsAnimDone()) return;
    attackCount++;
    // The volleys left: three in total when hitCount is 1, otherwise four. With three, attackCount
    // 1 leads to the side flight, 2 to a dive, and 3 leaves 0, so she flies home. With four, both
    // 2 and 3 lead to a dive.
    const int left_ = (hitCount == 1 ? 3 : 4) - attackCount;
    if (left_ <= 0)
        SetState(kBraskFlyToCentre, false);
    else if (attackCount == 1)
        SetState(kBraskFlyToSide, false);
    else
        SetState(kBraskDescend, false);
}

void MsBrask::FlyToSideInit() {
    Stop();
    Play(Type()->flyLoop01);
    FindFlyToSideTarget(&flyTarget);
    const OrnVector3 at = GetPosition();
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    const OrnVector3 nodes[] = {at, at - z * kPathAhead, flyTarget};
    StartPath(nodes, 3);
}

void MsBrask::FlyToSideUpdate() {
    if (FlyAlongSpline(kSideSpeed)) SetState(kBraskDescend, false);
}

void MsBrask::DescendInit() {
    Stop();
    const OrnVector3 at = GetPosition();
    const OrnVector3 nodes[] = {at, at - OrnVector3(0.0f, kDiveDepth, 0.0f)};
    StartPath(nodes, 2);
    Play(Type()->descendEntry01);
    // At 0 the wait at the bottom ends on the first frame there; a larger value would hold her
    // below for that long.
    descendTimer = 0.0f;
}

void MsBrask::DescendUpdate() {
    const MsBraskDescriptor* d = Type();
    FaceDynamicTarget(nullptr);
    // She hangs in place through the entry; without the entry clip she dives at once.
    if (d->descendEntry01 && Plays(d->descendEntry01)) {
        if (IsAnimDone()) Play(d->descendLoop01);
        return;
    }
    if (!FlyAlongSpline(kDiveSpeed)) return;
    FaceDynamicTarget(nullptr);
    descendTimer -= gUpdateTimeDelta;
    if (descendTimer <= 0.0f) SetState(kBraskAscend, false);
}

void MsBrask::AscendInit() {
    Stop();
    Play(Type()->ascendLoop01);
    FindAscendTarget(&flyTarget);
    // Moves her in one jump to the depth below the new point. GetPosition() is read after this, so
    // the path starts down there and goes straight up.
    SetPos(flyTarget - OrnVector3(0.0f, kDiveDepth, 0.0f));
    const OrnVector3 nodes[] = {GetPosition(), flyTarget};
    StartPath(nodes, 2);
}

void MsBrask::AscendUpdate() {
    const bool arrived = FlyAlongSpline(kDiveSpeed);
    FaceDynamicTarget(nullptr);
    if (!arrived) return;
    SetState(kBraskMidAirThrow, false);
    const OrnVector3 at = GetPosition();
    NyxSound_Play3d(kBraskAscendSound, &at, 0, -1, 0.0f, 0.0f);
}

void MsBrask::FlyToCentreInit() {
    Stop();
    Play(Type()->flyLoop01);
    const OrnVector3 at = GetPosition();
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    const OrnVector3 nodes[] = {at, at - z * kPathAhead, Home()};
    StartPath(nodes, 3);
}

void MsBrask::FlyToCentreUpdate() {
    const MsBraskDescriptor* d = Type();
    if (d->flyLoop01 && !Plays(d->flyLoop01)) return;
    if (FlyAlongSpline(kSideSpeed)) SetState(kBraskLand, false);
}

void MsBrask::LandInit() {
    Stop();
    Play(Type()->flyExit01);
    movement.gravity = Type()->movement.gravity;
    SetWorldCollision(true);
    attackCount = 0;
}

void MsBrask::LandUpdate() {
    FaceDynamicTarget(nullptr);
    if (Event(kBraskEvLand)) {
        ImpactFeedback(OrnVector3(10.0f, 200.0f, 10.0f), 0.5f);
        if (stalactiteSpawner) {
            OrnMessage on{kMsgActivate};
            stalactiteSpawner->Message(&on);
        }
    }
    Character* hero = gb.HeroCharacter();
    if (hero && (hero->GetPosition() - GetPosition()).MagnitudeSquared() <=
                    kLandShoveReach * kLandShoveReach) {
        // The Z axis of his orientation: the opposite of the way he faces.
        const OrnVector3 z = hero->matrix ? hero->matrix->GetZAxis()
                                          : NyxMath_GetDirection(hero->movement.rot.y) * -1.0f;
        hero->movement.vel += z * kLandShove;
    }
    // A landing without a clip counts as finished, so a missing clip cannot keep her in this
    // state. Ground movement comes back just after that.
    if (!IsAnimDone() && animScript.current.anim) return;
    movementMode = kEnemyMoveGround;
    SetState(kBraskIdle, false);
    voiceTimer = 120.0f;
}

// ---- flight ----

bool MsBrask::FlyAlongSpline(float flySpeed) {
    if (flightT >= 1.0f) return true;
    // A path without length is at its end already.
    const float step =
        flightPath.length > 0.0f ? gUpdateTimeDelta * flySpeed / flightPath.length : 1.0f;
    // step is the share of the path covered this frame. With a time delta of 0.02, a speed of 450
    // and a length of 1800 it is 9 / 1800 = 0.005.
    flightT = flightT + step;
    flightT = flightT < 0.0f ? 0.0f : flightT > 1.0f ? 1.0f : flightT;
    float inverse = 1.0f;
    const OrnVector3 p = flightPath.GetMeasure(flightT, &NyxSpline_PositionMixer, &inverse);
    const float d = (p - GetPosition()).Magnitude();
    // If the path point is more than 100 units from her the step is taken back, so the path waits
    // instead of running ahead. The end counts as reached once she is within 20 units of it; until
    // then the step is undone and tried again.
    if (d > kPathLag) {
        flightT -= step;
    } else if (flightT >= 1.0f) {
        if (d <= kPathArrived) return true;
        flightT -= step;
    }
    SetStaticTargetPos(p);
    FaceDynamicTarget(&p);
    SetPos(p);
    return false;
}

// Goes round the circle from her own angle about home, first by firstStep, then by laterStep while
// the spot is blocked. From angle 0 with pi/4 and pi/8 it tries 45, 67.5, 90 degrees and so on.
// out is written on each try, so if all 16 are blocked it holds the last candidate.
void MsBrask::FindCircleTarget(float firstStep, float laterStep, OrnVector3* out) {
    const OrnVector3 home = Home();
    OrnVector3 d = GetPosition() - home;
    d.y = 0.0f;
    d = Tools_NormaliseOrZero(d);
    float a = NyxMath_GetYaw(d);
    float step = firstStep;
    int tries = 0;
    while (tries < kCircleTries) {
        tries++;
        a = NyxMath_NormaliseAngle(a + step);
        const OrnVector3 candidate = home + NyxMath_GetDirection(a) * kCircleRadius;
        *out = candidate;
        OrnCollisionResult hit;
        hit.Init();
        const OrnVector3 up = candidate + OrnVector3(0.0f, kSweepReach, 0.0f);
        const OrnVector3 down = candidate - OrnVector3(0.0f, kSweepReach, 0.0f);
        if (!OrnCollision_SweepSphereCollide(up, down, kSweepRadius, &hit, ORN_COLLISION_ALL, 0))
            break;
        step = laterStep;
    }
    if (traceOn)
        OSReport("msbrask: target %.0f %.0f tries %d\n", double(out->x), double(out->z), tries);
}

void MsBrask::FindFlyToSideTarget(OrnVector3* out) {
    const OrnVector3 home = Home();
    OrnVector3 d = GetPosition() - home;
    d.y = 0.0f;
    const float a = NyxMath_GetYaw(Tools_NormaliseOrZero(d));
    // Picks the way round that she already faces: a quarter turn on from her angle points along
    // rising angles, and facing that way gives +1. A dot product of 0 gives -1.
    const float s = Dot(NyxMath_GetDirection(a + kPi / 2.0f), Facing()) > 0.0f ? 1.0f : -1.0f;
    FindCircleTarget(s * kPi / 4.0f, s * kPi / 8.0f, out);
}

void MsBrask::FindAscendTarget(OrnVector3* out) {
    const float s = OrnRand_Int(0, 2) == 0 ? -1.0f : 1.0f;
    // Between a quarter and a half turn from where she dived, either way, so she comes up well
    // away from that spot. Later tries go on in the same direction.
    const float first = s * OrnRand_Float(kPi / 2.0f, kPi);
    FindCircleTarget(first, s * kPi / 8.0f, out);
}

// ---- her fires ----

void MsBrask::UpdatePillarOfFire() {
    if (Event(kBraskEvEffectOn)) pillarOfFire = true;
    if (Event(kBraskEvEffectOff)) {
        pillarOfFire = false;
        // Hit counts of 0, 1 and 2 give rates of 45, 30 and 15, and so intervals of 1/45, 1/30 and
        // 1/15. Three hits give 0, which must not be divided by; the -1 then stops
        // UpdateRipplingFire.
        const float r = 45.0f - 15.0f * float(hitCount);
        fireInterval = r > 0.0f ? 1.0f / r : -1.0f;
    }
    if (!pillarOfFire) return;
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    const OrnVector3 k = NodePosition(Type()->waistNode) + z * 20.0f;
    const bool weak = hitCount >= 2;
    const int n = weak ? 3 : 15;
    const float scale = weak ? 0.7f : 1.0f;
    for (int i = 0; i < n; i++) {
        const OrnVector3 at = k + MsBrask_RandomBox(OrnVector3(-50.0f, 0.0f, -50.0f),
                                                    OrnVector3(50.0f, 20.0f, 50.0f));
        float v = OrnRand_Float(&viewSeed, 250.0f, 500.0f);
        if (OrnRand_Int(&viewSeed, 0, 2) == 0) v = -v;
        OrnParticle* p = MsBrask_Emit(gb.fireParticleSystem, at, OrnVector3(0.0f, v * scale, 0.0f),
                                      1.5f, 2.5f, 2.0f * kPi, 0.5f, 1.0f);
        if (p) OrnParticleSystem::DataOf(p)->alphaScale *= scale;
    }
}

void MsBrask::UpdateRipplingFire() {
    if (pFirePS && matrix) {
        // The system's matrix is moved to the midpoint of her feet, so the particles below are
        // placed around the origin and not around a world position as in the pillar.
        pFirePS->systemMatrix = *matrix;
        const OrnVector3 l = NodePosition(Type()->footLeftNode);
        const OrnVector3 r = NodePosition(Type()->footRightNode);
        pFirePS->systemMatrix.SetTranslation((l + r) * 0.5f);
    }
    if (!(fireInterval >= 0.0f)) return;
    fireClock += gUpdateTimeDelta;
    if (nextFireTime > fireClock) return;
    // One particle a call at most. The next due time is counted from the last due time and not
    // from the clock, so a late frame does not push back the ones after it.
    nextFireTime += fireInterval;
    const OrnVector3 at =
        MsBrask_RandomBox(OrnVector3(-50.0f, 0.0f, -50.0f), OrnVector3(50.0f, 20.0f, 50.0f));
    const OrnVector3 rise(0.0f, OrnRand_Float(&viewSeed, 250.0f, 500.0f), 0.0f);
    MsBrask_Emit(pFirePS, at, rise, 1.5f, 2.5f, 2.0f * kPi, 0.5f, 1.0f);
}
