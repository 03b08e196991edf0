// DorvinBot, the giant robot in the hero's likeness that he drives in the final fight's last
// rounds: tank tracks steered in the camera's frame, a gum gun on the left arm and a claw on
// the right that grabs the boss, spins it and throws it. The round controller puts the hero in
// (36) and takes him out (37); when his health runs out inside it, it explodes, costs a life and
// starts again at its battle point three seconds later.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "game/framework/dropshadow.h"
#include "game/physics/movementobject.h"
#include "game/vehicles/mountable.h"

class Material;
class ProjectileManager;

// The body states.
enum DorvinBotState {
    kDorvinBotInactive = 0,
    kDorvinBotIdle = 1,
    kDorvinBotMove = 2,
    kDorvinBotMoveFast = 3,
    kDorvinBotStates = 4,
};
// The claw arm.
enum DorvinBotArm {
    kDorvinBotArmReady = 0,
    kDorvinBotArmReaching = 1,
    kDorvinBotArmLifting = 2,
    kDorvinBotArmSpinning = 3,
    kDorvinBotArmThrowing = 4,
    kDorvinBotArmMissed = 5,
};
// The logical buttons of the hero's input it reads: the hero's own fire (B) and action (Y)
// buttons fire and grab, his second fire button (X) runs. Every in-game scheme feeds these;
// none feeds logical 14 or 15.
enum { kDorvinBotRun = 7, kDorvinBotFire = 6, kDorvinBotGrab = 4 };
enum { kDorvinBotCogs = 5, kDorvinBotAnimCount = 12 };

// The clips of "A_DorvinBot", looked up at LoadDone (null when missing).
struct DorvinBotAnims {
    OrnAnim* run01;
    OrnAnim* runToStop;
    OrnAnim* walk01;
    OrnAnim* idle01;
    OrnAnim* idle02;
    OrnAnim* idle03;
    OrnAnim* rangedLoop01;
    OrnAnim* armGrab;
    OrnAnim* armLift;
    OrnAnim* armSpin;
    OrnAnim* armThrow;
    OrnAnim* armMiss;
};
extern const char* const kDorvinBotAnimNames[kDorvinBotAnimCount];

// The ride's type: its movement tuning, and the two values after it that the ride reads itself
// (the collision sphere's radius, halved, and the capsule centre's height).
class DorvinBotDescriptor : public MountableDescriptor {
  public:
    MovementObjectDescriptor movement;
    float sphereRadius;
    float capsuleHeight;
    DropShadowNodeList shadowList;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

class DorvinBot : public Mountable {
  public:
    bool dying;
    float deathTimer;
    MovementObject movement;
    float idleTimer;
    float gunCooldown;
    bool gunAnimating;
    s32 rightShoulderNode, leftShoulderNode;
    s32 gunMuzzle;
    OrnAnimScript armScript, gunScript;
    s32 armState;
    ProjectileManager* gunManager;
    OrnVector3 homePosition;
    OrnVector3 releasedPos;
    s32 clawRefPoint;
    bool holdingBoss;
    OrnProp* vexobot;
    OrnVector3 grabOffset;
    s32 handNode;
    float pushTimer;
    OrnVector3 capsuleCentre;
    Material* tracksMaterial;
    OrnProp* cogs[kDorvinBotCogs];
    DorvinBotAnims anims;
    float tracksOffset; // the tracks' texture offset, in [0, 1)
    bool collisionAdded;
    s32 tracedState, tracedArm; // the last state line traced
    bool tracedHold;
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    bool IsInDieState() override { return dying; }
    void Explode() override;

    int State() const { return fsm.GetState(); }
    void SetBodyState(int state);
    bool IsThrowing() const { return armState >= kDorvinBotArmLifting && armState <= 4; }
    void Restart();
    // The tracks' texture offset grows by amount, wrapped into [0, 1).
    void MoveTracks(float amount);
    // The driver in the cockpit: every sub-object named "M_DX6_..." (any case).
    void DorvinEnableSubObject(bool show);
    void UpdateFiring();
    void RestrictMovement();
    void UpdateCapsulePos();
    // The ride's facing: the negated Z axis of its matrix.
    OrnVector3 Facing() const;
    // The claw's world position; the ride's own without the reference point.
    OrnVector3 ClawPos();
    // The tracks: the horizontal velocity along the facing (or the back), blended with old by
    // the knock-back's strength.
    void TrackSteering(const OrnVector3& old);
    // The matrix the held boss is placed at.
    Matrix HoldMatrix();

    // ---- the body states (dorvinbotstates.cpp) ----
    void InactiveInit();
    void IdleInit();
    void IdleUpdate();
    void MoveInit();
    void MoveUpdate();
    void MoveFastInit();
    void MoveFastUpdate();

    DorvinBotDescriptor* Type() const { return static_cast<DorvinBotDescriptor*>(descriptor); }

  private:
    void PlaceAt(const OrnVector3& at);
    void KnockBack();
    void EaseSphere();
    void SendCameraData();
    void Hold();
    void UpdateArm();
    void ArmPlay(OrnAnim* anim, int state);
    void TraceState();
    OrnVector3 AwayFromBoss() const;
};

extern const ImmediateFSM<Mountable>::State dorvinBotStates[kDorvinBotStates];

// Where a prop stands: its model's placement, else its matrix; the origin for neither.
OrnVector3 DorvinBot_PropPos(const OrnProp* prop);
