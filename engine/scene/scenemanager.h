// The scene manager: the descriptors and props of one level, their static, dynamic and
// global lists, the terrain models and the box trees; creation from the level files, the
// update pass with its messages, visibility and the draw layers.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/scene/smtree.h"

class Model;
class OrnIni;
class OrnIniLine;
class OrnPropDescriptor;
struct BoundingVolume;
struct OrnSceneView;
struct OrnPropCreationTable;

enum {
    kSceneTerrainGroups = 4,
    kSceneSortMax = 500,
    kSceneTerrainSubObjectsMax = 1022, // entries; the list also holds the count and an end
    kSceneResolverMax = 1024,
    kSceneResolverNameMax = 32, // with the NUL
    kSceneAliasChainMax = 16,
    kSceneLodBands = 8,
};

// The fields of the game's init record that the scene manager reads.
struct OrnSceneManagerInit {
    f32 minimumDistance;
    f32 distanceScale;
};

// A circular list of props with a sentinel head.
struct OrnPropList {
    OrnProp head;
    int count;
};

struct OrnTerrainEntry {
    SMTree tree;
    Model* model;
    int word; // set to 1, not read
    f32 drawDistance;
    OrnTerrainEntry* next;
    OrnTerrainEntry* prev;
    u32 groupMask;
};

struct OrnPropMapping {
    s32 id;
    OrnProp* prop;
    char name[kSceneResolverNameMax];
};

// An entry of a sorted layer: a depth, or a draw priority in the draw-last layer.
struct OrnSortEntry {
    OrnProp* prop;
    union {
        f32 depth;
        s32 priority;
    };
};

// The creation context of the file being processed.
struct OrnCreatePropInfo {
    const OrnPropCreationTable* table;
    OrnIni* propTypes;
    OrnPropDescriptor* lastDescriptor;
    const OrnPropCreationTable* lastRow;
};

enum OrnDrawLayer {
    kLayerSolid = 0,
    kLayerBelowWater = 1,
    kLayerAboveWater = 2,
    kLayerDrawLast = 3,
    kLayerVeryLast = 4,
};

class OrnSceneManager {
  public:
    bool visibilityFlag;
    OrnProp updatedLists[2];
    int currentUpdatedList;
    Matrix sceneMatrix;
    OrnPropDescriptor* descriptorList;
    OrnVector3 activePoint;
    bool optimised;
    f32 minimumDistance;
    f32 distanceScale;
    u32 activeGroups;
    u32 excludedGroups;
    u32 swapGroupMask;

    // ---- module, scene, creation ----
    static void InitModule();
    void Init(OrnSceneManagerInit* init);
    void Deinit();
    void BeginCreateProps();
    int CreatePropDescriptors(const OrnPropCreationTable* table, OrnIni* levelFile,
                              OrnIni* propTypes, unsigned pass);
    int CreatePropInstances(const OrnPropCreationTable* table, OrnIni* levelFile,
                            OrnIni* propTypes);
    OrnPropDescriptor* CreateDescriptor(const char* type, const OrnPropCreationTable** rowOut);
    OrnProp* CreateProp(const char* type);
    void EndCreateProps();
    void ResetAll();
    OrnProp* FindProp(const char* type);
    OrnPropDescriptor* FindDescriptor(const char* type);
    void AddProp(OrnProp* prop);
    void AddStaticProp(OrnProp* prop);
    void AddDynamicProp(OrnProp* prop);
    void AddGlobalProp(OrnProp* prop);
    void ParseSwappableProps(OrnIni* levelFile);
    void ResolveSwappableProps();

    static void PropResolver_Init();
    // Registers the prop under its id and name. An id or a name already registered is refused
    // with a warning naming both props (after the level's name, OrnPropSwapper::levelName, as
    // the level file's parse set it): the first keeps it.
    static void PropResolver_Add(OrnProp* prop, const char* name);
    static OrnProp* PropResolver_Resolve(int id);
    static OrnProp* PropResolver_Resolve(const char* name);
    static void PropResolver_Deinit();

