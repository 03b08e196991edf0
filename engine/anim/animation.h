// Skeletal animation: a skeleton of named nodes in a hierarchy, each sampled from key frames
// of position, rotation and scale, blended with its previous pose by a tween amount,
// optionally overridden or pre-multiplied by a caller's matrix, and turned into world
// matrices on request. The skeleton (".anm", little-endian) stays loaded with its template;
// the key data (the guts, ".ang", little-endian) can be dropped and loaded again.
//
// Both files are parsed with bounds checks: the skeleton into native node records, the key
// data kept as loaded and read through offset accessors (each read converts a copy).
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

enum {
    kAnimMaxNodes = 128,
    kAnimInstances = 512,
    kAnimTemplates = 256,
    kAnimNameMax = 32, // with the NUL
    kAnimKeyBytes = 16,
};

// Frame-instance flags.
enum : u8 {
    kAnimPoseValid = 0x40,    // the pose is calculated for the current frame and tween
    kAnimCustomSet = 0x20,    // a custom matrix is set
    kAnimCustomReplace = 0x10 // the custom matrix replaces the pose (else it comes first)
};

// The parsed skeleton and the loaded key data.
class AnimationData {
  public:
    struct Node {
        OrnVector4 origin; // rest origin: the node's pivot in model space
        const char* name;  // never null ("" when the file has none)
        int parent;        // -1 for a top node
        int keyCount;
        u32 keyOffset; // of this node's key table inside the key data

        // One key record of the key data: frame, then offsets of position, rotation and
        // scale (4 floats each).
        struct KeyFrame {
            u32 frame;
            u32 pos, rot, scale;
        };
    };

    int nodeCount;
    Node* nodes;
    u8* guts; // the loaded ".ang" data, null while unloaded
    int gutsSize;

    // Parses a loaded ".anm" image into one block from the current heap (this record, the
    // nodes and their names); null with a warning when a count, offset, name, parent or the
    // hierarchy is bad.
    static AnimationData* UnpackTemplate(const u8* file, int size, const char* fileName);
    // Checks loaded key data against the skeleton: every key table and vector lies inside.
    bool CheckGuts(const u8* data, int size, const char* fileName) const;

    u32 GetFrameNmbr(const Node* node, int key) const;
    OrnVector4 GetPos(const Node* node, int key) const;
    OrnVector4 GetRot(const Node* node, int key) const;
    OrnVector4 GetScale(const Node* node, int key) const;
};

struct AnimationTemplate {
    char name[kAnimNameMax];
    int refCount;
    AnimationData* data;
};

class Animation {
  public:
    struct FrameInstance {
        OrnVector4 pos; // w: the frame last sampled
        OrnVector4 rot; // quaternion x, y, z, w
        OrnVector4 scale;
        AnimationData::Node* node;
        // The node's origin as the matrices use it: the skeleton's, or the model's node
        // origin record once a model takes the animation.
        const OrnVector4* origin;
        u8 flags;
        float frame;
        float tween; // weight of the new sample against the stored pose
    };

    AnimationTemplate* animTemplate;
    Matrix* customMatrices; // N matrices while enabled, else null
    bool velocityExtraction;
    int rootNode;
    int worldNode;
    OrnVector3 extractionOffset;
    int nodeCount;
    FrameInstance* frames; // nodeCount of them, in the same block

    static void InitModule();
    // Releases the lists of instances and templates.
    static void DeinitModule();
    // Shares or loads the template of the base name ("%s.anm", guts "%s.ang"); null when the
    // skeleton file is missing or bad, or a list is full. The matrix is not used.
    static Animation* Create(const char* name, Matrix* unused);
    void Destroy();
    void UnloadGuts();
    void ReloadGuts();
    bool IsGutted() const;

    void Tween(float frame, float amount);
    void TweenNode(float frame, float amount, int node);
    // World matrices of the listed nodes (all nodes 0 .. count - 1 when list is null) under
    // parent. With out, the requested nodes are written in ascending node order and null is
    // returned; without, the scratch array is returned (entry j is node j, entry -1 the
    // parent), valid until the next call on any animation.
    Matrix* CalculateMatrices(Matrix* out, int count, const short* list, Matrix* parent);
    void SetNodeMatrix(int node, Matrix* m, bool replace);
    void EnableCustomMatrices(bool on);
    void EnableVelocityExtraction(bool on, const OrnVector3& offset);
    OrnVector4 GetLVERootPos();
    OrnVector4 GetPositionalOffset(float frame);
    void SetLocalToWorldDirty() {}
    const char* GetName() const { return animTemplate->name; }
    int GetNmbrOfNodes() const { return nodeCount; }
    bool NodeExists(const char* name, int* index) const;
    int GetNodeIndex(const char* name) const;
    OrnVector4 GetNodeOrigin(int node) const;
    const char* GetNodeName(int node) const;
    // Points node i's origin at origins[i] for i below count (the model's node origins).
    void SetNodeOrigins(const OrnVector4* origins, int count);

    void CalculateFrame(FrameInstance* frameInstance, AnimationData::Node* node);
    void InterpolateFrame(FrameInstance* out, AnimationData::Node* node, float frame);
    static void InterpolateFrameData(FrameInstance* out, float t, const OrnVector4& pos0,
                                     const OrnVector4& rot0, const OrnVector4& scale0,
                                     const OrnVector4& pos1, const OrnVector4& rot1,
                                     const OrnVector4& scale1);

    // Module state (tests read it).
    static int InstanceCount();
    static int TemplateCount();
};

// Normalised linear blend of two quaternions, the shorter way round.
OrnVector4 SlerpQuat(const OrnVector4& a, const OrnVector4& b, float t);
