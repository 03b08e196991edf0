// MsBrask, the world-3 boss: a fire-wielding teacher whom no gadget hurts. The gust gadget
// pushes her about; standing in one of the arena's three puddles makes her flinch, lose a hit
// point and boil the puddle away. After each of her first two hurts she flies round the arena
// throwing fireballs and lands at home again; the third hurt kills her and her outro ends the
// level. Also her fireball prop, the puddles and the ring of fire her stamp sends out.
//
// How the boss's terms meet this project's classes:
// - her state table is the character's state machine (Character::fsm); the enemy base's
//   attack sub-states stay empty;
// - the steering speed is Enemy::speed, flying the enemy base's kEnemyMoveFree, the desired
//   heading the movement's targetYaw;
// - her home point is the movement's start position;
// - the ground-contact bit is kContactGround of the movement's contact flags, the world bit of
//   its collision flags bit 0.
#pragma once
#include "console/types.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/sound/nyxfader.h"
#include "game/enemies/bosscutscene.h"
#include "game/enemies/enemy.h"
#include "game/triggers/eventmessage.h"

class Model;
class NyxShatter;
class StalactiteSpawner;
class WaterGrate;
class WaterVolume;
class MsBraskFireParticleSystem;
class MsBraskSteamParticleSystem;
class OrnParticleSystem;
struct OrnParticle;
struct Message_PlayDeadAreaEffectDamage;

enum MsBraskState {
    kBraskIdle = 0,
    kBraskAttackIdle = 1,
    kBraskLaugh = 2,
    kBraskStomp = 3,
    kBraskShockwave = 4,
    kBraskThrow = 5,
    kBraskWalk = 6,
    kBraskPushed = 7,
    kBraskFlinch = 8,
    kBraskDeath = 9,
    kBraskPowerup = 10,
    kBraskMidAirThrow = 11,
    kBraskFlyToSide = 12,
    kBraskDescend = 13,
    kBraskAscend = 14,
    kBraskFlyToCentre = 15,
    kBraskLand = 16,
    kBraskStateCount = 17,
};

enum {
    kBraskFireballs = 6,
    kBraskPuddles = 3,
    kBraskHitPoints = 3,
    kBraskEnemyKind = 48,
    kBraskIdol = 1,
    kBraskIntro = 1,
    kBraskOutro = 3,
    kBraskOutroAgain = 4,  // the outro when her idol was collected before
    kBraskTauntVoice = 31, // and 32 queued after it
};
// Sounds: the rise out of a dive, the ring, a fireball's burst, the flight loop, the flinch,
// the power-up.
enum {
    kBraskAscendSound = 255,
    kBraskRingSound = 452,
    kBraskBurstSound = 453,
    kBraskFlightSound = 463,
    kBraskHurtSound = 483,
    kBraskPowerupSound = 520,
};
// The animation events of her script, numbered from 0.
enum {
    kBraskEvShow = 0,
    kBraskEvThrow = 1,
    kBraskEvStomp = 2,
    kBraskEvLand = 3,
    kBraskEvStep = 4,
    kBraskEvEffectOn = 5,
    kBraskEvEffectOff = 6,
};
extern const char* const pMsBraskAnimEvents[];
// The puddles' centres.
extern const OrnVector3 kMsBraskPuddleCentres[kBraskPuddles];

// ---- the fireball ----

// Shown in her hand, thrown straight at the hero or tossed in front of her; it bursts into
// burning fragments on the hero or the level.
class MsBraskFireball : public OrnProp {
  public:
    OrnVector3 position;
    OrnVector3 velocity;
    OrnVector3 acceleration;
    float spinAngle;
    bool shown, thrown, tossed;
    NyxShatter* shatter;
    Model* shatterModel;
    Model* ballModel;                 // its own instance of the type's model
    OrnCollisionInfo* ownerCollision; // the thrower's record, off during the level test; none
    Matrix place;

