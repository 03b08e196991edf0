/*
 * Runs the level map as a game state: it sets up a view and a UI system, waits for a package, then
 * updates and draws one screen until that screen switches the state. The free functions own the
 * view, the system and the loading flag; until the flag clears, updates only poll the package and
 * nothing is drawn. Screen input moves a selection in a button group, and map markers, prompts and
 * the level name are changed to match it. A chosen level goes through the lock tests and the disc
 * test before its number is stored in the game data and the loading state is requested. Drawing
 * puts the 3D models down first and the 2D elements over them.
 */
#include "game/frontend/levelselect.h"

#include <cstdio>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "game/frontend/frontend.h"
#include "game/level/level.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uiformat.h"
#include "ui/framework/uipageview.h"

// Both objects live from LevelSelect_Init to LevelSelect_Deinit, which sets the pointers back to
// null; the update and draw functions test them before use.
View* pLevelSelectView = nullptr;
NoisySystem* pLevelSelectSystem = nullptr;
u8 bLevelSelectPackageLoading = 0;

UI_DESCRIPTOR_DEFINE(LevelSelectScreen, &UIScreen::descriptor);

namespace {
const char kLayout[] = "LevelSelect.ui";
const char kPackage[] = "LevelSelect";
const char kMap[] = "prop_map";
const char kBlueprint[] = "fx_blueprint02";
// The map is placed nearer than the pickups (420 against 500), which is why DrawLevelInfo clears
// the depth buffer before drawing the pickups.
const float kMapDepth = 420.0f;
const float kPickupDepth = 500.0f;
const float kPickupScale = 0.75f;
const float kQuarterTurn = 0.78539816f; // pi / 4
const int kStartBattery = 50;

// Rejects both the "no group" selection (-1) and the exit's index (13), so it doubles as the test
// for "a level is selected" before the per-level tables are indexed.
bool InRange(int level) {
    return level >= 0 && level < kLevelSelectLevels;
}

// The first level after `level` that this disc holds (the only ones a player can choose), or
// -1 after the last.
int NextOnDisc(int level) {
    // An input outside the table ends the search at once. Level 12 passes this test, but the loop
    // then starts at 13 and does not run, so the result is -1 as well.
    if (!InRange(level)) return -1;
    for (int next = level + 1; InRange(next); next++)
        if (Level::IsOnDisc(next)) return next;
    return -1;
}

bool Widescreen() {
    return gb.gameStateData.GetScreenMode() != 0;
}

// The all-levels switch or a start level from the command line opens every level.
bool EverythingOpen() {
    return gb.allLevels || gb.startLevel != -1;
}

// A null target is ignored, so callers can pass the result of a child lookup or an unresolved
// pointer without testing it first.
void Send(UIObject* to, int id, int arg = 0) {
    if (!to) return;
    UIMessage m = {id, arg, nullptr};
    to->Message(&m);
}

// Shown and enabled, or hidden and disabled.
void Offer(UIObject* o, bool on) {
    Send(o, on ? kUIMessageEnable : kUIMessageDisable);
    Send(o, on ? kUIMessageShow : kUIMessageHide);
}

// A text shows a string the screen keeps (null: nothing). A pooled text the layout gave is
// released first, so that the element never holds both.
void ShowText(UIText* t, const char* s) {
    // Only the pointer is stored, so the string must stay valid for as long as the element shows
    // it. The screen therefore passes its own member arrays, and rewriting an array changes the
    // shown text.
    if (!t) return;
    if (t->text && menuStrings.Remove(t->text)) t->text = nullptr;
    t->text = s;
    t->stringId = -1;
}

// The counterpart of ShowText: the direct text is cleared and the id set, so an element carries
// either a string or an id. An id of -1 stands for no string.
void ShowStringId(UIText* t, int id) {
    if (!t) return;
    if (t->text && menuStrings.Remove(t->text)) t->text = nullptr;
    t->text = nullptr;
    t->stringId = id;
}

// The marker of a level on the map: the level's name without its first letter ("2a").
const char* Marker(int level) {
    return InRange(level) ? gLevelNames[level] + 1 : "";
}

// The screen point of an element: its position composed through the tree down from the
// context the screen was given.
OrnVector3 ScreenPoint(UIObject* element, UIObject* screen, RenderContext* context) {
    // The walk goes upwards from the element, but states must be applied from the outside in, so
    // the chain is collected first and then replayed backwards. It stops after the screen itself
    // or after 16 elements, whichever comes first.
    UIObject* chain[16];
    int n = 0;
    for (UIObject* o = element; o && n < 16; o = o->parent) {
        chain[n++] = o;
        if (o == screen) break;
    }
    // Works on a copy, so the caller's context keeps its own matrix.
    RenderContext at(*context);
    for (int i = n - 1; i >= 0; i--)
        at.AddState(&chain[i]->attributes);
    return at.matrix.GetTranslation();
}

// Builds the placement as rotation, then uniform scale, then position. The scale touches only the
// upper 3x3 part and the translation is set last, so the model lands exactly at the given point
// whatever its scale.
void DrawModelAt(Model* model, const OrnVector3& at, float scale, float pitch, float yaw) {
    if (!model) return;
    Matrix m = Matrix::identity;
    m.SetRotationPYR(OrnVector3(pitch, yaw, 0.0f));
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            m.m[row][col] *= scale;
    m.SetTranslation(at);
    model->placement = m;
    // The placement was written directly into the model, so the cached world matrix has to be
    // marked stale before drawing.
    model->SetLocalToWorldDirty();
    model->Draw(nullptr);
}

// A black quad with alpha 0.75 over the screen (widened in widescreen).
void DimScreen() {
    // In widescreen the quad runs from -107 to 640 + 107 = 747, which is 854 units wide instead of
    // 640.
    const float left = Widescreen() ? -107.0f : 0.0f;
    Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    OrnPrimitive(kOrnPrimStrip, 1);
    OrnSetColour(OrnVector4(0.0f, 0.0f, 0.0f, 0.75f));
    OrnBegin(4);
    OrnSetPosition(left, 0.0f, 0.0f);
    OrnSetPosition(640.0f - left, 0.0f, 0.0f);
    OrnSetPosition(left, 512.0f, 0.0f);
    OrnSetPosition(640.0f - left, 512.0f, 0.0f);
    OrnEnd();
}
} // namespace

