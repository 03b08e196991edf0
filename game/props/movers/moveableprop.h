// The moveable prop (the crate or block the hero pushes, pulls, blows about and bounces on)
// and the basketball that lies about a level and is kicked away when he runs into it.
#pragma once
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/heromessages.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/movementobject.h"
#include "game/physics/refspheres.h"

class Model;
class MoveRegion;
struct OrnAnim;
class OrnAnimScript;
struct Message_Bounce;
struct Message_ProjectileCollisionTest;

// The type ("CLS_MoveableProp"): the base keys, then "collisionRadius" (times 100 at load; 0
// turns the body sphere and the ground sweep off), "blowable", "damping", "targetable" and
// "bounceSettings", the four speeds a landing hero is given (-50, 300, 400, 1080 unless the
// line gives all four).
class MoveablePropDescriptor : public NyxPropDescriptor {
  public:
    float collisionRadius;
    bool blowable;
    float damping;
    bool targetable;
    float bounceSettings[4];
    OrnAnim* bounceAnim; // "bounce" of the type's animation script, or none

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

// A prop that slides in the ground plane: kept inside its move region, pushing the moveables
// it runs into, stopped by walls, following the ground and slowed by damping. A hero moves it
// with 131 while it has a region or its type is blowable (once per frame), the gust blower
// sets its velocity, and a landing hero bounces off it with its type's speeds.
class MoveableProp : public NyxProp {
  public:
    OrnVector4 velocity; // units per frame; w unused
    RefSphereManager refSpheres;
    MoveRegion* moveRegion; // "moveRegion", or none
    bool attached;          // a pusher holds it
    bool movedThisFrame;
    float particleInterval; // a negative value stops the sparkles
    float nextParticleTime;
    float particleClock;
    NyxSoundFader slideSound;
    bool trace; // "trace": a line per push

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // The one place its position changes: false when the region, an obstacle or a blocked
    // neighbour stops it (its velocity is then 0).
    bool Move(OrnVector3 delta);
    // Whether the prop placed at the position stands inside its region (always without one).
    bool IsInRegion(const OrnVector3& position) const;
    // Fixes a blowable prop at the position unless an owned item is in the way there; every
    // prop of its type stops being blowable.
    void LockDownToPos(const OrnVector3& position);

    MoveablePropDescriptor* Descriptor() const {
        return static_cast<MoveablePropDescriptor*>(descriptor);
    }

  private:
    void HandleMove(Message_Move* msg);
    void HandleGust(Message_ProjectileCollisionTest* msg);
    void EmitSparkles();
};

// Whether the prop placed at the position, with its orientation, keeps the four bottom corners
// of its type's box (else its model's) inside the region; always without a region or one
// without a size.
bool MoveRegion_HoldsPropAt(const MoveRegion* region, const OrnProp* prop,
                            const OrnVector3& position);

// The glints of a prop's reference spheres: while the clock (advanced by the frame time) has
// passed the next emission time, one light particle at each reference point, all drawn from
// the visual random sequence. Nothing without the level's light system, a model or a
// positive interval.
void RefSphere_EmitGlints(Model* model, const RefSphereManager& spheres, float interval,
                          float* clock, float* nextTime);

// The "bounceSettings" line: four numbers into settings; a line of another count is warned
// about and skipped. False for another key.
bool Bounce_LoadSettings(OrnIniLine* line, float* settings, const char* owner);
// The answer of a bounce surface: accepted, with its four speeds; the bounce clip plays when
// the type has one.
void Bounce_Answer(Message_Bounce* bounce, const float* settings, OrnAnim* anim,
                   OrnAnimScript* script);

// ---- the basketball ----

// The type ("CLS_Basketball"): the ball's movement settings, set in code.
class BasketballDescriptor : public NyxPropDescriptor {
  public:
    MovementObjectDescriptor movement;
    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

// The ball's gravity: the single-precision value next to -1880, towards zero.
constexpr float kBasketballGravity = -0x1.d5fffep+10f;

enum BasketballState { kBasketballIdle = 1 };

class Basketball : public NyxProp {
  public:
    ImmediateFSM<Basketball> fsm;
    MovementObject movement;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;

    void IdleInit();
    void IdleUpdate();

    BasketballDescriptor* Descriptor() const {
        return static_cast<BasketballDescriptor*>(descriptor);
    }
};
