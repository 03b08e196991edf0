/*
 * Keeps a fixed pool of texture records and shares them by name under a reference count. One
 * pointer array holds free records below a moving boundary and live ones from it up to a closing
 * null, so taking a record lowers the boundary and returning one raises it. Creation looks for a
 * live record first, then takes a free one and either loads its file at once or leaves that to a
 * later reload. Loading checks the image before a GX texture object is built over it, and binding
 * does nothing until such an object exists. InitModule must run before anything can be created.
 */
#include "engine/render/texture.h"

#include <cstring>

#include "console/gx/gx.h"
#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/swapload.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"

// The list before the module starts and after it stops: nothing live, nothing to take.
static Texture* sNoTextures[2] = {nullptr, nullptr};
// Aimed at the second null, so both *textures and textures[-1] read as null and a walk over the
// live list ends at once.
Texture** Texture::textures = &sNoTextures[1];
int Texture_filterType = 0;

static Texture* sRecords = nullptr;
static Texture** sStack = nullptr; // null, kTextureMax records, null

enum { kTexMaxSide = 1024 };

void Texture::InitModule() {
    sRecords = static_cast<Texture*>(Orn_HeapAlloc(int(sizeof(Texture) * kTextureMax)));
    sStack = static_cast<Texture**>(Orn_HeapAlloc(int(sizeof(Texture*) * (kTextureMax + 2))));
    memset(sRecords, 0, sizeof(Texture) * kTextureMax);
    sStack[0] = nullptr;
    // The boundary starts on the closing null, so all records are free and the first one taken is
    // the last in sRecords.
    for (int i = 0; i < kTextureMax; i++)
        sStack[i + 1] = &sRecords[i];
    sStack[kTextureMax + 1] = nullptr;
    textures = &sStack[kTextureMax + 1];
}

void Texture::DeinitModule() {
    // Setting the count to 1 makes Destroy release the record whatever its holders; Destroy then
    // raises the boundary, so *textures is the next live record. The array must outlive this loop.
    while (*textures) {
        (*textures)->referenceCount = 1;
        (*textures)->Destroy();
    }
    Orn_HeapFree(sStack);
    Orn_HeapFree(sRecords);
    sStack = nullptr;
    sRecords = nullptr;
    textures = &sNoTextures[1];
    // A texture made later may sit where one freed here did: the graphics layer must not
    // answer for it with the old texels.
    GXInvalidateTexAll();
}

// Takes the record just below the boundary; null, said in one line naming the texture, when
// the module is not started (no pool at all) or the pool is exhausted.
static Texture* TakeRecord(const char* name) {
    if (!sStack) {
        OSReport("Texture: %s not made: the texture module is not started\n", name ? name : "");
        return nullptr;
    }
    // The null in sStack[0] marks the bottom: once all 512 records are taken, the boundary is at
    // sStack[1] and this reads that null.
    if (!Texture::textures[-1]) {
        OSReport("Texture: %s not made: no free texture record (%d in use)\n", name ? name : "",
                 int(kTextureMax));
        return nullptr;
    }
    Texture::textures--;
    return *Texture::textures;
}

// Swaps the record with the first live one, then raises the boundary past it. With A, B, C live,
// returning B gives B, A, C and leaves A, C live, so the list does not keep creation order. A
// record that is not live changes nothing.
static void ReturnRecord(Texture* t) {
    for (Texture** p = Texture::textures; *p; p++) {
        if (*p == t) {
            *p = *Texture::textures;
            *Texture::textures = t;
            Texture::textures++;
            return;
        }
    }
}

static void CopyName(char* dst, const char* src) {
    // strncpy adds no terminator when the source fills the space, so the last byte is set by hand.
    strncpy(dst, src ? src : "", kTextureNameMax - 1);
    dst[kTextureNameMax - 1] = '\0';
}

// The key is cut to 31 characters just as stored names are, so a longer name still finds its
// record; two names that differ only after that share one. Case is ignored.
Texture* Texture::Find(const char* name) {
    if (!textures || !name) return nullptr;
    char key[kTextureNameMax];
    CopyName(key, name);
    for (Texture** p = textures; *p; p++)
        if (Str_CompareIgnoreCase((*p)->name, key) == 0) return *p;
    return nullptr;
}

