// Texture objects and texture maps.
#include <cstring>
#include <vector>

#include "console/gx/backend.h"
#include "console/gx/gxinternal.h"
#include "console/gx/texdecode.h"

// Fills in texture objects and palettes and copies them into the state that draws use.
// GXInitTexObj sets the base fields, the LOD, wrap, filter and data calls then adjust the same
// object, and GXLoadTexObj copies it into a texture map. Palettes take their own path: GXLoadTlut
// copies the entries into a slot and GX_GetTlut hands them out with a hash. Image addresses are
// also noted in sLayouts, so that GX_FindTextureLayout can tell which texture an address falls in.
static std::vector<GXTexLayout> sLayouts;

// Keeps one entry per base address, newest last. The size covers the top level without its
// mipmaps.
static void RememberLayout(const GXTexObj* obj) {
    u32 size = GX_TexelBytes(obj->format, obj->width, obj->height);
    if (!obj->data || size == 0) return;
    const u8* base = static_cast<const u8*>(obj->data);
    for (size_t i = 0; i < sLayouts.size(); i++) {
        if (sLayouts[i].base == base) {
            sLayouts.erase(sLayouts.begin() + long(i));
            break;
        }
    }
    // The entry with the same base is already gone, so noting a known texture again in a full list
    // pushes no other out; a new address drops the oldest.
    if (sLayouts.size() >= 1024) sLayouts.erase(sLayouts.begin());
    sLayouts.push_back(GXTexLayout{base, size, obj->width, obj->height, obj->format});
}

bool GX_FindTextureLayout(const void* addr, GXTexLayout* out) {
    const u8* p = static_cast<const u8*>(addr);
    // Newest first, so the latest texture wins where ranges overlap. The end is exclusive: with a
    // size of 32, base + 31 matches and base + 32 does not.
    for (size_t i = sLayouts.size(); i-- > 0;) {
        if (p >= sLayouts[i].base && p < sLayouts[i].base + sLayouts[i].size) {
            *out = sLayouts[i];
            return true;
        }
    }
    return false;
}

void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
    // Also clears the palette slot, LOD bias and anisotropy, so calls that set those must come
    // after this one.
    memset(obj, 0, sizeof(*obj));
    obj->data = image;
    obj->width = width;
    obj->height = height;
    obj->format = u32(format);
    obj->wrapS = u8(wrapS);
    obj->wrapT = u8(wrapT);
    obj->mipmap = u8(mipmap != 0);
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->minLod = 0.0f;
    obj->maxLod = mipmap ? 10.0f : 0.0f;
    obj->valid = 1;
    if (GX_TexelBytes(u32(format), width, height) == 0)
        GX_ReportUnsupported("texture format", format);
    RememberLayout(obj);
}

void GXInitTexObjCI(GXTexObj* obj, void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName) {
    GXInitTexObj(obj, image, width, height, GXTexFmt(format), wrapS, wrapT, mipmap);
    obj->tlut = tlutName;
}

void GXInitTexObjTlut(GXTexObj* obj, u32 tlutName) {
    obj->tlut = tlutName;
}

// TMEM's palette slots: sixteen of 256 entries and four large ones; a C14X2 texture may
// index up to 16384 entries, so every slot takes as many as it is given up to that.
namespace {
struct TlutMem {
    std::vector<u8> bytes;
    u32 format = 0, entries = 0;
    u64 hash = 0;
};
TlutMem sTluts[GX_MAX_TLUT];
} // namespace

void GXInitTlutObj(GXTlutObj* obj, void* lut, GXTlutFmt format, u16 entries) {
    obj->data = lut;
    obj->format = u32(format);
    // A count of 20000 becomes 16384. The entries stay in the caller's memory, which must remain
    // valid until GXLoadTlut copies them.
    obj->entries = entries > 16384 ? 16384 : entries;
    if (u32(format) >= GX_MAX_TLUTFMT) GX_ReportUnsupported("palette format", format);
}

