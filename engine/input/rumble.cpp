/*
 * Mixes the active effects into one motor value and one pulse state per device on each
 * OrnRumble_Update, and calls Input_Vibrate only when either differs from what ves says was sent
 * last. Active effects fill the first effectsPlaying entries of vibrationEffect without gaps. Step
 * sizes assume sixty updates a second. While rumble is disabled, the calls other than
 * OrnRumble_Enable and OrnRumble_Envelope do nothing.
 */
#include "engine/input/rumble.h"

#include <cmath>

u8 OrnRumble_bEnabled = 1;
u8 vibrationPaused = 0;
int effectsPlaying = 0;
OrnRumbleEffect vibrationEffect[kRumbleMaxEffects];
OrnRumbleDevice ves[kRumbleDevices];

// Forgets what was sent and turns every motor off.
static void AllMotorsOff() {
    for (int d = 0; d < kRumbleDevices; d++) {
        ves[d] = OrnRumbleDevice{};
        Input_Vibrate(d, 0, false);
    }
}

// The last active effect moves into the freed place.
static void RemoveEffect(int i) {
    // Order is not kept, so a loop that removes entry i must look at i again before moving on.
    vibrationEffect[i] = vibrationEffect[--effectsPlaying];
}

float OrnRumble_Envelope(s8 pattern, float progress, float cycles) {
    float e = 1.0f;
    if (pattern & kRumbleFall)
        e = 1.0f - progress;
    else if (pattern & kRumbleRise)
        e = progress;
    if (pattern & kRumbleSquare) e *= e;
    float phase = progress * cycles;
    switch (u8(pattern) & 0xF0) {
    case kRumbleCosine:
        e *= cosf(phase);
        break;
    case kRumbleTriangle:
        // Falls from 1 to 0 at mid-cycle and rises again: phase 1.25 gives |0.5 - 1| = 0.5.
        e *= fabsf(2.0f * fmodf(phase, 1.0f) - 1.0f);
        break;
    case kRumbleHalfOn:
        if (fmodf(phase, 1.0f) > 0.5f) e = 0.0f;
        break;
    default:
        break;
    }
    return e;
}

bool OrnRumble_Enable(bool on) {
    bool was = OrnRumble_bEnabled != 0;
    OrnRumble_bEnabled = on ? 1 : 0;
    // The effects stay in the list, so enabling again continues them where they stopped.
    if (was && !on) AllMotorsOff();
    return was;
}

void OrnRumble_Reset() {
    if (!OrnRumble_bEnabled) return;
    vibrationPaused = 0;
    AllMotorsOff();
    effectsPlaying = 0;
}

void OrnRumble_Update() {
    if (!OrnRumble_bEnabled || vibrationPaused) return;
    float motor[kRumbleDevices] = {}, pulse[kRumbleDevices] = {};
    for (int i = 0; i < effectsPlaying;) {
        OrnRumbleEffect& fx = vibrationEffect[i];
        float e = OrnRumble_Envelope(fx.pattern, fx.progress, fx.cycles);
        fx.progress += fx.step;
        motor[fx.device] += e * fx.motorStrength;
        pulse[fx.device] += e * fx.pulseStrength;
        if (fx.progress >= 1.0f)
            RemoveEffect(i); // the moved effect is evaluated next
        else
            i++;
    }
    for (int d = 0; d < kRumbleDevices; d++) {
        // Sums are limited from above only: a negative cosine lobe still runs the motor.
        float m = motor[d] > 1.0f ? 1.0f : motor[d];
        float p = pulse[d] > 1.0f ? 1.0f : pulse[d];
        OrnRumbleDevice& v = ves[d];
        // Spreads a fractional strength over time: with 0.25 the pulse is on for one update,
        // leaves -0.75 behind and stays off for the next three.
        v.pulseAccumulator += p;
        u8 pulseOn = 0;
        if (v.pulseAccumulator > 0.0f) {
            pulseOn = 1;
            v.pulseAccumulator -= 1.0f;
        }
        s32 value = s32(255.0f * m);
        if (pulseOn != v.pulse || value != v.motor) {
            Input_Vibrate(d, value, pulseOn != 0);
            v.motor = value;
            v.pulse = pulseOn;
        }
    }
}

void OrnRumble_Pause() {
    if (!OrnRumble_bEnabled) return;
    vibrationPaused = 1;
    // Clearing ves makes the first update after resuming send any non-zero motor value again.
    AllMotorsOff();
}

void OrnRumble_Resume() {
    if (OrnRumble_bEnabled) vibrationPaused = 0;
}

// A new effect is dropped when eight are active. The device has to be 0 to 7, as it indexes ves
// and the sums.
void OrnRumble_Play(InputDevices device, float motor, float pulse, float duration, char pattern,
                    float frequency) {
    if (!OrnRumble_bEnabled || effectsPlaying >= kRumbleMaxEffects) return;
    OrnRumbleEffect& fx = vibrationEffect[effectsPlaying++];
    // A zero duration lasts one update (no infinite step).
    fx.step = duration > 0.0f ? 1.0f / (60.0f * duration) : 1.0f;
    fx.pulseStrength = pulse;
    fx.motorStrength = motor;
    fx.cycles = duration * frequency;
    fx.pattern = s8(pattern);
    fx.device = device;
    fx.progress = 0.0f;
    // Drops any negative remainder of an earlier pulse, which would delay the start of this one.
    ves[device].pulseAccumulator = 0.0f;
}

// Sends nothing itself: the next running update finds the sum at 0 and switches the motor off.
void OrnRumble_Stop(InputDevices device) {
    if (!OrnRumble_bEnabled) return;
    for (int i = 0; i < effectsPlaying;) {
        if (vibrationEffect[i].device == device)
            RemoveEffect(i);
        else
            i++;
    }
}
