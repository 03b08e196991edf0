/*
 * Plays a boss's outro once and turns its end into the completion of the level. PlayOutro keeps
 * the cutscene's handle and id, and Update has to be polled to notice the ending; it clears the
 * playing flag before finishing the level, so the level is finished once.
 */
#include "game/enemies/bosscutscene.h"

#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/savegame/autosave.h"

namespace {
// Cutscene flags of a boss's outro.
const int kOutroFlags = 64;
} // namespace

void BossCutscene::Init(int intro, int outro) {
    introId = intro;
    outroId = outro;
    lastPlayed = -1;
    flags[0] = flags[1] = 0;
    playing = false;
    playId = -1;
}

void BossCutscene::PlayOutro() {
    if (lastPlayed == outroId) return;
    VoiceOver::Stop();
    playId = Cutscene::Play(outroId, kOutroFlags, false);
    lastPlayed = outroId;
    playing = true;
}

void BossCutscene::Update() {
    if (!playing || !Cutscene::IsEnding(playId)) return;
    playing = false;
    if (lastPlayed != outroId) return;
    GameStateData& data = gb.gameStateData;
    const int level = data.GetCurrentLevel();
    GameStateData_ReportLevelExit(level, level + 1);
    data.SetLastLevel(level);
    data.SetLevelCompleted(level, true);
    // Past the last level there is nothing to unlock, and level + 1 would no longer be a valid
    // level number.
    if (level + 1 < kGameLevels) data.SetLevelUnlocked(level + 1, true);
    Autosave_Activate();
    gGMState.SwitchState(kGameStateLevelSelect, 0, 0);
}

bool BossCutscene::IsPlaying() const {
    return playing && Cutscene::IsPlaying(playId);
}

bool BossCutscene::HasOutroPlayed() const {
    return lastPlayed == outroId && !Cutscene::IsActive(playId);
}
