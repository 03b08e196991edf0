/*
 * Turns raw pad records into engine button values: PADRead fills padStatus, the clamp functions
 * condition the records in place, and Input_Update copies them into joyPad after moving the old
 * values to the previous fields. Button queries read joyPad, while the device status comes
 * straight from padStatus. Input_InitModule has to run before the first Input_Update, because it
 * links each JoyPad to its status record. Input_Update belongs once in each frame, since a press
 * or release is the difference between its last two calls.
 */
#include "engine/input/input.h"

#include <cmath>

#include "console/pad/pad.h"

// Engine button -> bit of the pad's button word (0: none).
const u16 ButtonMasks[kInputButtonCount] = {
    0,
    0,
    0,
    PAD_BUTTON_START,
    PAD_BUTTON_UP,
    PAD_BUTTON_RIGHT,
    PAD_BUTTON_DOWN,
    PAD_BUTTON_LEFT,
    0,
    PAD_TRIGGER_Z,
    PAD_TRIGGER_L,
    PAD_TRIGGER_R,
    PAD_BUTTON_Y,
    PAD_BUTTON_X,
    PAD_BUTTON_A,
    PAD_BUTTON_B,
    0,
    0,
    0,
    0,
};

namespace {

struct JoyPad {
    PADStatus* status;
    u16 previousButtons, buttons;
    int stickX, stickY, subStickX, subStickY; // 0..255, 128 at rest, y grows downwards
    int previousStickX, previousStickY, previousSubStickX, previousSubStickY;
    u8 triggerL, triggerR; // 0..150
    u8 previousTriggerL, previousTriggerR;
};

// Only port 0 is refreshed each frame; the other records keep a pad at rest.
const int JoyStickCount = 1;

PADStatus padStatus[PAD_MAX_CONTROLLERS];
JoyPad joyPad[PAD_MAX_CONTROLLERS];
// One channel bit for each port that has answered with a pad since init; it limits which missing
// ports are reset.
u32 seenPads = 0;
bool firstUpdate = true;

// Current and previous values start out equal, so clearing a pad does not itself produce a press
// or release.
void ClearPad(JoyPad& pad, PADStatus* status) {
    pad = JoyPad{};
    pad.status = status;
    pad.stickX = pad.stickY = pad.subStickX = pad.subStickY = 127;
    pad.previousStickX = pad.previousStickY = 127;
    pad.previousSubStickX = pad.previousSubStickY = 127;
}

// Changes the records in place, so it may run only once after each PADRead: a second pass would
// take the dead zones off again.
void myPADClampCircle(PADStatus* status) {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        PADStatus& s = status[i];
        if (s.err != PAD_ERR_NONE) continue;
        ClampGenericStick(&s.stickX, &s.stickY, 56, 3136, 15);
        ClampGenericStick(&s.substickX, &s.substickY, 44, 1936, 15);
        ClampGenericTrigger(&s.triggerL, 30, 180);
        ClampGenericTrigger(&s.triggerR, 30, 180);
    }
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Conditioned signed axis -> stored 0..255 (y is negated so that it grows downwards).
int StoreAxis(int v) {
    // Doubling reaches the ends early: a conditioned 64 gives 128, is cut to 127 and stored as
    // 255, while -64 is stored as 0.
    return Clamp(Clamp(2 * v, -128, 127) + 128, 0, 255);
}

bool ValidPort(InputDevices device) {
    return device >= 0 && device < PAD_MAX_CONTROLLERS;
}

// Triggers answer with their analog 0 to 150 but the other buttons with 0 or 255, so full scale
// depends on the button. The caller checks the port.
int PortButtonState(int port, int button) {
    const JoyPad& pad = joyPad[port];
    switch (button) {
    case kInputButtonL:
        return pad.triggerL;
    case kInputButtonR:
        return pad.triggerR;
    case kInputStickY:
        return pad.stickY;
    case kInputStickX:
        return pad.stickX;
    case kInputSubStickY:
        return pad.subStickY;
    case kInputSubStickX:
        return pad.subStickX;
    default:
        if (button < 0 || button >= kInputButtonCount) return 0;
        return (pad.buttons & ButtonMasks[button]) ? 255 : 0;
    }
}

// Held now and before, for edge detection.
void PortButtonHeld(int port, int button, bool* now, bool* before) {
    // The stick axes have an empty mask and so never count as held. A trigger counts as held from
    // raw 31, the first value above its minimum.
    const JoyPad& pad = joyPad[port];
    if (button == kInputButtonL) {
        *now = pad.triggerL != 0;
        *before = pad.previousTriggerL != 0;
    } else if (button == kInputButtonR) {
        *now = pad.triggerR != 0;
        *before = pad.previousTriggerR != 0;
    } else if (button >= 0 && button < kInputButtonCount) {
        *now = (pad.buttons & ButtonMasks[button]) != 0;
        *before = (pad.previousButtons & ButtonMasks[button]) != 0;
    } else {
        *now = *before = false;
    }
}

bool PortEdge(InputDevices device, int button, bool pressed) {
    int first = device, last = device;
    if (device == kInputDeviceAny) {
        first = 0;
        last = PAD_MAX_CONTROLLERS - 1;
    } else if (!ValidPort(device)) {
        return false;
    }
    for (int port = first; port <= last; port++) {
        bool now = false, before = false;
        PortButtonHeld(port, button, &now, &before);
        if (pressed ? (now && !before) : (!now && before)) return true;
    }
    return false;
}

} // namespace