// The count is compared with the chips of all levels together: for kLevelW5a a total of 19 keeps
// the level shut and 20 opens it. Zero means no condition, so callers test for more than 0.
int LevelSelect_ChipsNeeded(int level) {
    switch (level) {
    case kLevelW3a:
        return 10;
    case kLevelW5a:
        return 20;
    case kLevelW6a:
        return 30;
    case kLevelW6c:
        return 50;
    default:
        return 0;
    }
}

// Returns an idol index, not an amount. Index 0 is a real requirement, so callers must test for 0
// or more, unlike with the chip count.
int LevelSelect_IdolNeeded(int level) {
    return level == kLevelW3b ? 0 : level == kLevelW5b ? 1 : -1;
}

// ---- the game state ----

void LevelSelect_RegisterUITypes() {
    UIObjectDescriptor* const types[] = {
        &NoisySystem::descriptor,  &LevelSelectScreen::descriptor, &NoisyButtonGroup::descriptor,
        &DorvinButton::descriptor, &PromptGroup::descriptor,       &PromptText::descriptor};
    UIObjectDescriptor::RegisterAll(types);
}

// Only starts the load: the layout is read later, by LevelSelect_Update, once the package has
// arrived. The element types are registered here so that they are known by then.
void LevelSelect_Init() {
    pLevelSelectView = ORN_NEW View();
    UI_InitPageView(pLevelSelectView, 1.0472f, 1.0f, 10000.0f, kUIPageLights);
    if (View* v = pLevelSelectView) {
        // These planes lie far beyond the depths of 420 and 500 at which this state places its
        // models.
        v->SetFogPlanes(10000.0f, 10001.0f);
        if (Widescreen())
            v->SetAspectRatio(0.75f, 1.0f);
        else
            v->SetAspectRatio(1.0f, 1.0f);
    }
    LevelSelect_RegisterUITypes();
    pLevelSelectSystem = static_cast<NoisySystem*>(NoisySystem::descriptor.Create());
    if (pLevelSelectSystem) pLevelSelectSystem->Init();
    bLevelSelectPackageLoading = 1;
    OrnPackage_Load(kPackage, false);
}