    void Init() override;
    void CreateGeometry() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    void SetPos(const OrnVector3& p);
    void Show() {
        shown = true;
        thrown = false;
    }
    // A straight shot at the target with an aim offset: 0 none, 1 +15, 2 -15, 3 +5, 4 -5
    // degrees.
    void Throw(Character* target, int aim);
    // A drop along dir: slot 1 turned +15 degrees, slot 2 -15.
    void Toss(const OrnVector3& dir, int slot);
    // The drawn position the last update placed the model at.
    OrnVector3 DrawnPosition() const { return place.GetTranslation(); }
    bool Bursting() const;

  private:
    bool HitTest(const OrnVector3& from, const OrnVector3& to, OrnVector3* at);
    void Burst(const OrnVector3& last, const OrnVector3& at);
    void Flames();
};

// ---- the puddles and the ring ----

// One of the arena's puddles: a water surface with a volume and a grate beside it. A closed
// grate keeps the boss out of it; her flinch in it drains it by 70 over 5 s.
struct MsBraskWater {
    u64 waterHandle;
    float restHeight;
    float sinkTimer;
    OrnVector3 centre;
    WaterGrate* grate;
    WaterVolume* waterVolume;

    // Without a surface at the point the rest height is the point's: never water, never
    // drained.
    void Init(float x, float y, float z);
    void Resolve();
    void Restart();
    void Update();
    void Evaporate();
    bool IsInWater(const OrnVector3& p, float height) const;
    // The surface's height at the centre now.
    float Height() const { return centre.y; }
};

// The ring of fire of her stamp: in 1 s it grows to 500, bobbing; it hurts the hero inside its
// band and below its top.
struct MsBraskShockwave {
    bool active;
    float time;
    OrnVector3 centre;

    void Init() { Reset(); }
    void Reset() {
        time = 0.0f;
        active = false;
    }
    void Deinit() {}
    void Draw() {}
    void Create(const OrnVector3& pos);
    void Update();
    // The ring's outer and inner radius and its top above the centre at its age t.
    static float OuterRadius(float t);
    static float InnerRadius(float t);
    static float Top(float t);
};

// ---- the boss ----

class MsBraskDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* melee01;
    OrnAnim* laugh;
    OrnAnim* pushed01;
    OrnAnim* rangedGet01;
    OrnAnim* rangedShow01;
    OrnAnim* rangedThrow01;
    OrnAnim* powerup02;
    OrnAnim* midAirThrow01;
    OrnAnim* flyLoop01;
    OrnAnim* flyExit01;
    OrnAnim* descendEntry01;
    OrnAnim* descendLoop01;
    OrnAnim* ascendLoop01;
    // Her model's nodes by name suffix; -1 when missing (her position stands in).
    int waistNode, footLeftNode, footRightNode, chestNode;

    void Init() override;
    void LoadDone() override;
};

class MsBrask : public Enemy {
  public:
    float throwDelay;
    float laughDelay;
    float shockwaveDelay;
    float walkBackTimer;
    float facingYaw;
    float homeDistanceSq;
    bool laughRequest;
    bool stompRequest;
    bool pillarOfFire;
    bool shockwavePending;
    int stompCount;
    int fireballsThrown;
    int fireballsShown;
    int attackCount;
    int hitCount;
    int fireballNodeRight;
    int fireballNodeLeft;
    int spaceWarpIndex;
    float voiceTimer;
    EventMessage onDefeat;
    StalactiteSpawner* stalactiteSpawner;
    MsBraskFireball* fireballs[kBraskFireballs];
    MsBraskWater puddles[kBraskPuddles];
    MsBraskShockwave shockwave;
    float fireInterval;
    float nextFireTime;
    float fireClock;
    BossCutscene cutscene;
    NyxSoundFader hurtFader;
    NyxSoundFader flightFader;
    OrnVector3 collisionCentre;
    OrnVector3 flyTarget;
    NyxUniformSpline flightPath;
    float flightT;
    float descendTimer;
    bool traceOn;

