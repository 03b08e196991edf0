// Mirel between hits: she dives, swims a curved path to a spot chosen from the hero, the valves
// and the piston platforms, surfaces, and whips her tail at a hero close by or throws her water
// bomb at one farther off; scalded, she swims back to the ruv and smashes it. Her bubbles trail
// under water and her ripples ring where she breaks the surface.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/bosses/mirel.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/effects/bubbles.h"
#include "game/effects/ripple.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

const float kBlend = 0.1f;
const float kSwimSpeed = 450.0f;
const float kDropDepth = 700.0f;
const float kBelowSurface = 50.0f;
const float kWhipRangeSq = 160000.0f;  // 400
const float kBombRangeSq = 1000000.0f; // 1000
const float kNearHeroSq = 160000.0f;   // 400, horizontally
const float kValveDrawSq = 1000000.0f; // 1000, horizontally
const float kRuvSide = 200.0f;
const float kFaceTolerance = 0.3f;
const float kThrowTolerance = 0.1f;
const float kMinPathLength = 100.0f;
const float kFarBehind = 100.0f;
const float kArrived = 20.0f;
const float kSideAngle = 0.5235988f; // 30 degrees
const float kWhipRadius = 70.0f;
const float kAboveHero = 70.0f;
const float kNavClearRadius = 60.0f;
const float kMoveToDorvinSpeed = 3000.0f;
const float kMoveToDorvinArrivedSq = 40000.0f; // 200
const float kTailGrabHold = 70.0f;

enum { kEventShow = 0, kEventThrow = 1, kEventSwim = 2, kEventHit = 3, kEventSmash = 4 };

float HorizontalDistanceSq(const OrnVector3& a, const OrnVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

} // namespace

// The event constants are bit positions in the clip's mask, so kEventSwim (2) tests mask value 4.
// The cast to u64 keeps the shift 64 bits wide, like the mask.
bool Mirel::Event(int e) const {
    return (animScript.eventMask & (u64(1) << e)) != 0;
}

void WaterBoss_SetBit(u32* word, u32 bit, bool on) {
    if (on)
        *word |= bit;
    else
        *word &= ~bit;
}

void Mirel::SetCollisionBit(bool on) {
    WaterBoss_SetBit(&movement.collisionFlags, kMoveCollide, on);
}

// ---- facing ----

void WaterBoss_FaceToward(Enemy* boss, const OrnVector3* point, float* lastHeading) {
    OrnVector3 to;
    // A given point wins over the target character. With neither, the function returns before it
    // touches lastHeading or targetYaw, so she keeps the heading she had.
    if (point)
        to = *point;
    else if (boss->targetChar)
        to = boss->targetChar->GetPosition();
    else
        return;
    *lastHeading = NormaliseAngle(NyxMath_GetYaw(to - boss->GetPosition()));
    boss->movement.targetYaw = *lastHeading;
}

void Mirel::FaceDynamicTarget(const OrnVector3* point) {
    WaterBoss_FaceToward(this, point, &lastHeading);
}

// Holds the last heading worked out by FaceDynamicTarget instead of following the hero.
// WaterBombUpdate uses it once the exit clip plays, so her aim stays fixed from then on.
void Mirel::FaceStaticTarget() {
    movement.targetYaw = lastHeading;
}

void Mirel::TurnToRuvOrTarget() {
    if (scaldingRuv && scaldingRuv->matrix) {
        const OrnVector3 at = scaldingRuv->matrix->GetTranslation();
        FaceDynamicTarget(&at);
    } else {
        FaceDynamicTarget(nullptr);
    }
}

// ---- the path ----

void Mirel::CreateSplineToTarget(const OrnVector3& destination) {
    const float side = OrnRand_Int(0, 2) == 0 ? -1.0f : 1.0f;
    const OrnVector3 at = GetPosition();
    OrnVector3 flat = destination - at;
    // Only the horizontal distance shapes the path. A destination straight above or below her
    // gives distance 0, and the test on the next lines then makes d zero instead of dividing by 0.
    flat.y = 0.0f;
    const float distance = flat.Magnitude();
    const OrnVector3 d = distance > 0.000001f ? flat * (1.0f / distance) : OrnVector3(0, 0, 0);
    // The spline object is reused from path to path, so its nodes and length are cleared before
    // new nodes are added. For a destination 1000 away the nodes lie at her position, 200 straight
    // ahead, 500 out at 30 degrees to one side (433 ahead and 250 across), and at the destination.
    // The side is random, so the bend varies between swims.
    path.numNodes = 0;
    path.length = 0.0f;
    path.AddNode(at);
    path.AddNode(at + d * (0.2f * distance));
    path.AddNode(at +
                 NyxMath_GetDirection(NyxMath_GetYaw(d) + side * kSideAngle) * (0.5f * distance));
    path.AddNode(destination);
}

