// The science robot: a clawed laboratory robot that swings at close range and charges at the
// hero further away; it has no ranged attack. It dies with a spinning or a falling death to
// match the hit that killed it. The rest is the laboratory robots' shared code and the enemy
// base.
#pragma once
#include "game/enemies/labrobot.h"

enum ScienceBotAttackState {
    kScienceBotFlinchFall = 3,
    kScienceBotFlinchSpin = 4,
    kScienceBotAttackStateCount = 5
};

// The pattern's codes: 0 and 1 are read alike; 2 ends it.
enum { kScienceBotStepA = 0, kScienceBotStepB = 1, kScienceBotPatternEnd = 2 };

enum { kEncounterScienceBot = 81, kSoundScienceBotCharge = 349 };

constexpr float kScienceBotChargeSq = 250000.0f; // 500

class ScienceBotDescriptor : public LabRobotDescriptor {
  public:
    OrnAnim* fallDeath;
    OrnAnim* fallDeathIdle;
    OrnAnim* fallDeathIdle2; // looked up; not played
    OrnAnim* spinDeath;
    OrnAnim* spinDeathIdle;
    OrnAnim* spinDeathIdle2; // looked up; not played
    OrnAnim* attack;

    void Init() override;
    void LoadDone() override;
};

class ScienceBot : public LabRobot {
  public:
    // The killing hit was a spin; written only by a killing ray or warp hit, kept over Restart.
    bool spinDeath;

    void Init() override;
    void LoadDone() override;
    void DeathInit() override;
    void DeathUpdate() override;

    const LabRobotTuning& Tuning() const override;
    void DoNextAttack() override;
    bool ClaimsContact() const override;
    const OrnAnim* NoTurnAnim() const override { return Type()->spinDeath; }
    void KilledBy(int kind) override;

    void Init_Melee();

    ScienceBotDescriptor* Type() const { return static_cast<ScienceBotDescriptor*>(descriptor); }

    static const int attackPattern1[5];
    static const ImmediateFSM<Enemy>::State attackStates[kScienceBotAttackStateCount + 1];
};

extern GumEffectInit scienceBotGumInit[];
