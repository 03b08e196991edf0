// The ruv-ski run of level "w5a": the hero rides the companion's ruv ski from one end of a water
// course to the other while water cannonballs drop round him. Two instances share the ski, the
// companion and the course's four triggers: "minigame" rides from the second end toward the
// first, "minigame2" the other way. Reaching the far end wins; a sunk ski loses.
#pragma once
#include "game/minigames/minigame.h"

class RuskoRuvSki;
class TriggerProp;
class WaterCannonBall;

// The ride keeps no clock and no best time.
class MiniGameHudData5ARuvSki : public MiniGameHudData {
  public:
    void Init() override;
};

extern MiniGameHudData5ARuvSki ruvSkiHudData;

enum MiniGame5ARuvSkiState : int {
    kRuvSkiGameIdle = 0,
    kRuvSkiGameCountDown = 1,
    kRuvSkiGamePlay = 2,
};

enum { kRuvSkiBalls = 3, kRuvSkiEnds = 2 };

class MiniGame5ARuvSki : public MiniGameProp {
  public:
    OrnProp* companion;
    RuskoRuvSki* ruvSki;
    TriggerProp* spawnTrigger[kRuvSkiEnds]; // "spawnTrigger01", "spawnTrigger02"
    TriggerProp* endTrigger[kRuvSkiEnds];   // "triggerminigameend01", "triggerminigameend02"
    MiniGame5ARuvSki* forwardGame;          // "minigame"
    MiniGame5ARuvSki* reverseGame;          // "minigame2"
    WaterCannonBall* balls[kRuvSkiBalls];
    bool goalReached; // 128 sets it, 129 and Restart clear it

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void StateCountDownUpdate();
    void StatePlayUpdate();

    // Whether this is the instance that rides from the first end toward the second.
    bool Reversed() const { return reverseGame == this; }

  private:
    // Drops the first free ball somewhere ahead of the hero.
    void DropBall();
    // 84, 86 and 88: the ski stopped and put back, the companion out, the zone armed again.
    void EndRide(int id);
};
