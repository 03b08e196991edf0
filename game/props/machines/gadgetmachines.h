// Machines the hero works with his gadgets: the light-gun lever (thrown by a light-gun hit,
// re-armed behind a glowing shield, pushed about inside its move region), the cog and the
// gate that gum shots jam until they rock back into motion, the marble fan that wakes near
// the hero and blows gusts, and the flying platform that a gust-blowing rider drives along a
// rope.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/gumeffect.h"
#include "game/effects/roperibbon.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/physics/refspheres.h"
#include "game/props/movers/moveregion.h"
#include "game/triggers/eventmessage.h"

struct OrnAnim;
class Material;
class Platform;
class ProjectileManager;
class SpaceWarp;
struct Message_ProjectileCollision;
struct Message_ProjectileCollisionTest;

enum GadgetMachineMessageId {
    kMsgBackToStart = 66,  // bare: a lever goes back to where it was loaded
    kMsgSetShield = 164,   // bare: a cog's or gate's field goes off for its off time
    kMsgStopForGood = 168, // bare: a cog stops with its gum on until restarted
    kMsgCompleted = 199,
};

// 199: the round controller tells each lever, every update, whether it stands on its spot.
struct Message_Completed : OrnMessage {
    bool flag = false;
};

enum { kSoundGumStuck = 19, kSoundMachineRunning = 160, kSoundLeverFlipped = 512 };

// ---- the light-gun lever ----

// The type ("CLS_LightGunLeverProp"): "collisionRadius" (and item 0 of "CollideInfo"; moving
// uses spheres 100 times as wide, the gust test the value itself), item 1 of "CollideInfo"
// (moving raises its probes 100 times this), "blowable", "damping" (per second, at least 0),
// "targetable" (kept only) and "bounceSettings" (four numbers, else the defaults stay).
class LightGunLeverPropDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* idleAnim; // "idle01", or none
    float collisionRadius;
    float collisionHeight;
    OrnAnim* bounceAnim; // "bounce", or none
    float bounceSettings[4];
    bool blowable;
    bool targetable;
    float damping;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class LightGunLeverProp : public NyxProp {
  public:
    enum { kFlagReady = 1, kFlagHit = 2, kFlagGlowIn = 4, kFlagGlowOut = 8 };

    OrnVector3 velocity; // applied by each update (units per update)
    int flags;
    float timer;      // seconds until it re-arms
    float activeTime; // "activeTime": seconds it stays thrown (at least 0)
    int shieldSubObject;
    float glow; // the shield's opacity
    int targetRefPoint;
    bool completed; // the last 199's flag
    OrnVector4 startPosition;
    EventMessage onHit; // "OnHit"
    RefSphereManager refSpheres;
    LGLP_MoveRegion* moveRegion; // "moveRegion", or none; owned
    bool attached;
    float emitInterval;
    float nextEmitTime;
    float emitClock;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void DoParticleEffects();
    // False when the region or an obstacle stopped it (its velocity is then 0).
    bool Move(OrnVector3 step);
    void HandleProjectileCollision(Message_ProjectileCollision* msg);
    bool IsInMoveRegion(OrnVector3 position) const;

    LightGunLeverPropDescriptor* Type() const {
        return static_cast<LightGunLeverPropDescriptor*>(descriptor);
    }

  private:
    void HandleGust(Message_ProjectileCollisionTest* msg);
    void CompletedSparkle();
};

// ---- the cog and the gate that gum jams ----

// The motion states.
enum GumMachineState {
    kGumRunning = 0,
    kGumSlowing = 1,
    kGumHalted = 2,
    kGumStuck = 3,
    kGumRockingBack = 4,
    kGumSpinningUp = 5,
    kGumSettling = 6,
};

// The field's bits: shown and dangerous while kShieldOn is set (dangerous only when not
// returning).
enum { kShieldOn = 1, kShieldOff = 2, kShieldFlashing = 4, kCogShieldReturning = 8 };
enum { kCogShieldFlashOn = 5, kCogShieldFlashOff = 6, kCogShieldReturn = 9, kGateShieldReturn = 5 };

// What the cog and the gate share: the gum, the motion states and the field's off time.
class GumMachine : public NyxProp {
  public:
    EventMessage onGum; // "OnGum"
    GumEffect gum;
    float timer;
    int state;
    float amplitude;
    float phase;
    int shieldOffTime; // "shieldOffTime", seconds (at least 0)
    int shield;
    float shieldOffTimer;
    float returnTime;
    float fade;     // how far the field has come back
    bool haltOnGum; // "haltongum": jammed until message 51
    bool released;
    NyxSoundPlayer sound;
    float speed; // the last update's motion speed
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    bool FieldOn() const { return (shield & kShieldOn) != 0; }
    bool Returning() const { return shield == ReturningShield(); }
    bool Dangerous() const { return FieldOn() && !Returning(); }
    // One motion step and the field's bookkeeping after it.
    void StepState(float dt);