// Each successful call must be matched by one Destroy. A failed load still returns a record, which
// simply has nothing to bind; null comes back only when no record can be taken.
Texture* Texture::Create(const char* name) {
    if (Texture* t = Find(name)) {
        t->referenceCount++;
        return t;
    }
    Texture* t = TakeRecord(name);
    if (!t) return nullptr;
    // A reused record still holds its former fields; ReloadGuts would return early on an old
    // pixels pointer.
    memset(t, 0, sizeof(*t));
    CopyName(t->name, name);
    // In mode 1 the record starts without texels and not resident, so ReloadGuts and UnloadGuts
    // can bring them in and out. In other modes it loads now and stays loaded.
    if (gSwapLoad.textureMode != 1) {
        t->ReloadGuts();
        t->resident = kTextureResident;
    } else {
        t->resident = 0;
    }
    t->referenceCount = 1;
    return t;
}

// Gives the texels back to their heap once the draws already made, which may still read
// them, are done.
static void FreeTexels(void* pixels) {
    if (!pixels) return;
    GXDrawDone();
    OrnHeap::FreeFromAnyHeap(pixels, nullptr, 0);
}

// Only the last holder's call releases anything. After that the pointer must not be used, since
// TakeRecord may hand the same record out under another name.
void Texture::Destroy() {
    if (--referenceCount > 0) return;
    FreeTexels(pixels);
    pixels = nullptr;
    hasTexObj = false;
    ReturnRecord(this);
}

// With no texture object, whatever was bound to GX_TEXMAP0 before stays bound.
void Texture::Use() {
    if (hasTexObj) GXLoadTexObj(&texObj, GX_TEXMAP0);
}

bool Texture::IsCapture() const {
    return Str_CompareIgnoreCase(name, "capture") == 0;
}

// The index of the highest set bit.
static int HighBit(u32 v) {
    // Zero gives -1 and 8 gives 3.
    int n = -1;
    while (v) {
        v >>= 1;
        n++;
    }
    return n;
}

// CMPR mipmap levels: from the base down to the level whose shorter side is 8.
static int CmprLevels(u32 width, u32 height) {
    // For 64 x 256 the shorter side gives 6 - 2 = 4 levels, with shorter sides 64, 32, 16 and 8. A
    // side of 8 gives 1, a side of 4 gives 0.
    return HighBit(width < height ? width : height) - 2;
}

u32 Texture_TexelBytes(u32 type, u32 width, u32 height) {
    // The upper limit also keeps the u16 casts below from losing bits.
    if (width == 0 || height == 0 || width > kTexMaxSide || height > kTexMaxSide) return 0;
    if (type == kTexTypeRGB5A3)
        return GXGetTexBufferSize(u16(width), u16(height), GX_TF_RGB5A3, GX_FALSE, 0);
    if (type == kTexTypeCMPR) {
        int levels = CmprLevels(width, height);
        if (levels < 1) return 0; // a shorter side below 8 has no level to stop at
        return GXGetTexBufferSize(u16(width), u16(height), GX_TF_CMPR, GX_TRUE, u8(levels));
    }
    return 0;
}

// The checks depend on their order: the length comes before any header read, and the side limits
// come before Texture_TexelBytes, so its 0 can then only mean a CMPR side below 8. A 64 x 64
// RGB5A3 image needs 8192 bytes of texels, so the file must hold at least 8224.
int Texture_CheckTexImage(const u8* file, int size, const char* name, float* maxLod) {
    if (!file || size < kTexHeaderSize) {
        OSReport("Texture: %s.tex is shorter than its header\n", name);
        return -1;
    }
    u32 type = ReadBE32(file), w = ReadBE32(file + 4), h = ReadBE32(file + 8);
    if (type != kTexTypeRGB5A3 && type != kTexTypeData && type != kTexTypeCMPR) {
        OSReport("Texture: %s.tex has the unknown type %u\n", name, type);
        return -1;
    }
    if (w == 0 || h == 0 || w > kTexMaxSide || h > kTexMaxSide) {
        OSReport("Texture: %s.tex has the size %u x %u\n", name, w, h);
        return -1;
    }
    // Data images have no texel layout to measure, so their length is not checked beyond the
    // header.
    if (type == kTexTypeData) return int(type);
    u32 need = Texture_TexelBytes(type, w, h);
    if (need == 0) {
        OSReport("Texture: %s.tex: %u x %u is too small for its mipmaps\n", name, w, h);
        return -1;
    }
    if (u32(size - kTexHeaderSize) < need) {
        OSReport("Texture: %s.tex holds %d bytes of texels, its header needs %u\n", name,
                 size - kTexHeaderSize, need);
        return -1;
    }
    // Levels count from 0, so four levels give a last level of 3. Other types leave *maxLod as it
    // was.
    if (type == kTexTypeCMPR && maxLod) *maxLod = float(CmprLevels(w, h) - 1);
    return int(type);
}