// Polls until the package is in, runs the setup branch once, and then goes straight on to the
// first normal update in the same call.
void LevelSelect_Update() {
    if (bLevelSelectPackageLoading) {
        if (!OrnPackage_IsLoaded(nullptr, nullptr)) return;
        // The order matters: Resolve looks up elements that Load created, and LoadResources
        // creates the map and the pickup models. Both must be done before the screen is pushed,
        // because OnEnter works on the resolved elements and the map. A failed load still clears
        // the loading flag below, so the background runs alone.
        if (NoisySystem* system = pLevelSelectSystem) {
            if (system->Load(kLayout, nullptr)) {
                system->Resolve();
                system->LoadResources();
                UIMessage reset = {kUIMessageReset, 0, nullptr};
                system->Message(&reset);
                system->PushScreen("LevelSelect");
            } else {
                OSReport("%s could not be read; the level select runs without its screen\n",
                         kLayout);
            }
        }
        FrontEnd_BackGround_Init(kBlueprint);
        bLevelSelectPackageLoading = 0;
        // Released last, after the layout, the models and the background materials have been
        // created.
        OrnPackage_Free();
    }
    if (pLevelSelectSystem) pLevelSelectSystem->Update();
    FrontEnd_BackGround_Update();
}

// UI_SetPageOrtho returns the mode it replaces; that value is handed back at the end so the view
// leaves as it came. The background is drawn before the UI system and so lies beneath it.
void LevelSelect_Draw() {
    if (bLevelSelectPackageLoading || !pLevelSelectView) return;
    View* view = pLevelSelectView;
    view->Use();
    view->ClearBuffer(0, 0, 0, 255);
    const bool was2D = UI_SetPageOrtho(view, true);
    FrontEnd_BackGround_Draw();
    if (pLevelSelectSystem) {
        RenderContext context;
        context.widescreen = Widescreen() ? 1 : 0;
        pLevelSelectSystem->Draw(&context);
    }
    UI_SetPageOrtho(view, was2D);
}

// The system gives up its resources first, then its contents, then its own memory. Clearing the
// pointers makes a later LevelSelect_Draw return at once.
void LevelSelect_Deinit() {
    FrontEnd_BackGround_Deinit();
    if (pLevelSelectSystem) {
        pLevelSelectSystem->FreeResources();
        pLevelSelectSystem->Deinit();
        UIObject::FreeMemory(pLevelSelectSystem);
        pLevelSelectSystem = nullptr;
    }
    Orn_Delete(pLevelSelectView);
    pLevelSelectView = nullptr;
    bLevelSelectPackageLoading = 0;
}

// ---- LevelSelectScreen ----

void LevelSelectScreen::Init() {
    UIScreen::Init();
    confirmMode = 0;
    chipsTotal = 0;
    map = nullptr;
    chipModel = candyModel = cameraModel = nullptr;
    unlockText[0] = navChipText[0] = whiteCandyText[0] = movieBonusText[0] = 0;
    toolPartsText[0] = invPiecesText[0] = 0;
}

void LevelSelectScreen::Deinit() {
    // The run-time texts belong to this screen, not to the string table.
    UIText* texts[] = {txtUnlock,     txtNavChip,   txtWhiteCandy,
                       txtMovieBonus, txtToolParts, txtInvPieces};
    for (UIText* t : texts)
        if (t && t->text && !menuStrings.Remove(t->text)) t->text = nullptr;
    UIScreen::Deinit();
}

