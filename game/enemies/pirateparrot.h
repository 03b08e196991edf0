// The parrot a pirate carries on his shoulder: a flying character with its own seven states.
// The pirate makes it at load time, keeps it on his shoulder node and launches it with 67;
// from then on it flies at the pirate's target, swoops and pecks, can be brought down by the
// magnetic ray or the space warp, and fades away and switches itself off when its hits run
// out. The pirate writes its target position every frame.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "game/framework/character.h"
#include "game/framework/immediatefsm.h"

struct OrnAnim;
struct Message_ProjectileCollision;

// The messages between a pirate and his parrot, and the cannon's release of its gunner.
enum PirateMessageId {
    kMsgParrotLaunch = 67,   // leave the shoulder and attack
    kMsgParrotReturn = 68,   // come back to the shoulder (the parrot ignores it)
    kMsgPirateReleased = 70, // the cannon hands its gunner over
};

enum PirateParrotState {
    kParrotIdle = 0,
    kParrotAttack = 1,
    kParrotAttackIdle = 2,
    kParrotCharge = 3,
    kParrotLaunch = 4,
    kParrotReturn = 5,
    kParrotHit = 6,
    kParrotStateCount = 7
};

class PirateParrotDescriptor : public CharacterDescriptor {
  public:
    int hits;
    OrnAnim* birdAttackIdle;
    OrnAnim* attackIdle;
    OrnAnim* chargeEntry;
    OrnAnim* chargeLoop;
    OrnAnim* chargeExit; // looked up, never played
    OrnAnim* chargeCrash;
    OrnAnim* birdIdle;
    OrnAnim* melee[2];
    OrnAnim* returnToPirate; // looked up, never played

    void Init() override;
    void LoadDone() override;
};

class PirateParrot : public Character {
  public:
    OrnCollisionInfo parrotCollision;
    int hitsLeft;
    bool flying;
    float cruiseHeight;
    OrnVector3* targetPos; // the pirate's target's position; written by the pirate
    // The steered step has no desired-velocity field: it is kept here and handed to the step
    // as the acceleration that reaches it under the horizontal drag.
    OrnVector3 desiredVel;
    bool trace;      // the game's "trace" switch: a line per change of state
    int tracedState; // the state last printed

    void Init() override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void CheckForCameraCollision() override;

    // Chooses the next state by the distance to the target.
    void UpdateState();
    void HandleProjectileCollision(Message_ProjectileCollision* hit);
    // Puts the parrot at a point with a heading (the pirate's shoulder).
    void PlaceAt(const OrnVector3& at, float yaw);
    int GetState() const { return fsm.GetState(); }
    // The squared distance to the target position; a very large one without a target.
    float TargetDistanceSq() const;

    void IdleInit();
    void IdleUpdate();
    void AttackInit();
    void AttackUpdate();
    void AttackIdleInit();
    void AttackIdleUpdate();
    void ChargeInit();
    void ChargeUpdate();
    void LaunchInit();
    void LaunchUpdate();
    void ReturnInit();
    void ReturnUpdate();
    void HitInit();
    void HitUpdate();

    PirateParrotDescriptor* Type() const {
        return static_cast<PirateParrotDescriptor*>(descriptor);
    }

    static const ImmediateFSM<Character>::State pirateParrotStates[kParrotStateCount + 1];

  private:
    void SetParrotState(int state);
    OrnVector3 Facing() const;
    // The facing turned twice toward the target by min(0.5 dt, 1).
    OrnVector3 SteerToward(const OrnVector3& d) const;
    void EaseHeight(float height, float rate);
    bool AnimDone() const;
    void Play(OrnAnim* anim);
    void TraceState();
    // One trace line: state, hits left and place, then `tail`.
    void TraceLine(const char* tail);
};

// Below this the parrot's visibility counts as none: nothing is drawn.
constexpr float kParrotInvisible = 1.0f / 256.0f;

// The pitch the swoop eases toward: 2 (1 - y / h) below the cruise height h, else
// 2 (1 - h / y); 0 when the divisor is 0.
float PirateParrot_SwoopPitch(float height, float cruiseHeight);
