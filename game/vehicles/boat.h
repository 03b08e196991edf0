// Everything that floats: the boat base, which samples three hull points against the ground and
// the water and rebuilds the boat's frame from them, the foam wake ring the boats lay behind
// them on the water, the companion's propeller raft and the rival canoe of the river race.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/physics/movementobject.h"
#include "game/vehicles/mountable.h"

class Material;
class OrnAnimScript;
struct OrnAnim;

// ---- the wake ring ----

// How a boat lays its wake: the corners' distance from the laid point, a rise over the water
// height, and whether the corners are put back on the water after they have spread.
struct BoatWakeSettings {
    float cornerDistance;
    float waterRaise;
    bool resnapAfterAgeing;
};

extern const BoatWakeSettings kRaftWake;  // 150 from the centre
extern const BoatWakeSettings kCanoeWake; // 50 from the centre
// 125 from the point behind the ski, 30 over the water, put back on it after ageing.
extern const BoatWakeSettings kRuvSkiWake;

struct BoatWakeEntry {
    OrnVector4 corners[4];
    float intensity; // 0 to 1
};

enum { kBoatWakeCapacity = 30 };

// A ring of wake quads laid every 50 units of travel while the boat floats, oldest first from
// `start`; when full, a new quad takes the oldest one's place. Each quad spreads apart along
// its two diagonals and fades as it ages, and the ring is drawn only once it holds more than
// two quads, older quads fainter. Held by value; the entries come from the current heap.
class BoatWake {
  public:
    const BoatWakeSettings* settings;
    int capacity; // kBoatWakeCapacity while allocated, else 0
    int count;
    int start;
    BoatWakeEntry* entries;
    OrnVector3 lastPos; // where the newest quad was laid (or the boat, out of the water)
    float heading;      // yaw of the last step the wake followed
    bool systemBlock;   // the entries came from the general allocator

    void Init(const BoatWakeSettings* wakeSettings);
    void Deinit();
    // Empty, following from `at` with the heading given.
    void Reset(const OrnVector3& at, float yaw);
    // Lays quads behind a boat at `pos` moving at `speed`: only while it floats; out of the
    // water the wake just follows it.
    void Lay(const OrnVector3& pos, float speed, bool inWater);
    // Spreads and fades every quad by the frame time.
    void Age(float dt);
    // The quads as strips under the identity world matrix with the material.
    void Draw(Material* material);
    BoatWakeEntry& Live(int i) { return entries[(start + i) % capacity]; }
};

// ---- the boat base ----

class Vehicle_BoatDescriptor : public VehicleDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};

enum { kBoatHullPoints = 3 };

// Rights a boat's frame (rows X, Y, Z) by the frame time: off the ground, or tilted past the
// upright limit, its up axis turns toward the world's at three times its tilt per second, and
// lying on its back it also rolls about its own Z axis at 60 degrees per second.
void Boat_RightFrame(Matrix* frame, bool touchingGround, float dt);
// The keel: the velocity's sideways part (across the unit axis z) drains into its part along z
// at a rate of its own size per second; without a part along z the drained speed is lost.
OrnVector3 Boat_Keel(const OrnVector3& vel, const OrnVector3& z, float dt);

// The floating vehicle base. Each update it runs the derived class's state (through the mount's
// state machine), steps the movement object, rights a tilted or capsized hull, casts the three
// hull points against the collision world, lifts them to any water above, and rebuilds its
// frame from them: its position is their centroid. It then drains sideways drift into forward
// speed while it touches ground or water, splashes when it lands in water and applies a
// decaying push. Its camera frame is the identity again at Reset; the raft keeps its smoothed
// camera in it.
class Vehicle_Boat : public Vehicle {
  public:
    OrnVector4 hullOffsets[kBoatHullPoints];
    OrnVector4 hullPoints[kBoatHullPoints];
    bool touchingGround;
    Matrix frame; // rows X, Y (up), Z (toward the stern), translation
    bool inWater;
    bool wasInWater;
    OrnVector4 pushForce;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 30 places the boat at once; the rest goes to Mountable.
    void Message(OrnMessage* msg) override;
    void Push(OrnVector3& force) override;
    virtual bool IsInWater() { return inWater; }
    virtual bool WasInWater() { return wasInWater; }
    // False while the boat is going under: its hull then neither floats nor stands on the
    // ground, and it moves by its movement object alone.
    virtual bool Floats() { return true; }

  private:
    void SampleHull();
    void Sink();
    void RebuildFrame();
    void PlaceModel(float dt);
    void Splash();
};

// ---- the companion's turn clips ----