// Finds the layout's elements once by name and keeps the pointers. Children of the prompt bar and
// the info panel are null when their parent is missing, and the other methods allow for null, so
// an incomplete layout loses features but does not stop the screen.
void LevelSelectScreen::Resolve() {
    UIScreen::Resolve();
    promptBar = ui_cast<PromptGroup>(FindChild("promptBar"));
    promptBack = promptBar ? promptBar->FindChild("Back") : nullptr;
    promptUpDown = promptBar ? promptBar->FindChild("UpDown") : nullptr;
    promptLeftRight = promptBar ? promptBar->FindChild("LeftRight") : nullptr;
    promptInfo = promptBar ? promptBar->FindChild("Info") : nullptr;
    txtLevelName = ui_cast<UIText>(FindChild("Txt_LevelName"));
    txtUnlock = ui_cast<UIText>(FindChild("Txt_Unlock"));
    mdlMap = FindChild("Mdl_Map");
    buttons = ui_cast<NoisyButtonGroup>(FindChild("LevelSelectButtons"));
    confirm = ui_cast<NoisyButtonGroup>(FindChild("ConfirmButtons"));
    infoDisplay = ui_cast<UIContainer>(FindChild("LevelInfoDisplay"));
    UIContainer* info = infoDisplay;
    txtNavChip = info ? ui_cast<UIText>(info->FindChild("Txt_NavChip")) : nullptr;
    txtWhiteCandy = info ? ui_cast<UIText>(info->FindChild("Txt_WhiteCandy")) : nullptr;
    txtMovieBonus = info ? ui_cast<UIText>(info->FindChild("Txt_MovieBonus")) : nullptr;
    txtToolParts = info ? ui_cast<UIText>(info->FindChild("Txt_ToolParts")) : nullptr;
    txtInvPieces = info ? ui_cast<UIText>(info->FindChild("Txt_InvPieces")) : nullptr;
    mdlNavChip = info ? info->FindChild("Mdl_NavChip") : nullptr;
    mdlWhiteCandy = info ? info->FindChild("Mdl_WhiteCandy") : nullptr;
    mdlMovieBonus = info ? info->FindChild("Mdl_MovieBonus") : nullptr;
}

// Each object is created only if it is still null, so a repeated call does not replace, and
// thereby leak, the first one.
void LevelSelectScreen::LoadResources() {
    UIScreen::LoadResources();
    if (!map) map = OrnAnimScript::Create(kMap);
    if (!chipModel) chipModel = Model::Create("prop_chip_nav", nullptr);
    if (!candyModel) candyModel = Model::Create("prop_candy", nullptr);
    if (!cameraModel) cameraModel = Model::Create("prop_movie_camera", nullptr);
}

// Every pointer is cleared after its object is destroyed, so a second call does nothing and
// LoadResources can create the objects anew.
void LevelSelectScreen::FreeResources() {
    if (map) map->Destroy();
    map = nullptr;
    Model* models[] = {chipModel, candyModel, cameraModel};
    for (Model* m : models)
        if (m) m->Destroy();
    chipModel = candyModel = cameraModel = nullptr;
    UIScreen::FreeResources();
}

bool LevelSelectScreen::FromFrontEnd() {
    const GameStateMachineState* last = gGMState.GetLastState();
    return last && last->id == kGameStateFrontEnd;
}

// Visits every chip of every level. OnEnter stores the result in chipsTotal, so the lock test and
// the lock text need no recount on each frame.
int LevelSelectScreen::CountChips() {
    int total = 0;
    for (int level = 0; level < kLevelSelectLevels; level++)
        for (int i = 0; i < gNavChipsPerLevel[level]; i++)
            if (gb.gameStateData.GetNavChipCollected(level, i)) total++;
    return total;
}

int LevelSelectScreen::Selection() const {
    return buttons ? buttons->selection : -1;
}

// Does nothing without the map's model, so the marker and exit methods need no test of their own.
void LevelSelectScreen::EnableSubObject(const char* name, bool on) {
    Model* model = map ? map->model : nullptr;
    if (model) model->EnableSubObject(model->GetSubObjectIndex(name), on);
}

// A level has two sub-objects on the map, of which this shows exactly one: for the marker "2a",
// highlighted means "m_prop_map_2a01" on and "m_prop_map_2a" off. Indices outside the table are
// ignored, which lets ShowSelection pass on a selection of -1.
void LevelSelectScreen::ShowMarker(int level, bool highlighted) {
    if (!InRange(level)) return;
    char name[32];
    snprintf(name, sizeof(name), "m_prop_map_%s01", Marker(level));
    EnableSubObject(name, highlighted);
    snprintf(name, sizeof(name), "m_prop_map_%s", Marker(level));
    EnableSubObject(name, !highlighted);
}

void LevelSelectScreen::ShowExit(bool highlighted) {
    EnableSubObject("m_prop_exit01", highlighted);
    EnableSubObject("m_prop_exit", !highlighted);
}

