// What the hero, the HUD's PDA and the level props ask of the minigame manager (gb.miniGame):
// its face on the hero's floor. MiniGame (game/minigames/minigame.h) answers it.
#pragma once

class OrnProp;

// The statuses of the current minigame prop that the hero tells apart.
enum MiniGameStatus : int {
    kMiniGameStatusNone = 0,    // no current minigame prop
    kMiniGameStatusReady = 1,   // the hero stands in its start zone
    kMiniGameStatusWaiting = 3, // its intro cutscene plays
};

class MiniGameFace {
  public:
    virtual ~MiniGameFace() = default;
    // The manager's active flag.
    virtual bool IsActive() const = 0;
    // The current minigame prop; null without one.
    virtual OrnProp* CurrentProp() const = 0;
    // The current minigame prop's status (MiniGameStatus and later ones), 0 without one.
    virtual int GetStatus() const = 0;
    virtual int GetType() const = 0;
    virtual bool IsFirstTimeEncountered() const = 0;
    // A minigame may be started: one is current, the action flag is set and it is ready.
    virtual bool IsActionEnabled() const = 0;
    virtual void SetActionEnabled(bool on) = 0;
    virtual bool IsPlaying() const = 0;
    virtual void Reset() = 0;
};

// gb.miniGame seen through its face; null without a manager. Defined with the manager.
MiniGameFace* MiniGame_Face();
