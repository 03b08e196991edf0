// The underwater level's set pieces, with one another's help: electric fences between two posts
// (timed, always on, re-armed after a level event, or a laser gate that hurts the hero on foot)
// with their pulses and glow rows; the light tower whose beam hunts the submarine and raises the
// alarm, with an invention piece hopping over its bobbing pads; ice walls that the pulse gun
// cracks and that heal, shattered together by their controller; and the teleport pads over which
// another invention piece hops until the hero catches it. One file per prop.
#pragma once
#include "engine/render/boundingvolume.h"
#include "engine/core/math/matrix.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxfader.h"
#include "game/props/hazards/laserlight.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/trigger.h"

class InventionPiece;
class Model;
class MovementObject;
class NyxShatter;
class OrnCollisionItem;

// ---- the electric fence ----

enum ElectricFenceSubtype {
    kFenceTimed = 0,
    kFenceConstant = 1,
    kFenceReset = 2,
    kFenceLaserGate = 3,
};
enum { kFenceLasers = 4 };

class ElectricFenceDescriptor : public NyxPropDescriptor {
  public:
    int subtype; // an ElectricFenceSubtype; any other value is taken as 0 with a warning
    // The union of the type's fences' boxes, each stretched towards its partner.
    BoundingVolume bounds;
    bool hasBounds;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

// The laser gate's far post: four laser points, no behaviour.
class OtherElectricFenceDescriptor : public NyxPropDescriptor {};
class OtherElectricFence : public NyxProp {
  public:
    int laserRefPoints[kFenceLasers]; // "r_laser01" to "r_laser04"; -1 missing

    void Init() override;
    void LoadDone() override;
};

class ElectricFence : public NyxProp {
  public:
    int secondaryTargetID;          // "SecondaryTargetID"
    OrnProp* secondaryTarget;       // subtypes 0 to 2
    OtherElectricFence* otherFence; // subtype 3
    Model* barrierModel;            // "Prop_Gate_Electric_Col" laid over the gap; owned
    OrnCollisionItem* barrierItem;
    float timer;
    bool on;
    bool disabled; // by 52, for good
    OrnVector4 colour;
    float span;
    float buildUp;
    float rowInterval, rowNextTime, rowClock;
    float sparkInterval, sparkNextTime, sparkClock;
    int drawCounter;
    float resetTime;        // "resetTime"
    OrnProp* controller;    // subtype 2: the gate switch controller, or none
    int targetControllerID; // "TargetControllerID"
    NyxSoundPlayer soundPlayer;
    float timeToStayOn;               // "TimeToStayOn"
    float timeToStayOff;              // "TimeToStayOff"
    bool alwaysOn;                    // "AlwaysOn"
    int laserRefPoints[kFenceLasers]; // subtype 3: "r_laser05" to "r_laser08"
    bool trace;
    bool tracedOn;
    char instanceName[kSceneResolverNameMax];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Type1Update(); // timed
    void Type2Update(); // constant
    void Type3Update(); // reset
    void TypeLandUpdate();

    // The effects (seasetpieces_fencefx.cpp).
    void DrawTopRowParticles(bool buildingUp);
    void DrawBottomRowParticles(bool buildingUp);
    void DrawSparks(OrnVector3 from, OrnVector3 to);

    int Subtype() const;
    bool HasPartner() const { return secondaryTarget != nullptr; }
    ElectricFenceDescriptor* Descriptor() const {
        return static_cast<ElectricFenceDescriptor*>(descriptor);
    }

  private:
    // Switches the barrier on unless the submarine the hero drives overlaps it; true when on.
    bool TrySwitchOn();
    void SwitchOff();
    void HurtTest();
    void DrawRow(float height, bool buildingUp);
    void BuildBarrier(const OrnVector3& to);
    void TraceSwitch();
};

// A prop's type name for warnings and traces; "?" without one.
const char* SeaSetPieces_TypeName(const OrnProp* p);

// The submarine the hero drives now: its collision record and movement, when his mount is the
// level's "SUB"; false otherwise.
bool SeaSetPieces_DrivenSubmarine(OrnCollisionInfo** collision, MovementObject** movement);

// ---- the invention piece that hops from pad to pad ----

enum HopState {
    kHopCaught = 0,
    kHopShown = 1,
    kHopChoose = 2,
    kHopAppearing = 3,
    kHopLeaving = 4,
};

// The cycle both hoppers run: choose a pad unlike the last (the piece grows in with 64),
// appear for 1 s, stay shown, leave for half a second, hide for 1 s, choose again; a piece
// already held is never shown again. The pads without a prop are passed over.
struct HopCycle {
    int state;
    int currentPad;
    float timer;

