// Tavik's sub-states: the jump in, waiting, summoning and throwing figures, the close attack,
// the run and the flight to the top floor, the flight paths that drop figures, the landing,
// the ground attacks and both flinches.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/tavik.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/relativeparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/movementobject.h"

namespace {

const float kWaitSeconds = 3.0f;
const float kCloseAttackSq = 90000.0f; // 300
const float kVoiceChance = 0.75f;
const float kAttackRaise = 60.0f;
const float kHeroRaise = 70.0f;
const float kOnPointSq = 100.0f;    // 10
const float kArrivedSq = 625.0f;    // 25
const float kTakeOffHeight = 50.0f; // above the hero at most
const float kTakeOffSq = 250000.0f; // 500
const float kLandHeight = 100.0f;   // above the hero, less than
const float kLandSq = 640000.0f;    // 800
const float kLandShift = 300.0f;    // along z when he lands on the top floor
const float kRunSpeed = 2000.0f;
const float kEntryLift = 50.0f; // the steering speed less the gravity
const float kLoopLift = 150.0f;
const float kHandReach = 50.0f;
const float kNodeSpacingSq = 62500.0f; // 250
const int kNodeTries = 20;
const float kNodeBox = 350.0f;
const float kPathRise = 100.0f;
const float kPathEndRise = 30.0f;
const float kFallBehind = 100.0f;
const float kPathEnd = 20.0f;
const int kLiftKills = 6;
const float kTinyDirSq = 0.001f * 0.001f;

float HorizontalSq(const OrnVector3& a, const OrnVector3& b) {
    const float x = a.x - b.x, z = a.z - b.z;
    return x * x + z * z;
}

OrnVector3 Normalised(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    return sq < kTinyDirSq ? OrnVector3(0.0f, 0.0f, 0.0f) : v * (1.0f / std::sqrt(sq));
}

// dir.y is dropped for vertical and the result is not normalised again: (0, 0, -1) with 0.785 goes
// out as (0, 0.785, -1). The message is a local, gone when the call returns.
void Propel(ZorVan* f, const OrnVector3& from, const OrnVector3& dir, float vertical, float speed,
            bool leap) {
    Message_Propel m;
    m.origin = OrnVector4(from.x, from.y, from.z, 1.0f);
    m.direction = OrnVector4(dir.x, vertical, dir.z, 0.0f);
    m.speed = speed;
    m.leap = leap ? 1 : 0;
    f->Message(&m);
}

void Wake(ZorVan* f) {
    OrnMessage m{kMsgZorVanWake};
    f->Message(&m);
}

} // namespace

// ---- helpers ----

void Tavik::Play(OrnAnim* anim, float blend) {
    animScript.SetAnim(anim, 1.0f, blend, 0);
}

void Tavik::PlayAttackIdle() {
    Play(Type()->anims.GetRandomAttackIdle());
}

// Undoes the zero gravity of FlyAttackInit; FlyLandInit and FlyFlinchUpdate call it on the way
// down.
void Tavik::GravityBack() {
    movement.gravity = Type()->movement.gravity;
}

ZorVan* Tavik::SpawnFigure(const Matrix& at) {
    // The pool holds only figures their own row made.
    return static_cast<ZorVan*>(pool.Spawn(at, this));
}

void Tavik::SendAttack(ZorVan* figure, const OrnVector3& target, bool moveOff) {
    Message_ZorVanAttack m;
    m.position = OrnVector4(target.x, target.y, target.z, 1.0f);
    m.moveOff = moveOff ? 1 : 0;
    figure->Message(&m);
}

void Tavik::SummonVoice() {
    if (OrnRand_Float(0.0f, 1.0f) > kVoiceChance) return;
    OrnVector3 at = GetPosition();
    VoiceOver::PlayRndRange(kTavikSummonVoiceFirst, kTavikSummonVoiceLast, &at, &lastVoice,
                            &usedVoiceMask);
}

