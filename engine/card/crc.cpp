/*
 * Folds data into a running checksum one byte at a time, through a 256-entry table that the first
 * Crc_Update call builds.
 */
#include "engine/card/crc.h"

static u32 crcTable[256];
static bool crcTableComputed = false;

static void Crc_MakeTable() {
    for (u32 n = 0; n < 256; n++) {
        u32 c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
    crcTableComputed = true;
}

u32 Crc_Update(unsigned int crc, const void* data, int size) {
    if (!crcTableComputed) Crc_MakeTable();
    const u8* p = static_cast<const u8*>(data);
    u32 c = crc;
    // With size zero or less the loop is skipped and crc comes back unchanged, so Crc_Calculate
    // gives 0.
    for (int i = 0; i < size; i++)
        c = crcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

u32 Crc_Calculate(const void* data, int size) {
    return Crc_Update(0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}
