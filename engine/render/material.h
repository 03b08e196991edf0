// Materials: named render states (texture, blend, render type, flags, colour, alpha
// reference, texture-coordinate matrix) defined in "global.mad", shared by name and counted
// by reference; the material-id bits of "MaterialID.ini"; the per-frame animators; and the
// GPU set-up that drawing code asks for before it sends geometry.
#pragma once
#include "console/types.h"
#include "engine/core/ini.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Texture;
class Material;

// Internal blend values (the file's integers differ: see the "blend" key).
enum {
    kMaterialBlendOpaque = 0,
    kMaterialBlendBlend = 1,
    kMaterialBlendAlpha = 2,
    kMaterialBlendAdditive = 3,
    kMaterialBlendSubtractive = 4,
};

// Render types.
enum {
    kMaterialTypeDecal = 0,
    kMaterialTypeEdgeFadeOut = 1,
    kMaterialTypeSphereEnvMap = 2,
    kMaterialTypePrelit = 3,
    kMaterialTypeCaustic = 4,
    kMaterialTypeAlphaFog = 5,
    kMaterialTypeScreenEnvMap = 8,
    kMaterialTypeReflectionEnvMap = 9,
};

// Flag bits.
enum : u32 {
    kMaterialClampU = 0x2,
    kMaterialClampV = 0x4,
    kMaterialNoZTest = 0x8,
    kMaterialNoZWrite = 0x10,
    kMaterialInvisible = 0x20,
    kMaterialNoCollide = 0x40,
    kMaterialDoubleSided = 0x80,
    kMaterialMasked = 0x100,
    kMaterialSidednessGiven = 0x800,
    kMaterialDirty = 0x1000,
    kMaterialIgnoreModelColour = 0x8000,
    kMaterialDefaultAlphaRef = 0x10000,
};

enum { kMaterialNameMax = 32 };

// The animator base: each kind reads its parameters from its definition line and multiplies
// its own matrix into the material's texture matrix every frame (or changes its colour).
class MaterialUpdater {
  public:
    int typeId = 0;
    MaterialUpdater* next = nullptr; // the next updater of the same material

    virtual ~MaterialUpdater() {}
    virtual void Update(Material* m) {}
    virtual void Init(OrnIniLine* line) {}
};

class MaterialUpdater_Animate : public MaterialUpdater {
  public:
    float stepU = 0, stepV = 0, period = 0;
    float offsetU = 0, offsetV = 0, timer = 0;
    MaterialUpdater_Animate() { typeId = 1; }
    void Update(Material* m) override;
    void Init(OrnIniLine* line) override;
};

class MaterialUpdater_Scroll : public MaterialUpdater {
  public:
    float speedU = 0, speedV = 0;
    float offsetU = 0, offsetV = 0;
    MaterialUpdater_Scroll() { typeId = 2; }
    void Update(Material* m) override;
    void Init(OrnIniLine* line) override;
};

class MaterialUpdater_SinScroll : public MaterialUpdater {
  public:
    float amplitudeU = 0, amplitudeV = 0, frequencyU = 0, frequencyV = 0;
    float phaseU = 0, phaseV = 0;
    MaterialUpdater_SinScroll() { typeId = 2; }
    void Update(Material* m) override;
    void Init(OrnIniLine* line) override;
};

class MaterialUpdater_Rotate : public MaterialUpdater {
  public:
    float pivotU = 0, pivotV = 0, speed = 0; // speed in radians per second
    float angle = 0;
    MaterialUpdater_Rotate() { typeId = 3; }
    void Update(Material* m) override;
    void Init(OrnIniLine* line) override;
};

class MaterialUpdater_SinRotate : public MaterialUpdater {
  public:
    float pivotU = 0, pivotV = 0, frequency = 0, amplitude = 0; // amplitude in radians
    float phase = 0;
    MaterialUpdater_SinRotate() { typeId = 4; }
    void Update(Material* m) override;
    void Init(OrnIniLine* line) override;
};

class MaterialUpdater_ColorPulse : public MaterialUpdater {
  public:
    OrnVector4 colourA = OrnVector4(0, 0, 0, 0), colourB = OrnVector4(1, 1, 1, 1);
    float rate = 0;
    float phase = 0;
    MaterialUpdater_ColorPulse() { typeId = 5; }
    void Update(Material* m) override;
    void Init(OrnIniLine* line) override;
};

// A node of the updater list: a material with animators.
struct MaterialUpdaterNode {
    Material* material;
    MaterialUpdater* first;
    MaterialUpdaterNode* next;
};

class Material {
  public:
    char name[kMaterialNameMax];
    u32 idMask;
    int filter;
    int type;
    int blend;
    u32 flags;
    int effect; // 1 = grass
    int grassType;
    OrnVector4 colour;
    int referenceCount;
    Material* overlay;
    Texture* texture;
    Texture* aliasTexture;
    float alphaRef;
    Matrix textureMatrix;

    static Material** materials; // boundary: free records below, live materials from here
    static Material* pCurrMat;   // the material whose state is on the GPU
    static MaterialUpdaterNode* pUpdaterList;
    static OrnIni materialIni;
    static OrnIni materialIDIni;

    // ---- definitions, ids and animators ----
    const char* InitFromMatDefs(const char* name);
    static Material* Find(const char* name);
    static void Update();
    OrnVector3 GetUVScroll();
    void ScrollUVOffset(float du, float dv);
    void SetTextureAlias(Texture* t);
    void SetTextureAlias(Material* m);
    static OrnIni* GetMaterialIni() { return &materialIni; }
    static void InitMaterialIDs();
    static u32 GetMaterialIDMask(const char* name);
    static bool LoadMaterialID(OrnIniLine* line, const char* field, int* mask);
    void DestroyUpdaters();
    void ReloadGuts();
    void UnloadGuts();

    // ---- the pool and GPU use ----
    static void InitModule();
    // Destroys every material still in use and releases the pool: the module is as before
    // its start.
    static void DeinitModule();
    static Material* Create(const char* name);
    void Destroy();
    static Material* CreateFromRawData(const char* name, void* pixels, int format, int width,
                                       int height);
    static Material* CreateMpegTarget(const char* name, void* data, int width, int height);
    void Use();
    static void UseNone(int unused);
    void CaptureDrawBuffer(float, float, float, float);
};

// GPU state shared with the drawing code.
extern u32 OrnMaterial_MixedColor; // RGBA, red in the top byte; 0x80808080 is neutral
extern u8 OrnLight_LightMask;      // hardware lights of the current model; non-zero = lit
extern int OrnMaterial_NumTevStages;
extern int OrnMaterial_NumTexGens;
extern int OrnMaterial_NumTexObjects;
extern int OrnMaterial_NumIndStages;

enum : u32 { kMaterialNeutralColour = 0x80808080u };

// The YUV-to-RGB state of a movie target.
void MPGStateChanges(Texture* texture);

// The pool's record handling, shared by the definition and GPU halves of the module.
Material* Material_TakeRecord();
void Material_ReturnRecord(Material* m);
// The frame-buffer capture buffer: 256 x 256 RGBA8, the pixels of "capture".
u8* Material_CaptureBuffer();
