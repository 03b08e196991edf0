/*
 * Runs the pause menu: it builds a view and a UI system from the layout, opens the menu at a named
 * screen, updates and draws it, and draws the frame behind its pages. PauseMenu_Init must come
 * first, and PauseMenu_Deinit takes everything down again. To open the menu, gb.paused is set and
 * PauseMenu_Reset pushes a screen and pauses the sound. Nothing closes it explicitly: when
 * PauseMenu_Update finds no current screen left, it clears gb.paused and resumes the sound. The
 * frame's materials and page pointers are shared by the drawing functions, and the current screen
 * decides which panel is drawn.
 */
#include "game/pause/pausemenu.h"

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "game/framework/gameglobals.h"
#include "game/frontend/frontend.h"
#include "game/frontend/optionsscreens.h"
#include "game/hud/hud.h"
#include "game/pause/pausepages.h"
#include "game/pause/pausescreens.h"
#include "game/savegame/autosave.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uipageview.h"
#include "ui/framework/uiwidgets.h"

// Null outside PauseMenu_Init and PauseMenu_Deinit. The functions below test it to tell whether
// there is a menu at all.
NoisySystem* pPauseMenuSystem = nullptr;
View* gpPauseScreenView = nullptr;

namespace {
const char kLayout[] = "pause.ui";
const char kMainScreen[] = "scr_main";
// The screens the menu opens at: its own, the restart question, the level page (its button)
// and the autosave's card screens.
const char* const kOpenedScreens[] = {
    kMainScreen, "Scr_RestartConfirm", "Scr_LevelInfo", "AutosaveCardRemoved",
    "MCQuery",   "MCAction",           nullptr};

// Created in PauseMenu_BackGround_Init and destroyed in PauseMenu_BackGround_Deinit.
Material* pfx_hud_corner = nullptr;
Material* pfx_hud_cornerbar = nullptr;
Material* pfx_hud_infoscrbit01 = nullptr;
Material* pfx_hud_infoscrbit02 = nullptr;
Material* pfx_hud_infoscrbit03 = nullptr;
Material* pfx_hud_buttonchoice = nullptr;
Material* pfx_hud_straight = nullptr;
Material* pfx_hud_radar = nullptr;
Material* pfx_hud_radar2 = nullptr;
Material* pwhite_prim = nullptr;

// Borrowed from the pause system and used just for comparison with the current screen. A page that
// is not found stays null and so matches nothing.
UIScreen* pMainMenu = nullptr;
UIScreen* pMapInfo = nullptr;
UIScreen* pLevelInfo = nullptr;
UIScreen* pCollectInfo = nullptr;
UIScreen* pEnemyInfo = nullptr;
UIScreen* pRuskoInfo = nullptr;
UIScreen* pToolInfo = nullptr;

// The pause view's lights point downwards, unlike the front end's and the HUD's.
const UIPageLights kLights = {
    OrnVector4(0.6f, 0.6f, 0.6f, 1.0f),
    {OrnVector4(0.5f, 0.5f, 0.5f, 1.0f), OrnVector4(0.75f, 0.75f, 0.75f, 1.0f),
     OrnVector4(0.5f, 0.5f, 0.5f, 1.0f)},
    {OrnVector3(-0.2f, -1.0f, 0.7f), OrnVector3(0.2f, -1.0f, 0.5f), OrnVector3(0.0f, 1.0f, 0.0f)},
};

// Ignores case, and a null on either side is no match, not even against another null.
bool SameName(const char* a, const char* b) {
    return a && b && Str_CompareIgnoreCase(a, b) == 0;
}

// Music, sounds and rumble are paused and resumed together: PauseMenu_Reset pauses them, and
// PauseMenu_Update resumes them when the menu closes.
void PauseAudio(bool pause) {
    NyxSound_PauseMusic(pause, true);
    Sound_PauseAll(pause);
    if (pause)
        OrnRumble_Pause();
    else
        OrnRumble_Resume();
}

// ---- the frame ----

// A corner of a piece: screen position and texture coordinates.
struct Corner {
    float x, y, u, v;
};

// Texture mappings of a rectangle, at its top-left, bottom-left, top-right and bottom-right.
struct Mapping {
    float uv[4][2];
};
// Mirroring swaps left and right, flipping swaps top and bottom.
const Mapping kPlain = {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
const Mapping kMirrored = {{{1, 0}, {1, 1}, {0, 0}, {0, 1}}};
const Mapping kFlipped = {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}};
const Mapping kMirroredFlipped = {{{1, 1}, {1, 0}, {0, 1}, {0, 0}}};
// The turned mappings run u along the rectangle's height, so that a texture drawn for horizontal
// rules can serve for vertical ones. In kTurned the bottom-left corner has u = 1, so u grows
// downwards; in kTurnedBack it grows upwards.
const Mapping kTurned = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
const Mapping kTurnedBack = {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}};
// Here u grows downwards as in kTurned, but v runs from right to left.
const Mapping kTurnedAcross = {{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};

const OrnVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const OrnVector4 kBacking(0.0f, 0.0f, 0.0f, 0.75f);

// One four-corner strip with the material in use; without texture coordinates when textured
// is false.
void Piece(Material* material, const OrnVector4& colour, const Corner (&c)[4],
           bool textured = true) {
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
    OrnPrimitive(kOrnPrimStrip, 0);
    // With an identity matrix the corners are taken directly as page coordinates.
    OrnSetMatrix(Matrix::identity);
    // The count has to match the four corners sent by the loop.
    OrnBegin(4);
    for (const Corner& k : c) {
        OrnSetColour(colour);
        if (textured) OrnSetTexCoord1(k.u, k.v);
        OrnSetPosition(k.x, k.y, 0.0f);
    }
    OrnEnd();
}

// An axis-aligned rectangle x0..x1 by y0..y1 with one of the mappings.
void Rect(Material* material, float x0, float x1, float y0, float y1, const Mapping& m,
          const OrnVector4& colour = kWhite, bool textured = true) {
    // The order is a zigzag, as a strip needs: the two triangles share the edge from bottom-left
    // to top-right. Going round the rectangle instead would make them cross.
    const Corner c[4] = {{x0, y0, m.uv[0][0], m.uv[0][1]},
                         {x0, y1, m.uv[1][0], m.uv[1][1]},
                         {x1, y0, m.uv[2][0], m.uv[2][1]},
                         {x1, y1, m.uv[3][0], m.uv[3][1]}};
    Piece(material, colour, c, textured);
}

// Corners given one by one (x, y) with a mapping.
void Quad(Material* material, const float (&xy)[4][2], const Mapping& m) {
    // The points must come in the same zigzag order as in Rect: top-left, bottom-left, top-right,
    // bottom-right.
    const Corner c[4] = {{xy[0][0], xy[0][1], m.uv[0][0], m.uv[0][1]},
                         {xy[1][0], xy[1][1], m.uv[1][0], m.uv[1][1]},
                         {xy[2][0], xy[2][1], m.uv[2][0], m.uv[2][1]},
                         {xy[3][0], xy[3][1], m.uv[3][0], m.uv[3][1]}};
    Piece(material, kWhite, c);
}

// The main-menu and general panels differ only in how high their top reaches.
void DrawPanel(bool mainMenu) {
    // The main menu's top edge lies 58 lower than that of the general panel (103 against 45),
    // which leaves room above it. The rules and corners move along with it, while the bottom edge
    // is the same for both.
    const float backTop = mainMenu ? 103.0f : 45.0f;
    const float ruleTop = mainMenu ? 94.0f : 36.0f, ruleBottom = mainMenu ? 114.0f : 56.0f;
    const float t = mainMenu ? 137.0f : 78.0f;
    const float cornerTop = mainMenu ? 73.0f : 15.0f, cornerBottom = mainMenu ? 137.0f : 79.0f;
    // The backing goes first. The frame's materials neither test nor write depth, so the order of
    // drawing alone decides what lies on top.
    Rect(pwhite_prim, 40, 600, backTop, 414, kPlain, kBacking, false);
    Rect(pfx_hud_straight, 76, 315, ruleTop, ruleBottom, kPlain);
    // The right half is mirrored so that both halves have u = 1 where they meet at x = 315, and
    // the seam does not show a jump in the texture.
    Rect(pfx_hud_straight, 315, 565, ruleTop, ruleBottom, kMirrored);
    Rect(pfx_hud_straight, 315, 565, 401, 422, kMirrored);
    Rect(pfx_hud_straight, 76, 315, 401, 422, kPlain);
    // The side rules are not quite upright: this one narrows from 22 at the top to 17 at the
    // bottom, and the right one widens from 18 to 23.
    const float left[4][2] = {{28, t}, {29, 374}, {50, t}, {46, 374}};
    Quad(pfx_hud_straight, left, kTurned);
    const float right[4][2] = {{594, t}, {592, 375}, {612, t}, {615, 375}};
    Quad(pfx_hud_straight, right, kTurnedBack);
    // Three corners are drawn here. The bottom-left one is left to PauseMenu_BackGround_Draw,
    // which adds it after any of the panels.
    Rect(pfx_hud_corner, 564, 630, 374, 438, kMirrored);
    Rect(pfx_hud_corner, 10, 76, cornerTop, cornerBottom, kFlipped);
    Rect(pfx_hud_corner, 564, 630, cornerTop, cornerBottom, kMirroredFlipped);
}

Material* FrameMaterial(const char* name) {
    // Frame pieces are flat overlays, so they neither test against the depth buffer nor leave
    // anything in it for the models on the pages.
    return FrontEnd_CreateFlatMaterial(name, kMaterialNoZTest | kMaterialNoZWrite);
}

UIScreen* Page(const char* name) {
    return pPauseMenuSystem ? ui_cast<UIScreen>(pPauseMenuSystem->Find(name)) : nullptr;
}

} // namespace

