// The OpenGL back end's textures (decoded from CPU memory, re-checked after invalidation),
// EFB copies kept on the GPU, their write-back when the CPU reads them, the displayed
// picture and direct pixel access.
#include <algorithm>
#include <cstring>

#include "console/gx/copyfmt.h"
#include "console/gx/gl/glbackend.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxinternal.h"
#include "console/gx/texdecode.h"
#include "host/video.h"

using namespace gl;

// Hashes eight bytes at a time in the FNV-1a manner, then the tail byte by byte: 20 bytes are two
// words and four single bytes. The value depends on the host's byte order, which does no harm as
// Texture() only compares it with hashes made in the same run. For n = 0 the starting constant
// comes back.
static u64 HashBytes(const u8* p, u32 n) {
    u64 h = 1469598103934665603ull;
    u32 i = 0;
    for (; i + 8 <= n; i += 8) {
        // memcpy rather than a cast, since texel data need not be aligned to eight bytes.
        u64 w;
        memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        // A multiplication carries changes only towards the high bits; folding them down lets the
        // top bytes of a word affect the low half of the hash too.
        h ^= h >> 29;
    }
    for (; i < n; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Counts the levels down to 1 x 1 and caps them by the largest LOD the object asks for. 64 x 32
// gives 7 levels (64x32, 32x16, 16x8, 8x4, 4x2, 2x1, 1x1); with maxLod 3.0 only 4 are used.
// Texture() and Sampler() both call this, so the filter chosen agrees with the levels uploaded.
static int LevelCount(const GXTexObj& obj) {
    if (!obj.mipmap) return 1;
    int maxLevels = 1;
    for (u32 w = obj.width, h = obj.height; w > 1 || h > 1;
         w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        maxLevels++;
    int wanted = int(obj.maxLod) + 1;
    return std::max(1, std::min(maxLevels, wanted));
}

// Accepts an address anywhere inside a region, not just its start, so a copy that lands further
// down the same memory goes to the same texture. Format and width must match because CopyTex()
// turns the byte offset into a line with them.
GLBackend::Region* GLBackend::FindRegion(const void* addr, u32 format, u32 width) {
    const u8* p = static_cast<const u8*>(addr);
    for (Region& r : mRegions)
        if (p >= r.base && p < r.base + r.size && r.format == format && r.width == width) return &r;
    return nullptr;
}

// Unlike FindRegion(), the texture must start exactly at the region's base. A region taller than
// the texture still serves it.
GLBackend::Region* GLBackend::RegionForTexture(const GXTexObj& obj) {
    for (Region& r : mRegions)
        if (r.base == obj.data && r.format == obj.format && r.width == obj.width &&
            r.height >= obj.height)
            return &r;
    return nullptr;
}

// Looks in three places, cheapest first: an EFB copy at this address, a cache entry already
// checked since the last invalidation, then an entry whose texels still hash the same. Only when
// all three fail are the levels decoded and uploaded, into the existing texture name if there is
// one.
GLuint GLBackend::Texture(const GXTexObj& obj) {
    // A GPU copy wins over the bytes in CPU memory, which receive the copied picture only through
    // ReadBack().
    if (Region* r = RegionForTexture(obj)) return r->tex;
    int levels = LevelCount(obj);
    // Indexed texels are cached per palette slot and re-decoded when the slot's palette
    // changes, even without an invalidation (a palette load needs none).
    bool indexed = GX_IsIndexedFormat(obj.format);
    // Formats without a palette get an empty slot with hash 0 and key 0, so that palette loads
    // neither duplicate nor re-decode them.
    GXTlutSlot tlut = indexed ? GX_GetTlut(obj.tlut) : GXTlutSlot{GXPalette{nullptr, 0, 0}, 0};
    TexKey key{obj.data, obj.width, obj.height, obj.format, u32(levels), indexed ? obj.tlut : 0};
    TexEntry& e = mTextures[key];
    // The common path: no texel is read until InvalidateTextures() clears the mark or the palette
    // hash changes.
    if (e.tex && e.checked && e.tlutHash == tlut.hash) return e.tex;
    // The levels lie one after another in memory, so one hash over their summed size covers them
    // all. Each side is held at 1 or more: a 64 x 4 texture has 8 x 1 as its fourth level.
    u32 total = 0;
    for (int l = 0; l < levels; l++)
        total +=
            GX_TexelBytes(obj.format, std::max(1, obj.width >> l), std::max(1, obj.height >> l));
    const u8* data = static_cast<const u8*>(obj.data);
    u64 hash = data && total ? HashBytes(data, total) : 0;
    e.checked = true;
    // Invalidated but unchanged: the entry is marked checked again and the upload is saved.
    if (e.tex && hash == e.hash && e.tlutHash == tlut.hash) return e.tex;
    e.hash = hash;
    e.tlutHash = tlut.hash;
    if (!e.tex) glGenTextures(1, &e.tex);
    mGL.BindTextureToEdit(e.tex);
    // Pixel-store settings are not tracked by the state cache, so each transfer sets the one it
    // needs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    u32 offset = 0;
    for (int l = 0; l < levels; l++) {
        u32 w = std::max(1, obj.width >> l), h = std::max(1, obj.height >> l);
        u32 bytes = GX_TexelBytes(obj.format, w, h);
        mScratch.resize(size_t(w) * h * 4);
        // Unknown formats and missing data decode to magenta.
        GX_DecodeTexture(obj.format, data ? data + offset : nullptr, bytes, w, h, mScratch.data(),
                         indexed ? &tlut.pal : nullptr);
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, mScratch.data());
        offset += bytes;
    }
    // The default maximum level is far above what was uploaded; with a mipmap filter OpenGL would
    // then treat the texture as incomplete and not sample its texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return e.tex;
}

// Any value other than repeat and mirror clamps to the edge.
static GLenum Wrap(u8 w) {
    return w == GX_REPEAT ? GL_REPEAT : w == GX_MIRROR ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
}

// Sampler state belongs to the texture object: two objects over the same texels may wrap
// and filter differently.
GLuint GLBackend::Sampler(const GXTexObj& obj) {
    int levels = LevelCount(obj);
    u8 minF = obj.minFilter;
    // With a single level the mipmap part of the filter is dropped and the filter within the level
    // kept. The test relies on the two plain filters being numbered below GX_NEAR_MIP_NEAR.
    if (levels == 1 && minF >= GX_NEAR_MIP_NEAR)
        minF = (minF == GX_NEAR_MIP_NEAR || minF == GX_NEAR_MIP_LIN) ? GX_NEAR : GX_LINEAR;
    // LOD values enter the key in sixteenths: a bias of -0.5 becomes -8, stored as 0xFFF8.
    // Settings that truncate to the same sixteenth share one sampler, which keeps the exact values
    // of whichever came first.
    s32 bias = s32(obj.lodBias * 16.0f), lo = s32(obj.minLod * 16.0f), hi = s32(obj.maxLod * 16.0f);
    // Four bits each for the two wraps and two filters, then sixteen bits each for bias, lowest
    // and highest LOD. A wrap or filter value of 16 or more would spill into its neighbour.
    u64 key = u64(obj.wrapS) | u64(obj.wrapT) << 4 | u64(minF) << 8 | u64(obj.magFilter) << 12 |
              u64(u16(bias)) << 16 | u64(u16(lo)) << 32 | u64(u16(hi)) << 48;
    GLuint& smp = mSamplers[key];
    // A new map entry starts at 0, a name glGenSamplers never hands out, so 0 means not made yet.
    if (smp) return smp;
    glGenSamplers(1, &smp);
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, GLint(Wrap(obj.wrapS)));
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, GLint(Wrap(obj.wrapT)));
    // Indexed by the GX filter number, so the order must follow that enumeration. A number beyond
    // the table falls back to linear.
    static const GLenum kMin[6] = {GL_NEAREST,
                                   GL_LINEAR,
                                   GL_NEAREST_MIPMAP_NEAREST,
                                   GL_LINEAR_MIPMAP_NEAREST,
                                   GL_NEAREST_MIPMAP_LINEAR,
                                   GL_LINEAR_MIPMAP_LINEAR};
    glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, GLint(kMin[minF < 6 ? minF : 1]));
    glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER,
                        obj.magFilter == GX_NEAR ? GL_NEAREST : GL_LINEAR);
    glSamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, obj.lodBias);
    glSamplerParameterf(smp, GL_TEXTURE_MIN_LOD, obj.minLod);
    glSamplerParameterf(smp, GL_TEXTURE_MAX_LOD, obj.maxLod);
    return smp;
}