// Called on each update of the kick, and of the ground attack while its summon clip plays.
// Position and matrix are written together so that the figure's movement and its matrix agree.
void Tavik::HoldFigureInHand() {
    if (!heldFigure) return;
    heldFigure->movement.rot = movement.rot;
    heldFigure->movement.pos = GetPosition() + Facing() * kHandReach;
    if (heldFigure->matrix) {
        heldFigure->matrix->SetRotationPYR(movement.rot);
        heldFigure->matrix->SetTranslation(heldFigure->movement.pos);
    }
}

static int Pattern(int p) {
    return p < 0 ? 0 : p > 2 ? 2 : p;
}

// ---- the ground stages ----

void Tavik::JumpUpdate() {
    // A list of fewer than two points has no second-to-last one: he stays where he is.
    WaypointInfo* list = currentList;
    const int count = list ? list->count : 0;
    if (count >= 2) {
        // Steps the list to its second-to-last point: with five points, index 3. The bound on i
        // ends the loop even if that index never comes up.
        for (int i = 0; i < count && list->current != count - 2; i++)
            list->SetNext();
        const OrnVector3 at = *list->GetCurr();
        SetPos(at);
        const OrnVector3 last = *list->GetNext();
        SetStaticTargetPos(last);
        OrnVector3 to = last - at;
        to.y = 0.0f;
        movement.rot.y = movement.targetYaw = storedFacing = NyxMath_GetYaw(to);
        if (matrix) {
            matrix->SetRotationPYR(movement.rot);
            matrix->SetTranslation(movement.pos);
        }
    }
    SubstateTransition();
}

void Tavik::WaitInit() {
    const EnemyAnims& a = Type()->anims;
    // Any other limit leaves the present clip running, and WaitUpdate then waits on that one.
    if (summonLimit == 0)
        PlayAttackIdle();
    else if (summonLimit == 1)
        Play(a.attackIdle[0]);
    if (currentList) SetStaticTargetPos(*currentList->GetLast());
    waitTimer = kWaitSeconds;
}

void Tavik::WaitUpdate() {
    waitTimer -= gUpdateTimeDelta;
    if (waitTimer < 0.0f) waitTimer = 0.0f;
    // A target within 300 breaks off the wait at once, whatever the timer and the clip say.
    if (targetChar && distanceSqToTarget < kCloseAttackSq) {
        EnterSub(kTavCloseAttack, false);
        return;
    }
    if (!IsAnimDone() && waitTimer > 0.0f) return;
    // The limit is compared before the new figure is made: a limit of 1 lets him summon with one
    // already out, making two. Otherwise he idles and the test comes round again.
    if (pool.GetUnspawnedCount() > 0 && pool.GetSpawnedCount() <= summonLimit)
        SubstateTransition();
    else
        Play(Type()->anims.attackIdle[0]);
}

void Tavik::SummonInit() {
    Play(Type()->tavAnims.summon);
    if (heldFigure || !matrix) return;
    Matrix at = *matrix;
    // The figure appears at the list's last point with his own rotation, and is woken only at the
    // summon event in SummonUpdate.
    if (currentList) at.SetTranslation(*currentList->GetLast());
    heldFigure = SpawnFigure(at);
}

void Tavik::SummonUpdate() {
    if (Event(kTavikEvSummon) && heldFigure) {
        Wake(heldFigure);
        SummonVoice();
    }
    if (IsAnimDone()) SubstateTransition();
}

void Tavik::ShoveInit() {
    Play(Type()->tavAnims.shove[OrnRand_Int(0, 3)]);
}

