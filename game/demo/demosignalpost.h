// Demo only: a signal post that shows the level's wiring. Every message it receives lights its
// lamp (the model's sub-object "lamp", dark after a reset) but "Deactivate", which puts it out
// (so that a minigame's start and end show its run); each is printed as "signal: NAME got ID",
// NAME being its type's name. The scene manager's own start and stop of updates and the
// camera's fade of props in its way are not wiring and pass unseen.
#pragma once
#include "engine/scene/nyxprop.h"

class DemoSignalPost : public NyxProp {
  public:
    int lamp; // the lamp's sub-object, or -1
    bool lit;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Message(OrnMessage* msg) override;

  private:
    void ShowLamp(bool on);
};
