// The base of every regular enemy and of the bosses: a character that targets the hero, rests,
// patrols, notices him, gives up, attacks, flinches, is gummed, spun or killed, fades and
// switches itself off. Its per-type data holds all tuning in code (there are no ini keys of its
// own: a type sets its values in its descriptor's LoadDone after the base's). A type fills the
// attack sub-state machine and overrides the state operations it changes.
//
// How the base's terms meet this project's classes:
// - the character's visibility level and alpha are Character::fadeTarget and Character::fade;
//   the prop fade is OrnProp::alpha;
// - the reference spheres' two scale arguments are RefSphereManager::Init's bound radius and
//   bound height; the hit tests' group is SphereTest's mode and RayTest's number (0: all);
// - the line-of-sight tuning's nine numbers are LineOfSightDescriptor's fields in order (the
//   eighth is movementHoldTime);
// - the movement component has no desired-velocity field: the steered step reaches a velocity
//   v under its horizontal drag k when accelerated by v x k, so the desired velocity is kept
//   in `desiredVel` and handed to the step as that acceleration;
// - the character-collision message's result is the hero's word, made non-zero by the
//   enemy that claims the contact;
// - the descriptor's message mask is OrnPropDescriptor::classMask.
#pragma once
#include "console/types.h"
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "game/effects/gumeffect.h"
#include "game/framework/character.h"
#include "game/framework/dropshadow.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/physics/lineofsight.h"
#include "game/physics/refspheres.h"
#include "game/physics/waypoints.h"

class Model;
struct OrnAnim;
class OrnAnimScript;
struct Message_ProjectileCollision;
struct Message_ProjectileCollisionTest;
struct Message_CharacterCollision;

// The super-states, numbered as the table enemySuperStates.
enum EnemySuperState {
    kEnemyIdle = 0,
    kEnemyPatrol = 1,
    kEnemyAlert = 2,
    kEnemyStandDown = 3,
    kEnemyAttack = 4,
    kEnemyFlinch = 5,
    kEnemyDeath = 6,
    kEnemyGummed = 7,
    kEnemySpin = 8,
    kEnemySuperStateCount = 9
};

// Movement modes: ground steering (height ignored), free 3D steering, steering off.
enum { kEnemyMoveGround = 0, kEnemyMoveFree = 1, kEnemyMoveOff = 2 };
// Collision shapes of the enemy's own item.
enum { kEnemyShapeNone = 0, kEnemyShapeSphere = 1, kEnemyShapeCapsule = 2 };

// The message the scene's props answer with their distance to a point (114): the nearest one
// becomes `best`.
enum { kMsgFindNearestProp = 114 };
struct Message_FindNearestProp : OrnMessage {
    OrnProp* best = nullptr;
    const OrnVector3* point = nullptr;
    float bestDistanceSq = 0.0f;
};

// Constants the types share, exact as the game has them.
constexpr float kEnemyRunSpeed = 0x1.e00002p+8f; // 480.00003, not 480
constexpr float kEnemyDeathSoundTime = 2.1f;     // seconds into the fade
constexpr float kEnemySwitchOffTime = 4.0f;      // the death timer that disables the enemy
constexpr float kEnemyGumSeconds = 15.0f;
enum { kEnemyDeathSound = 137 };

// The shared animation set of a type, looked up in its animation script by name; a missing
// name is null and every use of it is skipped.
struct EnemyAnims {
    OrnAnim* idle[4];
    OrnAnim* walk;
    OrnAnim* run;
    OrnAnim* quickTurn[2];
    OrnAnim* alert;
    OrnAnim* attackIdle[4];
    OrnAnim* flinch;
    OrnAnim* deathEntry;
    OrnAnim* deathLoop;
    OrnAnim* gum;
    u8 idleCount;       // "Idle01" on, up to the first missing number
    u8 attackIdleCount; // "AttackIdle01" on, likewise

