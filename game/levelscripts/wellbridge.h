// Two puzzles of one level each, built the same way: the hero hits wheels (or levers) with a
// magnet shot, each of which turns one to three parts, until every part stands right.
// - the well: five turning pipes (and fixed long pipes) carry water down a chain; five wheels
//   turn them; once all five stand right the water runs the whole way and the well opens, its
//   lid lifting and the level's invention piece rising on a raft;
// - the bridge: five hovering sections on rocket jets that tilt and swivel; five levers move
//   three sections each until all lie flat and straight.
//
// Every named prop is looked up when the level resolves and kept only when its own class row
// made it; a missing one is reported once and its part of the work is skipped (a puzzle that
// lacks a part is never solved).
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/triggers/eventmessage.h"

class InventionPiece;
class Message_AquireWeaponTarget;
class Model;
struct OrnAnim;
class Platform;

// A wheel (or lever) was hit: its index, to the puzzle's objective.
enum { kMsgTurnWheelPipes = 39 };
// Bare puzzle steps: to a pipe one step forward (49) or back (50); to a section tilt (49) or
// swivel (50); to an objective, a part has settled (49).
enum { kMsgPuzzleStep = 49, kMsgPuzzleStepBack = 50 };
// The well's lid opens; the play-once flag of the solved pipes.
enum { kSoundWellOpen = 415, kWellPlayOnceFlag = 1 };

struct Message_TurnWheelPipes : OrnMessage {
    int index;
};

// ---- the well's pipes and wheels ----

enum { kWellPipes = 5, kWellPositions = 5, kWellChainMax = 2 * kWellPipes };

struct WheelPipeEntry {
    int pipe; // -1 ends the row
    u8 forward;
};
extern const WheelPipeEntry WheelPipeTable[kWellPipes][3];
extern const int PipeInitialRotatePosTable[kWellPipes];

// A timer record of the sprays and jets: emissions at each interval of a clock.
struct EmitClock {
    float interval;
    float next;
    float clock;
};

class Well2BObjective;
class Well2BProp;

// The common pipe: where its water goes on to ("OnConnect"), its water state and its spray.
class WellPipe : public NyxProp {
  public:
    WellPipe* nextPipe;     // the "OnConnect" target, copied by the objective
    EventMessage onConnect; // "OnConnect": read and resolved, never sent
    int index;              // 0..4 once the objective resolved a turning pipe; -1 before
    int emitter;            // the reference point "r_emitter", or -1
    EmitClock spray;
    u8 flowing;
    // Negative while water is about to start, positive while it is about to stop.
    float waterDelay;
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    virtual bool IsCorrectRotation() const = 0;

    // Water on or off after a delay; true when that changes nothing (already so).
    bool EnableWater(bool on, float delay);
    // The frame's spray: running on when the next pipe is right, spilling when not.
    void SpawnParticles(bool nextCorrect, float yaw);
    bool NextCorrect() const { return nextPipe && nextPipe->IsCorrectRotation(); }
};

class WellPipe2BProp : public WellPipe {
  public:
    int direction; // 0 still, 1 forward, 2 backward
    float currentYaw, targetYaw;
    int position;               // 0..4; 2 is the placed orientation
    float initialTurn;          // the placed yaw, taken by the objective
    Well2BObjective* objective; // "Objective2BWell", made by its row

    void Init() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    bool IsCorrectRotation() const override { return position == 2 && direction == 0; }

    // The yaw of a position: the placed one at 2, a fifth of a turn a step.
    float YawOf(int p) const;
    // Puts the pipe at rest at a position.
    void SetPosition(int p);
    // The model's yaw to the current yaw.
    void RotatePipe();
};

class WellPipeLong2BProp : public WellPipe {
  public:
    void Update() override;
    bool IsCorrectRotation() const override { return true; }
};

// The wheels' and levers' descriptor: the red and green light sub-objects.
class WellBridgeLightsDescriptor : public NyxPropDescriptor {
  public:
    int redLight, greenLight; // -1 when the model has none

    void Init() override;
    void LoadDone() override;
};
class WellWheel2BPropDescriptor : public WellBridgeLightsDescriptor {};
class BridgeLever3APropDescriptor : public WellBridgeLightsDescriptor {};

// A wheel or a lever: a magnet shot turns its node "z_bone1" a step on and, until the puzzle
// is solved, tells the objective its index; a red light until then, a green one after.
class WellBridgeTurner : public NyxProp {
  public:
    int turning;
    float currentAngle, targetAngle;
    int position;
    int index; // set by the objective; -1 before
    int bone;  // the node "z_bone1", or -1
    u8 solved;
    bool red; // the light shown

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    void ShowLight(bool redOn);
    // The node rolled by the current angle.
    void RotateNode();

  protected:
    virtual int Positions() const = 0; // steps of a whole turn
    virtual float Rate() const = 0;    // radians a second
    virtual OrnProp* Objective() const = 0;
    virtual bool StartsSolved() const { return false; }
    virtual void OfferAim(Message_AquireWeaponTarget* aim);
};

class WellWheel2BProp : public WellBridgeTurner {
  public:
    Well2BObjective* objective;
    EventMessage onActivate; // "OnActivate": read and resolved, never sent

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;

