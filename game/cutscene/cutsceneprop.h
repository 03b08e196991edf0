// The cutscene events' and the cutscene prop's stand-ins (reduced) until the cutscene events
// and the full prop are built; that work replaces this file.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/triggers/eventmessage.h"

class OrnIniLine;

// The cutscene event handler (stands for CutsceneEvents): prints each event text it is given
// ("CutsceneEvent: <text>"); the other operations only keep count of their calls.
class CutsceneEvents {
  public:
    bool staticFlag = false; // the PDA window's static noise is wanted this frame
    int resets = 0;
    int ends = 0;
    int updates = 0;
    bool lastPaused = false;
    int handled = 0;
    void Init();
    void Resolve() {}
    void Reset() { resets++; }
    void End() { ends++; }
    void Deinit() {}
    void Update(bool paused) {
        updates++;
        lastPaused = paused;
    }
    void Draw() {}
    void HandleEvent(const char* text, bool paused);
};

// The cutscene prop (stands for CutsceneProp, "CLS_CutsceneProp", reduced): level scripting
// starts a level cutscene, or a voice line, through it. Message 51 arms it; once "delay"
// seconds have run out it plays the level's cutscene "CutNr" (in "bVoiceOver" mode the voice
// line "CutNr"), and when that has ended it disarms and sends "OnCompletion". So each 51
// plays once. The windowed, skip, warp, global, repeat and play-once keys and "OnActivation"
// are not read.
class CutsceneProp : public NyxProp {
  public:
    float countdown;
    float delay;     // "delay", seconds
    bool armed;      // by message 51
    bool voiceOver;  // "bVoiceOver"
    int handle;      // the running cutscene's play id; 1 while a voice line runs; -1 none
    int firstNumber; // "CutNr"
    EventMessage onCompletion;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Reset() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    void Update() override;
};
