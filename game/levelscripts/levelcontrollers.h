// The controllers that give single levels their lessons and puzzles:
// - the gym tutorial of the first level: lessons introduced by cutscenes, each watched by a
//   test, acknowledged with a chime and repeated when the player runs out of time; the
//   current lesson's prop glows and gets a radar blip; at the end the gym door opens;
// - the pond: three gust rafts blown onto three pressure pads in the order 3, 2, 1;
// - the bamboo centre: four lanterns, each breaking its fence when it goes; the centre breaks
//   when none is left;
// - the figure machine: a spawner that projectiles cannot break, only the companion's
//   play-dead blast; it places each figure it releases and reveals an invention cell;
// - the mirrors: five mirrors that a magnet shot turns a step each, and their objective that
//   draws the beam bouncing between them and solves the puzzle once every mirror is home.
//
// Every named prop is looked up when the level resolves and kept only when its own class row
// made it; a missing one is reported once and its part of the work is skipped.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/props/breakables/spawner.h"
#include "game/triggers/eventmessage.h"

class Character;
class Collectable;
class LeverProp;
class Material;
class NyxInput;
class Platform;
class WeaponPart;
struct OrnCollisionResult;

// Messages of the tutorial's trigger volumes.
enum LevelControllerMessageId {
    kMsgTutorialOnCrate = 141,
    kMsgTutorialOnLadder = 142,
    kMsgTutorialNearGlorb = 143,
};

// Sound events: a lesson passed, a mirror come home; a mirror turned elsewhere.
enum { kSoundTutorialChime = 373, kSoundMirrorOther = 374 };

// ---- the gym tutorial ----

enum TutorialState {
    kTutorialIntroWait = 0,
    kTutorialLevelIntro = 1,
    kTutorialIntro = 2,
    kTutorialCamera = 3,
    kTutorialJumpCrate = 4,
    kTutorialJumpCrateComplete = 5,
    kTutorialClimbTop = 6,
    kTutorialShimmy = 7,
    kTutorialShimmyPullUp = 8,
    kTutorialToolPickup = 9,
    kTutorialGlorb = 10,
    kTutorialEnd = 11,
    kTutorialFinished = 12,
    kTutorialIdle = 13,
    kTutorialStates = 14,
};

// Seconds a lesson lasts once its cutscene is over; the glow's rate per second and its floor.
constexpr float kTutorialLessonTime = 8.0f;
constexpr float kTutorialGlowRate = 1.5f;
constexpr float kTutorialGlowLow = 0.5f;

class Tutorial1AProp : public NyxProp {
  public:
    enum { kTriggers = 3, kBatteries = 10 };
    enum Blip { kBlipLadder = 0, kBlipCrate = 1, kBlipShimmy = 2, kBlipGlorb = 3, kBlips = 4 };
    typedef bool (Tutorial1AProp::*Test)();

    ImmediateFSM<Tutorial1AProp> fsm;
    float timer;
    Character* hero; // the hero, from Resolve on
    bool lessonDone;
    bool onCrate;
    bool atTop;
    bool nearGlorb;
    bool enabled;
    bool pullUpSeen;
    bool glorbLessonDone;
    OrnProp* triggers[kTriggers]; // "TUT_1" to "TUT_3"
    OrnProp* gymDoor;             // "GymDoor1"
    WeaponPart* weaponPart;       // the type "LIGHTGUN_LIGHTFITTING", made by its row
    OrnProp* glowProp;
    OrnProp* ladder;    // the type "LADDER"
    OrnProp* crate;     // "Tut_Crate"
    OrnProp* glorb;     // "Glorb1", the drink can
    OrnProp* shimmyBar; // the type "GYMSHIMMY"
    OrnProp* glorbTrigger;
    OrnProp* cutsceneTrigger;
    bool glowRising;
    float glowValue;
    bool timerRunning;
    float moveTime;
    OrnProp* batteries[kBatteries]; // "TutBatt_01" to "TutBatt_10"
    int glowBlip;
    int blips[kBlips];
    bool traceOn;
    // A state was forced (entered again, or out of order) since the last trace.
    bool stateForced = false;

    static const ImmediateFSM<Tutorial1AProp>::State actionStates[kTutorialStates];

    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    // The tests of the lessons.
    bool IsCameraMoving();
    bool IsMoving();
    bool IsOnCrate() { return onCrate; }
    bool IsAtTop() { return atTop; }
    bool IsShimmyActive();
    bool IsShimmyPullUpActive();

    void SetTimer(float t);
    void SetGlowProp(OrnProp* prop, int blip);
    // A lesson's start with its cutscene, and its watch with the test and the time left
    // after a pass.
    void DefaultInit(int cutscene);
    void DefaultUpdate(Test test, float completionTime);
    // The hand-over at the end.
    void End();
    // The level's tool was collected before.
    bool ToolCollected() const;
    int State() const { return fsm.GetState(); }

    // The states' operations, as the table names them.
    void IntroWaitUpdate();
    void LevelIntroInit();
    void LevelIntroUpdate();
    void IntroInit();
    void IntroUpdate();
    void CameraInit();
    void CameraUpdate();
    void JumpCrateInit();
    void JumpCrateUpdate();
    void JumpCrateCompleteInit();
    void JumpCrateCompleteUpdate();
    void ClimbTopInit();
    void ClimbTopUpdate();
    void ShimmyInit();
    void ShimmyUpdate();
    void ShimmyPullUpInit();
    void ShimmyPullUpUpdate();
    void ToolPickupInit();
    void ToolPickupUpdate();
    void GlorbInit();
    void GlorbUpdate();
    void EndInit();
    void EndUpdate();
    void FinishedUpdate();