    // Clears the set, then looks each name up; a null script leaves it empty.
    void Init(OrnAnimScript* script);
    // A random idle (one draw of the global generator), or null when there is none.
    OrnAnim* GetRandomIdle() const;
    OrnAnim* GetRandomAttackIdle() const;
};

enum { kEnemyShadowNodes = 6 };

// Where a type keeps one of its animations, and the animation's name in the type's script.
struct EnemyAnimEntry {
    OrnAnim** anim;
    const char* name;
};

// Fills each entry from the script: null for a name the script lacks, and for every entry
// without a script.
// One glow of a dying body from the level's light particles: it rises from a random node of the
// model's skeleton, its brightness f (0 to 1); none without nodes or a free particle.
void Enemy_DeathGlow(Model* model, float f);
void Enemy_LoadAnims(OrnAnimScript* script, const EnemyAnimEntry* entries, int count);
template <int N> void Enemy_LoadAnims(OrnAnimScript* script, const EnemyAnimEntry (&entries)[N]) {
    Enemy_LoadAnims(script, entries, N);
}

// The figures an enemy type sets after the base's LoadDone: its hit points, its distances
// (squared) and its speeds.
struct EnemyTypeFigures {
    int hitPoints;
    float alertDistanceSq;
    float standDownDistanceSq;
    float attackDistanceSq;
    float homeDistanceSq;
    float walkSpeed;
    float runSpeed;
};

class EnemyDescriptor : public CharacterDescriptor {
  public:
    EnemyAnims anims;
    RefSphereManager refSpheres;
    const DropShadowNode* shadowTable; // source rows, gEnemyStaticShadowNodes by default
    DropShadowNode shadowNodes[kEnemyShadowNodes];
    DropShadowNodeList shadowList;
    LineOfSightDescriptor lineOfSight;
    int hitPoints;
    float alertDistanceSq;
    float standDownDistanceSq;
    float attackDistanceSq;
    float homeDistanceSq;
    float walkSpeed;
    float runSpeed;
    float aimHeight;
    int collisionShape;
    float collisionRadius;
    float collisionHeight;
    bool fallDeath;
    int fallState;
    float fallHeight;
    bool heroSolid; // the hero's collision item blocks the enemy's movement

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void SetFigures(const EnemyTypeFigures& f);
};

class Enemy : public Character {
  public:
    int requestedState;
    int hitPoints;
    int movementMode;
    float distanceSqToTarget;
    float distanceSqHomeToTarget;
    float distanceSqToMoveTarget;
    float distanceSqFromHome;
    Character* targetChar;
    Character* prevTargetChar;
    OrnVector3* moveTarget; // the static target point or a live point owned by another
    WaypointInfo waypoints;
    OrnVector3 staticTarget;
    OrnVector3 targetDir;
    float deathTimer;
    float prevDeathTimer;
    float speed;
    bool directionMode;
    bool active; // "bActive"
    bool updating;
    bool transitionsAllowed;
    bool savedCollision;
    OrnCollisionInfo collisionInfo;
    OrnVector3 capsuleTop;
    GumEffect gum;
    LineOfSight lineOfSight;
    ImmediateFSM<Enemy> attackFsm;
    float hitFlashTimer;
    // The projectile hit taken since the last update through a test (its shot, the result
    // record it filled, its kind and reply): the same shot's other tests and the hit it follows
    // a claimed test with get that reply, so one hit is handled once.
    struct TakenHit {
        const void* source;
        const GameCollisionResult* record;
        int kind;
        int reply;
    } takenHit;
    float spinTimer;
    u8 fallFrames;
    OrnVector3 desiredVel; // handed to the steered step as an acceleration (see above)
    StateTrace trace;

    // The push direction the hit handler hands to the spin state.
    static OrnVector3 vSpinVel;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Enable() override;
    void Disable() override;

