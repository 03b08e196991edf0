// The minigame manager: which minigame prop is current and how far it has got.
#pragma once
#include "engine/scene/prop.h"
#include "game/hero/herominigameface.h"

// The minigame manager (replaced by the minigames' manager): Init and Deinit do nothing; no
// minigame is current, so its status is 0 and none plays. The hero, the HUD and the level
// props reach it through its face (game/hero/herominigameface.h).
class MiniGame : public MiniGameFace {
  public:
    void Init() { actionEnabled = true; }
    void Deinit() {}
    // The in-game state's calls (no minigame runs).
    void InGame_Init() {}
    void InGame_Deinit() {}
    bool IsActive() const override { return active; }
    OrnProp* CurrentProp() const override { return currentProp; }
    int GetStatus() const override { return status; }
    int GetType() const override { return type; }
    bool IsFirstTimeEncountered() const override { return firstTimeEncountered; }
    // A minigame may be started: one is current, the action flag is set and it stands at its
    // start (status 1). No minigame is ever current here.
    bool IsActionEnabled() const override {
        return currentProp && actionEnabled && status == kMiniGameStatusReady;
    }
    // The action flag: set at Init; collecting the last part of a level's gadget or
    // invention clears it and the level objective sets it again after the intro.
    void SetActionEnabled(bool on) override { actionEnabled = on; }
    // Whether a minigame plays and whether it can be quit from the pause menu now: false
    // until the minigames set them.
    bool IsPlaying() const override { return playing; }
    bool CanCancel() const { return cancellable; }
    void Reset() override {}
    int reserved;
    bool active;
    int status; // of the current minigame prop: 0 none
    int type;
    OrnProp* currentProp; // null: no current minigame prop
    bool firstTimeEncountered;
    bool actionEnabled;
    bool playing;
    bool cancellable;
};
