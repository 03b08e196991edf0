#include "game/framework/standins.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/text/xfont.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/framework/ingame.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"
#include "game/framework/shadownodes.h"
#include "game/cutscene/trelliplayer.h"
#include "game/demo/demoscreen.h"

// ---- Game shell ----

// Start or A pressed on the player's pad in this frame.
static bool ConfirmPressed() {
    InputDevices device = gb.input ? gb.input->device : 0;
    return Input_WasButtonPressed(device, kInputButtonStart, nullptr) ||
           Input_WasButtonPressed(device, kInputButtonA, nullptr);
}

// One line of text, centred near the top of the screen, in the front end's font.
static void DrawCaption(const char* text) {
    Font* font = gb.frontEndFont ? gb.frontEndFont : gpDebugFont;
    if (font) font->DrawString2dWrapped(text, 320.0f, 24.0f, 600.0f, 40.0f, 1.0f, 0, 0xFFFFFFFFu);
}

// The front end's logo movie (the demo's intro), shown full screen before the demo screen;
// null once it has ended or could not play.
static Video* sIntro = nullptr;

void FrontEnd_ChooseLanguage() {
    // The default language falls back to English when the console's is not on the disc.
    TranslationLanguage language = Translation_GetDefaultLanguage();
    if (language != Translation_GetLanguage()) Translation_SetLanguage(language);
}

void FrontEnd_Init() {
    FrontEnd_ChooseLanguage();
    if (!NyxSound_IsMusicPlaying()) NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    DemoScreen_Update();
    sIntro = Video_CreateStreaming("demo_intro", nullptr, true, 0);
}

void FrontEnd_Update() {
    if (sIntro && !Video_Update(sIntro)) {
        Video_Destroy(sIntro);
        sIntro = nullptr;
    }
    DemoScreen_Update();
    if (!ConfirmPressed()) return;
    // The main menu's new game: a fresh progress block that keeps the player's settings.
    u8 settings[16] = {};
    if (u8* s = gb.gameStateData.GetGameSettingsData()) {
        for (int i = 0; i < 16; i++)
            settings[i] = s[i];
        gb.gameStateData.ReleaseGameSettingsData();
    }
    gb.gameStateData.Reset();
    if (u8* s = gb.gameStateData.GetGameSettingsData()) {
        for (int i = 0; i < 16; i++)
            s[i] = settings[i];
        gb.gameStateData.ReleaseGameSettingsData();
    }
    Cheat_EnableWeapons();
    gb.continuesLeft = 5;
    gGMState.SwitchState(gb.allLevels ? kGameStateLevelSelect : kGameStateLoading, kGameSwitchNow,
                         0);
}

void FrontEnd_Draw() {
    if (sIntro) {
        Video_Draw(sIntro, 0.5f, 0.0f);
        return;
    }
    DemoScreen_Draw();
    DrawCaption("Front end (stand-in): press Start");
}

void FrontEnd_Deinit() {
    Video_Destroy(sIntro);
    sIntro = nullptr;
    DemoScreen_Destroy();
}

void LevelSelect_Init() {}

void LevelSelect_Update() {
    InputDevices device = gb.input ? gb.input->device : 0;
    if (Input_WasButtonPressed(device, kInputButtonA, nullptr))
        gGMState.SwitchState(kGameStateLoading, kGameSwitchNow, 0);
    else if (Input_WasButtonPressed(device, kInputButtonB, nullptr))
        gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchNow, 0);
}

void LevelSelect_Draw() {
    if (View::pCurrentView) View::pCurrentView->ClearBuffer(24, 32, 64, 255);
    DrawCaption("Level select (stand-in): A loads the level, B returns");
}

void LevelSelect_Deinit() {}

void Autosave_Update() {}

void MemoryCard_InitModule() {
    const char* title = gNmbrOfStrings > 45 ? gpTranslation_StringArray[45] : nullptr;
    OrnMemoryCard_SetAppInfo(nullptr, title, nullptr);
    NyxMemoryCard::InitModule();
}

