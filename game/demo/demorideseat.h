// Demo only: the seat that puts the hero on a mount as he walks into its trigger box (the
// boats, karts and ruv ski reuse it). "Mount" names the mount's instance (a prop made by a mount
// class; anything else is refused with a warning); "StartMessages" lists up to four ids sent to
// the mount once he is on (49 without the line); "RideTime" is how long he stays on, in
// seconds (0: for ever). On entry the hero gets 11 with the mount, then the mount its start
// messages; when the ride time is up both get 65. Ids outside 0 to 255 and a negative ride time
// are warned about and skipped.
#pragma once
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"
#include "game/triggers/trigger.h"

class Mountable;

enum { kRideSeatStartMessagesMax = 4 };

class DemoRideSeat : public OrnProp {
  public:
    TriggerObject trigger;
    char mountName[kSceneResolverNameMax]; // "Mount"
    Mountable* mount;
    int startMessages[kRideSeatStartMessagesMax]; // "StartMessages"
    int startMessageCount;
    float rideTime; // "RideTime"; 0: for ever
    float riding;   // seconds since the hero got on; below 0 while nobody rides
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};
