// A minigame prop for the tests of the manager's callers: it keeps the messages it is sent and
// answers the manager's queries with the fields a test sets (status, type, played flag).
#pragma once
#include <vector>

#include "engine/input/controls.h"
#include "engine/input/nyxinput.h"
#include "game/minigames/minigame.h"

class ListeningMiniGame : public MiniGameProp {
  public:
    std::vector<int> heard;
    MiniGameHudData* data = nullptr;

    ListeningMiniGame() {
        status = kMiniGameIdle;
        type = kMiniGameSumo;
        playedBefore = true;
        canCancel = true;
        descriptor = nullptr;
    }
    MiniGameHudData* GetData() override { return data; }
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

// Puts the player's input mapping and glyph map back as they were when it was made: the
// manager's Init installs the stored control scheme when it forgets a minigame.
class ControlSchemeKeeper {
  public:
    ControlSchemeKeeper() : mapping(currentControl.mapping), asciiMap(NyxInput::pAsciiMap) {}
    ~ControlSchemeKeeper() {
        currentControl.mapping = mapping;
        NyxInput::pAsciiMap = asciiMap;
    }

  private:
    NyxInputMapping* mapping;
    char* asciiMap;
};
