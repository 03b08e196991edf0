// Grass: the grass types of "grass_types.ini", the per-model lists of strips that grow each
// type, the per-level settings of every type in use with their pre-rolled variants, the four
// push-away spheres that part the grass, the sway, and the drawing of the clumps as batches
// of coloured copies of each type's clump model.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"

class OmniLight;
class OrnIni;
class View;

enum {
    kGrassNameMax = 32,    // with the NUL
    kGrassMixEntries = 64, // mix weights per type
    kGrassVariants = 16,   // turns, scales, colours and sway channels per type
    kGrassQueue = 64,      // copies drawn in one batch
    kGrassSpheres = 4,     // push-away spheres
};

struct GrassTypeLevelData {
    bool ready; // settings read and variants rolled; drawing and sway skip the type until then
    bool begun; // drawing state of the current model
    int density;
    int clumpSize;
    float highDetailRadius;
    float maxVisibleRadius;
    float movement;
    float animSpeed;
    float animSpeedRange;
    float upVector[3];
    float upWeight;
    float pushAwayScale;
    float visibilityScale;
    Model* model; // the clump model, null if none
    float minScale, maxScale;
    float minColor[4], maxColor[4];
    float mixTable[kGrassMixEntries][4];    // a, b, c and 1.0 when given by the file
    float variants[kGrassVariants][4];      // cos t, -sin t, sin t, scale
    float variantColors[kGrassVariants][4]; // red, green, blue and 1.0 when given by the file
    float phases[kGrassVariants];
    float sways[kGrassVariants];
    float highDetailRadiusSq;
    float fadeScale;
};

class OrnGrassType {
  public:
    char name[kGrassNameMax];
    OrnGrassType* overlay;
    int seed;
    GrassTypeLevelData* levelData;

    // True when other lies in this type's overlay chain (this type itself not counted); a
    // chain that loops is followed up to its first repeat.
    bool IsInOverlayChain(OrnGrassType* other);
};

struct GrassStrip {
    BoundingVolume bounds;
    s16 vertexCount;
    u16 winding; // 1 for a normal strip, 0 after a leading duplicate vertex
    float maxEdge;
    u32 handle; // the explorer's strip handle
};

struct GrassSubObject {
    u16 subObjectIndex;
    u16 stripCount;
    int stripBytes;
    GrassStrip* strips;
};

struct GrassUsedType {
    u16 typeIndex;
    u16 subObjectCount;
    GrassSubObject* subObjects;
};

// A template's grass data: the used types follow this header in the same block.
struct GrassModelData {
    int refCount;
    int usedTypeCount;
    GrassUsedType* Used() { return reinterpret_cast<GrassUsedType*>(this + 1); }
};

extern OrnGrassType* gpGrassTypes;
extern int gnGrassTypes;
extern bool OrnGrass_bEnable;
extern OrnVector4 OrnGrass_pushAwaySpheres[kGrassSpheres];

void OrnGrass_InitModule();
// Returns the previous value; while off, the sway and the drawing do nothing.
bool OrnGrass_Enable(bool on);
// The first type of that name (case ignored); -1 if none.
int OrnGrass_GetGrassTypeId(const char* name);
void OrnGrass_LevelInit();
void OrnGrass_LevelDeinit();
void OrnGrass_AddModel(Model* model);
void OrnGrass_RemoveModel(Model* model);
void OrnGrass_DestroyGrassData(Model* model);
void OrnGrass_ProcessGrassStripData(Model* model);
void OrnGrass_SetPushAwaySphere(const OrnVector4& sphere, int index);
void OrnGrass_Update();

// ---- drawing (grassdraw.cpp) ----
void OrnGrass_Draw(Model* model);
void OrnGrass_InitDraw();
void OrnGrass_DrawSubObject(View* view, Model* model, GrassModelData* data, OrnGrassType* type,
                            GrassSubObject* sub, bool identity, bool inShockWave, int lightCount,
                            OmniLight** lights);
void OrnGrass_FlushSubObject(OrnGrassType* type);
void GetGrassVertex(OrnVector3* pos, OrnVector4* colour, GrassStrip* strip, int i, Model* model,
                    bool inShockWave, int lightCount, OmniLight** lights);

// Where the queued copies go: Model::Blob_Draw on the clump model unless replaced (tests
// read the records here).
extern void (*gOrnGrassBlobDraw)(Model* clump, int count, Model::Blob* blobs);

// ---- the readings behind the start-up and the level (tests and the fuzz target) ----
// Builds the types from a parsed "grass_types.ini"; any earlier types are dropped.
void OrnGrass_ReadTypes(OrnIni* ini);
// Reads the level settings of the types with level data and rolls their variants.
void OrnGrass_ReadLevel(OrnIni* ini);
// The registered models.
int OrnGrass_ModelCount();
// Drops the types, the registered models and the level data, and takes the grass out of the
// model and material code (tests start again from nothing).
void OrnGrass_DeinitModule();
