// The two bosses of the flooded arena of world five. Mirel lives in the arena's water: only the
// steam of a ruv she swims into hurts her, every third hit raises the water a level and the
// ninth wins the fight. Gorbin hunts the hero across the piston platforms meanwhile: he runs,
// jumps, dives, swims and bites, and is only ever gummed or stunned, never beaten.
//
// How the bosses' terms meet this project's classes:
// - their state tables are the character's state machine (Character::fsm); the enemy base's
//   attack sub-states stay empty;
// - "to stop her" is Enemy::speed (the movement speed scale) and the velocity set to 0; "the
//   vector after the velocity" is the movement's acceleration;
// - the movement descriptor's words counted from 1 are MovementObjectDescriptor's fields in
//   order (the first the radius, the fourth the centre height, the eighth the collision flags,
//   the ninth the skip mask, the tenth the motion flags, the twelfth the drag);
// - the rider Gorbin is attached to is Character::platform;
// - the game clock of the ripples is gb.levelTime.
#pragma once
#include "console/types.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/enemies/bosscutscene.h"
#include "game/enemies/enemy.h"
#include "game/physics/waypoints.h"
#include "game/triggers/eventmessage.h"

class Ripple;
class SteamRuv;
class WaterBomb;
class WaterValve;
class WaterVolume;
struct Message_SteamCollision;
struct PlatformData;

enum MirelState {
    kMirelIdle = 0,
    kMirelAttackIdle = 1,
    kMirelDeath = 2,
    kMirelSubmerge = 3,
    kMirelEmerge = 4,
    kMirelFacePath = 5,
    kMirelTraversePath = 6,
    kMirelMoveToDorvin = 7,
    kMirelTailWhip = 8,
    kMirelTailGrab = 9,
    kMirelWaterBomb = 10,
    kMirelFlinch = 11,
    kMirelSmashSteamRuv = 12,
    kMirelStateCount = 13,
};

enum {
    kMirelWaterLevels = 3,
    kMirelValvesPerLevel = 3,
    kMirelEnemyKind = 72,
    kGorbinEnemyKind = 73,
    kMirelIdol = 2,
    kMirelIntro = 1,
    kMirelOutro = 3,
    kMirelOutroAgain = 4, // the outro when her idol was collected before
    kMirelHintVoice = 33, // and 34 queued after it
    kMirelRiseSound = 901,
};

// The water heights of levels 0, 1 and 2, and the point the arena's water is found at.
extern const float fWaterLevels[kMirelWaterLevels];
extern const OrnVector3 vOrnWaterPos;
// The animation events of her script, numbered from 0: "show", "throw", "swim", "hit",
// "smash"; null-terminated.
extern const char* const pMirelAnimEvents[];

class MirelDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* swim;
    OrnAnim* emerge;
    OrnAnim* submerge;
    OrnAnim* tailWhip;
    OrnAnim* tailGrabEntry;
    OrnAnim* tailGrabShake;
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    // Her model's nodes by name suffix; -1 when missing (her position stands in).
    int dorvinPosNode, chestNode, bombNode, headNode, tailNode;

    void Init() override;
    void LoadDone() override;
};

class Mirel : public Enemy {
  public:
    float lastHeading;
    BossCutscene cutscene;
    float waterHeight;
    int waterLevel;
    u64 waterHandle;
    float riseStartHeight, riseTargetHeight;
    float riseTimer;
    float riseDelay;
    WaterVolume* waterVolume;
    float dorvinDistanceSq;
    float voiceTimer;
    bool tailGrabShaking;
    bool moving;
    float pathT, pathSpeed;
    NyxUniformSpline path;
    WaypointInfo levelWaypoints[kMirelWaterLevels];
    WaterBomb* waterBomb;
    EventMessage onDefeat1, onDefeat2;
    SteamRuv* scaldingRuv;
    OrnProp* waterValves[kMirelWaterLevels][kMirelValvesPerLevel];
    OrnProp* targetValve;
    OrnProp* lastValve;
    Ripple* ripple;
    float nextRippleTime;
    float bubbleInterval, nextBubbleTime, bubbleClock;
    NyxSoundFader waterFader;
    bool traceOn;
    bool awake; // "Activate" came since the last restart

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void CheckForCameraCollision() override;
    void Restart() override;
    void IdleInit() override;
    void IdleUpdate() override;
    void FlinchInit() override;
    void FlinchUpdate() override;
    void DeathInit() override;
    void DeathUpdate() override;
    bool IsDead() override;
    void DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    // ---- the fight (mirel.cpp) ----
    void FindWaterValves(int level, OrnProp** out);
    void ResetData();
    void SetMovementWords();
    bool IsWaterAboutToRise();
    // The scald test of a ruv's offer; true (and hit set) when it scalds her.
    bool HandleSteamCollision(Message_SteamCollision* m);
    void UpdateWater();
    void UpdateVoice();
    // The test aid "bosshits=N": the fight as N of her hurts would leave it.
    void ApplyBossHits(int hits);
    void AttackIdleInit();
    void SmashSteamRuvEnd();
    // The outro's idol recorded, traced as it is first set.
    void RecordIdol();
    // The world position of one of her nodes; her position without the node.
    OrnVector3 NodePosition(int node) const;
    int State() const { return fsm.GetState(); }
    void SetMirelState(int s, bool force = false) { SetState(s, force); }

