// The graphics library's side door for the rest of the console layer (video interface,
// tests, benchmarks): choosing the back end and reaching the displayed picture.
#pragma once
#include <vector>

#include "console/gx/gxstate.h"

class GXBackend;

enum { GX_EFB_WIDTH = 512, GX_EFB_HEIGHT = 448 };

// Opens the OpenGL back end (window or headless per the host settings) on first use;
// falls back to the recorder when no GL context can be created. Returns true for GL.
bool GX_OpenDefaultBackend();
bool GX_HasGL();
// Installs a back end (the library does not own it); null restores the default.
void GX_SetBackend(GXBackend* backend);
GXBackend* GX_GetBackend();
// The back end GX_SetBackend installed (null: the default), without opening the default.
GXBackend* GX_InstalledBackend();

// The picture the video interface shows (which 0) or the one before it (which 1).
bool GX_ReadDisplay(int which, u8* rgba);
void GX_PresentDisplay(bool black);
// Puts a picture made by the CPU (512 x 448 RGBA) on screen in place of the last display copy.
void GX_LoadDisplay(const u8* rgba);
// Pixel fill on (the default) or off for what is drawn from now on (GXBackend::SetPixelFill).
void GX_SetPixelFill(bool on);
// Display copies made so far: the video interface tells from it whether the frame buffer was
// written by the CPU after the last copy.
u32 GX_DisplayCopyCount();
// Draws sent to the back end so far (an instanced draw counts once): the launcher's and the
// benchmarks' draw calls per frame.
u64 GX_DrawCount();
// Display lists decoded from their bytes so far (a call replayed from its kept decoding does
// not count).
u64 GX_DisplayListDecodes();

// A draw as the recorder keeps it.
struct GXRecordedDraw {
    GXDrawKind kind;
    std::vector<GXVertex> vertices;
    GXState state;
};
// The recording back end: draws are kept (up to a limit) instead of drawn.
GXBackend* GX_RecordingBackend();
std::vector<GXRecordedDraw>& GX_RecordedDraws();
