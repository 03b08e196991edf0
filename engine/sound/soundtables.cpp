/*
 * Converts volumes, left/right pairs, pitches and world positions into decibels, pan values,
 * cents, angles and distances. The stereo fader table fills itself during static initialisation,
 * but decibelTable stays all zero, which reads as full volume, until Sound_BuildDecibelTable has
 * run. The other functions work from their arguments alone.
 */
#include "engine/sound/soundtables.h"

#include <cmath>

#include "engine/core/math/matrix.h"

s32 decibelTable[256];

// trunc(2000 x log10(i / 255)) with -10000 for silence.
static s16 sDecibelTable2D[256];
static bool BuildTable2D() {
    sDecibelTable2D[0] = -10000;
    for (int i = 1; i < 256; i++)
        sDecibelTable2D[i] = s16(std::trunc(2000.0 * std::log10(i / 255.0)));
    return true;
}
static const bool sTable2DBuilt = BuildTable2D();
const s16* const decibelTable2D = sDecibelTable2D;

void Sound_BuildDecibelTable() {
    (void)sTable2DBuilt;
    decibelTable[0] = -960 * 65536;
    for (int i = 1; i < 255; i++) {
        double r = i / 255.0;
        // Volume 128 gives 100 x log10(0.252) = -59.87, cut to -59, or -5.9 dB. Truncating before
        // the multiplication leaves the fraction bits zero.
        decibelTable[i] = s32(std::trunc(100.0 * std::log10(r * r))) * 65536;
    }
    decibelTable[255] = 0;
}

int CalculatePan_FromLR(int left, int right) {
    // Equal sides, both zero included, skip the divisions. 200 and 100 give 32; 100 and 200 give
    // 127 - 31 = 96.
    if (left > right) return (right * 64) / left;
    if (right > left) return 127 - (left * 63) / right;
    return 64;
}

u8 Sound_ScaleVolumeBy(int volume, float multiplier) {
    float v = float(volume) * multiplier;
    // Written as a negation so that NaN also ends at 0 before the byte conversion.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return u8(int(v));
}

Sound3DPlacement Sound_Place3D(const Matrix& listener, const float* position, float range) {
    Matrix inverse;
    Matrix copy = listener;
    inverse.Inverse(&copy);
    const float x = position[0], y = position[1], z = position[2];
    float lx = x * inverse.m[0][0] + y * inverse.m[1][0] + z * inverse.m[2][0] + inverse.m[3][0];
    float ly = x * inverse.m[0][1] + y * inverse.m[1][1] + z * inverse.m[2][1] + inverse.m[3][1];
    float lz = x * inverse.m[0][2] + y * inverse.m[1][2] + z * inverse.m[2][2] + inverse.m[3][2];
    Sound3DPlacement p;
    // 0 straight ahead, positive to the right (above); the constant is 3.14, as the
    // articulation expects, not pi.
    p.hAngle = lx > 0.0f ? 3.14f - std::atan2(lx, -lz) : -std::atan2(lx, -lz) - 3.14f;
    p.vAngle = ly > 0.0f ? 3.14f - std::atan2(ly, -lz) : -std::atan2(ly, -lz) - 3.14f;
    float sq = lx * lx + ly * ly + lz * lz;
    p.distance = sq > 0.000001f ? std::sqrt(sq) : 0.0f;
    float r = p.distance / range;
    float k = r * r * r;
    // Half the range gives k = 0.125 and artDistance 750. The negated test also sends NaN, from 0
    // / 0, to the cap.
    if (!(k <= 3.0f)) k = 3.0f;
    p.artDistance = 6000.0f * k;
    return p;
}

int Sound_PitchToCents(float pitch) {
    static const float ln2 = std::log(2.0f);
    if (!(pitch >= 0.1f)) pitch = 0.1f;
    if (pitch > 3.0f) pitch = 3.0f;
    // 1200 cents make an octave; the limits 0.1 and 3.0 give -3986 and 1901.
    return int(1200.0f * std::log(pitch) / ln2);
}
