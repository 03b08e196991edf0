// The recording back end: keeps draws (state and vertices) for tests of code that draws,
// and a CPU frame buffer for pokes and peeks. Nothing is rasterised.
#include <cstring>
#include <vector>

#include "console/gx/backend.h"
#include "console/gx/gxhost.h"

namespace {

class RecordingBackend : public GXBackend {
  public:
    std::vector<GXRecordedDraw> draws;
    std::vector<u32> argb = std::vector<u32>(GX_EFB_WIDTH * GX_EFB_HEIGHT, 0);
    std::vector<u32> z = std::vector<u32>(GX_EFB_WIDTH * GX_EFB_HEIGHT, GX_MAX_Z24);
    std::vector<u8> display;
    bool haveDisplay = false;

    // The newest draws are kept, at most kMaxDraws (each holds a copy of the whole state).
    // A full list drops its older half at once, so a long run without GL (the launcher's
    // fallback) spends neither time moving the list on every draw nor much memory on it.
    enum { kMaxDraws = 1024 };
    void Draw(const GXState& s, GXDrawKind kind, const GXVertex* v, int count) override {
        if (draws.size() >= kMaxDraws) draws.erase(draws.begin(), draws.end() - kMaxDraws / 2);
        draws.push_back(GXRecordedDraw{kind, std::vector<GXVertex>(v, v + count), s});
    }
    void CopyDisp(const GXState& s, void*, bool clear) override {
        haveDisplay = false; // the copied picture itself is not kept
        if (clear) Clear(s, s.dispSrc);
    }
    void CopyTex(const GXState& s, void*, bool clear) override {
        if (clear) Clear(s, s.texCopySrc);
    }
    void PokeARGB(const GXState&, u16 x, u16 y, u32 c) override { argb[y * GX_EFB_WIDTH + x] = c; }
    u32 PeekARGB(u16 x, u16 y) override { return argb[y * GX_EFB_WIDTH + x]; }
    void PokeZ(const GXState&, u16 x, u16 y, u32 v) override { z[y * GX_EFB_WIDTH + x] = v; }
    u32 PeekZ(u16 x, u16 y) override { return z[y * GX_EFB_WIDTH + x]; }
    void InvalidateTextures() override {}
    void ReadBack(void*, u32) override {}
    // Only a picture the CPU put on screen can be read back.
    bool ReadDisplay(int which, u8* rgba) override {
        if (which != 0 || !haveDisplay) return false;
        memcpy(rgba, display.data(), display.size());
        return true;
    }
    void LoadDisplay(const u8* rgba) override {
        display.assign(rgba, rgba + GX_EFB_WIDTH * GX_EFB_HEIGHT * 4);
        haveDisplay = true;
    }
    void Present(bool) override {}
    void Finish() override {}

  private:
    void Clear(const GXState& s, const u16* r) {
        u32 c = u32(s.clearColor.a) << 24 | u32(s.clearColor.r) << 16 | u32(s.clearColor.g) << 8 |
                s.clearColor.b;
        for (u32 y = r[1]; y < u32(r[1] + r[3]) && y < GX_EFB_HEIGHT; y++)
            for (u32 x = r[0]; x < u32(r[0] + r[2]) && x < GX_EFB_WIDTH; x++) {
                argb[y * GX_EFB_WIDTH + x] = c;
                z[y * GX_EFB_WIDTH + x] = s.clearZ;
            }
    }
};

RecordingBackend& Recorder() {
    static RecordingBackend backend;
    return backend;
}

} // namespace

GXBackend* GX_RecordingBackend() {
    return &Recorder();
}
std::vector<GXRecordedDraw>& GX_RecordedDraws() {
    return Recorder().draws;
}