namespace {
template <typename Base> UIObjectDescriptor StandInType(const char* name) {
    return UIObjectDescriptor{name, &Base::descriptor, int(sizeof(Base)),
                              &Constructor<Base>::Construct, nullptr};
}
UIObjectDescriptor sNoisySystem = StandInType<UISystem>("NoisySystem");
UIObjectDescriptor sPromptText = StandInType<UIText>("PromptText");
UIObjectDescriptor sPromptGroup = StandInType<UIContainer>("PromptGroup");
UIObjectDescriptor sDorvinButton = StandInType<UIButton>("DorvinButton");
UIObjectDescriptor sCreditsScreen = StandInType<UIScreen>("CreditsScreen");
} // namespace

void EndOfGame_RegisterUITypes() {
    UIObjectDescriptor* types[] = {&sNoisySystem, &sPromptText, &sPromptGroup, &sDorvinButton,
                                   &sCreditsScreen};
    for (UIObjectDescriptor* t : types)
        if (!UIObjectDescriptor::Find(t->name)) UIObjectDescriptor::Register(t);
}
// ---- characters and drop shadows ----

void Enemy::RegisterEnemyShadows() {
    static const char* const kNames[] = {
        "BULLY",       "NINJA",  "TAVIK", "CANNIBAL", "CANNIBAL1", "CANNIBAL2", "DRAGON",
        "WitchDoctor", "PIRATE", "LEVI",  "MIREL",    "Vexotous",  "Zarn",      "NIN1",
        "NIN2",        "PIR1",   "PIR2",  "BUL",      "MRL",       "YQ",        "WQ"};
    for (const char* name : kNames)
        NyxTrelliPlayer::RegisterDropShadow(name, gEnemyStaticShadowNodes);
}
// ---- end of characters and drop shadows ----

// ---- Stand-ins for the event messages and triggers ----

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Hero ----

OrnProp* Hero_AsProp(Dorvin* hero) {
    return reinterpret_cast<OrnProp*>(hero);
}
bool Hero_IsGameOver(Dorvin*) {
    return false;
}
OrnVector3 Hero_GetPos(Dorvin* hero) {
    OrnProp* p = Hero_AsProp(hero);
    return p && p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// ---- Pause menu ----

static const char* sPauseScreen = nullptr;
static const int kPauseButton = 12;

void PauseMenu_Init() {
    sPauseScreen = nullptr;
}
void PauseMenu_Reset(const char* screen) {
    sPauseScreen = screen ? screen : "Scr_Pause";
    OSReport("pause: %s\n", sPauseScreen);
}
void PauseMenu_Update() {
    if (!sPauseScreen) return;
    // The pad: its absence is remembered, its return noted.
    int status = InGame_DeviceStatus();
    if (status == kInputStatusMissing)
        gb.padConnected = false;
    else if (status == kInputStatusReady)
        gb.padConnected = true;
    // The pause button closes the menu.
    if (gb.input && gb.input->current[kPauseButton] != 0.0f &&
        gb.input->previous[kPauseButton] == 0.0f) {
        OSReport("pause: closed\n");
        sPauseScreen = nullptr;
        gb.paused = false;
    }
}
void PauseMenu_Draw() {
    if (sPauseScreen) XFONTPrintf(40, 40, "PAUSE %s", sPauseScreen);
}
void PauseMenu_Deinit() {
    sPauseScreen = nullptr;
}
const char* PauseMenu_Screen() {
    return sPauseScreen;
}

// ---- Autosave ----

static int sAutosaveRequests = 0;

void Autosave_LoadResources() {}
void Autosave_FreeResources() {}
void Autosave_Activate() {
    sAutosaveRequests++;
    OSReport("autosave: request %d\n", sAutosaveRequests);
}
bool Autosave_IsActive() {
    return false;
}
void Autosave_Draw() {}
int Autosave_Requests() {
    return sAutosaveRequests;
}

// ---- Level module stand-ins ----

void Level_InitModuleStandIns() {}
void Level_DeinitModuleStandIns() {}
