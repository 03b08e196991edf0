// The throwable prop: the broomstick, hat, basketball or berry an enemy holds at a hand node,
// throws at the hero with 17 and asks back with SetRespawn. In flight it moves with its own
// movement object, hits characters through the projectile test and the hero's contact test,
// can be sent back by the companion's shield or the gust blower (it then hurts its thrower),
// and ends in Death, which returns it to the hand or, for the hat, fades it out and disables it.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/hero/herocontact.h"
#include "game/physics/movementobject.h"
#include "game/physics/refspheres.h"

struct Message_ProjectileCollisionTest;

// 17 from a thrower: the aim (the throwable flies along it), a second vector no throwable uses,
// and the speed. 195 (bare) goes to whatever a throwable strikes.
enum { kMsgThrowableProp = 17, kMsgThrowableStrike = 195 };
struct Message_ThrowableProp : OrnMessage {
    OrnVector4* aim = nullptr;
    OrnVector4* second = nullptr;
    float speed = 0.0f;
    Message_ThrowableProp() : OrnMessage{kMsgThrowableProp} {}
};

enum ThrowableSubtype {
    kThrowableBroom = 0,
    kThrowableHat = 1,
    kThrowableBall = 2,
    kThrowableBerry = 3,
};

enum ThrowableState {
    kThrowableIdle = 0,
    kThrowableThrow = 1,
    kThrowableDeath = 2,
    kThrowableDieAndDisable = 3,
};

// The reflected bit of ThrowableProp::flags: the throwable now hurts its thrower.
enum : u32 { kThrowableReflected = 1u };

// The type ("CLS_ThrowableProp"): the base keys and "subtype" (0 to 3; any other value is a
// broomstick).
class ThrowablePropDescriptor : public NyxPropDescriptor {
  public:
    MovementObjectDescriptor movement;
    int subtype;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class ThrowableProp : public NyxProp {
  public:
    float particleInterval; // the berry's trail
    float nextParticleTime;
    float particleClock;
    OrnVector4 lastPosition;
    ImmediateFSM<ThrowableProp> stateMachine;
    MovementObject movement;
    u32 flags;
    bool harmless; // set by a gummed thrower: no character collision
    OrnCollisionInfo* throwerCollisionInfo;
    RefSphereManager refSpheres;
    float throwSpeed;
    OrnVector4 throwAim;
    float yaw;
    bool respawnRequested;
    bool gustReflected;
    float fadeTimer;
    float previousFadeTimer;
    float throwTimer;
    bool hatLanded;
    ProjectileHitRecord hitRecord; // what a claim of the hero's contact test points him at
    StateTrace stateTrace;         // "trace": a line at each change of state

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // Places it at a node of the thrower's animated model (each frame while it is held).
    void SetLocalToWorldMatrixFromNode(Model* thrower, int node);
    void SetRespawn(bool flag) { respawnRequested = flag; }
    int GetState() const { return stateMachine.GetState(); }
    int Subtype() const;
    // The upward speed its subtype adds to the launch.
    float Lift() const;

    void ThrowInit();
    void Throw();
    void DeathInit();
    void Death();
    void DieAndDisableInit();
    void DieAndDisable();

    ThrowablePropDescriptor* Descriptor() const {
        return static_cast<ThrowablePropDescriptor*>(descriptor);
    }

  private:
    void FlyBroom();
    void FlyHat();
    void FlyBall();
    void FlyBerry();
    void CharacterCheck();
    void OnCharacterCollision(Message_CharacterCollision* msg);
    void OnGust(Message_ProjectileCollisionTest* msg);
    void SendBack();
    void PlaceModel(const OrnVector3& at, bool flat);
    // Reference point 0 in the world, or the model's position when the model has none.
    OrnVector3 HandPoint() const;
    void StepPhysics(bool throwerOff, float raise);
    void Puffs(int count, const OrnVector3& at, const OrnVector4& sizes, float extra,
               const OrnVector3& velocityLow, const OrnVector3& velocityHigh);
    void Trace();
};
