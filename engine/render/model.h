// Models: a ModelTemplate per model name (the parsed ".mdl" with its ".mdg" geometry, shared
// and counted by reference) and a Model per drawable instance (placement, animation, local
// matrices and enable bits per sub-object, colour, render-type override). Destruction and
// geometry unloading are deferred to the third Model::Purge, so nothing still queued for the
// GPU is freed under it.
//
// The ".mdl" file (big-endian except the radius floats) is parsed into native records with
// every count, offset and name checked against the loaded size. The ".mdg" geometry is kept
// as loaded: it is both the display list and the store of the 24-byte vertices, checked
// against the entries' strip offsets, strip counts and list lengths when it loads.
#pragma once
#include "console/types.h"
#include "engine/core/endian.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"

class Animation;
class Material;
class Texture;
class View;

enum {
    kModelNameMax = 32, // with the NUL
    kMdlHeaderBytes = 68,
    kMdlSubObjectBytes = 80,
    kMdlMaterialBytes = 16,
    kMdlRefPointBytes = 32,
    kMdlNodeOriginBytes = 16,
    kMdgVertexBytes = 24,
    kMdgStripHeaderBytes = 4,
};

// One stored ".mdg" vertex, big-endian: position (3 floats), normal (3 signed bytes, 64 = 1),
// colour (RGBA4 in a u16), texture coordinates (2 s16, 4096 = 1), then the skin weight byte
// and the two node bytes of a skinned vertex.
struct MdgVertex {
    float pos[3];
    s8 normal[3];
    u16 colour;
    s16 uv[2];
    u8 weight;
    u8 node1, node2;
};

// Reads the stored vertex at v (kMdgVertexBytes bytes); drawing and the explorer share it.
inline MdgVertex Model_ReadMdgVertex(const u8* v) {
    MdgVertex out;
    for (int i = 0; i < 3; i++) {
        out.pos[i] = ReadBEF32(v + 4 * i);
        out.normal[i] = s8(v[12 + i]);
    }
    out.colour = ReadBE16(v + 15);
    out.uv[0] = s16(ReadBE16(v + 17));
    out.uv[1] = s16(ReadBE16(v + 19));
    out.weight = v[21];
    out.node1 = v[22];
    out.node2 = v[23];
    return out;
}

// One material entry of a sub-object: its material and its strips in the geometry.
struct ModelMaterialEntry {
    Material* material; // null when the pool had no room
    const char* materialName;
    u32 stripOffset; // byte offset of the first strip in the ".mdg" data
    u32 listBytes;   // display-list length (16-byte units times 16)
    u32 stripCount;
};

struct ModelSubObject {
    BoundingVolume bv;
    OrnVector4 origin;
    const char* name; // never null
    bool skinned;
    int node; // animation node index plus 1; 0 = none
    int materialCount;
    ModelMaterialEntry* materials;
};

struct ModelRefPoint {
    OrnVector3 origin;
    float radius;
    const char* name;
    int node; // animation node index plus 1; 0 = fixed to the model
};

// The parsed ".mdl": one block (this record, the tables and the names).
struct ModelData {
    int subObjectCount;
    int refPointCount;
    int nodeOriginCount;
    ModelSubObject* subObjects;
    ModelRefPoint* refPoints;
    OrnVector4* nodeOrigins;
    BoundingVolume bv;
    u8* geometry; // the loaded ".mdg", null while unloaded
    int geometrySize;
};

class ModelTemplate {
  public:
    char name[kModelNameMax];
    int refCount;
    int fileSize; // of the ".mdl"
    ModelData* data;
    float radius; // half the length of the whole box's size
    void* grassData;
    int gutsUsers; // instances that want the geometry in memory
};

struct ModelExplorer;
struct ModelExplorerVertex;

class Model {
  public:
    // Flag bits.
    enum : u8 {
        kDestroyCountdownMask = 0xC0,
        kHasAnimation = 0x20,
        kShatter = 0x04,
        kLocalToWorldValid = 0x01,
        kWantsGuts = 0x02,       // this instance counts among its template's geometry users
        kWarnedSubObject = 0x08, // a sub-object index out of range was reported
        kNearCamera = 0x10,      // its prop was drawn within its type's draw distance
    };

    ModelTemplate* modelTemplate;
    Animation* animation;
    Matrix** subObjectMatrices; // S optional local matrices (the caller's)
    float inverseScale;
    u8* subObjectFlags; // S bytes; bit 0 set = disabled
    int renderTypeOverride;
    u8 flags;
    u8 unloadCountdown;
    OrnVector4 colour;
    Matrix placement; // local to world

    static void InitModule();
    // Releases the lists of instances and templates (the models themselves belong to the
    // heap they were made in).
    static void DeinitModule();
    static Model* Create(const char* name, const char* animName);
    void Destroy();
    static void Purge();
    void UnloadGuts();
    void ReloadGuts();
    bool IsGutted() const;
    void SetAnimation(Animation* a);

