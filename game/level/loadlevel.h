// Game state 3, "Loading": loads the current level of the progress data behind a loading
// screen with the level's name, picture and a progress bar. The state's own small UI system
// comes from "LevelLoading.ui"; its screen, a LoadingScreen, does one loading step per frame
// in a fixed order, each waiting for the asynchronous load before it, and asks for "InGame"
// with a cut when the level is complete.
#pragma once
#include "engine/core/math/vector.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uiwidgets.h"

class UISystem;

class LoadingScreen : public UIScreen {
  public:
    // The loading steps, in the order they run.
    enum {
        kLoadAskBanks = 3,
        kLoadWaitBanks = 4,
        kLoadStartLevel = 1,
        kLoadWaitPackage = 2,
        kLoadFinish = 5,
        kLoadDone = 0
    };
    int phase;
    float progress;
    float packageProgress;
    float soundProgress;
    float packageWeight;
    float soundWeight;
    int levelNumber;
    UIText* levelNameText;
    SliderBarImage* progressBar;
    UIImage* levelImage;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    void Resolve() override;
    void OnEnter() override;

    // One loading step (the phases in the order above).
    void Step();
    // The shares of the package and the level's sound bank in the bar from their sizes; both
    // a half when neither exists.
    void SetWeights(int packageSize, int soundSize);
};

// What the loading steps call in another module (the HUD's radar), so that a test can record
// where it falls among the steps.
struct LoadingCalls {
    void (*radarInit)();
};
LoadingCalls LoadingCalls_Engine();
extern LoadingCalls gLoadingCalls;

extern UISystem* pLoadingScreenSystem;

// Registers "LoadingScreen", "DorvinButton" and "SliderBarImage" unless already listed.
void LoadLevel_RegisterUITypes();

void LoadLevel_Init();
void LoadLevel_Update();
void LoadLevel_Draw();
void LoadLevel_Deinit();
