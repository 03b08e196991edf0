// Tavik, the world-2 boss: hurt only by his own action figures blasted back into him. He runs
// ten stages (a start, three ground stages of summoning and throwing, a run and flight to the
// top floor, a wait there, three flying stages that drop figures, the defeat); inside a stage
// he walks a row of sub-states that ends in a control code. Also his two effect props (the
// magnetic charge with its ribbons and motes, and the close attack's spinning ring) and the
// invisible blocker he drags along in the ground stages.
//
// How the boss's terms meet this project's classes:
// - the stage machine is the character's state machine (Character::fsm) on tavikStates, the
//   sub-states the enemy's second machine (Enemy::attackFsm) on tavikSubStates;
// - the steering speed is Enemy::speed, flying mode the enemy base's kEnemyMoveFree (ground
//   steering otherwise), the wanted yaw the movement's targetYaw and the face-target flag its
//   smooth-yaw bit;
// - the waypoint lists "stage1" to "stage7" are stageLists[0] to stageLists[6];
// - the blocker's positions and rotations are OrnVector3 (four floats, as the collision
//   manager takes them).
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/effects/trail.h"
#include "game/enemies/bosscutscene.h"
#include "game/enemies/enemy.h"
#include "game/physics/waypoints.h"
#include "game/props/breakables/spawner.h"
#include "game/triggers/eventmessage.h"

class Material;
class Model;
class RocketParticleSystemRelative;
class ZorVan;
struct Message_TavikMagnetised;

// ---- the effects ----

class TavikMagneticEffectDescriptor : public OrnPropDescriptor {
  public:
    Material* ribbonMaterial; // "material"

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Deinit() override;
};

// The charge the magnetic gadget gives him: two ribbons and motes swirl round his spine while
// it is above 0.05; above 0 he counts as magnetised.
class TavikMagneticEffect : public OrnProp {
  public:
    enum { kFrames = 32 };
    Matrix effectMatrix;
    Matrix bossMatrix;
    float charge, pendingCharge, swirlAngle, turnAngle;
    Trail ribbons[2];
    int frameCounter;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // One hit adds a third at the next update, however often it comes before.
    void Charge();
    void Stop();
    float GetChargeAmount() const { return charge > 0.0f ? 1.0f : 0.0f; }
    void SetTavikLocalToWorld(const Matrix& m);
    TavikMagneticEffectDescriptor* Type() const {
        return static_cast<TavikMagneticEffectDescriptor*>(descriptor);
    }

  private:
    void EmitMotes();
};

// The ring's type: its model and animation script come from its section as for any prop.
class TavikAttackEffectDescriptor : public OrnPropDescriptor {};

// The close attack's ring: it grows to a radius of 250 and fades over about 1.7 s.
class TavikAttackEffect : public OrnProp {
  public:
    Model* ringModel;
    OrnAnim* spin;
    float time;
    u8 active;
    OrnAnimScript player;
    bool playerMade;
    Matrix placement;
    float scale; // of the last update

    void Init() override;
    void CreateGeometry() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    void Activate();
    void SetLocalToWorld(const Matrix& m);
    float GetRadius() const;
};

// ---- the blocker ----

// Two invisible boxes in front of him and to his side, registered once by pointer to these
// fields: moving the fields moves the boxes, the record's flag switches them.
struct TavikBlocker {
    OrnVector3 frontPos, frontRot;
    OrnVector3 sidePos, sideRot;
    OrnCollisionInfo info;

    void Init(OrnProp* owner);
    void Enable(Matrix* m);
    void Move(const OrnVector3& from, const OrnVector3& to);
    void Disable() { info.enabled = false; }
    bool IsEnabled() const { return info.enabled; }
};

// ---- the boss ----

enum {
    kTavikStages = 10,
    kTavikStageEntries = 10,
    kTavikLists = 7,
    kTavikPool = 6,
    kTavikSplineNodes = 10,
    kTavikEnemyKind = 25,
    kTavikIdol = 0,
};
enum TavikSubState {
    kTavNone = 0,
    kTavJump = 1,
    kTavWait = 2,
    kTavSummon = 3,
    kTavShove = 4,
    kTavCloseAttack = 5,
    kTavFlyTopFloor = 6,
    kTavLandTopFloor = 7,
    kTavFlyLaunch = 8,
    kTavFlyAttack = 9,
    kTavFlyLand = 10,
    kTavGroundAttack = 11,
    kTavGroundKickZorVan = 12,
    kTavRunToDest = 13,
    kTavFlinch = 14,
    kTavFlyFlinch = 15,
    kTavSubStateCount = 16,
};
// The control codes at the end of a stage's row.
enum { kTavFromStart = 17, kTavFromSecond = 18, kTavStageOver = 19 };
enum { kTavikDeathStage = 9 };
// Sounds: a figure striking him, a throw, the close attack.
enum { kTavikHitSound = 216, kTavikShoveSound = 514, kTavikCloseAttackSound = 515 };
// Voice-over lines.
enum {
    kTavikSummonVoiceFirst = 13,
    kTavikSummonVoiceLast = 20,
    kTavikLandVoice = 21,
    kTavikFlyVoice = 22,
    kTavikGroundTauntFirst = 27,
    kTavikAirTauntFirst = 29,
};
// Cutscenes: the intro, the outro, and the outro once idol 0 is held.
enum { kTavikIntro = 1, kTavikOutro = 2, kTavikOutroAgain = 10 };
// The animation events of his script, numbered from 0.
enum { kTavikEvSummon = 0, kTavikEvShove = 1, kTavikEvSpawn = 2, kTavikEvDrop = 3 };

