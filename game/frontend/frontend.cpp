/*
 * Runs the front end from package load to teardown. FrontEnd_Init creates the view and the UI
 * system and starts the load; FrontEnd_Update polls it, builds the layout, model and background
 * once it is in, and from then on steps the screens, the model's animation and the drifting logos.
 * FrontEnd_Draw paints background, model and UI pages in that order. Two flags shared by update
 * and draw steer it: bDrawFrontEndModel shows the model with its background, and bAllowDraw holds
 * the UI pages back until the model's opening animation has ended.
 */
#include "game/frontend/frontend.h"

#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/package.h"
#include "engine/fx/animscript.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/translation.h"
#include "game/framework/gameglobals.h"
#include "game/savegame/autosave.h"
#include "game/frontend/extrasscreens.h"
#include "game/frontend/optionsscreens.h"
#include "game/frontend/titlescreens.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uipageview.h"
#include "ui/framework/uiwidgets.h"

View* pFrontEndView = nullptr;
NoisySystem* pFrontEndSystem = nullptr;
OrnAnimScript* pFrontEnd = nullptr;
UIScreen* pPressStartScreen = nullptr;
UIScreen* pNewGameScreen = nullptr;
UIScreen* pMainMenuScreen = nullptr;
u8 bPackageLoading = 0;
// Cleared by the first successful FrontEnd_LoadLayout and not set again by FrontEnd_Deinit, so a
// later visit skips the language choice and opens at the main menu.
u8 bFirstTime = 1;
u8 bAllowDraw = 0;
u8 bDrawFrontEndModel = 0;
Material* pBluePrint = nullptr;
Material* pDorvinLogo = nullptr;
OrnVector3 logo0Pos, logo1Pos, logo2Pos, logo3Pos;

namespace {
const char kLayout[] = "frontend.ui";
const char kPackage[] = "FrontEnd";
const char kModel[] = "prop_frontend";

// The four logos: start, half size, speed, and the x and y wrap limits and spans of the 4:3
// screen (widescreen moves the x limit 107 left and widens the x span by 214).
struct Logo {
    // Points at one of the global positions, which lets the table stay const while the logos move.
    OrnVector3* pos;
    float startX, startY, half, speedX, speedY, limit, spanX, spanY;
};
const Logo logos[4] = {
    {&logo0Pos, 320, 556, 32, 30, 20, -33, 705, 577},
    {&logo1Pos, 220, 256, 64, 20, 10, -65, 769, 641},
    {&logo2Pos, 120, 156, 32, 40, 35, -33, 705, 577},
    {&logo3Pos, 420, 56, 48, 30, 20, -49, 737, 609},
};

bool Widescreen() {
    return gb.gameStateData.GetScreenMode() != 0;
}

void StartModelAnim(const char* name) {
    if (!pFrontEnd) return;
    pFrontEnd->SetAnim(pFrontEnd->GetAnim(name), 1.0f, 0.0f, 0);
}

} // namespace

void FrontEnd_ChooseLanguage() {
    // The default language falls back to English when the console's is not on the disc.
    TranslationLanguage language = Translation_GetDefaultLanguage();
    if (language != Translation_GetLanguage()) Translation_SetLanguage(language);
}

void FrontEnd_RegisterUITypes() {
    UIObjectDescriptor* const types[] = {
        &MainMenuScreen::descriptor,       &GalleryButtonGroup::descriptor,
        &GalleryScreen::descriptor,        &PressStartScreen::descriptor,
        &OptionsSoundScreen::descriptor,   &OptionsScreenScreen::descriptor,
        &ControlOptionsScreen::descriptor, &ControlConfigScreen::descriptor,
        &SliderBarImage::descriptor,       &PromptText::descriptor,
        &PromptGroup::descriptor,          &DorvinButton::descriptor,
        &LanguageScreen::descriptor,       &NoisyButtonGroup::descriptor,
        &BonusMoviesScreen::descriptor,    &VolumeVideoScreen::descriptor,
        &SkipVideoScreen::descriptor,      &AnimorphicVideoScreen::descriptor,
        &NewGameVideoScreen::descriptor,   &CreditsScreen::descriptor,
        &CopyrightScreen::descriptor,      &TypeText::descriptor,
        &BioCardScreen::descriptor,
    };
    UIObjectDescriptor::RegisterAll(types);
}

