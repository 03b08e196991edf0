// The bully: a regular enemy who hits close up and throws his ball from afar, optionally
// wearing sunglasses that make him proof against the light gun, and optionally kept to a move
// region: a hero outside it is answered by a throw when the line to him is clear and by
// standing down when it is not. The rest is the enemy base.
#pragma once
#include "game/enemies/enemy.h"

class Material;
class MoveRegion;
class Texture;
class ThrowableProp;

enum Bully01AttackState {
    kBullyAttackIdle = 0,
    kBullyRun = 1,
    kBullyMelee = 2,
    kBullyThrowBall = 3,
    kBullyAttackStateCount = 4
};

// The attack codes of the pattern; the end code sends the index back to 0.
enum Bully01AttackCode { kBullyCodeMelee = 0, kBullyCodeThrow = 1, kBullyCodeEnd = 2 };

// The enemy types recorded as met: the bully without and with sunglasses.
enum { kEncounterBully = 0, kEncounterBullySunglasses = 1 };

class Bully01Descriptor : public EnemyDescriptor {
  public:
    bool showSunglasses; // "showsunglasses"
    OrnAnim* melee[2];
    OrnAnim* rangedGet;
    OrnAnim* rangedShow;
    OrnAnim* rangedThrow;
    Material* skin;   // "a_bully", found by name
    Texture* skinAlt; // "a_bully2", made by name and released in Deinit
    bool warnedBallNode;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
};

class Bully01 : public Enemy {
  public:
    int attackIndex;
    const int* attackPattern;
    bool sunglasses;
    int ballNode; // "z_BL1_Ball" in the skeleton, -1 without
    ThrowableProp* ball;
    bool ballInHand;
    bool throwHigh;
    MoveRegion* moveRegion; // "moveRegion"; null without the key

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Enable() override;
    void Disable() override;
    void AlertInit() override;
    void AlertUpdate() override;
    bool AlertTransition() override;
    void AttackInit() override;
    void AttackDeinit() override;
    void AttackUpdate() override;
    void DeathInit() override;
    void GummedInit() override;
    void GummedDeinit() override;
    void DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;
    void DoCharacterCollisionTest(Message_CharacterCollision* message) override;

    void BallUpdate();
    // Whether the bully would stand wholly inside his region at the point: the four bottom
    // corners of his type's box, turned as he is; the point itself without a box. Always
    // true without a region of some size.
    bool IsInMoveRegion(const OrnVector3& point) const;
    void IncrementAttackIdx();
    void DoNextAttack(bool allowMove);
    int Code() const { return attackPattern[attackIndex]; }

    void AttackIdleInit();
    void AttackIdleUpdate();
    void RunInit();
    void RunUpdate();
    void MeleeInit();
    void MeleeUpdate();
    void ThrowBallInit();
    void ThrowBallDeinit();
    void ThrowBallUpdate();

    Bully01Descriptor* Type() const { return static_cast<Bully01Descriptor*>(descriptor); }

    static const int attackPattern1[6];
    static const ImmediateFSM<Enemy>::State attackStates[kBullyAttackStateCount + 1];

  private:
    void SetAttack(int state) { attackFsm.SetState(this, state, true); }
    void Play(OrnAnim* anim);
    bool CurrentIs(const OrnAnim* anim) const;
    void TargetAsMoveTarget();
    void HoldBall();
    void Hurt();
};