struct TavikAnims {
    OrnAnim* jumpEntry;
    OrnAnim* jumpLoop;
    OrnAnim* jumpExit;
    OrnAnim* summon;
    OrnAnim* run;
    OrnAnim* shove[3];
    OrnAnim* flyEntry[3];
    OrnAnim* flyLoop[3];
    OrnAnim* flyExit[3];
    OrnAnim* zorSpawn[3];
    OrnAnim* flyFlinch01;
    OrnAnim* flyFlinch02;
    OrnAnim* flyDeathEntry;
    OrnAnim* closeAttack;
};

class TavikDescriptor : public EnemyDescriptor {
  public:
    TavikAnims tavAnims;
    s16 neckNode, spineNode, toeNodes[2]; // -1: missing

    void Init() override;
    void LoadDone() override;
};

class Tavik : public Enemy {
  public:
    // Per stage: the row of sub-states ending in a control code; the hits that end it.
    // (Members, apart from the final boss's table of the same name.)
    static const s32 stageStates[kTavikStages][kTavikStageEntries];
    static const s32 flinchTolerance[kTavikStages];

    WaypointInfo stageLists[kTavikLists];
    WaypointInfo* currentList;
    int listIndex;
    int hitsThisStage;
    int figuresKilled;
    int figuresDropped;
    int summonLimit;
    int flightPattern;
    int lastVoice;
    u32 usedVoiceMask;
    float waitTimer;
    float storedFacing;
    float tauntTimer;
    u8 tauntPlayed, hitPending, droppedFromAir;
    Matrix spineMatrix;
    EventMessage levers[3];
    EventMessage elevators[2];
    EventMessage trapdoor, onBegin, onDefeat;
    ZorVan* heldFigure;
    SpawnList pool;
    TavikBlocker blocker;
    TavikMagneticEffect* magnetic;
    TavikAttackEffect* attackEffect;
    RocketParticleSystemRelative* exhaust;
    BossCutscene cutscene;
    NyxUniformSpline flight;
    float flightParam;
    u8 closeAttackArmed;
    // Not of the boss's own record: the facing held this frame, the charge last traced, the
    // short-list warnings given once.
    u8 facedThisFrame;
    float tracedCharge;
    bool warnedLists;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void CheckForCameraCollision() override {}
    void Restart() override;
    void FlinchInit() override;
    void FlinchUpdate() override;
    void DeathInit() override;
    void DeathUpdate() override;
    bool IsDead() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    // ---- the stage machine (tavikstages.cpp) ----
    int Stage() const { return fsm.GetState(); }
    int SubState() const { return attackFsm.GetState(); }
    void EnterSub(int sub, bool force) { attackFsm.SetState(this, sub, force); }
    void Stage1Init();
    void Stage2Init();
    void Stage7Init();
    void SubstateUpdate();
    void SubstateTransition();
    void ResetData();
    void MsgZorVanSpawn();
    void MsgZorVanCollision(struct Message_ZorVanCollision* m);
    void MsgTavikMagnetised(Message_TavikMagnetised* m);
    void FaceDynamicTarget(const OrnVector3* point);
    void FaceStaticTarget();
    // The test aid: the stage and hit points that n hits leave, awake at the stage's list.
    void StartAfterHits(int n);

    // ---- sub-states (tavikmoves.cpp) ----
    void JumpInit() {}
    void JumpUpdate();
    void WaitInit();
    void WaitUpdate();
    void SummonInit();
    void SummonUpdate();
    void ShoveInit();
    void ShoveUpdate();
    void CloseAttackInit();
    void CloseAttackUpdate();
    void FlyTopFloorInit();
    void FlyTopFloorUpdate();
    void LandTopFloorInit();
    void LandTopFloorUpdate();
    void RunToDestInit();
    void RunToDestUpdate();
    void FlyLaunchInit();
    void FlyLaunchUpdate();
    void FlyAttackInit();
    void FlyAttackUpdate();
    void FlyLandInit();
    void FlyLandUpdate();
    void GroundAttackInit();
    void GroundAttackDeinit();
    void GroundAttackUpdate();
    void GroundKickZorVanInit();
    void GroundKickZorVanDeinit();
    void GroundKickZorVanUpdate();
    void FlyFlinchInit();
    void FlyFlinchUpdate();
    void NextFlightAttackPattern();

    TavikDescriptor* Type() const { return static_cast<TavikDescriptor*>(descriptor); }
    bool Flying() const { return movementMode == kEnemyMoveFree; }
    bool Plays(const OrnAnim* anim) const { return anim && animScript.current.anim == anim; }
    bool Event(int ev) const { return (animScript.eventMask & (u64(1) << ev)) != 0; }

  private:
    void Play(OrnAnim* anim, float blend = 0.1f);
    void PlayAttackIdle();
    void GravityBack();
    ZorVan* SpawnFigure(const Matrix& at);
    void SendAttack(ZorVan* figure, const OrnVector3& target, bool moveOff);
    void SummonVoice();
    void EmitExhaust();
    void TauntUpdate();
    void HoldFigureInHand();
    void RestartPlacedFigures();
    void WarnShortLists();
    // Under the trace switch, where the blocker's boxes now stand (or that they are off):
    // nothing on screen shows them.
    void TraceBlocker(bool wasOn);
};

extern const ImmediateFSM<Character>::State tavikStates[kTavikStages];
extern const ImmediateFSM<Enemy>::State tavikSubStates[kTavSubStateCount];
