/*
 * Runs the pause menu's main screen and the restart screen, and holds the text and message helpers
 * they share with the information pages. Both screens bind their elements in Resolve, set their
 * starting state in OnEnter and read the buttons in Update; a choice then either pops the screen
 * through the root or switches the game state. The main screen has two button groups of which one
 * is offered at a time, and its confirming flag decides which of them the input goes to. The
 * restart screen decides on entry whether it asks for a continue or shows the game-over line.
 */
#include "game/pause/pausescreens.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/input/rumble.h"
#include "engine/scene/prop.h"
#include "engine/text/font.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/minigames/minigame.h"
#include "game/hud/hud.h"
#include "game/pause/pausepages.h"
#include "ui/framework/uicontrols.h"

namespace {
const float kTwoPi = 6.28318531f;
// 36 drawn frames make one full pulse of the title.
const float kTitleStep = 0.174533f; // 10 degrees per drawn frame
const float kGameOverSeconds = 5.0f;

bool IdIs(const UIObject* o, const char* name) {
    // A null object or id matches nothing, so an empty selection can be tested without a check of
    // its own. The whole id is compared, which keeps "Exit" apart from "Exit_MiniGame".
    return o && o->id && Str_CompareIgnoreCase(o->id, name) == 0;
}

UIObject* Selected(UIButtonGroup* group) {
    return group ? group->GetChildItem(group->selection) : nullptr;
}

// A group or button shown and enabled, or hidden and disabled.
void Offer(UIObject* o, bool on) {
    if (!o) return;
    o->bEnabled = on ? 1 : 0;
    PauseUI_Send(o, on ? kUIMessageShow : kUIMessageHide);
}

void PopToRoot(UIObject* screen) {
    // Sends a single pop message to the root of the screen's tree; it does not unwind a deeper
    // stack.
    PauseUI_Send(screen->GetRoot(), kUIMessagePopScreen);
}
} // namespace

// ---- shared text and message helpers ----

void PauseText_SetString(UIText* text, int stringId) {
    if (!text) return;
    // A text set earlier is taken out of menuStrings before the pointer is cleared, and from then
    // on the id alone selects what is shown.
    if (text->text) menuStrings.Remove(text->text);
    text->text = nullptr;
    text->stringId = stringId;
}

void PauseText_SetLiteral(UIText* text, const char* literal) {
    if (!text) return;
    // Setting the same buffer again skips the removal, so a page can rewrite its line and call
    // this on every draw.
    if (text->text && text->text != literal) menuStrings.Remove(text->text);
    // Keeps the pointer and does not copy the characters, so the buffer must outlive the element
    // or be detached with PauseText_DropLiteral.
    text->text = literal;
    text->stringId = -1;
}

void PauseText_DropLiteral(UIText* text, const char* literal) {
    // Clears the pointer only if it is still this buffer; a text set since then is left alone.
    if (text && text->text == literal) text->text = nullptr;
}

void PauseUI_Send(UIObject* target, int message, int argument) {
    // Callers pass elements the layout may lack, so a null target is simply skipped.
    if (!target) return;
    UIMessage m = {message, argument, nullptr};
    target->Message(&m);
}

// ---- PauseMainScreen ----

UI_DESCRIPTOR_DEFINE(PauseMainScreen, &UIScreen::descriptor);
// Static, so the pulse carries on from where it stood when the menu is opened again.
float PauseMainScreen::titlePhase = 0.0f;

void PauseMainScreen::Init() {
    UIScreen::Init();
    mainButtons = confirmButtons = nullptr;
    miniGameButton = nullptr;
    backPrompt = nullptr;
    title = confirmQuestion = nullptr;
    confirming = 0;
}

void PauseMainScreen::Resolve() {
    UIScreen::Resolve();
    mainButtons = PausePage_Child<NoisyButtonGroup>(this, this, "Btns_Main");
    confirmButtons = PausePage_Child<NoisyButtonGroup>(this, this, "Btns_Confirm");
    miniGameButton =
        mainButtons ? PausePage_Child<DorvinButton>(this, mainButtons, "Exit_MiniGame") : nullptr;
    PromptGroup* prompts = PausePage_Child<PromptGroup>(this, this, "PromptGroup");
    backPrompt = prompts ? PausePage_Child<PromptText>(this, prompts, "Back") : nullptr;
    title = PausePage_Child<UIText>(this, this, "Txt_Paused");
    confirmQuestion =
        confirmButtons ? PausePage_Child<UIText>(this, confirmButtons, "ExitConfirmText") : nullptr;
}

