// Vexobot's stage machine: the stage and sub-state tables, how a stage's row is walked, the
// stage inits, and every message the boss exchanges with the round controller, the ride and
// the hero.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"

namespace {

// The state tables below store base-class method pointers, so C and E cast the Vexobot methods
// down to the types the two state machines take. Such a pointer may only be called on an object
// that really is a Vexobot.
typedef void (Character::*CharacterFn)();
template <typename F> constexpr CharacterFn C(F fn) {
    return static_cast<CharacterFn>(fn);
}
typedef void (Enemy::*EnemyFn)();
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

const float kGrabReachSq = 14400.0f; // 120
const float kGrabFacing = -0.5f;     // facing each other within 60 degrees
const float kThrowSpeed = 4000.0f;
const float kThrowRise = 800.0f;
const float kAimRaise = 100.0f;
const float kAimLead = 15.0f;

} // namespace

// One row per stage, read left to right by SubstateTransition. Numbers up to 17 are rows of
// vexobotSubStates. 19 lies past that table, so it can only be a marker, and every fight row must
// end in one. Slots after a row's last written entry are zero.
const s32 stageStates[kVexobotStages][kVexobotStageEntries] = {
    {1, 2, 3, 5, 19},
    {1, 2, 3, 5, 19},
    {1, 2, 3, 5, 19},
    {1, 2, 3, 5, 19},
    {1, 2, 3, 5, 19},
    {6, 7, 19, 4, 19},
    {8, 10, 11, 3, 8, 8, 10, 11, 10, 4, 19},
    {8, 12, 13, 8, 12, 4, 8, 8, 12, 3, 19},
    {9, 16, 14, 9, 16, 15, 9, 16, 19},
    {0},
};

// Indexed by the stage, which uses the same numbering as the controller's rounds; that is why
// SetState(Round()) works. The five puzzle stages share one init, and every stage but the last
// leaves its behaviour to the sub-states.
const ImmediateFSM<Character>::State vexobotStates[kVexobotStages] = {
    {C(&Vexobot::Stage1Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage1Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage1Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage1Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage1Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage6Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage7Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage8Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Vexobot::Stage9Init), nullptr, C(&Vexobot::SubstateUpdate), nullptr},
    {C(&Enemy::DeathInit), nullptr, C(&Enemy::DeathUpdate), nullptr},
};

// The order must match the numbers in stageStates. The last row has no init because HandleGrabTest
// has already started the animation when it enters that sub-state.
const ImmediateFSM<Enemy>::State vexobotSubStates[kVexSubStateCount] = {
    {nullptr, nullptr, nullptr, nullptr},
    {E(&Vexobot::WaitInit), nullptr, E(&Vexobot::WaitUpdate), nullptr},
    {E(&Vexobot::FlyToGroundInit), nullptr, E(&Vexobot::FlyToGroundUpdate), nullptr},
    {E(&Vexobot::RangedAttackInit), nullptr, E(&Vexobot::RangedAttackUpdate), nullptr},
    {E(&Vexobot::RangedTrackingAttackInit), nullptr, E(&Vexobot::RangedAttackUpdate), nullptr},
    {E(&Vexobot::JumpToTopInit), nullptr, E(&Vexobot::JumpToTopUpdate), nullptr},
    {E(&Vexobot::FollowPathInit), nullptr, E(&Vexobot::FollowPathUpdate), nullptr},
    {E(&Vexobot::ChargeAttackInit), nullptr, E(&Vexobot::ChargeAttackUpdate), nullptr},
    {E(&Vexobot::AttackIdleInit), nullptr, E(&Vexobot::AttackIdleUpdate), nullptr},
    {E(&Vexobot::AttackIdleWaitInit), nullptr, E(&Vexobot::AttackIdleUpdate), nullptr},
    {E(&Vexobot::PunchIfCloseInit), nullptr, E(&Vexobot::PunchIfCloseUpdate), nullptr},
    {E(&Vexobot::GroundPoundInit), nullptr, E(&Vexobot::GroundPoundUpdate), nullptr},
    {E(&Vexobot::RangedTrackingAttackIfCloseInit), nullptr, E(&Vexobot::RangedAttackUpdate),
     nullptr},
    {E(&Vexobot::LungeAttackInit), nullptr, E(&Vexobot::LungeAttackUpdate), nullptr},
    {E(&Vexobot::MineDropInit), E(&Vexobot::MineDropDeinit), E(&Vexobot::MineDropUpdate), nullptr},
    {E(&Vexobot::FlyingLungeInit), nullptr, E(&Vexobot::FlyingLungeUpdate), nullptr},
    {E(&Vexobot::GloopSpinInit), nullptr, E(&Vexobot::GloopSpinUpdate), nullptr},
    {nullptr, E(&Vexobot::ThrowMeDeinit), E(&Vexobot::ThrowMeUpdate), nullptr},
};

