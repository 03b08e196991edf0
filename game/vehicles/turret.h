// The gun emplacements: the pitch-and-yaw turret that turns one node of its model's skeleton,
// and the harpoon turret that turns two sub-objects of its model. Both are mounts: the hero
// mans them with 11 and leaves with 65, and the mounted player turns them with the main stick.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/vehicles/mountable.h"

// The turrets' states: nobody at it, manned, one shot.
enum TurretState { kTurretIdle = 0, kTurretMounted = 1, kTurretFiring = 2 };

// What both turret bases' types share: the pad's steering limits, which the subclass's Init
// sets.
class TurretBaseDescriptor : public MountableDescriptor {
  public:
    float minPitch, maxPitch;
    float maxYaw, minYaw;
};

// The base of the gun emplacements: pitch and yaw, the three states (idle, manned, one shot)
// on one state table whose entries the subclasses override, manning by 11 and leaving by 65,
// and pad steering while manned (limited, eased). The subclass turns its parts to the angles.
class TurretBase : public Mountable {
  public:
    float pitch, yaw; // radians; the subclass gives them their start
    bool trace;       // the game's "trace" switch, off until a subclass reads it
    int tracedState;  // the state last printed

    void Init() override;
    void Reset() override;
    // 11 mans an idle turret, 65 leaves a manned one; either in the wrong state is dropped.
    void Message(OrnMessage* msg) override;
    virtual void ProcessInput();
    virtual void ProcessTurretPY(float pitchInput, float yawInput);
    virtual void Init_Idle() {}
    virtual void Update_Idle() {}
    virtual void Deinit_Idle() {}
    virtual void Init_Mounted() {}
    virtual void Update_Mounted() { ProcessInput(); }
    virtual void Deinit_Mounted() {}
    virtual void Init_Firing() {}
    virtual void Update_Firing();
    virtual void Deinit_Firing() {}

    // Sets the angles as world angles at once, unlimited.
    void SetTurretPY(float newPitch, float newYaw);
    // Turns the parts to pitch and yaw: world angles (SetTurretPY) or the pad's.
    virtual void TurnParts(bool worldAngles) = 0;
    // The type's pad steering rate: half turns per second at full stick.
    virtual float SteerRate() const = 0;

    TurretBaseDescriptor* Type() const { return static_cast<TurretBaseDescriptor*>(descriptor); }

    static const ImmediateFSM<Mountable>::State turretStates[3];
};

// The turret's type: no keys of its own; a subclass's LoadDone sets its nodes and limits.
class TurretDescriptor : public TurretBaseDescriptor {
  public:
    int turretNode; // the node the turret turns; -1 none
    int targetNode; // the muzzle node; -1 none
    float turnRate; // pad steering: half turns per second at full stick

    void Init() override;
};

// The pitch-and-yaw turret. Its turret node turns about its own origin by a custom node
// matrix; its target node (the muzzle) says where shots leave and in which direction (the
// node's +Z). It turns by the pad while manned, by SetTurretPY or by TrackTarget (eased toward
// 60 above the target, unlimited). A model without the named nodes is left untouched.
class Turret : public TurretBase {
  public:
    OrnVector3* targetPos; // what TrackTarget aims at, not owned; none after Init

    void Init() override;
    // The prop's model gets the type's skeleton, whose node the turret turns.
    void CreateGeometry() override;
    // Pitch and yaw from the placement's facing.
    void LoadDone() override;
    void TurnParts(bool worldAngles) override { WriteNodeMatrix(worldAngles); }
    float SteerRate() const override { return Type()->turnRate; }

    void TrackTarget();
    // The muzzle node's world position; the model's position without the node.
    OrnVector3 GetTargetNodePos();
    // The muzzle node's world +Z; the turret's own +Z without the node.
    OrnVector3 GetTargetNodeDir();

    TurretDescriptor* Type() const { return static_cast<TurretDescriptor*>(descriptor); }
    // The turret node's index when the model's skeleton has it, else -1.
    int TurretNode() const;
    int TargetNode() const;
    // A node's world matrix (under the model's placement) or, with model false, its matrix in
    // the model's frame; false (out untouched) without the node.
    bool NodeMatrix(int node, bool world, Matrix* out);
    // Writes the turret node's matrix from pitch and yaw: world angles, or the model's own.
    void WriteNodeMatrix(bool worldAngles);
    // Writes node n's matrix: the rotation r about the node's own origin.
    void TurnNode(int n, Matrix r);
};