void FrontEnd_Init() {
    // Only the first visit picks the language; later ones keep whatever is set by then.
    if (bFirstTime) FrontEnd_ChooseLanguage();
    pFrontEndView = ORN_NEW View();
    UI_InitPageView(pFrontEndView, 1.0471976f, 50.0f, 1000.0f, kUIPageLights);
    Autosave_Reset();
    pFrontEndSystem = static_cast<NoisySystem*>(NoisySystem::descriptor.Create());
    if (pFrontEndSystem) pFrontEndSystem->Init();
    // The types are registered before the load starts, because FinishLoading reads the layout from
    // a later update.
    FrontEnd_RegisterUITypes();
    bPackageLoading = 1;
    OrnPackage_Load(kPackage, false);
}

// Loss of the pad locks the front-end input until it is back; a button held while it comes
// back is not a new press.
void FrontEnd_WatchPad() {
    const int status = Input_GetDeviceStatus(gb.input ? gb.input->device : 0);
    NyxInput* in = UIInput();
    // padConnected remembers the last state acted on, so the lock and the input reset happen once
    // per change rather than on each update. A status other than 0, 2 or 3 leaves things as they
    // are.
    if (gb.padConnected && (status == 2 || status == 3)) {
        gb.padConnected = false;
        in->disabled = 1;
    } else if (!gb.padConnected && status == 0) {
        gb.padConnected = true;
        in->disabled = 0;
        in->Reset();
    }
}

bool FrontEnd_LoadLayout(UISystem* system) {
    const bool copyright = bFirstTime && !gb.straightToMainMenu && !gb.skipFrontEnd;
    const char* const screens[] = {copyright ? "Scr_Copyright" : "Scr_MainMenu", nullptr};
    if (!system->LoadLayout(kLayout, screens,
                            copyright ? "it has no copyright screen" : "it has no main menu",
                            "the game cannot go on without it: the disc counts as a wrong disc")) {
        FileSys_RefuseDisc();
        return false;
    }
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    system->Message(&reset);
    system->PushScreen(screens[0]);
    if (copyright) {
        bAllowDraw = 1;
    } else {
        bAllowDraw = 0;
        bDrawFrontEndModel = 1;
    }
    bFirstTime = 0;
    return true;
}

// The package is in: the sounds, the layout and its first screen, the model and background.
static void FinishLoading() {
    bPackageLoading = 0;
    NyxSound_Init("mainmenu");
    NoisySystem* system = pFrontEndSystem;
    if (system) FrontEnd_LoadLayout(system);
    pFrontEnd = OrnAnimScript::Create(kModel);
    StartModelAnim("down");
    if (system) {
        pPressStartScreen = ui_cast<UIScreen>(system->Find("Scr_PressStart"));
        pNewGameScreen = ui_cast<UIScreen>(system->Find("Scr_NewGameMovie"));
        pMainMenuScreen = ui_cast<UIScreen>(system->Find("Scr_MainMenu"));
    }
    FrontEnd_BackGround_Init();
    // Freed last, once the layout, model and background materials have been created.
    OrnPackage_Free();
}

// True as well when there is no model or animation to wait for; otherwise bAllowDraw would stay 0
// and the menu would never appear.
bool FrontEnd_ModelDown() {
    if (!pFrontEnd || !pFrontEnd->model || !pFrontEnd->current.anim) return true;
    return (pFrontEnd->current.state & kAnimStateEnded) != 0;
}

