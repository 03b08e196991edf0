// Doors worked by events: the gate plays its one "open" animation forwards or backwards with
// its collision, can remember through a play-once flag that it stood open, and as a clock door
// pushes the hero out while it closes. The water grate falls shut again 30 s after it opened;
// the sky gate's controller closes its gate only once the area behind it is clear, holding its
// platform meanwhile.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/playonce.h"

struct OrnAnim;
class OrnAnimScript;
class Platform;

// Messages of the doors and their controllers.
enum GateMessageId {
    kMsgGateOpen = 53,
    kMsgGateClose = 54,
    kMsgGateOpened = 55,
    kMsgGateClosed = 56,
    kMsgWaterGone = 50,       // a boss arena's water evaporated: the grate stays open
    kMsgSectionRestart = 147, // the level section restarts
    kMsgSkyAreaEnter = 128,   // trigger area 01 entered
    kMsgSkyAreaExit = 129,
    kMsgEnterShuttleArea01 = 169,
    kMsgExitShuttleArea01 = 170,
};

// Sound events of the doors.
enum { kSoundGateOpen = 146, kSoundGateClose = 147 };

// The group-mask bit a solar gate's type takes.
enum : u32 { kGateSolarGroup = 0x800000u };

// The one "open" animation that doors and containers play forwards (opening) or backwards
// (closing), without blend; each does nothing without the script or the animation.
void OpenAnim_Play(OrnAnimScript* script, OrnAnim* open, float speed, int flags);
// Its last frame, held.
void OpenAnim_ShowOpen(OrnAnimScript* script, OrnAnim* open);
// It has played to its end (either way); true at once without it, so nothing waits on it.
bool OpenAnim_Ended(const OrnAnimScript* script, const OrnAnim* open);

// Reads a sound key ("OpenSound", ...) by event name into `sound` when the line is that key;
// a name that names no event leaves `sound` as it was, with a warning. True when the line was
// the key.
bool Gate_LoadSoundKey(OrnIniLine* line, const char* key, int* sound, const char* owner);

class GateDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* openAnim; // "open" of the type's script; none without it
    int openSound;     // "OpenSound"
    int closeSound;    // "CloseSound"

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class Gate : public NyxProp {
  public:
    enum State { kOpen = 0, kOpening = 1, kClosed = 2, kClosing = 3 };

    ImmediateFSM<Gate> stateMachine;
    OrnCollisionInfo clockDoorCollisionInfo; // the clock door's own collision item
    bool isClockDoor;                        // the model has a "c_door_clock" part
    PlayOnceController playOnce;             // set once the gate has opened
    int sound;                               // the voice of the open or close sound; -1 none
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    // The clock door's part ("c_door_clock", "c_door_clock01") goes into a record of its own.
    bool TakeCollisionPart(int subObject, bool first) override;
    // Entering Open: the last frame of "open", held, and the sound stopped.
    virtual void OpenInit();

    GateDescriptor* Type() const { return static_cast<GateDescriptor*>(descriptor); }
    int State() const { return stateMachine.GetState(); }
    void SetState(int s) { stateMachine.SetState(this, s); }

    void OpeningInit();
    void OpeningUpdate();
    void ClosedInit();
    void ClosingInit();
    void ClosingUpdate();

    static const ImmediateFSM<Gate>::State kStates[4];

  protected:
    // Plays "open" at this speed without blend (flags as SetAnim takes them).
    void PlayOpen(float speed, int flags);
    bool OpenEnded() const;
    void StartSound(int event);
    void PushHero();
    void Trace();
};

class WaterGrate : public Gate {
  public:
    float closeTimer; // seconds until it falls shut
    bool autoClose;   // it falls shut by itself

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    void OpenInit() override;
    // True while shut: a boss arena's water counts nothing as in it meanwhile.
    bool IsClosing() const { return State() == kClosed; }
};

class SkyGateController : public NyxProp {
  public:
    EventMessage onClose; // "OnClose"
    Platform* platform;   // from "platformID"; none when it names no platform
    int platformID;       // "platformID"
    bool areaOccupied;    // someone is in trigger area 01
    bool closePending;    // a close waits for the area to clear

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

  private:
    void CloseCheck();
    void SendPlatform(int id);
};
