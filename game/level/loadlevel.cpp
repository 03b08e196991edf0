#include "game/level/loadlevel.h"

#include <cstdio>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/translation.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "game/framework/gamestatemachine.h"
#include "game/triggers/playonce.h"
#include "game/props/switches/lever.h"
#include "game/hud/hud.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(LoadingScreen, &UIScreen::descriptor);

UISystem* pLoadingScreenSystem = nullptr;

namespace {
const int kLevelNameStrings = 730; // translation string of level 0's name
const char kLoadingLayout[] = "LevelLoading.ui";
const char kLoadingScreen[] = "Scr_LoadLevel";

// The loading steps when the layout gives no loading screen: the same screen object, not in
// any UI system, stepped each frame and never drawn.
LoadingScreen sScreenless{};
bool sLoadingWithoutScreen = false;

int PackageSize(const char* name) {
    int bytes = 0, files = 0;
    return OrnPackage_GetInfo(name, &bytes, &files) ? bytes : 0;
}

// The size of the level's sound bank; a missing or empty bank is named.
int SoundBankSize(const char* level) {
    char name[48];
    snprintf(name, sizeof(name), "SFX_%s%s", level, ".gsb");
    int size = 0;
    const bool found = FileSys_Exists(name, &size);
    if (!found || size <= 0)
        FileSys_WarnUnusable(name, found ? "it is empty" : "it is missing",
                             "the level has no sounds of its own");
    return found ? size : 0;
}
} // namespace

LoadingCalls LoadingCalls_Engine() {
    LoadingCalls c{};
    c.radarInit = FrontEnd_Radar_Init;
    return c;
}

LoadingCalls gLoadingCalls = LoadingCalls_Engine();

// ---- LoadingScreen ----

void LoadingScreen::Init() {
    UIScreen::Init();
    progress = packageProgress = soundProgress = 0.0f;
    packageWeight = soundWeight = 0.0f;
    phase = kLoadAskBanks;
    levelNumber = gb.gameStateData.GetCurrentLevel();
    levelNameText = nullptr;
    progressBar = nullptr;
    levelImage = nullptr;
}

void LoadingScreen::Deinit() {
    UIScreen::Deinit();
}

void LoadingScreen::Resolve() {
    UIScreen::Resolve();
    levelNameText = ui_cast<UIText>(Find("Txt_LevelName"));
    progressBar = ui_cast<SliderBarImage>(Find("Bar_Progress"));
    levelImage = ui_cast<UIImage>(Find("Img_Level"));
    if (!progressBar) OSReport("LoadingScreen: no slider bar \"Bar_Progress\"\n");
    if (levelNameText) {
        levelNameText->stringId = kLevelNameStrings + levelNumber;
        if (levelNameText->stringId >= gNmbrOfStrings ||
            !gpTranslation_StringArray[levelNameText->stringId])
            OSReport("LoadingScreen: no translation string %d for the level's name\n",
                     levelNameText->stringId);
    }
    const char* name = gLevelNames[levelNumber >= 0 && levelNumber < kLevelCount ? levelNumber : 0];
    if (levelImage) {
        char texture[32];
        snprintf(texture, sizeof(texture), "Loading_%s", name + 1);
        if (levelImage->textureName) menuStrings.Remove(levelImage->textureName);
        levelImage->textureName = menuStrings.Add(texture);
    }
}

void LoadingScreen::SetWeights(int packageSize, int soundSize) {
    float total = float(packageSize) + float(soundSize);
    // Neither a package nor a bank: each gets half rather than a division by zero.
    if (!(total > 0.0f)) {
        packageWeight = soundWeight = 0.5f;
        return;
    }
    packageWeight = float(packageSize) / total;
    soundWeight = float(soundSize) / total;
}

void LoadingScreen::OnEnter() {
    UIScreen::OnEnter();
    const char* name = gLevelNames[levelNumber >= 0 && levelNumber < kLevelCount ? levelNumber : 0];
    int packageSize = PackageSize(name);
    int soundSize = SoundBankSize(name);
    if (packageSize <= 0) OSReport("LoadingScreen: level %s has no package\n", name);
    SetWeights(packageSize, soundSize);
}