// Only clears the marks: nothing is deleted or uploaded here. The next Texture() call for an entry
// hashes its bytes again and decodes them only if they differ. EFB copy regions are not affected.
void GLBackend::InvalidateTextures() {
    for (auto& kv : mTextures)
        kv.second.checked = false;
}

// The EFB format as the number handed to the copy shader in format[1]; every format but the two
// named gives 0.
static int PixelFormatCode(const GXState& s) {
    return s.pixelFmt == GX_PF_RGBA6_Z24 ? 1 : s.pixelFmt == GX_PF_RGB565_Z16 ? 2 : 0;
}

// Copies are queued and drawn together while they go to the same texture the same way (a
// capture made of many strips is one draw); anything else the back end does first draws
// the queue, so that each copy still reads the EFB as it was when it was asked for.
void GLBackend::RunCopy(const GXState& s, const u16* src, GLuint dstTex, int targetW, int targetH,
                        int dstY, int dstW, int rows, bool box, u32 format) {
    const u8* f = s.copyVFilter;
    PendingCopies& q = mCopies;
    // Seven weights in 64ths become three, for the line above, the line itself and the line below.
    // Weights 8, 8, 10, 12, 10, 8, 8 give 16/64, 32/64 and 16/64, that is 0.25, 0.5, 0.25. The
    // fourth value carries the copyVF flag.
    f32 filter[4] = {(f[0] + f[1]) / 64.0f, (f[2] + f[3] + f[4]) / 64.0f, (f[5] + f[6]) / 64.0f,
                     s.copyVF ? 1.0f : 0.0f};
    GLint fmt[4] = {GLint(format), PixelFormatCode(s), 0, 0};
    // Filter and format are uniforms shared by the whole draw, so a change in either ends the
    // batch, as does a full queue, whose arrays hold kMaxCopies entries. The target size is not
    // compared: CopyDisp() and CopyTex() pass the size that belongs to the texture.
    if (q.count > 0 && (q.tex != dstTex || q.count == kMaxCopies || memcmp(q.filter, filter, 16) ||
                        memcmp(q.format, fmt, 16)))
        FlushCopies();
    q.tex = dstTex;
    q.width = targetW;
    q.height = targetH;
    memcpy(q.filter, filter, 16);
    memcpy(q.format, fmt, 16);
    // Source rectangle, destination line, width, row count and box flag are kept per copy, so
    // strips that differ in these still share one draw.
    GLint* r = q.src[q.count];
    r[0] = src[0], r[1] = src[1], r[2] = src[2], r[3] = src[3];
    GLint* d = q.dst[q.count];
    d[0] = dstY, d[1] = dstW, d[2] = rows, d[3] = box ? 1 : 0;
    q.count++;
}

