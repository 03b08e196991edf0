// Links between the graphics library's own files.
#pragma once
#include "console/gx/gxstate.h"
#include "console/gx/texdecode.h"

class GXBackend;
struct GXInstances;

// The back end in use (opened on first use).
GXBackend* GX_Backend();
// The back end in use if one is installed or opened; null before the first use.
GXBackend* GX_OpenedBackend();
// Adds a primitive to the batch (turned into a list first).
void GX_SubmitPrimitive(u8 primitive, const GXVertex* v, int count);
// Draws batched from now on are drawn once per copy (null: once); flushes the batch first.
void GX_SetBatchInstances(const GXInstances* copies);

// Display-list recording (displaylist.cpp).
// True while a display list is being recorded (read for every vertex, hence inline).
extern bool gGXRecordingList;
inline bool GX_RecordingList() {
    return gGXRecordingList;
}
void GX_ListBeginPrimitive(u8 command, u16 count);
void GX_ListAddVertex(u8 fmt, const GXVertex& v, const u16* indices);

// Draw-sync tokens waiting for delivery (sync.cpp).
void GX_DeliverDrawSync();

// Texture layouts that texture objects gave for memory (texture.cpp): the copy back end
// uses them to place EFB copies into the texture that covers their destination.
struct GXTexLayout {
    const u8* base;
    u32 size;
    u16 width, height;
    u32 format;
};
// The latest layout whose memory contains addr; false when none does.
bool GX_FindTextureLayout(const void* addr, GXTexLayout* out);

// Palettes loaded into TMEM (texture.cpp). hash changes whenever a load changes the
// slot's contents or format, so that decodes made with the old palette are not reused.
struct GXTlutSlot {
    GXPalette pal;
    u64 hash;
};
// The slot of a palette name; an empty palette for a name out of range or never loaded.
GXTlutSlot GX_GetTlut(u32 name);
