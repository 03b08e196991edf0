// Blob shadows: one DropShadow prop per level collects, during a frame, the soft round blobs
// that characters and falling or moving objects ask for and draws them all in its own Draw.
// An object asks either for one blob per skeleton node of a node list (AddList) or for one
// blob under a single point (AddCastDown). The ground is found with one downward ray; shallow
// water under the object counts as ground.
#pragma once
#include "console/types.h"
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Blitter_TriStrip;
class Model;

// A node index that names no node of the model: the entry casts no blob.
enum : u32 { kDropShadowNoNode = 0xFFFF };
// The blob buffer's room, and the steepest ground (normal y) a blob lies on.
enum { kDropShadowMaxBlobs = 500 };
constexpr float kDropShadowMinNormalY = 0.75f;

// One entry of a node table. Tables are constant data of their owners and end with an entry
// whose name is null; only the resolved index is written when a list is set up.
struct DropShadowNode {
    const char* nodeName; // matched as the end of a node name, case ignored
    float size;           // half the width of the blob
    float alpha;          // intensity, 0 to 1
    mutable u32 nodeIndex;
};

// The node shadows of one model: a table used in place (Init) or an owned copy
// (InitDuplicate), with every entry's node index resolved on the model.
class DropShadowNodeList {
  public:
    s32 count = 0; // entries before the terminating one
    const DropShadowNode* nodes = nullptr;
    bool ownsNodes = false;

    void Init(Model* model, const DropShadowNode* table);
    // A failed allocation leaves the list empty (count 0).
    void InitDuplicate(Model* model, const DropShadowNode* table);
    void Deinit();
};

// The number of entries before the table's terminating entry (0 for no table).
int DropShadow_CountNodes(const DropShadowNode* table);

struct DropShadowBlob {
    Matrix placement; // X axis, Y axis (the ground normal), Z axis, translation
    float size;       // half-width of the quad
    float intensity;  // grey level before squaring
};

// The placement of a blob on ground with unit normal n at translation t: Y axis n, Z axis the
// normalised cross product of the world X axis with n (zero when that is too short), X axis
// n cross Z; fourth column 0, 0, 0, 1.
void DropShadow_BuildPlacement(const OrnVector3& n, const OrnVector3& t, Matrix* out);

// The four strip vertices of a blob in its placement's axes: a square of half-width size one
// unit above the ground, grey level intensity squared, alpha 1.
void DropShadow_BuildQuad(const DropShadowBlob& blob, Blitter_TriStrip out[4]);

class DropShadow : public OrnProp {
  public:
    DropShadowBlob* records = nullptr; // room for kDropShadowMaxBlobs blobs
    DropShadowBlob* cursor = nullptr;  // the lowest blob in use
    DropShadowBlob* end = nullptr;     // one past the buffer

    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Draw() override;

    // One blob per node of the list; `skip` nodes at the end of the list are left out. With
    // a ground record no ray is cast; `mode` goes to the ray.
    void AddList(Model* model, DropShadowNodeList* list, float sizeScale, float alphaScale,
                 float skip, OrnCollisionResult* ground, OrnCollisionMode mode);
    // One blob under point; a fade distance of 0 keeps the size whatever the height.
    void AddCastDown(const OrnVector3& point, float size, float intensity, float fadeDistance);

    // Blobs collected since the last Draw (tests and benchmarks read it).
    int BlobCount() const { return int(end - cursor); }

  private:
    // The next free blob, or null when the buffer is full.
    DropShadowBlob* TakeBlob();
};