  protected:
    virtual bool IsGate() const = 0;
    virtual int ReturningShield() const = 0;
    virtual void FieldReturns() = 0;
    virtual void AfterStep(float dt) = 0;
    void SetupGum(GumEffectInit* rows);
    void GumOff();
    const char* TraceName() const;
};

class ShieldedCogDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* idleAnim; // "idle01", or none
    void LoadDone() override;
};

class ShieldedCog : public GumMachine {
  public:
    bool flashingShield; // "flashingShield"
    int shieldInterval;  // "shieldInterval", seconds
    float intervalTimer;
    int forcefieldIndex; // "m_forcefield", or -1

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Restart();
    void HandleProjectileCollision(Message_ProjectileCollision* msg);

  protected:
    bool IsGate() const override { return false; }
    int ReturningShield() const override { return kCogShieldReturn; }
    void FieldReturns() override;
    void AfterStep(float dt) override;
};

class GumGateDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* cycleAnim; // "cycle", or none
    void LoadDone() override;
};

class GumGate : public GumMachine {
  public:
    int barNode;                     // "bar01", or -1
    OrnCollisionInfo pulseCollision; // "c_pulse"
    SpaceWarp* warp;                 // made by the warp's row, else none

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    bool TakeCollisionPart(int subObject, bool first) override;
    void Restart();
    void HandleProjectileCollision(Message_ProjectileCollision* msg);

  protected:
    bool IsGate() const override { return true; }
    int ReturningShield() const override { return kGateShieldReturn; }
    void FieldReturns() override;
    void AfterStep(float dt) override;
};

// ---- the marble fan ----

class MarbleFanDescriptor : public NyxPropDescriptor {
  public:
    void LoadDone() override;
};

enum { kMarbleFanIdle = 1, kMarbleFanMoving = 2 };

class MarbleFan : public NyxProp {
  public:
    ImmediateFSM<MarbleFan> fsm;
    int indicatorIndex; // "m_Marble_Fan_INDICATORS_RED", or -1
    int pivotNode;      // "z_fanpivot", or -1
    float flashTimer;
    float emitInterval;
    float nextEmitTime;
    float emitClock;
    float fanAngle;
    float blowTimer;
    ProjectileManager* gustManager; // the first "GustBuster_ProjMgr_01", or none
    float downTime, upTime;         // "downTime", "upTime": kept only
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void IdleUpdate();
    void MovingUpdate();
    void SpawnGustParticles();

    static const ImmediateFSM<MarbleFan>::State kStates[3];
};

// ---- the flying platform ----

// The type ("CLS_FlyingPlatform"): no model; "ropeRadius", the rope material "Fx_Rope".
class FlyingPlatformDescriptor : public OrnPropDescriptor {
  public:
    Material* ropeMaterial;
    float ropeRadius;
    float maxSpeed;
    float acceleration;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
};

// A platform ("platformPropID", a subtype-3 platform made by the platform row) hung on a
// rope from the prop "startProp" to the prop "endProp". Without both ends apart and its
// platform it stays inert.
class FlyingPlatform : public OrnProp {
  public:
    int startPropId, endPropId;
    OrnProp* startProp;
    OrnProp* endProp;
    OrnVector4 start, end;
    float startOffset, dropOffset, endOffset, dipAmount;
    float position; // fraction of the rope
    float speed;    // units per second, positive towards the end
    bool ridden;
    Platform* platform;
    int platformPropID;
    float wheelAngle;
    Matrix wheelLocal;
    int wheelSubObject;
    int rockDirection;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    RopeCurve Rope() const;
    OrnVector3 CalcRopePos(float t) const { return Rope().CalcRopePos(t); }
    OrnVector3 GetGrabPos() const;
    // Whether it can move: both ends apart and its platform.
    bool Working() const;
    void Attach() { ridden = true; }
    void Detach() { ridden = false; }
    void DoWheelRotation();
    // The rope's two ribbons as drawn: the vertical one, then the horizontal one.
    void FillRibbons(Blitter_TriStrip* vertical, Blitter_TriStrip* horizontal) const;

    FlyingPlatformDescriptor* Type() const {
        return static_cast<FlyingPlatformDescriptor*>(descriptor);
    }
};
