// The lowest input layer: reads the four pad ports once per frame, conditions sticks and
// triggers, keeps the current and previous state of the tracked pads and answers questions
// about engine buttons 0 to 19. It also switches the vibration motors.
#pragma once
#include "console/types.h"

// A device number: 0 to 3 are the controller ports, 4 means any port.
typedef int InputDevices;
enum { kInputDeviceAny = 4 };

// Engine buttons: 0 to 15 follow the pad's button word (10 and 11 read the analog triggers),
// 16 to 19 are the stick axes (main y, main x, C-stick y, C-stick x; 0..255, 128 at rest).
enum {
    kInputButtonCount = 20,
    kInputButtonStart = 3,
    kInputButtonUp = 4,
    kInputButtonRight = 5,
    kInputButtonDown = 6,
    kInputButtonLeft = 7,
    kInputButtonZ = 9,
    kInputButtonL = 10,
    kInputButtonR = 11,
    kInputButtonY = 12,
    kInputButtonX = 13,
    kInputButtonA = 14,
    kInputButtonB = 15,
    kInputStickY = 16,
    kInputStickX = 17,
    kInputSubStickY = 18,
    kInputSubStickX = 19,
};

void Input_InitModule();
// Forgets the pads' last states: nothing held, no pad seen.
void Input_DeinitModule();
void Input_Update(bool read);
// What Input_GetDeviceStatus answers.
enum InputDeviceStatus {
    kInputStatusReady = 0,
    kInputStatusNotReady = 1, // not ready yet
    kInputStatusMissing = 2,  // missing, failing or an invalid device
};
// Engine button -> the pad button bit that feeds it (0 for none).
extern const u16 ButtonMasks[kInputButtonCount];

int Input_GetDeviceStatus(InputDevices device);
int Input_GetButtonState(InputDevices device, int button, InputDevices* which);
bool Input_WasButtonPressed(InputDevices device, int button, InputDevices* which);
bool Input_WasButtonReleased(InputDevices device, int button, InputDevices* which);
void Input_Vibrate(InputDevices device, int on, bool flag);
void Input_StopAllVibration();
bool Input_IsButtonStick(int button);
void Input_EnableKeyMapping(bool enable);
bool Input_IsKeyMappingEnabled();

// Conditioning of raw pad values, in place (used by Input_Update on every status record).
void ClampGenericStick(s8* x, s8* y, int radius, int squaredRadius, int deadZone);
void ClampGenericTrigger(u8* t, int minimum, int maximum);