void LevelSelectScreen::OnEnter() {
    UIScreen::OnEnter();
    GameStateData& data = gb.gameStateData;
    // This writes into the game's progress data itself, not into a copy, so the levels stay
    // unlocked after the screen is left.
    if (EverythingOpen())
        for (int level = 0; level < kLevelSelectLevels; level++)
            data.SetLevelUnlocked(level, true);
    char name[32];
    // A level this disc does not hold is shown as locked, whatever the progress says.
    for (int level = 0; level < kLevelSelectLevels; level++) {
        // The button's child index equals the level's index. A closed level loses its button and
        // its plain marker, and the highlighted marker is turned off for every level, closed or
        // not.
        if (!data.GetLevelUnlocked(level) || !Level::IsOnDisc(level)) {
            Send(buttons ? buttons->GetChildItem(level) : nullptr, kUIMessageDisable);
            snprintf(name, sizeof(name), "m_prop_map_%s", Marker(level));
            EnableSubObject(name, false);
        }
        snprintf(name, sizeof(name), "m_prop_map_%s01", Marker(level));
        EnableSubObject(name, false);
    }
    // The last level comes from the progress data; one outside the table is never used.
    int last = data.GetLastLevel();
    if (!InRange(last)) last = 0;
    // The level after the last one is offered when it is unlocked and on the disc: with 4 as the
    // last level and 5 available, 5 is selected, otherwise 4 stays. Level 12 has no successor; the
    // test for it comes first so that index 13 is never asked for. With automatic switching the
    // selection is left alone, since Update leaves the screen at once.
    if (!gb.autoLevelSwitch && buttons) {
        int selection = last;
        if (last != kLevelSelectLevels - 1 && data.GetLevelUnlocked(last + 1) &&
            Level::IsOnDisc(last + 1))
            selection = last + 1;
        buttons->SetSelection(selection);
    }
    EnableSubObject("m_prop_exit", true);
    EnableSubObject("m_prop_exit01", false);
    // Turned on whatever the loop above decided, and before ShowSelection, which may swap it for
    // its highlighted form.
    EnableSubObject("m_prop_map_1a", true);
    ShowSelection(last, Selection());
    confirmMode = 0;
    Offer(confirm, false);
    // B leads back only to a front end the player came from, so the prompt is withdrawn otherwise.
    if (!FromFrontEnd()) Offer(promptBack, false);
    chipsTotal = CountChips();
    if (map) map->SetAnim(map->GetAnim("down"), 1.0f, 0.0f, 0);
    // Music that is already playing carries on instead of being restarted.
    if (!NyxSound_IsMusicPlaying()) NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    Offer(promptUpDown, false);
    Offer(promptLeftRight, true);
    Offer(promptInfo, true);
    if (promptBar) promptBar->Reset();
    Send(infoDisplay, kUIMessageHide);
}

// Moves the highlight on the map from one index to another and changes the name text. Either index
// may be the exit, which has its own pair of sub-objects and its own string.
void LevelSelectScreen::ShowSelection(int from, int to) {
    UI_PlaySound(kUISoundActivate);
    if (to == kLevelSelectExit) {
        if (from != kLevelSelectExit) ShowMarker(from, false);
        ShowExit(true);
        ShowStringId(txtLevelName, 150);
        return;
    }
    if (from == kLevelSelectExit)
        ShowExit(false);
    else
        ShowMarker(from, false);
    // Must follow the call that clears the old marker. Both indices can be the same level, as when
    // OnEnter keeps the last level selected, and the opposite order would then leave it without
    // its highlight.
    ShowMarker(to, true);
    // Level names have consecutive string ids: level 0 uses 730 and level 12 uses 742. Without a
    // valid selection the id is -1.
    ShowStringId(txtLevelName, InRange(to) ? 730 + to : -1);
}

// Does not test chips or idols; Update does that before calling. The disc is tested here, before
// any game data changes, so a refused level leaves the current level and the battery as they were.
void LevelSelectScreen::GotoLevel() {
    const int level = Selection();
    if (!InRange(level)) return;
    if (!Level::IsOnDisc(level)) {
        OSReport("level %s is not on this disc\n", gLevelNames[level]);
        return;
    }
    gb.gameStateData.SetCurrentLevel(level);
    gb.gameStateData.SetBatteryPower(kStartBattery);
    gGMState.SwitchState(kGameStateLoading, 0, 0);
}