void PauseMainScreen::ShowMain() {
    Offer(mainButtons, true);
    Offer(confirmButtons, false);
}

void PauseMainScreen::ShowConfirm(int question) {
    PauseText_SetString(backPrompt, kPauseStringConfirmBack);
    PauseText_SetString(confirmQuestion, question);
    confirming = 1;
    // The main group is hidden but its selection must survive, because the Yes branch in Update
    // reads it again to learn which exit was asked for.
    Offer(mainButtons, false);
    Offer(confirmButtons, true);
    PauseUI_Send(confirmButtons, kUIMessageReset, 1);
}

void PauseMainScreen::OnEnter() {
    UIScreen::OnEnter();
    // The button starts hidden on each entry; Update offers it once the running minigame can be
    // cancelled.
    Offer(miniGameButton, false);
    Offer(confirmButtons, false);
    Offer(mainButtons, true);
    // The first level without the development switches: its fifth button is unavailable.
    if (mainButtons && gb.gameStateData.GetCurrentLevel() == kLevelW1a && !gb.allLevels &&
        gb.startLevel == -1)
        PauseUI_Send(mainButtons->GetChildItem(4), kUIMessageDisable);
    confirming = 0;
    PauseText_SetString(backPrompt, kPauseStringBack);
}

void PauseMainScreen::Update() {
    UIScreen::Update();
    // Without these three elements the screen takes no input and leaves the panels alone.
    if (!mainButtons || !miniGameButton || !confirmButtons) return;
    MiniGame* miniGame = gb.miniGame;
    if (miniGame && miniGame->CanCancel()) Offer(miniGameButton, true);
    const bool select = UIInput_NewlyPressed(kUIButtonSelect);
    if (UIControls_DirectionPressed(kFrontEndUp) || UIControls_DirectionPressed(kFrontEndDown)) {
        // The confirm group's child 2 is its question, never a choice.
        const int step = UIControls_DirectionPressed(kFrontEndUp) ? kUIMessageSelectPrevious
                                                                  : kUIMessageSelectNext;
        PauseUI_Send(confirming ? confirmButtons : mainButtons, step);
        // Sending the same step a second time moves on past the question in the direction the
        // player chose.
        if (confirming && confirmButtons->selection == 2) PauseUI_Send(confirmButtons, step);
    } else if (select && !confirming) {
        UIObject* choice = Selected(mainButtons);
        // The empty branch stops a missing selection here; otherwise it would reach the last else
        // and activate the group.
        if (!choice) {
        } else if (IdIs(choice, "Continue")) {
            PopToRoot(this);
            UI_PlaySound(kUISoundActivate);
        } else if (IdIs(choice, "Exit") || IdIs(choice, "ExitMainMenu")) {
            ShowConfirm(IdIs(choice, "Exit") ? kPauseStringExitLevel : kPauseStringExitToMenu);
            UI_PlaySound(kUISoundActivate);
        } else if (IdIs(choice, "Exit_MiniGame")) {
            // The button is offered on CanCancel but acts on IsPlaying, so a press does nothing
            // when the game is not being played.
            if (miniGame && miniGame->IsPlaying()) {
                MiniGame_SendCurrent(kMsgMiniGameQuit);
                Offer(miniGameButton, false);
                PopToRoot(this);
                UI_PlaySound(kUISoundActivate);
            }
        } else {
            PauseUI_Send(mainButtons, kUIMessageActivate);
        }
    } else if (select) {
        UIObject* choice = Selected(confirmButtons);
        if (IdIs(choice, "No")) {
            PauseText_SetString(backPrompt, kPauseStringBack);
            confirming = 0;
            ShowMain();
            UI_PlaySound(kUISoundActivate);
        } else if (IdIs(choice, "Yes")) {
            UI_PlaySound(kUISoundActivate);
            // This way out switches the state and pops no screen, so the rumble is resumed here.
            OrnRumble_Resume();
            if (miniGame && miniGame->IsPlaying()) miniGame->Init();
            if (IdIs(Selected(mainButtons), "ExitMainMenu")) {
                gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchFadeOutRun, 0);
            } else {
                // The level being left is stored before the switch to level select.
                gb.gameStateData.SetLastLevel(gb.gameStateData.GetCurrentLevel());
                gGMState.SwitchState(kGameStateLevelSelect, kGameSwitchFadeOutRun, 0);
            }
        }
    } else if (UIInput_NewlyPressed(kUIButtonCancel)) {
        if (!confirming) {
            // The menu's system sounds the back button as B empties its stack: the one sound.
            PopToRoot(this);
        } else {
            UI_PlaySound(kUISoundBack);
            confirming = 0;
            PauseText_SetString(backPrompt, kPauseStringBack);
            ShowMain();
        }
    } else if (UIInput_NewlyPressed(kUIButtonStart) && !confirming) {
        PopToRoot(this);
    }
    // The lives, health and battery panels stay on screen with current values.
    const HudSliders panels[3] = {HUD_LIVES, HUD_HEALTH, HUD_BATTERY};
    // Values are refreshed before the panels are slid on and advanced. This also runs in an update
    // that has just popped the screen.
    for (HudSliders id : panels)
        FrontEnd_Hud_UpdateValue(id);
    for (HudSliders id : panels)
        FrontEnd_Hud_SlideOn(id, false);
    FrontEnd_Hud_Update();
}

