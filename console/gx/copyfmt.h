// Formats of texture copies from the EFB: which texture layout each writes and what the
// copied texture reads back as. Pure functions; the OpenGL copy shader evaluates the same.
#pragma once
#include "console/types.h"

// The texture format whose tiled layout a copy format writes (the copy-only red/alpha
// formats are stored as intensity layouts), or 0xFFFFFFFF when the copy is not supported.
u32 GX_CopyStorageFormat(u32 copyFormat);

// One EFB pixel (RGBA8) as the texel the copy makes reads back through its storage format.
// Returns false for an unsupported copy format.
bool GX_CopyTexel(u32 copyFormat, const u8* in, u8* out);
