// The ninja: a regular enemy with a broom he swings and throws, and optionally a hat that
// shields him from the light gun and that he lifts or throws; three attack patterns, a jump
// kick the companion's shield bounces back, and a sideways dodge. The rest is the enemy base.
#pragma once
#include "game/enemies/enemy.h"

class ThrowableProp;

enum Ninja03AttackState {
    kNinjaAttackIdle = 0,
    kNinjaRun = 1,
    kNinjaJumpKick = 2,
    kNinjaBroomMelee = 3,
    kNinjaBroomThrow = 4,
    kNinjaHatLift = 5,
    kNinjaHatThrow = 6,
    kNinjaDodge = 7,
    kNinjaAttackStateCount = 8
};

// The attack codes of the patterns; the end code sends the index back to 0.
enum Ninja03AttackCode {
    kNinjaCodeMelee = 0,
    kNinjaCodeJumpKick = 1,
    kNinjaCodeBroomThrow = 2,
    kNinjaCodeHatLift = 3,
    kNinjaCodeHatThrow = 4,
    kNinjaCodeDodge = 5,
    kNinjaCodeEnd = 6
};

// The events of the ninja's clips, in the order they are registered.
enum Ninja03Event {
    kNinjaBroomLaunch = 0,
    kNinjaBroomReturn = 1,
    kNinjaJumpStart = 2,
    kNinjaJumpLand = 3,
    kNinjaHatOff = 4,
    kNinjaHatOn = 5,
    kNinjaHatThrown = 6,
    kNinjaDodgeEvent = 7
};

// The enemy types recorded as met: the ninja in the first ship level with and without his hat,
// and in the second with his hat.
enum { kEncounterNinja = 8, kEncounterHatNinja = 11, kEncounterHatNinjaW2b = 18 };

class Ninja03Descriptor : public EnemyDescriptor {
  public:
    OrnAnim* melee[2];
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    OrnAnim* chargeEntry;
    OrnAnim* chargeLoop;
    OrnAnim* chargeExit;
    OrnAnim* rangedThrow2;
    OrnAnim* vulnerableIdle;
    OrnAnim* deathEntry2;
    OrnAnim* jumpToL;
    OrnAnim* jumpToR;
    int type;          // "type": read and kept
    bool showHat;      // "showhat"
    int attackPattern; // "attackpattern"
    int hatNode;       // "z_NN3_Hat" in the skeleton, -1 without
    int broomNode;     // "z_NN3_Broomstick01"
    bool warnedHatNode;
    bool warnedBroomNode;

    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class Ninja03 : public Enemy {
  public:
    int attackIndex;
    bool hatless; // the hat is off for good
    bool hatOnHead;
    const int* attackPattern;
    ThrowableProp* broom;
    ThrowableProp* hat;
    bool killedByMagnet;

    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void AlertInit() override;
    void AttackInit() override;
    void AttackDeinit() override {}
    void AttackUpdate() override;
    void FlinchInit() override;
    void FlinchUpdate() override;
    void DeathInit() override;
    void GummedInit() override;
    void GummedDeinit() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;
    // A test made while his own collision item is off is his own throw's, which leaves him out.
    void DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) override;

    void SetHatPosFromNode();
    void SetBroomPosFromNode();
    void IncrementAttackIdx();
    // Nothing within 250 along the line 50 above the feet toward the movement target.
    bool OkToThrow();
    void DoNextAttack(bool allowMove);
    int Code() const { return attackPattern[attackIndex]; }

    void AttackIdleInit();
    void AttackIdleUpdate();
    void RunInit();
    void RunUpdate();
    void JumpKickInit();
    void JumpKickDeinit();
    void JumpKickUpdate();
    void BroomMeleeInit();
    void BroomMeleeUpdate();
    void BroomThrowInit();
    void BroomThrowDeinit();
    void BroomThrowUpdate();
    void HatLiftInit();
    void HatLiftDeinit();
    void HatLiftUpdate();
    void HatThrowInit();
    void HatThrowDeinit();
    void HatThrowUpdate();
    void DodgeInit();
    void DodgeUpdate();

    Ninja03Descriptor* Type() const { return static_cast<Ninja03Descriptor*>(descriptor); }

    static const int attackPattern1[16];
    static const int attackPattern2[11];
    static const int attackPattern3[11];
    static const ImmediateFSM<Enemy>::State attackStates[kNinjaAttackStateCount + 1];
    // The pattern "attackpattern" selects: 1 the second, 2 the third, any other the first.
    static const int* PatternFor(int value);

  private:
    void SetAttack(int state) { attackFsm.SetState(this, state, true); }
    void Play(OrnAnim* anim);
    bool CurrentIs(const OrnAnim* anim) const;
    // Subtracts the offset to a target within 150 vertically and `reachSq` horizontally from
    // the velocity.
    void SlideAway(float reachSq);
    void Respawn(ThrowableProp* t);
    void Hold(ThrowableProp* t, int node, bool* warned, const char* name);
    void Kill(bool byMagnet);
};