// Starts her along whatever path holds at this moment, so the caller builds the path first.
// TraversePathInit relies on the one FacePathInit left behind.
void Mirel::StartPath(float speed) {
    pathT = 0.0f;
    moving = true;
    pathSpeed = speed;
}

void Mirel::UpdateMovement() {
    if (!moving) return;
    // The speed is turned into a fraction of the path: 900 units at 450 a second advance pathT by
    // 0.5 a second, two seconds in all. The floor of 100 keeps a very short or empty path from
    // dividing by almost nothing and jumping to its end in one frame.
    const float length = path.length > kMinPathLength ? path.length : kMinPathLength;
    const float step = gUpdateTimeDelta * pathSpeed / length;
    pathT = Tools_Clamp(pathT + step, 0.0f, 1.0f);
    float inverse = 1.0f;
    const OrnVector3 p = path.GetMeasure(pathT, &NyxSpline_PositionMixer, &inverse);
    const float e = (GetPosition() - p).Magnitude();
    // When she is more than 100 from the new point, the progress just added is taken back, so the
    // path waits for her instead of running ahead.
    if (e > kFarBehind) {
        pathT -= step;
    } else if (pathT >= 1.0f) {
        // The path ends only when she is within 20 of its last point. Otherwise the step is undone
        // and tried again next frame, with moving still set, so the states waiting on that flag
        // keep waiting.
        if (e <= kArrived) {
            moving = false;
            return;
        }
        pathT -= step;
    }
    SetStaticTargetPos(p);
    // Her facing is worked out before SetPos, because the yaw is measured from her current
    // position. Once she stood on p there would be no direction left toward it.
    FaceDynamicTarget(moveTarget);
    SetPos(p);
}

// A straight drop: her path from where she is to that point.
static void StraightPath(NyxUniformSpline* path, const OrnVector3& from, const OrnVector3& to) {
    path->numNodes = 0;
    path->length = 0.0f;
    path->AddNode(from);
    path->AddNode(to);
}

OrnProp* Mirel::FindWaterValveNearDorvin() {
    Character* hero = gb.HeroCharacter();
    // The water level indexes the valve table, so it is checked before the search. Null is also
    // the answer when no valve is within 1000 of the hero, measured horizontally; at equal
    // distances the earlier valve wins.
    if (!hero || waterLevel < 0 || waterLevel >= kMirelWaterLevels) return nullptr;
    const OrnVector3 him = hero->GetPosition();
    OrnProp* best = nullptr;
    float bestSq = kValveDrawSq;
    for (OrnProp* v : waterValves[waterLevel]) {
        if (!v || !v->matrix) continue;
        const float d = HorizontalDistanceSq(v->matrix->GetTranslation(), him);
        if (d < bestSq) {
            bestSq = d;
            best = v;
        }
    }
    return best;
}