void GXLoadTlut(const GXTlutObj* obj, u32 tlutName) {
    if (tlutName >= GX_MAX_TLUT) {
        GX_ReportUnsupported("palette slot", tlutName);
        return;
    }
    GX_Modify(); // draws batched so far still use the old palette
    TlutMem& m = sTluts[tlutName];
    u32 n = obj->data ? obj->entries : 0;
    const u8* src = static_cast<const u8*>(obj->data);
    // Two bytes an entry: 256 entries copy 512 bytes. With null data n is 0 and the slot ends up
    // empty.
    m.bytes.assign(src, src + 2 * n);
    m.format = obj->format;
    m.entries = n;
    // Format and count go into the seed, so the same bytes loaded under another format give
    // another hash.
    u64 h = 1469598103934665603ull ^ (u64(m.format) << 32 | n);
    for (u8 b : m.bytes)
        h = (h ^ b) * 1099511628211ull;
    m.hash = h;
}

GXTlutSlot GX_GetTlut(u32 name) {
    if (name >= GX_MAX_TLUT) return GXTlutSlot{GXPalette{nullptr, 0, 0}, 0};
    const TlutMem& m = sTluts[name];
    // The palette points into the slot's own bytes, so it must not be kept across the next
    // GXLoadTlut to this slot.
    return GXTlutSlot{GXPalette{m.bytes.data(), m.format, m.entries}, m.hash};
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod,
                     f32 maxLod, f32 lodBias, GXBool biasClamp, GXBool doEdgeLod,
                     GXAnisotropy maxAniso) {
    obj->minFilter = u8(minFilt);
    obj->magFilter = u8(magFilt);
    obj->minLod = minLod;
    obj->maxLod = maxLod;
    obj->lodBias = lodBias;
    obj->biasClamp = biasClamp;
    obj->edgeLod = doEdgeLod;
    obj->anisotropy = u8(maxAniso);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
    obj->wrapS = u8(s);
    obj->wrapT = u8(t);
}

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt) {
    obj->minFilter = u8(minFilt);
    obj->magFilter = u8(magFilt);
}

void GXInitTexObjData(GXTexObj* obj, void* image) {
    obj->data = image;
    RememberLayout(obj);
}
u16 GXGetTexObjWidth(const GXTexObj* obj) {
    return obj->width;
}
u16 GXGetTexObjHeight(const GXTexObj* obj) {
    return obj->height;
}
void* GXGetTexObjData(const GXTexObj* obj) {
    return obj->data;
}
GXTexFmt GXGetTexObjFmt(const GXTexObj* obj) {
    return GXTexFmt(obj->format);
}
GXBool GXGetTexObjMipMap(const GXTexObj* obj) {
    return obj->mipmap;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id) {
    if (unsigned(id) >= GX_MAX_TEXMAP) {
        GX_ReportUnsupported("texture map", id);
        return;
    }
    // The map holds a copy: later changes to obj have no effect until it is loaded again.
    GX_Modify().texMaps[id] = *obj;
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    if (!mipmap) return GX_TexelBytes(format, width, height);
    u32 total = 0;
    u32 w = width, h = height;
    // Here maxLod is a count of levels. A 16x4 texture with maxLod 10 adds up 16x4, 8x2, 4x1, 2x1
    // and 1x1, then stops.
    for (int level = 0; level < maxLod && (w > 0 || h > 0); level++) {
        total += GX_TexelBytes(format, w ? w : 1, h ? h : 1);
        // The halving never goes below 1, so without this break the 1x1 level would be added again
        // until maxLod.
        if (w == 1 && h == 1) break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

void GXInvalidateTexAll() {
    // Draws already batched go out before the back end is told to check its textures again.
    GX_FlushBatch();
    // A back end not opened yet has no textures to check again: opening one for this would
    // start a GL context in a program that never draws.
    if (GXBackend* backend = GX_OpenedBackend()) backend->InvalidateTextures();
}
