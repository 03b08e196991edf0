// The front-end input: pad 0 read through the front-end button mapping, with auto-repeat of
// the four directions. It is its own input object, apart from the game's.
#pragma once
#include "engine/input/nyxinput.h"

// Directions.
enum FrontEndControls { kFrontEndUp = 0, kFrontEndDown = 1, kFrontEndLeft = 2, kFrontEndRight = 3 };

// Logical buttons of the front-end mapping.
enum {
    kUIButtonUp = 0,
    kUIButtonDown = 1,
    kUIButtonLeft = 2,
    kUIButtonRight = 3,
    kUIButtonCancel = 4, // B
    kUIButtonSelect = 5, // A
    kUIButtonY = 6,
    kUIButtonX = 7,
    kUIButtonStart = 8,
    kUIButtonZ = 9,
    kUIButtonL = 10,
    kUIButtonR = 11,
};

struct UIControlsState {
    float counter[4]; // auto-repeat counters; -1 idle
    bool pressed[4];  // directions that fire this frame
};
extern UIControlsState gUIControls;

// Input object for pad 0, stick mode eight-way, the front-end mapping, counters at 0.
void UIControls_Setup();
// Reads the pad and works out the directions that fire this frame.
void UIControls_Update();
// The auto-repeat step alone, on the input object's current values (tests drive it).
void UIControls_Repeat(float dt);
bool UIControls_DirectionPressed(FrontEndControls d);
// The front-end input object.
NyxInput* UIInput();
// A logical button newly pressed this frame.
bool UIInput_NewlyPressed(int button);
