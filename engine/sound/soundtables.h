// Pure helpers of the sound layer: volume and pan tables, handles, 3D geometry. They hold
// no state beyond the tables and are tested on their own.
#pragma once
#include "console/types.h"

class Matrix;

// Attenuation of 3D voices: tenths of a decibel in 16.16 fixed point, for volumes 0..255.
extern s32 decibelTable[256];
// Mixer fader of stereo voices before division by 10: hundredths of a decibel.
extern const s16* const decibelTable2D;

void Sound_BuildDecibelTable();

// 0 full left, 64 centre, 127 full right.
int CalculatePan_FromLR(int left, int right);
// A volume times a master multiplier, as a byte (limited to 0..255).
u8 Sound_ScaleVolumeBy(int volume, float multiplier);

// Handles: slot + 256 x serial. The serial after `serial`: +1, wrapping from 0x800000 to 1.
inline int Sound_MakeHandle(int slot, int serial) {
    return slot + 256 * serial;
}
inline int Sound_NextSerial(int serial) {
    return serial + 1 >= 0x800000 ? 1 : serial + 1;
}
inline int Sound_HandleSlot(int handle) {
    return handle & 255;
}

// Listener-space position and the 3D articulator values of a point: horizontal and vertical
// angle, distance 6000 x min((d / range)^3, 3), and the plain distance d.
struct Sound3DPlacement {
    float hAngle;
    float vAngle;
    float artDistance;
    float distance;
};
Sound3DPlacement Sound_Place3D(const Matrix& listener, const float* position, float range);

// Cents for a 3D voice's pitch (limited to 0.1 .. 3.0).
int Sound_PitchToCents(float pitch);
