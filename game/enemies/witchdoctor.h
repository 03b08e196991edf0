// The witch doctor: a ranged enemy that keeps its distance and blows sleep dust at the hero
// through its blowpipe. His shots do not touch it; its own dust, blown back by the gust
// blower, freezes it in a block of ice for 5 s, after which it dies. While he sleeps it backs
// off to 700 and does not blow. The rest is the enemy base.
#pragma once
#include "game/enemies/enemy.h"

class ProjectileManager;
class Shatterable;

enum WitchDoctorAttackState {
    kWitchAttackIdle = 0,
    kWitchBlowDust = 1,
    kWitchFindRange = 2,
    kWitchParalyzed = 3,
    kWitchAttackStateCount = 4
};

enum {
    kEncounterWitchDoctor = 37,
    kSoundIceBlock = 77,
    kMsgIceBlockBreak = 13, // the bare break id of a shatterable
};

// The pattern's codes: a blow, and the end mark.
enum { kWitchPatternBlow = 0, kWitchPatternEnd = 1 };

constexpr float kWitchParalysisSeconds = 5.0f;
constexpr float kWitchBlowCooldown = 2.0f;
constexpr float kWitchDustSpeed = 400.0f;

class WitchDoctorDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    ProjectileManager* dust; // "SleepDust_ProjMgr_01", shared by the level's witch doctors
    bool warnedBlowpipe;     // a model without "z_wit_blowpipe" is reported once

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class WitchDoctor : public Enemy {
  public:
    int attackIndex;
    const int* attackPattern;
    float blowTimer;      // the cool-down before the next blow, s
    float paralysisTimer; // time left frozen, s
    bool heroAsleep;      // his answer to 69 this frame
    bool backingOff;      // stepping back from an edge or a wall
    bool dustFired;       // the current blow has launched its cloud
    OrnVector4 retreatPoint;
    Shatterable* iceBlock; // an "ICEBLOCK" made at load; null without the type

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void AlertInit() override;
    bool AlertTransition() override;
    void AttackInit() override;
    void AttackUpdate() override;
    bool AttackTransition() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void DoNextAttack();
    void IncrementAttackIndex();
    // The point on the line to the target, `distance` short of it, as the static steering
    // target; running at 1500, not backing off.
    void ChooseRetreatPoint(float distance);
    bool Paralyzed() const { return attackFsm.GetState() == kWitchParalyzed; }
    // Whether a vertical ray (100 above to 100 below) at the point finds anything.
    static bool GroundAt(const OrnVector3& point);

    void AttackIdleInit();
    void AttackIdleUpdate();
    void BlowDustInit();
    void BlowDustUpdate();
    void FindRangeUpdate();
    void ParalyzedInit();
    void ParalyzedUpdate();
    void ParalyzedDeinit();

    WitchDoctorDescriptor* Type() const { return static_cast<WitchDoctorDescriptor*>(descriptor); }

    static const int attackPattern1[2];
    static const ImmediateFSM<Enemy>::State attackStates[kWitchAttackStateCount + 1];

  private:
    void RestartAttack(int state) { attackFsm.SetState(this, state, true); }
    void SteerAtTarget();
    // The steps shared by the asleep hero's retreat (700) and the range search (350).
    void RetreatOrBlow(float distance);
    bool NearSteeringPoint() const;
    bool CurrentIs(const OrnAnim* anim) const;
};