// Undoes what opening the info panel did to the prompts. As everywhere in this class, a change of
// prompts ends with a reset of the prompt bar.
void LevelSelectScreen::CloseInfo() {
    Send(infoDisplay, kUIMessageHide);
    Offer(promptUpDown, false);
    Offer(promptLeftRight, true);
    Offer(promptInfo, true);
    if (promptBar) promptBar->Reset();
}

// Reverses the switch to the exit question. The back prompt was turned on for the question in
// every case, so it has to be withdrawn again unless B can lead to the front end from here.
void LevelSelectScreen::LeaveConfirm() {
    confirmMode = 0;
    Offer(buttons, true);
    Offer(confirm, false);
    if (!FromFrontEnd()) Offer(promptBack, false);
    Offer(promptUpDown, false);
    Offer(promptLeftRight, true);
    Offer(promptInfo, true);
    if (promptBar) promptBar->Reset();
}

// The button group decides where the selection goes; comparing its index before and after the
// message tells ShowSelection which markers to change. The info prompt is withdrawn on the exit,
// which has no level information.
void LevelSelectScreen::Move(int message) {
    if (!buttons) return;
    const int before = buttons->selection;
    Send(buttons, message);
    ShowSelection(before, buttons->selection);
    Offer(promptInfo, buttons->selection != kLevelSelectExit);
    if (promptBar) promptBar->Reset();
}

void LevelSelectScreen::Update() {
    UIScreen::Update();
    GameStateData& data = gb.gameStateData;
    // Without any input, each visit starts the next level the disc holds. After the last one the
    // current level goes back to kLevelW1a and the front end takes over. The rest of the update is
    // skipped, as the state is already being left.
    if (gb.autoLevelSwitch) {
        const int next = NextOnDisc(data.GetCurrentLevel());
        if (next >= 0) {
            data.SetCurrentLevel(next);
            gGMState.SwitchState(kGameStateLoading, 0, 0);
        } else {
            data.SetCurrentLevel(kLevelW1a);
            gGMState.SwitchState(kGameStateFrontEnd, 0, 0);
        }
        return;
    }
    FrontEnd_WatchPad();
    // Both values are taken before any input is handled, and the chain below runs at most one
    // branch. The press that closes the panel therefore cannot also start the selected level.
    const bool infoShown = infoDisplay && infoDisplay->bVisible;
    const int selected = Selection();
    if (infoShown && UIInput_NewlyPressed(kUIButtonSelect)) {
        CloseInfo();
    } else if (!infoShown && !confirmMode) {
        // The range test keeps the panel shut on the exit, whose index 13 would lie beyond the
        // per-level tables.
        if (UIInput_NewlyPressed(kUIButtonX) && InRange(selected)) {
            Send(infoDisplay, kUIMessageShow);
            Offer(promptUpDown, false);
            Offer(promptLeftRight, false);
            Offer(promptInfo, false);
            if (promptBar) promptBar->Reset();
        } else if (UIControls_DirectionPressed(kFrontEndLeft)) {
            Move(kUIMessageSelectPrevious);
        } else if (UIControls_DirectionPressed(kFrontEndRight)) {
            Move(kUIMessageSelectNext);
        } else if (UIInput_NewlyPressed(kUIButtonSelect) && selected >= 0) {
            UI_PlaySound(kUISoundActivate);
            if (selected == kLevelSelectExit) {
                confirmMode = 1;
                Offer(buttons, false);
                Offer(confirm, true);
                Send(confirm, kUIMessageReset, 1);
                // Offered even when the player did not come from the front end, because here B
                // only cancels the question.
                Offer(promptBack, true);
                Offer(promptUpDown, true);
                Offer(promptLeftRight, false);
                Offer(promptInfo, false);
                if (promptBar) promptBar->Reset();
            } else if (InRange(selected)) {
                bool open = true;
                // These conditions apply on top of the unlocked state of the button. For
                // kLevelW6a, 29 collected chips leave the press without effect and 30 start the
                // level. UpdateUnlockText makes the same two tests to explain the refusal, so a
                // change here belongs there too.
                if (!EverythingOpen()) {
                    const int chips = LevelSelect_ChipsNeeded(selected);
                    const int idol = LevelSelect_IdolNeeded(selected);
                    if (chips > 0 && chipsTotal < chips) open = false;
                    if (idol >= 0 && !data.GetIdolCollected(idol)) open = false;
                }
                if (open) GotoLevel();
            }
        }
    } else if (confirmMode && confirm) {
        // The third child is the question's text: a move that lands on it steps once more.
        if (UIControls_DirectionPressed(kFrontEndUp)) {
            Send(confirm, kUIMessageSelectPrevious);
            if (confirm->selection == 2) Send(confirm, kUIMessageSelectPrevious);
        } else if (UIControls_DirectionPressed(kFrontEndDown)) {
            Send(confirm, kUIMessageSelectNext);
            if (confirm->selection == 2) Send(confirm, kUIMessageSelectNext);
        } else if (UIInput_NewlyPressed(kUIButtonSelect)) {
            // The answer is recognised by the button's id, ignoring case, and not by its position.
            // A child with no id or another id does nothing.
            UIObject* button = confirm->GetChildItem(confirm->selection);
            const char* id = button ? button->id : nullptr;
            if (id && Str_CompareIgnoreCase(id, "No") == 0)
                LeaveConfirm();
            else if (id && Str_CompareIgnoreCase(id, "Yes") == 0)
                gGMState.SwitchState(kGameStateFrontEnd, 0, 0);
        }
    }
    // B closes the innermost thing first: the info panel, then the exit question, and only then
    // the screen itself. On the bare map it has no effect unless the previous state was the front
    // end.
    if (UIInput_NewlyPressed(kUIButtonCancel)) {
        if (infoDisplay && infoDisplay->bVisible) {
            CloseInfo();
        } else if (confirmMode) {
            UI_PlaySound(kUISoundBack);
            LeaveConfirm();
        } else if (FromFrontEnd()) {
            UI_PlaySound(kUISoundBack);
            gGMState.SwitchState(kGameStateFrontEnd, 0, 0);
        }
    }
    if (map && map->model && map->model->animation && map->current.anim)
        map->Animate(map->model->animation, -1);
}

