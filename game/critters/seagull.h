// Seagulls: model critters circling between random points in the top quarter of their field,
// restarting their flight clip at each new point. Over a field with water, after long enough
// in the air, one dives into the water, stays under for a few seconds and flies up again.
#pragma once
#include "game/critters/critterfield.h"
#include "game/framework/immediatefsm.h"

class CritterFieldSeagullDescriptor : public CritterFieldDescriptor {
  public:
    OrnAnim* fly;  // "fly01", the flap
    OrnAnim* soar; // "soar01", the glide of the dive
    void LoadDone() override;
};

enum SeagullState {
    kSeagullFly = 0,
    kSeagullWaterDive = 1,
    kSeagullUnderwater = 2,
    kSeagullStateCount
};

class Seagull : public CritterModel {
  public:
    static const char* const kTraceName;
    static const ImmediateFSM<Seagull>::State kStates[kSeagullStateCount];

    ImmediateFSM<Seagull> fsm;
    CritterMovement movement;
    float timer; // clock time of the next decision
    // The legs flown since the last dive, in seconds; during a dive, the seconds since it began.
    float flightTime;

    void Init(CritterField* f);
    void Update();
    int GetState() const { return fsm.GetState(); }
    const char* GetStateName() const;
    CritterFieldSeagullDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldSeagullDescriptor*>(field->GetDescriptor());
    }
    // A point in the top quarter of the field.
    OrnVector3 GenerateFlyingPoint() { return field->GeneratePointInField(0.25f, 0.5f); }

    void Fly_Enter();
    void Fly_Update();
    void WaterDive_Enter();
    void WaterDive_Update();
    void Underwater_Enter();
    void Underwater_Update();
};