  private:
    void NextState();
    void ForceState(int state);
    void UpdateGlow();
    // True while the stick (the camera's or the movement's) is off centre; the horizontal
    // axis only while the stick mask is clear.
    bool StickOffCentre(bool cameraStick) const;
    bool AccumulateWhile(bool active);
};

// The input the hero reads: the pad's while the player has control, else the silent one.
NyxInput* Tutorial_HeroInput();

// ---- the pond ----

class Pond3AControllerDescriptor : public NyxPropDescriptor {};

class Pond3AController : public NyxProp {
  public:
    enum { kRafts = 3 };
    Platform* rafts[kRafts]; // "pool_raft_1" to "pool_raft_3"
    LeverProp* pads[kRafts]; // "pressurepad1" to "pressurepad3"
    EventMessage onComplete; // "OnComplete"
    bool done;
    bool traceOn;
    int tracedPads; // the pads pressed at the last trace line; -1 none yet

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;

    // All six props are there.
    bool Complete() const;
    // The pads down or going down.
    int PadsPressed() const;
};

// ---- the bamboo centre ----

class BambooCentreDescriptor : public ShatterableDescriptor {};

// The hero within 1500 units plays the intro.
constexpr float kBambooIntroRangeSq = 2250000.0f;
enum { kBambooPlayOnceFlag = 4, kBambooIntroCutscene = 16 };

class BambooCentre : public Shatterable {
  public:
    enum { kLanterns = 4 };
    OrnProp* lanterns[kLanterns]; // "lantern_01" to "lantern_04"
    OrnProp* fences[kLanterns];   // "fence_01" to "fence_04"
    bool introPlayed;
    int lanternsLeft;
    bool traceOn;

    void Init() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
};

// ---- the figure machine ----

enum { kMachinePlayOnceFlag = 20 };
// Hit points that every projectile hit restores.
enum { kMachineHitpoints = 99999 };

class ZorvanMachine2BDescriptor : public SpawnerPropDescriptor {
  public:
    void Init() override;
};

class ZorvanMachine2B : public SpawnerProp {
  public:
    Collectable* cell; // "ZERERIVEV_CELL", made by a pickup row
    bool wasHit;
    bool traceOn;
    int tracedState;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    void Spawn() override;
    void State_ExplodeInit() override;
    void State_ExplodeUpdate() override {}

    // The yaw of the machine's facing (its pitch-yaw-roll), radians.
    float Yaw() const;
};

// ---- the mirrors ----

enum { kMirrors = 5, kMirrorOrientations = 4 };
enum { kMirrorPlayOnceFlag = 2, kMirrorCutscene = 5 };
// The surface bit of the mirrors' reflective faces.
enum { kMirrorSurfaceBit = 0x10 };

struct MirrorRow {
    float yaw[kMirrorOrientations];
    int startOrientation;
    float modelColour[3];
    float beamColour[3];
};
extern const MirrorRow kMirrorTable[kMirrors];

class Mirror2BObjective;

class Mirror2BPropDescriptor : public NyxPropDescriptor {
  public:
    void LoadDone() override;
};

class Mirror2BProp : public NyxProp {
  public:
    int turning;
    float currentYaw;
    float targetYaw;
    int orientation;
    EventMessage onHit;           // "OnHit": read and resolved only
    Mirror2BObjective* objective; // "OBJECTIVE2BMIRROR", made by its row
    int index;                    // set by the objective; -1 before
    int midNode;                  // "z_mid", or -1
    OrnVector3 pos;               // "pos"
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    // Orientations this mirror cycles through: 4 for mirror 0, 3 for the others.
    int Orientations() const { return index == 0 ? 4 : 3; }
    // Puts the mirror at rest in an orientation.
    void SetOrientation(int o);
    // The "z_mid" node turned by the current yaw (nothing without the node).
    void PlaceNode();
    // Whether it takes hits and aim queries: it has its objective, which is not solved.
    bool Listening() const;
};

// One leg of the beam: from `start` along `along`, spread by `side`, in `colour`; `reflective`
// when it ends on a mirror face (the beam goes on), `hit` when it ends on any surface.
struct MirrorBeamLeg {
    OrnVector3 start;
    OrnVector3 along;
    OrnVector3 side;
    OrnVector3 colour;
    bool hit;
    bool reflective;
    float flareSize;
};
enum { kMirrorBeamLegs = 5 };

class Mirror2BObjective : public OrnProp {
  public:
    enum { kActive = 1, kCompletionSent = 8 };
    int stateBits;
    u8 solved;
    Material* beamMaterial; // "fx_lightRay"
    Mirror2BProp* mirrors[kMirrors];
    EventMessage onComplete; // "OnComplete"
    int cutscene;            // -1 none started
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    bool Active() const { return (stateBits & kActive) != 0; }
    // Every mirror is there.
    bool Complete() const;
    // The beam's legs as drawn now (up to five); their count. `seed` draws the random widths
    // and flare sizes.
    int TraceBeam(MirrorBeamLeg legs[kMirrorBeamLegs], int* seed) const;

  private:
    void SendComplete();
};

// The trace switch, read once per prop.
bool LevelControllers_TraceSwitch();
