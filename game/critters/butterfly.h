// Butterflies and cave bats: model critters that fly between random points of their field,
// now and then land on the ground below a random point, sit for a while and take off again at
// random or when the hero comes near. The two share every rule; they differ in their clips,
// the height band they fly in and how near the hero may come.
#pragma once
#include "game/critters/critterfield.h"
#include "game/framework/immediatefsm.h"

class CritterFieldButterflyDescriptor : public CritterFieldDescriptor {
  public:
    OrnAnim* fly;
    OrnAnim* sit;
    void LoadDone() override;
};

class CritterFieldCaveBatDescriptor : public CritterFieldDescriptor {
  public:
    OrnAnim* fly;
    OrnAnim* idle;
    OrnAnim* flyToIdle;
    OrnAnim* idleToFly;
    void LoadDone() override;
};

enum FlutterState { kFlutterFly = 0, kFlutterLand = 1, kFlutterIdle = 2, kFlutterStateCount };

// The life both species share; Species gives its descriptor, clips, height band and the
// squared distance at which the hero scares it.
template <typename Species> class FlutterCritter : public CritterModel {
  public:
    ImmediateFSM<Species> fsm;
    CritterMovement movement;
    float timer; // clock time of the state's next decision
    CritterGroundQuery groundQuery;
    float flutterRate; // radians per second

    void Init(CritterField* f);
    void Update();
    int GetState() const { return fsm.GetState(); }
    const char* GetStateName() const;
    OrnVector3 GenerateFlyingPoint();

    void Fly_Enter();
    void Fly_Update();
    void Land_Enter();
    void Land_Update();
    void Idle_Enter();
    void Idle_Update();

  private:
    Species* Self() { return static_cast<Species*>(this); }
};

class Butterfly : public FlutterCritter<Butterfly> {
  public:
    static const char* const kTraceName;
    static constexpr float kBandLo = 0.0f, kBandHi = 0.5f;
    static constexpr float kScareDistanceSquared = 10000.0f; // 100 units
    static const ImmediateFSM<Butterfly>::State kStates[kFlutterStateCount];

    CritterFieldButterflyDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldButterflyDescriptor*>(field->GetDescriptor());
    }
    OrnAnim* FlyEntry() const { return GetDescriptor()->fly; }
    OrnAnim* IdleEntry() const { return GetDescriptor()->sit; }
    // The entries that follow a finished entry clip; a butterfly has none.
    OrnAnim* FlyFollowUp() const { return nullptr; }
    OrnAnim* IdleFollowUp() const { return nullptr; }
    static constexpr bool kHasFollowUps = false;
};

class CaveBat : public FlutterCritter<CaveBat> {
  public:
    static const char* const kTraceName;
    static constexpr float kBandLo = -0.5f, kBandHi = 0.15f;
    static constexpr float kScareDistanceSquared = 40000.0f; // 200 units
    static const ImmediateFSM<CaveBat>::State kStates[kFlutterStateCount];

    CritterFieldCaveBatDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldCaveBatDescriptor*>(field->GetDescriptor());
    }
    OrnAnim* FlyEntry() const { return GetDescriptor()->idleToFly; }
    OrnAnim* IdleEntry() const { return GetDescriptor()->flyToIdle; }
    OrnAnim* FlyFollowUp() const { return GetDescriptor()->fly; }
    OrnAnim* IdleFollowUp() const { return GetDescriptor()->idle; }
    static constexpr bool kHasFollowUps = true;
};

extern template class FlutterCritter<Butterfly>;
extern template class FlutterCritter<CaveBat>;
