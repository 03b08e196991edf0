// The PC's controllers, seen as the console's four pad ports: SDL game controllers (hot-plug,
// first free port), the keyboard on port 0, or a scripted input file that replaces both.
// Values are already in the console pad's own terms (button bits, raw stick and trigger
// ranges), so the console layer's pad library only copies them.
#pragma once
#include <cstdint>

// Button bits of the console pad.
enum : uint16_t {
    kHostPadLeft = 0x0001,
    kHostPadRight = 0x0002,
    kHostPadDown = 0x0004,
    kHostPadUp = 0x0008,
    kHostPadZ = 0x0010,
    kHostPadR = 0x0020,
    kHostPadL = 0x0040,
    kHostPadA = 0x0100,
    kHostPadB = 0x0200,
    kHostPadX = 0x0400,
    kHostPadY = 0x0800,
    kHostPadStart = 0x1000,
};

// Full deflection of each stick in raw console counts. The engine's conditioning takes a dead
// zone of 15 and a circle of radius 56 (main) or 44 (C-stick), so these put the circle's edge
// at the end of the PC stick's travel.
enum { kHostMainStickRange = 71, kHostSubStickRange = 59 };
// Analog trigger at which the console pad's digital L or R click is reported as well.
enum { kHostTriggerClick = 230 };

struct HostPadState {
    bool connected = false;
    bool lost = false; // a device is assigned but stopped answering (a transfer error)
    uint16_t buttons = 0;
    int8_t stickX = 0, stickY = 0; // y positive up
    int8_t substickX = 0, substickY = 0;
    uint8_t triggerL = 0, triggerR = 0;
    bool keyboard = false; // the last input on the port came from the keyboard
};

enum { kHostPadPorts = 4 };

// Starts the controllers: with a loaded script nothing else is opened; headless runs open no
// real device (port 0 then reads as a keyboard at rest); otherwise SDL's game-controller
// subsystem is started and its events are handled through the host's event pump.
void Host_InputInit();
void Host_InputShutdown();
// The state of the four ports at the given presented frame.
void Host_InputRead(uint32_t frame, HostPadState pads[kHostPadPorts]);
// Switches a port's vibration motor on or off.
void Host_InputRumble(int port, bool on);
// Last motor state asked for on a port, and how many motor commands the port has received
// (scripted and headless runs have no motor to feel).
bool Host_InputMotorOn(int port);
uint32_t Host_InputMotorCommands(int port);

// The key the keyboard gives for one console pad button bit ("Space"), or null for none; and the
// keys of a stick (0 the main stick, 1 the C-stick).
const char* Host_InputKeyName(uint16_t button);
const char* Host_InputStickKeys(int stick);

// Maps an SDL axis value (-32768..32767) onto a raw console stick value of the given range,
// and a trigger axis (0..32767) onto the console's 0..255.
int8_t Host_ScaleStick(int value, int range);
uint8_t Host_ScaleTrigger(int value);