// ---- the stage machine ----

W6C_Controller* Vexobot::Controller() const {
    // Null when there is no controller or the prop is of another type, so callers must check it.
    return dynamic_cast<W6C_Controller*>(controller);
}

// The controller's round, clamped so that it can index the stage tables. Without a controller his
// own stage stands in for it.
int Vexobot::Round() {
    const W6C_Controller* c = Controller();
    if (!c) return Stage() < 0 ? 0 : Stage();
    return c->round < 0 ? 0 : c->round >= kVexobotStages ? kVexobotStages - 1 : c->round;
}

// True as soon as the controller's round differs from his stage in either direction, so a round
// set back counts as well.
bool Vexobot::IsStageFinished() {
    return Controller() && Round() != Stage();
}

// Before the battle rounds he fights the hero on foot, and from then on the ride. Either may be
// null.
OrnProp* Vexobot::GetVexobotTarget() {
    if (Stage() < kW6CRoundBattle1) return gb.HeroCharacter();
    return dorvinBot;
}

OrnVector3 Vexobot::TargetPosition(const OrnProp* target) {
    if (const Character* c = dynamic_cast<const Character*>(target)) return c->GetPosition();
    return DorvinBot_PropPos(target);
}

// The pointer leads into the target's own movement, so a write through it moves the target. Props
// of other kinds give null.
OrnVector3* Vexobot::TargetMovementPos(OrnProp* target) {
    if (Character* c = dynamic_cast<Character*>(target)) return &c->movement.pos;
    if (DorvinBot* ride = dynamic_cast<DorvinBot*>(target)) return &ride->movement.pos;
    return nullptr;
}

// The code is the next-step code, the end code or a position in the row. In stage 5, for example,
// the next-step code at position 1 moves to position 2 and reads 19.
void Vexobot::SubstateTransition(int code) {
    const int s = Stage();
    if (s < 0 || s >= kVexobotStages) return;
    int entry = kVexEndOfList;
    if (code != kVexTransitionEnd) {
        if (code == kVexTransitionNext)
            stageStep++;
        else
            stageStep = code;
        // A step past the row reads as its end.
        entry = stageStep >= 0 && stageStep < kVexobotStageEntries ? stageStates[s][stageStep]
                                                                   : kVexEndOfList;
    }
    // The loop marker only moves the step back within the row. The entry keeps the marker's value,
    // so neither test below fires and the stage stays as it is.
    if (entry == kVexContinue) stageStep = kVexRowLoop;
    // The new stage's init picks its own first sub-state, hence the return before SetSubState.
    if (entry == kVexNextStage) {
        SetState(s + 1, false);
        return;
    }
    // Here he catches up with the controller: a round that changes in the middle of a row waits
    // until the row has run out. If the round is unchanged, the row starts over.
    if (entry == kVexEndOfList) {
        stageStep = kVexRowStart;
        if (IsStageFinished()) SetState(Round(), false);
    }
    // The row of the stage read above, also after a stage change at its end.
    SetSubState(stageStates[s][stageStep]);
}

