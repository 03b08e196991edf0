#include "game/framework/standins.h"

#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/fx/water.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/render/blitter.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/framework/demolevel.h"
#include "game/framework/demoscreen.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"
#include "game/framework/shadownodes.h"
#include "game/framework/trelliplayer.h"

float Level_GetWorldMinY() {
    if (!gb.collisionManager) return 0.0f;
    return gb.collisionManager->GetBounds().min.y;
}

// ---- Game shell ----

const char* const Level::pLevelNames[kLevelCount] = {
    "w1a", "w2a", "w2b", "w2c", "w3a", "w3b", "w3c", "w5a", "w5b", "w5c", "w6a", "w6b", "w6c"};

int Level::GetLevelNmbrFromName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kLevelCount; i++)
        if (Str_CompareIgnoreCase(pLevelNames[i], name) == 0) return i;
    return -1;
}

void Level::InitModule() {
    OrnWater_InitModule(32);
}

void Level::DeinitModule() {
    OrnWater_DeinitModule();
}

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

void FrontEnd_Init() {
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

// The demo disc's one level, loaded whatever level the progress data names.
static const char kDemoLevelFile[] = "demo01";

void LoadLevel_Init() {
    gb.level.levelNumber = gb.gameStateData.GetCurrentLevel();
    DemoLevel_Load(kDemoLevelFile);
}

void LoadLevel_Update() {
    gGMState.SwitchState(kGameStateInGame, kGameSwitchCut, 0);
}

void LoadLevel_Draw() {}

void LoadLevel_Deinit() {}

// The final level's controller asks for the credits this long after the level started.
static const float kEndOfGameDelay = 2.0f;
static bool sEndOfGameRequested = false;

void InGame_Init() {
    gb.levelOnEntry = gb.gameStateData.GetCurrentLevel();
    sEndOfGameRequested = false;
}

void InGame_Update() {
    gb.levelTime += gUpdateTimeDelta;
    DemoLevel_Update();
    if (!sEndOfGameRequested && gGMState.timeInState >= kEndOfGameDelay &&
        System_GetCommandLineParameter("endofgame", false)) {
        sEndOfGameRequested = true;
        gGMState.SwitchState(kGameStateEndOfGame, kGameSwitchNow, 0);
    }
}

void InGame_Draw() {
    DemoLevel_BeginFrame();
    DemoScreen_Draw();
    DemoLevel_Draw();
}

void InGame_Deinit() {
    DemoLevel_Unload();
}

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

// ---- cutscene playback: screen effects and cutscene events ----

void ControlFloat::SetTarget(float newTarget, float seconds) {
    if (newTarget == target) return;
    target = newTarget;
    // No time: the whole distance in one step.
    step = seconds > 0.0f ? (target - value) / (30.0f * seconds) : target - value;
}

void ControlFloat::Update() {
    if (value == target) return;
    // A step that does not lead to the target (value or target written directly since the
    // step was sized) would never arrive: the value arrives at once instead.
    if ((value < target && step <= 0.0f) || (value > target && step >= 0.0f)) {
        value = target;
        return;
    }
    value += step;
    if ((step > 0.0f && value > target) || (step < 0.0f && value < target)) value = target;
}

int ScreenMask::state = 0;
int ScreenMask::material = 1;

void ScreenMask::SetState(int newState, int withMaterial) {
    state = newState;
    material = withMaterial;
}

ControlFloat ScreenEffect::screenAlpha;
ControlFloat ScreenEffect::borderAlpha;

void ScreenEffect::Reset() {
    screenAlpha = ControlFloat();
    borderAlpha = ControlFloat();
    ScreenMask::state = 0;
}

void ScreenEffect::Update() {
    screenAlpha.Update();
    borderAlpha.Update();
    if (ScreenMask::state == 1)
        ScreenMask::state = 2;
    else if (ScreenMask::state == 3)
        ScreenMask::state = 0;
}

// Black with an opacity of 0..1 (the blitter's alpha runs to 128).
static unsigned BlackWithAlpha(float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    return unsigned(alpha * 128.0f + 0.5f) << 24;
}

void ScreenEffect::Draw() {
    const float kBorderHeight = 64.0f;
    float b = borderAlpha.value;
    if (b > 0.0f) {
        Blitter_UntexturedImage bars[2] = {
            {0, 0, 640, kBorderHeight * b, 0.0f, BlackWithAlpha(b)},
            {0, 512 - kBorderHeight * b, 640, 512, 0.0f, BlackWithAlpha(b)}};
        bars[0].Draw(2);
    }
    float a = ScreenMask::state == 1 || ScreenMask::state == 2 ? 1.0f : screenAlpha.value;
    if (a > 0.0f) {
        Blitter_UntexturedImage quad = {0, 0, 640, 512, 0.0f, BlackWithAlpha(a)};
        quad.Draw(1);
    }
}

void CutsceneEvents::Init() {
    *this = CutsceneEvents();
}

void CutsceneEvents::HandleEvent(const char* text, bool paused) {
    handled++;
    OSReport("CutsceneEvent: %s%s\n", text ? text : "", paused ? " (paused)" : "");
}
// ---- end of cutscene playback ----
