// The pirate: his tuning, the parrot on his shoulder, the attack pattern and sub-states, the
// hand-over from the cannon, and how he takes the gadgets' hits.
#include "game/enemies/pirate.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/enemies/pirateparrot.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/physics/gametools.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// The state table takes pointers to Enemy's methods, and the cast turns Pirate's into those. It is
// valid only while the object run through the table really is a Pirate.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// Ranges are kept squared, to compare with distanceSqToTarget without a root; the plain distance
// stands beside each.
const float kMeleeRangeSq = 40000.0f;    // 200
const float kChargeRangeSq = 1000000.0f; // 1000
const float kParrotRangeSq = 1102500.0f; // 1050
const float kChargeStopSq = 160000.0f;   // 400
const float kChargeSpeed = 3600.0f;
const float kBackOffHeight = 150.0f;
const float kBackOffSq = 6400.0f;   // 80
const float kPushFromSq = 10000.0f; // 100
const float kBeamShare = 0.18f;
const float kPushClamp = 200.0f;
// Measured to either side, so the front covers 300 degrees and only a 60 degree wedge behind him
// is open.
const float kFrontAngle = 2.6179938f; // 150 degrees
const char* const kShoulderNode = "r_Pir_Parrot_Node";
const char* const kFishPart = "m_Pir_Fish";

} // namespace

// DoNextAttack treats both steps alike, so the range decides the move. The end mark must stay
// last, as Pirate_NextAttackIndex wraps on it.
const int Pirate::attackPattern1[6] = {kPatternStepA, kPatternStepB, kPatternStepB,
                                       kPatternStepA, kPatternStepB, kPatternEnd};