// Rebuilds the reason why the selected level is closed; Draw calls it each frame, so it follows
// the selection. The chips are tested first and only one reason is shown. On kLevelW5a with 12
// chips, the required 20 is passed to string 153, not the 8 still lacking.
void LevelSelectScreen::UpdateUnlockText() {
    unlockText[0] = 0;
    const int level = Selection();
    if (!EverythingOpen() && InRange(level)) {
        const int chips = LevelSelect_ChipsNeeded(level);
        const int idol = LevelSelect_IdolNeeded(level);
        if (chips > 0 && chipsTotal < chips) {
            UI_FormatInts(unlockText, sizeof(unlockText), UI_TranslationString(153), &chips, 1);
        } else if (idol >= 0 && !gb.gameStateData.GetIdolCollected(idol)) {
            const char* s = UI_TranslationString(idol == 0 ? 39 : 40);
            UI_FormatInts(unlockText, sizeof(unlockText), s, nullptr, 0);
        }
    }
    // An empty buffer is passed on as null, so an open level or the exit shows no text at all.
    ShowText(txtUnlock, unlockText[0] ? unlockText : nullptr);
}

// The base class draws the 2D elements last, so the texts and buttons stay bright over the dimmed
// map. The unlock text and the info texts are refreshed before that and appear in the same frame.
void LevelSelectScreen::Draw(RenderContext* context) {
    View* view = View::pCurrentView;
    if (map && map->model && mdlMap && view) {
        const OrnVector3 p = ScreenPoint(mdlMap, this, context);
        OrnVector3 at(0.0f, 0.0f, 0.0f);
        // The layout fixes only a point on the screen; this turns it into the 3D position that
        // appears there at the map's depth. The map therefore follows its element when the layout
        // moves it.
        view->TransformPoint2Dto3D(p.x, p.y, kMapDepth, &at);
        const bool was2D = UI_SetPageOrtho(view, false);
        DrawModelAt(map->model, at, 1.0f, 0.0f, 0.0f);
        UI_SetPageOrtho(view, was2D);
    }
    UpdateUnlockText();
    if (confirmMode) DimScreen();
    if (infoDisplay && infoDisplay->bVisible && InRange(Selection())) DrawLevelInfo(context);
    UIScreen::Draw(context);
}