    // Back to the start values; the super-state is kept.
    virtual void Restart();
    virtual void IdleInit();
    virtual void IdleUpdate();
    virtual bool IdleTransition();
    virtual void PatrolInit();
    virtual void PatrolUpdate();
    virtual bool PatrolTransition();
    virtual void AlertInit();
    virtual void AlertUpdate();
    virtual bool AlertTransition();
    virtual void StandDownInit();
    virtual void StandDownUpdate();
    virtual bool StandDownTransition();
    virtual void AttackInit();
    virtual void AttackDeinit() {}
    virtual void AttackUpdate();
    virtual bool AttackTransition();
    virtual void FlinchInit();
    virtual void FlinchUpdate();
    virtual bool FlinchTransition();
    virtual void DeathInit();
    virtual void DeathDeinit();
    virtual void DeathUpdate();
    virtual bool DeathTransition() { return false; }
    virtual void GummedInit();
    virtual void GummedUpdate();
    virtual void GummedDeinit();
    virtual void SpinInit();
    virtual void SpinUpdate();
    virtual void SpinDeinit();
    virtual bool IsDead();
    virtual bool IsAttackState();
    // A node's world matrix; false (out untouched) without the node or a skeleton.
    bool NodeMatrix(int node, Matrix* out);
    virtual void DoProjectileCollisionTest(Message_ProjectileCollisionTest* test);
    virtual void HandleProjectileCollision(Message_ProjectileCollision* hit);
    virtual void DoCharacterCollisionTest(Message_CharacterCollision* message);
    virtual void HandleCharacterCollision(Message_CharacterCollision*) {}

    // ---- states (enemystates.cpp) ----
    // Records the request, leaves the attack sub-state, then switches the super-state.
    void SetState(int state, bool force);
    bool TryChangeState(int state, bool condition);
    int GetState() const { return fsm.GetState(); }
    // The current animation finished or wrapped in its last update.
    bool IsAnimDone() const;
    void PlayAnim(OrnAnim* anim, float blend);

    // ---- targeting and steering (enemymove.cpp) ----
    void SetTargetChar(Character* character);
    void SetStaticTargetPos(const OrnVector3& point);
    void SetDynamicTargetPos(OrnVector3* point);
    void SetStaticTargetDir(const OrnVector3& direction);
    bool AllowedToAttack();
    bool IsFalling();
    bool IsInWater();
    void SetPos(const OrnVector3& pos);
    void UpdateCapsulePos();
    void EnableCollisions(bool on);
    // The facing: the negated Z axis of the world matrix.
    OrnVector3 Facing() const;
    // One physics step with the hero's item switched on around it when he blocks this enemy.
    void PhysicsStep();
    // Message 131: a push of 100 along the vector, stepped at once.
    void Push(const OrnVector3& vector);

    // ---- hits (enemyhits.cpp) ----
    void DoDamage();
    // One damage: dead at 0 hit points (standing still), else flinching, thrown along the
    // hit's direction at `push`.
    void DamageOrFlinch(const OrnVector3& hitVelocity, float push);
    void ProjectileCollisionTestHit(Message_ProjectileCollisionTest* test);

    // Every enemy type's shadow table under the cutscene actor names of the enemies; once per
    // level initialisation.
    static void RegisterEnemyShadows();

    EnemyDescriptor* Descriptor() const { return static_cast<EnemyDescriptor*>(descriptor); }

    // The "trace" switch's state line, when one is due.
    void TraceState();
};

// The super-state table (nine states and an empty record) and the empty attack table.
extern const ImmediateFSM<Character>::State enemySuperStates[kEnemySuperStateCount + 1];
extern const ImmediateFSM<Enemy>::State enemySubStates[1];

// The gum blobs of the types that have no table of their own.
extern GumEffectInit defaultEnemyGumInit[];

// Whether an ini line's first item reads as a bool: a number, or "true", "false", "on", "off".
bool Enemy_ReadsAsBool(const OrnIniLine* line);
// The line's first item as a whole number in the int range; false (out untouched) for any
// other text.
bool Enemy_ReadsAsInt(const OrnIniLine* line, int* out);

// The cutscene actor names of the enemies, in registration order.
enum { kEnemyActorNames = 21 };
extern const char* const gEnemyActorNames[kEnemyActorNames];
