// The security robot: its tuning and clips, its attack choice, the swing, the laser shot and its
// death.
#include "game/enemies/securitybot.h"

#include "console/os/os.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/cutscene/trelliplayer.h"
#include "game/enemies/laserbolt.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"

namespace {

typedef void (Enemy::*EnemyFn)();
// Turns a pointer to a derived class's method into the base type the state table holds. It is
// sound only while the table is run on an object of the class that owns the method.
template <typename F> constexpr EnemyFn E(F fn) {
    return static_cast<EnemyFn>(fn);
}

// Must match a node of the model's skeleton. Fire looks it up by this name on each shot and shoots
// nothing if it is not there.
const char* const kMuzzleNode = "z_Sec_Forearm_R";
const char* const kLaserName = "SecurityBotLaser_ProjMgr_01";
const float kAimHeight = 80.0f;
const float kAimScatter = 100.0f;
// Below this squared length an aim vector is not normalised, which keeps Fire from dividing by
// zero.
const float kTinySq = 1e-6f;

// What the shared laboratory robot code reads through Tuning(). The flinch numbers are 4 and 5
// here, since the ranged state takes row 3. The squared distance 63504 is 252 * 252.
const LabRobotTuning kTuning = {
    SecurityBot::attackPattern1,
    kSecurityBotPatternEnd,
    kSecurityBotFlinchFall,
    kSecurityBotFlinchSpin,
    0.11f,
    63504.0f, // 252
    kSoundSecurityBotCharge,
    kEncounterSecurityBot,
    true,
};

} // namespace

// One step of close or ranged, then one of any attack, then the end mark. DoNextAttack indexes
// this array directly, so the index must stay within its three entries.
const int SecurityBot::attackPattern1[3] = {kSecurityBotCloseOrRanged, kSecurityBotAny,
                                            kSecurityBotPatternEnd};

