// The prop swapper: a level's swap groups of prop types and terrain models whose model data
// lives in the heap "Swap" one group at a time, loaded from the group's own package when the
// group is swapped in and unloaded when it is swapped out. Module-wide state only.
#pragma once
#include "console/types.h"
#include "engine/core/heap.h"

class Material;
class Model;
class OrnPropDescriptor;
class OrnSceneManager;
class Texture;

enum {
    kSwapNameMax = 64, // with the NUL
    kSwapCommandSlots = 16,
    kSwapIn = 0,
    kSwapOut = 1,
};

// The models whose data was unloaded and whose destruction is awaited: a fixed list whose
// live entries run from a moving head to the end; removal moves the head entry into the
// freed slot, so order is not kept.
struct OrnSwapDestroyList {
    Model** slots;
    int capacity;
    int head; // live entries are slots[head .. capacity)

    int Count() const { return capacity - head; }
    bool Add(Model* model);
    void Destroy(Model* model);
};

class OrnPropSwapper {
  public:
    static void InitModule();
    // Releases the command ring and forgets the level's groups.
    static void DeinitModule();
    static void Init(int groups, int maxDescriptors, int instances, OrnSceneManager* scene);
    static void SetLevelName(const char* fileName);
    static void AddPropToSwapGroup(int group, const char* name, bool isProp);
    static bool IsPropSwappable(const char* name);
    static void ResolveSwappableProps();
    static bool IsModelSwappable(Model* model);
    static bool IsModelInCurrentSwapGroup(Model* model);
    static bool IsTextureInCurrentSwapGroup(Texture* texture);
    static bool IsMaterialInCurrentSwapGroup(Material* material);
    static void SetPropGroupMask(OrnPropDescriptor* descriptor, unsigned group);
    static void CalculateMemoryRequirements(Model* model, int group);
    static void Update();
    static bool CancelSwapOperations();
    static void SetCallback(void (*callback)(void*));
    static void InformModelDestroyed(Model* model);
    static void Deinit();
    // Appends {group, command} at the next free slot of the command ring (kSwapIn or
    // kSwapOut); false when the ring is full, the swapper holds no resolved tables or the
    // group does not exist.
    static bool QueueSwapCommand(int group, int command);

    // The size one file adds to a group's count: (size + 32) rounded down to 32.
    static int SwapFileBytes(int size) { return (size + 32) & ~31; }

    static bool initialised;
    static bool resolved;
    static bool cancelled;
    static bool packageInMemory;
    static OrnSceneManager* scene;
    static char levelName[kSwapNameMax];
    static int numGroups;
    static int maxDescriptors;
    static int numInstances;
    static char (*groupPropNames)[kSwapNameMax];  // [group * maxDescriptors + slot]
    static char (*groupModelNames)[kSwapNameMax]; // (temporary memory, freed at resolve)
    static OrnPropDescriptor** swapGroups;        // [group * maxDescriptors + slot]
    static Model** swapGroupModels;
    static int groupMemorySizes[7];
    static int maxHeapSize;
    static OrnHeap swapHeap;
    static void* swapHeapBlock;
    static u8* swapHeapFirstMark;
    static u8* groupMark;
    static int currentGroup;
    static OrnSwapDestroyList destroyList;
    static s32 (*commands)[2];
    static int commandRead;
    static int commandWrite;
    static int swapState;
    static void (*callback)(void*);

  private:
    static void IssuePackageLoad();
    static void SwapOutProps();
    static void SwapInProps();
    static void ClearCommands();
};