// Takes the dead zone off each axis, shortens the vector to the circle and scales it by 1.5.
// squaredRadius has to be radius squared, as it alone decides whether to shorten. Subtracting the
// dead zone avoids a jump at its edge: with 15, raw 15 gives 0 and raw 16 gives 1 before scaling.
void ClampGenericStick(s8* x, s8* y, int radius, int squaredRadius, int deadZone) {
    int v[2] = {*x, *y};
    for (int& a : v) {
        if (a > -deadZone && a < deadZone)
            a = 0;
        else if (a > 0)
            a -= deadZone;
        else
            a += deadZone;
    }
    int lengthSquared = v[0] * v[0] + v[1] * v[1];
    // With the main stick's numbers, raw (60, 60) arrives here as (45, 45); 4050 is above 3136, so
    // both axes shrink by 56 / 63.6 to 39 and end as 58.
    if (lengthSquared > squaredRadius) {
        float length = sqrtf(float(lengthSquared));
        for (int& a : v)
            a = int(float(radius) * float(a) / length);
    }
    for (int& a : v) {
        float f = float(a) * 1.5f;
        if (f > 127.0f) f = 127.0f;
        if (f < -128.0f) f = -128.0f;
        a = int(f);
    }
    *x = s8(v[0]);
    *y = s8(v[1]);
}

// Shifts the range down to start at 0: with 30 and 180, raw 30 gives 0, 100 gives 70 and 200 gives
// 150.
void ClampGenericTrigger(u8* t, int minimum, int maximum) {
    int v = *t;
    if (v <= minimum) {
        *t = 0;
        return;
    }
    if (v > maximum) v = maximum;
    *t = u8(v - minimum);
}

void Input_InitModule() {
    PADInit();
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        padStatus[i] = PADStatus{};
        ClearPad(joyPad[i], &padStatus[i]);
    }
    seenPads = 0;
    firstUpdate = true;
}

void Input_DeinitModule() {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        padStatus[i] = PADStatus{};
        // This also sets status to null, so Input_InitModule must run again before another
        // Input_Update.
        joyPad[i] = JoyPad{};
    }
    seenPads = 0;
    firstUpdate = true;
}

