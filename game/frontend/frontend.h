// Game state 1, "FrontEnd": the front-end UI system loaded from "frontend.ui" (the notice,
// the title, the main menu, the options and the movies), a view of its own, the menu model
// "prop_frontend" that drops into view before the main menu, and a scrolling background of
// a blueprint and four logos. Everything it allocates comes from its state's heap mark.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

class View;
class NoisySystem;
class OrnAnimScript;
class UIScreen;
class UISystem;
class Material;

extern View* pFrontEndView;
extern NoisySystem* pFrontEndSystem;
extern OrnAnimScript* pFrontEnd;
extern UIScreen* pPressStartScreen;
extern UIScreen* pNewGameScreen;
extern UIScreen* pMainMenuScreen;
extern u8 bPackageLoading;
extern u8 bFirstTime;
extern u8 bAllowDraw;
extern u8 bDrawFrontEndModel;
extern Material* pBluePrint;
extern Material* pDorvinLogo;
extern OrnVector3 logo0Pos, logo1Pos, logo2Pos, logo3Pos;

// The screen point and depth at which the menu model is placed.
enum { kFrontEndModelX = 320, kFrontEndModelY = 230, kFrontEndModelDepth = 280 };

void FrontEnd_Init();
void FrontEnd_Update();
void FrontEnd_Draw();
void FrontEnd_Deinit();

// Loads "frontend.ui" into the front end's system, sends it Reset and pushes the screen the
// front end starts at (the notice on the run's first front end, unless a switch skips it;
// the main menu otherwise). The front end cannot go on without that screen: a layout that
// lacks it is unusable, named in one warning, and the disc counts as a wrong disc from then
// on (its message holds the game; the run ends with status 1). False then.
bool FrontEnd_LoadLayout(UISystem* system);

// The 23 element types of the front end, in their order.
void FrontEnd_RegisterUITypes();
// The console's language becomes current when its texts are on the disc (the language
// screen's default choice). Entering the front end does it, and so does skipping it.
void FrontEnd_ChooseLanguage();

// The pad watch of each update: the loss of the game's pad locks the front-end input; its
// return unlocks it, and a button held meanwhile is not a new press.
void FrontEnd_WatchPad();

// A material for flat screen pictures, with the given flags added; null when the data lack it.
Material* FrontEnd_CreateFlatMaterial(const char* name, u32 flags);
// A textured quad in 640 x 512 screen units, tinted by the colour; without a material, the
// colour alone.
void FrontEnd_ScreenQuad(Material* material, float x0, float y0, float x1, float y1,
                         const OrnVector4& colour);

// The background's materials: the blueprint given (the level select has its own) and the
// logo, with the logos at their starts. The level select shares this background.
void FrontEnd_BackGround_Init(const char* blueprint = "fx_blueprint");
void FrontEnd_BackGround_Update();
void FrontEnd_BackGround_Draw();
void FrontEnd_BackGround_Deinit();

// The menu model's "down" animation has ended (a missing script or animation counts as
// ended, so the menu still appears).
bool FrontEnd_ModelDown();