void PauseMainScreen::Draw(RenderContext* context) {
    titlePhase += kTitleStep;
    if (titlePhase > kTwoPi) titlePhase -= kTwoPi;
    if (title) {
        // The alpha swings between 0.1 and 0.9, so the title never vanishes completely.
        title->attributes.colour.w = 0.5f + 0.4f * sinf(titlePhase);
        title->attributes.given |= kUIGivenColour;
    }
    UIContainer::Draw(context);
    FrontEnd_Hud_Draw();
}

// ---- RestartConfirmScreen ----

UI_DESCRIPTOR_DEFINE(RestartConfirmScreen, &UIScreen::descriptor);

void RestartConfirmScreen::Init() {
    UIScreen::Init();
    timer = 0.0f;
    font = nullptr;
    gameOver = 0;
    continuesText = nullptr;
    continuesLine[0] = '\0';
}

void RestartConfirmScreen::LoadResources() {
    UIContainer::LoadResources();
    font = Font::Create("Font_BlackWolf", 1);
}

void RestartConfirmScreen::FreeResources() {
    UIContainer::FreeResources();
    // The element points into this screen's continuesLine, so it is detached along with the other
    // resources.
    PauseText_DropLiteral(continuesText, continuesLine);
    if (font) font->Destroy();
    font = nullptr;
}

void RestartConfirmScreen::Resolve() {
    UIScreen::Resolve();
    continuesText = PausePage_Child<UIText>(this, this, "Txt_Continues");
}

void RestartConfirmScreen::OnEnter() {
    UIScreen::OnEnter();
    timer = 0.0f;
    // Decided once, on entry. Taking the last continue lowers the count to 0 while this flag stays
    // 0, so the player still gets that try; the next entry finds 0 and shows the game-over line.
    gameOver = gb.continuesLeft == 0 ? 1 : 0;
}

void RestartConfirmScreen::Update() {
    UIScreen::Update();
    if (gameOver) {
        // Repeated every frame until the state changes.
        if (timer > kGameOverSeconds)
            gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchFadeOutRun, 0);
        // Added after the test, so the switch comes in the first update that starts with more than
        // five seconds counted.
        timer += gUpdateTimeDelta;
        return;
    }
    if (!UIInput_NewlyPressed(kUIButtonSelect)) return;
    NoisyButtonGroup* group = ui_cast<NoisyButtonGroup>(FindChild("Btns_Confirm"));
    if (!group) return;
    UI_PlaySound(kUISoundActivate);
    UIObject* choice = Selected(group);
    if (!choice) return;
    // Any selected button other than "continue" leads to the front end.
    if (IdIs(choice, "continue")) {
        gb.continuesLeft--;
        PopToRoot(this);
    } else {
        gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchFadeOutRun, 0);
    }
}

void RestartConfirmScreen::Draw(RenderContext* context) {
    // In this state the layout is not drawn at all, and without the font or the string the screen
    // draws nothing.
    if (gameOver) {
        const char* line = UI_TranslationString(kPauseStringGameOver);
        if (font && line)
            font->DrawString2dWrapped(line, 320.0f, 256.0f, 640.0f, 512.0f, 2.0f, 5, 0x8033EE33u);
        return;
    }
    const int continues = gb.continuesLeft;
    // Formatted on each draw and handed over before the container draws, so the number matches the
    // current count.
    PausePage_Format(continuesLine, sizeof(continuesLine), kPauseStringContinues, &continues, 1);
    PauseText_SetLiteral(continuesText, continuesLine);
    UIContainer::Draw(context);
}
