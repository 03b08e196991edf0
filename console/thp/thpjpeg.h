// The movie's pictures: one JPEG (4:2:0) per frame, decoded with libjpeg-turbo straight into
// three planes in the graphics library's I8 texture layout (tiles of 8 x 4 texels, row after
// row of tiles): Y at the picture's size, U and V at half its width and height.
#pragma once
#include "console/types.h"

// Bytes of the three planes of a width x height picture.
inline u32 THP_YPlaneBytes(u32 width, u32 height) {
    return width * height;
}
inline u32 THP_UVPlaneBytes(u32 width, u32 height) {
    return (width / 2) * (height / 2);
}

// Decodes `size` bytes of JPEG into the planes. The picture is as the console's movies hold
// it: its scan's entropy-coded bytes without byte stuffing, closed by an end-of-image marker
// (padding may follow). The picture must be exactly width x height
// (multiples of 16) with 4:2:0 sampling. False, planes unspecified, on anything else or on
// damaged data.
bool THP_DecodeJpeg(const u8* jpeg, u32 size, u32 width, u32 height, u8* y, u8* u, u8* v);

// Index of texel (x, y) in an I8 plane `width` texels wide.
inline u32 THP_I8Index(u32 x, u32 y, u32 width) {
    return ((y / 4) * (width / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8;
}
// Copies a tiled I8 plane into rows (for checks and tools).
void THP_UntileI8(const u8* tiled, u32 width, u32 height, u8* rows);