// Draws the whole queue as one instanced call, six vertices to a copy, sampling the EFB colour
// texture. It has to run before anything alters the EFB or uses a destination texture. Pokes are
// not flushed from here; FlushPokes() calls this first, which keeps older copies ahead of newer
// pokes.
void GLBackend::FlushCopies() {
    PendingCopies& q = mCopies;
    if (q.count == 0) return;
    mGL.BindFramebuffer(mScratchFbo);
    // Attached again only for another texture: re-attaching makes the driver take the
    // frame buffer as new and finish the drawing queued for the old one.
    if (mScratchTex != q.tex) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, q.tex, 0);
        mScratchTex = q.tex;
    }
    // The state left by earlier drawing would otherwise blend, cull or depth-test the copied
    // pixels.
    mGL.Enable(GLStateCache::kBlend, false);
    mGL.Enable(GLStateCache::kColorLogicOp, false);
    mGL.Enable(GLStateCache::kDepthTest, false);
    mGL.Enable(GLStateCache::kCullFace, false);
    // Without pixel fill the copy is set up and drawn as ever, under an empty scissor box.
    mGL.Enable(GLStateCache::kScissorTest, !mPixelFill);
    if (!mPixelFill) mGL.Scissor(0, 0, 0, 0);
    mGL.ColorMask(true, true, true, true);
    mGL.Viewport(0, 0, q.width, q.height);
    mGL.UseProgram(mCopyProgram);
    mGL.BindTexture(0, mEfbColor);
    // With no sampler object on the unit, the texture's own parameters apply instead of those a
    // previous draw bound there.
    mGL.BindSampler(0, 0);
    // The queue's rows of four integers lie back to back, so the used part goes up in one call,
    // one vector to each instance.
    glUniform4iv(mCopySrcLoc, q.count, &q.src[0][0]);
    glUniform4iv(mCopyDstLoc, q.count, &q.dst[0][0]);
    glUniform2f(mCopyTargetLoc, GLfloat(q.width), GLfloat(q.height));
    // The vertical filter's seven taps fall on the lines above, at and below each line.
    glUniform4f(mCopyFilterLoc, q.filter[0], q.filter[1], q.filter[2], q.filter[3]);
    glUniform4i(mCopyFormatLoc, q.format[0], q.format[1], 0, 0);
    mGL.BindVertexArray(mVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, q.count);
    q.count = 0;
}

