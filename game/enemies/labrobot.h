// What the laboratory's two walking robots share: an attack pattern walked one code per choice,
// a charge that walks, runs and slows again (crashing into props), the push away from a target
// standing inside the robot, the turn toward the target, a faded engine loop while charging,
// and the gadgets' hits (the light gun does nothing, the magnetic ray spins and the warp knocks
// over, each costing a hit point). Each robot gives its own numbers and its own attack choice.
#pragma once
#include "engine/sound/nyxfader.h"
#include "game/enemies/enemy.h"

// The attack sub-states both robots number alike.
enum { kLabRobotAttackIdle = 0, kLabRobotCharge = 1, kLabRobotMelee = 2 };

// A robot type's own numbers for the shared code.
struct LabRobotTuning {
    const int* pattern;   // the attack codes
    int patternEnd;       // the code that sends the index back to 0
    int flinchFallState;  // the sub-state numbers of the two flinches
    int flinchSpinState;  //
    float runAboveShare;  // a walking charge runs above this share of the maximum speed
    float walkWithinSq;   // a running charge walks again this near its target
    int chargeSound;      // the engine loop's event
    int encounter;        // the type's number among the enemies met
    bool lightGunReplies; // a light-gun hit gets the reply 1 (else it is left untouched)
};

// The clips both robots look up; the rest are each type's own.
class LabRobotDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* walk;
    OrnAnim* run;
    OrnAnim* turnLeft;
    OrnAnim* turnRight; // looked up; no state plays it
    OrnAnim* attackIdle;
    OrnAnim* fallFlinch;
    OrnAnim* spinFlinch;

    // The figures both robots share (speeds, capsule), after the base's LoadDone.
    void SetRobotFigures(const EnemyTypeFigures& figures);
};

class LabRobot : public Enemy {
  public:
    int attackIndex;
    const int* attackPattern;
    bool chargeSoundOn;
    NyxSoundFader chargeSound;

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void AttackInit() override;
    void AttackUpdate() override;
    // The hit by kind; under "trace" an "enemy: hit" line with the reply.
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    virtual const LabRobotTuning& Tuning() const = 0;
    // Picks the next attack sub-state from the pattern (each type's own rule).
    virtual void DoNextAttack() = 0;
    // Whether a contact test asked now counts as a hit of the robot's swing.
    virtual bool ClaimsContact() const = 0;
    // The clip during which the robot no longer turns toward its target.
    virtual const OrnAnim* NoTurnAnim() const = 0;
    // A killing hit of the magnetic ray (2) or warp (3).
    virtual void KilledBy(int) {}

    void HandleHit(Message_ProjectileCollision* hit);
    void IncrementAttackIndex();
    // The attack sub-state, always re-entered.
    void SetAttack(int state) { attackFsm.SetState(this, state, true); }
    bool CurrentIs(const OrnAnim* anim) const;
    // Starts a clip; under the "trace" switch each start prints a "robot:" line with it.
    void Play(OrnAnim* anim, float blend = 0.1f);
    // The movement target held where it now is.
    void FreezeTarget();
    // The velocity loses the offset to a target standing inside the robot.
    void SeparationPush();
    void FollowTarget();

    void Init_AttackIdle();
    void Update_AttackIdle();
    void Update_Melee();
    void Init_Charge();
    void Deinit_Charge();
    void Update_Charge();
    void Init_FlinchFall();
    void Init_FlinchSpin();
    void Update_Flinch();

    LabRobotDescriptor* Robot() const { return static_cast<LabRobotDescriptor*>(descriptor); }
};

// Distances both robots use.
constexpr float kLabRobotMeleeSq = 32400.0f; // 180
// The charge's speeds: walking into it and running.
constexpr float kLabRobotChargeSpeed = 1200.0f;
constexpr float kLabRobotRunSpeed = 1800.0f;