    void Init();
    // One frame with the pads' props (padCount of them, null for a missing one) and the
    // seconds a piece stays shown. Places the piece 300 above the current pad.
    void Update(InventionPiece* piece, OrnProp* const* pads, int padCount, float shownTime);
};

// The piece the props find by type name, only when it is an invention piece.
InventionPiece* SeaSetPieces_FindPiece(const char* type);

// ---- the light tower ----

enum { kTowerPads = 5 };

class LightTowerDescriptor : public NyxPropDescriptor {
  public:
    Material* beamMaterial; // "fx_KillerWhale"

    void Init() override;
    void Deinit() override;
};

class LightTower : public NyxProp {
  public:
    HopCycle hop;
    float alarmTime;
    float sweepYaw;
    float rotation;
    float pitch;
    int bubblePoint; // "r_bubbles" on the tower's model; -1 none
    OrnProp* submarine;
    SearchLightObject searchLight;
    OrnCollisionInfo towerCollision;
    Model* lampModel; // "prop_Teleport_Spotlight"; owned
    int lampPoint;    // "r_lightpos"; -1 none
    int tiltNode, turnNode, sweepNode;
    OrnProp* pads[kTowerPads];
    float padHeights[kTowerPads];
    InventionPiece* piece;
    bool pitchRising;
    bool sweepRising;
    float padPhase;
    OrnVector3 collisionPos; // the sphere's tracked position
    bool trace;
    int tracedHop, tracedPad;

    static const float PITCHMAX, PITCHMIN, PITCHRATE;
    static const float YAWSWEEPRANGE, YAWSWEEPRATE, YAWROTATERATE;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;

    void UpdateInvention();
    LightTowerDescriptor* Descriptor() const {
        return static_cast<LightTowerDescriptor*>(descriptor);
    }

  private:
    void PoseLamp();
    void Bubbles();
};

// ---- the ice walls ----

enum { kIceWallHits = 10 };

class IceWallDescriptor : public NyxPropDescriptor {};
class IceWallControllerDescriptor : public NyxPropDescriptor {};

class IceWall : public NyxProp {
  public:
    float healTimer;
    EventMessage onShatter;
    NyxShatter* shatter;
    int crackIndex; // "m_zCrack"; -1 none
    Matrix crackMatrix;
    int hits;
    float crackScale;
    bool whole; // cleared for good when the controller shatters it
    bool trace;
    char instanceName[kSceneResolverNameMax];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Restart();
    void HandleProjectileCollision(struct Message_ProjectileCollision* m);
    void ScaleModel();
    void DoShatter();
    bool Whole() const { return whole; }
};

enum { kIceWallsPerController = 4 };

class IceWallController : public NyxProp {
  public:
    int wallId[kIceWallsPerController]; // "IceWall1ID" to "IceWall4ID"
    IceWall* wall[kIceWallsPerController];
    u8 done;
    EventMessage onShatter;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
};

// ---- the teleport pads and their hopping piece ----

enum { kTeleportPads = 4, kTeleportLegs = 3 };

class TeleportPickupProp : public NyxProp {
  public:
    OrnCollisionInfo domeCollision;
    TriggerObject trigger;
    u8 occupied;
    int legPoint[kTeleportLegs];
    float emitInterval, nextEmitTime, emitClock;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    bool TakeCollisionPart(int subObject, bool first) override;

    // Shows or hides the two domes and switches the dome's collision with them.
    void ShowDomes(const int* domeIndex, bool shown);
};

class Teleport5BPickup : public NyxProp {
  public:
    HopCycle hop;
    TeleportPickupProp* pad[kTeleportPads];
    float padBaseY[kTeleportPads];
    InventionPiece* piece;
    float bobPhase;
    int domeIndex[2]; // "m_zzdome01", "m_zydome02"
    float domeTimer;
    u8 closePending;
    int pendingPad;
    bool trace;
    int tracedHop, tracedPad;
    Matrix placed; // where its instance puts it, for a type without a model

    void Init() override;
    // A type without a model stands at its "pos", so that it updates only near its pads.
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};

// The group bit the hop controller gives its pads.
enum : u32 { kTeleportPadGroup = 0x800000 };