// Has to run before the layout is loaded, because the layout's objects are created through these
// descriptors.
void PauseMenu_RegisterUITypes() {
    UIObjectDescriptor* const types[] = {
        &PauseMainScreen::descriptor,      &PauseEnemyInfoScreen::descriptor,
        &PauseToolInfoScreen::descriptor,  &PauseCollectInfoScreen::descriptor,
        &PauseRuskoInfoScreen::descriptor, &PauseLevelInfoScreen::descriptor,
        &PauseMapInfoScreen::descriptor,   &DorvinButton::descriptor,
        &OptionsSoundScreen::descriptor,   &OptionsScreenScreen::descriptor,
        &ControlOptionsScreen::descriptor, &ControlConfigScreen::descriptor,
        &SliderBarImage::descriptor,       &PromptText::descriptor,
        &PromptGroup::descriptor,          &NoisyButtonGroup::descriptor,
        &RestartConfirmScreen::descriptor,
    };
    UIObjectDescriptor::RegisterAll(types);
}

// The order matters: the system exists before the types are registered, the types before the
// layout is loaded, and the layout before the frame looks up its pages.
void PauseMenu_Init() {
    gpPauseScreenView = ORN_NEW View();
    UI_InitPageView(gpPauseScreenView, 1.0472f, 50.0f, 1000.0f, kLights);
    if (View* v = gpPauseScreenView) {
        v->SetFogPlanes(0.0f, 0.0f);
        v->UseFog();
    }
    pPauseMenuSystem = static_cast<NoisySystem*>(NoisySystem::descriptor.Create());
    if (pPauseMenuSystem) pPauseMenuSystem->Init();
    PauseMenu_RegisterUITypes();
    if (pPauseMenuSystem) {
        // Without the screens the menu opens at, every opening pauses the game for one frame.
        if (pPauseMenuSystem->LoadLayout(kLayout, kOpenedScreens, "it has no pause screen",
                                         "the game pauses for one frame instead")) {
            // Reached only with a usable layout. Otherwise the system is kept without screens, and
            // the pointer still tells the rest of the game that it exists.
            pPauseMenuSystem->Resolve();
            pPauseMenuSystem->LoadResources();
        }
    }
    Autosave_EnableRemovalCheck(true);
    // Comes last because it finds the pages by name in the loaded layout. Any it cannot find are
    // drawn with the general panel.
    PauseMenu_BackGround_Init();
}

