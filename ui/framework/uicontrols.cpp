/*
 * Keeps the front end's input object and turns held directions into repeated presses.
 * UIControls_Setup comes first; each UIControls_Update then reads the pad and passes the frame
 * time to UIControls_Repeat, which works out gUIControls.pressed anew.
 */
#include "ui/framework/uicontrols.h"

#include "engine/core/globals.h"
#include "engine/input/controls.h"

UIControlsState gUIControls;

// The front end's own input object (the game's is another).
static NyxInput frontEndControl;

void UIControls_Setup() {
    frontEndControl.Init(0);
    frontEndControl.stickMode = kNyxStickEightWay;
    frontEndControl.SetMapping(&FrontEndControlsMapping);
    for (int d = 0; d < 4; d++) {
        gUIControls.counter[d] = 0.0f;
        gUIControls.pressed[d] = false;
    }
}

void UIControls_Repeat(float dt) {
    const NyxInput& in = frontEndControl;
    const float stick[4] = {in.stickY, -in.stickY, -in.stickX, in.stickX};
    for (int d = 0; d < 4; d++) {
        gUIControls.pressed[d] = false;
        const float b = in.current[d];
        const float s = stick[d];
        float& counter = gUIControls.counter[d];
        // A stick pushed the opposite way gives a negative s and counts as released.
        if (b == 0.0f && !(s > 0.0f)) {
            counter = -1.0f;
            continue;
        }
        // Counter units per second: 8 for a button or a full push, 4.5 half way.
        const float rate = 7.0f * (b > s ? b : s) + 1.0f;
        // The counter is the wait until the next press. At 8 units per second the 3 set from idle
        // lasts 0.375 seconds, and each 1 added later 0.125; adding keeps the overshoot, so the
        // pace holds.
        if (!(counter > 0.0f)) {
            if (counter == -1.0f) {
                // From idle: a push below 0.05 never fires.
                if (b > 0.05f || s > 0.05f) {
                    gUIControls.pressed[d] = true;
                    counter = 3.0f;
                }
            } else {
                gUIControls.pressed[d] = true;
                counter += 1.0f;
            }
        }
        counter -= dt * rate;
        if (counter < -1.0f) counter = -1.0f;
    }
}

void UIControls_Update() {
    frontEndControl.Update();
    UIControls_Repeat(gUpdateTimeDelta);
}

bool UIControls_DirectionPressed(FrontEndControls d) {
    return int(d) >= 0 && int(d) < 4 && gUIControls.pressed[d];
}

NyxInput* UIInput() {
    return &frontEndControl;
}

bool UIInput_NewlyPressed(int button) {
    if (button < 0 || button >= kNyxInputButtons) return false;
    // Compares the last two pad readings, so the answer stays the same until the next
    // UIControls_Update.
    return frontEndControl.current[button] != 0.0f && frontEndControl.previous[button] == 0.0f;
}
