// The OpenGL 3.3 core back end. The EFB is a 512 x 448 frame-buffer object whose row 0 is
// the picture's top row (the vertex shader mirrors y), so copies and textures keep the
// console's top-first order without flips.
#pragma once
#include <unordered_map>
#include <vector>

#include "console/gx/backend.h"
#include "console/gx/gl/glstate.h"
#include "console/gx/gl/glfuncs.h"
#include "console/gx/shadergen.h"

class GLBackend : public GXBackend {
  public:
    bool Init(bool headless);

    void Draw(const GXState& s, GXDrawKind kind, const GXVertex* v, int count) override;
    void DrawInstanced(const GXState& s, GXDrawKind kind, const GXVertex* v, int count,
                       const GXInstances& copies) override;
    void CopyDisp(const GXState& s, void* dest, bool clear) override;
    void CopyTex(const GXState& s, void* dest, bool clear) override;
    void PokeARGB(const GXState& s, u16 x, u16 y, u32 argb) override;
    u32 PeekARGB(u16 x, u16 y) override;
    void PokeZ(const GXState& s, u16 x, u16 y, u32 z) override;
    u32 PeekZ(u16 x, u16 y) override;
    void InvalidateTextures() override;
    void ReadBack(void* addr, u32 size) override;
    bool ReadDisplay(int which, u8* rgba) override;
    void LoadDisplay(const u8* rgba) override;
    void Present(bool black) override;
    void Finish() override;
    void SetPixelFill(bool on) override;

  private:
    struct TexEntry {
        GLuint tex = 0;
        u64 hash = 0;
        u64 tlutHash = 0; // palette the texels were decoded with
        bool checked = false;
        int levels = 1;
    };
    struct TexKey {
        const void* data;
        u32 width, height, format, levels, tlut;
        bool operator==(const TexKey& o) const {
            return data == o.data && width == o.width && height == o.height && format == o.format &&
                   levels == o.levels && tlut == o.tlut;
        }
    };
    struct TexKeyHash {
        size_t operator()(const TexKey& k) const {
            return std::hash<const void*>()(k.data) ^ (size_t(k.width) << 1) ^
                   (size_t(k.height) << 17) ^ (size_t(k.format) << 33) ^ (size_t(k.levels) << 41) ^
                   (size_t(k.tlut) << 49);
        }
    };
    // Memory written by EFB copies, kept as a texture on the GPU.
    struct Region {
        u8* base;
        u32 size;
        u32 width, height, format;
        GLuint tex;
    };
    struct Poke {
        u16 x, y;
        u32 value;
        bool z;
    };

    // A program remembered with the key it was asked for: slot 0 the colour pass, slot 1
    // the depth pass of draws whose depth is tested before texturing.
    struct LastProgram {
        GXShaderKey key;
        GLuint program = 0;
        bool valid = false;
    };
    // The vertex stream buffer: four segments, each fenced when writing leaves it.
    static constexpr size_t kStreamBytes = size_t(4) << 20;
    enum { kStreamSegments = 4 };

    GLuint Program(const GXShaderKey& key);
    GLuint CachedProgram(const GXShaderKey& key, int slot);
    void ResizeStream(size_t bytes);
    int StreamCapacity() const; // vertices one upload may hold
    // Room for bytes at the stream's write position (the next segment, or new storage).
    void MakeRoom(size_t bytes);
    // Copies data into the stream buffer at a whole vertex; returns its byte offset.
    size_t UploadStream(const void* data, size_t bytes);
    GLint UploadVertices(const GXVertex* v, int count);
    // A draw of the vertices under the key; copies > 0: that many instances whose data
    // starts at instanceOffset in the stream buffer.
    void Submit(const GXState& s, GXShaderKey key, GXDrawKind kind, const GXVertex* v, int count,
                int copies, size_t instanceOffset);
    void UploadUniforms(const GXState& s);
    GLuint Compile(const char* vs, const char* fs, const char* what);
    GLuint Texture(const GXTexObj& obj);
    GLuint Sampler(const GXTexObj& obj);
    void ApplyPixelState(const GXState& s);
    void FlushPokes();
    // Queues a copy of the EFB rectangle src into rows dstY .. dstY + rows - 1, columns
    // 0 .. dstW - 1 of a texture of targetW x targetH; FlushCopies draws the queue.
    void RunCopy(const GXState& s, const u16* src, GLuint dstTex, int targetW, int targetH,
                 int dstY, int dstW, int rows, bool box, u32 format);
    void FlushCopies();
    void ClearRect(const GXState& s, const u16* src);
    Region* FindRegion(const void* addr, u32 format, u32 width);
    Region* RegionForTexture(const GXTexObj& obj);

    bool mHeadless = false;
    bool mPixelFill = true; // SetPixelFill
    GLuint mEfbFbo = 0, mEfbColor = 0, mEfbDepth = 0;
    GLuint mScratchFbo = 0;
    GLuint mScratchTex = 0; // the texture attached to mScratchFbo
    GLStateCache mGL;
    GLuint mVao = 0, mVbo = 0, mUbo = 0;
    GLuint mInstanceVao = 0; // mVao's vertex attributes plus the per-copy ones
    std::vector<f32> mInstanceData;
    size_t mVboSize = 0, mVboUsed = 0; // stream buffer's storage, the write position in it
    size_t mSegmentBytes = 0;          // a whole number of vertices
    int mSegment = 0;                  // the segment being written
    GLsync mSegmentFence[kStreamSegments] = {};
    GXUniforms mUniformsNext, mUniformsSent;
    bool mUniformsValid = false;
    LastProgram mLastProgram[2];
    GLuint mCopyProgram = 0, mPresentProgram = 0, mPokeProgram = 0;
    GLint mCopySrcLoc = -1, mCopyDstLoc = -1, mCopyFilterLoc = -1, mCopyFormatLoc = -1;
    GLint mCopyTargetLoc = -1;
    // Copies waiting to be drawn together: one target texture, filter and formats.
    enum { kMaxCopies = 64 };
    struct PendingCopies {
        int count = 0;
        GLuint tex = 0;
        int width = 0, height = 0;
        f32 filter[4] = {};
        GLint format[4] = {};
        GLint src[kMaxCopies][4];
        GLint dst[kMaxCopies][4];
    } mCopies;
    GLuint mDisplay[2] = {0, 0};
    bool mHaveDisplay[2] = {false, false};
    std::unordered_map<GXShaderKey, GLuint, GXShaderKeyHash> mPrograms;
    std::unordered_map<TexKey, TexEntry, TexKeyHash> mTextures;
    std::unordered_map<u64, GLuint> mSamplers;
    std::vector<Region> mRegions;
    std::vector<Poke> mPokes;
    GXState mPokeState;
    std::vector<u8> mScratch;
};