// With read false the last conditioned records are used again: buttons keep their state, but a
// press found by the update before is no longer an edge.
void Input_Update(bool read) {
    if (read) {
        PADRead(padStatus);
        myPADClampCircle(padStatus);
    }
    if (firstUpdate) {
        seenPads = 0;
        firstUpdate = false;
    }
    u32 resetMask = 0;
    for (int port = 0; port < JoyStickCount; port++) {
        JoyPad& pad = joyPad[port];
        // Saved before the error check below, so a pad that fails with a button held still yields
        // a release.
        pad.previousButtons = pad.buttons;
        pad.previousStickX = pad.stickX;
        pad.previousStickY = pad.stickY;
        pad.previousSubStickX = pad.subStickX;
        pad.previousSubStickY = pad.subStickY;
        pad.previousTriggerL = pad.triggerL;
        pad.previousTriggerR = pad.triggerR;

        const PADStatus& s = *pad.status;
        u32 bit = PAD_CHAN0_BIT >> port;
        if (s.err == PAD_ERR_NO_CONTROLLER)
            resetMask |= bit;
        else if (s.err == PAD_ERR_NONE || s.err == PAD_ERR_TRANSFER)
            seenPads |= bit;

        if (s.err != PAD_ERR_NONE) {
            pad.buttons = 0;
            pad.stickX = pad.stickY = pad.subStickX = pad.subStickY = 127;
            pad.triggerL = pad.triggerR = 0;
            continue;
        }
        pad.buttons = s.button;
        pad.stickX = StoreAxis(s.stickX);
        pad.stickY = StoreAxis(-s.stickY);
        pad.subStickX = StoreAxis(s.substickX);
        pad.subStickY = StoreAxis(-s.substickY);
        pad.triggerL = s.triggerL;
        pad.triggerR = s.triggerR;
    }
    // Before any pad was ever seen every missing port is reset; afterwards only ports that
    // once held a pad, so that a pad put back is picked up.
    if (seenPads) resetMask &= seenPads;
    if (resetMask && read) PADReset(resetMask);
}

int Input_GetDeviceStatus(InputDevices device) {
    if (device == kInputDeviceAny) {
        for (int port = 0; port < PAD_MAX_CONTROLLERS; port++)
            if (Input_GetDeviceStatus(port) == kInputStatusReady) return kInputStatusReady;
        // With no port ready, the answer for any device is that of the last port alone.
        return Input_GetDeviceStatus(PAD_MAX_CONTROLLERS - 1);
    }
    if (!ValidPort(device)) return kInputStatusMissing;
    switch (padStatus[device].err) {
    case PAD_ERR_NONE:
        return kInputStatusReady;
    case PAD_ERR_NOT_READY:
        return kInputStatusNotReady;
    default:
        return kInputStatusMissing;
    }
}

// For any device the first port away from rest wins. An axis from 107 to 147 counts as at rest, so
// slight drift on one port does not hide a pushed stick on a later one.
int Input_GetButtonState(InputDevices device, int button, InputDevices* which) {
    (void)which;
    if (ValidPort(device)) return PortButtonState(device, button);
    if (device != kInputDeviceAny) return 0;
    bool stick = Input_IsButtonStick(button);
    for (int port = 0; port < PAD_MAX_CONTROLLERS; port++) {
        int v = PortButtonState(port, button);
        if (stick ? (v < 107 || v > 147) : v != 0) return v;
    }
    return stick ? 127 : 0;
}

bool Input_WasButtonPressed(InputDevices device, int button, InputDevices* which) {
    (void)which;
    return PortEdge(device, button, true);
}

bool Input_WasButtonReleased(InputDevices device, int button, InputDevices* which) {
    (void)which;
    return PortEdge(device, button, false);
}

void Input_Vibrate(InputDevices device, int on, bool flag) {
    (void)flag;
    // Every device outside 1 to 3, kInputDeviceAny included, drives port 0.
    int port = (device >= 1 && device <= 3) ? device : 0;
    PADControlMotor(port, on ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP_HARD);
}

void Input_StopAllVibration() {
    for (int port = 0; port < PAD_MAX_CONTROLLERS; port++)
        PADControlMotor(port, PAD_MOTOR_STOP_HARD);
}

bool Input_IsButtonStick(int button) {
    return button >= kInputStickY && button <= kInputSubStickX;
}

void Input_EnableKeyMapping(bool enable) {
    (void)enable;
}

bool Input_IsKeyMappingEnabled() {
    return false;
}
