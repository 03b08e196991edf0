// NyxProp: the prop base of most of the game's prop classes. Each prop gets its own model
// instance (or animation-script player with an idle animation); the model's specially named
// sub-objects become collision geometry ("C_"), lines ("L_"), hidden helpers ("F_") and
// distance-banded detail ("A_"/"M_", far versions "A1_"/"M1_"). The prop takes its colour
// from the ground below it, fades while the camera finds it in the way, and can be moved.
#pragma once
#include "console/types.h"
#include "engine/collision/colrecords.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"

class NyxLineManager;
class OrnCollisionManager;
class OrnSceneManager;

// What the game hands the module once at start-up (copied).
struct NyxPropModuleInfo {
    u32 rayWord; // the last argument of the ground-colour ray
    OrnCollisionManager** collisionManager;
    NyxLineManager** lineManager;
    float* minCameraAlpha;
    OrnSceneManager** sceneManager; // may be null
    // 0: types with an animation script get a cull radius of 0 when their descriptor is made.
    u8 flags;
};

void NyxProp_InitModule(NyxPropModuleInfo* info);
const NyxPropModuleInfo& NyxProp_Module();

// Descriptor nyx flags.
enum NyxPropTypeFlag : u32 {
    kNyxUseGroundColour = 0x1,
    kNyxUseLod = 0x2,
    kNyxInteractive = 0x4,
    kNyxRandomAnimOffset = 0x8,
};

// Prop flags of NyxProp's own (beside those of OrnPropFlag).
enum : u32 { kPropDrawAtFullAlpha = 0x20000 };

// Sent each frame by the camera to the props between it and its target.
enum { kMsgCameraInTheWay = 215 };

// Sub-object name kinds by prefix (case ignored).
enum NyxSubObjectKind {
    kSubPlain,
    kSubCollision, // "C_"
    kSubLine,      // "L_"
    kSubHelper,    // "F_"
    kSubLod,       // "A_", "M_"
    kSubFar,       // "A1_", "M1_"
};
NyxSubObjectKind NyxProp_SubObjectKind(const char* name);

// The band range of an "A_"/"M_" name: a suffix after the last underscore of "X" (either
// case) and exactly two digits a and b limits it to a to b; any other suffix gives 0 to 7. A
// range a > b gives no band.
void NyxProp_LodBands(const char* name, int* first, int* last);

enum { kLodBands = 8, kLodTableMax = 255, kLodMaxSubObject = 126 };

// Builds the level-of-detail table of a model's sub-object names into out (kLodTableMax
// bytes): 8 offsets, then per band its entries (index x 2, plus 1 to enable) ended by 255.
// Sub-objects above index 126 cannot be named by a byte entry and are left out; a table that
// would pass 255 bytes is not built. Returns the table's size, or 0 for none.
int NyxProp_BuildLodTable(const char* const* names, int count, u8* out);

// The colour a prop takes from a ground hit: the hit's vertex colour times the hit prop's
// model colour, or plus 0.2 for level geometry; each channel at most 1, alpha 1.
OrnVector4 NyxProp_GroundColour(const OrnCollisionResult& hit);

class NyxPropDescriptor : public OrnPropDescriptor {
  public:
    u8* lodTable; // on the heap; none without level of detail
    u32 nyxFlags;
    u32 materialID;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void CreateGeometry() override;
    void Deinit() override;
};

class NyxProp : public OrnProp {
  public:
    OrnCollisionInfo collisionInfo;
    OrnAnimScript* animScript; // the prop's own player, or none
    f32 cameraAlpha;

    void Init() override;
    void CreateGeometry() override;
    bool LoadLine(OrnIniLine* line) override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Enable() override;
    void Disable() override;
    virtual void SetPos(const OrnVector3& pos);
    // Called at swap-in for each "C_" part (already hidden) while collision is on; true when
    // the class has put the part into a collision record of its own, so that the prop's
    // record leaves it out.
    virtual bool TakeCollisionPart(int subObject, bool first) {
        (void)subObject;
        (void)first;
        return false;
    }

    NyxPropDescriptor* Descriptor() const { return static_cast<NyxPropDescriptor*>(descriptor); }

  private:
    void TakeGroundColour();
};
