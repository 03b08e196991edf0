// The action figures: small enemies that run at the hero, leap onto one of three spots on his
// body and cling until he shakes them off; the magnetic gadget blasts them away or destroys
// them, and the world-2 boss summons, throws and drops them. Also the two small records that
// serve them: the hero's cling spots and the summon fade.
//
// How the figure's terms meet this project's classes:
// - its wanted direction is Enemy::targetDir, its wanted velocity Enemy::desiredVel, its
//   steering speed Enemy::speed and its home point the movement's start position; the enemy
//   base hands the wanted velocity to the movement as its acceleration only while it steers,
//   so a state that zeroes the wanted velocity and goes ballistic clears that acceleration too
//   (a leap would otherwise keep the run's push);
// - the movement's third vector is its acceleration, the face-target flag is the movement's
//   smooth-yaw bit, the first and second flag words are its collision flags and skip mask;
// - the switch that marks the hero during the movement update is EnemyDescriptor::heroSolid;
// - a projectile's ignore slot is the collision item the projectile leaves out (its owner's),
//   handed in Message_ProjectileCollision::ignore;
// - "ballistic" is the enemy base's movement mode kEnemyMoveOff;
// - the model's fade level is the character's fade (models here carry none of their own).
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/enemies/enemy.h"
#include "game/hero/herozorvanface.h"

class Model;
class NyxShatter;
class ZorVan;

enum { kZorVanSpots = 3 };
// Sound events: a figure breaking, and a thrown figure striking a character.
enum { kZorVanShatterSound = 118, kZorVanHitSound = 516 };

// The hero's three cling spots: a spot is reserved by the figure leaping at it and then taken
// by it when it arrives (it keeps the reservation while it clings). The hero holds the record
// through his face (Dorvin::zorVanCling); ZorVan_HeroCling hands it to him.
class ZorVanClingData : public ZorVanClingFace {
  public:
    ZorVan* clinging[kZorVanSpots];
    ZorVan* reserved[kZorVanSpots];
    int nodes[kZorVanSpots]; // "Z_DX1_hair_base", "z_DX1_Chest", "z_DX1_Calf_L"; -1: missing

    ZorVanClingData();
    // Looks the spots' nodes up in the hero's animation (gb.hero), then Reset.
    void Init() override;
    void Reset() override;
    // The hero may be attacked now and a spot whose node he has is free.
    bool CanReserveSpot();
    // From a random spot on, the first free spot is reserved for the figure.
    bool ReserveSpot(ZorVan* figure);
    void UnreserveSpot(ZorVan* figure);
    int GetClingSpot(ZorVan* figure) const;
    bool AddZorVan(ZorVan* figure);
    void RemoveZorVan(ZorVan* figure);
    bool IsAttached(ZorVan* figure) const;
    int GetZorVanCount() const override;
    OrnVector3 GetNodePos(ZorVan* figure);
    OrnVector3 GetNodePos(int spot);
    // The world matrix of the figure's spot node, in one shared matrix valid until the next
    // call; null when the figure has no spot or the hero no model.
    Matrix* GetNodeMatrix(ZorVan* figure);
    void UpdateZorVans() override;
    void FlingZorVans() override;
    void FlingSingleZorVan() override;

  private:
    bool HasNode(int spot) const { return nodes[spot] >= 0; }
};

// The hero's cling record, handed to him (and set up) when he has none; null without a hero.
ZorVanClingData* ZorVan_HeroCling();

// The fade of a figure appearing in the boss's hand.
struct ZorVanSummonData {
    NyxFaderObject fader;

    void Reset();
    void Summon();
    // Advances the fade and sets the fade level (the figure's Character::fade, which its
    // drawing multiplies into the model's alpha): the fader's level while it fades in, else 1.
    void Update(float* fadeLevel);
};

enum ZorVanSubState {
    kZorVanAttackIdle = 0,
    kZorVanRun = 1,
    kZorVanCling = 2,
    kZorVanFling = 3,
    kZorVanRepellVertically = 4,
    kZorVanFlail = 5,
    kZorVanMelee = 6,
    kZorVanSummon = 7,
    kZorVanSpawn = 8,
    kZorVanPropel = 9,
    kZorVanPropelAttack = 10,
    kZorVanTumble = 11,
    kZorVanJumpAttack = 12,
    kZorVanShatter = 13,
    kZorVanMoveOffElevator = 14,
    kZorVanNoSubState = 15,
    kZorVanSubStateCount = 16
};

