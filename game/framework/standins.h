// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Dorvin;

// ---- Game shell: stand-ins for the level module, the front end, the loading and in-game
// states and the small calls the game's start-up, frame and shut-down make ----

// The autosave machine (replaced by the autosave): nothing yet.
void Autosave_Update();

// The minigame manager (replaced by the minigames' manager): Init and Deinit do nothing.
class MiniGame {
  public:
    void Init() {}
    void Deinit() {}
    // The in-game state's calls (no minigame runs).
    void InGame_Init() {}
    void InGame_Deinit() {}
    int reserved;
};

// The memory-card module's start-up (replaced by the memory-card screens): its first two
// steps, the card title (translation string 45) and the card slots; the autosave's start-up
// and the card screens' types come with them. Two card screens stand in: "MCBootTestScreen"
// changes to "Scr_FervVideo" on its first update; "MCSaveScreen" changes to
// "Scr_NewGameMovie" on its first update when its id starts with "New" and pops itself
// otherwise.
void MemoryCard_InitModule();
// The two card screens' types alone.
void MemoryCard_RegisterStandInTypes();
// The autosave's reset (replaced by the autosave): nothing.
inline void Autosave_Reset() {}

// ---- characters and drop shadows ----

// Stands for the enemies' base class until the enemies are built: only the registration of
// their shadow node table for the level's cutscene actors. The enemies take it over.
class Enemy {
  public:
    // The 21 actor names of the enemies, each with the default enemy table.
    static void RegisterEnemyShadows();
};
// ---- end of characters and drop shadows ----
// ---- Stand-ins for the event messages and triggers ----

// Stands for the hero, `Dorvin` (the hero issue derives him from Character and deletes this):
// until then the type of `gb.hero`, a bare prop that receives the messages triggers send him.
class Dorvin : public OrnProp {};

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Hero (the hero's issue replaces it): there is none ----
OrnProp* Hero_AsProp(Dorvin* hero);
bool Hero_IsGameOver(Dorvin* hero);
OrnVector3 Hero_GetPos(Dorvin* hero);

// ---- Pause menu (the pause screens replace it): debug text naming its screen, follows the
// pad, closes on the pause button ----
void PauseMenu_Init();
void PauseMenu_Reset(const char* screen);
void PauseMenu_Update();
void PauseMenu_Draw();
void PauseMenu_Deinit();
const char* PauseMenu_Screen(); // the open screen's name, or null when closed

// ---- HUD and radar (their issue replaces them): nothing ----
inline void FrontEnd_Hud_Init() {}
inline void FrontEnd_Hud_Update() {}
inline void FrontEnd_Hud_Draw() {}
inline void FrontEnd_Hud_Deinit() {}
inline void FrontEnd_Radar_Init() {}

// ---- Autosave (the save screens replace it): counts requests and prints a line ----
void Autosave_LoadResources();
void Autosave_FreeResources();
void Autosave_Activate();
bool Autosave_IsActive();
void Autosave_Draw();
int Autosave_Requests();

// ---- Level module stand-ins: nothing yet ----
void Level_InitModuleStandIns();
void Level_DeinitModuleStandIns();
