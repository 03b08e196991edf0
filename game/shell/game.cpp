#include "game/shell/game.h"

#include <cstdio>
#include <cstdlib>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/filesys.h"
#include "engine/core/gameentry.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/splinetube.h"
#include "engine/fx/water.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/shell/gameclasses.h"
#include "game/framework/cheats.h"
#include "game/framework/controlsetup.h"
#include "game/shell/endofgame.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "game/framework/gamestatemachine.h"
#include "game/shell/ingame.h"
#include "game/level/loadlevel.h"
#include "game/minigames/minigame.h"
#include "game/savegame/autosave.h"
#include "game/savegame/memorycardscreens.h"
#include "game/frontend/frontend.h"
#include "game/frontend/levelselect.h"
#include "game/cutscene/trelliplayer.h"
#include "game/physics/gametools.h"
#include "game/camera/gamecamera.h"

// Game state 0: its first update asks for the first real state.
static void LoadGlobalResources_Init() {}
static void LoadGlobalResources_Update() {
    if (gb.skipFrontEnd) FrontEnd_ChooseLanguage();
    gGMState.SwitchState(gb.skipFrontEnd ? kGameStateLoading : kGameStateFrontEnd, kGameSwitchNow,
                         0);
}
static void LoadGlobalResources_Draw() {}
static void LoadGlobalResources_Deinit() {}

// The bytes a heap hands out: its lasting blocks and its temporary ones.
static void HeapUse(const OrnHeap& heap, int* lasting, int* temporary, int* blocks) {
    heap.GetMemoryStatistics(lasting, nullptr, nullptr);
    *temporary = heap.tempUsed;
    *blocks = 0;
    for (int i = 0; i < heap.slotCount; i++)
        if (heap.slots[i].size != -1) ++*blocks;
}

// Once a level is left and its heap marks are released, what the heaps still hold: the same
// figures after every level, or the level left something behind.
static void ReportHeapsAfterLevel() {
    const int level = gb.levelOnEntry;
    const char* name = level >= 0 && level < kLevelCount ? gLevelNames[level] : "?";
    int lasting = 0, temporary = 0, blocks = 0;
    if (OrnHeap* main = OrnHeap::Main()) HeapUse(*main, &lasting, &temporary, &blocks);
    int swapLasting = 0, swapTemporary = 0, swapBlocks = 0;
    if (OrnPropSwapper::swapHeap.base)
        HeapUse(OrnPropSwapper::swapHeap, &swapLasting, &swapTemporary, &swapBlocks);
    OSReport("heaps after leaving %s: main %d bytes in use (%d lasting, %d temporary in %d "
             "blocks), swap %d bytes in use\n",
             name, lasting + temporary, lasting, temporary, blocks, swapLasting + swapTemporary);
}

// Names each state as it is entered, so that a run's log shows the order of its states; the
// first state after a level reports the heaps.
static void ReportStateEntered() {
    const GameStateMachineState* left = gGMState.GetLastState();
    if (left && left->id == kGameStateInGame) ReportHeapsAfterLevel();
    if (const GameStateMachineState* s = gGMState.GetCurrState())
        OSReport("game state: %s\n", s->name);
}