struct ZorVanAnims {
    OrnAnim* clingEntry[kZorVanSpots];
    OrnAnim* clingLoop[kZorVanSpots];
    OrnAnim* clingExit[kZorVanSpots];
    OrnAnim* hangOn[kZorVanSpots];
    OrnAnim* repelledEntry;
    OrnAnim* repelledLoop;
    OrnAnim* repelledExit;
    OrnAnim* getUp;
    OrnAnim* melee[2];
    OrnAnim* alive;
    OrnAnim* bounceEntry;
    OrnAnim* bounceLoop;
    OrnAnim* bounceExit;
    OrnAnim* flail;
};

class ZorVanDescriptor : public EnemyDescriptor {
  public:
    ZorVanAnims zorVanAnims;
    int toeNodes[2]; // "toe_l", "toe_r"; -1: missing

    void Init() override;
    void LoadDone() override;
};

class ZorVan : public Enemy {
  public:
    int clingSpot; // the spot of its last cling, -1 for none
    u8 repelled, bouncedOffShield, summon, spawn, moveOff, fell;
    float waitTimer;
    float tumbleTimer;
    float runTimer;
    float startHeight;
    Model* shatterModel;
    NyxShatter* shatter;
    OrnProp* owner;
    ZorVanSummonData summonData;
    OrnVector4 throwDirection;
    float throwSpeed;
    OrnVector4 repelDirection;
    float emitInterval;
    float nextEmitTime;
    float emitTime;
    // The ends of the running line-of-sight test (the tester borrows them).
    OrnVector3 sightFrom, sightTo;
    // Sent to attack (23) from the boss's hand: the enemy base shuts the sub-state machine
    // down before a super-state switch, which leaves AttackInit no previous sub-state to read.
    u8 leftHand;

    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Restart() override;
    void AlertInit() override;
    void StandDownInit() override;
    void StandDownUpdate() override;
    void AttackInit() override;
    void AttackDeinit() override;
    void AttackUpdate() override;
    void FlinchInit() override;
    void FlinchUpdate() override;
    void DeathInit() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void ResetData();
    // Thrown off the hero: through Flinch into Fling.
    void Fling();
    bool BounceOffRuskoShield(bool force);
    bool TryAndCling();
    void UpdateParticles();
    void StartSightTest();
    void FollowSightEnds();
    int SubState() const { return attackFsm.GetState(); }
    ZorVanDescriptor* GetDescriptor() const { return static_cast<ZorVanDescriptor*>(descriptor); }

    // ---- sub-states (zorvanstates.cpp) ----
    void AttackIdleInit();
    void AttackIdleUpdate();
    void RunInit();
    void RunUpdate();
    void ClingInit();
    void ClingDeinit();
    void ClingUpdate();
    void FlingInit();
    void FlingUpdate();
    void RepellVerticallyInit();
    void RepellVerticallyDeinit();
    void RepellVerticallyUpdate();
    void FlailInit();
    void FlailDeinit();
    void FlailUpdate();
    void MeleeInit();
    void MeleeUpdate();
    void SummonInit();
    void SummonUpdate();
    void SpawnInit();
    void SpawnDeinit();
    void SpawnUpdate();
    void PropelInit();
    void PropelUpdate();
    void PropelAttackInit();
    void PropelAttackUpdate();
    void TumbleInit();
    void TumbleUpdate();
    void JumpAttackInit();
    void JumpAttackDeinit();
    void JumpAttackUpdate();
    void ShatterInit();
    void ShatterDeinit();
    void ShatterUpdate();
    void MoveOffElevatorInit();
    void MoveOffElevatorDeinit();
    void MoveOffElevatorUpdate();

    // Ground contact and any contact in the movement's last step.
    bool OnGround() const;
    bool InContact() const;
    void SetSubState(int state, bool force) { attackFsm.SetState(this, state, force); }
    void TraceCling(int spot) const;
    void TraceFling() const;
};

extern const ImmediateFSM<Enemy>::State zorVanAttackStates[kZorVanSubStateCount];
extern GumEffectInit zorVanGumInit[];
