// The companion, Rusko: the robot dog that follows the hero. A character with a state machine
// of eleven behaviour states: on its own it stands, walks and runs after what it follows, backs
// away when that comes too close, jumps low obstacles, flies on four foot jets over high ones,
// water and drops, and teleports back beside its target when it has fallen too far behind or
// lost sight of it; a minigame can hold it walking on the spot. It fades while it stands
// between the camera and the hero, rides moving platforms and enters itself in the game
// globals when it loads.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/character.h"
#include "game/framework/dropshadow.h"
#include "game/framework/statetrace.h"
#include "game/physics/refspheres.h"

class Model;
class NyxInput;
class NyxShatter;
class RocketParticleSystemRelative;
struct BirdChasePlayArea;

// The states of ruskoStates.
enum RuskoState : int {
    kRuskoNone = 0,
    kRuskoIdle = 1,
    kRuskoWalking = 2,
    kRuskoDodging = 3,
    kRuskoJumping = 4,
    kRuskoFlying = 5,
    kRuskoFalling = 6,
    kRuskoTeleport = 7,
    kRuskoPlayDead = 8,
    kRuskoShatter = 9,
    kRuskoMiniGameWalk = 10,
    kRuskoBirdChase = 11,
    kRuskoStateCount = 12
};
extern const char* const kRuskoStateNames[kRuskoStateCount];

// The animations of ruskoAnm, in table order.
enum RuskoAnim : int {
    kRuskoAnimBindPose,
    kRuskoAnimWalk,
    kRuskoAnimRun01,
    kRuskoAnimRun02,
    kRuskoAnimRunToWalk,
    kRuskoAnimJumpEntry,
    kRuskoAnimJumpLoop,
    kRuskoAnimJumpExit,
    kRuskoAnimFlyEntry,
    kRuskoAnimFlyLoop01,
    kRuskoAnimFlyLoop02,
    kRuskoAnimFlyExit,
    kRuskoAnimIdle01,
    kRuskoAnimIdle02,
    kRuskoAnimIdle03,
    kRuskoAnimIdle04,
    kRuskoAnimCount
};
extern OrnAnim* ruskoAnm[kRuskoAnimCount];
extern const char* const kRuskoAnimNames[kRuskoAnimCount];

// The messages the companion handles.
enum {
    kMsgWalkToTargetPos = 12,
    kMsgRuskoShatter = 13,
    kMsgPlayDead = 20,
    kMsgRuskoActivate = 51,
    kMsgRuskoDeactivate = 52,
};
struct Message_WalkToTargetPos : OrnMessage {
    OrnVector3* target = nullptr; // null: follow the hero again
};
struct Message_PlayDead : OrnMessage {
    u8 reply = 0; // answer: 1 accepted (or already playing dead)
};

// ---- Play dead and shatter: the blast and shock wave's damage (21), sent to the props
// around; a receiver compares its distance with the squared range and its height difference
// with the height limit ----
enum { kMsgPlayDeadAreaEffectDamage = 21 };
struct Message_PlayDeadAreaEffectDamage : OrnMessage {
    OrnVector4 position;
    float rangeSquared = 0.0f;
    float heightLimit = 0.0f;
};
// The shock wave's height limit at a radius: 220 less the radius, kept within 100 .. 220.
float Rusko_ShockHeightLimit(float radius);

// ---- Bird chase: the pitch rate's step from a stick deflection d at a pitch ----
// Pitching further from level weakens towards 60 degrees; pitching back keeps its effect.
float Rusko_BirdChasePitchStep(float d, float pitch);

