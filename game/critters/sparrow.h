// Sparrows: ground birds that peck about their field's floor with short hops. When the hero
// comes near one flies up, to its own perch (a point of the path segment its field names) or,
// without one, into the top of the field where it circles; once he has gone far enough from
// the spot it left, it flies back down to it and lands. Set up in Resolve, once the field has
// its path segment.
#pragma once
#include "game/critters/critterfield.h"
#include "game/framework/immediatefsm.h"

class CritterFieldSparrowDescriptor : public CritterFieldDescriptor {
  public:
    CritterJumpTuning jumping;
    OrnAnim* idle1;
    OrnAnim* idle2;
    OrnAnim* land;
    OrnAnim* groundJump;
    OrnAnim* fly;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

enum SparrowState {
    kSparrowIdleGround = 0,
    kSparrowIdlePerch = 1,
    kSparrowFlyingToPerch = 2,
    kSparrowFlyingToSky = 3,
    kSparrowFlyingToGround = 4,
    kSparrowFlyingSky = 5,
    kSparrowFlyingLand = 6,
    kSparrowGroundJump = 7,
    kSparrowStateCount
};

class Sparrow : public CritterModel {
  public:
    static const char* const kTraceName;
    static constexpr float kTakeOffSquared = 32400.0f; // 180 units
    static constexpr float kStayUpSquared = 360000.0f; // 600 units
    static constexpr float kClimbSpeed = 350.0f;
    static constexpr float kDescentSpeed = 200.0f;
    static const ImmediateFSM<Sparrow>::State kStates[kSparrowStateCount];

    ImmediateFSM<Sparrow> fsm;
    CritterJumping jumping;
    CritterMovement movement;
    float timer; // clock time of the next decision
    OrnVector3 perch;
    bool hasPerch;   // the segment has a point for this sparrow
    OrnVector3 home; // where it started, later where its last hop landed
    OrnVector3 travelStart;
    OrnVector3 skyPoint;
    float travelTime; // seconds since the straight flight began

    void Init(CritterField* f);
    void Resolve();
    void Update();
    int GetState() const { return fsm.GetState(); }
    const char* GetStateName() const;
    CritterFieldSparrowDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldSparrowDescriptor*>(field->GetDescriptor());
    }
    int Index() const { return int(this - static_cast<const Sparrow*>(field->critters)); }
    void SetRandomIdleAnim(bool queue);
    // One step of a straight flight from `from` to `to`; the share of the way done, 0 to 1.
    float Travel(const OrnVector3& from, const OrnVector3& to, float speed);
    // To the perch when it has one, else to the sky.
    void TakeOff();

    void IdleGround_Enter();
    void IdleGround_Update();
    void IdlePerch_Enter();
    void IdlePerch_Update();
    void FlyingToPerch_Enter();
    void FlyingToPerch_Update();
    void FlyingToSky_Enter();
    void FlyingToSky_Update();
    void FlyingToGround_Enter();
    void FlyingToGround_Update();
    void FlyingSky_Enter();
    void FlyingSky_Update();
    void FlyingLand_Enter();
    void FlyingLand_Update();
    void GroundJump_Enter();
    void GroundJump_Update();

  private:
    void FacePerch();
};