// The harpoon turret's type: the muzzle reference point and the pad limits; a subclass's
// LoadDone sets them.
class TurretHarpoonDescriptor : public TurretBaseDescriptor {
  public:
    int nozzleRef;    // the muzzle reference point; -1 none
    float turnSpeed;  // half turns per second at full stick
    bool warnedParts; // a missing sub-object was reported for the type

    void Init() override;
};

// The harpoon turret: a heading part ("m_ClampGun_Heading") that turns about the vertical and
// a pitch part ("m_ClampGun_Pitch") that tilts and turns with it, each by a local matrix bound
// to its sub-object once. Yaw 0 aims along -Z; a negative pitch aims upward. It keeps running
// during cutscenes. A model without a part leaves that part alone; without the muzzle point
// the muzzle is the pivot. Under the game's "trace" switch each change of state is printed.
class TurretHarpoon : public TurretBase {
  public:
    Matrix headingMatrix;
    Matrix pitchMatrix;
    OrnVector3 headingOrigin;
    OrnVector3 pitchOrigin;
    int headingSub, pitchSub; // the parts' sub-object indices; -1 none

    void Init() override;
    void LoadDone() override;
    void Update() override;
    // The same matrices for world and pad angles.
    void TurnParts(bool) override { SetMatricies(); }
    float SteerRate() const override { return Type()->turnSpeed; }

    void SetMatricies();
    // The muzzle in the world: exact for a gun placed without rotation.
    OrnVector3 GetTargetNodePos();
    // The unit aim direction.
    OrnVector3 GetTargetNodeDir();

    TurretHarpoonDescriptor* Type() const {
        return static_cast<TurretHarpoonDescriptor*>(descriptor);
    }
};

// The pulse-laser turret's type: pivot "z_pivot", muzzle "z_focuspoint", the pad limits at
// two thirds of a half turn either way. A model without the nodes is reported once.
class PulseLaserTurretDescriptor : public TurretDescriptor {
  public:
    void LoadDone() override;
};

// The hostile laser emplacement nobody mans. Idle, it looks straight ahead; awake (Mounted)
// it turns toward the hero, or his duplicate when that is out, and fires pulses (Firing) while
// he is within "range" and in front of it: a green beam traced through the level in steps of
// 200 along the muzzle's -Z, breaking breakables in its way, throwing sparks where it strikes
// and hurting the hero where it reaches him. It wakes up to 200 beyond its range, but turns
// and fires only within it. "bActive" 0 keeps it asleep until "LaserOn"; "LaserOff" puts it
// to sleep at once. Under the game's "trace" switch each change of state is printed.
class PulseLaserTurret : public Turret {
  public:
    float range;         // "range"; 1000 when outside (0, 100000]
    float fireTimer;     // until the next pulse may start
    float pulseTimer;    // left of the current pulse
    bool laserOn;        // "bActive"
    float sparkInterval; // clock time between two sparks
    float sparkMark;     // clock time at which the next spark is due
    float sparkClock;
    NyxSoundPlayer soundPlayer;
    OrnVector3 restPoint; // 500 straight ahead, aimed at while asleep
    OrnVector3 aimPoint;  // where the target position points: the hero's, his duplicate's

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Update_Idle() override;
    void Init_Mounted() override;
    void Update_Mounted() override;
    void Update_Firing() override;
    void Deinit_Firing() override;
    virtual void Restart();
    // Its own tracking: the pivot's facing eased toward 60 above the target in the model's
    // frame.
    virtual void TrackTarget();

    bool IsHeroInRange(float squaredRange) const;
    bool IsHeroInFiringArc();
    // One update of a pulse: the beam traced and queued, the hits handled.
    void Pulse();
    // Sparks at a point on the shared spark clock.
    void Sparks(const OrnVector3& at);
    // Points the target position at the hero's position (none without a hero).
    void AimAtHero();
};

// The pad steering step both bases share: the target moves by input x pi x rate x dt and is
// limited, then the angle eases toward it twice with k = min(5 dt, 1).
float Turret_SteerAngle(float angle, float input, float rate, float lo, float hi, float dt);

// The "trace" line of a turret whose state changed: "turret: TYPE state S".
void Turret_TraceState(const OrnProp* turret, int state, int* traced);