void Vexobot::SubstateUpdate() {
    attackFsm.Update(this);
}

void Vexobot::ResetData() {
    for (WaypointInfo& w : stagePaths)
        w.SetFirst();
}

// For the puzzle stages: all motion is cleared first, so that nothing carries him away from the
// spot where he is placed.
void Vexobot::Stage1Init() {
    movement.vel = movement.rot = movement.accel = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    speed = 0.0f;
    const int stage = Stage();
    // Each puzzle stage has its own path, and the clamp keeps the index between 0 and the
    // duplicator's. The path needs at least one waypoint, as its first is dereferenced below.
    currentPath = &stagePaths[stage < 0                     ? 0
                              : stage > kW6CRoundDuplicator ? kW6CRoundDuplicator
                                                            : stage];
    PlaceAt(*currentPath->GetFirst());
    stageStep = kVexRowStart;
    SetSubState(stageStates[stage][kVexRowStart]);
}

void Vexobot::Stage6Init() {
    currentPath = &stagePaths[5];
    stageStep = kVexRowStart;
    movement.accel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    PlaceAt(*currentPath->GetFirst());
    SetSubState(stageStates[kW6CRoundIdols][kVexRowStart]);
}

// The battle stages do not place him, so he fights on from where he stands. The message makes the
// controller activate the battle's cogs, which it does only if its round is already a battle
// round.
void Vexobot::Stage7Init() {
    currentPath = &stagePaths[0];
    stageStep = kVexRowStart;
    SetSubState(stageStates[kW6CRoundBattle1][kVexRowStart]);
    W6C_SendBare(controller, kMsgVexobotFieldOn);
}

void Vexobot::Stage8Init() {
    currentPath = &stagePaths[0];
    stageStep = kVexRowStart;
    SetSubState(stageStates[kW6CRoundBattle2][kVexRowStart]);
    W6C_SendBare(controller, kMsgVexobotFieldOn);
}

// Unlike the two battle inits before it, this one also records his present position as the
// movement's start position.
void Vexobot::Stage9Init() {
    movement.startPos = movement.pos;
    currentPath = &stagePaths[0];
    stageStep = kVexRowStart;
    SetSubState(stageStates[kW6CRoundBattle3][kVexRowStart]);
    W6C_SendBare(controller, kMsgVexobotFieldOn);
}

// ---- messages ----

bool Vexobot::OnGround() const {
    return (movement.contactFlags & kContactGround) != 0;
}

// The answer starts as no, so every early return refuses the grab. He can be grabbed only in the
// third battle round, with the force field off and one of the two idles playing.
void Vexobot::HandleGrabTest(Message_VexobotGrabTest* m) {
    m->grabbed = false;
    const VexobotAnims& a = Type()->vexAnims;
    OrnAnim* playing = animScript.current.anim;
    const bool idle = playing && (playing == a.idle01 || playing == a.idle02);
    if (bForceFieldOn || Round() != kW6CRoundBattle3 || !idle || chestNode < 0 || !model || !matrix)
        return;
    // He faces along his negative Z axis. With unit vectors, a grabber looking straight at him
    // gives -1 and passes, while one looking across him gives 0 and is refused.
    const OrnVector3 facing = matrix->GetZAxis() * -1.0f;
    const OrnVector3 dir(m->direction.x, m->direction.y, m->direction.z);
    if (Dot(dir, facing) > kGrabFacing) return;
    const OrnVector3 hand(m->handPos.x, m->handPos.y, m->handPos.z);
    // Squared distances save the root: a hand 119 units from the chest gives 14161 and reaches,
    // one at exactly 120 does not.
    if ((hand - model->GetNodeWorldPosition(chestNode)).MagnitudeSquared() >= kGrabReachSq) return;
    m->grabbed = true;
    m->grabOrigin = model->animation ? model->animation->GetNodeOrigin(chestNode)
                                     : OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    animScript.SetAnim(a.beingGrabbed, 1.0f, 0.1f, 0);
    SetSubState(kVexThrowMe);
}