void FrontEnd_Update() {
    if (pFrontEndView) {
        if (Widescreen())
            pFrontEndView->SetAspectRatio(0.75f, 1.0f);
        else
            pFrontEndView->SetAspectRatio(1.0f, 1.0f);
    }
    FrontEnd_WatchPad();
    if (bPackageLoading) {
        // Nothing below runs until the package is in, but the aspect ratio and the pad watch above
        // are kept up during the load.
        if (!OrnPackage_IsLoaded(nullptr, nullptr)) return;
        FinishLoading();
    }
    NoisySystem* system = pFrontEndSystem;
    if (!system) return;
    system->Update();
    UIScreen* current = system->GetCurrentScreen();
    UIScreen* last = system->lastScreen;
    // Current and last screen stay the same over many updates, so the test of bDrawFrontEndModel
    // makes this fire once per change; without it "down" would restart on each update. The null
    // tests matter because a screen the layout lacks leaves its pointer null, and null would
    // otherwise match null.
    if (last && last == pPressStartScreen && current && current == pMainMenuScreen &&
        !bDrawFrontEndModel) {
        StartModelAnim("down");
        bAllowDraw = 0;
        bDrawFrontEndModel = 1;
    } else if (current && current == pNewGameScreen) {
        bDrawFrontEndModel = 0;
        bAllowDraw = 1;
    } else if (last && last == pMainMenuScreen && current && current == pPressStartScreen &&
               bDrawFrontEndModel) {
        bDrawFrontEndModel = 0;
    }
    if (bDrawFrontEndModel) {
        if (pFrontEnd && pFrontEnd->model && pFrontEnd->model->animation && pFrontEnd->current.anim)
            pFrontEnd->Animate(pFrontEnd->model->animation, -1);
        // Checked after the animation step, so the pages open in the same update in which "down"
        // ends. Setting bAllowDraw also keeps "radar" from being started again.
        if (!bAllowDraw && FrontEnd_ModelDown()) {
            StartModelAnim("radar");
            bAllowDraw = 1;
        }
    }
    FrontEnd_BackGround_Update();
}

void FrontEnd_Draw() {
    if (bPackageLoading || !pFrontEndSystem || !pFrontEndView) return;
    View* view = pFrontEndView;
    view->Use();
    view->ClearBuffer(0, 0, 0, 255);
    // The model needs the perspective view, the pages the flat one. The mode found here is put
    // back at the end.
    const bool was2D = UI_SetPageOrtho(view, false);
    if (bDrawFrontEndModel) {
        FrontEnd_BackGround_Draw();
        if (pFrontEnd && pFrontEnd->model) {
            Model* model = pFrontEnd->model;
            OrnVector3 at(0.0f, 0.0f, 0.0f);
            // Worked out at each draw, since FrontEnd_Update can switch the aspect ratio between
            // draws.
            view->TransformPoint2Dto3D(float(kFrontEndModelX), float(kFrontEndModelY),
                                       float(kFrontEndModelDepth), &at);
            Matrix m = Matrix::identity;
            m.SetTranslation(at);
            model->placement = m;
            model->SetLocalToWorldDirty();
            model->Draw(nullptr);
        }
    }
    UI_SetPageOrtho(view, true);
    if (bAllowDraw) {
        // Read at each draw, so that the options screen's change shows at once.
        RenderContext context;
        context.widescreen = Widescreen() ? 1 : 0;
        pFrontEndSystem->Draw(&context);
    }
    UI_SetPageOrtho(view, was2D);
}

// The null tests cover a visit that ends before FinishLoading has created the model and
// background.
void FrontEnd_Deinit() {
    FrontEnd_BackGround_Deinit();
    if (pFrontEnd) pFrontEnd->Destroy();
    pFrontEnd = nullptr;
    if (pFrontEndSystem) {
        pFrontEndSystem->FreeResources();
        pFrontEndSystem->Deinit();
        UIObject::FreeMemory(pFrontEndSystem);
        pFrontEndSystem = nullptr;
    }
    // These point at screens found inside the system just freed, so they must not outlive it.
    pPressStartScreen = pNewGameScreen = pMainMenuScreen = nullptr;
    Orn_Delete(pFrontEndView);
    pFrontEndView = nullptr;
    NyxSound_Deinit();
    // The input lock belongs to the front end's visit.
    UIInput()->disabled = 0;
    bDrawFrontEndModel = 0;
    bPackageLoading = 0;
    bAllowDraw = 0;
}

