// The security robot: a walking guard that, once it attacks, swings at close range, charges at a
// run and fires a single laser bolt from its right forearm through the level's bolt manager
// ("SecurityBotLaser_ProjMgr_01"). The rest is the laboratory robots' shared code and the enemy
// base.
#pragma once
#include "game/enemies/labrobot.h"

class ProjectileManager;

enum SecurityBotAttackState {
    kSecurityBotRanged = 3,
    kSecurityBotFlinchFall = 4,
    kSecurityBotFlinchSpin = 5,
    kSecurityBotAttackStateCount = 6
};

// The pattern's codes: close or ranged; close, charge or ranged; the end mark.
enum { kSecurityBotCloseOrRanged = 2, kSecurityBotAny = 1, kSecurityBotPatternEnd = 3 };

enum { kEncounterSecurityBot = 80, kSoundSecurityBotCharge = 340 };

constexpr float kSecurityBotRangedSq = 1000000.0f; // 1000
constexpr float kSecurityBotChargeSq = 640000.0f;  // 800
constexpr float kSecurityBotBoltSpeed = 3000.0f;

class SecurityBotDescriptor : public LabRobotDescriptor {
  public:
    OrnAnim* melee[2];
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    OrnAnim* death;
    ProjectileManager* laser; // the level's bolt manager, found by the robots' Resolve
    bool warnedMuzzle;        // the model's muzzle node is missing (reported once)

    void Init() override;
    void LoadDone() override;
};

class SecurityBot : public LabRobot {
  public:
    void LoadDone() override;
    void Resolve() override;
    void DeathInit() override;

    const LabRobotTuning& Tuning() const override;
    void DoNextAttack() override;
    bool ClaimsContact() const override;
    const OrnAnim* NoTurnAnim() const override { return Type()->death; }

    void Init_Melee();
    void Init_Ranged();
    void Update_Ranged();
    // One bolt from the muzzle node toward the movement target, scattered by up to 100 on each
    // axis; none without a manager or the node.
    void Fire();

    SecurityBotDescriptor* Type() const { return static_cast<SecurityBotDescriptor*>(descriptor); }

    static const int attackPattern1[3];
    static const ImmediateFSM<Enemy>::State attackStates[kSecurityBotAttackStateCount + 1];
};

extern GumEffectInit securityBotGumInit[];
