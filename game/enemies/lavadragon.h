// The lava dragon: a heavy enemy that breathes a stream of fire from medium range and then
// charges, and claws or whips its tail close in. The gust blower does not hurt it but knocks it
// back into a short flinch inside its attack; a light-gun beam hurts it and an exploding shot
// kills it outright. The rest is the enemy base.
#pragma once
#include "game/enemies/enemy.h"

class ProjectileManager;

enum LavaDragonAttackState {
    kDragonAttackFlinch = 0,
    kDragonAttackIdle = 1,
    kDragonBreatheFire = 2,
    kDragonCharge = 3,
    kDragonClaw = 4,
    kDragonTailSlash = 5,
    kDragonAttackStateCount = 6
};

enum { kEncounterLavaDragon = 40 };

// The pattern's values: fire first, close first, tail first, and the end mark.
enum {
    kDragonPatternFire = 0,
    kDragonPatternClose = 1,
    kDragonPatternTail = 2,
    kDragonPatternEnd = 3
};

constexpr float kDragonBreathSpeed = 380.0f;
constexpr float kDragonChargeSpeed = 4200.0f;
constexpr float kDragonChargeReachSq = 0x1.c20004p+13f; // 14400.002, not 120 squared

class LavaDragonDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* attackFlinch;
    OrnAnim* rangedGet;
    OrnAnim* rangedShow;
    OrnAnim* rangedThrow;
    OrnAnim* chargeEntry;
    OrnAnim* chargeLoop;
    OrnAnim* chargeExit;
    OrnAnim* claw;
    OrnAnim* tailSlash;
    ProjectileManager* fire; // "FireBreath_ProjMgr_01"; found at the instances' Resolve
    bool warnedTongue;       // a model without "z_dgn_tongue" is reported once

    void Init() override;
    void LoadDone() override;
};

class LavaDragon : public Enemy {
  public:
    int attackIndex;
    const int* attackPattern;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    void AlertInit() override;
    void AttackInit() override;
    void AttackUpdate() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void DoNextAttack();
    void IncrementAttackIndex();
    // One flame from the tongue along the target direction, with its particle.
    void BreatheFire();

    void AttackFlinchInit();
    void AttackIdleInit();
    void BreatheFireInit();
    void BreatheFireUpdate();
    void ChargeInit();
    void ChargeUpdate();
    void ClawInit();
    void TailSlashInit();
    // The sub-states that wait for their clip and choose again.
    void ChooseWhenDone();

    LavaDragonDescriptor* Type() const { return static_cast<LavaDragonDescriptor*>(descriptor); }

    static const int attackPattern1[6];
    static const ImmediateFSM<Enemy>::State attackStates[kDragonAttackStateCount + 1];

  private:
    void SetAttack(int state, bool force = true) { attackFsm.SetState(this, state, force); }
    void Play(OrnAnim* anim, bool stop);
    bool CurrentIs(const OrnAnim* anim) const;
};

// The dragon's gum blobs.
extern GumEffectInit lavaDragonGumInit[];