// ---- background ----

Material* FrontEnd_CreateFlatMaterial(const char* name, u32 flags) {
    Material* m = Material::Create(name);
    if (m) m->flags |= flags;
    return m;
}

// Draws an axis-aligned quad in page units, untextured if the material is null. The corners go top
// left, top right, bottom left, bottom right, the order a four-point strip needs to fill the
// rectangle.
void FrontEnd_ScreenQuad(Material* material, float x0, float y0, float x1, float y1,
                         const OrnVector4& colour) {
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    OrnPrimitive(kOrnPrimStrip, 1);
    OrnSetColour(colour);
    OrnBegin(4);
    OrnSetTexCoord1(0.0f, 0.0f);
    OrnSetPosition(x0, y0, 0.0f);
    OrnSetTexCoord1(1.0f, 0.0f);
    OrnSetPosition(x1, y0, 0.0f);
    OrnSetTexCoord1(0.0f, 1.0f);
    OrnSetPosition(x0, y1, 0.0f);
    OrnSetTexCoord1(1.0f, 1.0f);
    OrnSetPosition(x1, y1, 0.0f);
    OrnEnd();
}

// With depth test and write both off, draw order alone decides what covers what, so the model
// drawn afterwards is not hidden by the background.
void FrontEnd_BackGround_Init(const char* blueprint) {
    pBluePrint = FrontEnd_CreateFlatMaterial(blueprint, kMaterialNoZWrite | kMaterialNoZTest);
    pDorvinLogo =
        FrontEnd_CreateFlatMaterial("fx_logo_scroll", kMaterialNoZWrite | kMaterialNoZTest);
    for (const Logo& l : logos)
        *l.pos = OrnVector3(l.startX, l.startY, 0.0f);
}

void FrontEnd_BackGround_Update() {
    const bool wide = Widescreen();
    const float left = wide ? -107.0f : 0.0f, widen = wide ? 214.0f : 0.0f;
    for (const Logo& l : logos) {
        OrnVector3& p = *l.pos;
        p.x -= l.speedX * gUpdateTimeDelta;
        // The limit lies one unit beyond the point where the logo has fully left the screen, and
        // the span brings it back just outside the opposite edge. For half size 32 in 4:3, x = -33
        // becomes 672, which is 640 + 32; in widescreen -140 becomes 779, which is 747 + 32.
        // Adding the span instead of setting a position keeps any overshoot, so the motion stays
        // even.
        if (p.x < left + l.limit) p.x += l.spanX + widen;
        p.y -= l.speedY * gUpdateTimeDelta;
        // The height is the same in both modes, so y needs no widescreen correction: -33 + 577 =
        // 544, which is 512 + 32.
        if (p.y < l.limit) p.y += l.spanY;
    }
}

void FrontEnd_BackGround_Draw() {
    View* view = View::pCurrentView;
    const bool was2D = UI_SetPageOrtho(view, true);
    const float left = Widescreen() ? -107.0f : 0.0f;
    // In widescreen the quad runs from -107 to 747, as 640 - (-107) = 747, and so covers the extra
    // width on both sides.
    FrontEnd_ScreenQuad(pBluePrint, left, 0.0f, 640.0f - left, 512.0f, OrnVector4(1, 1, 1, 1));
    for (const Logo& l : logos) {
        const OrnVector3& p = *l.pos;
        FrontEnd_ScreenQuad(pDorvinLogo, p.x - l.half, p.y - l.half, p.x + l.half, p.y + l.half,
                            OrnVector4(1, 1, 1, 0.5f));
    }
    UI_SetPageOrtho(view, was2D);
}

void FrontEnd_BackGround_Deinit() {
    if (pBluePrint) pBluePrint->Destroy();
    if (pDorvinLogo) pDorvinLogo->Destroy();
    pBluePrint = pDorvinLogo = nullptr;
}