void Tavik::ShoveUpdate() {
    const TavikAnims& a = Type()->tavAnims;
    if (Event(kTavikEvShove) && currentList) {
        // The throw runs along the waypoint list, from its first point to its last, whichever way
        // he faces.
        const OrnVector3 dir = Normalised(*currentList->GetLast() - *currentList->GetFirst());
        // These are the third shove's values. The first throws higher and slower, the second
        // flatter at 1200.
        float vertical = 0.392699f, throwSpeed = 1500.0f;
        if (Plays(a.shove[0])) {
            vertical = 0.785398f;
            throwSpeed = 1000.0f;
        } else if (Plays(a.shove[1])) {
            vertical = 0.19635f;
            throwSpeed = 1200.0f;
        }
        if (heldFigure) {
            Propel(heldFigure, GetPosition(), dir, vertical, throwSpeed, true);
            heldFigure = nullptr;
            OrnVector3 at = GetPosition();
            NyxSound_Play3d(kTavikShoveSound, &at, 0, -1, 0.0f, 0.0f);
        }
    }
    if (IsAnimDone()) SubstateTransition();
}

void Tavik::CloseAttackInit() {
    Play(Type()->tavAnims.closeAttack);
    if (attackEffect) {
        attackEffect->Activate();
        if (matrix) attackEffect->SetLocalToWorld(*matrix);
    }
    closeAttackArmed = 1;
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kTavikCloseAttackSound, &at, 0, -1, 0.0f, 0.0f);
}

void Tavik::CloseAttackUpdate() {
    if (IsAnimDone()) {
        SubstateTransition();
        return;
    }
    Character* hero = gb.HeroCharacter();
    if (!closeAttackArmed || !hero || !AllowedToAttack()) return;
    // Without the effect the radius is 0 and nothing can be hit. With it the reach grows with the
    // ring: halfway through the ring's time a hero 170 away is inside the 177.
    const float r = attackEffect ? attackEffect->GetRadius() : 0.0f;
    const OrnVector3 from = GetPosition() + OrnVector3(0.0f, kAttackRaise, 0.0f);
    const OrnVector3 to = hero->GetPosition() + OrnVector3(0.0f, kHeroRaise, 0.0f);
    if ((to - from).MagnitudeSquared() < r * r) {
        closeAttackArmed = 0;
        Hero_Hurt(kHeroHurtShieldable);
    }
}

// ---- the run and the top floor ----

void Tavik::RunToDestInit() {
    const TavikDescriptor* d = Type();
    if (!Plays(d->tavAnims.run)) Play(d->tavAnims.run);
    if (currentList) SetStaticTargetPos(*currentList->GetCurr());
    pool.MessageProps(kMsgZorVanDie);
    const bool wasOn = blocker.IsEnabled();
    // Up to stage 3 the boxes are set once, at the start of the run, facing from him to his first
    // target. From stage 4 on the blocker is switched off.
    if (Stage() <= 3)
        blocker.Move(GetPosition(), staticTarget);
    else
        blocker.Disable();
    TraceBlocker(wasOn);
}

void Tavik::RunToDestUpdate() {
    speed = kRunSpeed;
    if (HorizontalSq(staticTarget, GetPosition()) >= kArrivedSq) return;
    // A list of fewer than two points ends the run at its only point.
    const int count = currentList ? currentList->count : 0;
    // The run stops at the second-to-last point: a list of five ends with index 3 current. The
    // last point is the one WaitInit aims him at and SummonInit spawns on.
    if (!currentList || currentList->current >= count - 2) {
        desiredVel = movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        speed = 0.0f;
        SubstateTransition();
        return;
    }
    SetStaticTargetPos(*currentList->SetNext());
}

void Tavik::FlyTopFloorInit() {
    PlayAttackIdle();
    if (Character* hero = gb.HeroCharacter()) SetDynamicTargetPos(&hero->movement.pos);
    tauntPlayed = 0;
    flightPattern = 0;
}

