// Tavik's stage machine: the stage and sub-state tables, the stage inits, how a stage's row is
// walked, how a figure's hit leads into a flinch or the stage's end, and the facing helpers.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/tavik.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/physics/movementobject.h"

namespace {

// Runs the boss as two nested machines: the outer state is a stage, and its update only drives
// attackFsm, whose sub-states include the steps listed in that stage's row of stageStates. The
// stage inits choose a waypoint list, set listIndex to 0 and enter the first step. After that
// SubstateTransition decides what follows: a flinch, the next step, a jump back in the row or the
// next stage. A figure's hit sets hitPending, which stays set until FlinchInit clears it, so a hit
// can outlast the sub-state it arrived in.
typedef void (Character::*CharacterFn)();
// Turning a derived class's method pointer into a base-class one needs static_cast, and calling
// through the result is valid only on an object that really is of the derived class. Being
// constexpr, it can fill the tables below as constants.
template <typename F> constexpr CharacterFn C(F fn) {
    return static_cast<CharacterFn>(fn);
}
typedef void (Enemy::*EnemyFn)();
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

const float kFirstTaunt = 60.0f;
const float kLaterTaunt = 120.0f;
// Squared, so it can be compared with MagnitudeSquared without taking a root first.
const float kTinyDirSq = 0.001f * 0.001f;

} // namespace

// Row n belongs to stage n. Rows ending in kTavFromStart or kTavFromSecond loop and never run out
// by themselves; rows ending in kTavStageOver do. Entries left out of a row are zero, which
// SubstateTransition also reads as the end of the stage.
const s32 Tavik::stageStates[kTavikStages][kTavikStageEntries] = {
    {kTavJump, kTavStageOver},
    {kTavWait, kTavSummon, kTavShove, kTavFromStart},
    {kTavRunToDest, kTavWait, kTavSummon, kTavShove, kTavFromSecond},
    {kTavRunToDest, kTavWait, kTavSummon, kTavShove, kTavFromSecond},
    {kTavRunToDest, kTavFlyTopFloor, kTavStageOver},
    {kTavLandTopFloor, kTavStageOver},
    {kTavFlyLaunch, kTavFlyAttack, kTavFlyLand, kTavGroundAttack, kTavFromStart},
    {kTavFlyLaunch, kTavFlyAttack, kTavFlyLand, kTavGroundAttack, kTavFromStart},
    {kTavFlyLaunch, kTavFlyAttack, kTavFlyLand, kTavGroundAttack, kTavFromStart},
    {0},
};

// The flinches that end each stage. With 1, FlinchInit raises hitsThisStage from 0 to 1, and the
// transition after the flinch sees 1 >= 1 and moves on. With 0, any finished flinch is enough.
const s32 Tavik::flinchTolerance[kTavikStages] = {0, 1, 1, 1, 0, 0, 1, 1, 1, 0};

// The slots run init, deinit, update, and the fourth stays null here. Several stages share an init
// and get their differences from their own row in stageStates.
const ImmediateFSM<Character>::State tavikStates[kTavikStages] = {
    {C(&Tavik::Stage1Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage2Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage2Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage2Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage2Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage2Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage7Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage7Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Tavik::Stage7Init), nullptr, C(&Tavik::SubstateUpdate), nullptr},
    {C(&Enemy::DeathInit), nullptr, C(&Enemy::DeathUpdate), nullptr},
};

// Indexed by sub-state code, so the order of the rows must match those codes. The flinch row names
// Enemy's methods; Tavik's own FlinchInit and FlinchUpdate can run from it only through virtual
// dispatch.
const ImmediateFSM<Enemy>::State tavikSubStates[kTavSubStateCount] = {
    {nullptr, nullptr, nullptr, nullptr},
    {E(&Tavik::JumpInit), nullptr, E(&Tavik::JumpUpdate), nullptr},
    {E(&Tavik::WaitInit), nullptr, E(&Tavik::WaitUpdate), nullptr},
    {E(&Tavik::SummonInit), nullptr, E(&Tavik::SummonUpdate), nullptr},
    {E(&Tavik::ShoveInit), nullptr, E(&Tavik::ShoveUpdate), nullptr},
    {E(&Tavik::CloseAttackInit), nullptr, E(&Tavik::CloseAttackUpdate), nullptr},
    {E(&Tavik::FlyTopFloorInit), nullptr, E(&Tavik::FlyTopFloorUpdate), nullptr},
    {E(&Tavik::LandTopFloorInit), nullptr, E(&Tavik::LandTopFloorUpdate), nullptr},
    {E(&Tavik::FlyLaunchInit), nullptr, E(&Tavik::FlyLaunchUpdate), nullptr},
    {E(&Tavik::FlyAttackInit), nullptr, E(&Tavik::FlyAttackUpdate), nullptr},
    {E(&Tavik::FlyLandInit), nullptr, E(&Tavik::FlyLandUpdate), nullptr},
    {E(&Tavik::GroundAttackInit), E(&Tavik::GroundAttackDeinit), E(&Tavik::GroundAttackUpdate),
     nullptr},
    {E(&Tavik::GroundKickZorVanInit), E(&Tavik::GroundKickZorVanDeinit),
     E(&Tavik::GroundKickZorVanUpdate), nullptr},
    {E(&Tavik::RunToDestInit), nullptr, E(&Tavik::RunToDestUpdate), nullptr},
    {E(&Enemy::FlinchInit), nullptr, E(&Enemy::FlinchUpdate), nullptr},
    {E(&Tavik::FlyFlinchInit), nullptr, E(&Tavik::FlyFlinchUpdate), nullptr},
};