// The cases are in order of priority: a scalding ruv, then an empty waypoint list, moving water, a
// hero close to her chest, and last the platforms. The empty case comes ahead of those that
// dereference a waypoint. With no hero and still water she stays where she is.
OrnVector3 Mirel::ChooseDestination() {
    WaypointInfo& list = levelWaypoints[waterLevel];
    const bool empty = list.count == 0;
    list.SetFirst();
    const OrnVector3 at = GetPosition();
    Character* hero = gb.HeroCharacter();
    OrnVector3 to = at;
    if (scaldingRuv && scaldingRuv->matrix) {
        const OrnVector3 ruv = scaldingRuv->matrix->GetTranslation();
        // She aims for a spot 200 from the ruv on the side she is already on. Directly above or
        // below it the direction is zero and the spot is the ruv itself.
        OrnVector3 away = at - ruv;
        away.y = 0.0f;
        to = ruv + Tools_NormaliseOrZero(away) * kRuvSide;
    } else if (empty) {
        to = at;
    } else if (IsWaterAboutToRise() || Mirel_IsWaterRising()) {
        to = *list.SetRandom(true);
    } else if (hero && HorizontalDistanceSq(hero->GetPosition(), NodePosition(Type()->chestNode)) <
                           kNearHeroSq) {
        to = *list.SetNearest(hero->GetPosition(), false);
    } else if (hero) {
        OrnVector3 him = hero->GetPosition();
        him.y = waterHeight;
        PlatformData* platform = Mirel_GetDorvinPlatform(nullptr);
        if (!platform) platform = Mirel_FindNearestPlatform(him);
        // A platform whose navigation points are all taken (or missing) leaves her the
        // no-platform choice.
        if (!platform || !platform->GetNearestNavPoint(him, true, kNavClearRadius, &to))
            to = *list.SetNearest(hero->GetPosition(), true);
    }
    // Whatever was chosen, only its x and z count: she swims at her present depth, and EmergeInit
    // does the rising.
    to.y = at.y;
    return to;
}

// ---- Submerge (3) ----

void Mirel::SubmergeInit() {
    PlayAnim(Type()->submerge, kBlend);
    Stop();
    const OrnVector3 at = GetPosition();
    StraightPath(&path, at, at - OrnVector3(0.0f, kDropDepth, 0.0f));
    // Collision goes off before the 700-unit drop. Among the states here only MoveToDorvinInit
    // turns it on again, so the swim and the rise that follow run without it.
    SetCollisionBit(false);
    StartPath(kSwimSpeed);
}

void Mirel::SubmergeUpdate() {
    TurnToRuvOrTarget();
    GenerateSurfaceBubbles();
    // Both the drop and the clip must be over. At 450 a second the 700 units take about 1.6
    // seconds, so a shorter clip does not send her off early.
    if (!moving && IsAnimDone()) SetState(kMirelFacePath, false);
}

// ---- Emerge (4) ----

void Mirel::EmergeInit() {
    PlayAnim(Type()->emerge, kBlend);
    const OrnVector3 at = GetPosition();
    StraightPath(&path, at, OrnVector3(at.x, waterHeight - kBelowSurface, at.z));
    StartPath(kSwimSpeed);
}

void Mirel::EmergeUpdate() {
    TurnToRuvOrTarget();
    GenerateSurfaceBubbles();
    if (moving || !IsAnimDone()) return;
    // A scalding ruv comes before the hero. Otherwise distance decides: at 500 the square is
    // 250000, past the whip's 160000 but under the bomb's 1000000, so she throws; from 1000 on she
    // dives again.
    if (scaldingRuv)
        SetState(kMirelSmashSteamRuv, false);
    else if (dorvinDistanceSq < kWhipRangeSq)
        SetState(kMirelTailWhip, false);
    else if (dorvinDistanceSq < kBombRangeSq)
        SetState(kMirelWaterBomb, false);
    else
        SetState(kMirelSubmerge, false);
}

// ---- FacePath (5) ----

void Mirel::FacePathInit() {
    CreateSplineToTarget(ChooseDestination());
}

void Mirel::FacePathUpdate() {
    float inverse = 1.0f;
    // She turns toward a point a fifth of the way along the path before she swims it. The path is
    // built but not yet started, since StartPath is called in TraversePathInit.
    const OrnVector3 ahead = path.GetMeasure(0.2f, &NyxSpline_PositionMixer, &inverse);
    FaceDynamicTarget(&ahead);
    GenerateSurfaceBubbles();
    if (NyxMath_GetSmallestAngle(movement.rot.y, movement.targetYaw) < kFaceTolerance)
        SetState(kMirelTraversePath, false);
}

// ---- TraversePath (6) ----

void Mirel::TraversePathInit() {
    PlayAnim(Type()->swim, kBlend);
    StartPath(kSwimSpeed);
    targetValve = nullptr;
}

