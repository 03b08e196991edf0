// Water: the water types read from "water_types.ini", the level's water surface built from a
// ".qsm" file (flat pieces in ready display lists, with height queries and handles), and the
// drawing passes with the small animated warp texture they sample.
#pragma once
#include "console/gx/gx.h"
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"

class Material;
class Model;
class OrnSceneManager;

enum {
    kWaterNameMax = 32, // type, override-material and surface names: at most 31 characters
};

// Bits of OrnWaterType::flags.
enum : u32 {
    kWaterFlagEnvMap = 0x01,
    kWaterFlagReflect = 0x02,
    kWaterFlagWaves = 0x04,
    kWaterFlagWavesUVs = 0x08,
    kWaterFlagSub = 0x10,
    kWaterFlagReflectCapture = 0x20,
};

// The look of a kind of water, one per section of "water_types.ini". The settings after
// reflectionColor are read and inherited but drive no drawing.
struct OrnWaterType {
    char name[kWaterNameMax];
    char overrideMaterialName[kWaterNameMax];
    Material* overrideMaterial;
    float uvScroll[2];
    bool enable;
    float color[4];
    float reflectionColor[4];
    float waveRadius;
    float highDetailRadius;
    float fullyVisibleRadius;
    float maxVisibleRadius;
    int subDivisionLevel;
    int loadCount;
    float envMapUAnimSpeed;
    float envMapVAnimSpeed;
    float envMapUFrequency;
    float envMapVFrequency;
    float fadeoutDist;
    float wobbleUVScale;
    float reflectionUVScale;
    u32 flags;
    float wave0AnimSpeed;
    float wave0Dir[2];
    float wave0Height;
    float wave0Freq;
    float wave1AnimSpeed;
    float wave1Dir[2];
    float wave1Height;
    float wave1Freq;
    float alphaTop;
    float alphaBottom;

    // Names the type and takes every other setting from defaultType, or the built-in
    // defaults without one; the override material's name is never inherited.
    void Init(const char* typeName, const OrnWaterType* defaultType);
    // A water piece starts using the type: the first load creates the override material.
    void Load();
    // A water piece stops using the type: the last unload releases the override material.
    void Unload();
};

// ---- water types ----
// Reads "water_types.ini" into at most capacity types (sections beyond it are ignored with a
// warning), then sets up the drawing module's capture material and fade ramp.
void OrnWater_InitModule(int capacity);
void OrnWater_DeinitModule();
// The index of the first type in list order (the last section of the file first) with that
// name, compared without regard to case; -1 for none.
int OrnWater_FindWaterType(const char* name);
// The type at an index from OrnWater_FindWaterType; null for an index out of range.
OrnWaterType* OrnWater_GetWaterType(int index);
// The number of types read.
int OrnWater_WaterTypeCount();
// Applies one line's key and data items to a type (keys compared without regard to case).
class OrnIniLine;
void OrnWater_LoadIniLine(OrnWaterType* type, const char* key, OrnIniLine* line);
// Reads the sections of a parsed "water_types.ini" into the types after those already read.
class OrnIni;
void OrnWater_ReadTypes(OrnIni* ini);

// ---- surfaces ----
struct WaterStrip {
    u8* vertices; // the strip's first vertex inside its group's display list
    int vertexCount;
    int quadCount;
    float* floats; // the strip's 4 + 4 x quadCount kept floats
};

struct WaterMaterialGroup {
    Material* material;
    int vertexCount;
    int stripCount;
    WaterStrip* strips;
    u8* displayList;
    int displayListSize;
};

struct WaterSurfaceSubObject {
    BoundingVolume bounds;
    float kept[4];
    float* sphere; // centre x, y, z and radius
    char* name;    // cut before a final "_" and digits
    int groupCount;
    WaterMaterialGroup* groups;
    OrnWaterType* type; // null when neither the name nor "default" names a type
};

