// The base of every world object (OrnProp), the shared instance load record and the message
// base. Derived classes call the base operations of their overrides.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Model;
class OrnIniLine;
class OrnPropDescriptor;

// Prop and descriptor flags (a prop copies its descriptor's word at Init).
enum OrnPropFlag : u32 {
    kPropListKindMask = 0x3, // 0 static, 1 dynamic, 2 global
    kPropNotUpdated = 0x4,
    kPropNotDrawn = 0x8,
    kPropNoCollision = 0x10,
    kPropCanHandleMissingFiles = 0x20,
    kPropPrelit = 0x40,
    kPropAlpha = 0x80,
    kPropDrawLast = 0x100,
    kPropBelowWater = 0x200,
    kPropCapture = 0x400,
    kPropSortableGlobal = 0x800,
    kPropDrawBeforeWater = 0x1000,
    kPropDontCreateDescModelMatrices = 0x2000,
    kPropVeryLast = 0x4000,
};

enum OrnPropListKind { kListStatic = 0, kListDynamic = 1, kListGlobal = 2, kListNone = 3 };

// Group mask bits: 0..23 update groups, 24..30 swap groups 0..6, 31 disabled.
enum : u32 {
    kGroupUpdateMask = 0x00FFFFFFu,
    kGroupSwapMask = 0x7F000000u,
    kGroupDisabled = 0x80000000u,
};
enum { kSwapGroupFirstBit = 24, kMaxSwapGroups = 7 };

// Message ids the engine itself sends; every id from 0 up belongs to the game.
enum { kMsgStartUpdate = -3, kMsgStopUpdate = -4 };

class OrnMessage {
  public:
    int id;
};

// Converts to a derived class without a run-time test: callers test the message id or know
// the type beforehand.
template <typename To, typename From> inline To checked_cast(From p) {
    return static_cast<To>(p);
}

// One record shared by all props while one of them loads: Init of the next prop starts over.
struct OrnPropLoadInfo {
    Matrix matrix;
    OrnVector3 pos;
    OrnVector3 rot; // pitch, yaw, roll in radians
    OrnVector3 scale;
    OrnVector4 color;

    void Init();
    bool LoadLine(OrnIniLine* line);
    // Rotation from pitch, yaw and roll, scaled, then translated to pos.
    void LoadDone();
};

class OrnProp {
  public:
    OrnPropDescriptor* descriptor;
    Model* model;
    Matrix* matrix;
    u32 flags;
    s32 id;
    u32 groupMask;
    u16 lodLevel;
    u16 viewTest;
    f32 alpha;
    f32 distanceSquared;
    OrnProp* listNext;
    OrnProp* listPrev;
    OrnProp* updatedPrev;
    OrnProp* updatedNext;
    OrnProp* nextOfType;
    OrnProp* drawNext;
    u8 reserved;

    static OrnPropLoadInfo loadInfo;

    OrnProp() = default;
    virtual ~OrnProp() = default;

    virtual void Init();
    virtual void CreateGeometry() {}
    virtual bool LoadLine(OrnIniLine* line);
    virtual void LoadDone();
    virtual void OnPropSwapIn() {}
    virtual void OnPropSwapOut() {}
    virtual void Deinit();
    virtual void Resolve() {}
    virtual void Reset() {}
    virtual void Update() {}
    virtual void Draw() {}
    virtual void DrawReflection();
    virtual void Message(OrnMessage* message) {}
    virtual void Enable() { groupMask &= ~kGroupDisabled; }
    virtual void Disable() { groupMask |= kGroupDisabled; }

    int ListKind() const { return int(flags & kPropListKindMask); }
};
