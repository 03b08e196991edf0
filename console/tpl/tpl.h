// Texture palette files (".tpl"): a set of textures, each with its own header and, for the
// colour-indexed formats, a colour table. The file is big-endian; images are read straight
// from the loaded bytes, every offset and size checked against the file's length.
#pragma once
#include "console/types.h"

#define TPL_VERSION 2142000u // the file's first word, 0x0020AF30

// Texture formats as numbered in the file.
#define TPL_TF_I4 0u
#define TPL_TF_I8 1u
#define TPL_TF_IA4 2u
#define TPL_TF_IA8 3u
#define TPL_TF_RGB565 4u
#define TPL_TF_RGB5A3 5u
#define TPL_TF_RGBA8 6u
#define TPL_TF_C4 8u
#define TPL_TF_C8 9u
#define TPL_TF_C14X2 10u
#define TPL_TF_CMPR 14u

struct TPLHeader {
    u16 height;
    u16 width;
    u32 format;
    const u8* data; // the base level's texels, in the format's tiled layout
    u32 dataSize;   // bytes of the base level
    u32 wrapS;
    u32 wrapT;
    u32 minFilter;
    u32 magFilter;
    f32 LODBias;
    u8 edgeLODEnable;
    u8 minLOD;
    u8 maxLOD;
    u8 unpacked;
};

struct TPLClutHeader {
    u16 numEntries;
    u8 unpacked;
    u32 format;
    const u8* data; // numEntries 16-bit colours
};

// Bytes of one level of a texture in a format's tiled layout; 0 for an unknown format.
u32 TPL_TextureSize(u32 format, u32 width, u32 height);
// Number of images in the file, or -1 when the bytes are not a texture palette file.
int TPL_ImageCount(const void* file, u32 size);
// Reads image `id`. The colour table is filled when `clut` is given (numEntries 0 when the
// image has none). Data pointers point into `file`. False when the image is damaged.
BOOL TPL_GetImage(const void* file, u32 size, u32 id, TPLHeader* header, TPLClutHeader* clut);
