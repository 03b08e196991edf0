/*
 * Shows one of two texts on entry and, on the select button, leads on: outside the front end the
 * screen is popped, within it a new game changes to its movie screen and otherwise the game
 * starts.
 */
#include "game/savegame/memorycardscreens.h"

#include "game/framework/gamestatemachine.h"
#include "game/savegame/cardscreenparts.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(AutosaveWarningScreen, &UIScreen::descriptor);

using namespace cardscreen;

void AutosaveWarningScreen::OnEnter() {
    UIScreen::OnEnter();
    // Operation 0 is a load and takes string 65.
    SetText(FindChild("Success"), MemoryCardScreen::operation != 0 ? 64 : 65);
}

void AutosaveWarningScreen::Update() {
    UIScreen::Update();
    if (!Pressed(kUIButtonSelect)) return;
    UISystem* system = ui_cast<UISystem>(GetRoot());
    if (!system) return;
    if (gGMState.currentState != kGameStateFrontEnd) {
        Send(system, kUIMessagePopScreen);
    } else if (MemoryCardScreen::bNewGame) {
        UIMessage m = {kUIMessageChangeScreen, 0,
                       ui_cast<UIScreen>(system->FindChild("Scr_NewGameMovie"))};
        if (m.object) system->Message(&m);
    } else {
        StartGameFromFrontEnd();
    }
}