// The rows stand in the order of the state numbers: 3 ranged, 4 and 5 the flinches, then the empty
// closing row. Moving a row means changing the enum and the tuning with it.
const ImmediateFSM<Enemy>::State SecurityBot::attackStates[kSecurityBotAttackStateCount + 1] = {
    {E(&LabRobot::Init_AttackIdle), nullptr, E(&LabRobot::Update_AttackIdle), nullptr},
    {E(&LabRobot::Init_Charge), E(&LabRobot::Deinit_Charge), E(&LabRobot::Update_Charge), nullptr},
    {E(&SecurityBot::Init_Melee), nullptr, E(&LabRobot::Update_Melee), nullptr},
    {E(&SecurityBot::Init_Ranged), nullptr, E(&SecurityBot::Update_Ranged), nullptr},
    {E(&LabRobot::Init_FlinchFall), nullptr, E(&LabRobot::Update_Flinch), nullptr},
    {E(&LabRobot::Init_FlinchSpin), nullptr, E(&LabRobot::Update_Flinch), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Each row names four model nodes with an offset for each; the row of null names ends the list.
GumEffectInit securityBotGumInit[] = {
    {{"Forearm_L", "Forearm_L", "Bicep_R01", "Root"},
     {OrnVector3(0, 0, -50.0f), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0)}},
    {{"Forearm_R", "Forearm_R", "Bicep_R", "Root"},
     {OrnVector3(0, 0, -50.0f), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0)}},
    {{"Bicep_R01", "Bicep_R01", "Forearm_L", "Forearm_L"},
     {OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(10.0f, 0, -50.0f)}},
    {{"Bicep_R", "Bicep_R", "Forearm_R", "Forearm_R"},
     {OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0),
      OrnVector3(-10.0f, 0, -50.0f)}},
    {{"Eye", "Eye", "Forearm_R", "Forearm_R"},
     {OrnVector3(0, 0, -25.0f), OrnVector3(0, 30.0f, -15.0f), OrnVector3(0, 0, 0),
      OrnVector3(-10.0f, 0, -50.0f)}},
    {{"Eye", "Eye", "Forearm_L", "Forearm_L"},
     {OrnVector3(0, 0, 25.0f), OrnVector3(0, 30.0f, 15.0f), OrnVector3(0, 0, 0),
      OrnVector3(10.0f, 0, -50.0f)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// ---- the type ----

void SecurityBotDescriptor::Init() {
    EnemyDescriptor::Init();
    shadowTable = gSecurityBotStaticShadowNodes;
    // The cutscene player gets the same shadow table under two names, so both guards there share
    // the nodes used in play.
    NyxTrelliPlayer::RegisterDropShadow("Guard1", shadowTable);
    NyxTrelliPlayer::RegisterDropShadow("Guard2", shadowTable);
    // Empty until a robot's Resolve fills it; Fire does nothing while it is null.
    laser = nullptr;
    warnedMuzzle = false;
}

void SecurityBotDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    SetRobotFigures({2, 1440000.0f, 1690000.0f, 1000000.0f, 5760000.0f, 600.0f, 1200.0f});
    // Each entry pairs a field with a clip name. Flinch02 serves both the general and the falling
    // flinch, and the spinning one takes Flinch.
    const EnemyAnimEntry entries[] = {
        {&anims.flinch, "Flinch02"},
        {&walk, "Walk01"},
        {&run, "Run01"},
        {&turnLeft, "LeftTurn01"},
        {&turnRight, "RightTurn01"},
        {&attackIdle, "AttackIdle01"},
        {&fallFlinch, "Flinch02"},
        {&spinFlinch, "Flinch"},
        {&melee[0], "Melee01"},
        {&melee[1], "Melee02"},
        {&rangedEntry, "RangedEntry"},
        {&rangedLoop, "RangedLoop"},
        {&rangedExit, "RangedExit"},
        {&death, "Death"},
    };
    Enemy_LoadAnims(animScript, entries);
}

// ---- lifecycle ----

const LabRobotTuning& SecurityBot::Tuning() const {
    return kTuning;
}

void SecurityBot::LoadDone() {
    LabRobot::LoadDone();
    // Done after the base's LoadDone, so that this robot's own states and pattern are the ones in
    // force.
    attackFsm.Init(attackStates, kLabRobotAttackIdle, this);
    attackPattern = attackPattern1 + attackIndex;
    if (model) {
        // Released before it is set up again with this robot's nodes, so that nothing set up
        // earlier is left behind.
        gum.Deinit();
        gum.Init(securityBotGumInit, model);
    }
}

void SecurityBot::Resolve() {
    LabRobot::Resolve();
    // The manager counts only when its own class row made it.
    OrnProp* found = gb.sceneManager ? gb.sceneManager->FindProp(kLaserName) : nullptr;
    // The manager is kept on the type, so each robot's Resolve writes the same field and all
    // robots of the type fire through it. It becomes null when the level has no such prop or
    // another class made it.
    Type()->laser = OrnPropCreation_AsBuilt<SecurityBotLaser_ProjMgr_01>(found);
}

void SecurityBot::DeathInit() {
    Enemy::DeathInit();
    Play(Type()->death);
    FreezeTarget();
}

// ---- the attack choice ----

void SecurityBot::DoNextAttack() {
    // Without leave to attack he idles, and the pattern keeps its place for the next try.
    if (!AllowedToAttack()) {
        SetAttack(kLabRobotAttackIdle);
        return;
    }
    const bool los = lineOfSight.HasMovementLOS();
    const float d2 = distanceSqToTarget;
    switch (attackPattern1[attackIndex]) {
    // Beyond 1000 with a clear line this step returns with the state and the index unchanged, so
    // the same step is tried again. For example, 1200 away gives 1440000, over the limit of
    // 1000000. Each other outcome, idling included, moves the pattern on.
    case kSecurityBotCloseOrRanged:
        if (!los)
            SetAttack(kLabRobotAttackIdle);
        else if (d2 <= kLabRobotMeleeSq)
            SetAttack(kLabRobotMelee);
        else if (d2 <= kSecurityBotRangedSq)
            SetAttack(kSecurityBotRanged);
        else
            return;
        IncrementAttackIndex();
        return;
    // Beyond melee reach, 700 away gives 490000 and a charge, 900 gives 810000 and a shot, and
    // 1100 gives 1210000 and idling. The charge must be tested before the shot, whose limit also
    // covers the nearer distances. This step always moves the pattern on.
    case kSecurityBotAny:
        if (!los)
            SetAttack(kLabRobotAttackIdle);
        else if (d2 <= kLabRobotMeleeSq)
            SetAttack(kLabRobotMelee);
        else if (d2 <= kSecurityBotChargeSq)
            SetAttack(kLabRobotCharge);
        else if (d2 <= kSecurityBotRangedSq)
            SetAttack(kSecurityBotRanged);
        else
            SetAttack(kLabRobotAttackIdle);
        IncrementAttackIndex();
        return;
    // The end mark lands here and changes nothing.
    default:
        return;
    }
}

bool SecurityBot::ClaimsContact() const {
    const SecurityBotDescriptor* t = Type();
    // The clip is checked as well as the state, so contact counts only while one of the two swings
    // is the current clip.
    return distanceSqToTarget <= kLabRobotMeleeSq && attackFsm.GetState() == kLabRobotMelee &&
           (CurrentIs(t->melee[0]) || CurrentIs(t->melee[1]));
}

// ---- sub-states ----

void SecurityBot::Init_Melee() {
    // The draw picks one of the two swings; melee has entries 0 and 1 only, so a third clip needs
    // both the array and this range widened.
    Play(Type()->melee[OrnRand_Int(0, 2)]);
    speed = 0.0f;
    FollowTarget();
}

void SecurityBot::Init_Ranged() {
    Play(Type()->rangedEntry);
    speed = 0.0f;
    FollowTarget();
}

// Steps through entry, loop and exit, moving on as each clip ends. Since the loop is left after
// one pass, each visit to this state fires one bolt.
void SecurityBot::Update_Ranged() {
    const SecurityBotDescriptor* t = Type();
    if (!IsAnimDone()) return;
    if (CurrentIs(t->rangedEntry)) {
        Play(t->rangedLoop);
        // Fired as the loop starts, when the entry clip has ended and the arm has been raised.
        Fire();
    } else if (CurrentIs(t->rangedLoop)) {
        Play(t->rangedExit);
    } else {
        // After the exit clip he goes straight into a charge, without consulting the pattern or
        // the distance.
        SetAttack(kLabRobotCharge);
    }
}

void SecurityBot::Fire() {
    SecurityBotDescriptor* t = Type();
    if (!t->laser) return;
    Animation* skeleton = model ? model->animation : nullptr;
    // A missing model or skeleton gives -1 just like a missing node, so all three end in the one
    // test below.
    const int node = skeleton ? skeleton->GetNodeIndex(kMuzzleNode) : -1;
    if (node < 0) {
        // The flag is on the type, so many robots with the same model give one line and not one
        // for each shot.
        if (!t->warnedMuzzle) {
            t->warnedMuzzle = true;
            OSReport("Warning: %s: the model has no \"%s\"; the robot fires nothing\n",
                     t->name ? t->name : "SecurityBot", kMuzzleNode);
        }
        return;
    }
    const OrnVector3 muzzle = model->GetNodeWorldPosition(node);
    // Without a movement target the aim starts at the muzzle itself, so the vector before scatter
    // is 80 straight up.
    const OrnVector3 target = moveTarget ? *moveTarget : muzzle;
    OrnVector3 aim = target + OrnVector3(0.0f, kAimHeight, 0.0f) - muzzle;
    // The scatter is added before normalising, so it is a miss distance at the target and not a
    // fixed angle. An offset of 100 on one axis turns a bolt about 6 degrees at 1000 away, but
    // about 27 degrees at 200.
    aim.x += OrnRand_Float(-kAimScatter, kAimScatter);
    aim.y += OrnRand_Float(-kAimScatter, kAimScatter);
    aim.z += OrnRand_Float(-kAimScatter, kAimScatter);
    // Brought to length one so the bolt flies at kSecurityBotBoltSpeed whatever the distance to
    // the target.
    if (aim.MagnitudeSquared() > kTinySq) aim = aim * (1.0f / aim.Magnitude());
    t->laser->CreateProjectile(muzzle, aim * kSecurityBotBoltSpeed, nullptr, nullptr);
}
