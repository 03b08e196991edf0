// The water-cannon pirate: he keeps his distance, walks or runs to a firing spot and sprays an
// arcing water ruv at the hero. He aims it, starts and stops it from his animation's events,
// and while it is on he tests its head against the hero's side (kind 10). Light-gun beams do
// not hurt him. The rest is the enemy base.
#pragma once
#include "game/enemies/enemy.h"
#include "game/enemies/pirate.h"
#include "game/props/hazards/cannonwaterruv.h"

enum PirateWaterCannonAttackState {
    kCannoneerAttackIdle = 0,
    kCannoneerCharge = 1,
    kCannoneerFlinch = 2,
    kCannoneerRanged = 3,
    kCannoneerAttackStateCount = 4
};

// The projectile kind of the ruv's head.
enum { kProjectileWaterRuv = 10 };

class PirateWaterCannonDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* flinchEntry;
    OrnAnim* flinchLoop;
    OrnAnim* flinchExit;
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    bool widened;   // the model's box was widened for the type (once)
    bool warnedGun; // no "r_gun" was reported

    void LoadDone() override;
};

class PirateWaterCannon : public Enemy {
  public:
    int attackIndex;
    const int* attackPattern;
    float rangedTimer;
    CannonWaterRuv waterRuv;
    OrnVector4 ruvAim;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void AttackInit() override;
    void AttackUpdate() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void DoNextAttack();
    void IncrementAttackIndex();
    // Sends the ruv head's test to the hero's side (kPropClassHero) while the ruv is not off.
    void TestRuvHead();

    void Init_AttackIdle();
    void Update_AttackIdle();
    void Init_Charge();
    void Update_Charge();
    void Init_Flinch();
    void Update_Flinch();
    void Init_Ranged();
    void Deinit_Ranged();
    void Update_Ranged();

    PirateWaterCannonDescriptor* Type() const {
        return static_cast<PirateWaterCannonDescriptor*>(descriptor);
    }

    static const int attackPattern1[5];
    static const ImmediateFSM<Enemy>::State attackStates[kCannoneerAttackStateCount + 1];

  private:
    void Play(OrnAnim* anim) { PlayAnim(anim, 0.25f); }
    bool CurrentIs(const OrnAnim* anim) const;
    // The ruv's start: the gun's reference point; false (reported once) without it.
    bool GunPoint(OrnVector3* out);
    OrnVector3 Aim() const { return OrnVector3(ruvAim.x, ruvAim.y, ruvAim.z); }
    void SetRuvPoints(const OrnVector3& gun, const OrnVector3& control, const OrnVector3& end);
    void AimAtTarget();
};

// One yaw step of his facing: f = min(0.025 dt, 1), yaw += f (target - yaw) twice; the
// difference is taken as it stands (not wrapped), so across +-pi he turns the long way.
float PirateWaterCannon_EaseYaw(float yaw, float target, float dt);
