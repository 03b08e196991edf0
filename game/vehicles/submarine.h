// The underwater vehicles: the free-flying base (a steered movement object without gravity, water
// resistance on every axis and a pitch limit of 75 degrees) and the hero's submarine, which
// boards him on its first update, flies under the pad, lights the way, fires pulses, flashes its
// shield when bitten, is pinched by moving icebergs, explodes and restarts, and is switched into
// the two submarine minigames' modes.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/statetrace.h"
#include "game/physics/movementobject.h"
#include "game/physics/refspheres.h"
#include "game/vehicles/mountable.h"

class Material;
class NyxInput;
class Model;
class OmniLight;
class ProjectileManager;
struct OrnAnim;
struct Message_ProjectileCollisionTest;

// ---- the base ----

class Vehicle_SubmarineDescriptor : public VehicleDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};

// The pitch limits, 75 degrees up (wrapped) and down.
extern const float kSubmarinePitchUp;
extern const float kSubmarinePitchDown;

// The free-flying base: the derived class sets acceleration and angular velocity; each update
// runs its state, steps the movement, slows every axis by half its speed a second and holds the
// pitch within 75 degrees. Its camera frame is the smoothed camera's.
class Vehicle_Submarine : public Vehicle {
  public:
    bool cameraSnap; // the camera jumps to its target on the next camera update

    void Init() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Push(OrnVector3& force) override;
    MovementObject* GetMovement() override { return &movement; }

    // Water resistance and the pitch limit, after the movement step.
    void WaterAndPitch(float dt);
};

// ---- the hero's submarine ----

class SubmarineDescriptor : public Vehicle_SubmarineDescriptor {
  public:
    OrnAnim* idleAnim;
    OrnAnim* drivingAnim;
    ProjectileManager* pulseGun; // the level's pulse gun manager; null without one
    RefSphereManager hitSpheres;
    bool spheresLive;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

enum SubmarineState {
    kSubIdle = 0,
    kSubDriving = 1,
    kSubGiantSquid = 2,
    kSubMissileCommand = 3,
};

// The messages the submarine takes besides the mounts' and the camera's.
enum SubmarineMessageId {
    kMsgSubKill = 8,            // from a spawner: blow up without costing a life
    kMsgSubSquidStart = 89,     // the giant-squid fight starts
    kMsgSubSquidEnd = 90,       // and ends
    kMsgSubMissileStart = 91,   // the ice-crystal gallery starts
    kMsgSubMissileEnd = 92,     // and puts the submarine back
    kMsgSubIcebergHalt = 160,   // to a moving iceberg that pinched the hull
    kMsgSubMiniGameLost = 87,   // to the current minigame
    kMsgSubRestartEnemies = 147 // to every prop at the restart
};

enum { kSubScrapeSounds = 4, kSubPinchSlots = 4 };

// The pad the submarine reads: the player's while he has control, else the null input.
const NyxInput* Submarine_Input();

// The type name of the moving icebergs.
extern const char* const kSubmarineIcebergType;

class Submarine : public Vehicle_Submarine {
  public:
    float fadeAlpha;
    int hitVoice;
    bool exploding;
    bool dead;
    OrnVector4 restartPos;
    OrnVector4 restartDir;
    OrnVector4 cameraPos;
    float deathTimer;
    float fanAngle, fanSpeed;
    int fanNodes[2];
    int finLeftNode, finRightNode, finBackNode;
    float finLeftTarget, finLeft, finRightTarget, finRight, finBackTarget, finBack;
    float fireCooldown;
    float lightDistance;
    OmniLight* headLight;
    Material* targetMaterial;
    OrnVector4 targetPoint;
    OrnProp* targetProp;
    float enginePitch;
    bool inkFlash;
    NyxSoundFader scrapeSounds[kSubScrapeSounds];
    NyxSoundPlayer shieldHum;
    NyxSoundPlayer engineSound;
    float debrisInterval, debrisNext, debrisClock;
    float shockInterval, shockNext, shockClock;
    float shockTime, shockNextEmit, shockRadius;
    bool takesLife;
    bool maskStarted;
    Model* shieldModel;
    float shieldTimer;
    OrnVector4 aimDir;
    bool markerGrow;
    float markerSize;
    // The props of the last pinch test's touching points (the first four) and their count.
    OrnProp* pinched[kSubPinchSlots];
    int pinchCount;
    StateTrace trace; // a line a second and at each change of state, death or health

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    bool IsInDieState() override { return dead; }
    void Explode() override;
    void Restart();

    // The states (submarine.cpp, submarinedrive.cpp, submarinemodes.cpp).
    void Init_Idle();
    void Update_Idle();
    void Init_Driving();
    void Deinit_Driving();
    void Update_Driving();
    void Init_GiantSquidMiniGame();
    void Deinit_GiantSquidMiniGame();
    void Update_GiantSquidMiniGame();
    void Init_MissileCommandMiniGame();
    void Deinit_MissileCommandMiniGame();
    void Update_MissileCommandMiniGame() {}
    // The minigames' ends: the submarine put at `at` with the heading `yaw`, still, its matrix
    // and model following (the minigame then sends the message that returns it to Driving).
    void PutBack(const OrnVector3& at, float yaw);

    // Driving, effects and camera (submarinedrive.cpp).
    void UpdateCamera(float dt);
    void LivingUpdate(float dt);
    void SpinFansAndFins(float dt);
    void PlaceModel();
    void EmitFanBubbles();
    void PlaceHeadLight();
    void GlueHero();
    void UpdateSounds();

    // Weapons, shield and hazards (submarineweapons.cpp).
    // Fires a pulse toward dir x 8000 when the gun is ready; false when nothing was started.
    bool FirePulse(const OrnVector3& velocity);
    bool FirePressed() const;
    void CastAimRay();
    void LookAtTargets(float dt);
    void CollideWithEnemies();
    void CollideWithIceBergs();
    // A reference point touched the iceberg; two different icebergs among the first two
    // touches pinch the hull: both halt, the hero is hurt and his health is gone.
    void RecordPinch(OrnProp* iceberg);
    void ApplyPinch();
    void HandleProjectileCollisionMessage(Message_ProjectileCollisionTest* msg);
    void UpdateShield(float dt);
    // An ink shot hit: the second fade darkens within 0.5 s.
    void InkHit();
    void RecoverFromInk();
    void DrawMarker(float dt);
    // The hero is hurt: damage, the hit sound unless one still plays, the rumble.
    void HurtHero(float rumbleSeconds);
    void PlayHitSound();

    // The explosion's debris and ring for this update (submarine.cpp).
    void ExplosionEffects(float dt);
    void RingStep(float dt);

    SubmarineDescriptor* Type() const { return static_cast<SubmarineDescriptor*>(descriptor); }
    // The hull's forward direction (the model matrix's -Z) and its matrix position.
    OrnVector3 Forward() const;
    OrnVector3 HullPosition() const;
    OrnVector3 FireOrigin() const;
    void TraceState(const char* why) const;

    static const ImmediateFSM<Mountable>::State submarineStates[4];
};
