// The console's 4-bit DSP-ADPCM sample format, from its public description: frames of
// 8 bytes, a header byte (predictor index 0..7 in the high nibble, scale exponent in the
// low nibble) and 14 signed 4-bit samples, high nibble first. Each sample is predicted from
// the two before it with one of eight coefficient pairs in 1.11 fixed point.
#pragma once
#include "console/types.h"

#define DSPADPCM_FRAME_BYTES 8
#define DSPADPCM_FRAME_SAMPLES 14
#define DSPADPCM_FRAME_NIBBLES 16

// Decodes one nibble (0..15, two's complement) with the frame's predictor/scale byte and
// updates the history (hist1 the last sample, hist2 the one before).
inline s16 DSPADPCM_DecodeNibble(int nibble, int predScale, const s16* coefs, s16* hist1,
                                 s16* hist2) {
    int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
    int index = (predScale >> 4) & 7;
    int scale = 1 << (predScale & 0xF);
    // 64-bit sums: coefficients from a damaged file may be far outside their usual range.
    s64 c1 = coefs[index * 2];
    s64 c2 = coefs[index * 2 + 1];
    s64 value = s64(signedNibble) * scale * 2048 + 1024 + c1 * *hist1 + c2 * *hist2;
    value = value >= 0 ? value / 2048 : -((-value + 2047) / 2048); // floor division
    if (value > 32767) value = 32767;
    if (value < -32768) value = -32768;
    *hist2 = *hist1;
    *hist1 = s16(value);
    return s16(value);
}

// Decodes a whole frame into 14 samples.
inline void DSPADPCM_DecodeFrame(const u8* frame, const s16* coefs, s16* hist1, s16* hist2,
                                 s16* out) {
    int ps = frame[0];
    for (int i = 0; i < DSPADPCM_FRAME_SAMPLES; i++) {
        u8 byte = frame[1 + i / 2];
        int nibble = (i & 1) ? (byte & 0xF) : (byte >> 4);
        out[i] = DSPADPCM_DecodeNibble(nibble, ps, coefs, hist1, hist2);
    }
}

// Nibble addresses of a sound of n samples whose data starts at byte address a: the first
// sample (just after the first header) and the last sample.
inline u32 DSPADPCM_StartNibble(u32 byteAddress) {
    return byteAddress * 2 + 2;
}
inline u32 DSPADPCM_EndNibble(u32 byteAddress, u32 samples) {
    u32 last = samples - 1;
    return byteAddress * 2 + 16 * (last / 14) + last % 14 + 2;
}
// Bytes taken by n samples (whole frames).
inline u32 DSPADPCM_BytesForSamples(u32 samples) {
    return (samples + 13) / 14 * 8;
}