// While he is held, the movement gets neither model nor matrix and his pose comes from the
// message. HandleThrown gives both back.
void Vexobot::HandleGrabbed(Message_VexobotGrabbed* m) {
    movement.SetParameters(&Type()->movement, nullptr, nullptr);
    if (!matrix) return;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            matrix->m[r][c] = m->matrix[r * 4 + c];
}

void Vexobot::HandleThrown() {
    VexobotDescriptor* d = Type();
    animScript.SetAnim(d->vexAnims.beingThrown, 1.0f, 0.1f, 0);
    movement.SetParameters(&d->movement, model, matrix);
    // HandleGrabbed wrote only the matrix, so the position must be taken from it before the flight
    // starts.
    if (matrix) movement.pos = matrix->GetTranslation();
    UpdateCapsulePos();
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    OrnVector3 z = dorvinBot && dorvinBot->matrix ? dorvinBot->matrix->GetZAxis()
                                                  : OrnVector3(0.0f, 0.0f, 1.0f);
    // Flattened and brought back to unit length, so the ride's tilt does not change the throw's
    // speed. The length test avoids dividing by zero.
    z.y = 0.0f;
    if (z.MagnitudeSquared() > 1e-6f) z = z * (1.0f / std::sqrt(z.MagnitudeSquared()));
    // A ride whose Z axis is (0, 0, 1) throws him at (0, 800, -4000).
    movement.vel = z * -kThrowSpeed;
    movement.vel.y = kThrowRise;
    movement.gravity = d->movement.gravity * 0.5f;
    movement.drag = 1.0f;
    bBallistic = 1;
    // Setting both the yaw and its target, with smoothing off, turns him at once instead of over
    // the flight.
    movement.rot.y = movement.targetYaw = NyxMath_GetYaw(z);
    movement.motionFlags &= ~kMotionSmoothYaw;
    movement.angularDrag = 0.0f;
}

void Vexobot::Message(OrnMessage* message) {
    switch (message->id) {
    // These stop here and never reach Enemy::Message.
    case kMsgProjectileCollisionTest:
    case kMsgPlayDeadAreaEffectDamage:
    case kMsgHeroRestarted:
    case kMsgBubblePopped:
        return;
    case kMsgAquireWeaponTarget:
        if (hitPoints > 0 && active) {
            // The aim point leads him by 15 updates: at 1000 units a second and 60 updates a
            // second, that is 250 units ahead.
            const OrnVector3 aim = GetPosition() + OrnVector3(0.0f, kAimRaise, 0.0f) +
                                   movement.vel * (gUpdateTimeDelta * kAimLead);
            static_cast<Message_AquireWeaponTarget*>(message)->Check(this, aim, 0.0f);
        }
        return;
    // The answer is false even when he is dangerous, because he hurts the hero right here. He is
    // harmless only on the ground in the third battle round with his field off.
    case kMsgIsDangerous: {
        static_cast<Message_IsDangerous*>(message)->answer = false;
        const bool harmless = !bForceFieldOn && Round() == kW6CRoundBattle3 && OnGround();
        if (!harmless && gb.hero) Hero_Hurt(kHeroHurtImpact);
        break;
    }
    case kMsgVexobotFieldOff:
        ForceFieldOff();
        break;
    // CompletePuzzle changes the round before sending this, so the test sees the new round and he
    // restarts on entering the idols' round.
    case kMsgVexobotRoundEvent:
        if (Round() == kW6CRoundIdols) Restart();
        return;
    case kMsgVexobotRestart:
        Restart();
        return;
    case kMsgVexobotGrabTest:
        HandleGrabTest(static_cast<Message_VexobotGrabTest*>(message));
        break;
    case kMsgVexobotGrabbed:
        HandleGrabbed(static_cast<Message_VexobotGrabbed*>(message));
        break;
    case kMsgVexobotThrown:
        HandleThrown();
        break;
    default:
        break;
    }
    Enemy::Message(message);
}
