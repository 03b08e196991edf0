// The back-end interface: what turns recorded state and decoded vertices into pixels.
// The OpenGL back end lives in console/gx/gl/; the recorder (record.cpp) keeps draws for
// tests. Coordinates are EFB pixels with a top-left origin.
#pragma once
#include "console/gx/gxstate.h"

// The copies of an instanced draw (GXCallDisplayListInstanced).
struct GXInstances {
    const GXInstance* inst;
    int count;
    u32 posSlot, rotSlot;
};

class GXBackend {
  public:
    virtual ~GXBackend() {}
    virtual void Draw(const GXState& s, GXDrawKind kind, const GXVertex* v, int count) = 0;
    // The same vertices once per copy, each under the state its loads make. This one draws
    // them one by one; a back end that can draw them together overrides it.
    virtual void DrawInstanced(const GXState& s, GXDrawKind kind, const GXVertex* v, int count,
                               const GXInstances& copies);
    // Display copy of the display source rectangle into the picture the video interface shows.
    virtual void CopyDisp(const GXState& s, void* dest, bool clear) = 0;
    virtual void CopyTex(const GXState& s, void* dest, bool clear) = 0;
    virtual void PokeARGB(const GXState& s, u16 x, u16 y, u32 argb) = 0;
    virtual u32 PeekARGB(u16 x, u16 y) = 0;
    virtual void PokeZ(const GXState& s, u16 x, u16 y, u32 z) = 0;
    virtual u32 PeekZ(u16 x, u16 y) = 0;
    // CPU memory of textures may have changed: check it again before the next use.
    virtual void InvalidateTextures() = 0;
    // The CPU is about to read this memory: write back any GPU copy that covers it.
    virtual void ReadBack(void* addr, u32 size) = 0;
    // The picture on screen (0) or the one before the last display copy (1) as 512 x 448
    // RGBA, top row first. Returns false when there is none.
    virtual bool ReadDisplay(int which, u8* rgba) = 0;
    // Replaces the picture on screen by one the CPU made (512 x 448 RGBA, top row first).
    virtual void LoadDisplay(const u8* rgba) {}
    // Shows the current picture (black while blanked) in the window.
    virtual void Present(bool black) = 0;
    virtual void Finish() = 0;
    // Off: draws and copies from now on still go through the whole back end but cover no
    // pixel (the EFB and the copy targets keep what they held). For frames nobody will see.
    virtual void SetPixelFill(bool on) {}
};

// A back end that draws and keeps nothing: reads give zeros and no display. Benchmarks of
// the work before drawing and the fuzz targets start from it.
class GXNullBackend : public GXBackend {
  public:
    void Draw(const GXState&, GXDrawKind, const GXVertex*, int) override {}
    void DrawInstanced(const GXState&, GXDrawKind, const GXVertex*, int,
                       const GXInstances&) override {}
    void CopyDisp(const GXState&, void*, bool) override {}
    void CopyTex(const GXState&, void*, bool) override {}
    void PokeARGB(const GXState&, u16, u16, u32) override {}
    u32 PeekARGB(u16, u16) override { return 0; }
    void PokeZ(const GXState&, u16, u16, u32) override {}
    u32 PeekZ(u16, u16) override { return 0; }
    void InvalidateTextures() override {}
    void ReadBack(void*, u32) override {}
    bool ReadDisplay(int, u8*) override { return false; }
    void Present(bool) override {}
    void Finish() override {}
};