void PauseMenu_Deinit() {
    // The frame goes first, so that its borrowed page pointers are dropped before the screens they
    // point at are freed.
    PauseMenu_BackGround_Deinit();
    if (pPauseMenuSystem) {
        pPauseMenuSystem->FreeResources();
        pPauseMenuSystem->Deinit();
        UIObject::FreeMemory(pPauseMenuSystem);
        // From here on the autosave entry points and PauseMenu_Draw do nothing.
        pPauseMenuSystem = nullptr;
    }
    if (gpPauseScreenView) Orn_Delete(gpPauseScreenView);
    gpPauseScreenView = nullptr;
}

// Opens the menu at a screen, or at the main one when the name is null. It does not set gb.paused;
// the callers in this file set it just before, and without it PauseMenu_Update would not run the
// menu.
void PauseMenu_Reset(const char* screenName) {
    // Drops input from before the opening, so that a press meant for the game does not act on the
    // menu.
    UIInput()->Reset();
    const char* name = screenName ? screenName : kMainScreen;
    if (pPauseMenuSystem) {
        // The reset is sent before the push, so the new screen is opened on a system that has
        // already been reset.
        UIMessage reset = {kUIMessageReset, 0, nullptr};
        pPauseMenuSystem->Message(&reset);
        pPauseMenuSystem->PushScreen(name);
    }
    OSReport("pause: opened at %s\n", name);
    PauseAudio(true);
}

