// Laser turrets and the flash-square floor.
//
// A laser turret holds its beams still on fixed points (idle) or sweeps them back and forth
// along waypoint paths (moving), burning a dark trail and throwing sparks where a moving beam
// meets the ground; the beams hurt the hero. "subtype" 0 is a single head that turns and tilts
// after its beam, any other value a block of four lasers with a path each. "LaserOff" (166)
// and "LaserOn" (167) switch it; the level's LaserLight draws the beams.
//
// Flash squares light up one by one at random intervals; the controller raises the alarm when
// the hero stands on a dark one: every tile blinks red, its "ActivateLaserBarrier" event fires
// and up to eight turrets switch on.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/surfacetrail.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/physics/waypoints.h"
#include "game/triggers/eventmessage.h"

enum { kLaserTurretPaths = 4 };

class LaserTurretDescriptor : public NyxPropDescriptor {
  public:
    int subtype; // 0: single head; else the block of four (1 also picks its running sound)

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

enum LaserTurretState { kLaserTurretOff = 0, kLaserTurretIdle = 1, kLaserTurretMove = 2 };

class LaserTurret : public NyxProp {
  public:
    ImmediateFSM<LaserTurret> stateMachine;
    WaypointInfo waypoints[kLaserTurretPaths];
    NyxUniformSpline paths[kLaserTurretPaths];
    float progress; // along the paths, 0 to 1, shared by all of them
    float speed;    // 1 / pathTime, or 0
    float pathTime; // "PathTimeToComplete"
    int pathCount;
    bool forward;
    int laserNode; // single head: "z_laser" (tilts)
    int baseNode;  // single head: "z_base" (turns)
    // Single head: [0] the node "z_focuspoint"; block: reference points "r_laser_01" to 04.
    int laserPoints[kLaserTurretPaths];
    float headPitch;
    float headYaw;
    OrnVector3 rotation; // "rot"
    float sparkInterval;
    float nextSparkTime;
    float sparkClock;
    SurfaceTrail trails[kLaserTurretPaths];
    NyxSoundPlayer pathSounds[kLaserTurretPaths]; // burn sounds at the beams' ends
    NyxSoundPlayer sound;                         // the running sound
    bool active;                                  // "LaserActive"
    bool drawParticles;                           // "DrawParticles"
    int heroCheckCount;
    OrnVector4 beamStarts[kLaserTurretPaths];
    OrnVector4 beamEnds[kLaserTurretPaths];
    StateTrace trace;
    // The name on the instance's "ID" line, for the trace only ("" when it has none).
    char instanceName[kSceneResolverNameMax];

    static const ImmediateFSM<LaserTurret>::State LaserTurretStates[3];

    void Init() override;
    // The model with its own skeleton: the head turns its own nodes.
    void CreateGeometry() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void IdleInit();
    void IdleUpdate();
    void MoveInit();
    void MoveDeinit();
    void MoveUpdate();

    void UpdateModelRotation();
    // The hero test of a moving beam's piece: on every fifth call only, and only while the
    // target is within 1000 of the hero.
    bool DoDorvinCollisionCheck(const OrnVector3& target, const OrnVector3& from,
                                const OrnVector3& to, OrnVector3* hitPoint);
    void DoGroundEffect(const OrnVector3& point);
    void DoBurnEffect(const OrnVector3& point, const OrnVector3& normal, int path);

    bool IsBlock() const;
    // Where path i's beam starts.
    OrnVector3 BeamOrigin(int path);
    // Move when the first path has a length, else Idle.
    int RunningState() const;

    LaserTurretDescriptor* Descriptor() const {
        return static_cast<LaserTurretDescriptor*>(descriptor);
    }

  private:
    bool HasTrail(int path) const;
    // The hero's position or, during a full-screen cutscene, the cutscene's eye; false when
    // there is neither.
    bool Viewer(OrnVector3* at) const;
    void Trace();
};

// Tile messages: the controller's protocol. The controller itself also takes 31, and 51
// (kMsgActivate) and 52 (kMsgDeactivate).
enum {
    kMsgFlashAlarm = 31,
    kMsgFlashRestart = 32,
    kMsgFlashStop = 33,
    kMsgDownTrodden = 34,
};

struct Message_DownTrodden : OrnMessage {
    int answer; // 1: the hero stands on this dark tile
};

class FlashSquareDescriptor : public NyxPropDescriptor {
  public:
    const char* materialName; // "prop_flashsquare"
    Material* material;       // shared by the type's tiles
    u8 blinkOn;               // the shared alarm blink
    float blinkPeriod;
    float blinkTimer;
    OrnVector4 idleColour;
    OrnVector4 litColour;
    OrnVector4 alarmColour;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // The shared blink: on for the first half of each period.
    void Update() override;
};

enum FlashSquareState { kFlashDark = 0, kFlashLit = 1, kFlashAlarm = 2 };

class FlashSquare : public NyxProp {
  public:
    float period;
    float countdown;
    OrnVector4 colour;
    u8 cycling;
    u8 reachedLit;
    int state;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    FlashSquareDescriptor* Descriptor() const {
        return static_cast<FlashSquareDescriptor*>(descriptor);
    }
};

enum { kFlashLasers = 8 };

class FlashSquareController : public OrnProp {
  public:
    int laserId[kFlashLasers];
    OrnProp* laser[kFlashLasers];
    EventMessage activateLaserBarrier;
    EventMessage deactivateLaserBarrier;
    bool trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;

  private:
    // Sends a bare message to every tile of the type "FlashSquare" in its instance order;
    // with stopAtAnswer, 34 stops at the first tile that answers. The answer, or 0.
    int SendToTiles(int id);
    void SendToLasers(int id);
};
