#include "game/framework/endofgame.h"

#include "engine/sound/nyxsound.h"
#include "game/framework/gamestatemachine.h"

// Until the UI system exists the state has no screens: it returns to the front end at once.
void EndOfGame_Init() {}

void EndOfGame_Update() {
    gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchNow, 0);
}

void EndOfGame_Draw() {}

void EndOfGame_Deinit() {
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.5f, 0.5f, -1);
}
