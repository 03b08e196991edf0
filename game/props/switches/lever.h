// Switches the hero works with his gadgets. A lever is thrown by a magnetic-turner shot, a
// target lit by the light gun, a fan spun up by the gust buster; each sends its "OnHit" event.
// A light switch lights when shot. The levels' controllers that count them are in
// game/levelscripts/switchcontrollers.h.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/triggers/eventmessage.h"

struct OrnAnim;
struct Message_ProjectileCollision;
struct Message_ProjectileCollisionTest;

enum LeverMessageId {
    kMsgFollowLinkedProp = 38,
    kMsgSwitchesReset = 42,
    kMsgLeverFunctional = 135,
    kMsgLeverNotFunctional = 136,
    kMsgLeverRestart = 147,
    kMsgGetLeverState = 187,
    kMsgLeverLinkToProp = 197,
    kMsgCountEnter = 128,
    kMsgCountExit = 129,
};

// 187: whether the lever is down.
struct Message_GetLeverState : OrnMessage {
    bool on = false; // answer
};

// Sound events of the switches.
enum { kSoundLeverMove = 100, kSoundLeverThrown = 401, kSoundSwitchClick = 295 };

// The lever kinds by "subtype".
enum LeverSubtype {
    kLeverMagnetic = 0,
    kLeverGustFan = 1,
    kLeverLightTarget = 2,
    kLeverMessageOnly = 4,
};

// The rate every gust fan of the level turns at, in radians a second; LeverProp_ResetFanRate
// sets it back to its start value when a level loads.
extern float gFanTurnRate;
void LeverProp_ResetFanRate();

class LeverPropDescriptor : public NyxPropDescriptor {
  public:
    int subtype; // "subtype"

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class LeverProp : public NyxProp {
  public:
    enum State {
        kNone = 0,
        kDown = 1,
        kMovingDown = 2,
        kUp = 3,
        kMovingUp = 4,
        kLeft = 5,
        kMovingLeft = 6,
        kRight = 7,
        kMovingRight = 8,
        kGustFan = 9,
    };
    enum { kSubObjects = 4, kGustMax = 200, kGustComplete = 150 };

    OrnAnim* downAnim;   // "lever_down" ("down" for subtype 4), or none
    OrnAnim* acrossAnim; // "lever_across", or none
    ImmediateFSM<LeverProp> stateMachine;
    bool done;       // operated: it takes no further hit (the on flag the car lift reads)
    bool active;     // "bActive": functional after a restart
    bool functional; // it reacts to hits
    bool spinning;   // the gust fan turns
    int subObjects[kSubObjects];
    int centreNode; // "z_centre" of the fan's skeleton; -1 none
    int gustCount;
    int frameCounter;
    float fanAngle;
    EventMessage onHit;  // "OnHit"
    bool multipleHit;    // "multipleHit": resets itself 2 s after each operation
    bool restartable;    // "bRestart": 147 restarts it
    float resetTimer;    // seconds until a multiple-hit lever resets
    OrnProp* linkedProp; // the prop it rides along with, or none
    OrnVector4 linkedPosition;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void Restart();
    int Subtype() const;
    int State() const { return stateMachine.GetState(); }
    void SetState(int s) { stateMachine.SetState(this, s); }
    // The operation by a projectile of this kind; true when it made the lever done.
    bool HitCheck(int kind);
    void GustHit();

    void DownInit();
    void MovingDownInit();
    void MovingDownUpdate();
    void UpInit();
    void MovingUpInit();
    void MovingUpUpdate();
    void LeftInit();
    void MovingLeftInit();
    void MovingLeftUpdate();
    void RightInit();
    void MovingRightInit();
    void MovingRightUpdate();
    void FanUpdate();

    static const ImmediateFSM<LeverProp>::State kStates[10];

  private:
    void Play(OrnAnim* anim, float speed, float pos);
    bool Ended() const;
    bool BackAtStart() const;
    void Show(int slot, bool on);
    bool Shown(int slot) const;
    void ResetAfterHit();
    void Sparks();
    void FollowLinked();
    OrnVector3 Position() const;
};

// A container placed open: it shows the last frame of its "open" animation, and no message
// moves it.
class OpenAndSpawnPropDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* openAnim; // "open", or none
    int subtype;       // "subtype" (not used further)

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class OpenAndSpawnProp : public NyxProp {
  public:
    enum State { kOpen = 0, kOpening = 1, kClosed = 2, kClosing = 3 };
    ImmediateFSM<OpenAndSpawnProp> stateMachine;

    void LoadDone() override;
    void Deinit() override;
    void Update() override;

    void OpenInit();
    void OpeningInit();
    void OpeningUpdate();
    void ClosedInit();
    void ClosingInit();
    void ClosingUpdate();

    static const ImmediateFSM<OpenAndSpawnProp>::State kStates[4];

  private:
    OrnAnim* OpenAnim() const;
    void Play(float speed, int flags);
    bool Ended() const;
};

class LightSwitchDescriptor : public NyxPropDescriptor {
  public:
    int subtype; // "subtype": 1 floats with a lamp above it

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class LightSwitch : public NyxProp {
  public:
    ImmediateFSM<LightSwitch> stateMachine;
    int onPart;       // "prop_button_On"
    int offPart;      // "prop_button_Off"
    float lightTime;  // seconds the light still shows (multiple hit)
    bool hit;         // shot; only the controller's reset clears it
    Model* lampModel; // the floating switch's lamp, owned; none otherwise
    bool multipleHit; // "multipleHit"
    EventMessage onHit;
    float aimHeight; // the loaded "scale" y
    float bobPhase;  // radians
    float restY;     // the floating switch's placed height: the middle of its swing
    bool ownsLamp;   // the lamp was made here (a test may lend one)

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void DisplayLight(int on);
    void ResetLight();
    void SwitchOffInit();
    bool Floating() const;

    static const ImmediateFSM<LightSwitch>::State kStates[2];

  private:
    void LampLit(bool lit);
    void DrawModel(Model* m, bool near);
};