// Three phases, told apart by the clip that plays: idling until the hero is near, the take-off
// clip, then the flying loop until he is within 10 of the next waypoint. Idling is tested last
// because any other clip counts as that.
void Tavik::FlyTopFloorUpdate() {
    const TavikAnims& a = Type()->tavAnims;
    const int p = Pattern(flightPattern);
    const float gravity = Type()->movement.gravity;
    if (Plays(a.flyEntry[p])) {
        speed = kEntryLift - gravity;
        if (IsAnimDone()) Play(a.flyLoop[p]);
        return;
    }
    if (Plays(a.flyLoop[p])) {
        speed = kLoopLift - gravity;
        if ((staticTarget - GetPosition()).MagnitudeSquared() < kOnPointSq) {
            movement.motionFlags |= kMotionSmoothYaw;
            SubstateTransition();
        }
        return;
    }
    if (IsAnimDone()) PlayAttackIdle();
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    const OrnVector3 at = GetPosition();
    // A height difference, not a distance: a hero above him passes as well. The hero must also be
    // within 500 across the floor.
    if (at.y - hero->GetPosition().y <= kTakeOffHeight &&
        HorizontalSq(at, hero->GetPosition()) < kTakeOffSq) {
        Play(a.flyEntry[p]);
        if (currentList) SetStaticTargetPos(*currentList->SetNext());
        movementMode = kEnemyMoveFree;
        movement.motionFlags &= ~kMotionSmoothYaw;
        OrnVector3 here = at;
        VoiceOver::PlayQueue(kTavikFlyVoice, &here);
    }
}

void Tavik::LandTopFloorInit() {
    movementMode = kEnemyMoveFree;
    Play(Type()->tavAnims.flyExit[Pattern(flightPattern)]);
    desiredVel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    SetPos(GetPosition() + OrnVector3(0.0f, 0.0f, kLandShift));
    speed = 0.0f;
    figuresKilled = 0;
    if (Character* hero = gb.HeroCharacter()) SetDynamicTargetPos(&hero->movement.pos);
    for (EventMessage& e : levers)
        e.Send();
    trapdoor.Send();
}

void Tavik::LandTopFloorUpdate() {
    if (IsAnimDone()) Play(Type()->anims.GetRandomAttackIdle(), 0.0f);
    // Starting the count over keeps the elevator messages from going out on each update; a further
    // six kills send them again.
    if (figuresKilled >= kLiftKills) {
        figuresKilled = 0;
        elevators[0].Send();
        elevators[1].Send();
    }
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    const OrnVector3 at = GetPosition();
    if (at.y - hero->GetPosition().y < kLandHeight &&
        HorizontalSq(at, hero->GetPosition()) < kLandSq) {
        OrnVector3 here = at;
        VoiceOver::PlayQueue(kTavikLandVoice, &here);
        SubstateTransition();
    }
}

// ---- the flying stages ----

void Tavik::NextFlightAttackPattern() {
    flight.numNodes = 0;
    flight.length = 0.0f;
    const OrnVector3 p0 = currentList ? *currentList->GetFirst() : GetPosition();
    flight.AddNode(GetPosition());
    OrnVector3 node = GetPosition();
    const int nodes = Pattern(flightPattern) * 2 + 5;
    for (int i = 0; i < nodes; i++) {
        OrnVector3 before = node;
        OrnVector3 candidate = before;
        // After 20 tries the last candidate is taken whatever its distance, so the search cannot
        // hang.
        for (int c = 0; c < kNodeTries; c++) {
            const OrnVector3 r = OrnRand_Box(kNodeBox);
            candidate = OrnVector3(p0.x + r.x, p0.y + kPathRise, p0.z + r.z);
            if (HorizontalSq(candidate, before) >= kNodeSpacingSq) break;
            before = candidate;
        }
        node = candidate;
        flight.AddNode(node);
    }
    // The spline's tenth node is its last: with pattern 2 this one is not taken.
    flight.AddNode(OrnVector3(node.x, p0.y + kPathEndRise, node.z));
}

void Tavik::FlyLaunchInit() {
    // The launch needs only the start of this path, which is where he stands now. FlyAttackInit
    // draws the path he will fly.
    NextFlightAttackPattern();
    float inv = 1.0f;
    SetStaticTargetPos(flight.GetMeasure(0.0f, &NyxSpline_PositionMixer, &inv));
    movementMode = kEnemyMoveFree;
    // Stages 6, 7 and 8 give patterns 0, 1 and 2, which then choose the clips, the speed and the
    // number of figures.
    flightPattern = Pattern(Stage() - 6);
    Play(Type()->tavAnims.flyEntry[flightPattern]);
}

