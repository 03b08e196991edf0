// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Dorvin;

// ---- Game shell: stand-ins for the level module, the front end, the loading and in-game
// states and the small calls the game's start-up, frame and shut-down make ----

// The level select (replaced by the level-select state): a line of text; A loads the current
// level, B returns to the front end.
void LevelSelect_Init();
void LevelSelect_Update();
void LevelSelect_Draw();
void LevelSelect_Deinit();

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

// The demo front end's two card screens until its layout holds the card screens and their
// texts (the card screens replace them there): "MCBootTestStandIn" changes to
// "Scr_FervVideo" on its first update; "MCSaveStandIn" changes to "Scr_NewGameMovie" on its
// first update when its id starts with "New" and pops itself otherwise.
void MemoryCard_RegisterStandInTypes();

// The UI element types of the end-of-game state: the widgets it uses and "CreditsScreen" as a
// UIScreen (replaced by the extras' credits screen); a type already in the registry is not
// added again.
void EndOfGame_RegisterUITypes();
// The extras' screens until they are built: "GalleryButtonGroup" as a UIButtonGroup,
// "GalleryScreen", "BonusMoviesScreen" and "BioCardScreen" as UIScreens, and "CreditsScreen".
struct UIObjectDescriptor;
extern UIObjectDescriptor gGalleryButtonGroupStandIn, gGalleryScreenStandIn,
    gBonusMoviesScreenStandIn, gBioCardScreenStandIn, gCreditsScreenStandIn;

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
// The pause menu's system exists (between its Init and Deinit, that is in play).
bool PauseMenu_HasSystem();
// The autosave's card has gone: the menu opens (or changes) to "AutosaveCardRemoved".
void PauseMenu_ShowAutosaveCardRemovedScreen();
// A card error of the autosave: the menu opens at "MCQuery" or "MCAction".
void PauseMenu_ShowAutosaveErrorScreen(const char* screenName);

// ---- HUD and radar (their issue replaces them): nothing ----
inline void FrontEnd_Hud_Init() {}
inline void FrontEnd_Hud_Update() {}
inline void FrontEnd_Hud_Draw() {}
inline void FrontEnd_Hud_Deinit() {}
inline void FrontEnd_Radar_Init() {}

// ---- Level module stand-ins: nothing yet ----
void Level_InitModuleStandIns();
void Level_DeinitModuleStandIns();
