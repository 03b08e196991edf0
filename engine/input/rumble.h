// Rumble effects: up to eight short effects, each with a device, strengths, a duration, an
// envelope and waveform and a frequency, summed per device every update and turned into on
// and off commands for the pads' motors, sent only when the wanted state changes.
#pragma once
#include "console/types.h"
#include "engine/input/input.h"

enum { kRumbleMaxEffects = 8, kRumbleDevices = 8 };

// Pattern byte: the envelope in the low bits, the waveform in the high nibble.
enum {
    kRumbleFall = 0x01,   // e = 1 - progress
    kRumbleRise = 0x02,   // e = progress (when not falling)
    kRumbleSquare = 0x04, // the envelope is squared
    kRumbleCosine = 0x10, // e *= cos(progress x cycles)
    kRumbleTriangle = 0x20,
    kRumbleHalfOn = 0x40, // on for the first half of each cycle
};

struct OrnRumbleEffect {
    float step; // progress added per update: 1 / (60 x duration)
    float pulseStrength;
    float motorStrength;
    float cycles; // duration x frequency
    s8 pattern;
    InputDevices device;
    float progress; // 0 at the start; the effect ends at 1
};

struct OrnRumbleDevice {
    s32 motor; // last motor value sent
    u8 pulse;  // last pulse state sent
    float pulseAccumulator;
};

extern u8 OrnRumble_bEnabled;
extern u8 vibrationPaused;
extern int effectsPlaying;
extern OrnRumbleEffect vibrationEffect[kRumbleMaxEffects];
extern OrnRumbleDevice ves[kRumbleDevices];

// Returns the previous setting. Disabling turns every motor off.
bool OrnRumble_Enable(bool on);
void OrnRumble_Reset();
void OrnRumble_Update();
void OrnRumble_Pause();
void OrnRumble_Resume();
void OrnRumble_Play(InputDevices device, float motor, float pulse, float duration, char pattern,
                    float frequency);
void OrnRumble_Stop(InputDevices device);
// The envelope and waveform of a pattern at a progress (0..1) over the given cycles.
float OrnRumble_Envelope(s8 pattern, float progress, float cycles);
