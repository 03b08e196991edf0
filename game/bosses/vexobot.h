// Vexobot, the final boss: a giant robot that fights the hero in the last level while the
// round controller (W6C_Controller) runs the level as ten rounds. Its super-state is its stage,
// which always follows the controller's round; inside a stage it walks a row of attack
// sub-states one entry after another, each row ending in a control code.
//
// How the boss's terms meet this project's classes:
// - the stage machine is the character's state machine (Character::fsm) on vexobotStates, the
//   attack sub-states the enemy's second machine (Enemy::attackFsm) on vexobotSubStates;
// - the steering speed is Enemy::speed, the home point the movement's start position, movement
//   mode 2 the enemy base's kEnemyMoveOff (the boss drives its own velocity);
// - the boss's timed gum blobs are `gum` here, apart from the enemy base's GumEffect (which
//   the boss never switches on);
// - the waypoint lists "stage1" to "stage6" are stagePaths[0] to stagePaths[5].
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/gumeffect.h"
#include "game/effects/smoketrail.h"
#include "game/enemies/enemy.h"
#include "game/physics/waypoints.h"
#include "game/props/breakables/spawner.h"

class Material;
class Model;
class ProjectileManager;
class W6C_Controller;

// The stages (one per round of the controller) and the sub-state ids of stageStates.
enum {
    kVexobotStages = 10,
    kVexobotStageEntries = 14,
    kVexobotPaths = 6,
    kVexobotMines = 50,
    kVexobotEnemyKind = 96,
};
enum VexobotSubState {
    kVexNone = 0,
    kVexWait = 1,
    kVexFlyToGround = 2,
    kVexRangedAttack = 3,
    kVexRangedTrackingAttack = 4,
    kVexJumpToTop = 5,
    kVexFollowPath = 6,
    kVexChargeAttack = 7,
    kVexAttackIdle = 8,
    kVexAttackIdleWait = 9,
    kVexPunchIfClose = 10,
    kVexGroundPound = 11,
    kVexRangedTrackingAttackIfClose = 12,
    kVexLungeAttack = 13,
    kVexMineDrop = 14,
    kVexFlyingLunge = 15,
    kVexGloopSpin = 16,
    kVexThrowMe = 17,
    kVexSubStateCount = 18,
};
// The control codes of a stage row, and the codes SubstateTransition takes besides an index;
// a row is walked from its start, and a continue code goes back to the entry after the start.
enum {
    kVexRowStart = 0,
    kVexRowLoop = 1,
    kVexEndOfList = 19,
    kVexContinue = 20,
    kVexNextStage = 21,
    kVexTransitionEnd = -2,
    kVexTransitionNext = -1,
};
// Sound events: the body's hum and the flames.
enum { kVexobotLoopSound = 331, kVexobotFlameSound = 334 };
// Voice-over lines: taunts by round group, and the lines a hit may draw.
enum {
    kVexTauntPuzzleFirst = 50,
    kVexTauntIdolFirst = 56,
    kVexTauntBattleFirst = 62,
    kVexTauntLines = 6,
    kVexHitVoiceFirst = 73,
    kVexHitVoiceLast = 76,
};

extern const s32 stageStates[kVexobotStages][kVexobotStageEntries];

// The arena's two circles: the upper ring and the floor.
extern const OrnVector3 vSphereCentreTop;
extern const float fSphereRadiusTop;
extern const OrnVector3 vSphereCentreGround;
extern const float fSphereRadiusGround;

// The clips of the type, looked up by name at LoadDone (null when missing).
struct VexobotAnims {
    OrnAnim* idle01;
    OrnAnim* idle02;
    OrnAnim* walk01;
    OrnAnim* run01;
    OrnAnim* jumpEntry;
    OrnAnim* jumpRise;
    OrnAnim* jumpFall;
    OrnAnim* jumpExit;
    OrnAnim* flyEntry;
    OrnAnim* flyIdle;
    OrnAnim* flyingLungeEnter;
    OrnAnim* flyExit;
    OrnAnim* moveIdle;
    OrnAnim* moveRun;
    OrnAnim* moveWalk;
    OrnAnim* rangedEntry;
    OrnAnim* rangedIdle;
    OrnAnim* rangedExit;
    OrnAnim* gumAnim;
    OrnAnim* gumFallDown;
    OrnAnim* punchUpShock;
    OrnAnim* punchEntry;
    OrnAnim* punchLoop;
    OrnAnim* punchDown;
    OrnAnim* punchDownGood;
    OrnAnim* punchDownHurt;
    OrnAnim* punchUp;
    OrnAnim* punchUpGood;
    OrnAnim* punchUpShock2;
    OrnAnim* runningLunge;
    OrnAnim* beingGrabbed;
    OrnAnim* beingThrown;
    OrnAnim* thrownIntoWallFall;
    OrnAnim* thrownIntoWallStand;
    OrnAnim* thrownRecoverSpin;
};
enum { kVexobotAnimCount = 35 };

