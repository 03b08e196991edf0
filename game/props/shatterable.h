// Breakable props. Shatterable is the base of every prop that breaks into flying pieces: it
// stands whole until it is told to break (13, or 15 with its answer), hands its model to the
// shatter effect, which flies the model's "f_" fragments apart, and ends gone; an optional
// remaining piece stays drawn and an optional collision piece becomes the remains' collision.
// Reset (42, and the ride's 148 and, for "GRIND" types, 149) puts it together again. A type
// whose model has no fragment, or a level whose shatter pool is spent, gets no shatter object:
// such a prop is reported once per type at load and cannot break.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/scene/nyxprop.h"

class Model;
class NyxShatter;

// The messages of breakable props.
enum ShatterMessageId {
    kMsgShatter = 13,         // bare: a whole prop breaks
    kMsgShatterProp = 14,     // Message_ShatterProp (passed on to NyxProp)
    kMsgShatterObstacle = 15, // Message_ShatterObstacle: answers true, then breaks
    kMsgPropReset = 42,       // "Reset": whole again
    kMsgRideRestart = 148,    // bare: the companion's ride restarted; every breakable resets
    kMsgRideTeleport = 149,   // bare: the ride was teleported; "GRIND" types reset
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