void Tavik::FlyLaunchUpdate() {
    const TavikAnims& a = Type()->tavAnims;
    const int p = Pattern(flightPattern);
    const float gravity = Type()->movement.gravity;
    FaceDynamicTarget(nullptr);
    if (Plays(a.flyLoop[p])) {
        speed = kLoopLift - gravity;
        if ((staticTarget - GetPosition()).MagnitudeSquared() < kOnPointSq) SubstateTransition();
        return;
    }
    speed = kEntryLift - gravity;
    if (IsAnimDone()) Play(a.flyLoop[p]);
}

void Tavik::FlyAttackInit() {
    // FlyAttackUpdate puts him on the path by position, so gravity and steering speed must not
    // pull him off it. The gravity has to be given back when he comes down.
    movement.gravity = 0.0f;
    figuresDropped = 0;
    flightParam = 0.0f;
    speed = 0.0f;
    NextFlightAttackPattern();
}

void Tavik::FlyAttackUpdate() {
    const TavikAnims& a = Type()->tavAnims;
    const int p = Pattern(flightPattern);
    // A path of no length is flown at once.
    const float step = flight.length > 0.0f
                           ? gUpdateTimeDelta * 100.0f * (2.5f + 0.5f * float(p)) / flight.length
                           : 1.0f;
    // Dividing by the length gives a steady 250, 300 or 350 units a second for patterns 0 to 2: a
    // path of 2500 takes 10 s with pattern 0.
    flightParam += step;
    if (flightParam < 0.0f) flightParam = 0.0f;
    if (flightParam > 1.0f) flightParam = 1.0f;
    float inv = 1.0f;
    const OrnVector3 point = flight.GetMeasure(flightParam, &NyxSpline_PositionMixer, &inv);
    const float d = std::sqrt((point - GetPosition()).MagnitudeSquared());
    // When the point is more than 100 ahead the step is taken back, so the next update asks for
    // the same point again. At the end of the path it is also taken back until he is within 20,
    // which ends the flight.
    if (d > kFallBehind) {
        flightParam -= step;
    } else if (flightParam >= 1.0f) {
        if (d <= kPathEnd) {
            SubstateTransition();
            return;
        }
        flightParam -= step;
    }
    SetStaticTargetPos(point);
    if (flightParam > 0.9f + 0.025f * float(p))
        FaceDynamicTarget(nullptr);
    else
        FaceDynamicTarget(&point);
    SetPos(point);
    if (matrix) matrix->SetTranslation(point);
    if (!Plays(a.zorSpawn[p])) {
        // Drops are spread along the path: pattern 0 is due at 1/3 and 2/3, pattern 2 at each
        // fifth up to 4/5. Pattern 0 allows one figure already out, pattern 2 three. Too many out
        // or an empty pool delays a drop without counting it.
        if (flightParam > float(figuresDropped + 1) / float(p + 3) &&
            pool.GetUnspawnedCount() > 0 && pool.GetSpawnedCount() < p + 2) {
            figuresDropped++;
            Play(a.zorSpawn[p]);
            SummonVoice();
        }
        return;
    }
    if (Event(kTavikEvSpawn) && matrix) heldFigure = SpawnFigure(*matrix);
    if (Event(kTavikEvDrop) && heldFigure) SendAttack(heldFigure, GetPosition(), false);
    if (IsAnimDone()) Play(a.flyLoop[p]);
}

void Tavik::FlyLandInit() {
    // After a flying flinch he is already in ground mode with his gravity back, so there is no
    // flight left to end.
    if (!Flying()) return;
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    GravityBack();
    movementMode = kEnemyMoveGround;
    Play(Type()->tavAnims.flyExit[Pattern(flightPattern)]);
    if (exhaust) exhaust->DestroyAllParticles();
}