void PauseMenu_Update() {
    // The pad watch: its loss locks the menu's input, its return unlocks it for new presses.
    FrontEnd_WatchPad();
    // The pad is watched during play too; everything below is for the paused state only.
    if (!gb.paused) return;
    if (NoisySystem* system = pPauseMenuSystem) {
        system->Update();
        // Having no current screen is the signal to close, whether the player left the last screen
        // or the opening named one that does not exist.
        if (!system->GetCurrentScreen()) {
            gb.paused = false;
            // Keeps the press that closed the menu from reaching the game.
            if (gb.input) gb.input->Reset();
            PauseAudio(false);
            OSReport("pause: closed\n");
            // The screen left last tells why the menu closed. Closing from the restart question
            // gives the player 5 lives and 3 health for the new start, and the HUD's lives are
            // refreshed to match.
            UIScreen* last = system->lastScreen;
            if (last && SameName(last->id, "Scr_RestartConfirm")) {
                gb.gameStateData.SetDorvinCurrentLives(5);
                gb.gameStateData.SetDorvinCurrentHealth(3);
                FrontEnd_Hud_UpdateValue(HUD_LIVES);
            }
            // A screen name the layout lacks leaves an empty place on the stack; clear it
            // so that later openings do not fill the stack with empty places.
            if (system->top > 0) system->ClearStack(nullptr);
        }
    }
    PauseMenu_BackGround_Update();
}

// Draws the frame and then the screens in the menu's own view, and afterwards puts back the view
// that was in use.
void PauseMenu_Draw() {
    NoisySystem* system = pPauseMenuSystem;
    View* view = gpPauseScreenView;
    if (!system || !view) return;
    View* previous = View::pCurrentView;
    // Set on each draw, so a change of screen mode made in the options shows at once.
    if (gb.gameStateData.GetScreenMode() != 0)
        view->SetAspectRatio(0.75f, 1.0f);
    else
        view->SetAspectRatio(1.0f, 1.0f);
    // Must precede the frame, which works on the current view.
    view->Use();
    // Without this, depth left over from the game's scene could hide the models on the pages.
    view->ClearZBuffer();
    const bool was2D = UI_SetPageOrtho(view, true);
    // The frame comes before the screens so that their texts and models lie over it.
    PauseMenu_BackGround_Draw();
    RenderContext context;
    system->Draw(&context);
    UI_SetPageOrtho(view, was2D);
    if (previous) previous->Use();
}

// The two autosave entry points act only while the pause system exists (during play); the
// autosave forgets its target outside play without pausing anything.
void PauseMenu_ShowAutosaveCardRemovedScreen() {
    if (!pPauseMenuSystem) return;
    if (!gb.paused) {
        gb.paused = true;
        PauseMenu_Reset("AutosaveCardRemoved");
    } else {
        NoisySystem* system = pPauseMenuSystem;
        // When the menu is already open, the autosave warning is replaced, so that leaving this
        // screen does not lead back to an outdated warning. Any other screen stays underneath and
        // is returned to.
        UIScreen* current = system->GetCurrentScreen();
        if (current && SameName(current->id, "AutosaveWarning"))
            system->ChangeScreen("AutosaveCardRemoved");
        else
            system->PushScreen("AutosaveCardRemoved");
    }
}