    static MsBraskFireParticleSystem* pFirePS;
    static MsBraskSteamParticleSystem* pSteamPS;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Restart() override;
    void IdleInit() override;
    void IdleUpdate() override;
    void FlinchInit() override;
    void FlinchUpdate() override;
    void DeathInit() override;
    void DeathUpdate() override;
    bool IsDead() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    // ---- the fight (msbrask.cpp) ----
    void ResetData();
    bool StateTransition();
    bool GustBusterState();
    bool IsInWater();
    void UpdateCollisionSpherePos();
    void GustBuster(const OrnVector3& dir);
    void GustBusterBlast(const OrnVector3& dir);
    // The shake of the camera by v and the pad's rumble scaled by k, weaker with the hero's
    // distance (none beyond 4000).
    void ImpactFeedback(const OrnVector3& v, float k);
    void PlayDead(const Message_PlayDeadAreaEffectDamage* m);
    // The test aid "bosshits=N": the fight as N of her hurts would leave it.
    void StartAfterHits(int n);
    void PowerupInit();
    void PowerupUpdate();
    int State() const { return fsm.GetState(); }
    void SetBraskState(int s, bool force = false) { SetState(s, force); }
    // The world position of one of her nodes; her position without the node.
    OrnVector3 NodePosition(int node) const;
    // The puddle of a hurt: the first whose water she stands in; -1 none.
    int PuddleUnder() const;

    // ---- attacks and flight (msbraskstates.cpp) ----
    void FaceDynamicTarget(const OrnVector3* point);
    void FaceStaticTarget();
    bool FlyAlongSpline(float speed);
    void FindFlyToSideTarget(OrnVector3* out);
    void FindAscendTarget(OrnVector3* out);
    int GetStompMax() const { return hitCount == 2 ? 3 : 2; }
    int GetThrowMax() const { return hitCount == 2 ? 3 : 1; }
    void UpdatePillarOfFire();
    void UpdateRipplingFire();
    void AttackIdleInit();
    void AttackIdleUpdate();
    void LaughInit();
    void LaughUpdate();
    void StompInit();
    void StompUpdate();
    void ShockwaveInit();
    void ShockwaveDeinit();
    void ShockwaveUpdate();
    void ThrowInit();
    void ThrowUpdate();
    void WalkInit();
    void WalkUpdate();
    void PushedInit();
    void PushedUpdate();
    void MidAirThrowInit();
    void MidAirThrowUpdate();
    void FlyToSideInit();
    void FlyToSideUpdate();
    void DescendInit();
    void DescendUpdate();
    void AscendInit();
    void AscendUpdate();
    void FlyToCentreInit();
    void FlyToCentreUpdate();
    void LandInit();
    void LandUpdate();

    MsBraskDescriptor* Type() const { return static_cast<MsBraskDescriptor*>(descriptor); }
    bool Event(int e) const { return (animScript.eventMask & (u64(1) << e)) != 0; }
    bool Plays(const OrnAnim* anim) const { return anim && animScript.current.anim == anim; }
    OrnVector3 Home() const { return movement.startPos; }

  private:
    void Stop();
    void Play(OrnAnim* anim);
    void SetWorldCollision(bool on);
    void StartPath(const OrnVector3* nodes, int count);
    float TargetYaw() const;
    // Heading from home to her, then steps round the 1200 circle until a point is free (at
    // most 16 steps: the last candidate when none is).
    void FindCircleTarget(float firstStep, float step, OrnVector3* out);
};

extern const ImmediateFSM<Character>::State msBraskStates[kBraskStateCount];

// One particle of her effects from the system (none without a system or a free particle): at
// the point with the velocity, a random rotation, size scale in [sizeLo, sizeHi), spin in
// [-spin, spin) and alpha scale in [alphaLo, alphaHi), drawn from the visual stream.
OrnParticle* MsBrask_Emit(OrnParticleSystem* system, const OrnVector3& at, const OrnVector3& vel,
                          float sizeLo, float sizeHi, float spin, float alphaLo, float alphaHi);
// A random point of the box from lo to hi, from the visual stream.
OrnVector3 MsBrask_RandomBox(const OrnVector3& lo, const OrnVector3& hi);
