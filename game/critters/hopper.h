// Hoppers (frogs and the like): ground critters that sit on their field's floor playing random
// idle clips and now and then hop, forward or away from a hero close by, with a random swerve,
// along an arc, landing with an optional puff of dust.
#pragma once
#include "game/critters/critterfield.h"
#include "game/framework/immediatefsm.h"

class CritterFieldHopperDescriptor : public CritterFieldDescriptor {
  public:
    static constexpr int kIdleSlots = 3;
    OrnAnim* idle[kIdleSlots];
    OrnAnim* jump;
    int idleCount; // "idleCount": clips "idle01" to "idle03" in use, 1 to 3 once loaded
    bool jumpDust; // "bJumpDust"
    float jumpDustScale;
    CritterJumpTuning jumping;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

enum HopperState { kHopperIdle = 0, kHopperJump = 1, kHopperStateCount };

class Hopper : public CritterModel {
  public:
    static const char* const kTraceName;
    static constexpr float kHeroNearSquared = 10000.0f; // 100 units
    static const ImmediateFSM<Hopper>::State kStates[kHopperStateCount];

    ImmediateFSM<Hopper> fsm;
    CritterGroundQuery groundQuery;
    float idleTimer; // clock time of the next idle decision
    CritterJumping jumping;

    void Init(CritterField* f);
    void Update();
    int GetState() const { return fsm.GetState(); }
    const char* GetStateName() const;
    CritterFieldHopperDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldHopperDescriptor*>(field->GetDescriptor());
    }
    // One of the type's idle clips at random, queued behind the current one or started now.
    void SetRandomIdleAnim(bool queue);
    void DrawDropShadow() {}

    void Idle_Init();
    void Idle_Update();
    void Jump_Init();
    void Jump_Update();
};