void Mirel::TraversePathUpdate() {
    GenerateSurfaceBubbles();
    const bool waterBusy = IsWaterAboutToRise() || Mirel_IsWaterRising();
    if (!targetValve && !scaldingRuv && !waterBusy) {
        targetValve = FindWaterValveNearDorvin();
        // The valve she went for on her last swim is turned down. lastValve takes targetValve when
        // the swim ends, so a swim that turned valve A down stores null, and A can be chosen again
        // on the one after.
        if (!targetValve || targetValve == lastValve) {
            targetValve = nullptr;
        } else if (Character* hero = gb.HeroCharacter()) {
            OrnVector3 to = *levelWaypoints[waterLevel].SetNearest(hero->GetPosition(), false);
            if (levelWaypoints[waterLevel].count == 0) to = GetPosition();
            to.y = GetPosition().y;
            // The new path starts where she is now, so pathT goes back to 0; left at 0.6 it would
            // put her at once more than halfway along the new curve. The speed and the moving flag
            // carry on from StartPath.
            CreateSplineToTarget(to);
            pathT = 0.0f;
        }
    }
    if (moving) return;
    // While the water is rising or about to, she does not surface but goes back to FacePath, which
    // picks another waypoint.
    if (waterBusy) {
        SetState(kMirelFacePath, false);
        return;
    }
    lastValve = targetValve;
    SetState(kMirelEmerge, false);
}

// ---- MoveToDorvin (7), entered by no transition ----

void Mirel::MoveToDorvinInit() {
    PlayAnim(Type()->anims.walk, kBlend);
    if (targetChar) {
        OrnVector3 to = targetChar->GetPosition();
        to.y = GetPosition().y;
        SetStaticTargetPos(to);
    }
    speed = kMoveToDorvinSpeed;
    SetCollisionBit(true);
}

void Mirel::MoveToDorvinUpdate() {
    const bool arrived = distanceSqToMoveTarget <= kMoveToDorvinArrivedSq;
    if (!arrived) return;
    SetState(distanceSqToTarget < kBombRangeSq ? kMirelWaterBomb : kMirelAttackIdle, false);
}

// ---- TailWhip (8) ----

void Mirel::DropDown() {
    SetPos(GetPosition() - OrnVector3(0.0f, kDropDepth, 0.0f));
}

void Mirel::TailWhipInit() {
    PlayAnim(Type()->tailWhip, kBlend);
    Stop();
}

void Mirel::TailWhipUpdate() {
    if (Character* hero = gb.HeroCharacter()) {
        GameCollisionResult hit{};
        const OrnVector3 centre = hero->GetPosition() + OrnVector3(0.0f, kAboveHero, 0.0f);
        // The reference spheres alone: her tail, not her body's bound.
        if (model && Type()->refSpheres.SphereTest(model, centre, kWhipRadius, &hit,
                                                   kRefSphereTestSmallOnly))
            Hero_Hurt(kHeroHurtImpact | kHeroHurtShieldable);
    }
    // The clip's event takes her under in a single jump of 700, in place of a Submerge state. That
    // is why she can go straight on to FacePath when the clip ends.
    if (Event(kEventSwim)) DropDown();
    if (IsAnimDone()) SetState(kMirelFacePath, false);
}

// ---- TailGrab (9), entered by no transition ----

void Mirel::TailGrabInit() {
    PlayAnim(Type()->tailGrabEntry, kBlend);
    Stop();
    tailGrabShaking = false;
}

void Mirel::TailGrabUpdate() {
    // The flag tells the two clips apart, as IsAnimDone serves both. The return after the shake
    // clip starts leaves its own end to be tested from the next frame on.
    if (!tailGrabShaking) {
        if (!IsAnimDone()) return;
        tailGrabShaking = true;
        PlayAnim(Type()->tailGrabShake, kBlend);
        return;
    }
    if (Character* hero = gb.HeroCharacter()) {
        const OrnVector3 hold = NodePosition(Type()->dorvinPosNode);
        hero->movement.pos = hold + Facing() * kTailGrabHold;
    }
    if (IsAnimDone()) SetState(kMirelAttackIdle, false);
}

// ---- WaterBomb (10) ----