void LoadingScreen::Step() {
    int level = gb.gameStateData.GetCurrentLevel();
    const char* name = gLevelNames[level >= 0 && level < kLevelCount ? level : 0];
    switch (phase) {
    case kLoadAskBanks: // the level's sound banks are asked for
        NyxSound_LoadLevelBanks(name);
        phase = kLoadWaitBanks;
        break;
    case kLoadWaitBanks: // until they are in
        if (NyxSound_AreLevelBanksLoaded(&soundProgress)) phase = kLoadStartLevel;
        break;
    case kLoadStartLevel: // the level starts, and its package is asked for
        PlayOnceController::PrepareForLevelLoad();
        // The gust fans' shared rate starts each level at rest.
        LeverProp_ResetFanRate();
        gLoadingCalls.radarInit();
        gLevel.Init(level);
        OrnPackage_Load(name, true);
        phase = kLoadWaitPackage;
        break;
    case kLoadWaitPackage: // once the package is in: the level's resources, then the package's
                           // memory back
        if (OrnPackage_IsLoaded(&packageProgress, nullptr)) {
            gLevel.CreateNormalResources();
            OrnPackage_Free();
            phase = kLoadFinish;
        }
        break;
    case kLoadFinish: // the level complete: on to play, with a cut
        gLevel.FinaliseResources();
        gGMState.SwitchState(kGameStateInGame, kGameSwitchCut, 0);
        phase = kLoadDone;
        break;
    default:
        break;
    }
}

void LoadingScreen::Update() {
    UIScreen::Update();
    Step();
    progress = packageProgress * packageWeight + soundProgress * soundWeight;
    if (progressBar) progressBar->SetBarLength(progress);
}

void LoadingScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
}

// ---- the state ----

void LoadLevel_RegisterUITypes() {
    UIObjectDescriptor* const types[] = {&LoadingScreen::descriptor, &DorvinButton::descriptor,
                                         &SliderBarImage::descriptor};
    UIObjectDescriptor::RegisterAll(types);
}

void LoadLevel_Init() {
    NyxSound_StopMusic(0.0f);
    // A package load still running is finished and freed before anything else is made; the
    // wait goes through the engine's blocking wait, so the idle function keeps running.
    float fraction = 0.0f;
    while (!OrnPackage_IsLoaded(&fraction, nullptr)) {
        OrnPackage_Update();
        OS_WaitPoint();
    }
    OrnPackage_Free();
    OrnHeap::ActivateTempMemOverride();
    UIObjectDescriptor* systemType = &UISystem::descriptor;
    pLoadingScreenSystem = static_cast<UISystem*>(systemType->Create());
    const char* const screens[] = {kLoadingScreen, nullptr};
    const char* result = "loading without a loading screen";
    bool usable = false;
    if (pLoadingScreenSystem) {
        pLoadingScreenSystem->Init();
        LoadLevel_RegisterUITypes();
        usable =
            pLoadingScreenSystem->LoadLayout(kLoadingLayout, screens, "it has no loading screen",
                                             result, &LoadingScreen::descriptor);
        if (usable) {
            pLoadingScreenSystem->Resolve();
            pLoadingScreenSystem->LoadResources();
            UIMessage reset = {kUIMessageReset, 0, nullptr};
            pLoadingScreenSystem->Message(&reset);
            pLoadingScreenSystem->PushScreen(kLoadingScreen);
        } else {
            pLoadingScreenSystem->Deinit();
            UIObject::FreeMemory(pLoadingScreenSystem);
            pLoadingScreenSystem = nullptr;
        }
    } else {
        FileSys_WarnUnusable(kLoadingLayout, "the UI system could not be made", result);
    }
    OrnHeap::DeactivateTempMemOverride();
    // Without its screen the level still loads, step by step as the screen would load it.
    sLoadingWithoutScreen = !usable;
    if (sLoadingWithoutScreen) {
        sScreenless.Init();
        sScreenless.OnEnter();
    }
}

void LoadLevel_Update() {
    if (pLoadingScreenSystem) pLoadingScreenSystem->Update();
    if (sLoadingWithoutScreen) sScreenless.Update();
}

void LoadLevel_Draw() {
    View* view = View::pCurrentView ? View::pCurrentView : gb.view;
    if (!view) return;
    view->ClearBuffer(0, 0, 0, 255);
    if (!pLoadingScreenSystem) return;
    bool was2D = view->SetOrtho(true, 640.0f, 512.0f);
    RenderContext context;
    pLoadingScreenSystem->Draw(&context);
    view->SetOrtho(was2D, 640.0f, 512.0f);
}

void LoadLevel_Deinit() {
    OrnHeap::ActivateTempMemOverride();
    if (pLoadingScreenSystem) {
        pLoadingScreenSystem->FreeResources();
        pLoadingScreenSystem->Deinit();
        UIObject::FreeMemory(pLoadingScreenSystem);
        pLoadingScreenSystem = nullptr;
    }
    OrnHeap::DeactivateTempMemOverride();
    if (sLoadingWithoutScreen) sScreenless.Deinit();
    sLoadingWithoutScreen = false;
}