// The clip names, in the order of VexobotAnims.
extern const char* const kVexobotAnimNames[kVexobotAnimCount];

class VexobotDescriptor : public EnemyDescriptor {
  public:
    VexobotAnims vexAnims;
    ProjectileManager* projectileManager;    // "Vexobot_ProjMgr_02", found at Resolve
    ProjectileManager* gumProjectileManager; // "BubbleGumGun_ProjMgr_01"

    void Init() override;
    void LoadDone() override;
    OrnAnim* Anim(int i) const { return (&vexAnims.idle01)[i]; }
};

class Vexobot : public Enemy {
  public:
    u8 bPunchHit;
    s32 stageStep;
    f32 savedHeading;
    f32 subTimer;
    u8 bBallistic, bHoldHeight;
    s32 chargeCount;
    u8 bTracking;
    f32 fireTimer;
    s32 handLNode, upperArmLNode, handRRefPoint, chestNode, headNode;
    WaypointInfo* currentPath;
    WaypointInfo stagePaths[kVexobotPaths];
    u8 bPunchUp, bOnCircle;
    s32 shotsLeft;
    f32 armYawGoal, armYaw, sweep, aimPitch;
    u8 bSweepBack;
    f32 ringGrowth, ringSize;
    OrnVector4 ringPos;
    OrnVector3 ringRotation;
    f32 ringTimer;
    Model* ringModel;
    Material* fireMaterial;
    s32 toeNodes[2];
    SmokeTrail smokeTrails[2];
    u8 bFlamesOn;
    u8 bForceFieldOn;
    s32 forceFieldSubObject;
    s32 flashCount;
    f32 flashTimer;
    u8 bFullyGummed;
    s32 armNodes[2][3];
    s32 armSubObjects[2][3];
    f32 explodeTimer, explodeProgress, explodeStrength;
    s32 explodeArm;
    s32 armPresent[2]; // 0 the left arm, 1 the right arm
    f32 circleRadius, circleCurrentRadius, circleAngle, circleStartAngle;
    f32 mineTimer;
    SpawnList mines;
    // The ground pound: the jump's start, rising, over the target, dropping, bounced off the
    // hero's robot, landed.
    enum {
        kPoundTakeOff = 0,
        kPoundRising = 1,
        kPoundOverTarget = 2,
        kPoundDropping = 3,
        kPoundBounced = 4,
        kPoundLanded = 5
    };
    s32 poundPhase;
    OrnProp* idolPylons[3];
    OrnProp* idols[3];
    // The arena's walkway ("STAGE"), found at Resolve: a punch into it is no miss.
    OrnProp* stage;
    OrnProp* dorvinBot;
    OrnProp* controller;
    GumEffectTimed gum;
    u8 bWaitForAnim;
    f32 tauntTimer;
    s32 lastTaunt;
    u32 tauntMask;
    f32 emitInterval, emitNext, emitClock;
    f32 startDelay;
    f32 hitVoiceTimer;
    s32 lastHitVoice;
    NyxSoundPlayer loopSound;
    NyxSoundFader flameSound;
    NyxSoundFader mineSound;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Restart() override;
    void DeathInit() override;
    void DeathUpdate() override;
    bool IsDead() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    // ---- the stage machine (vexobotstages.cpp) ----
    void SubstateTransition(int code);
    bool IsStageFinished();
    // The hero before the battle rounds, the ride in them (a prop: the ride is no character).
    OrnProp* GetVexobotTarget();
    // Where a target stands, and its movement's position (null for a prop without one).
    static OrnVector3 TargetPosition(const OrnProp* target);
    static OrnVector3* TargetMovementPos(OrnProp* target);
    // The controller's round; without a controller, the current stage.
    int Round();
    // The round controller, or null when there is none (or the prop is of another kind).
    W6C_Controller* Controller() const;
    int Stage() const { return fsm.GetState(); }
    int SubState() const { return attackFsm.GetState(); }
    void SetSubState(int state) { attackFsm.SetState(this, state, true); }
    void Stage1Init();
    void Stage6Init();
    void Stage7Init();
    void Stage8Init();
    void Stage9Init();
    void SubstateUpdate();
    void ResetData();
    void PlayTauntUpdate();
    // The animation events of this frame's step: a footstep shakes the camera and the pad.
    void AnimEventsUpdate();
    // Moves the body (and its capsule) to a point.
    void PlaceAt(const OrnVector3& at);

    // ---- movement, jumps and flight (vexobotmove.cpp) ----
    // The steering: turns the target point into acceleration (off while ballistic).
    void DoMove();
    // Turns towards a point, or towards the target when point is null; the heading is saved.
    void FaceDynamicTarget(const OrnVector3* point);
    // Keeps the saved heading.
    void FaceStaticTarget();
    bool IsCloseToTarget() const;
    void SetCircularTargetPos();
    void DoCircularGroundMovement();
    void DropToGround();
    // Its own collision item on or off for the frames after this one: sub-states run inside the
    // enemy's update, which keeps the item off through the movement step and then puts back
    // what it saved, so a change made only to the item would be undone, and an item switched on
    // at once would stop the movement against itself. Off takes effect at once too.
    void SetOwnCollisionAfterStep(bool on) {
        savedCollision = on;
        if (!on) collisionInfo.enabled = false;
    }
    // Landed: back to the ground's steering; false while still in the air.
    bool DoCheckLand();
    void WaitInit();
    void WaitUpdate();
    void FlyToGroundInit();
    void FlyToGroundUpdate();
    void JumpToTopInit();
    void JumpToTopUpdate();
    void FollowPathInit();
    void FollowPathUpdate();

