// The black ninja: an enemy who lies in wait, shows himself when the hero comes near (jumping
// out of hiding along a short path, or appearing in a burst of smoke), charges him, strikes in
// melee, and vanishes in smoke to start over when he strays too far from home or loses
// interest. A hiding ninja is neither drawn nor messaged. The rest is the enemy base.
#pragma once
#include "game/enemies/enemy.h"

class NyxUniformSpline;

enum BlackNinjaAttackState {
    kBlackNinjaRunToWaypoint = 0,
    kBlackNinjaJumpFromBush = 1,
    kBlackNinjaMaterialise = 2,
    kBlackNinjaCharge = 3,
    kBlackNinjaHoldPosition = 4,
    kBlackNinjaDespawn = 5,
    kBlackNinjaMelee = 6,
    kBlackNinjaFlinch = 7,
    kBlackNinjaAttackIdle = 8,
    kBlackNinjaAttackStateCount = 9
};

// How a black ninja shows himself ("alertReaction").
enum { kBlackNinjaVisible = 0, kBlackNinjaJumpOut = 1, kBlackNinjaSmoke = 2 };

enum { kEncounterBlackNinja = 16, kBlackNinjaAlertSound = 136 };

class BlackNinjaDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* melee[2];
    OrnAnim* chargeEntry;
    OrnAnim* chargeLoop;
    OrnAnim* chargeExit;
    OrnAnim* flinch2;

    void LoadDone() override;
};

class BlackNinja : public Enemy {
  public:
    int alertReaction;
    float alertDistanceSq;
    NyxUniformSpline* path; // owned; null without a "waypoints" block
    bool visible;
    float smokeTimer;
    float despawnTimer;
    float holdTimer;
    float lookHeading;
    float pathProgress;
    int lastIdle;
    bool flinchVariant;
    bool drawn; // drawn since the last update: the puffs are drawn larger

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Restart() override;
    bool IdleTransition() override;
    void AlertInit() override;
    bool AlertTransition() override;
    void AttackInit() override;
    void AttackUpdate() override;
    void FlinchInit() override;
    void FlinchUpdate() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    // The timers, progress and idle cleared; hidden for reactions 1 and 2.
    void ResetOwnData();
    // The path's point at a fraction of its length; the start without a path.
    OrnVector3 PathPoint(float t);
    // `count` smoke puffs around him, rising up to `rise`, drifting when `drift`.
    void Puffs(int count, float rise, bool drift, float alphaScale);
    void SetFaceTravel(bool on);
    bool FaceTravel() const;

    void RunToWaypointInit();
    void RunToWaypointUpdate();
    void JumpFromBushInit();
    void JumpFromBushUpdate();
    void MaterialiseInit();
    void MaterialiseUpdate();
    void MaterialiseDeinit();
    void ChargeInit();
    void ChargeUpdate();
    void HoldPositionInit();
    void HoldPositionUpdate();
    void DespawnInit();
    void DespawnUpdate();
    void DespawnDeinit();
    void MeleeInit();
    void MeleeUpdate();
    void AttackIdleInit();
    void AttackIdleUpdate();

    BlackNinjaDescriptor* Type() const { return static_cast<BlackNinjaDescriptor*>(descriptor); }

    static const ImmediateFSM<Enemy>::State attackStates[kBlackNinjaAttackStateCount + 1];

  private:
    void SetAttack(int state) { attackFsm.SetState(this, state, true); }
    void Play(OrnAnim* anim, float blend);
    bool CurrentIs(const OrnAnim* anim) const;
    bool Ended() const;
    void PushClear();
    void Swing();
    void RandomAttackIdle();
    bool CanCharge();
    void StartSightTest();
};
