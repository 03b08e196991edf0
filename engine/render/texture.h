// Textures: named GPU textures shared by name and counted by reference. Pixels come from a
// ".tex" file, from memory the caller owns, or (movie targets) from the planes of the
// current movie frame. A texture's pixels can be unloaded and reloaded while its record
// stays. The name "capture" is reserved for the texture copied from the frame buffer.
#pragma once
#include "console/gx/gx.h"
#include "console/types.h"

enum {
    kTextureMax = 512,
    kTextureNameMax = 32, // 31 characters and the terminator
    kTextureResident = 256,
    // ".tex" header: type, width, height, then 20 bytes not read; texels from byte 32.
    kTexHeaderSize = 32,
    kTexTypeRGB5A3 = 0,
    kTexTypeData = 1,
    kTexTypeCMPR = 2,
    // Raw-data format codes of CreateFromRawData.
    kTextureRawRGBA8 = 0,
    kTextureRawRGB565 = 74,
    kTextureRawRGB5A3 = 75,
};

class Texture {
  public:
    char name[kTextureNameMax];
    u32 width, height;
    int referenceCount;
    u8 movieTarget; // 1: the pixels are the Y, U and V planes of a movie frame
    int dataSize;   // the ".tex" file's size, -1 for raw data
    u8* yPlane;
    u8* uPlane;
    u8* vPlane;
    u8* pixels; // the loaded ".tex" image or the caller's raw pixels; null while unloaded
    GXTexObj texObj;
    bool hasTexObj; // false: nothing to bind (unloaded, rejected, data-only or unknown format)
    u32 resident;   // kTextureResident: never unloaded by UnloadGuts

    static Texture** textures; // boundary: free records below, live textures from here

    static void InitModule();
    // Destroys every texture still in use and releases the pool.
    static void DeinitModule();
    static Texture* Create(const char* name);
    static Texture* Find(const char* name);
    static Texture* CreateFromRawData(const char* name, void* pixels, int format, int width,
                                      int height);
    static Texture* CreateMpegTarget(const char* name, void* data, int width, int height);
    void Destroy();
    void Use();
    void ReloadGuts();
    void UnloadGuts();
    bool IsCapture() const;
};

// The filter of the material being created (read when a CMPR texture is loaded).
extern int Texture_filterType;

// Checks a loaded ".tex" image: its type, a size of 1 to 1024 on each side, and a file long
// enough for the texels its header describes. Returns the type, or -1 (with a warning naming
// `name`) when the image is unusable. For CMPR, *maxLod receives the last mipmap level.
int Texture_CheckTexImage(const u8* file, int size, const char* name, float* maxLod);
// Bytes of the texels of a type's image (for CMPR the whole mipmap chain); 0 when the type
// has no texel layout or the size is not valid for it.
u32 Texture_TexelBytes(u32 type, u32 width, u32 height);