    // ---- melee (vexobotmelee.cpp) ----
    // Whether point lies within r1 + r2 of the model's translation raised by up.
    static bool HitObject(Model* model, const OrnVector3& point, float r1, float r2, float up);
    enum { kPunchPylon = 0, kPunchSolid = 1, kPunchTarget = 2, kPunchNothing = 3 };
    int PunchTestCollide(bool up);
    bool PunchAttackUpdate();
    void SetTargetPoint();
    void AttackIdleInit();
    void AttackIdleWaitInit();
    void AttackIdleUpdate();
    void PunchIfCloseInit();
    void PunchIfCloseUpdate();
    void ChargeAttackInit();
    void ChargeAttackUpdate();
    void LungeAttackInit();
    void LungeAttackUpdate();
    void FlyingLungeInit();
    void FlyingLungeUpdate();
    void GroundPoundInit();
    void GroundPoundUpdate();

    // ---- ranged attacks and mines (vexobotranged.cpp) ----
    void RangedAttackInit();
    void RangedTrackingAttackInit();
    void RangedTrackingAttackIfCloseInit();
    void RangedAttackUpdate();
    float SmoothArmMove(float offset, const OrnVector3& unused);
    // The arm's yaw goal for a sweep and the two yaws, wrapped and held within 0.8 of the body.
    static float ArmYawGoal(float sweep, float bodyYaw, float aimYaw);
    void MineDropInit();
    void MineDropUpdate();
    void MineDropDeinit();
    void SpawnMine();

    // ---- force field, flames, ring and stumps (vexoboteffects.cpp) ----
    void ForceFieldEnable(bool on);
    // The field's parts shown (the arms' only where the arm is present) or hidden.
    void ShowForceField(bool on);
    void ForceFieldOn() { ForceFieldEnable(true); }
    void ForceFieldOff() { ForceFieldEnable(false); }
    void FlashForceField(int times);
    void UpdateForceField();
    void EmitParticles();
    void InitFlames();
    void StartFlames();
    void StopFlames();
    void UpdateFlames();
    void DrawFlames();
    void RingExplode(const OrnVector3& pos, float size);
    void RingUpdate();
    void ArmFxUpdate();

    // ---- gum, grab, throw and arm explosions (vexobotbattle.cpp) ----
    // The collapse under a full coat of gum (AttackIdle in rounds 6 and 7).
    void GumCollapseUpdate();
    void GloopSpinInit();
    void GloopSpinUpdate();
    void ThrowMeUpdate();
    void ThrowMeDeinit();
    void ThrowLanded();
    void StartExplodeArm(int arm);
    void ArmExplodeUpdate();
    void CheckArmHitHero();

    VexobotDescriptor* Type() const { return static_cast<VexobotDescriptor*>(descriptor); }

  private:
    void Play(OrnAnim* anim);
    bool Playing(const OrnAnim* anim) const;
    // The movement object's face-the-heading flag.
    void FaceHeadingFlag(bool on);
    void GravityBack();
    void StopMoving();
    // One grey mote of the foot-dust system (none without it): its rotation, velocity between
    // low and high, spin and size drawn from the visual stream in that order.
    void Dust(const OrnVector3& at, const OrnVector3& low, const OrnVector3& high, float sizeLow,
              float sizeHigh);
    void ArmPose(float roll);
    void ShowArm(int arm, bool on);
    void FootstepFeedback();
    // The gum gone, the field back with five flashes, and the controller told.
    void Recover();
    // One particle of the arm's blast at a point: fire or smoke, scaled by the strength.
    void BlastParticle(const OrnVector3& at);
    OrnVector3 NodeOrPosition(int node);
    void HandleGrabTest(struct Message_VexobotGrabTest* m);
    void HandleGrabbed(struct Message_VexobotGrabbed* m);
    void HandleThrown();
    void MakeMines();
    bool OnGround() const;
    bool warnedMissing;
};

// A particle of the system at a point, turned at random (the visual stream); null without a
// system or a free particle. The caller gives it its motion.
struct OrnParticle;
class OrnParticleSystem;
OrnParticle* Vexobot_EmitParticle(OrnParticleSystem* system, const OrnVector3& at);

extern const ImmediateFSM<Character>::State vexobotStates[kVexobotStages];
extern const ImmediateFSM<Enemy>::State vexobotSubStates[kVexSubStateCount];
extern GumEffectInit vexobotGumInit[];