// Opens the menu at the given screen, or puts the screen on top of the open menu. Unlike the
// function above, it never replaces the current screen.
void PauseMenu_ShowAutosaveErrorScreen(const char* screenName) {
    if (!pPauseMenuSystem) return;
    if (!gb.paused) {
        gb.paused = true;
        PauseMenu_Reset(screenName);
    } else {
        pPauseMenuSystem->PushScreen(screenName);
    }
}

// The id of the current screen, or null when there is no system or no screen is open. The string
// belongs to the screen, so it should not be kept beyond the screen's life.
const char* PauseMenu_Screen() {
    UIScreen* current = pPauseMenuSystem ? pPauseMenuSystem->GetCurrentScreen() : nullptr;
    return current ? current->id : nullptr;
}

bool PauseMenu_HasSystem() {
    return pPauseMenuSystem != nullptr;
}

// ---- the frame ----

void PauseMenu_BackGround_Init() {
    pfx_hud_corner = FrameMaterial("fx_hud_corner");
    pfx_hud_cornerbar = FrameMaterial("fx_hud_cornerbar");
    pfx_hud_infoscrbit01 = FrameMaterial("fx_hud_infoscrbit01");
    pfx_hud_infoscrbit02 = FrameMaterial("fx_hud_infoscrbit02");
    pfx_hud_infoscrbit03 = FrameMaterial("fx_hud_infoscrbit03");
    pfx_hud_buttonchoice = FrameMaterial("fx_hud_buttonchoice");
    pfx_hud_straight = FrameMaterial("fx_hud_straight");
    pfx_hud_radar = FrameMaterial("fx_hud_radar");
    pfx_hud_radar2 = FrameMaterial("fx_hud_radar2");
    pwhite_prim = FrameMaterial("white_prim");
    // These need the layout to be loaded already. Without a system each of them becomes null.
    pMainMenu = Page("Scr_Main");
    pMapInfo = Page("Scr_MapInfo");
    pLevelInfo = Page("Scr_LevelInfo");
    pCollectInfo = Page("Scr_CollectInfo");
    pEnemyInfo = Page("Scr_EnemyInfo");
    pRuskoInfo = Page("Scr_RuskoInfo");
    pToolInfo = Page("Scr_ToolInfo");
}

void PauseMenu_BackGround_Deinit() {
    // The screens belong to the pause system, so their pointers are only cleared; the materials
    // are this file's own and are destroyed below.
    pMainMenu = pMapInfo = pLevelInfo = pCollectInfo = nullptr;
    pEnemyInfo = pRuskoInfo = pToolInfo = nullptr;
    // Holds the addresses of the variables, so that the loop can clear each one after destroying
    // its material and a second call finds nothing to destroy.
    Material** materials[] = {&pfx_hud_corner,       &pfx_hud_cornerbar,    &pfx_hud_infoscrbit01,
                              &pfx_hud_infoscrbit02, &pfx_hud_infoscrbit03, &pfx_hud_buttonchoice,
                              &pfx_hud_straight,     &pfx_hud_radar,        &pfx_hud_radar2,
                              &pwhite_prim};
    for (Material** m : materials) {
        if (*m) (*m)->Destroy();
        *m = nullptr;
    }
}

// The frame has no state that changes over time.
void PauseMenu_BackGround_Update() {}