void Tavik::FlyLandUpdate() {
    FaceStaticTarget();
    if (IsAnimDone()) SubstateTransition();
}

void Tavik::GroundAttackInit() {
    heldFigure = nullptr;
    const int p = Pattern(flightPattern);
    // Pattern 0 summons with up to 2 figures out, pattern 2 with up to 4. Otherwise he idles, and
    // the clip that plays tells GroundAttackUpdate which of the two it is.
    if (pool.GetUnspawnedCount() > 0 && pool.GetSpawnedCount() < p + 3 && matrix) {
        Play(Type()->tavAnims.summon);
        Matrix at = *matrix;
        at.SetTranslation(GetPosition() + Facing() * kHandReach);
        heldFigure = SpawnFigure(at);
    } else {
        PlayAttackIdle();
    }
}

void Tavik::GroundAttackUpdate() {
    FaceDynamicTarget(nullptr);
    if (!Plays(Type()->tavAnims.summon)) {
        if (IsAnimDone()) SubstateTransition();
        return;
    }
    HoldFigureInHand();
    if (Event(kTavikEvSummon) && heldFigure) {
        Wake(heldFigure);
        SummonVoice();
    }
    // Goes straight to the kick rather than on along the stage's row; the figure stays in hand for
    // it.
    if (IsAnimDone()) EnterSub(kTavGroundKickZorVan, false);
}

void Tavik::GroundAttackDeinit() {
    // A pending hit lets the figure go with an attack order. Without one it must stay held, or the
    // kick would have nothing to throw.
    if (!hitPending || !heldFigure) return;
    SendAttack(heldFigure, GetPosition(), false);
    heldFigure = nullptr;
}

void Tavik::GroundKickZorVanInit() {
    Play(Type()->tavAnims.shove[OrnRand_Int(0, 3)]);
}

void Tavik::GroundKickZorVanUpdate() {
    FaceDynamicTarget(nullptr);
    HoldFigureInHand();
    if (Event(kTavikEvShove) && heldFigure) {
        const float p = float(Pattern(flightPattern));
        // Patterns 0, 1 and 2 give a vertical part of about 0.52, 0.39 and 0.31 and a speed of
        // 1000, 2000 and 3000: flatter and faster each time. Unlike the shove, this follows his
        // facing and does not leap.
        Propel(heldFigure, GetPosition(), Facing(), kPi / (2.0f * p + 6.0f),
               100.0f * (10.0f * p + 10.0f), false);
        heldFigure = nullptr;
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(kTavikShoveSound, &at, 0, -1, 0.0f, 0.0f);
    }
    if (IsAnimDone()) SubstateTransition();
}

void Tavik::GroundKickZorVanDeinit() {
    // If the kick is left before its event, the figure is sent to attack instead of staying in
    // hand.
    if (!heldFigure) return;
    SendAttack(heldFigure, GetPosition(), false);
    heldFigure = nullptr;
}

// ---- the flying flinch ----

void Tavik::FlyFlinchInit() {
    Play(Type()->tavAnims.flyFlinch01);
    droppedFromAir = 1;
    if (exhaust) exhaust->DestroyAllParticles();
}

void Tavik::FlyFlinchUpdate() {
    // Falling once the flinch has played (his flying mode is off from then on).
    if (!Flying()) {
        FaceStaticTarget();
        if (movement.contactFlags & kContactGround) SubstateTransition();
        return;
    }
    if (!IsAnimDone()) return;
    Play(Type()->tavAnims.flyLoop[Pattern(flightPattern)]);
    // From here he falls. Ground mode makes the next update take the branch above, gravity is
    // needed again after FlyAttackInit set it to zero, and clearing the velocity keeps the
    // flight's motion out of the drop.
    movementMode = kEnemyMoveGround;
    GravityBack();
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    speed = 0.0f;
    // The charge ends as the fall begins, so he no longer counts as magnetised.
    if (magnetic) magnetic->Stop();
}
