// The cannibal: throws the berry he holds at the hero when he sees him and runs after him when
// he does not. Light-gun shots hurt him and throw him back into a stumble; his own berry hurts
// him only once the hero has blown it back. He rides moving platforms. The rest is the enemy
// base.
#pragma once
#include "game/enemies/enemy.h"

class ThrowableProp;

enum CannibalAttackState {
    kCannibalAttackIdle = 0,
    kCannibalMelee = 1,
    kCannibalRun = 2,
    kCannibalShootBerry = 3,
    kCannibalJumpKick = 4,
    kCannibalScaredRun = 5,
    kCannibalAttackStateCount = 6
};

enum {
    kEncounterCannibal = 32,
    kSoundBerryHit = 74,
    kProjectileThrownBerry = 14,
};

// The pattern's values: a throw, a charge when near, and the end mark.
enum { kCannibalPatternThrow = 1, kCannibalPatternCharge = 2, kCannibalPatternEnd = 3 };

constexpr float kCannibalBerrySpeed = 1100.0f;
constexpr float kCannibalKnockBack = 500.0f;
constexpr float kCannibalRadius = 0x1.e00002p+4f; // 30.000002, not 30

class CannibalDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* melee[2]; // nothing fills them
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    OrnAnim* chargeEntry;
    OrnAnim* chargeLoop;
    OrnAnim* chargeExit;
    OrnAnim* chargeCrash;
    OrnAnim* scaredEntry;
    OrnAnim* scaredLoop;
    OrnAnim* quickTurn;
    bool warnedHand; // a model without "z_Can_Berry" is reported once

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class Cannibal : public Enemy {
  public:
    ThrowableProp* berry; // his "CannibalBerry"; null without the type
    int berryNode;        // "z_Can_Berry"; -1 without
    int attackIndex;
    const int* attackPattern;
    bool fireAtOnce; // the next throw tests neither sight nor distance
    bool flinched;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void Enable() override;
    void Disable() override;
    void AlertInit() override;
    void AttackInit() override;
    void AttackDeinit() override;
    void AttackUpdate() override;
    void FlinchInit() override;
    bool FlinchTransition() override;
    void DeathInit() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void DoNextAttack(bool mayRun);
    void IncrementAttackIdx();
    // The held berry at his hand, the dead one asked back, and its alpha.
    void BerryUpdate();
    // Steps on or off what he stands on; off when he is dying.
    void UpdatePlatforms();
    bool IsHeadingForLedge();

    void AttackIdleInit();
    void AttackIdleUpdate();
    void MeleeInit();
    void MeleeUpdate();
    void RunInit();
    void RunUpdate();
    void ShootBerryInit();
    void ShootBerryUpdate();
    void JumpKickInit();
    void JumpKickDeinit();
    void JumpKickUpdate();
    void ScaredRunInit();
    void ScaredRunDeinit() {}
    void ScaredRunUpdate();

    CannibalDescriptor* Type() const { return static_cast<CannibalDescriptor*>(descriptor); }

    static const int attackPattern1[5];
    static const ImmediateFSM<Enemy>::State attackStates[kCannibalAttackStateCount + 1];

  private:
    void SetAttack(int state, bool force = true) { attackFsm.SetState(this, state, force); }
    void FollowTarget();
    void HoldBerry();
    // A hit by his own berry, blown back: one damage, then the quick turn or death, and 74.
    void HitByOwnBerry();
    bool CurrentIs(const OrnAnim* anim) const;
};