// ---- entering a stage ----

void Tavik::Stage1Init() {
    desiredVel = movement.vel = movement.rot = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    speed = 0.0f;
    movementMode = kEnemyMoveFree;
    currentList = &stageLists[0];
    // listIndex must always name the step being entered, because the walk counts on from it.
    listIndex = 0;
    EnterSub(stageStates[0][0], true);
}

void Tavik::Stage2Init() {
    const int stage = Stage();
    movementMode = kEnemyMoveGround;
    currentList = &stageLists[stage < 1 ? 1 : stage > 5 ? 5 : stage];
    listIndex = 0;
    tauntTimer = tauntPlayed ? kLaterTaunt : kFirstTaunt;
    EnterSub(stageStates[stage][0], true);
    summonLimit = stage - 1;
    // A blocker that is already up is left as it is when the next stage begins.
    if (!blocker.IsEnabled() && stage <= 3 && matrix) {
        blocker.Enable(matrix);
        TraceBlocker(false);
    }
}

void Tavik::Stage7Init() {
    // Stages 6 to 8 share this one list, while the earlier stages have one each.
    currentList = &stageLists[6];
    listIndex = 0;
    heldFigure = nullptr;
    tauntTimer = tauntPlayed ? kLaterTaunt : kFirstTaunt;
    EnterSub(stageStates[Stage()][0], true);
}

void Tavik::SubstateUpdate() {
    attackFsm.Update(this);
}

// ---- the walk ----

void Tavik::SubstateTransition() {
    const int stage = Stage();
    const int sub = SubState();
    if (stage < 0 || stage >= kTavikDeathStage) return;
    const bool wasFlinch = sub == kTavFlinch;
    // 1. A hit waits for a sub-state that can take it.
    if (hitPending) {
        if (stage < 6) {
            EnterSub(kTavFlinch, false);
        } else if (sub == kTavFlyLaunch || sub == kTavFlyAttack || sub == kTavFlyLand) {
            // hitPending is not cleared here, so a transition made from kTavFlyFlinch while it is
            // still set falls into the branch below and gives the real flinch.
            EnterSub(kTavFlyFlinch, false);
        } else if (sub == kTavFlyFlinch || sub == kTavGroundAttack || sub == kTavGroundKickZorVan) {
            // On the last hit point the flinch is skipped and the next state entered at once; from
            // stage 8 that is row 9, the death state.
            if (hitPoints > 1)
                EnterSub(kTavFlinch, false);
            else
                SetState(stage + 1, false);
        }
        // Returns even when no branch matched, so the row does not advance while a hit is still
        // waiting.
        return;
    }
    // 2.
    if (wasFlinch && hitsThisStage >= flinchTolerance[stage]) {
        // Cleared first, so the next stage counts its own flinches from 0.
        hitsThisStage = 0;
        SetState(stage + 1, false);
        return;
    }
    // 3. Back to the step the close attack interrupted.
    if (sub == kTavCloseAttack) {
        // listIndex is not advanced, so the interrupted step starts over instead of being skipped.
        EnterSub(stageStates[stage][listIndex], false);
        return;
    }
    // 4. A step past the row reads as its end.
    listIndex++;
    int code = listIndex < kTavikStageEntries ? stageStates[stage][listIndex] : kTavStageOver;
    // In stage 2, leaving kTavShove takes listIndex from 3 to 4, where kTavFromSecond sends it
    // back to 1: the loop resumes at kTavWait and the run is not repeated.
    if (code == kTavFromSecond) listIndex = 1;
    if (code == kTavFromStart) listIndex = 0;
    if (code == kTavStageOver || code == 0) {
        SetState(stage + 1, false);
        return;
    }
    EnterSub(stageStates[stage][listIndex], true);
}

// ---- hits ----

