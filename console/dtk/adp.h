// The disc's streamed ADPCM music format (".adp"), from its public description: a sequence
// of 32-byte blocks of 28 stereo samples. Bytes 0 and 1 are the left and right channel's
// header (filter 0..3 in the high nibble, shift 0..12 in the low nibble), bytes 2 and 3
// repeat them, bytes 4..31 hold one sample pair each: left in the low nibble, right in the
// high nibble. Each channel keeps two history values with 6 extra fraction bits.
#pragma once
#include "console/types.h"

#define ADP_BLOCK_BYTES 32
#define ADP_BLOCK_SAMPLES 28

struct ADPChannelState {
    s32 hist1;
    s32 hist2;
};

// The prediction of a filter from the history, in the history's fixed point.
inline s32 ADP_Predict(int filter, s32 hist1, s32 hist2) {
    s64 p = 0;
    switch (filter & 3) {
    case 0:
        p = 0;
        break;
    case 1:
        p = s64(hist1) * 60;
        break;
    case 2:
        p = s64(hist1) * 115 - s64(hist2) * 52;
        break;
    case 3:
        p = s64(hist1) * 98 - s64(hist2) * 55;
        break;
    }
    p = (p + 32) >> 6;
    if (p > 0x1FFFFF) p = 0x1FFFFF;
    if (p < -0x200000) p = -0x200000;
    return s32(p);
}

inline s16 ADP_DecodeSample(int nibble, int header, ADPChannelState* st) {
    int shift = header & 0xF;
    if (shift > 12) shift = 12;
    s32 value = (nibble >= 8 ? nibble - 16 : nibble) * 4096; // the nibble at the top of 16 bits
    value >>= shift;
    s32 current = value * 64 + ADP_Predict(header >> 4, st->hist1, st->hist2);
    st->hist2 = st->hist1;
    st->hist1 = current;
    s32 out = current >> 6;
    return s16(out > 32767 ? 32767 : out < -32768 ? -32768 : out);
}

// Decodes one block into 28 interleaved left/right pairs.
inline void ADP_DecodeBlock(const u8* block, ADPChannelState* left, ADPChannelState* right,
                            s16* out) {
    for (int i = 0; i < ADP_BLOCK_SAMPLES; i++) {
        u8 b = block[4 + i];
        out[i * 2] = ADP_DecodeSample(b & 0xF, block[0], left);
        out[i * 2 + 1] = ADP_DecodeSample(b >> 4, block[1], right);
    }
}