void LevelSelectScreen::DrawLevelInfo(RenderContext* context) {
    const int level = Selection();
    if (!InRange(level)) return;
    DimScreen();
    View* view = View::pCurrentView;
    if (view) {
        const bool was2D = UI_SetPageOrtho(view, false);
        // The map has already been drawn nearer to the viewer, so its depth values could hide the
        // pickups wherever they overlap.
        view->ClearZBuffer();
        struct {
            UIObject* anchor;
            Model* model;
            float pitch, yaw;
        } pickups[] = {{mdlNavChip, chipModel, 0.0f, 0.0f},
                       {mdlWhiteCandy, candyModel, kQuarterTurn, 0.0f},
                       {mdlMovieBonus, cameraModel, 0.0f, kQuarterTurn}};
        for (const auto& p : pickups) {
            // A pickup needs both its layout element and its model; one that lacks either is left
            // out and the others are still drawn.
            if (!p.anchor || !p.model) continue;
            const OrnVector3 s = ScreenPoint(p.anchor, this, context);
            OrnVector3 at(0.0f, 0.0f, 0.0f);
            view->TransformPoint2Dto3D(s.x, s.y, kPickupDepth, &at);
            DrawModelAt(p.model, at, kPickupScale, p.pitch, p.yaw);
        }
        UI_SetPageOrtho(view, was2D);
    }
    GameStateData& data = gb.gameStateData;
    int chips = 0, candies = 0;
    for (int i = 0; i < gNavChipsPerLevel[level]; i++)
        chips += data.GetNavChipCollected(level, i) ? 1 : 0;
    for (int i = 0; i < gWhiteCandiesPerLevel[level]; i++)
        candies += data.GetWhiteCandyCollected(level, i) ? 1 : 0;
    snprintf(navChipText, sizeof(navChipText), "%d/%d", chips, int(gNavChipsPerLevel[level]));
    snprintf(whiteCandyText, sizeof(whiteCandyText), "%d/%d", candies,
             int(gWhiteCandiesPerLevel[level]));
    // A level with smashables has a single bonus, shown as "0/1" or "1/1"; one without them shows
    // "0/0".
    if (gSmashablesPerLevel[level] > 0)
        snprintf(movieBonusText, sizeof(movieBonusText), "%d/1",
                 data.GetSmashPickupCollected(level) ? 1 : 0);
    else
        snprintf(movieBonusText, sizeof(movieBonusText), "0/0");
    // A level may hold parts of one gadget and of one invention; a negative index means it has
    // none, and the count stays at 0 of 0. Index 0 of each pair is the number collected and index
    // 1 the total: an invention with parts 0 and 3 found gives 2 of 5.
    const int gadget = gLevelCollectables[level][0];
    const int invention = gLevelCollectables[level][1];
    int pieces[2] = {0, 0}, parts[2] = {0, 0};
    if (invention >= 0) {
        pieces[1] = 5;
        for (int i = 0; i < 5; i++)
            pieces[0] += data.GetInventionPartCollected(invention, i) ? 1 : 0;
    }
    if (gadget >= 0) {
        parts[1] = 3;
        for (int i = 0; i < 3; i++)
            parts[0] += data.GetWeaponPartCollected(gadget, i) ? 1 : 0;
    }
    UI_FormatInts(invPiecesText, sizeof(invPiecesText), UI_TranslationString(37), pieces, 2);
    UI_FormatInts(toolPartsText, sizeof(toolPartsText), UI_TranslationString(38), parts, 2);
    // The elements receive pointers to the arrays just filled, in time for the base class to draw
    // them after this method returns.
    ShowText(txtNavChip, navChipText);
    ShowText(txtWhiteCandy, whiteCandyText);
    ShowText(txtMovieBonus, movieBonusText);
    ShowText(txtInvPieces, invPiecesText);
    ShowText(txtToolParts, toolPartsText);
}