// The queued copies go first because they must read the pixels this is about to erase. A copy that
// asks for a clear is therefore drawn at once and ends its batch.
void GLBackend::ClearRect(const GXState& s, const u16* r) {
    FlushCopies();
    mGL.BindFramebuffer(mEfbFbo);
    mGL.Enable(GLStateCache::kScissorTest, true);
    mGL.Scissor(r[0], r[1], r[2], r[3]);
    // glClear obeys the colour mask, depth mask and scissor box, so both masks are opened in full
    // and the box alone limits the clear.
    mGL.ColorMask(true, true, true, true);
    mGL.DepthMask(true);
    glClearColor(s.clearColor.r / 255.0f, s.clearColor.g / 255.0f, s.clearColor.b / 255.0f,
                 s.clearColor.a / 255.0f);
    // GX_MAX_Z24 becomes 1.0, the far end of the depth range.
    glClearDepth(double(s.clearZ) / double(GX_MAX_Z24));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Pokes are drawn first so that the picture includes them. Slot 0 is then the newest picture and
// slot 1 the one before. A copy still in the queue holds a texture name, not a slot number, so the
// swap does not redirect it.
void GLBackend::CopyDisp(const GXState& s, void*, bool clear) {
    FlushPokes();
    // The previous picture is kept: it is what was on screen before this copy.
    std::swap(mDisplay[0], mDisplay[1]);
    std::swap(mHaveDisplay[0], mHaveDisplay[1]);
    u16 src[4] = {s.dispSrc[0], s.dispSrc[1], std::min<u16>(s.dispSrc[2], GX_EFB_WIDTH),
                  std::min<u16>(s.dispSrc[3], GX_EFB_HEIGHT)};
    RunCopy(s, src, mDisplay[0], GX_EFB_WIDTH, GX_EFB_HEIGHT, 0, src[2], src[3], false,
            GX_TF_RGBA8);
    // Set while the copy may still be waiting in the queue; ReadDisplay() and Present() flush the
    // queue before they use the texture.
    mHaveDisplay[0] = true;
    if (clear) ClearRect(s, s.dispSrc);
}

// Finds or creates the region that covers the destination, works out which line of it the address
// means and queues the copy there. CPU memory is not written: ReadBack() does that on request.
void GLBackend::CopyTex(const GXState& s, void* dest, bool clear) {
    FlushPokes();
    // Regions, tiles and read-back follow the layout the copy writes; the shader converts
    // by the copy format itself.
    u32 copyFmt = s.texCopyFmt;
    u32 fmt = GX_CopyStorageFormat(copyFmt);
    u32 w = s.texCopyDst[0], h = s.texCopyDst[1];
    // With nowhere to copy to, or a format or size that occupies no bytes, only the clear is
    // carried out.
    if (!dest || w == 0 || h == 0 || fmt == 0xFFFFFFFFu || GX_TexelBytes(fmt, w, h) == 0) {
        if (clear) ClearRect(s, s.texCopySrc);
        return;
    }
    u8* d = static_cast<u8*>(dest);
    Region* r = FindRegion(d, fmt, w);
    if (!r) {
        // Place the copy in the texture whose memory it lands in, when one was described.
        GXTexLayout layout;
        Region nr;
        // A described texture gives the region its full height and true base, so a picture
        // captured in several strips gathers in one region even if the first strip is not the top
        // one. Otherwise the region is just as large as this copy.
        if (GX_FindTextureLayout(d, &layout) && layout.format == fmt && layout.width == w)
            nr = Region{
                const_cast<u8*>(layout.base), layout.size, layout.width, layout.height, fmt, 0};
        else
            nr = Region{d, GX_TexelBytes(fmt, w, h), w, h, fmt, 0};
        glGenTextures(1, &nr.tex);
        mGL.BindTextureToEdit(nr.tex);
        // Storage only: the contents are undefined until copies fill them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(nr.width), GLsizei(nr.height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        mRegions.push_back(nr);
        r = &mRegions.back();
    }
    u32 tw, th;
    GX_TileSize(fmt, &tw, &th);
    u32 rowBytes = GX_TexelBytes(fmt, r->width, th);
    int y = int((u32(d - r->base) / rowBytes) * th);
    int hh = std::min<int>(int(h), int(r->height) - y);
    if (hh > 0)
        RunCopy(s, s.texCopySrc, r->tex, int(r->width), int(r->height), y, int(w), hh,
                s.texCopyMip != 0, copyFmt);
    if (clear) ClearRect(s, s.texCopySrc);
}

void GLBackend::SetPixelFill(bool on) {
    // What was asked for before the change is drawn under the setting it was asked under.
    FlushPokes();
    FlushCopies();
    mPixelFill = on;
}

// Writes the copies that overlap the given range back to CPU memory in their GX layout. A touched
// region is read and encoded whole, yet only the bytes inside the range are stored. Where regions
// overlap each other, the later one in the list is written last.
void GLBackend::ReadBack(void* addr, u32 size) {
    FlushPokes();
    FlushCopies();
    u8* lo = static_cast<u8*>(addr);
    u8* hi = lo + size;
    for (Region& r : mRegions) {
        // Both ranges exclude their end, so a region that merely touches the range is skipped.
        if (r.base >= hi || r.base + r.size <= lo) continue;
        std::vector<u8> rgba(size_t(r.width) * r.height * 4);
        mGL.BindTextureToEdit(r.tex);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<u8> bytes(r.size);
        // When the format cannot be encoded, CPU memory keeps what it had.
        if (!GX_EncodeTexture(r.format, rgba.data(), r.width, r.height, bytes.data())) continue;
        // For a region at 0x1000 to 0x1800 and a request for 0x1400 to 0x2000, encoded bytes 0x400
        // up to 0x800 are copied to 0x1400.
        u8* from = std::max(lo, r.base);
        u8* to = std::min(hi, r.base + r.size);
        memcpy(from, bytes.data() + (from - r.base), size_t(to - from));
    }
}

// Slot 0 is the newest picture, slot 1 the previous one; only the lowest bit of the number counts.
// The buffer must hold GX_EFB_WIDTH * GX_EFB_HEIGHT * 4 bytes and is left untouched when false is
// returned.
bool GLBackend::ReadDisplay(int which, u8* rgba) {
    FlushPokes();
    FlushCopies();
    which &= 1;
    if (!mHaveDisplay[which]) return false;
    mGL.BindTextureToEdit(mDisplay[which]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The copy may have brought EFB alpha along; the picture is handed out opaque.
    for (int i = 0; i < GX_EFB_WIDTH * GX_EFB_HEIGHT; i++)
        rgba[4 * i + 3] = 255;
    return true;
}

// The queue is drawn first, or a waiting copy to this texture would later overwrite the loaded
// picture. The previous picture in slot 1 stays as it is.
void GLBackend::LoadDisplay(const u8* rgba) {
    FlushPokes();
    FlushCopies();
    mGL.BindTextureToEdit(mDisplay[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba);
    mHaveDisplay[0] = true;
}

// The 512 x 448 picture at the television's 4:3 shape, as large as the window allows and
// centred, with black bars.
void GLBackend::Present(bool black) {
    // Pokes may stay queued: they change the EFB, while the picture shown is a copy already made,
    // and CopyDisp() flushes them before the next one.
    FlushCopies();
    if (mHeadless) return;
    int w, h;
    Host_VideoDrawableSize(&w, &h);
    mGL.BindFramebuffer(0);
    mGL.Enable(GLStateCache::kScissorTest, false);
    mGL.ColorMask(true, true, true, true);
    mGL.Viewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!black && mHaveDisplay[0] && w > 0 && h > 0) {
        // Full width is tried first, then full height. A 1920 x 1080 window would need 1440 lines,
        // so the picture becomes 1440 x 1080 with bars of 240 at each side; 800 x 900 gives 800 x
        // 600 with 150 above and below.
        int vw = w, vh = w * 3 / 4;
        if (vh > h) {
            vh = h;
            vw = h * 4 / 3;
        }
        mGL.Viewport((w - vw) / 2, (h - vh) / 2, vw, vh);
        mGL.Enable(GLStateCache::kBlend, false);
        mGL.Enable(GLStateCache::kColorLogicOp, false);
        mGL.Enable(GLStateCache::kDepthTest, false);
        mGL.Enable(GLStateCache::kCullFace, false);
        mGL.UseProgram(mPresentProgram);
        mGL.BindTexture(0, mDisplay[0]);
        mGL.BindSampler(0, 0);
        mGL.BindVertexArray(mVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // The swap takes place even when only black was drawn, so each call presents a frame.
    Host_VideoSwap();
}

// Nothing is drawn yet. The state is saved with the first poke of a list and holds for the whole
// list until FlushPokes() empties it.
void GLBackend::PokeARGB(const GXState& s, u16 x, u16 y, u32 argb) {
    if (mPokes.empty()) mPokeState = s;
    mPokes.push_back(Poke{x, y, argb, false});
}

// Shares the list and the saved state with PokeARGB(); the flag tells FlushPokes() to take the
// value as a 24-bit depth.
void GLBackend::PokeZ(const GXState& s, u16 x, u16 y, u32 z) {
    if (mPokes.empty()) mPokeState = s;
    mPokes.push_back(Poke{x, y, z, true});
}

// Direct writes are drawn as one-pixel points, colour and depth pokes in two groups.
void GLBackend::FlushPokes() {
    if (mPokes.empty()) return;
    FlushCopies(); // asked for before these writes
    const GXState& s = mPokeState;
    // Splitting the list does not change the result: one group writes only colour, the other only
    // depth, and each keeps the order of its own pokes.
    std::vector<GXVertex> colour, depth;
    for (const Poke& p : mPokes) {
        GXVertex v;
        memset(&v, 0, sizeof(v));
        v.pos[0] = p.x;
        v.pos[1] = p.y;
        if (p.z) {
            v.pos[2] = float(p.value) / float(GX_MAX_Z24);
            depth.push_back(v);
        } else {
            v.pos[2] = 0.0f;
            // The value is packed as ARGB: 0x80FF0000 gives red 1.0, green and blue 0 and alpha
            // 128/255, unless the fixed poke alpha replaces the latter.
            v.clr[0][0] = ((p.value >> 16) & 255) / 255.0f;
            v.clr[0][1] = ((p.value >> 8) & 255) / 255.0f;
            v.clr[0][2] = (p.value & 255) / 255.0f;
            v.clr[0][3] = (s.pokeDstAlphaEnable ? s.pokeDstAlpha : (p.value >> 24)) / 255.0f;
            colour.push_back(v);
        }
    }
    mPokes.clear();
    mGL.BindFramebuffer(mEfbFbo);
    // Viewport and scissor are set for the whole EFB, so those of ordinary drawing do not move or
    // cut off the pokes.
    mGL.Viewport(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
    mGL.DepthRange(0.0, 1.0);
    mGL.Enable(GLStateCache::kScissorTest, false);
    mGL.Enable(GLStateCache::kCullFace, false);
    mGL.Enable(GLStateCache::kBlend, false);
    mGL.Enable(GLStateCache::kColorLogicOp, false);
    mGL.UseProgram(mPokeProgram);
    mGL.BindVertexArray(mVao);
    for (int pass = 0; pass < 2; pass++) {
        std::vector<GXVertex>& list = pass ? depth : colour;
        if (list.empty()) continue;
        if (pass == 0) {
            // Alpha is written only in the one pixel format handled here as having it.
            bool alpha = s.pokeAlphaUpdate && s.pixelFmt == GX_PF_RGBA6_Z24;
            mGL.ColorMask(s.pokeColorUpdate, s.pokeColorUpdate, s.pokeColorUpdate, alpha);
            mGL.Enable(GLStateCache::kDepthTest, false);
            mGL.DepthMask(false);
        } else {
            mGL.ColorMask(false, false, false, false);
            // OpenGL writes depth only while the depth test is enabled, so it is switched on with
            // a function that lets every point through.
            mGL.Enable(GLStateCache::kDepthTest, true);
            mGL.DepthFunc(GL_ALWAYS);
            mGL.DepthMask(true);
        }
        // Points are independent: a long list is drawn in pieces that fit the stream buffer.
        int total = int(list.size()), piece = StreamCapacity();
        // With 2500 points and room for 1000, the pieces are 1000, 1000 and 500. The capacity must
        // be above zero for the loop to advance.
        for (int done = 0; done < total; done += piece) {
            int n = std::min(piece, total - done);
            GLint first = UploadVertices(list.data() + done, n);
            glDrawArrays(GL_POINTS, first, n);
        }
    }
}

// Pending pokes are drawn first so that a read sees the writes before it. The format is taken from
// the current gGX, since no state is passed in.
u32 GLBackend::PeekARGB(u16 x, u16 y) {
    FlushPokes();
    FlushCopies();
    mGL.BindFramebuffer(mEfbFbo);
    u8 px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    const GXState& s = gGX;
    // Formats other than this one keep no alpha to read, so they report 255.
    if (s.pixelFmt == GX_PF_RGBA6_Z24)
        for (int i = 0; i < 4; i++)
            px[i] = GX_Expand6(px[i]);
    else
        px[3] = 255;
    // Reorders RGBA bytes to ARGB: 11 22 33 FF in hexadecimal becomes 0xFF112233.
    return u32(px[3]) << 24 | u32(px[0]) << 16 | u32(px[1]) << 8 | px[2];
}

u32 GLBackend::PeekZ(u16 x, u16 y) {
    FlushPokes();
    FlushCopies();
    mGL.BindFramebuffer(mEfbFbo);
    GLuint z = 0;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &z);
    // OpenGL scales the depth to the full 32 bits; the top 24 are the GX value, so the far plane
    // reads 0xFFFFFF.
    return z >> 8;
}