// Indexed by the attack sub-state, so the rows must keep the order of its enum; the null row
// closes the table.
const ImmediateFSM<Enemy>::State Pirate::attackStates[kPirateAttackStateCount + 1] = {
    {E(&Pirate::Init_AttackIdle), nullptr, E(&Pirate::Update_AttackIdle), nullptr},
    {E(&Pirate::Init_Block), nullptr, E(&Pirate::Update_Block), nullptr},
    {E(&Pirate::Init_Charge), nullptr, E(&Pirate::Update_Charge), nullptr},
    {E(&Pirate::Init_Melee), nullptr, E(&Pirate::Update_Melee), nullptr},
    {E(&Pirate::Init_Parrot), nullptr, E(&Pirate::Update_Parrot), nullptr},
    {E(&Pirate::Init_BlendFromCannonPirate), nullptr, E(&Pirate::Update_BlendFromCannonPirate),
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Each row pairs four node names with four offsets, by position. The row of null names must stay
// last.
GumEffectInit pirateGumInit[] = {
    {{"bicep_L", "fingers_Base_L", "thigh_L", "Ankle_L"}, {}},
    {{"forearm_R", "forearm_R", "pelvis", "thigh_R"},
     {OrnVector3(0, 0, 30.0f), OrnVector3(0, 0, -30.0f), OrnVector3(0, 0, -30.0f),
      OrnVector3(0, 0, 0)}},
    {{"forearm_L", "forearm_L", "pelvis", "thigh_R"},
     {OrnVector3(0, 0, 30.0f), OrnVector3(0, -30.0f, 0), OrnVector3(0, 0, -30.0f),
      OrnVector3(0, 0, 0)}},
    {{"head", "fingers_base_L", "thigh_L", "toe_L"},
     {OrnVector3(0, 0, -30.0f), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0)}},
    {{"head", "head", "toe_R", "toe_L"},
     {OrnVector3(-10.0f, 10.0f, -40.0f), OrnVector3(10.0f, -10.0f, 0), OrnVector3(0, 0, 0),
      OrnVector3(0, 0, 0)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

void Pirate_AttackStep(Enemy* e) {
    // A line of sight test is started for a new target, or when none is running; Update then
    // carries it forward each frame.
    Character* target = e->targetChar;
    if (target && (target != e->prevTargetChar || e->lineOfSight.state == LineOfSight::kStateIdle))
        e->lineOfSight.TestLOS(&e->movement.pos, &target->movement.pos, 0);
    e->lineOfSight.Update();
    // Enemy::AttackUpdate runs before this and may have left the Attack state; the sub-state must
    // not act then.
    if (e->GetState() == kEnemyAttack) e->attackFsm.Update(e);
}

// For the six-entry pattern 0 goes to 1, and 4 goes to 0 since entry 5 is the end mark. The index
// passed in must not be on the end mark already, or the read would pass the array.
int Pirate_NextAttackIndex(const int* pattern, int index) {
    index++;
    return pattern[index] == kPatternEnd ? 0 : index;
}

void Pirate_RefuseProp(OrnProp* made, const char* type, const char* owner) {
    if (made) made->Disable();
    OSReport("Warning: %s: \"%s\" is not a type of its class; the steps that use it are "
             "skipped\n",
             owner, type);
}

// ---- the type ----

void PirateDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    SetFigures({2, 1210000.0f, 1440000.0f, 1102500.0f, 5760000.0f, 900.0f, 1800.0f});
    const EnemyAnimEntry entries[] = {
        {&anims.flinch, "AttackIdle02"},
        {&backStep, "BackStep01"},
        {&chargeEntry, "ChargeEntry01"},
        {&chargeLoop, "ChargeLoop01"},
        {&chargeExit, "ChargeExit01"},
        {&chargeCrash, "ChargeCrash01"},
        {&melee[0], "Melee01"},
        {&melee[1], "Melee02"},
        {&birdIdle, "BirdIdle01"},
        {&birdAttackIdle, "BirdAttackIdle01"},
        {&birdLaunch, "BirdLaunch01"},
        {&birdReturn, "BirdReturn01"},
        {&fromCannon, "FromCannonPirate01"},
        {&toCannon, "ToCannonPirate01"},
    };
    Enemy_LoadAnims(animScript, entries);
    // The flags belong to the type, so each warning appears once for the type and not for each
    // pirate.
    warnedShoulder = warnedLaunch = false;
}

// ---- lifecycle ----

void Pirate::Init() {
    Enemy::Init();
    attackIndex = 0;
    attackPattern = attackPattern1;
    // Without a parrot he has the fish in hand from the start; MakeParrot clears this.
    fishDrawn = true;
    hasParrot = false;
    parrotLaunched = false;
    parrot = nullptr;
}

bool Pirate::LoadLine(OrnIniLine* line) {
    if (Enemy::LoadLine(line)) return true;
    // Once the field's name matches, the line counts as read even if its value is bad; the warning
    // then leaves him without a parrot.
    if (!line->IsField("bHasParrot")) return false;
    bool on = false;
    if (!Enemy_ReadsAsBool(line) || !line->LoadBool("bHasParrot", &on)) {
        OSReport("Warning: pirate: \"bHasParrot\" is not a bool; he has no parrot\n");
        on = false;
    }
    hasParrot = on;
    return true;
}

void Pirate::LoadDone() {
    Enemy::LoadDone();
    // Waits for the base's LoadDone and for the keys, since bHasParrot decides whether there is a
    // bird to make.
    if (hasParrot) MakeParrot();
    attackFsm.Init(attackStates, kPirateAttackIdle, this);
    attackPattern = attackPattern1 + attackIndex;
    if (model) {
        // Drops the gum setup present so far and binds the pirate's own node table to his model.
        gum.Deinit();
        gum.Init(pirateGumInit, model);
    }
}

void Pirate::MakeParrot() {
    PirateDescriptor* t = Type();
    if (!t->birdLaunch && !t->warnedLaunch) {
        t->warnedLaunch = true;
        OSReport("Warning: pirate %s: no \"BirdLaunch01\"; his parrot leaves only when he is "
                 "hit or dies\n",
                 t->name ? t->name : "?");
    }
    parrot = Pirate_MakeProp<PirateParrot>(gb.sceneManager, "PirateParrot", "pirate");
    // If the bird cannot be made, ParrotOnShoulder stays false and fishDrawn stays true, so he
    // fights like a pirate without one.
    if (!parrot) return;
    // Placed at his position first, because HoldParrot leaves it there if the model has no
    // shoulder node. It is enabled only once its place is settled.
    parrot->PlaceAt(GetPosition(), movement.rot.y);
    HoldParrot();
    parrot->movement.Update();
    parrot->Enable();
    fishDrawn = false;
}

// The test that selects the bird's clips and its launch. It needs the bird to exist, as hasParrot
// alone only says that the level asked for one.
bool Pirate::ParrotOnShoulder() const {
    return hasParrot && parrot && !parrotLaunched;
}

void Pirate::SendParrot(int id) {
    if (!parrot) return;
    // Zeroed, so the parrot sees only the ID set.
    OrnMessage m{};
    m.id = id;
    parrot->Message(&m);
}

// Sends the bird off without the launch clip, for hits and death. A second call does nothing, so a
// killing hit can call it and DeathInit can call it again.
void Pirate::LaunchParrot() {
    if (!ParrotOnShoulder()) return;
    SendParrot(kMsgParrotLaunch);
    parrotLaunched = true;
}

void Pirate::ShowAllParts(int hidden) {
    if (model) model->EnableOnlySubObject(hidden, false);
}

// The parrot must exist: both callers check it first. Besides placing the bird it hides the fish,
// which is why Update repeats it while he holds the parrot.
void Pirate::HoldParrot() {
    PirateDescriptor* t = Type();
    const int node = model ? model->GetRefPointIndex(kShoulderNode) : -1;
    if (node >= 0) {
        parrot->PlaceAt(model->GetRefPointWorldPosition(node), movement.rot.y);
    } else if (!t->warnedShoulder) {
        t->warnedShoulder = true;
        OSReport("Warning: pirate %s: the model has no \"%s\"; the parrot stays where it was "
                 "made\n",
                 t->name ? t->name : "?", kShoulderNode);
    }
    ShowAllParts(model ? model->GetSubObjectIndex(kFishPart) : -1);
}

void Pirate::Update() {
    if (hasParrot && parrot) {
        // This points into the target's own movement, so it is renewed each frame and cleared when
        // there is no target.
        parrot->targetPos = targetChar ? &targetChar->movement.pos : nullptr;
        if (!parrotLaunched) {
            // After the launch the current clip is left to finish, then the fish is shown and the
            // alert clip played, once, as fishDrawn guards it. Update_Parrot waits for that clip
            // before it attacks.
            HoldParrot();
        } else if (!IsDead() && !fishDrawn && IsAnimDone()) {
            ShowAllParts(-1);
            Play(Descriptor()->anims.alert);
            fishDrawn = true;
        }
    }
    Enemy::Update();
}

// ---- choosing the attack ----

void Pirate::IncrementAttackIndex() {
    attackIndex = Pirate_NextAttackIndex(attackPattern1, attackIndex);
}

// Tests run in order: leave to attack, the bird, line of sight, then range. A bird on the shoulder
// goes first and needs no line of sight, only a target within 1050.
void Pirate::DoNextAttack() {
    if (!AllowedToAttack()) {
        SetAttack(kPirateAttackIdle);
        return;
    }
    if (ParrotOnShoulder()) {
        if (distanceSqToTarget <= kParrotRangeSq) {
            SetAttack(kPirateParrot);
            IncrementAttackIndex();
        }
        return;
    }
    const int step = attackPattern1[attackIndex];
    if (step != kPatternStepA && step != kPatternStepB) return;
    // Both lines are needed, and failing here keeps the pattern's step for the next try.
    if (!(lineOfSight.HasRangedLOS() && lineOfSight.HasMovementLOS())) {
        SetAttack(kPirateAttackIdle);
        return;
    }
    // At 150 the square is 22500 and he swings; at 600 it is 360000 and he charges; at 1200 he
    // idles. The step is used up in all three cases.
    if (distanceSqToTarget <= kMeleeRangeSq)
        SetAttack(kPirateMelee);
    else if (distanceSqToTarget <= kChargeRangeSq)
        SetAttack(kPirateCharge);
    else
        SetAttack(kPirateAttackIdle);
    IncrementAttackIndex();
}

// ---- super-states ----

void Pirate::IdleInit() {
    Enemy::IdleInit();
    if (ParrotOnShoulder()) Play(Type()->birdIdle);
}

void Pirate::IdleUpdate() {
    if (!ParrotOnShoulder()) {
        Enemy::IdleUpdate();
        return;
    }
    // If IdleTransition has changed the state, nothing is played, as that would cover the new
    // state's clip.
    if (!IdleTransition() && IsAnimDone()) Play(Type()->birdIdle);
}

void Pirate::AlertInit() {
    Enemy::AlertInit();
    if (ParrotOnShoulder()) Play(Type()->birdAttackIdle);
    // Goes by hasParrot, not by the shoulder, so the encounter is still the parrot pirate's after
    // the bird has left.
    gb.gameStateData.SetEnemyEncountered(hasParrot ? kEncounterPirateParrot : kEncounterPirate,
                                         true);
}

void Pirate::AlertUpdate() {
    if (!ParrotOnShoulder()) {
        Enemy::AlertUpdate();
        return;
    }
    if (!AlertTransition() && IsAnimDone()) Play(Type()->birdAttackIdle);
}

void Pirate::AttackInit() {
    Enemy::AttackInit();
    if (targetChar) {
        // Target and sight test are set before DoNextAttack, which reads the line of sight.
        SetDynamicTargetPos(&targetChar->movement.pos);
        lineOfSight.TestLOS(&movement.pos, &targetChar->movement.pos, 0);
    }
    DoNextAttack();
}

void Pirate::AttackUpdate() {
    Enemy::AttackUpdate();
    Pirate_AttackStep(this);
    // He keeps turning toward the target except in the crash clip, where his heading stays as it
    // was. Checked after the sub-state's step, so a crash begun in this frame counts.
    if (targetChar && !CurrentIs(Type()->chargeCrash))
        movement.targetYaw = NyxMath_GetYaw(targetChar->GetPosition() - GetPosition());
}

void Pirate::DeathInit() {
    Enemy::DeathInit();
    LaunchParrot();
}

// ---- attack sub-states ----

void Pirate::Play(OrnAnim* anim) {
    PlayAnim(anim, 0.1f);
    if (!trace.on) return;
    const OrnVector3 at = GetPosition();
    OSReport("pirate: t=%.2f %s id %d sub %d plays %s at %.1f %.1f %.1f\n", double(gb.levelTime),
             descriptor && descriptor->name ? descriptor->name : "?", id, attackFsm.GetState(),
             anim && anim->name ? anim->name : "-", double(at.x), double(at.y), double(at.z));
}

bool Pirate::CurrentIs(const OrnAnim* anim) const {
    // A clip that was not found is null and must not match an empty animation slot.
    return anim && animScript.current.anim == anim;
}

// Keeps him off a target within 80 on the ground and 150 in height. The whole offset is taken from
// his velocity: at 50 away, 50 is removed per call.
void Pirate::BackOff() {
    if (!targetChar) return;
    const OrnVector3 d = targetChar->GetPosition() - GetPosition();
    if (std::fabs(d.y) < kBackOffHeight && d.x * d.x + d.z * d.z < kBackOffSq) movement.vel -= d;
}

void Pirate::Init_AttackIdle() {
    Play(ParrotOnShoulder() ? Type()->birdAttackIdle : Descriptor()->anims.attackIdle[0]);
    speed = 0.0f;
}

void Pirate::Update_AttackIdle() {
    BackOff();
    if (IsAnimDone()) DoNextAttack();
}

void Pirate::Init_Block() {
    Play(Type()->backStep);
    speed = 0.0f;
}

void Pirate::Update_Block() {
    if (IsAnimDone()) DoNextAttack();
}

void Pirate::Init_Charge() {
    Play(Type()->chargeEntry);
    speed = 0.0f;
}

// The steps change only when a clip ends: entry, then the loop at 3600, then exit or crash, then
// the next attack. He ends the loop within 400 of the target or once it is too far from his home.
void Pirate::Update_Charge() {
    const PirateDescriptor* t = Type();
    if (targetChar) SetDynamicTargetPos(&targetChar->movement.pos);
    if (!IsAnimDone()) return;
    // Only a wall that belongs to a prop stops the charge with a crash.
    const bool crashed = movement.ground && movement.wallProp;
    if (crashed) {
        Play(t->chargeCrash);
        speed = 0.0f;
    } else if (CurrentIs(t->chargeEntry)) {
        Play(t->chargeLoop);
        speed = kChargeSpeed;
    } else if (CurrentIs(t->chargeLoop)) {
        if (distanceSqToTarget <= kChargeStopSq ||
            distanceSqHomeToTarget > Descriptor()->homeDistanceSq) {
            Play(t->chargeExit);
            speed = 0.0f;
        }
    } else {
        DoNextAttack();
    }
}

void Pirate::Init_Melee() {
    // The index must stay 0 or 1, the two melee clips.
    Play(Type()->melee[OrnRand_Int(0, 2)]);
    speed = 0.0f;
}

void Pirate::Update_Melee() {
    BackOff();
    if (IsAnimDone()) DoNextAttack();
}

void Pirate::Init_Parrot() {
    if (ParrotOnShoulder()) {
        Play(Type()->birdLaunch);
    } else if (hasParrot && parrot && parrotLaunched) {
        Play(Type()->birdReturn);
        parrotLaunched = false;
        SendParrot(kMsgParrotReturn);
    }
}

void Pirate::Update_Parrot() {
    // The bird leaves at a set frame of the launch clip rather than at its start.
    if (CurrentIs(Type()->birdLaunch) && animScript.GetCurrentFrame() >= kPirateParrotLaunchFrame) {
        parrotLaunched = true;
        SendParrot(kMsgParrotLaunch);
    }
    // Waits for the alert clip that Update plays with the fish drawn, not for the launch clip.
    if (IsAnimDone() && CurrentIs(Descriptor()->anims.alert)) DoNextAttack();
}

void Pirate::Init_BlendFromCannonPirate() {
    Play(Type()->fromCannon);
}

void Pirate::Update_BlendFromCannonPirate() {
    // Leaves the Attack state as a whole, so his next attack comes by way of the normal
    // transitions.
    if (IsAnimDone()) SetState(kEnemyIdle, true);
}

// ---- messages and hits ----

void Pirate::Message(OrnMessage* message) {
    if (message->id == kMsgPirateReleased) {
        // The state goes first: entering Attack runs AttackInit, whose DoNextAttack picks a
        // sub-state of its own. SetAttack then replaces it with the blend from the cannon.
        SetState(kEnemyAttack, true);
        SetAttack(kPirateBlendFromCannon);
        return;
    }
    if (message->id == kMsgCharacterCollision) {
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        const PirateDescriptor* t = Type();
        // The sub-state alone is not enough: it can still be Melee while another clip plays, such
        // as the crash after a beam hit.
        const bool swinging = CurrentIs(t->melee[0]) || CurrentIs(t->melee[1]);
        if (m->result && distanceSqToTarget <= kMeleeRangeSq &&
            attackFsm.GetState() == kPirateMelee && swinging)
            *m->result = 1;
    }
    Enemy::Message(message);
}

void Pirate::TraceHit(const Message_ProjectileCollision* hit) {
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}

void Pirate::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const PirateDescriptor* t = Type();
    switch (hit->projectileKind) {
    case kProjectileLightBeam: {
        // Farther than 100 the beam shoves him, whether he then blocks or not. A speed of 1000 on
        // x becomes 180; 2000 becomes 360 and is cut to 200.
        if (distanceSqToTarget > kPushFromSq) {
            // A reference: the scaled and cut velocity is also what Enemy's handler receives.
            OrnVector3& v = hit->velocity;
            v = v * kBeamShare;
            v.x = Tools_Clamp(v.x, -kPushClamp, kPushClamp);
            v.z = Tools_Clamp(v.z, -kPushClamp, kPushClamp);
            // The push runs along his own back axis; the beam gives only its strength.
            const OrnVector3 back = matrix ? matrix->GetZAxis() : Facing() * -1.0f;
            movement.vel += back * std::sqrt(v.x * v.x + v.z * v.z);
        }
        bool front = false;
        if (targetChar) {
            const float toTarget = NyxMath_GetYaw(targetChar->GetPosition() - GetPosition());
            // Compares against the yaw he is turning to. AttackUpdate aims that at the target, so
            // an attacking pirate normally counts as hit in front. Without a target the hit counts
            // as from behind.
            front =
                std::fabs(NyxMath_GetSmallestAngle(toTarget, movement.targetYaw)) <= kFrontAngle;
        }
        // From behind there is no block: the hit lands, he stops, and he dies once no hit points
        // are left.
        if (!front) {
            Enemy::HandleProjectileCollision(hit);
            speed = 0.0f;
            if (hitPoints <= 0) SetState(kEnemyDeath, true);
            return;
        }
        const bool charging =
            CurrentIs(t->chargeLoop) || CurrentIs(t->chargeExit) || CurrentIs(t->chargeCrash);
        // To reflect the beam he needs the fish in hand and no gum on him, and must be outside the
        // charge loop, exit and crash. The charge's entry clip still allows it.
        if (fishDrawn && !charging && !gum.IsActive()) {
            SetAttack(kPirateBlock);
            hit->handled = kProjectileReflect;
            if (GetState() != kEnemyAttack) SetState(kEnemyAttack, true);
            TraceHit(hit);
            return;
        }
        // While he reels in the crash clip, further frontal beam hits cost him nothing.
        if (CurrentIs(t->chargeCrash)) return;
        Enemy::HandleProjectileCollision(hit);
        speed = 0.0f;
        LaunchParrot();
        if (hitPoints > 0) {
            // A survivor reels with the same clip as a crash into a wall, which also shields him
            // until it ends.
            Play(t->chargeCrash);
            if (moveTarget) SetStaticTargetPos(*moveTarget);
        } else {
            SetState(kEnemyDeath, true);
        }
        return;
    }
    case kProjectileLightShot:
        if (CurrentIs(t->chargeCrash)) return;
        DoDamage();
        // Cleared before Enemy's handler runs, so a light shot kills whatever he had left; only
        // the crash clip above spares him.
        hitPoints = 0;
        Enemy::HandleProjectileCollision(hit);
        speed = 0.0f;
        LaunchParrot();
        SetState(kEnemyDeath, true);
        return;
    case kProjectileSpiral:
        // Answered without calling Enemy's handler, so it neither hurts nor stops him.
        hit->handled = kProjectileReflect;
        TraceHit(hit);
        return;
    default:
        Enemy::HandleProjectileCollision(hit);
        speed = 0.0f;
        return;
    }
}