void Mirel::WaterBombInit() {
    PlayAnim(Type()->rangedEntry, kBlend);
    Stop();
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Mirel::WaterBombUpdate() {
    if (waterBomb) {
        // Until it is thrown the bomb is moved to its node each frame, so it follows the
        // animation. If the show and throw events fall in the same frame, show wins.
        waterBomb->SetPos(NodePosition(Type()->bombNode));
        if (Event(kEventShow))
            waterBomb->Show();
        else if (Event(kEventThrow) && targetChar)
            waterBomb->Throw(targetChar->GetPosition() + OrnVector3(0.0f, kAboveHero, 0.0f));
    }
    const OrnAnim* playing = animScript.current.anim;
    const MirelDescriptor* t = Type();
    // The clip now playing serves as the phase of the throw: entry, loop, exit. There is no
    // separate counter, so a clip started from elsewhere would count as the exit.
    if (playing == t->rangedEntry) {
        FaceDynamicTarget(nullptr);
        if (IsAnimDone()) PlayAnim(t->rangedLoop, kBlend);
    } else if (playing == t->rangedLoop) {
        FaceDynamicTarget(nullptr);
        // The loop repeats until she has turned to within 0.1 radian, about 6 degrees, of her
        // target heading. Only then does the exit clip begin.
        if (IsAnimDone() && std::fabs(movement.targetYaw - movement.rot.y) <= kThrowTolerance)
            PlayAnim(t->rangedExit, kBlend);
    } else {
        FaceStaticTarget();
        if (IsAnimDone()) SetState(kMirelAttackIdle, false);
    }
}

// ---- SmashSteamRuv (12) ----

void Mirel::SmashSteamRuvInit() {
    PlayAnim(Type()->tailWhip, kBlend);
    riseDelay = 0.0f;
}

void Mirel::SmashSteamRuvUpdate() {
    // The ruv is tested in each frame, because she may lose it while the clip is still running.
    // The dive and the end of the state below do not depend on it.
    if (scaldingRuv) {
        if (scaldingRuv->matrix) {
            const OrnVector3 at = scaldingRuv->matrix->GetTranslation();
            FaceDynamicTarget(&at);
        }
        if (Event(kEventHit)) {
            OrnMessage crack{kMsgSteamRuvHit};
            scaldingRuv->Message(&crack);
        } else if (Event(kEventSmash)) {
            OrnMessage smash{kMsgShatter};
            scaldingRuv->Message(&smash);
        }
    }
    if (Event(kEventSwim)) DropDown();
    if (IsAnimDone()) SmashSteamRuvEnd();
}

// ---- bubbles and ripples ----

void Mirel::GenerateSurfaceBubbles() {
    // A negative interval turns the bubbles off, and the negated test rejects a NaN as well.
    if (!(bubbleInterval >= 0.0f)) return;
    bubbleClock += gUpdateTimeDelta;
    // A long frame lets out every bubble it held; an interval of 0 lets out one a frame.
    for (int n = 0; bubbleClock >= nextBubbleTime && n < 64; n++) {
        nextBubbleTime += bubbleInterval;
        // The schedule moves on even with no particle system, so no backlog is let out in a burst
        // when one appears.
        if (!gb.bubbleParticleSystem) continue;
        const OrnVector3 box = OrnRand_Box(50.0f);
        const OrnVector3 at = GetPosition();
        gb.bubbleParticleSystem->Emit(OrnVector3(at.x + box.x, waterHeight, at.z + box.z),
                                      OrnVector3(0.0f, 0.0f, 0.0f), nullptr, 5.0f,
                                      OrnRand_Float(1.0f, 2.0f), 0.0f);
        // With an interval of 0 nextBubbleTime does not move, so without this break the loop would
        // run to its limit of 64 in each frame.
        if (bubbleInterval <= 0.0f) break;
    }
}

void Mirel::UpdateRipple() {
    if (!ripple || !(gb.levelTime > nextRippleTime)) return;
    const OrnVector3 chest = NodePosition(Type()->chestNode);
    const OrnVector3 tail = NodePosition(Type()->tailNode);
    const bool chestUp = chest.y > waterHeight;
    if (!chestUp && !(tail.y > waterHeight)) return;
    // The next wait is drawn only when a ring is made. After a long dive the time has long passed,
    // so the first part to break the surface rings at once.
    nextRippleTime = gb.levelTime + OrnRand_Float(0.1f, 0.5f);
    OrnVector3 at = chestUp ? chest : tail;
    at.y = waterHeight;
    at.x += OrnRand_Float(-10.0f, 10.0f);
    at.z += OrnRand_Float(-10.0f, 10.0f);
    ripple->EmitRipple(at, OrnRand_Float(5.0f, 7.0f), 2.0f);
}