void PauseMenu_BackGround_Draw() {
    View* view = View::pCurrentView;
    // PauseMenu_Draw has already set this projection. Saving and restoring it here lets the frame
    // be drawn on its own as well.
    const bool was2D = UI_SetPageOrtho(view, true);
    // The bar along the bottom and its two ends.
    const Corner bar[4] = {{40, 439, 0.001f, 0},
                           {32, 483, 0.001f, 0.19f},
                           {596, 439, 0.05f, 0},
                           {604, 483, 0.05f, 0.19f}};
    // The bar is a trapezium, 8 wider at each end along the bottom (32 to 604) than along the top
    // (40 to 596), and is drawn at 0.7 opacity.
    Piece(pfx_hud_radar, OrnVector4(1, 1, 1, 0.7f), bar);
    Rect(pfx_hud_buttonchoice, 430, 530, 411, 511, kPlain);
    Rect(pfx_hud_radar2, 14, 62, 434, 486, kPlain);
    Rect(pfx_hud_radar2, 574, 622, 434, 486, kMirrored);
    // The page's panel.
    UIScreen* current = pPauseMenuSystem ? pPauseMenuSystem->GetCurrentScreen() : nullptr;
    // The test for null matters: without it, having no current screen would match a page that was
    // not found, as both are null.
    if (current && current == pMainMenu)
        PauseMenu_BackGround_DrawMainMenu();
    else if (current && (current == pMapInfo || current == pLevelInfo || current == pCollectInfo ||
                         current == pEnemyInfo || current == pRuskoInfo || current == pToolInfo))
        PauseMenu_BackGround_DrawGameInfo();
    else
        PauseMenu_BackGround_DrawGeneral();
    // Drawn after the panel because it covers the bottom-left corner that each of the three panels
    // leaves open.
    Rect(pfx_hud_cornerbar, 14, 80, 364, 430, kPlain);
    // The strip along the left edge.
    const Corner strip[4] = {
        {-16, 342, 0.08f, 0}, {-16, 511, 0.8f, 0}, {16, 342, 0.08f, 0.19f}, {16, 511, 0.8f, 0.19f}};
    // The strip reaches from -16 to 16, so it is centred on x = 0, and u runs down its length from
    // 0.08 to 0.8.
    Piece(pfx_hud_radar, kWhite, strip);
    UI_SetPageOrtho(view, was2D);
}

void PauseMenu_BackGround_DrawMainMenu() {
    DrawPanel(true);
}

void PauseMenu_BackGround_DrawGeneral() {
    DrawPanel(false);
}

// Draws two panels side by side, a tall one on the left and a lower one on the right. Their
// backings meet exactly at x = 380; as they are translucent, an overlap would show as a darker
// band.
void PauseMenu_BackGround_DrawGameInfo() {
    Rect(pwhite_prim, 40, 380, 45, 414, kPlain, kBacking, false);
    Rect(pfx_hud_straight, 76, 345, 36, 56, kPlain);
    Rect(pfx_hud_straight, 76, 345, 401, 422, kPlain);
    const float left[4][2] = {{28, 78}, {29, 374}, {50, 78}, {46, 374}};
    Quad(pfx_hud_straight, left, kTurned);
    // Like kMirrored, but starting a quarter of the way into the texture, because this corner is
    // cut short where the right panel joins. highCorner does the same for the flipped corner at
    // the top.
    const Mapping lowCorner = {{{1, 0.25f}, {1, 1}, {0, 0.25f}, {0, 1}}};
    Rect(pfx_hud_corner, 344, 410, 390, 442, lowCorner);
    Rect(pfx_hud_corner, 10, 76, 15, 79, kFlipped);
    const Mapping highCorner = {{{1, 1}, {1, 0.25f}, {0, 1}, {0, 0.25f}}};
    Rect(pfx_hud_corner, 344, 410, 15, 65, highCorner);
    Rect(pwhite_prim, 380, 600, 65, 390, kPlain, kBacking, false);
    // The right panel's height divided by four: (390 - 65) / 4 = 81.25. Each edge piece is
    // repeated four times instead of being stretched over the full 325.
    const float quarters[5] = {65.0f, 146.25f, 227.5f, 308.75f, 390.0f};
    // This column covers the join of the two backings at x = 380, and the next one covers the
    // right panel's outer edge at x = 600.
    for (int i = 0; i < 4; i++)
        Rect(pfx_hud_infoscrbit03, 372, 390, quarters[i], quarters[i + 1], kTurnedAcross);
    for (int i = 0; i < 4; i++)
        Rect(pfx_hud_infoscrbit02, 590, 615, quarters[i], quarters[i + 1], kTurnedAcross);
    // The two end pieces are centred on the right panel's top and bottom edges, y = 65 and y =
    // 390, and are drawn last so that they cover the ends of the outer column.
    Rect(pfx_hud_infoscrbit01, 580, 640, 55, 75, kMirroredFlipped);
    Rect(pfx_hud_infoscrbit01, 580, 640, 380, 400, kMirroredFlipped);
}
