// The controllers of single levels that count switches and triggers: the gate switch
// controller completes once its four light switches are hit, the genetic controller counts
// trigger enters and exits up to three, and the car lift plays a stage for each lever that is
// on.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/props/switches/lever.h"
#include "game/triggers/eventmessage.h"

// Watches four light switches and sends "OnComplete" once all four are hit.
class Gate5BControllerDescriptor : public NyxPropDescriptor {};

class Gate5BController : public NyxProp {
  public:
    enum { kSwitches = 4 };
    EventMessage onComplete;
    LightSwitch* switches[kSwitches];
    int switchIDs[kSwitches];
    int seen[kSwitches];
    bool completed;
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    void CheckHit();
    void ResetSwitches();
};

class ControllerGeneticDescriptor : public NyxPropDescriptor {};

// Counts trigger enters (128) up and exits (129) down; at three it sends "OnComplete" once.
class ControllerGenetic : public NyxProp {
  public:
    int count;
    EventMessage onComplete;
    u8 done;
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
};

// The car lift: on each 51 it counts its three levers ("Lever1" to "Lever3") that are on and
// plays "start", "stutter" or "rotate"; all three also send "OnComplete".
class W6ACarLiftController : public NyxProp {
  public:
    enum { kLevers = 3 };
    EventMessage onComplete;
    LeverProp* lever[kLevers]; // none where the name leads to no lever
    bool traceOn;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Message(OrnMessage* msg) override;

    // Levers on now; a missing lever counts as off.
    int LeversOn() const;

  private:
    void PlayStage(const char* name);
};
