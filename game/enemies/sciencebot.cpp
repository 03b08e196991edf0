// The science robot: its tuning and clips, its attack choice, the claw and its two deaths.
#include "game/enemies/sciencebot.h"

#include "engine/fx/animscript.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shadownodes.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// Turns a pointer to a derived class's method into the base type the state table holds. The cast
// is sound only if the table is run on an object that really has that method, so each robot must
// use its own table.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// The figures and codes the shared laboratory robot code reads through Tuning(). The two flinch
// numbers must name this robot's own rows in attackStates. The squared distance 104976 is 324 *
// 324.
const LabRobotTuning kTuning = {
    ScienceBot::attackPattern1,
    kScienceBotPatternEnd,
    kScienceBotFlinchFall,
    kScienceBotFlinchSpin,
    0.02f,
    104976.0f, // 324
    kSoundScienceBotCharge,
    kEncounterScienceBot,
    false,
};

} // namespace

const int ScienceBot::attackPattern1[5] = {kScienceBotStepB, kScienceBotStepB, kScienceBotStepA,
                                           kScienceBotStepB, kScienceBotPatternEnd};

// The rows stand in the order of the state numbers: rows 3 and 4 are kScienceBotFlinchFall and
// kScienceBotFlinchSpin. A new state needs its row at its own number, before the empty closing
// row.
const ImmediateFSM<Enemy>::State ScienceBot::attackStates[kScienceBotAttackStateCount + 1] = {
    {E(&LabRobot::Init_AttackIdle), nullptr, E(&LabRobot::Update_AttackIdle), nullptr},
    {E(&LabRobot::Init_Charge), E(&LabRobot::Deinit_Charge), E(&LabRobot::Update_Charge), nullptr},
    {E(&ScienceBot::Init_Melee), nullptr, E(&LabRobot::Update_Melee), nullptr},
    {E(&LabRobot::Init_FlinchFall), nullptr, E(&LabRobot::Update_Flinch), nullptr},
    {E(&LabRobot::Init_FlinchSpin), nullptr, E(&LabRobot::Update_Flinch), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Each row names four model nodes and their offsets; the row of null names closes the list and
// must stay last.
GumEffectInit scienceBotGumInit[] = {
    {{"Claw_Bottom01_L", "Forearm_L", "Shoulder_L", "Root"}, {}},
    {{"Claw_Bottom01_R", "Forearm_R", "Shoulder_R", "Root"}, {}},
    {{"Shoulder_L", "Shoulder_L", "Claw_Bottom01_L", "Forearm_L"},
     {OrnVector3(0, 0, -10.0f), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0)}},
    {{"Shoulder_R", "Shoulder_R", "Claw_Bottom01_R", "Forearm_R"},
     {OrnVector3(0, 0, -10.0f), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// ---- the type ----

void ScienceBotDescriptor::Init() {
    EnemyDescriptor::Init();
    shadowTable = gScienceBotStaticShadowNodes;
}

void ScienceBotDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    SetRobotFigures({2, 250000.0f, 490000.0f, 250000.0f, 4000000.0f, 600.0f, 1200.0f});
    // Each entry pairs the field to fill with a clip name. Two fields share FallFlinch01, and the
    // two falling idles cross over: fallDeathIdle takes FallDeathIdle02.
    const EnemyAnimEntry entries[] = {
        {&anims.flinch, "FallFlinch01"},
        {&walk, "Walk01"},
        {&run, "Run01"},
        {&turnLeft, "TurnLeft01"},
        {&turnRight, "TurnRight01"},
        {&attackIdle, "AttackIdle01"},
        {&fallFlinch, "FallFlinch01"},
        {&spinFlinch, "SpinFlinch01"},
        {&fallDeath, "FallDeath01"},
        {&fallDeathIdle, "FallDeathIdle02"},
        {&fallDeathIdle2, "FallDeathIdle01"},
        {&spinDeath, "SpinDeath01"},
        {&spinDeathIdle, "SpinDeathIdle01"},
        {&spinDeathIdle2, "SpinDeathIdle02"},
        {&attack, "attack01"},
    };
    Enemy_LoadAnims(animScript, entries);
}

// ---- lifecycle ----

const LabRobotTuning& ScienceBot::Tuning() const {
    return kTuning;
}

void ScienceBot::Init() {
    LabRobot::Init();
    spinDeath = false;
}

void ScienceBot::LoadDone() {
    LabRobot::LoadDone();
    // Done after the base's LoadDone, so that this robot's own table and pattern are the ones in
    // force.
    attackFsm.Init(attackStates, kLabRobotAttackIdle, this);
    attackPattern = attackPattern1 + attackIndex;
    if (model) {
        // Released before it is set up again with this robot's nodes, so that nothing set up
        // earlier is left behind.
        gum.Deinit();
        gum.Init(scienceBotGumInit, model);
    }
}

void ScienceBot::KilledBy(int kind) {
    // Must be called before DeathInit, which picks the death clip from this flag. DeathUpdate
    // reads it again for the matching idle.
    spinDeath = kind == kProjectileSpiral;
}

void ScienceBot::DeathInit() {
    Enemy::DeathInit();
    Play(spinDeath ? Type()->spinDeath : Type()->fallDeath);
    FreezeTarget();
}

void ScienceBot::DeathUpdate() {
    Enemy::DeathUpdate();
    // Asked on each update, so the idle is started again whenever it runs out and the body never
    // stops on a finished clip.
    if (IsAnimDone()) Play(spinDeath ? Type()->spinDeathIdle : Type()->fallDeathIdle);
}

// ---- the attack choice ----

void ScienceBot::DoNextAttack() {
    if (!AllowedToAttack()) {
        SetAttack(kLabRobotAttackIdle);
        return;
    }
    // Both step codes go through the same choice below. The end code returns with the state and
    // the index untouched.
    const int code = attackPattern1[attackIndex];
    if (code != kScienceBotStepA && code != kScienceBotStepB) return;
    // The tests run from near to far on squared distances. Beyond melee reach, a hero 400 away
    // gives 160000 and is charged, while one 600 away gives 360000, over 250000, and the robot
    // idles.
    const float d2 = distanceSqToTarget;
    if (!lineOfSight.HasMovementLOS())
        SetAttack(kLabRobotAttackIdle);
    else if (d2 <= kLabRobotMeleeSq)
        SetAttack(kLabRobotMelee);
    else if (d2 <= kScienceBotChargeSq)
        SetAttack(kLabRobotCharge);
    else
        SetAttack(kLabRobotAttackIdle);
    // The pattern moves on even when the choice was to idle, so a blocked line of sight uses up a
    // step.
    IncrementAttackIndex();
}

bool ScienceBot::ClaimsContact() const {
    // Being close is not enough: the claw must also be in its melee state, or merely standing by
    // the robot would count as its contact.
    return distanceSqToTarget <= kLabRobotMeleeSq && attackFsm.GetState() == kLabRobotMelee;
}

// ---- sub-states ----

void ScienceBot::Init_Melee() {
    // Stopped first, so he swings on the spot instead of sliding on at the speed of a charge.
    speed = 0.0f;
    FollowTarget();
    Play(Type()->attack, 0.0f);
}
