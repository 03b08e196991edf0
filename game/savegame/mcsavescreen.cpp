/*
 * Once NyxMemoryCard::Update() returns false, turns the id of the entry screen into the operation
 * and new-game flag that the later card screens share, sets the matching heading and moves on to
 * MCSelectCard.
 */
#include "game/savegame/memorycardscreens.h"

#include "engine/card/nyxmemorycard.h"
#include "engine/core/str.h"
#include "game/savegame/autosave.h"
#include "game/savegame/cardscreenparts.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(MCSaveScreen, &MemoryCardScreen::descriptor);

using namespace cardscreen;

void MCSaveScreen::OnEnter() {
    UIScreen::OnEnter();
    Autosave_EnableRemovalCheck(false);
    // MCQuery can leave the start-up check with this flag still set.
    bBootTest = false;
}

void MCSaveScreen::Update() {
    UIScreen::Update();
    if (NyxMemoryCard::Update()) return;
    operation = -1;
    bNewGame = false;
    int heading = -1;
    // Only the start of the id counts, in upper or lower case: "savegame" gives operation 1 and
    // heading 13.
    if (id && strnicmp(id, "Save", 4) == 0) {
        operation = 1;
        heading = 13;
    } else if (id && strnicmp(id, "New", 3) == 0) {
        operation = 1;
        bNewGame = true;
        heading = 11;
    } else if (id && strnicmp(id, "Load", 4) == 0) {
        operation = 0;
        heading = 12;
    } else {
        // Without an operation the card screens would neither save nor load and then report
        // success: the screen goes back instead.
        Warn("memory card: the save screen \"%s\" names no operation (Save, New or Load)", id);
        Pop();
        return;
    }
    if (UISystem* system = System())
        if (UIContainer* box = ui_cast<UIContainer>(system->FindChild("mc_default")))
            SetText(box->FindChild("Heading"), heading);
    Goto("MCSelectCard");
}
