// Breakable props. Shatterable is the base of every prop that breaks into flying pieces: it
// stands whole until it is told to break (13, or 15 with its answer), hands its model to the
// shatter effect, which flies the model's "f_" fragments apart, and ends gone; an optional
// remaining piece stays drawn and an optional collision piece becomes the remains' collision.
// Reset (42, and the ride's 148 and, for "GRIND" types, 149) puts it together again. A type
// whose model has no fragment, or a level whose shatter pool is spent, gets no shatter object:
// such a prop is reported once per type at load and cannot break.
//
// Crate is the box that only the gadget of its subtype breaks (or the companion's play-dead
// blast); the first crate the hero comes near plays the crate tutorial once per save. The soda
// can and barrel burst and count towards the level's smash bonus; shatter pylons open a gate
// through their controller once all of them are down.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/triggers/eventmessage.h"

class Model;
class NyxShatter;
struct Message_ProjectileCollision;
struct Message_ProjectileCollisionTest;
struct Message_PlayDeadAreaEffectDamage;

// The messages of breakable props.
enum ShatterMessageId {
    kMsgShatter = 13,         // bare: a whole prop breaks
    kMsgShatterProp = 14,     // Message_ShatterProp (passed on to NyxProp)
    kMsgShatterObstacle = 15, // Message_ShatterObstacle: answers true, then breaks
    kMsgPropReset = 42,       // "Reset": whole again
    kMsgRideRestart = 148,    // bare: the companion's ride restarted; every breakable resets
    kMsgRideTeleport = 149,   // bare: the ride was teleported; "GRIND" types reset
};

// 14: the prop that has shattered, told to those that keep count of it.
struct Message_ShatterProp : OrnMessage {
    OrnProp* prop = nullptr;
    Message_ShatterProp() : OrnMessage{kMsgShatterProp} {}
};

struct Message_ShatterObstacle : OrnMessage {
    bool reply = false; // answer: always true
};

// The shatter state: whole until broken, shattering while the pieces fly, then gone.
enum ShatterState { kShatterGone = 0, kShatterWhole = 1, kShatterShattering = 2 };

enum { kShatterNameMax = 64 };

// The type ("CLS_Shatterable" and the types derived from it): how the pieces fly and the
// names of the remaining piece and of the remains' collision (copied from the type file).
class ShatterableDescriptor : public NyxPropDescriptor {
  public:
    float upVel;         // "upVel": upward speed of every fragment
    float power;         // "power": size of the random part of the start velocity
    float spinRate;      // "spinRate"
    float bounce;        // "bounce"
    float gravity;       // "gravity"
    float life;          // "life": seconds until the fragments are gone
    float airResistance; // "airResistance"
    char remainingSubObject[kShatterNameMax]; // "remainingSubObject"; empty: none
    char remainingCollision[kShatterNameMax]; // "remainingCollision"; empty: none
    bool warnedNoShatter;                     // the type's props cannot break (reported)
    bool warnedStatic;                        // a static type reached by no area message (reported)

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

class Shatterable : public NyxProp {
  public:
    int shatterState;    // ShatterState
    NyxShatter* shatter; // from the engine's pool at LoadDone; none: the prop cannot break
    // The separate "%sShatter" model broken in place of an animated prop's model; none for a
    // prop without an animation script.
    Model* shatterModel;
    OrnCollisionInfo remainsCollisionInfo; // the remains' collision: active only once broken
    bool hasRemainsCollision;              // the remains' collision item was made
    bool trace;                            // "trace": a line at each change of state

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // True while the pieces fly.
    bool IsShattering() const { return shatterState == kShatterShattering; }
    // The type's name ("?" without a type), as the trace lines print it.
    const char* TypeName() const;
    ShatterableDescriptor* ShatterDescriptor() const {
        return static_cast<ShatterableDescriptor*>(descriptor);
    }
    // For the classes whose hits come by area messages (1, 2, 41): a static type is reached by
    // none of them; reported once per type.
    void WarnIfStatic();

  protected:
    // Changes the state, printing the trace line when it changes.
    void SetShatterState(int state);
    // The shatter over `m` with the type's settings (or with the settings given); reported
    // once per type when there is none. Also clears the shatter's managed flag: the prop
    // updates and draws it itself.
    void AddShatter(Model* m);
    void AddShatter(Model* m, float gravity, float bounce, float life, float airResistance);

