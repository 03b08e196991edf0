// The pause menu: a second UI system beside the front end's, loaded from "pause.ui", opened
// over the frozen game by the pause button, a lost pad, the hero's last death (the restart
// screen) or the autosave's card errors. It owns a view of its own, in which the pages draw
// their models, and a fixed frame of textured pieces drawn behind the current screen. While
// it is open the music, every sound voice and the rumble are paused; it closes itself when
// its screen stack becomes empty.
#pragma once

class View;
class NoisySystem;
class UIScreen;

extern NoisySystem* pPauseMenuSystem;
extern View* gpPauseScreenView;

// Called by the in-game state: Init when play is entered, Update and Draw while paused,
// Deinit when play is left.
void PauseMenu_Init();
void PauseMenu_Deinit();
// Opens the menu at a screen (null: "scr_main"). The caller sets the paused flag first.
void PauseMenu_Reset(const char* screenName);
void PauseMenu_Update();
void PauseMenu_Draw();

// The id of the menu's current screen; null when none is current or there is no system.
const char* PauseMenu_Screen();

// The 17 element types of the pause layout, in their order (also used by the layout fuzzer).
void PauseMenu_RegisterUITypes();

// The frame behind the pages.
void PauseMenu_BackGround_Init();
void PauseMenu_BackGround_Deinit();
void PauseMenu_BackGround_Update();
void PauseMenu_BackGround_Draw();
void PauseMenu_BackGround_DrawMainMenu();
void PauseMenu_BackGround_DrawGeneral();
void PauseMenu_BackGround_DrawGameInfo();
