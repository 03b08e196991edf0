// The companion turned hover board, which the hero rides through a whole level: it seats him on
// its first update, drives on three ground probes, rights itself in the air, takes boosts from
// pads, smashes what it runs into, grinds chained rails, runs its own chase camera, plays three
// loops, lays a trail and smoke and draws a shadow and flames. When his health runs out it blows
// up, and three seconds later board and hero start again at the last restart point.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/linemanager.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/smoketrail.h"
#include "game/effects/surfacetrail.h"
#include "game/framework/statetrace.h"
#include "game/vehicles/mountable.h"

class Material;
struct OrnAnim;

enum RuskoRuvBoardState { kRuvIdle = 0, kRuvDriving = 1, kRuvGrinding = 2 };

enum RuvAnim {
    kRuvAnimIdle,
    kRuvAnimIdleAgain,
    kRuvAnimTurnLeft,
    kRuvAnimTurningLeft,
    kRuvAnimTurnRight,
    kRuvAnimTurningRight,
    kRuvAnimGrindLoop,
    kRuvAnimSoftLand,
    kRuvAnimHardLand,
    kRuvAnimSpeedUp,
    kRuvAnims
};

enum { kRuvProbes = 3, kRuvJets = 2, kRuvBoostPadsMax = 32 };

// The board's type: its movement block (fixed in code) and clips, and the ten tuning keys.
class RuskoRuvBoardDescriptor : public VehicleDescriptor {
  public:
    OrnAnim* anims[kRuvAnims];
    float acceleration;       // "acceleration": thrust, units per second squared
    float drag;               // "drag": share of the velocity lost a second on the ground
    float rotationSpeed;      // "rotationSpeed": yaw acceleration at full stick
    float rotationDrag;       // "rotationDrag": the yaw rate's damping a second
    float gravityGround;      // "gravityGround": at most 0
    float gravityAir;         // "gravityAir": at most 0
    float minGrindSpeed;      // "minGrindSpeed"
    float maxGrindSpeed;      // "maxGrindSpeed"
    float minGrindEntrySpeed; // "minGrindEntrySpeed": rails are looked for only above it
    float brakeSpeed;         // "brakeSpeed": share of the velocity lost a second braking

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    // The clips by name; tuning values out of range go back to their defaults, with a warning.
    void LoadDone() override;
};

class RuskoRuvBoard : public Vehicle {
  public:
    OrnVector3 probeOffsets[kRuvProbes]; // local: a triangle of radius 100, first corner on +Z
    OrnVector3 probePoints[kRuvProbes];  // world, after the last driving update
    float throttle;                      // 0 to 0.5
    bool onGround;
    Matrix frame;     // the physics frame: Y up, forward -Z, the position as translation
    Matrix safeFrame; // where a stuck board is put back
    float cameraPitch;
    float bobPhase;
    bool snapCamera;
    // Grinding.
    float grindSpeed;
    float grindDirection; // +1 along the rail's own direction, -1 against it
    OrnVector3 railDirection;
    NyxLineTraverser railTraverser;
    NyxLine* lastRailLine;
    OrnProp* lastRailProp;
    OrnProp* prevRailProp;
    // Sounds, trail and shadow.
    NyxSoundFader engineSound;
    NyxSoundFader airSound;
    NyxSoundFader grindSound;
    OrnProp* speedBoostPads[kRuvBoostPadsMax];
    int speedBoostPadCount;
    SurfaceTrail surfaceTrail;
    Material* shadowMaterial;
    // The explode cycle.
    float restartTimer;
    bool maskStarted;
    bool fell;
    bool exploded;
    bool musicDucked;
    OrnVector3 restartPos;
    OrnVector3 restartDir;
    // Sweep contacts.
    OrnProp* lastHitProp;
    u32 surfaceFlags;
    int contactFrames;
    // The height above the ground measured this update (0 over nothing).
    float height;
    bool warnedJet[kRuvJets]; // a jet point the model lacks was reported
    bool buttonWasDown;       // the thrust button at the previous update
    StateTrace trace;         // the game's "trace" switch: a line at each change and each second

    // Class-wide: one board per level.
    static SmokeTrail smokeTrail[kRuvJets];
    static Material* pMatFlame;
    static int nRuvNode[kRuvJets];
    static float fAcceleration;
    static float fSpeedBoostTime;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    bool IsInDieState() override { return exploded; }
    void Push(OrnVector3& v) override;
    void SetVel(OrnVector3& v) override;
    void MoveTo(OrnVector3& p) override;
    void Explode() override;
    OrnProp* GetLastHitProp() const override { return lastHitProp; }

    void Restart();

    // The states.
    void IdleInit();
    void IdleUpdate();
    void DrivingInit();
    void DrivingUpdate();
    void DrivingDeinit();
    void GrindingInit();
    void GrindingUpdate();
    void GrindingDeinit();

    // Looks for a rail to grind (from driving); true when the board now grinds.
    bool FindRail();
    void UpdateCamera();
    void DrawShadow();
    void DrawFlames(Model* m, const Matrix& at);

    // The world point of a jet, false for a jet the model lacks (reported once).
    bool JetPoint(int jet, OrnVector3* at);
    const RuskoRuvBoardDescriptor* Type() const {
        return static_cast<const RuskoRuvBoardDescriptor*>(descriptor);
    }

    static const ImmediateFSM<Mountable>::State ruskoRuvBoardStates[3];

  private:
    void PlayAnim(int which, float speed, float blend, bool restart);
    void Thrust(float dt);
    void Righting(float dt);
    void Probes();
    void PlaceModel(float smoothRate);
    void Grip(float dt);
    void BoostPads(float dt);
    void Animations();
    void Sweep(float dt);
    void Impact(OrnProp* hit);
    void Sounds();
    void Trails();
    void DuckMusic();
    void RestartCountdown(float dt);
    void Teleport(const OrnVector3& at, float yaw, bool clearRotation);
    void TraceChange();
    bool ThrustDown() const;
};

// The textbook cross product (the engine's Cross is its negation).
OrnVector3 RuvBoard_Cross(const OrnVector3& a, const OrnVector3& b);