  private:
    void Break();
    // After a break with a remaining piece the shatter leaves only that piece shown, also
    // once reset: the whole model's sub-objects as they were when it broke are shown again.
    void ShowWhole();
};

// ---- crates ----

// The crate's type ("CLS_Crate"): its subtype picks the gadget that breaks it and its hit
// sound; the aim point stands above the crate's position by half the model's width.
class CrateDescriptor : public ShatterableDescriptor {
  public:
    enum { kSubtypes = 4 };
    int subtype;     // "subtype": 0 light gun, 1 magnetic turner, 2 bubble-gum gun, 3 gust buster
    float aimHeight; // half of (the model box's size in x minus its minimum x)
    int hitSound;    // 391 for subtype 0, 390 for 1 and 2, 392 for any other

    bool LoadLine(OrnIniLine* line) override;
    // The class kPropClassTarget, the aim height and the hit sound; a subtype outside 0 to 3 is
    // reported (only the play-dead blast breaks such a crate).
    void LoadDone() override;
    // True when a projectile of this kind breaks crates of the subtype.
    bool BrokenBy(int kind) const;
};

// The crate tutorial's play-once flag and the global cutscene it plays (the catalogue's row).
enum { kCratePlayOnceFlag = 18, kCrateCutsceneRow = 5 };
// The hero within 500 units starts the tutorial.
constexpr float kCrateTutorialRangeSq = 250000.0f;

class Crate : public Shatterable {
  public:
    // Hits count while true; set at Init only, so a crate made whole by a reset takes no more.
    bool intact;
    EventMessage onHit; // "OnHit": sent by each hit of the crate's gadget

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    CrateDescriptor* CrateType() const { return static_cast<CrateDescriptor*>(descriptor); }
    OrnVector3 AimPoint() const;

  private:
    void HandleHit(Message_ProjectileCollision* hit);
    void AnswerTest(Message_ProjectileCollisionTest* test);
    void TakeBlast(const Message_PlayDeadAreaEffectDamage* blast);
    void PlayHitSound();
};

// ---- the soda can, the soda barrel and the pylons ----

// The can's and the barrel's state.
enum GlorbState { kGlorbIdle = 1, kGlorbDeath = 2 };

// The floating can's type ("CLS_FloatingGlorb"): class kPropClassEnemyTarget.
class FloatingGlorbDescriptor : public ShatterableDescriptor {
  public:
    void LoadDone() override;
};

// The barrel's type ("CLS_GlorbBarrel"): class kPropClassTarget.
class GlorbBarrelDescriptor : public ShatterableDescriptor {
  public:
    void LoadDone() override;
};

// The floating soda can: any projectile breaks it, and so does the hero passing within 250
// units of the point 390 above it. It bursts into sparkles and fizz and counts towards the
// level's smash bonus; its pieces come from the "prop_Zorvanshatter" model. A reset makes it
// whole but it reacts no more (its state stays).
class FloatingGlorb : public Shatterable {
  public:
    u8 hitByProjectile;   // a projectile broke it
    int state;            // GlorbState
    float aimHeightScale; // the instance's "scale" in y: the aim point is 375 times it up

    void Init() override;
    // Replaces the base's: the pieces model and its fixed shatter settings.
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    void SetState(int s) { state = s; }
    void Idle() {}
    void Death() {}
    // Bursts, breaks, counts; nothing once dead.
    void DoExplode();
    // The sparkles, the fizz and the can's sound.
    void Explode();
};

// The soda barrel: only the gust buster's shots (kinds 4 and 5) and the play-dead blast break
// it; it bursts and counts like the can. Its centre stands 30 above its position.
class GlorbBarrel : public Shatterable {
  public:
    u8 hitByProjectile; // a gust caught it
    int state;          // GlorbState

    void Init() override;
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    void SetState(int s) { state = s; }
    void Idle() {}
    void Death() {}
    OrnVector3 Centre() const;
    // The burst (sparkles and fizz).
    void Explode();
    // Bursts, breaks, counts and plays its sound.
    void Smash();
};

// The sparkles and fizz of a soda prop breaking at `at`, the sparkles raised by `raise`.
void Glorb_Burst(const OrnVector3& at, float raise);

// The shatter pylon ("CLS_ShatterPylon", the base's type): breaks once with its sound, answers
// 9 with whether it stands, and stands again on 42.
class ShatterPylon : public Shatterable {
  public:
    u8 intact; // standing

    void Init() override;
    void Message(OrnMessage* msg) override;
};

// The pylons' controller ("CLS_ShatterPylonController"): up to four pylons by instance id;
// once none stands it sends "OpenGate" and stops for good. A restart before that rebuilds the
// broken pylons.
class ShatterPylonController : public OrnProp {
  public:
    enum { kPylons = 4 };
    int pylonId[kPylons];    // "shatterPylon1" to "shatterPylon4"; -1 absent
    OrnProp* pylon[kPylons]; // resolved; none when absent
    u8 done;                 // no pylon stands: the gate has been opened
    EventMessage openGate;   // "OpenGate"
    bool trace;              // "trace": a line when it opens

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
};
