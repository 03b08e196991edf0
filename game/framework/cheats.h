// Cheat sequences: button sequences entered on the pad in the front end or in play. Each
// button of a sequence counts when it is released; any other button change starts the
// sequence over. A complete sequence plays a chime and runs its effect.
#pragma once

enum { kCheatMaxButtons = 20, kCheatRows = 13 };

struct CheatSequence {
    int progress;  // buttons matched so far
    int length;    // buttons in the sequence
    int gameState; // the game state in which the row listens
    void (*callback)();
    int buttons[kCheatMaxButtons]; // engine buttons 9..15; 0 past the length
};

// The seven sequences; six of them twice (front end and in game), the extras only in the
// front end. Their progress is kept across frames and state changes.
extern CheatSequence cheats[kCheatRows];
extern const int cheatCount;

// Once per frame after the input's update: advances or resets the rows of the current game
// state when a button of the player's input changed.
void CheatSequence_Update();
// Sets every row's progress back to 0.
void CheatSequence_ResetAll();

void CheatSequence_CallbackInvulnerable();
void CheatSequence_CallbackAllLevels();
void CheatSequence_CallbackAllTools();
void CheatSequence_CallbackMiscCheats();
void CheatSequence_CallbackLevelToolsOnly();
void CheatSequence_CallbackUnlimitedPower();
void CheatSequence_CallbackUnlockExtras();
