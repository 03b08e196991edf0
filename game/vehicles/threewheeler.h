// Everything on three wheels: the ground vehicle base, which hangs three sprung wheels under a
// movement sphere to tilt and lift the body, spins the wheels, kicks up dust, lays skid marks and
// loses grip sideways or on oil; the companion's rocket kart of the rickshaw race; and the rival
// rickshaw, pulled round its closed course by a pace point.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/surfacetrail.h"
#include "game/vehicles/mountable.h"

class Material;
struct OrnAnim;

// ---- the base ----

enum { kThreeWheels = 3 }; // front, back left, back right

class Vehicle_3WheelsDescriptor : public VehicleDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};

struct ThreeWheelsOilPatch {
    OrnProp* prop;
    float radiusSquared;
};

class Vehicle_3Wheels : public Vehicle {
  public:
    OrnVector4 wheelBaseOffsets[kThreeWheels]; // rest origins of the wheel bases
    float wheelSpin;
    float wheelHeight[kThreeWheels];
    float prevWheelHeight[kThreeWheels];
    float wheelVerticalSpeed[kThreeWheels];
    int wheelNode[kThreeWheels]; // -1: absent, not posed and laying nothing
    bool wheelOnGround[kThreeWheels];
    SurfaceTrail surfaceTrails[kThreeWheels];
    int oilPatchCount;
    ThreeWheelsOilPatch* oilPatches;
    float oilTimer;
    float skid;
    bool firstUpdate;
    // The attitude the last update gave the body, radians.
    float pitch;
    float roll;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    // The skid marks only; the subclass draws the model.
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // The wheel node's point in the world, or the body's origin for an absent node.
    OrnVector3 WheelWorld(int wheel);

  private:
    void SeatWheels(OrnVector3* points);
    void PlaceBody(const OrnVector3* points);
    void Dust();
    float Grip(float* share);
    void Oil(float grip, float share);
    void SkidMarks();
};

// The model's matrix without an animation, the movement's yaw and position (a test's body).
Matrix ThreeWheels_Frame(float yaw, const OrnVector3& at);

// ---- the companion's go-kart ----

enum RuskoGokartState { kKartNone = 0, kKartIdle = 1, kKartDriving = 2 };
enum { kKartAxles = 3, kKartRockets = 2 };

// The companion as a rocket kart, driven from the pad in the rickshaw race: thrust on the A button
// (reverse on X), steering by the stick above walking pace, turn animations, a landing bounce on
// its axles, two rocket flames, engine and skid loops, rumble on walls and hay bales smashed at
// speed. It is shown only while its race runs: Reset hides it, 81 shows it, 84, 86 and 88 stop,
// reset and hide it again.
class RuskoGokart : public Vehicle_3Wheels {
  public:
    Material* flameMaterial;
    NyxSoundFader thrustLoop;
    NyxSoundFader idleLoop;
    NyxSoundFader skidLoop;
    int thrust; // 1 forward, -1 reverse, 0 coasting
    int axleNode[kKartAxles];
    int rocketRefPoint[kKartRockets];
    float bounce;
    float prevVerticalSpeed;
    bool warnedMaterial;
    int smashed; // hay bales smashed since Reset

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Activate() override { active = true; }
    void Deactivate() override { active = false; }

    void Init_Idle();
    void Update_Idle();
    void Init_Driving();
    void Update_Driving();

    static const ImmediateFSM<Mountable>::State ruskoGokartStates[3];

  private:
    void PlayAnim(OrnAnim* anim);
    void TurnAnimations();
    void Bounce(float dt);
    void SmashBale();
    void Sounds();
    void DrawFlames();
};

// ---- the rival rickshaw ----

class RickshawDescriptor : public Vehicle_3WheelsDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};

enum RickshawState { kRickshawNone = 0, kRickshawIdle = 1, kRickshawDriving = 2 };
// The course holds this many nodes: up to 22 waypoints and the copy of the first that closes it.
enum { kRickshawCourseNodes = 23, kRickshawWaypointsMax = kRickshawCourseNodes - 1 };

// The rival of the rickshaw race: a pace point circles its closed "waypoints" course at 1300 units
// a second once it is told to go, and the rickshaw is pulled after it, harder the further it lags,
// always facing it. It runs an engine loop while it drives and shatters the hay bales it touches,
// in every state. A rickshaw without waypoints stays idle.
class Rickshaw : public Vehicle_3Wheels {
  public:
    NyxUniformSpline course;
    float courseParam; // 0 up to 1
    NyxSoundPlayer engineSound;
    bool hasCourse;    // at least one waypoint was read
    int bodySubObject; // "C_Ric_Richshaw", hidden; -1 absent
    int waypointsRead; // sub-lines of "waypoints" offered, kept or not

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void IdleInit();
    void IdleUpdate();
    void DrivingInit();
    void DrivingDeinit();
    void DrivingUpdate();

    // The pace point now.
    OrnVector3 PacePoint();

    static const ImmediateFSM<Mountable>::State rickshawStates[3];

  private:
    void SmashBale();
};

// Whether a prop is a breakable hay bale (its type's name, without regard to case).
bool ThreeWheels_IsHayBale(const OrnProp* prop);