class RuskoDescriptor : public CharacterDescriptor {
  public:
    // The shatter copy's tuning.
    float upVel, power, spinRate, bounce, gravity, life;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class Rusko : public Character {
  public:
    OrnVector3* followTarget;
    OrnVector3* followVelocity; // null while an override volume steers it
    OrnVector3 heading;         // smoothed horizontal vector towards followTarget
    float headingYaw;
    u8 pathBlocked;
    RefSphereManager refSpheres;
    OrnCollisionResult rayResult;
    float flyTime;
    float wobble[3];
    u8 turning;
    u8 jumping;
    u8 airborne;
    u8 heroDead;
    NyxUniformSpline tailSpline;
    NyxSoundPlayer ruvSound;
    u8 inCutscene;
    float deniedTime;
    // Standing between the camera's eye and the hero: 1, and 2 once faded for it.
    u8 inCameraLine;
    // The "trace" switch: a line with the state and position each second and at each change.
    StateTrace trace;
    void Trace(float levelTime);
    RocketParticleSystemRelative* rocketParticles;
    int ruvPoints[4];
    int footNodes[4];
    int tailNodes[4];
    float hoverHeight;
    int drawWhole;
    NyxShatter* shatter;
    Model* shatterModel;
    float shatterTime;
    float pullRange;
    float shockTime;
    float nextShockTime;
    float shockRadius;
    float fuseTime;
    float lostSightTime; // -1: in sight or close
    float teleportDistance;
    u8 followOverride;
    u8 birdChaseActive;
    OrnVector3 birdChaseCentre;
    OrnVector3 dropStart;
    u8 controlsEnabled;
    u8 dropEnabled;
    float dropTime;
    u8 touching;
    u8 inWater;
    u8 firstCameraFrame;
    BirdChasePlayArea* playArea;
    bool tookHero; // followTarget points at the hero's position
    // The ruskoAnm entry last asked for, -1 none. A clip the script lacks counts as played
    // through at once, so the states that wait for a clip's end still move on.
    int playingAnim;

    // ---- the prop (rusko.cpp) ----
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void CheckForCameraCollision() override;

    void ClearVariables();
    void Restart();
    void UpdateHeading();
    void UpdateYaw();
    void ProcessEvents();
    void CollideWithEnemies();
    void UpdateState();
    // Rides what is under it (probed from 10 above its feet).
    void UpdatePlatforms();
    void UpdateGameCamera();
    bool RayCollide(const OrnVector3& start, const OrnVector3& end);
    bool IsPosSafe(OrnVector3 pos);
    void LineOfSight();

    void SetState(int state, bool force = false) { fsm.SetState(this, state, force); }
    int GetState() const { return fsm.GetState(); }
    OrnVector3 Pos() const { return movement.pos; }
    // d: the length of heading.
    float HeadingLength() const;
    // The fade the model is drawn with (its alpha).
    float ModelAlpha() const { return fade; }
    void PlayAnim(int anim, float speed, float blend, int flags = 0);
    bool IsAnim(int anim) const;
    // The current animation ended or looped in the last step.
    bool AnimEndedOrLooped() const;
    // The speed factor of the following states from d and the distance it starts at.
    float SpeedFactor(float d, float start, float offset) const;
    // The teleport rule: true when the companion should teleport now.
    bool ShouldTeleport() const;

    // ---- following (ruskofollow.cpp) ----
    void State_IdleInit();
    void State_IdleUpdate();
    void State_WalkingUpdate();
    void State_DodgingUpdate();
    void State_JumpingInit();
    void State_JumpingUpdate();
    void State_FallingUpdate();
    int TestForPathCollision(float distance);
    OrnVector3 TestForGroundCollision(float distance);
    void EmitKickUp(int count, float strength, const OrnVector3& pos);
    void EmitDustKickUp(int count, float strength, const OrnVector3& pos);
    // His body stands in the line from the camera's eye to the hero.
    bool BodyInCameraLine() const;

    // ---- flying, teleport, minigame walk (ruskofly.cpp) ----
    void State_FlyingInit();
    void State_FlyingDeinit();
    void State_FlyingUpdate();
    void State_FlyingParticlesUpdate();
    void EmitRocketFlames(const OrnVector3& p);
    void State_TeleportInit();
    void State_TeleportDeinit();
    void State_TeleportUpdate();
    void EmitTeleportParticles();
    void State_MiniGameWalkInit();
    void State_MiniGameWalkUpdate();
    void SetMiniGameWalk(bool walking);

    // ---- Play dead and shatter (ruskoplaydead.cpp) ----
    // The player's jump and fly buttons while playing dead; nothing in other states.
    void ProcessInput();
    void State_PlayDeadInit();
    void State_PlayDeadUpdate();
    void State_PlayDeadDeinit();
    void State_ShatterInit();
    void State_ShatterUpdate();
    void State_ShatterDeinit();
    void EmitSparkParticles(const OrnVector3& p);
    void EmitExplosionParticles(OrnVector3 p);
    void EmitShockWaveParticles(float maxRadius, float duration);
    void EmitLightParticles(const OrnVector3& p);
    // The fuse spark at the fuse's fraction along the tail (none without the tail nodes).
    void EmitFuseSpark();
    // Message 21 to the props of the mask within the radius.
    void SendBlast(float rangeSquared, float heightLimit, u32 mask, float radius);
    // The pad while player control is on, else the neutral input.
    const NyxInput* ActiveInput() const;
    // The camera's forward, flattened: its custom matrix's Z row (Y row when steep) or its
    // horizontal view.
    OrnVector3 SteerForward() const;

    // ---- Bird chase (ruskobird.cpp) ----
    void EnableBirdChase(bool on);
    void SetBirdChaseRegion(const OrnVector3& start, BirdChasePlayArea* area);
    void EnableBirdChaseControls(bool on);
    void EnableBirdChaseDrop(bool on);
    void State_BirdChaseInit();
    void State_BirdChaseUpdate();
    void State_BirdChaseDeinit();
    // The chase camera's matrix before any blend: behind and above the companion.
    Matrix BirdChaseCameraMatrix() const;
    // Blends the chase matrix with last frame's view and hands it to the camera.
    void UpdateBirdChaseCamera();
    void EmitBirdChaseJets(const NyxInput* in, bool forward);
    // The splash of dipping below a water surface.
    void Splash();
};

extern const ImmediateFSM<Character>::State ruskoStates[kRuskoStateCount];
// The nine placement offsets of a restart or teleport, tried ring by ring.
extern const OrnVector3 kRuskoPlaceOffsets[9];
