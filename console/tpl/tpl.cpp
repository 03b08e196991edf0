/*
 * Reads images out of a texture file held in memory, converting its big-endian fields.
 * TPL_ImageCount checks the version and the image table, and TPL_GetImage relies on that before
 * following an entry to its header, texels and palette, testing each range against the file size.
 * Texels and palettes are not copied: the returned pointers lead into the file, which must outlive
 * them.
 */
#include "console/tpl/tpl.h"

#include "console/bigendian.h"

#include <cstring>

// Added in 64 bits: in 32, offset 0xFFFFFFF0 plus 0x20 would wrap to 0x10 and pass.
static bool Fits(u32 offset, u64 bytes, u32 size) {
    return u64(offset) + bytes <= size;
}

// Texels are stored in whole blocks, so both sides round up: 10 x 10 in I8 takes 2 * 3 blocks of
// 32 bytes, 192 in all. An unknown format gives 0.
u32 TPL_TextureSize(u32 format, u32 width, u32 height) {
    u32 bw, bh, blockBytes = 32;
    switch (format) {
    case TPL_TF_I4:
    case TPL_TF_C4:
    case TPL_TF_CMPR:
        bw = 8, bh = 8;
        break;
    case TPL_TF_I8:
    case TPL_TF_IA4:
    case TPL_TF_C8:
        bw = 8, bh = 4;
        break;
    case TPL_TF_IA8:
    case TPL_TF_RGB565:
    case TPL_TF_RGB5A3:
    case TPL_TF_C14X2:
        bw = 4, bh = 4;
        break;
    case TPL_TF_RGBA8:
        bw = 4, bh = 4, blockBytes = 64;
        break;
    default:
        return 0;
    }
    return ((width + bw - 1) / bw) * ((height + bh - 1) / bh) * blockBytes;
}

// -1 marks a bad file; 0 is a valid, empty one.
int TPL_ImageCount(const void* file, u32 size) {
    const u8* p = static_cast<const u8*>(file);
    if (!p || size < 12 || Console_BE32(p) != TPL_VERSION) return -1;
    u32 count = Console_BE32(p + 4);
    u32 table = Console_BE32(p + 8);
    if (count > 0x10000 || !Fits(table, u64(count) * 8, size)) return -1;
    return int(count);
}

// `header` is written only on success, but `clut` may be cleared or partly filled when FALSE is
// returned.
BOOL TPL_GetImage(const void* file, u32 size, u32 id, TPLHeader* header, TPLClutHeader* clut) {
    int count = TPL_ImageCount(file, size);
    if (count < 0 || id >= u32(count) || !header) return FALSE;
    const u8* p = static_cast<const u8*>(file);
    const u8* entry = p + Console_BE32(p + 8) + 8 * id;
    u32 headerAt = Console_BE32(entry);
    u32 clutAt = Console_BE32(entry + 4);
    // The fields read below end at byte 35.
    if (!Fits(headerAt, 36, size)) return FALSE;
    const u8* h = p + headerAt;
    TPLHeader out;
    out.height = Console_BE16(h);
    out.width = Console_BE16(h + 2);
    out.format = Console_BE32(h + 4);
    u32 dataAt = Console_BE32(h + 8);
    out.wrapS = Console_BE32(h + 12);
    out.wrapT = Console_BE32(h + 16);
    out.minFilter = Console_BE32(h + 20);
    out.magFilter = Console_BE32(h + 24);
    u32 bias = Console_BE32(h + 28);
    // The float's bits are put in host order as an integer first, then copied: 0x3F800000 becomes
    // 1.0.
    memcpy(&out.LODBias, &bias, 4);
    out.edgeLODEnable = h[32];
    out.minLOD = h[33];
    out.maxLOD = h[34];
    out.unpacked = h[35];
    out.dataSize = TPL_TextureSize(out.format, out.width, out.height);
    if (out.width == 0 || out.height == 0 || out.dataSize == 0 || !Fits(dataAt, out.dataSize, size))
        return FALSE;
    out.data = p + dataAt;
    if (clut) {
        memset(clut, 0, sizeof(*clut));
        // Offset 0 means no palette, leaving `clut` all zero.
        if (clutAt != 0) {
            if (!Fits(clutAt, 12, size)) return FALSE;
            const u8* c = p + clutAt;
            clut->numEntries = Console_BE16(c);
            clut->unpacked = c[2];
            clut->format = Console_BE32(c + 4);
            u32 clutData = Console_BE32(c + 8);
            // Palette entries take 2 bytes each: 256 need 512.
            if (!Fits(clutData, u64(clut->numEntries) * 2, size)) return FALSE;
            clut->data = p + clutData;
        }
    }
    *header = out;
    return TRUE;
}