    // ---- swimming and attacks (mirelmove.cpp) ----
    void FaceDynamicTarget(const OrnVector3* point);
    void FaceStaticTarget();
    void CreateSplineToTarget(const OrnVector3& destination);
    void UpdateMovement();
    OrnProp* FindWaterValveNearDorvin();
    void GenerateSurfaceBubbles();
    void UpdateRipple();
    // The destination FacePath chooses, at her height.
    OrnVector3 ChooseDestination();
    void StartPath(float speed);
    void TurnToRuvOrTarget();
    void DropDown();
    void SubmergeInit();
    void SubmergeUpdate();
    void EmergeInit();
    void EmergeUpdate();
    void FacePathInit();
    void FacePathUpdate();
    void TraversePathInit();
    void TraversePathUpdate();
    void MoveToDorvinInit();
    void MoveToDorvinUpdate();
    void TailWhipInit();
    void TailWhipUpdate();
    void TailGrabInit();
    void TailGrabUpdate();
    void WaterBombInit();
    void WaterBombUpdate();
    void SmashSteamRuvInit();
    void SmashSteamRuvUpdate();

    MirelDescriptor* Type() const { return static_cast<MirelDescriptor*>(descriptor); }

  private:
    void Stop();
    bool Event(int e) const;
    void SetCollisionBit(bool on);
    void Trace(const char* format, ...) const;
};

// The one Mirel of the level (set by Init, cleared by Deinit).
extern Mirel* pMirel;
extern const ImmediateFSM<Character>::State mirelStates[kMirelStateCount];

// Her water, as Gorbin reads it; without her: the height of level 0, not rising, not about to.
float Mirel_GetWaterHeight();
bool Mirel_IsWaterRising();
bool Mirel_IsWaterAboutToRise();

// Shared by the two: whether the boss sleeps ("bActive" 0, not yet woken by "Activate"). A
// sleeping boss is neither updated nor drawn and chooses no idle clip, so that the level's
// random draws stay as they were until it wakes; waking in Idle chooses it.
inline bool WaterBoss_Asleep(const Enemy* boss, bool awake) {
    return !boss->active && !awake;
}
// Shared by the two: turns the boss toward the point, or toward its target character without
// one (no target: nothing), keeping the heading in *lastHeading; one bit of a movement word.
void WaterBoss_FaceToward(Enemy* boss, const OrnVector3* point, float* lastHeading);
void WaterBoss_SetBit(u32* word, u32 bit, bool on);

// ---- Gorbin ----

enum GorbinState {
    kGorbinIdle = 0,
    kGorbinAttackIdle = 1,
    kGorbinGummed = 2,
    kGorbinDeath = 3,
    kGorbinRun = 4,
    kGorbinJump = 5,
    kGorbinDiveIn = 6,
    kGorbinDiveOut = 7,
    kGorbinSwim = 8,
    kGorbinDogPaddle = 9,
    kGorbinPoint = 10,
    kGorbinMoveClose = 11,
    kGorbinBite = 12,
    kGorbinHold = 13,
    kGorbinWaitForWaterRise = 14,
    kGorbinStunned = 15,
    kGorbinStateCount = 16,
};

class GorbinDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* melee01;
    OrnAnim* melee02;
    OrnAnim* swim;
    OrnAnim* jumpOut;
    OrnAnim* jumpIn;
    OrnAnim* holdEntry;
    OrnAnim* holdLoop;
    OrnAnim* holdExit;
    OrnAnim* stun;
    OrnAnim* stunRecover;
    OrnAnim* attackIdle02;

    void Init() override;
    void LoadDone() override;
};

class Gorbin : public Enemy {
  public:
    float lastHeading;
    float holdTimer;
    bool chasingShimmy;
    bool stunPending;
    PlatformData* platformData;
    OrnVector3 jumpTarget;
    OrnVector3 runTarget;
    float swimT, swimRate;
    NyxUniformSpline swimPath;
    bool traceOn;
    bool awake; // "Activate" came since the last restart

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void Restart() override;
    void IdleInit() override;
    void IdleUpdate() override;
    void DeathInit() override;
    void DeathUpdate() override;
    void GummedInit() override;
    void GummedUpdate() override;
    void GummedDeinit() override;
    bool IsDead() override;
    void DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void ResetData();
    void FaceDynamicTarget(const OrnVector3* point);
    void FaceStaticTarget();
    bool IsNearDorvinShimmying();
    // Onto the prop of his last ground contact (off the one he rode when it differs).
    void PlatformAttach();
    void PlatformDetach();
    bool UpdateSpline();
    // The gap test ahead of him toward runTarget: the state it asks for, or -1 to run on.
    int GapTest();
    int State() const { return fsm.GetState(); }

    void AttackIdleInit();
    void AttackIdleUpdate();
    void RunInit();
    void RunUpdate();
    void JumpInit();
    void JumpUpdate();
    void DiveInInit();
    void DiveInUpdate();
    void DiveOutInit();
    void DiveOutUpdate();
    void SwimInit();
    void SwimDeinit();
    void SwimUpdate();
    void DogPaddleInit();
    void DogPaddleUpdate();
    void PointInit();
    void PointUpdate();
    void MoveCloseInit();
    void MoveCloseUpdate();
    void BiteInit();
    void BiteUpdate();
    void HoldInit();
    void HoldUpdate();
    void WaitForWaterRiseInit();
    void WaitForWaterRiseUpdate();
    void StunnedInit();
    void StunnedUpdate();

    GorbinDescriptor* Type() const { return static_cast<GorbinDescriptor*>(descriptor); }

  private:
    void Stop();
    void Play(OrnAnim* anim);
    bool Playing(const OrnAnim* anim) const;
    void SetMotionBit(bool on);
    void SetCollisionBit(bool on);
    void GravityBack();
    bool WaterBusy() const;
    void SetGorbinState(int s);
    void LandedState();
};

extern const ImmediateFSM<Character>::State gorbinStates[kGorbinStateCount];
extern GumEffectInit gorbinGumInit[];