void Tavik::MsgZorVanCollision(Message_ZorVanCollision* m) {
    // The flag is both guard and answer: a message already answered does nothing, and an accepted
    // hit sets it below even if the flinch has to wait.
    if (m->hit) return;
    if (Hero_IsDead() || Hero_IsGameOver() || Hero_IsInDieState()) return;
    const int sub = SubState();
    // A hit during a flinch is dropped, not queued.
    if (Stage() <= 0 || Stage() >= kTavikDeathStage || sub == kTavFlinch || sub == kTavFlyFlinch)
        return;
    if (trace.on) OSReport("tavik: hit stage %d hp %d\n", Stage(), hitPoints);
    hitPending = 1;
    SubstateTransition();
    VoiceOver::Stop();
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kTavikHitSound, &at, 0, -1, 0.0f, 0.0f);
    m->hit = true;
}

void Tavik::FlinchInit() {
    const TavikDescriptor* d = Type();
    // droppedFromAir picks the animation, so it has to be read before it is cleared below.
    Play(droppedFromAir ? d->tavAnims.flyFlinch02 : d->anims.flinch);
    hitsThisStage++;
    if (magnetic) magnetic->Stop();
    // Saved for FaceStaticTarget, with which FlinchUpdate holds this heading until the animation
    // ends.
    storedFacing = movement.targetYaw;
    hitPending = droppedFromAir = 0;
    DoDamage();
}

void Tavik::FlinchUpdate() {
    FaceStaticTarget();
    if (!IsAnimDone()) return;
    FaceDynamicTarget(nullptr);
    SubstateTransition();
}

void Tavik::MsgZorVanSpawn() {
    if (!currentList || !matrix) return;
    WarnShortLists();
    // Point 0 is the target of both figures. Start and aim points follow in pairs: 1 and 2 for the
    // first figure, 3 and 4 for the second.
    const OrnVector3 target = *currentList->Get(0);
    for (int k = 0; k < 2; k++) {
        const OrnVector3 from = *currentList->Get(1 + 2 * k);
        const OrnVector3 to = *currentList->Get(2 + 2 * k);
        OrnVector3 z = to - from;
        const float sq = z.MagnitudeSquared();
        // Points closer together than 0.001 give a zero axis instead of a division by almost
        // nothing.
        z = sq < kTinyDirSq ? OrnVector3(0.0f, 0.0f, 0.0f) : z * (1.0f / std::sqrt(sq));
        Matrix at;
        at.SetIdentity();
        at.SetZAxis(z);
        at.SetTranslation(from);
        if (ZorVan* f = SpawnFigure(at)) SendAttack(f, target, true);
    }
}

void Tavik::MsgTavikMagnetised(Message_TavikMagnetised* m) {
    // Written as a negated > so that a NaN charge is turned away too. The message is then left as
    // it came.
    if (!magnetic || !(magnetic->charge > 0.0f)) return;
    m->magnetised = 1;
    m->charge = magnetic->charge;
    OrnVector3 neck = GetPosition();
    Matrix n;
    if (NodeMatrix(Type()->neckNode, &n)) neck = n.GetTranslation();
    m->neck = OrnVector4(neck.x, neck.y, neck.z, 1.0f);
}

// ---- facing ----

void Tavik::FaceDynamicTarget(const OrnVector3* point) {
    // A given point wins over the target character; with neither, his own facing is used, so he
    // does not turn.
    OrnVector3 to;
    if (point)
        to = *point - GetPosition();
    else if (targetChar)
        to = targetChar->GetPosition() - GetPosition();
    else
        to = Facing();
    storedFacing = NyxMath_NormaliseAngle(NyxMath_GetYaw(to));
    movement.targetYaw = storedFacing;
    movement.motionFlags |= kMotionSmoothYaw;
    facedThisFrame = 1;
}

void Tavik::FaceStaticTarget() {
    movement.targetYaw = storedFacing;
    movement.motionFlags &= ~kMotionSmoothYaw;
    facedThisFrame = 1;
}

// ---- the test aid ----

void Tavik::StartAfterHits(int n) {
    // The stage and hit points each count of hits leaves (stages 4 and 5 take none).
    static const int kStage[] = {1, 2, 3, 4, 7, 8};
    if (n < 0 || n > 5) {
        OSReport("Warning: Tavik: \"bosshits=%d\" is not from 0 to 5; ignored\n", n);
        return;
    }
    Enable();
    hitPoints = Type()->hitPoints - n;
    const int stage = kStage[n];
    // Follows the stage inits' choice of list: 4 hits give stage 7, which uses list 6.
    WaypointInfo& list = stageLists[stage <= 5 ? stage : 6];
    // He is moved before SetState, so the stage's init already finds him at its first waypoint.
    SetPos(*list.Get(0));
    if (matrix) matrix->SetTranslation(movement.pos);
    UpdateCapsulePos();
    SetState(stage, true);
}
