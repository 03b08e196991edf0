// The mine-cart ride: its track, segments of rail built once from the strips of a track model;
// the ride that rolls the hero's cart along it (minecartride.cpp); its camera, head light,
// sparks, guide strip and junction sign (minecarteffects.cpp).
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "game/minigames/minigame.h"

class Material;
class Model;
class OmniLight;
class OrnAnimScript;

// A segment's kind, from the twelfth character of its sub-object's name.
enum MineSegmentKind {
    kSegPlain = 0,      // 'n': runs on into next
    kSegPlainR = 1,     // 'r': as plain
    kSegPlainL = 2,     // 'l': as plain
    kSegSwitch = 3,     // 's': next or alternate, as the player chooses
    kSegJump = 4,       // 'j': a jump from its end onto the start of next
    kSegJumpSwitch = 5, // 'u': a jump onto next or alternate, as the player chooses
    kSegEnd = 6,        // 'e': the last; the ride brakes and completes
};

struct MineTrackPoint {
    OrnVector3 position; // the middle of the track at a cross-section
    OrnVector3 tangent;  // forward, unit
    OrnVector3 side;     // across, from the rail of the smaller texture u to the other, unit
};

struct TrackSegment {
    int pointCount;
    MineTrackPoint* points; // build buffers, only while the track is built
    MineTrackPoint* sides;
    NyxSpline positionSpline;
    NyxSpline tangentSpline;
    NyxSpline sideSpline;
    int next;
    int alternate;
    int type;
    float length;
    bool built; // false for a slot whose sub-object was skipped: no splines, never reached
};

// One face of a track model, as a walk over its strips gives it.
struct MineTrackFace {
    struct Vertex {
        OrnVector3 position;
        float u, v;
    };
    int subObject;    // the sub-object it belongs to
    int facesInStrip; // the faces of its strip
    OrnVector3 position[3];
    float u[3], v[3];
};

// The faces of a track model in order, sub-object after sub-object: the model's explorer, or
// a test's own faces.
class MineTrackSource {
  public:
    virtual ~MineTrackSource() = default;
    virtual int SubObjectCount() const = 0;
    virtual const char* SubObjectName(int i) const = 0;
    // The current face; false when there is none (an empty model, or past its last face).
    virtual bool Current(MineTrackFace* out) = 0;
    // Moves on one face; false when the model is exhausted.
    virtual bool Advance() = 0;
};

// A field of two characters: -1 unless the first is a decimal digit, else ten times it plus
// the second character less '0'.
int MineTrack_Get2DigitNumber(const char* text);
// Two texture v coordinates on one cross-section (within 0.3).
bool MineTrack_Cmp(float a, float b);

// The track: the table of segments by number, built from a source (`who` names the model in
// warnings). A sub-object whose name breaks the format ("__NN_NN_NN_k"), whose number lies
// outside the table or is taken, or whose kind letter is unknown is skipped, as is a segment
// of fewer than two points or no length; a face without a pair of vertices sharing v stores no
// point (the point stays zero); a segment whose used successor is outside the table or was
// skipped becomes an end. Each is warned about once per sub-object.
struct MineTrack {
    TrackSegment* segments;
    int numSegments;

    void Clear() {
        segments = nullptr;
        numSegments = 0;
    }
    bool Build(MineTrackSource* source, const char* who);
    // Builds from the model of that name, created and destroyed within the load.
    bool Load(const char* modelName);
    void Release();
    // Segment s when it was built, else null.
    const TrackSegment* Segment(int s) const;
};

// ---- the ride ----

// A spline of the track at t.
OrnVector3 MineCart_At(const NyxSpline& spline, float t);
// The unit vector; zero at a squared length of 1e-6 or less.
OrnVector3 MineCart_Unit(const OrnVector3& v);

enum MineCartRideState : int {
    kCartIdle = 0,
    kCartStarting = 1,
    kCartRiding = 2,
    kCartJumping = 3,
    kCartFallingToDeath = 4, // never entered
    kCartCompleted = 5,
};

enum { kMineCartWheels = 4 };

class MineCartRideDescriptor : public MiniGamePropDescriptor {
  public:
    Material* trackMaterial; // "FX_MineCartTrack": the guide strip
    Material* signMaterial;  // "FX_MineCart_SplitSign": the junction sign

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

// Its clock is never switched on: the HUD shows nothing for the ride.
class MiniGameHudData3BMineCartRide : public MiniGameHudData {};
extern MiniGameHudData3BMineCartRide mineCartRideHudData;

class MineCartRide : public MiniGameProp {
  public:
    OrnVector3 exitPos; // "exitPos": where a won ride puts the hero down
    MineTrack track;
    int currentSegment; // during a jump, the segment it lands on
    float speed;        // units a second along the track
    float segmentT;     // 0 at the segment's start, 1 at its end; in a jump the fraction done
    ImmediateFSM<MineCartRide> ride;
    bool completionSent;
    int previousSegment; // the segment a jump started from
    float jumpSpeed;     // across the ground
    float jumpHeight;    // of the jump's arc
    bool stickCentred;   // the stick was near the centre since the last junction
    int junctionChoice;  // 0 none, 1 next, 2 alternate
    bool resetRequested; // the hero's health ran out: brake, then restart
    Matrix cameraMatrix;
    OmniLight* headLight; // null without a free light
    bool firstFrame;      // no previous forward axis yet
    float lean;           // beyond 0.25 either way the cart tips
    float lateralPush;
    OrnVector3 previousForward;
    float hopVelocity;
    float hopHeight;
    OrnAnimScript* cartAnim; // "prop_minecart"; its model is the cart
    Matrix cartPose;         // the cart model's local-to-world, kept also without a model
    OrnCollisionInfo collisionInfo;
    int wheelNodes[kMineCartWheels]; // -1 where the model lacks the node
    float wheelAngle;
    int rollSound; // 0 none
    OrnProp* teleTop;
    // The trace line: the state and segment last printed, and when.
    int tracedState;
    int tracedSegment;
    float tracedAt;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;

    // The cart, its collision item and wheels, and the ride's machine in Idle (the end of
    // LoadDone, after the track is read).
    void SetUpCart();
    void StartRide();
    void StopRide();
    void QuitRide();
    void ResetRide();
    // The cart's pose from the track; then, while riding, the hero, the camera and the light.
    void CalculateCartLTW();
    void SetRiderLocalToWorld();
    // The cart's frame: X across, Y up, Z forward, translation its position.
    Matrix CartMatrix() const;
    // The ride's state (kCart...).
    int State() const { return ride.GetState(); }
    // Whether the junction of the current segment is open to the stick.
    bool JunctionOpen() const;
    // The stick at an open junction: centred first, then a side chooses.
    void JunctionInput();

    void StartingDeinit();
    void RidingInit();
    void RidingDeinit();
    void RidingUpdate();
    void JumpingInit();
    void JumpingUpdate();
    void JumpingDeinit();
    void CompletedInit();
    void CompletedUpdate();

    // ---- the camera and effects (minecarteffects.cpp) ----
    void UpdateCamera();
    void GenerateSparks();
    // Virtual so that a test can count what a frame asks for.
    virtual void GenerateSparksAt(const OrnVector3& at, const OrnVector3& direction, int count);
    void DrawTrack();
    void DrawCart();
    void DrawSign();

  private:
    Model* CartModel() const;
    void TurnWheels();
    void TraceCart();
};
