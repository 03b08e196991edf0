// The cuttlefish of the submarine levels: it swims a waypoint loop and, when the submarine
// ("SUB") comes within 500 to 5000 while it swims higher, it climbs above the hull and squirts
// a cloud of ink down at it, then swims off and waits. Any hit stuns it; the third kills it,
// and it sinks and fades as the enemies do. Its ink comes from the level's one manager named
// "CuttleFishInk_ProjMgr_01".
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/movementobject.h"
#include "game/physics/refspheres.h"
#include "game/physics/waypoints.h"

class Material;
class ProjectileManager;
struct OrnAnim;

enum CuttleFishState {
    kCuttleIdle = 0,
    kCuttlePatrol = 1,
    kCuttleAttackAlert = 2,
    kCuttleAttackIdle = 3,
    kCuttleAttackRanged = 4,
    kCuttleStun = 5,
    kCuttleDie = 6,
};
enum { kEncounterCuttleFish = 65 };

class CuttleFishDescriptor : public NyxPropDescriptor {
  public:
    enum {
        kIdle01,
        kIdle02,
        kIdle03,
        kSwim01,
        kEmpty,
        kAttackIdle01,
        kAttackIdle02,
        kFlinch01,
        kRangedEntry01,
        kRangedLoop01,
        kRangedExit,
        kDeathEntry01,
        kDeathLoop01,
        kClips
    };
    MovementObjectDescriptor moveRecord;
    ProjectileManager* inkManager; // found by the cuttlefish's Resolve
    OrnAnim* clips[kClips];
    Material* material; // "fx_CuttleFish"
    RefSphereManager refSpheres;
    bool spheresLive;
    float leashDistSq;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

class CuttleFish : public NyxProp {
  public:
    OrnVector3* moveTarget;
    OrnVector3 targetPoint;
    float distSqToMoveTarget;
    float distSqToSub;
    OrnProp* sub;
    float distSqFromHome;
    MovementObject movement;
    WaypointInfo waypoints;
    ImmediateFSM<CuttleFish> fsm;
    float glideTimer;
    float attackCooldown;
    float swimSpeed;
    int hitPoints;
    float patrolSpeed; // "patrolAccel"
    float deathTimer;  // 0 while alive (drawn alpha-blended), -1 at death, then the fade's clock
    float prevDeathTimer;
    OrnCollisionInfo cuttleCollision;
    bool trace;
    int tracedState;
    int tracedHp;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Fire();
    void MoveUpdate();

    void IdleInit() {}
    void IdleUpdate() {}
    void PatrolInit();
    void PatrolUpdate();
    void AttackAlertInit();
    void AttackAlertUpdate();
    void AttackIdleInit() {}
    void AttackIdleUpdate() {}
    void AttackRangedInit();
    void AttackRangedUpdate();
    void StunInit();
    void StunUpdate();
    void DieInit();
    void DieUpdate();

    int GetState() const { return fsm.GetState(); }
    OrnVector3 Position() const;
    void SetCuttleState(int state, bool force = false);

    CuttleFishDescriptor* Type() const { return static_cast<CuttleFishDescriptor*>(descriptor); }

    static const ImmediateFSM<CuttleFish>::State CuttleFishStateTable[8];

  private:
    void Play(int clip, float blend);
    bool Playing(int clip) const;
    bool AnimDone() const;
    bool AnimEnded() const;
    OrnVector3 SubPosition() const;
    void TraceState();
};