struct WaterSurfaceData {
    char name[kWaterNameMax];
    BoundingVolume bounds;
    int subObjectCount;
    WaterSurfaceSubObject* subObjects;
};

class OrnWater {
  public:
    float* heightOffsets; // one per piece, added to its stored height everywhere
    WaterSurfaceData* data;

    // Reads "NAME.qsm" and builds the surface; null (with a warning for a bad file) when the
    // file is missing or refused, or when the list of surfaces is full.
    static OrnWater* Create(const char* name);
    // Releases the pieces' types and materials, the display lists and the surface's memory.
    // Only OrnWater_Deinit calls it: the surface stays in the list.
    void Destroy();
};

void OrnWater_Init(int capacity);
void OrnWater_Deinit();
// The water piece over or under p: the surface and piece boxes are tested horizontally
// (inclusive) and vertically from min.y - below to the box top + above. On success writes
// the surface height and, when bounds is given, the piece's box.
bool OrnWater_GetHeight(const OrnVector3& p, float* height, float above, float below,
                        BoundingVolume* bounds);
// A handle to the piece the same search finds; 0 for none. The piece index is in the upper
// 32 bits, the surface's slot in the list, counted from 1, in the lower 32 bits.
u64 OrnWater_GetHandle(const OrnVector3& p, float above, float below);
// Tests only that p lies inside the handle's piece horizontally. False for a handle whose
// surface is gone or whose piece does not exist.
bool OrnWater_GetHeight(u64 handle, const OrnVector3& p, float* height, BoundingVolume* bounds);
// From now on the handle's piece reports and is drawn at height h; a stale handle changes
// nothing.
void OrnWater_SetHeight(u64 handle, float h);
void OrnWater_Update();
void OrnWater_StartFrame();
void OrnWater_SetSceneManager(OrnSceneManager* manager);
void OrnWater_SetReflectionOverlay(Model* model);
// The live surfaces, most recently created first, ending with null.
OrnWater** OrnWater_Surfaces();

// Builds a surface from a ".qsm" image in memory (the file reader's work after the load);
// null with a warning when the image is refused.
OrnWater* OrnWater_CreateFromImage(const char* name, const u8* file, int size);

extern bool gbEnableWater;
extern OrnSceneManager* gpSceneManager;
extern Model* gpReflectionOverlay;

// ---- drawing ----
// Start-up: the warp texture object and the fixed phase table.
void Water_InitModule();
// Once a frame: refreshes the warp texture after a frame that drew the warp map.
void Water_Update();
void OrnWater_InitModuleGC();
void OrnWater_DeinitModuleGC();
// The level's water: captures the frame, finds the horizon, then the base and reflection
// passes.
void OrnWater_Draw();
void OrnWater_RenderIndirect();
void OrnWater_RenderBase();
void OrnWater_RenderReflection();

extern float OrnWater_ReflectionHorizon;
extern bool bWaterUpdate;
extern float randomWaterValues[16][16][2];
extern u8 waterIndTexData[16 * 16 * 4];
extern GXTexObj waterIndTexObj;
extern GXTexObj waterFadeTexObj;
extern GXTexObj captureTexObj;
extern Material* pCaptureMat;
// The fade ramp's value at a row (0..127), as its texels hold it.
int Water_FadeRow(int row);
// The warp texture's texel (red, green, blue, alpha) at column x and row y.
void Water_WarpTexel(int x, int y, u8 out[4]);
// The reflection's mirror factor k for a horizon H.
float Water_MirrorFactor(float horizon);
// The horizon on screen for a camera and view-projection matrix; false (nothing written)
// when the flattened view direction projects to w = 0.
class View;
bool Water_Horizon(const View* view, float* horizon);
// The reflection's alpha factor for a camera: the camera Y axis's y, limited to 0..1.
float Water_ReflectionLookFactor(const View* view);
// Whether a piece is drawn this frame: its type is enabled and its raised sphere visible.
bool Water_PieceSelected(const OrnWater* water, int piece, const View* view);