// The five clips of the companion's boats ("idle", "turnLeft", "turningLeft", "turnRight",
// "turningRight"); null where the script lacks one.
struct BoatTurnClips {
    OrnAnim* idle;
    OrnAnim* turnLeft;
    OrnAnim* turningLeft;
    OrnAnim* turnRight;
    OrnAnim* turningRight;

    void Clear();
    void Load(const OrnAnimScript* script);
    // Plays a clip at speed 1 unless it is missing or already playing.
    static void Play(OrnAnimScript* script, OrnAnim* clip, float blend);
    // One frame of the turn clips: an ended "turnLeft" goes on as "turningLeft" (and right the
    // same); turning left plays "turnLeft" unless "turningLeft" plays, turning right the same,
    // and neither plays "idle". Blend 0.25 throughout.
    void Turn(OrnAnimScript* script, bool left, bool right) const;
};

// ---- the companion's raft ----

class RuskoRaftDescriptor : public Vehicle_BoatDescriptor {
  public:
    BoatTurnClips clips;

    void Init() override;
    void LoadDone() override;
};

enum RuskoRaftState { kRaftIdle = 0, kRaftDriving = 1, kRaftSinking = 2 };

// The companion as a propeller raft, driven from the pad in the river race: thrust on the A
// button (reverse on X), steering by the stick, a spinning propeller, turn animations, the wake,
// two engine loops, rumble on hard contact, its own chase camera in every state, and a sinking
// that costs the hero a life when his health runs out.
class RuskoRaft : public Vehicle_Boat {
  public:
    OrnProp* raceCanoe; // the first prop of the type "RaceCanoe"; null without one
    Material* wakeMaterial;
    BoatWake wake;
    int propellerNode; // -1 without "z_Rsk_Propella"
    float propellerAngle;
    float propellerSpeed;
    float sinkTargetHeight;
    NyxSoundFader thrustLoop;
    NyxSoundFader idleLoop;
    bool thrusting;
    float courseProgress; // the raft's fraction of the canoe's course
    bool cameraSnap;
    bool warnedMaterial;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    // Not while sinking: the sinking raft goes under the water.
    bool Floats() override;

    void Init_Idle();
    void Init_Driving();
    void Deinit_Driving();
    void Update_Driving();
    void Init_Sinking();
    void Deinit_Sinking();
    void Update_Sinking();

    RuskoRaftDescriptor* Type() const { return static_cast<RuskoRaftDescriptor*>(descriptor); }
    // The view the raft hands the game camera: its camera frame raised, moved back and pitched.
    Matrix ViewMatrix() const;

    static const ImmediateFSM<Mountable>::State ruskoRaftStates[3];

  private:
    void PlayAnim(OrnAnim* anim, float blend);
    void TurnAnimations();
    void SpinPropeller(float dt);
    void EngineSounds();
    void UpdateCamera(float dt);
};

// ---- the rival canoe ----

class RaceCanoeDescriptor : public Vehicle_BoatDescriptor {
  public:
    enum Clip {
        kIdle01,
        kIdle02,
        kIdle03,
        kPaddleSlow,
        kPaddleFast,
        kTurnLeft,
        kTurningLeft,
        kTurnRight,
        kTurningRight,
        kClips
    };
    OrnAnim* clips[kClips];

    void Init() override;
    void LoadDone() override;
};

enum RaceCanoeState { kCanoeIdle = 0, kCanoeDriving = 1 };
// The course holds this many nodes: the level's points and a copy of the first that closes it.
enum { kCanoeSplineNodes = 25, kCanoeWaypointsMax = kCanoeSplineNodes - 1 };

// The computer's canoe: follows its closed "waypoints" course at up to 1150 units per second
// times a rubber-band scale that the race sets each frame, paddles and turns by its clips and
// lays its own wake. A canoe without a course (no points) stays idle.
class RaceCanoe : public Vehicle_Boat {
  public:
    NyxUniformSpline waypointSpline;
    float trackPosition; // 0 to 1 of the course
    float speed;         // units per second along the course, 0 to 1150
    Material* wakeMaterial;
    BoatWake wake;
    float speedScale; // 0.5 to 1.4
    bool hasCourse;   // the course was closed at load
    bool warnedMaterial;
    bool warnedPoints; // points past the course's capacity were reported

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // The race's speed control, one of them each frame of play.
    void SpeedUp();
    void NormaliseSpeed();
    void SlowDown();

    void Init_Idle();
    void Init_Driving();
    void Update_Driving();

    RaceCanoeDescriptor* Type() const { return static_cast<RaceCanoeDescriptor*>(descriptor); }

    static const ImmediateFSM<Mountable>::State RaceCanoeStates[2];

  private:
    void PlayClip(int clip, float blend);
    bool Playing(int clip) const;
};
