// Game state 2, "LevelSelect": between levels the player picks the next one on a 3D map of
// the 13 levels, in a UI system of its own loaded from "LevelSelect.ui", over the front
// end's blueprint background. The screen leaves to the loading state with the chosen level,
// or back to the front end through its exit button (or B when the player came from there).
#pragma once
#include "console/types.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class View;
class Model;
class OrnAnimScript;

extern View* pLevelSelectView;
extern NoisySystem* pLevelSelectSystem;
extern u8 bLevelSelectPackageLoading;

void LevelSelect_Init();
void LevelSelect_Update();
void LevelSelect_Draw();
void LevelSelect_Deinit();
// The element types the state's layout uses (each added once).
void LevelSelect_RegisterUITypes();

enum {
    kLevelSelectLevels = 13,
    kLevelSelectExit = 13, // the exit button's index in "LevelSelectButtons"
};

// The chips a level needs collected over the whole game before A starts it (0: none).
int LevelSelect_ChipsNeeded(int level);
// The idol a level needs collected before A starts it (-1: none).
int LevelSelect_IdolNeeded(int level);

class LevelSelectScreen : public UIScreen {
  public:
    u8 confirmMode;
    int chipsTotal;
    OrnAnimScript* map;
    PromptGroup* promptBar;
    UIObject* promptBack;
    UIObject* promptUpDown;
    UIObject* promptLeftRight;
    UIObject* promptInfo;
    UIText* txtLevelName;
    UIText* txtUnlock;
    UIObject* mdlMap;
    NoisyButtonGroup* buttons;
    NoisyButtonGroup* confirm;
    UIContainer* infoDisplay;
    UIText* txtNavChip;
    UIText* txtWhiteCandy;
    UIText* txtMovieBonus;
    UIText* txtToolParts;
    UIText* txtInvPieces;
    UIObject* mdlNavChip;
    UIObject* mdlWhiteCandy;
    UIObject* mdlMovieBonus;
    Model* chipModel;
    Model* candyModel;
    Model* cameraModel;
    // The texts built at run time, shown through their elements.
    char unlockText[64];
    char navChipText[16];
    char whiteCandyText[16];
    char movieBonusText[16];
    char toolPartsText[64];
    char invPiecesText[64];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void LoadResources() override;
    void FreeResources() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;

    void GotoLevel();
    void ShowSelection(int from, int to);
    void DrawLevelInfo(RenderContext* context);
    // The selected button's index (0..12 a level, 13 the exit), or -1 without the group.
    int Selection() const;
    // Whether the player may leave with B (the previous state was the front end).
    static bool FromFrontEnd();
    // The chips collected over all levels.
    static int CountChips();

  private:
    void ShowMarker(int level, bool highlighted);
    void ShowExit(bool highlighted);
    void EnableSubObject(const char* name, bool on);
    void LeaveConfirm();
    void CloseInfo();
    void Move(int message);
    void UpdateUnlockText();
};