  protected:
    int Positions() const override { return kWellPositions; }
    float Rate() const override { return 0.5f * kPi; }
    OrnProp* Objective() const override;
    // The objective may reset first: a solved puzzle stays solved whatever the order.
    bool StartsSolved() const override;
};

class Well2BObjective : public OrnProp {
  public:
    WellPipe2BProp* pipes[kWellPipes];   // "Pipe_01".."Pipe_05"
    WellPipe* longPipes[kWellPipes];     // "PipeLong_01".."PipeLong_05", optional
    WellWheel2BProp* wheels[kWellPipes]; // "Wheel_01".."Wheel_05"
    Well2BProp* well;                    // "Well"
    WellPipe* waterSource;               // the highest pipe
    bool solved;
    bool traceOn;

    void Init() override;
    void Resolve() override;
    void Reset() override;
    void Message(OrnMessage* msg) override;

    // Every pipe and wheel is there.
    bool Complete() const;
    // Water runs from the source through the right pipes and drains from the rest.
    void ControlWaterFlow();
    // The chain from the source, each pipe once, at most kWellChainMax; its length.
    int Chain(WellPipe* out[kWellChainMax]) const;

  private:
    void PipeSettled();
};

// ---- the well and its prize ----

enum WellState { kWellClosed = 0, kWellWaiting = 1, kWellRising = 2, kWellUp = 3 };
constexpr float kWellOpenWait = 5.0f;
constexpr float kWellRiseTime = 1.7f;
constexpr float kWellRaftDelay = 0.5f;
// The prize stops this far above its placement; the raft rides this far below it.
constexpr float kWellPrizeRaise = 20.0f;

class Well2BProp : public NyxProp {
  public:
    enum { kLidLeft = 0, kLidRight = 1, kLids = 2 };
    OrnAnim* idleAnim;
    OrnAnim* openAnim;
    OrnAnim* closeAnim;
    Platform* raft;        // "Raft", made by a platform row
    InventionPiece* prize; // "ZERERIVEV_PIPES", made by the invention pieces' row
    OrnVector3 topPoint;
    float riseSpeed;
    float openCountdown;
    int state;
    float raftDelay;
    // The raft carries the prize once a load: started again after its one-way run it would
    // jump back into the well and ride out empty.
    bool raftStarted;
    OrnCollisionInfo lid[kLids]; // "c_lidleft", "c_lidright"
    bool traceOn;

    void Init() override;
    void LoadDone() override;
    bool TakeCollisionPart(int subObject, bool first) override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    bool PrizeCollected() const;
    void SetState(int s);

  private:
    void EnableLids(bool on);
    // The prize to a height (its placement's x and z) with the raft below it.
    void PlacePrize(float height);
};

// ---- the bridge ----

enum { kBridgeSections = 5 };

struct BridgeEntry {
    int section;
    u8 tilt; // 49 to the section (toggle its pitch); else 50 (toggle its yaw)
};
extern const BridgeEntry Bridge3ATable[kBridgeSections][3];
extern const float YawRotationTable[2];
extern const float PitchRotationTable[2];
// {pitch position, yaw position} of each section in a new game.
extern const int BridgeInitialRotatePosTable[kBridgeSections][2];

class Bridge3AObjective;
class BridgeRuv3AProp;

class Bridge3AProp : public NyxProp {
  public:
    int turning;
    int index; // set by the objective; -1 before
    Bridge3AObjective* objective;
    BridgeRuv3AProp* ruv; // its jets, a "Treehouse_platformjet" made by the ruv row
    float bobPhase;
    float currentYaw, currentPitch, targetYaw, targetPitch;
    int yawPosition, pitchPosition;
    OrnVector3 initialTurn; // the placed pitch, yaw and roll, taken by the objective
    bool traceOn;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    bool IsCorrectRotation() const { return yawPosition == 0 && pitchPosition == 0 && !turning; }
    void RotateBridge();
    // At rest at the positions.
    void SetPositions(int pitch, int yaw);
};

class BridgeLever3AProp : public WellBridgeTurner {
  public:
    Bridge3AObjective* objective;

    void Init() override;
    void Resolve() override;

  protected:
    int Positions() const override { return 2; }
    float Rate() const override { return 3.141592f; }
    OrnProp* Objective() const override;
    // The query's elevation window widened while the lever offers itself.
    void OfferAim(Message_AquireWeaponTarget* aim) override;
};

// Jets beyond this squared distance, or without "r_ruv01", emit nothing.
constexpr float kRuvRangeSq = 100000000.0f;

class BridgeRuv3AProp : public NyxProp {
  public:
    enum { kNozzles = 4 };
    EmitClock flames;

    void Reset() override;
    void Update() override;
    // One nozzle's flames: the shared clock advances once per call.
    void EmitRocketFlames(const OrnVector3& at);
};

class Bridge3AObjective : public OrnProp {
  public:
    Bridge3AProp* sections[kBridgeSections];    // "bridge_01".."bridge_05"
    BridgeLever3AProp* levers[kBridgeSections]; // "lever_01".."lever_05"
    bool solved;
    bool traceOn;

    void Init() override;
    void Resolve() override;
    void Reset() override;
    void Message(OrnMessage* msg) override;

    bool Complete() const;
};

// A bare message, nothing without a receiver.
void WellBridge_Send(OrnProp* to, int id);
