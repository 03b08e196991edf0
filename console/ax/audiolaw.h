// The laws by which the mixer and the 3D articulation turn their settings into gains. Kept
// in one place so that 2D and 3D sounds agree.
//
// - Levels are in decibels: gain = 10^(dB / 20).
// - Pan is constant-power: a position p from -1 (left) to +1 (right) gives the angle
//   t = (p + 1) * pi / 4 and the gains cos t (left) and sin t (right), so the centre is
//   -3 dB on each side and the total power is the same everywhere. Mono output gives both
//   sides the centre gain.
// - The mixer's pan 0..127 maps to p linearly on each side of 64 (0 -> -1, 64 -> 0,
//   127 -> +1).
// - 3D distance: 10 dB of attenuation per distance unit, a unit being the articulation's
//   distance scale (10 dB per 1000 distance steps at the engine's scale of 1000.0).
// - 3D direction: the horizontal angle h (radians, 0 ahead, positive to the right) gives
//   p = sin h; the vertical angle does not change the picture on two speakers.
// - Doppler: pitch factor c / (c - v) with c = 343 and v the closing speed times the
//   Doppler scale (limited so that the factor stays within 0.5 .. 2).
#pragma once
#include <cmath>

#include "console/types.h"

inline f32 AX_DbToGain(f32 db) {
    return std::pow(10.0f, db / 20.0f);
}

inline void AX_PanGains(f32 position, f32* left, f32* right) {
    if (!(position >= -1.0f)) position = -1.0f;
    if (position > 1.0f) position = 1.0f;
    f32 t = (position + 1.0f) * 0.78539816f;
    *left = std::cos(t);
    *right = std::sin(t);
}

inline f32 AX_MixPanPosition(int pan) {
    if (pan < 0) pan = 0;
    if (pan > 127) pan = 127;
    return pan <= 64 ? f32(pan - 64) / 64.0f : f32(pan - 64) / 63.0f;
}

inline f32 AX_DistanceAttenuationDb(f32 distance, f32 distanceScale) {
    if (!(distanceScale > 0.0f) || !(distance > 0.0f)) return 0.0f;
    return -10.0f * distance / distanceScale;
}

inline f32 AX_DirectionPanPosition(f32 hAngle) {
    return std::sin(hAngle);
}

inline f32 AX_DopplerFactor(f32 closingSpeed, f32 dopplerScale) {
    const f32 c = 343.0f;
    f32 v = closingSpeed * dopplerScale;
    if (!(v == v)) return 1.0f;
    if (v > c * 0.5f) v = c * 0.5f; // factor 2
    if (v < -c) v = -c;             // factor 0.5
    return c / (c - v);
}

// A gain as the voice library's 16-bit value (0x8000 = 1.0), rounded and limited.
inline u16 AX_GainToU16(f32 gain) {
    if (!(gain > 0.0f)) return 0;
    f32 v = gain * 32768.0f + 0.5f;
    return v >= 65535.0f ? u16(65535) : u16(v);
}
