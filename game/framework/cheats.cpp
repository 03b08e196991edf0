/*
 * Matches the player's pad input against a table of button sequences and changes cheat flags in
 * gb. Each update walks the whole table, and every row of the current game state keeps its own
 * progress, so several sequences can be under way at once. A finished row runs its callback, which
 * toggles or sets flags and, for the two tool cheats, also calls Cheat_EnableWeapons.
 */
#include "game/framework/cheats.h"

#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"

namespace {
// Pad buttons of the sequences (engine buttons 9..13; A and B are left out so that entering
// a sequence never chooses anything in a menu).
enum { Z = 9, L = 10, R = 11, Y = 12, X = 13 };
const int kChimeSound = 4;
} // namespace

// Two rows per cheat (front end, in game) with the same buttons; the extras only in the
// front end.
#define CHEAT_ROWS(length, callback, ...)                                                          \
    {0, length, kGameStateFrontEnd, callback, {__VA_ARGS__}}, {                                    \
        0, length, kGameStateInGame, callback, {                                                   \
            __VA_ARGS__                                                                            \
        }                                                                                          \
    }

// Both rows of a cheat share one callback, so a toggle entered in the front end is undone by
// entering it again in game. A length must equal the number of buttons listed, or the match ends
// early or waits for button 0.
CheatSequence cheats[kCheatRows] = {
    CHEAT_ROWS(8, CheatSequence_CallbackInvulnerable, L, R, L, R, Z, Z, X, Y),
    CHEAT_ROWS(11, CheatSequence_CallbackAllLevels, Y, X, Y, X, L, R, L, R, Z, Z, Z),
    CHEAT_ROWS(10, CheatSequence_CallbackAllTools, X, X, Y, Y, L, L, R, R, Z, X),
    CHEAT_ROWS(10, CheatSequence_CallbackMiscCheats, Z, L, Z, R, Z, Y, Z, X, Z, Z),
    CHEAT_ROWS(10, CheatSequence_CallbackLevelToolsOnly, R, R, L, L, Y, Y, X, X, Z, Y),
    CHEAT_ROWS(12, CheatSequence_CallbackUnlimitedPower, L, L, R, R, L, R, Y, X, Y, X, Z, Z),
    {0,
     12,
     kGameStateFrontEnd,
     CheatSequence_CallbackUnlockExtras,
     {Z, Y, X, Z, Y, X, L, R, L, R, Z, Z}},
};
const int cheatCount = kCheatRows;

#undef CHEAT_ROWS

void CheatSequence_ResetAll() {
    for (CheatSequence& c : cheats)
        c.progress = 0;
}

void CheatSequence_Update() {
    NyxInput* input = gb.input;
    if (!input || !input->AnyButtonChanged()) return;
    for (int i = 0; i < cheatCount; i++) {
        CheatSequence& c = cheats[i];
        if (c.gameState != gGMState.currentState) continue;
        if (c.progress < 0 || c.progress >= c.length) c.progress = 0;
        int b = c.buttons[c.progress];
        // The press of the expected button must not count as a wrong change, so the row keeps its
        // progress until the release.
        if (Input_WasButtonPressed(input->device, b, nullptr)) continue;
        if (!Input_WasButtonReleased(input->device, b, nullptr)) {
            // With L, R, L, R after the first L, pressing L again drops progress from 1 to 0, and
            // releasing it gives 1 again.
            c.progress = 0;
            continue;
        }
        if (++c.progress < c.length) continue;
        NyxSound_Play(kChimeSound, 0, -1);
        if (c.callback) c.callback();
        c.progress = 0;
    }
}

void CheatSequence_CallbackInvulnerable() {
    gb.invulnerable = !gb.invulnerable;
}

void CheatSequence_CallbackAllLevels() {
    gb.allLevels = !gb.allLevels;
}

void CheatSequence_CallbackAllTools() {
    gb.levelToolsOnly = false;
    for (bool& t : gb.toolEnabled)
        t = true;
    Cheat_EnableWeapons();
}

void CheatSequence_CallbackMiscCheats() {
    gb.miscCheats = !gb.miscCheats;
}

// Sets its flag instead of toggling it, so a second entry does not turn it off; the all-tools
// cheat clears it.
void CheatSequence_CallbackLevelToolsOnly() {
    gb.levelToolsOnly = true;
    Cheat_EnableWeapons();
}

void CheatSequence_CallbackUnlimitedPower() {
    gb.unlimitedPower = !gb.unlimitedPower;
}

void CheatSequence_CallbackUnlockExtras() {
    gb.extrasUnlocked = !gb.extrasUnlocked;
}
