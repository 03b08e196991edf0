// The console's controller library: four pad ports read once per frame, port resets so that a
// plugged-in pad is picked up, and the pads' vibration motors. The pads themselves are the
// PC's controllers, the keyboard or a scripted input file (host/input.h).
#pragma once
#include "console/types.h"

#define PAD_MAX_CONTROLLERS 4

// Button word bits.
#define PAD_BUTTON_LEFT 0x0001
#define PAD_BUTTON_RIGHT 0x0002
#define PAD_BUTTON_DOWN 0x0004
#define PAD_BUTTON_UP 0x0008
#define PAD_TRIGGER_Z 0x0010
#define PAD_TRIGGER_R 0x0020
#define PAD_TRIGGER_L 0x0040
#define PAD_BUTTON_A 0x0100
#define PAD_BUTTON_B 0x0200
#define PAD_BUTTON_X 0x0400
#define PAD_BUTTON_Y 0x0800
#define PAD_BUTTON_START 0x1000

// Error codes of a status record.
#define PAD_ERR_NONE 0
#define PAD_ERR_NO_CONTROLLER -1
#define PAD_ERR_NOT_READY -2
#define PAD_ERR_TRANSFER -3

// Port bits of a reset mask: port p is bit 31 - p.
#define PAD_CHAN0_BIT 0x80000000u
#define PAD_CHAN1_BIT 0x40000000u
#define PAD_CHAN2_BIT 0x20000000u
#define PAD_CHAN3_BIT 0x10000000u

// Motor commands.
#define PAD_MOTOR_STOP 0
#define PAD_MOTOR_RUMBLE 1
#define PAD_MOTOR_STOP_HARD 2

struct PADStatus {
    u16 button;
    s8 stickX; // main stick, y positive up
    s8 stickY;
    s8 substickX; // C-stick
    s8 substickY;
    u8 triggerL; // analog triggers
    u8 triggerR;
    u8 analogA; // not sensed; always 0
    u8 analogB;
    s8 err;
};

BOOL PADInit();
// Fills four status records (ports 0 to 3). Returns the port bits of the ports read without
// error.
u32 PADRead(PADStatus* status);
// Resets the ports in the mask. A pad that was plugged into a port after it was last found
// empty reads as missing until its port is reset; a reset port reads as not ready once.
BOOL PADReset(u32 mask);
void PADControlMotor(s32 chan, u32 command);

// PC additions: whether the port's last read came from the keyboard, the key the keyboard gives
// for a button bit (null for none), and the keys of a stick (0 main, 1 C-stick).
BOOL PADIsKeyboard(s32 chan);
const char* PADKeyName(u16 button);
const char* PADStickKeys(s32 stick);