    void SetPosition(const OrnVector3& position);
    void SetRotation(const OrnVector3& pitchYawRoll);
    void SetLocalToWorldDirty();
    // An index out of range (GetSubObjectIndex gives -1 for an unknown name) changes nothing
    // and counts as disabled; the first one is reported once per model.
    bool IsSubObjectEnabled(int i) const;
    void EnableSubObject(int i, bool enable);
    void EnableOnlySubObject(int i, bool only);
    void SetInverseScaleValue(int, float value) { inverseScale = value; }
    int GetNmbrOfRefPoints() const { return Data()->refPointCount; }
    bool RefPointExists(const char* name, int* index) const;
    int GetRefPointIndex(const char* name) const; // -1 when there is none
    const char* GetRefPointName(int i) const { return Data()->refPoints[i].name; }
    OrnVector3 GetRefPointOrigin(int i) const { return Data()->refPoints[i].origin; }
    float GetRefPointRadius(int i) const { return Data()->refPoints[i].radius; }
    OrnVector3 GetRefPointWorldPosition(int i);
    OrnVector3 GetNodeWorldPosition(int node);
    bool SubObjectExists(const char* name, int* index) const;
    int GetSubObjectIndex(const char* name) const; // -1 when there is none
    int GetSubObjectBoneIndex(int i) const;
    void GetSubObjectLocalToWorldMatrix(int i, Matrix* out);
    void SetSubObjectLocalMatrix(int i, Matrix* m) { subObjectMatrices[i] = m; }
    Matrix* GetSubObjectLocalMatrix(int i) const { return subObjectMatrices[i]; }
    bool IsSubObjectPrefixed(int i, char c) const;
    OrnVector4 GetSubObjectOrigin(int i) const { return Data()->subObjects[i].origin; }
    int IsVisible(View* view);
    OrnVector3 GetCentre() const;
    int GetNmbrOfSubObjects() const { return Data()->subObjectCount; }
    const char* GetSubObjectName(int i) const { return Data()->subObjects[i].name; }
    BoundingVolume* GetBoundingVolume(int i) const;
    const char* GetName() const { return modelTemplate->name; }
    void SetRenderTypeOverride(int type) { renderTypeOverride = type; }
    int GetNmbrOfSubObjectMaterials(int i) const { return Data()->subObjects[i].materialCount; }
    Material* GetSubObjectMaterial(int i, int k) const {
        return Data()->subObjects[i].materials[k].material;
    }
    // Address of a material entry's strip data in the geometry; null while gutted.
    u8* GetStripData(int sub, int k) const;
    u8* GetStripData(const ModelMaterialEntry* entry) const;
    ModelData* Data() const { return modelTemplate->data; }

    // ---- drawing (modeldraw.cpp) ----
    struct Blob {
        Matrix matrix;
        OrnVector4 colour;
    };
    bool Draw(const unsigned short* list);
    void Blob_Preprocess() {}
    void Blob_Begin();
    void Blob_Draw(int count, Blob* blobs);
    void ReloadGuts_PlatformSpecific() {}

    // ---- the triangle explorer (modelexplore.cpp) ----
    // Null when the model has no sub-objects or its geometry is not in memory. With any
    // count pointer, the whole model is counted first.
    ModelExplorer* Explore(int* vertices, int* faces, int* strips);
    bool ExploreNextFace(ModelExplorer* e);
    bool ExploreNextMaterial(ModelExplorer* e);
    bool ExploreNextSubObject(ModelExplorer* e);
    void ExploreRestart(ModelExplorer* e);
    // The current triangle's first vertex as a byte offset in the geometry.
    u32 ExploreGetStripHandle(ModelExplorer* e);
    // Decodes the stored vertex at geometry + handle + 24 x i (nodes and weights not filled);
    // false when that lies outside the geometry.
    bool ExploreBuildVertex(unsigned int handle, int i, ModelExplorerVertex* out);
    void ExploreClose(ModelExplorer* e);

    // Module state (tests read it).
    static int InstanceCount();
    static int TemplateCount();
};

// The last instance in list order from the head whose template has the name (case ignored).
Model* FindModelByName(const char* name);

// A stored skin weight byte as the first node's blend factor: 255 means the first node
// alone; otherwise the byte over 256. Drawing and the explorer both use it.
float Model_SkinWeight(u8 stored);

struct ModelExplorerVertex {
    OrnVector3 pos;
    OrnVector3 normal;
    float colour[4]; // red, green, blue, alpha in 0..1
    float uv[2];
    int node1, node2; // matrix index plus 1; 0 for unskinned vertices
    float weight1, weight2;
    const u8* stored; // the stored 24-byte vertex
};

// A walk over a model's triangles: sub-objects, their material entries, their strips.
struct ModelExplorer {
    typedef ModelExplorerVertex Vertex;
    Material* material;
    int subObject;
    int face; // within the strip
    int facesInStrip;
    int winding;        // 1 for the first face of a normal strip, 0 after a leading duplicate
    Vertex vertices[3]; // the current triangle, filled round-robin
    Model* model;
    const u8* strip;
    int entry;
    int stripIndex;
    int vertex;      // index in the strip
    int storedCount; // vertex count as stored
    int count;       // one less after a leading duplicate
    const u8* next;  // the next vertex to decode
};

// Decodes one stored vertex (skinned: nodes and weights from its last three bytes).
void Model_DecodeVertex(const u8* stored, bool skinned, ModelExplorerVertex* out);

// Parses a loaded ".mdl" image into one ModelData block from the current heap (materials
// not yet created, geometry none); null with a warning when the image is bad.
ModelData* Model_ParseMdl(const u8* file, int size, const char* fileName);
// Checks loaded ".mdg" data against the entries: every entry's strips and display list lie
// inside it.
bool Model_CheckGeometry(const ModelData* data, const u8* geometry, int size, const char* fileName);

// Box test in clip space of the box under m (local to clip): 0 outside, 1 inside, -1
// crossing.
int Model_TrivialRejectTest(BoundingVolume* bv, Matrix* m);
// Loads hardware light index + 3 (index 0 to 2) as a point light and sets its mask bit.
void SetLight(const OrnVector3& pos, const OrnVector4& colour, float radius, int index);
void Model_DrawSimple(Model* model, int sub, int entry, bool, Matrix* nodes);
void Model_DrawSkinned(Model* model, int sub, int entry, const Matrix* nodes);
void Model_DrawShockwave(Model* model, int sub, int entry);