    // ---- update and messages ----
    bool IsActive(u32 groupMask) const {
        return (groupMask & activeGroups) != 0 && (groupMask & excludedGroups) == 0 &&
               ((groupMask & kGroupSwapMask) == 0 || (groupMask & swapGroupMask) != 0);
    }
    void SetActivePoint(const OrnVector3& point) { activePoint = point; }
    void UpdateProps();
    void UpdateProp(OrnProp* prop, OrnMessage* startMessage);
    void SendMessage(OrnMessage* message, unsigned classMask, bool flag, OrnVector3* point,
                     float radius);
    void SendMessageToProp(OrnProp* prop, OrnMessage* message, unsigned classMask,
                           OrnVector3* point, float radius, OrnVector3* activePoint);
    // Said by a prop that moves other props (writes their matrices, or points them elsewhere)
    // inside its Update or its Message other than by sending them a message: placed messages
    // then stop trusting the places they found the receivers at.
    static void NotePropsMoved();
    // Whether placed messages check what they find by place against the walk along the lists
    // (on in the sanitized build), stopping the game on a receiver they missed.
    static void SetPlaceIndexCheck(bool on);
    static void ProfileUpdate_Start(OrnProp*) {}
    static void ProfileUpdate_End(OrnProp*) {}

    // ---- terrain, visibility, layers ----
    Model* AddTerrainModel(const char* name, int group, float drawDistance);
    void SetTerrainGroupMask(const char* modelName, unsigned swapGroup);
    void Optimise();
    void CalculateVisibility(bool aboveWater);
    void DrawTerrain(int group);
    void DrawProps(int layer);
    static void CalcBoundingBox(OrnProp* prop, BoundingVolume* out);

    // ---- module-wide state ----
    static OrnPropList staticPropArray;
    static OrnPropList dynamicPropArray;
    static OrnPropList globalPropArray;
    static SMTree staticPropTree;
    static OrnTerrainEntry terrainModel[kSceneTerrainGroups]; // sentinel heads
    static OrnCreatePropInfo createPropInfo;
    static OrnPropMapping* pPropMapping;
    static int nmbrOfMappings;
    static OrnSortEntry belowWaterSort[kSceneSortMax];
    static OrnSortEntry aboveWaterSort[kSceneSortMax];
    static OrnSortEntry drawLastSort[kSceneSortMax];
    static int belowWaterSortCount;
    static int aboveWaterSortCount;
    static int drawLastSortCount;
    static OrnPropDescriptor* pDL_SolidLayer;
    static OrnPropDescriptor* pDL_DrawLastLayer;
    static OrnPropDescriptor* pDL_DrawVeryLastLayer;
    static OrnPropDescriptor* pDL_BelowWaterLayer;
    static OrnPropDescriptor* pDL_AboveWaterLayer;
    static u16 terrainSubObjects[kSceneTerrainSubObjectsMax + 2];
    static int lodBandLimit;

  private:
    // Moves on whenever a prop enters a list or the lists are cleared.
    static u32 propListsVersion;

    void InsertIntoList(OrnPropList* list, OrnProp* prop, int kind);
    // Starts the stretch of one prop's Update (none: the update's end) for placed messages.
    static void BeginPlaceStretch(OrnProp* updating);
    void SendMessageAlongLists(OrnProp* from, bool fromDynamic, OrnMessage* message,
                               unsigned classMask, OrnVector3* point, float radius);
    void AddToLayer(OrnProp* prop, int viewTest, float d2, float range, const OrnSceneView& view);
    void AddGlobalToLayer(OrnProp* prop, const OrnSceneView& view);
    bool AddToFixedLayer(OrnProp* prop, const OrnSceneView& view);
    void VisitStaticNode(SMNode* node, int flags, const OrnSceneView& view);
    void CreateInstances(OrnIni* file, OrnIniLine* section, bool lv2);
};

// The draw-list helpers shared by the visibility pass and the layer drawing.
void DL_Begin();