const GameStateMachineState gameStates[] = {
    {kGameStateLoadGlobalResources, "LoadGlobalResources", 0, -1, LoadGlobalResources_Init,
     LoadGlobalResources_Update, LoadGlobalResources_Draw, LoadGlobalResources_Deinit},
    {kGameStateFrontEnd, "FrontEnd", kGameStatePushMark | kGameStateReleaseAll, -1, FrontEnd_Init,
     FrontEnd_Update, FrontEnd_Draw, FrontEnd_Deinit},
    {kGameStateLevelSelect, "LevelSelect", kGameStatePushMark | kGameStateReleaseAll, -1,
     LevelSelect_Init, LevelSelect_Update, LevelSelect_Draw, LevelSelect_Deinit},
    {kGameStateLoading, "Loading", kGameStatePushMark, -1, LoadLevel_Init, LoadLevel_Update,
     LoadLevel_Draw, LoadLevel_Deinit},
    {kGameStateInGame, "InGame", kGameStateReleaseAll, -1, InGame_Init, InGame_Update, InGame_Draw,
     InGame_Deinit},
    {kGameStateEndOfGame, "EndOfGame", kGameStatePushMark | kGameStateReleaseAll, -1,
     EndOfGame_Init, EndOfGame_Update, EndOfGame_Draw, EndOfGame_Deinit},
    {-1, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

// Black fades of 0.4 s; the report line is written before every state's Init.
const GameStateMachineInit gameStateInit = {
    kGameStateLoadGlobalResources,
    0.4f,
    0.4f,
    0x80000000u,
    nullptr,
    nullptr,
    nullptr,
    ReportStateEntered,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

void Game_InitSystem() {
    gOrnDefaults[kOrnDefExtraRetrace].b[0] = 1;   // wait a second retrace after a short frame
    gOrnDefaults[kOrnDefModelInstances].i = 3700; // model instances
    gOrnDefaults[kOrnDefMainHeapSlots].i = 200;   // main-heap temporary slots
}

static bool Switch(const char* name, bool defaultOn) {
    return System_GetCommandLineParameter(name, defaultOn) != nullptr;
}

static bool sAllWeapons = false;

// Every switch the game reads, here or where it is used; a name not among them (nor the
// engine's) is said, so that a mistyped one is not silently a plain run.
static const char* const kGameSwitches[] = {
    "level",       "pos",      "w6cround", "trace",     "autolevelswitch",
    "cheats",      "mainmenu", "frontend", "weapons",   "invincible",
    "alllevels",   "tutorial", "cutscene", "voiceover", "makeall",
    "allweapons",  "dev",      "sound",    "hudtour",   "endofgame",
    "cameraDebug", "bosshits", nullptr,
};

void Game_ReadSwitches() {
    System_ReportUnknownParameters(kGameSwitches);
    gb.startLevel = -1;
    if (const char* level = System_GetCommandLineParameter("level", false)) {
        // A level the game does not know, or whose file this disc does not hold, is said and
        // the game starts in the front end as without the switch.
        int number = Level::GetLevelNmbrFromName(level);
        if (!Level::IsOnDisc(number)) {
            OSReport("level %s is not on this disc\n", level);
        } else {
            gb.startLevel = number;
            gb.skipFrontEnd = 1;
        }
    }
    if (Switch("autolevelswitch", false)) gb.autoLevelSwitch = true;
    if (Switch("cheats", false)) gb.miscCheats = true;
    gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
    gb.startYaw = 0.0f;
    gb.startYawGiven = false;
    if (const char* pos = System_GetCommandLineParameter("pos", false)) {
        // Numbers that are missing stay 0; a fourth is the hero's heading (radians, as a
        // level file's "rot").
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const int n = sscanf(pos, "%f%*c%f%*c%f%*c%f", &v[0], &v[1], &v[2], &v[3]);
        gb.startPos = OrnVector3(v[0], v[1], v[2]);
        gb.startYaw = v[3];
        gb.startYawGiven = n == 4;
    }
    gb.w6cRound = -1;
    if (const char* round = System_GetCommandLineParameter("w6cround", false)) {
        // A test aid: the final level's controller sets this round up at its start.
        char* end = nullptr;
        const long r = strtol(round, &end, 10);
        if (end != round && *end == '\0' && r >= 0 && r <= 9)
            gb.w6cRound = int(r);
        else
            OSReport("Warning: \"w6cround=%s\" is not a round from 0 to 9; ignored\n", round);
    }
    gb.bossHits = -1;
    if (const char* hits = System_GetCommandLineParameter("bosshits", false)) {
        // A test aid: a boss fight starts as this many of the boss's hurts would leave it.
        char* end = nullptr;
        const long n = strtol(hits, &end, 10);
        if (end != hits && *end == '\0' && n >= 0 && n <= 8)
            gb.bossHits = int(n);
        else
            OSReport("Warning: \"bosshits=%s\" is not a count from 0 to 8; ignored\n", hits);
    }
    if (Switch("mainmenu", false)) gb.straightToMainMenu = 1;
    if (!Switch("frontend", true)) gb.skipFrontEnd = 1;
    if (Switch("weapons", false)) gb.levelToolsOnly = true;
    if (Switch("invincible", false)) gb.invincible = true;
    if (Switch("alllevels", false)) gb.allLevels = true;
    if (!Switch("tutorial", true)) gb.skipTutorials = true;
    if (!Switch("cutscene", true)) gb.cutscenesOff = true;
    gb.voiceOverOn = Switch("voiceover", true);
    if (Switch("makeall", false)) {
        gb.autoLevelSwitch = true;
        gb.skipTutorials = true;
    }
    sAllWeapons = Switch("allweapons", false);
    if (Switch("dev", false)) {
        gb.miscCheats = true;
        gb.invincible = true;
        gb.unlimitedPower = true;
        gb.allLevels = true;
        gb.skipTutorials = true;
        sAllWeapons = true;
    }
}

void Game_ApplyStartSwitches() {
    if (gb.startLevel != -1) gb.gameStateData.SetCurrentLevel(gb.startLevel);
    if (sAllWeapons) {
        gb.levelToolsOnly = false;
        for (bool& t : gb.toolEnabled)
            t = true;
        Cheat_EnableWeapons();
    }
}

void Game_StartServices() {
    // The collision and line managers live for the whole run; each level initialises them.
    gb.collisionManager = ORN_NEW OrnCollisionManager();
    gb.lineManager = ORN_NEW NyxLineManager();
    if (gb.lineManager) gb.lineManager->Init(nullptr, nullptr);
    NyxPropModuleInfo nyxProps{
        256, &gb.collisionManager, &gb.lineManager, &gLevel.minFadingPropAlpha, nullptr, 0};
    NyxProp_InitModule(&nyxProps);
    // Rope and cable tubes: full detail at 3000 units, 20 sections per unit of parameter
    // at most, 1.5 times coarser each time the distance doubles.
    OrnSplineTube_InitModule(3000.0f, 20.0f, 1.5f);
}

void Game_StopServices() {
    if (gb.collisionManager) {
        gb.collisionManager->Deinit(); // its model list; the level emptied the rest
        Orn_Delete(gb.collisionManager);
    }
    gb.collisionManager = nullptr;
    Orn_Delete(gb.lineManager);
    gb.lineManager = nullptr;
    NyxProp_InitModule(nullptr);
}

void Game_Init() {
    GameCamera::InitModule();
    gb.Init();

    Game_ReadSwitches();
    gb.dropShadowsOn = true;
    gb.invulnerable = false;
    gb.extrasUnlocked = false;

    gb.view = ORN_NEW View();
    if (gb.view) gb.view->Init();
    gb.sceneManager = ORN_NEW OrnSceneManager();
    OrnWater_SetSceneManager(gb.sceneManager);
    Game_StartServices();
    gb.frontEndFont = Font::Create("Font_FrontEnd", 1);

    Controls_Setup();
    Game_RegisterClasses();
    gb.miniGame = ORN_NEW MiniGame();
    if (gb.miniGame) gb.miniGame->Init();

    NyxDebug_InitModule();
    NyxSound_InitModule();
    Level::InitModule();
    OrnRand_SetSeed(int(Tools_GetTimeInSeconds()));

    // The progress and save block lives for the whole run; its volumes become the sound
    // layer's masters and it records the console's audio mode as the sound type.
    gb.gameStateData.Init();
    NyxSound_SetMasterVolume(gb.gameStateData.GetSoundVolume(), gb.gameStateData.GetMusicVolume());
    gb.gameStateData.SetSoundType(Sound_GetSystemAudioMode());

    Game_ApplyStartSwitches();
    gb.continuesLeft = 5;
    gGMState.Init(gameStates, &gameStateInit);

    System_SetDebugCameraSpeedMultiplier(100.0f);
    Translation_SetLanguage(kLanguageEnglish);
    gb.levelTime = 0.0f;
    MemoryCard_InitModule();
}

int Game_Update() {
    if (gb.input) gb.input->Update();
    Autosave_Update();
    CheatSequence_Update();
    gGMState.Update();
    NyxSound_Update();
    return 0;
}

void Game_Draw() {
    gGMState.Draw();
    NyxSound_Draw();
}

void Game_Deinit() {
    gGMState.Deinit();
    gb.gameStateData.Deinit();
    Level::DeinitModule();
    NyxSound_DeinitModule();
    NyxDebug_DeinitModule();
    if (gb.miniGame) gb.miniGame->Deinit();
    if (gb.frontEndFont) gb.frontEndFont->Destroy();
    gb.frontEndFont = nullptr;
    Orn_Delete(gb.miniGame);
    gb.miniGame = nullptr;
    Game_StopServices();
}

static bool TrelliPlayerIsActive(const NyxTrelliPlayer* player) {
    return player->IsActive();
}

void Game_Register() {
    OrnGameEntryPoints game{};
    game.initSystem = Game_InitSystem;
    game.init = Game_Init;
    game.update = Game_Update;
    game.draw = Game_Draw;
    game.deinit = Game_Deinit;
    game.trelliPlayerIsActive = TrelliPlayerIsActive;
    Orn_RegisterGame(game);
}