// Does nothing when texels are already loaded. After a missing or rejected file pixels stays null,
// so a later call tries again.
void Texture::ReloadGuts() {
    if (pixels || IsCapture()) return;
    int size = 0;
    u8* file = static_cast<u8*>(FileSys_Load(Str_Printf("%s.tex", name), &size, nullptr, 0));
    if (!file) {
        FileSys_WarnMissing(Str_Printf("%s.tex", name), "its materials draw without it");
        return;
    }
    float maxLod = 0.0f;
    int type = Texture_CheckTexImage(file, size, name, &maxLod);
    if (type < 0) {
        OrnHeap::FreeFromAnyHeap(file, nullptr, 0);
        return;
    }
    // The GPU reads main memory, not the CPU cache, so the loaded bytes must be written back
    // before it samples them.
    DCFlushRange(file, u32(size));
    // Points at the header, not the texels, because this is the address that must later be freed.
    pixels = file;
    width = ReadBE32(file + 4);
    height = ReadBE32(file + 8);
    dataSize = size;
    hasTexObj = false;
    if (type == kTexTypeRGB5A3) {
        GXInitTexObj(&texObj, file + kTexHeaderSize, u16(width), u16(height), GX_TF_RGB5A3,
                     GX_REPEAT, GX_REPEAT, GX_FALSE);
        hasTexObj = true;
    } else if (type == kTexTypeCMPR) {
        GXInitTexObj(&texObj, file + kTexHeaderSize, u16(width), u16(height), GX_TF_CMPR, GX_REPEAT,
                     GX_REPEAT, GX_TRUE);
        // Read only at load time: a later change of Texture_filterType reaches this texture only
        // if it is unloaded and loaded again. Values 0 and 1 minify from the base level alone.
        GXTexFilter minFilter =
            Texture_filterType == 0 || Texture_filterType == 1 ? GX_LINEAR : GX_LIN_MIP_LIN;
        GXInitTexObjLOD(&texObj, minFilter, GX_LINEAR, 0.0f, maxLod, -4.0f, GX_TRUE, GX_FALSE,
                        GX_ANISO_1);
        hasTexObj = true;
    }
}

// Frees only textures that were created in mode 1; raw and movie textures are marked resident.
// Name, size and count stay, so holders keep a valid pointer.
void Texture::UnloadGuts() {
    if (!pixels || resident == kTextureResident || IsCapture()) return;
    FreeTexels(pixels);
    pixels = nullptr;
    hasTexObj = false; // nothing may sample the freed texels
}

// Does not look for an existing name, so each call takes a new record. The texels are used where
// they lie, not copied, and must stay in place while the texture can be drawn.
Texture* Texture::CreateFromRawData(const char* name, void* data, int format, int w, int h) {
    Texture* t = TakeRecord(name);
    if (!t) return nullptr;
    memset(t, 0, sizeof(*t));
    CopyName(t->name, name);
    t->movieTarget = 0;
    t->pixels = static_cast<u8*>(data);
    t->width = u32(w);
    t->height = u32(h);
    t->dataSize = -1;
    GXTexFmt fmt;
    bool known = true;
    switch (format) {
    case kTextureRawRGBA8:
        fmt = GX_TF_RGBA8;
        break;
    case kTextureRawRGB565:
        fmt = GX_TF_RGB565;
        break;
    case kTextureRawRGB5A3:
        fmt = GX_TF_RGB5A3;
        break;
    default:
        fmt = GX_TF_RGBA8;
        known = false;
        break;
    }
    // An unknown format still yields a live record, but without a texture object Use binds
    // nothing.
    if (known) {
        GXInitTexObj(&t->texObj, data, u16(w), u16(h), fmt, GX_REPEAT, GX_REPEAT, GX_FALSE);
        t->hasTexObj = true;
    } else {
        OSReport("Texture: %s: unknown raw format %d\n", t->name, format);
    }
    t->referenceCount = 1;
    t->resident = kTextureResident;
    return t;
}

// A live record of the same name is returned as it is, with the new size ignored. A new one starts
// with null planes and no texture object.
Texture* Texture::CreateMpegTarget(const char* name, void* data, int w, int h) {
    (void)data;
    if (Texture* t = Find(name)) {
        t->referenceCount++;
        return t;
    }
    Texture* t = TakeRecord(name);
    if (!t) return nullptr;
    memset(t, 0, sizeof(*t));
    CopyName(t->name, name);
    t->width = u32(w);
    t->height = u32(h);
    t->referenceCount = 1;
    t->resident = kTextureResident;
    t->movieTarget = 1;
    return t;
}
