// The intro and outro cutscenes a boss holds: the outro plays once, and its end finishes the
// level as the level's exit does (the level completed, the next one unlocked, an autosave, the
// level select).
#pragma once
#include "console/types.h"

class BossCutscene {
  public:
    u8 flags[2];
    bool playing;
    int playId; // the handle of the last cutscene started; -1 none
    int introId;
    int outroId;
    int lastPlayed; // the id of the last cutscene played; -1 none

    void Init(int intro, int outro);
    // Stops the voice-over and plays the outro, unless it was the last played.
    void PlayOutro();
    // Ends the playing flag when the cutscene ends; the outro's end finishes the level.
    void Update();
    bool IsPlaying() const;
    bool HasOutroPlayed() const;
};
