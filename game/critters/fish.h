// Fish and jellyfish: model critters that swim through their field. In a school the field's
// first fish leads, swimming between random points, and every other one holds a fixed place
// round it, takes its heading and bobs; a leader may dash away from the hero in a straight
// line and then swim on. Jellyfish run the same code but never school. The two differ only in
// their numbers.
#pragma once
#include "game/critters/critterfield.h"
#include "game/framework/immediatefsm.h"

class CritterFieldSchoolDescriptor : public CritterFieldDescriptor {
  public:
    bool heroReact; // "bHeroReact": the leader dashes away from the hero
    bool flock;     // "bFlock": the fish after the first follow it (fish only)
    bool animated;  // "bAnimated": the swim clip plays
    OrnAnim* swim;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;

  protected:
    bool readsFlock; // whether the type has the "bFlock" key
};

class CritterFieldFishDescriptor : public CritterFieldSchoolDescriptor {
  public:
    void Init() override;
};

class CritterFieldJellyFishDescriptor : public CritterFieldSchoolDescriptor {};

enum SchoolState {
    kSchoolLeaderSwim = 0,
    kSchoolFollowSwim = 1,
    kSchoolLeaderPanic = 2,
    kSchoolStateCount
};

// What both species do; Species gives whether it schools, the squared distance at which the
// hero starts a dash, and the dash's length and speed.
template <typename Species> class SchoolCritter : public CritterModel {
  public:
    ImmediateFSM<Species> fsm;
    CritterMovement movement;
    float timer;                // clock time of the leader's next new target
    OrnVector3 formationOffset; // a follower's place by the leader, in world axes
    OrnVector3 panicStart;
    OrnVector3 panicEnd;
    float panicTime; // seconds since the dash began
    float bobRate;   // radians per second

    void Init(CritterField* f);
    void Update();
    int GetState() const { return fsm.GetState(); }
    const char* GetStateName() const;
    CritterFieldSchoolDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldSchoolDescriptor*>(field->GetDescriptor());
    }
    bool IsLeader() const { return this == GetLeader(); }
    Species* GetLeader() const { return static_cast<Species*>(field->critters); }
    // A point in the middle half of the field's height.
    OrnVector3 GenerateSwimmingPoint() { return field->GeneratePointInField(-0.25f, 0.25f); }

    void LeaderSwim_Update();
    void FollowSwim_Update();
    void LeaderPanic_Enter();
    void LeaderPanic_Update();

  private:
    Species* Self() { return static_cast<Species*>(this); }
};

class Fish : public SchoolCritter<Fish> {
  public:
    static const char* const kTraceName;
    static constexpr bool kSchools = true;
    static constexpr float kPanicDistanceSquared = 250000.0f; // 500 units
    static constexpr float kDashLength = 250.0f;
    static constexpr float kDashSpeed = 325.0f;
    static const ImmediateFSM<Fish>::State kStates[kSchoolStateCount];
};

class JellyFish : public SchoolCritter<JellyFish> {
  public:
    static const char* const kTraceName;
    static constexpr bool kSchools = false;
    static constexpr float kPanicDistanceSquared = 10000.0f; // 100 units
    static constexpr float kDashLength = 150.0f;
    static constexpr float kDashSpeed = 225.0f;
    static const ImmediateFSM<JellyFish>::State kStates[kSchoolStateCount];
};

extern template class SchoolCritter<Fish>;
extern template class SchoolCritter<JellyFish>;
