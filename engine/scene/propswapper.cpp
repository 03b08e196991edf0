// The prop swapper: swap tables, their resolution and memory sizing, and the per-frame
// machine that swaps one group out or in.
#include "engine/scene/propswapper.h"

#include "engine/core/swapload.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/package.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"

// Swaps groups of models in and out of one heap that is sized for the largest group. During a
// level build names are collected per group; ResolveSwappableProps turns them into descriptors and
// models, adds up file sizes and allocates the heap. From then on QueueSwapCommand puts requests
// into a ring, and repeated calls of Update carry them out state by state. After an unload the
// group's memory is held until the destroy list is empty, which InformModelDestroyed brings about.
// The expected order is InitModule, Init, names, resolving, commands, Deinit, DeinitModule.
bool OrnPropSwapper::initialised = false;
// Splits a level in two phases: names can be added until it is set, commands queued only
// afterwards.
bool OrnPropSwapper::resolved = false;
bool OrnPropSwapper::cancelled = false;
// True from the start of a load until the package is freed, so also while the load is still
// running.
bool OrnPropSwapper::packageInMemory = false;
OrnSceneManager* OrnPropSwapper::scene = nullptr;
char OrnPropSwapper::levelName[kSwapNameMax];
int OrnPropSwapper::numGroups = 0;
int OrnPropSwapper::maxDescriptors = 0;
int OrnPropSwapper::numInstances = 0;
// A flat table of numGroups rows with maxDescriptors cells each: with 10 cells per row, group 2
// slot 3 is cell 23. An empty string marks a free cell. The model names and both pointer tables
// use the same index.
char (*OrnPropSwapper::groupPropNames)[kSwapNameMax] = nullptr;
char (*OrnPropSwapper::groupModelNames)[kSwapNameMax] = nullptr;
OrnPropDescriptor** OrnPropSwapper::swapGroups = nullptr;
Model** OrnPropSwapper::swapGroupModels = nullptr;
int OrnPropSwapper::groupMemorySizes[7];
int OrnPropSwapper::maxHeapSize = 0;
OrnHeap OrnPropSwapper::swapHeap;
void* OrnPropSwapper::swapHeapBlock = nullptr;
u8* OrnPropSwapper::swapHeapFirstMark = nullptr;
u8* OrnPropSwapper::groupMark = nullptr;
int OrnPropSwapper::currentGroup = -1;
OrnSwapDestroyList OrnPropSwapper::destroyList;
s32 (*OrnPropSwapper::commands)[2] = nullptr;
int OrnPropSwapper::commandRead = 0;
int OrnPropSwapper::commandWrite = 0;
// 0 idle, 1 just finished, 2 unload, 3 await the destroy list, 4 start the load, 5 await the
// package, 6 reload the models, 7 await the end of a cancelled load, 8 held while cancelled. A
// swap-out runs 2, 3, 1, 0 and a swap-in 4, 5, 6, 1, 0.
int OrnPropSwapper::swapState = 0;
void (*OrnPropSwapper::callback)(void*) = nullptr;

// ---- the destroy list ----

bool OrnSwapDestroyList::Add(Model* model) {
    // The list grows downwards: entries lie from head to capacity - 1. With capacity 3 the first
    // model goes to slot 2 and head becomes 2; at head 0 the list is full.
    if (head <= 0) return false;
    slots[--head] = model;
    return true;
}

// Order does not matter, so the entry at head fills the hole: A, B, C with head 0, less C, becomes
// null, B, A with head 1. One call removes one entry, and an unknown model is ignored.
void OrnSwapDestroyList::Destroy(Model* model) {
    for (int i = head; i < capacity; i++) {
        if (slots[i] != model) continue;
        slots[i] = slots[head];
        slots[head++] = nullptr;
        return;
    }
}

// ---- module ----

void OrnPropSwapper::ClearCommands() {
    // A group of -1 marks a free slot. Reader and writer both rely on it, so slots and indices are
    // reset together.
    if (commands)
        for (int i = 0; i < kSwapCommandSlots; i++)
            commands[i][0] = commands[i][1] = -1;
    commandRead = commandWrite = 0;
}

// The module's state as before its start: no level's tables, no group, nothing swapping.
static void ForgetLevelState() {
    using S = OrnPropSwapper;
    // Forgets pointers without freeing them, so Deinit must already have released a level's
    // memory.
    S::initialised = S::resolved = S::cancelled = S::packageInMemory = false;
    S::scene = nullptr;
    S::groupPropNames = S::groupModelNames = nullptr;
    S::swapGroups = nullptr;
    S::swapGroupModels = nullptr;
    S::swapState = 0;
    S::groupMark = nullptr;
    S::currentGroup = -1;
    memset(S::groupMemorySizes, 0, sizeof(S::groupMemorySizes));
    S::destroyList = OrnSwapDestroyList{nullptr, 0, 0};
    S::callback = nullptr;
}

void OrnPropSwapper::InitModule() {
    ForgetLevelState();
    gSwapLoad.swapPropMode = gSwapLoad.textureMode = 0;
    gSwapLoad.isPropSwappable = IsPropSwappable;
    gSwapLoad.modelDestroyed = InformModelDestroyed;
    commands = static_cast<s32(*)[2]>(Orn_HeapAlloc(int(sizeof(s32) * 2 * kSwapCommandSlots)));
    ClearCommands();
}

void OrnPropSwapper::DeinitModule() {
    Orn_HeapFree(commands);
    commands = nullptr;
    ClearCommands();
    ForgetLevelState();
    gSwapLoad.isPropSwappable = nullptr;
    gSwapLoad.modelDestroyed = nullptr;
}

template <typename T> static T* AllocCleared(int count, bool temporary) {
    // Null can mean "nothing asked for" as well as "no memory"; Init tells them apart by testing
    // cells > 0.
    if (count <= 0) return nullptr;
    int bytes = int(sizeof(T)) * count;
    void* block = temporary ? Orn_TempAlloc(bytes) : Orn_HeapAlloc(bytes);
    if (block) memset(block, 0, size_t(bytes));
    return static_cast<T*>(block);
}

void OrnPropSwapper::Init(int groups, int maxDesc, int instances, OrnSceneManager* sceneManager) {
    if (groups > kMaxSwapGroups) {
        OSReport("OrnPropSwapper: %d swap groups; only %d are possible\n", groups,
                 int(kMaxSwapGroups));
        groups = kMaxSwapGroups;
    }
    numGroups = groups > 0 ? groups : 0;
    maxDescriptors = maxDesc > 0 ? maxDesc : 0;
    numInstances = instances > 0 ? instances : 0;
    scene = sceneManager;
    swapState = 0;
    cancelled = false;
    packageInMemory = false;
    resolved = false;
    currentGroup = -1;
    groupMark = nullptr;
    memset(groupMemorySizes, 0, sizeof(groupMemorySizes));
    // If this allocation fails, capacity and head stay 0: Add then refuses each model and
    // InformModelDestroyed does nothing.
    destroyList = OrnSwapDestroyList{AllocCleared<Model*>(numInstances, false), 0, 0};
    if (destroyList.slots) destroyList.capacity = destroyList.head = numInstances;
    int cells = numGroups * maxDescriptors;
    groupPropNames = AllocCleared<char[kSwapNameMax]>(cells, true);
    groupModelNames = AllocCleared<char[kSwapNameMax]>(cells, true);
    swapGroups = AllocCleared<OrnPropDescriptor*>(cells, false);
    swapGroupModels = AllocCleared<Model*>(cells, false);
    if (cells > 0 && (!groupPropNames || !groupModelNames || !swapGroups || !swapGroupModels)) {
        OSReport("OrnPropSwapper: no memory for the swap tables\n");
        Orn_TempFree(groupModelNames);
        Orn_TempFree(groupPropNames);
        groupPropNames = groupModelNames = nullptr;
        swapGroups = nullptr;
        swapGroupModels = nullptr;
        // Zero sizes turn the loops over cells into no-ops and make AddPropToSwapGroup and
        // QueueSwapCommand refuse every group.
        numGroups = maxDescriptors = 0;
    }
    initialised = true;
}

void OrnPropSwapper::SetLevelName(const char* fileName) {
    if (!fileName) fileName = "";
    // Cuts at the last dot: "canyon.v2.lvl" becomes "canyon.v2". The result becomes part of the
    // package name in IssuePackageLoad.
    const char* dot = strrchr(fileName, '.');
    size_t n = dot ? size_t(dot - fileName) : strlen(fileName);
    if (n >= sizeof(levelName)) n = sizeof(levelName) - 1;
    memcpy(levelName, fileName, n);
    levelName[n] = 0;
}

void OrnPropSwapper::AddPropToSwapGroup(int group, const char* name, bool isProp) {
    if (!initialised || resolved || !name) return;
    if (group < 0 || group >= numGroups) {
        OSReport("OrnPropSwapper: %s: swap group %d does not exist\n", name, group);
        return;
    }
    if (strlen(name) >= size_t(kSwapNameMax)) {
        OSReport("OrnPropSwapper: name too long: %.40s...\n", name);
        return;
    }
    char(*row)[kSwapNameMax] = (isProp ? groupPropNames : groupModelNames) + group * maxDescriptors;
    for (int slot = 0; slot < maxDescriptors; slot++) {
        if (row[slot][0]) continue;
        strcpy(row[slot], name);
        return;
    }
}

// Answers only between Init and resolving, while the name tables exist; after that it is false
// even for a swappable prop.
bool OrnPropSwapper::IsPropSwappable(const char* name) {
    if (!initialised || resolved || !name || !groupPropNames) return false;
    for (int i = 0; i < numGroups * maxDescriptors; i++)
        if (Str_CompareIgnoreCase(groupPropNames[i], name) == 0 ||
            Str_CompareIgnoreCase(groupModelNames[i], name) == 0)
            return true;
    return false;
}

// Marks the props in the chain at this moment; later ones get no bit here. Bits are or-ed, so a
// type listed in groups 0 and 2 carries both.
void OrnPropSwapper::SetPropGroupMask(OrnPropDescriptor* descriptor, unsigned group) {
    if (!descriptor || group >= kMaxSwapGroups) return;
    for (OrnProp* p = descriptor->firstInstance; p; p = p->nextOfType)
        p->groupMask |= 1u << (kSwapGroupFirstBit + group);
}

struct TextureCount {
    int group;
    int* total;
};

static void CountTexture(Texture* texture, void* context) {
    const OrnSceneServices& s = OrnScene_Services();
    TextureCount* c = static_cast<TextureCount*>(context);
    if (!texture || !s.textureName || !s.textureResidentMarker) return;
    u32* marker = s.textureResidentMarker(texture);
    const char* name = s.textureName(texture);
    u32 bit = 1u << c->group;
    int size = 0;
    // The group's bit means "already counted", so a texture shared by several models adds its size
    // once per group. IsTextureInCurrentSwapGroup reads the same bit later. A texture without a
    // .tex file is neither counted nor marked.
    if (!marker || !name || (*marker & 256u) || (*marker & bit)) return;
    if (!FileSys_Exists(Str_Printf("%s.tex", name), &size)) return;
    *c->total += OrnPropSwapper::SwapFileBytes(size);
    *marker |= bit;
}

// Adds to the group's running total, which Init zeroes. The animation file counts even if the
// model file is missing, but the textures do not, as the early return comes before them.
void OrnPropSwapper::CalculateMemoryRequirements(Model* model, int group) {
    if (!model || group < 0 || group >= kMaxSwapGroups) return;
    const OrnSceneServices& s = OrnScene_Services();
    int size = 0;
    const char* anim = s.modelAnimationName ? s.modelAnimationName(model) : nullptr;
    if (anim && FileSys_Exists(Str_Printf("%s.ang", anim), &size))
        groupMemorySizes[group] += SwapFileBytes(size);
    const char* name = OrnScene_ModelName(model);
    if (!name || !FileSys_Exists(Str_Printf("%s.mdg", name), &size)) return;
    groupMemorySizes[group] += SwapFileBytes(size);
    TextureCount count{group, &groupMemorySizes[group]};
    if (s.modelForEachTexture) s.modelForEachTexture(model, CountTexture, &count);
}

void OrnPropSwapper::ResolveSwappableProps() {
    currentGroup = -1;
    resolved = true;
    if (!initialised) return;
    const OrnSceneServices& s = OrnScene_Services();
    for (int g = 0; g < numGroups; g++) {
        for (int slot = 0; slot < maxDescriptors; slot++) {
            int i = g * maxDescriptors + slot;
            // A name that is not found leaves null in its cell, which the later loops skip.
            if (groupPropNames[i][0] && scene) {
                OrnPropDescriptor* d = scene->FindDescriptor(groupPropNames[i]);
                swapGroups[i] = d;
                if (d) SetPropGroupMask(d, unsigned(g));
            }
            if (groupModelNames[i][0] && s.modelFindLoaded) {
                Model* m = s.modelFindLoaded(groupModelNames[i]);
                swapGroupModels[i] = m;
                if (m && scene) scene->SetTerrainGroupMask(groupModelNames[i], unsigned(g));
            }
        }
    }
    // From here on only the pointers are needed. The blocks are freed in the reverse of the order
    // in which Init took them.
    Orn_TempFree(groupModelNames);
    Orn_TempFree(groupPropNames);
    groupPropNames = groupModelNames = nullptr;
    for (int g = 0; g < numGroups; g++) {
        for (int slot = 0; slot < maxDescriptors; slot++) {
            int i = g * maxDescriptors + slot;
            if (swapGroups[i]) CalculateMemoryRequirements(swapGroups[i]->model, g);
            CalculateMemoryRequirements(swapGroupModels[i], g);
        }
    }
    // One group is held at a time, so the largest total counts and not the sum: 300, 500 and 200
    // bytes give 500 + 64 = 564.
    int largest = 0;
    for (int size : groupMemorySizes)
        if (size > largest) largest = size;
    maxHeapSize = largest + 64;
    swapHeapBlock = Orn_HeapAlloc(maxHeapSize);
    // The level goes on without a swap heap: Update then takes commands from the ring and drops
    // them.
    if (!swapHeapBlock) {
        OSReport("OrnPropSwapper: no memory for the swap heap (%d bytes)\n", maxHeapSize);
        return;
    }
    swapHeap.Init(maxHeapSize, 0, "Swap", swapHeapBlock);
    swapHeapFirstMark = swapHeap.Mark();
}

// ---- queries from the resource modules ----

static bool ModelNamed(Model* candidate, const char* name) {
    // Compares names, not pointers, so a different Model object with the same name matches too.
    const char* other = OrnScene_ModelName(candidate);
    return other && Str_CompareIgnoreCase(other, name) == 0;
}

static bool GroupHasModel(int g, const char* name) {
    for (int slot = 0; slot < OrnPropSwapper::maxDescriptors; slot++) {
        int i = g * OrnPropSwapper::maxDescriptors + slot;
        OrnPropDescriptor* d = OrnPropSwapper::swapGroups[i];
        if (d && d->model && ModelNamed(d->model, name)) return true;
        if (OrnPropSwapper::swapGroupModels[i] &&
            ModelNamed(OrnPropSwapper::swapGroupModels[i], name))
            return true;
    }
    return false;
}

bool OrnPropSwapper::IsModelSwappable(Model* model) {
    const char* name = OrnScene_ModelName(model);
    if (!initialised || !name || !swapGroups) return false;
    for (int g = 0; g < numGroups; g++)
        if (GroupHasModel(g, name)) return true;
    return false;
}

bool OrnPropSwapper::IsModelInCurrentSwapGroup(Model* model) {
    const char* name = OrnScene_ModelName(model);
    if (!initialised || !name || !swapGroups || currentGroup < 0) return false;
    return GroupHasModel(currentGroup, name);
}

bool OrnPropSwapper::IsTextureInCurrentSwapGroup(Texture* texture) {
    const OrnSceneServices& s = OrnScene_Services();
    if (!initialised || currentGroup < 0 || !texture || !s.textureResidentMarker) return false;
    u32* marker = s.textureResidentMarker(texture);
    return marker && (*marker & (1u << currentGroup));
}

bool OrnPropSwapper::IsMaterialInCurrentSwapGroup(Material* material) {
    const OrnSceneServices& s = OrnScene_Services();
    if (!initialised || currentGroup < 0 || !material || !swapGroups || !s.materialName ||
        !s.modelUsesMaterial)
        return false;
    const char* name = s.materialName(material);
    if (!name) return false;
    // Materials carry no group mark, so each model of the current group is asked whether it uses
    // one of this name.
    for (int slot = 0; slot < maxDescriptors; slot++) {
        int i = currentGroup * maxDescriptors + slot;
        Model* models[2] = {swapGroups[i] ? swapGroups[i]->model : nullptr, swapGroupModels[i]};
        for (Model* m : models)
            if (m && s.modelUsesMaterial(m, name)) return true;
    }
    return false;
}

// Counterpart of the Add in SwapOutProps: state 3 lasts until the awaited models have been
// reported here.
void OrnPropSwapper::InformModelDestroyed(Model* model) {
    if (initialised && destroyList.slots) destroyList.Destroy(model);
}

void OrnPropSwapper::SetCallback(void (*fn)(void*)) {
    callback = fn;
}

// ---- the swap machine ----

bool OrnPropSwapper::QueueSwapCommand(int group, int command) {
    if (!initialised || !resolved || !commands || group < 0 || group >= numGroups ||
        (command != kSwapIn && command != kSwapOut))
        return false;
    // The write slot is occupied only when the ring is full, so no count is needed and every slot
    // can be used. On false the command was not stored and the caller has to try again.
    if (commands[commandWrite][0] != -1) return false;
    commands[commandWrite][0] = group;
    commands[commandWrite][1] = command;
    commandWrite = (commandWrite + 1) % kSwapCommandSlots;
    return true;
}

void OrnPropSwapper::IssuePackageLoad() {
    swapHeap.Push();
    // Marked before anything is loaded, so ReleaseGroup can give back the whole group at once.
    // There is one mark and room sized for one group, so a swap-in expects the earlier group to be
    // out.
    groupMark = swapHeap.Mark();
    int savedOverride = OrnHeap::TempMemOverride();
    OrnHeap::SetTempMemOverrideStatus(false);
    char name[kSwapNameMax + 32];
    // Level "canyon" and group 2 give "SwapLevelcanyonGroup2".
    snprintf(name, sizeof(name), "SwapLevel%sGroup%d", levelName, currentGroup);
    OrnPackage_Load(name, true);
    OrnHeap::SetTempMemOverrideStatus(savedOverride > 0);
    OrnHeap::Pop();
}

void OrnPropSwapper::SwapOutProps() {
    const OrnSceneServices& s = OrnScene_Services();
    swapHeap.Push();
    // Cleared ahead of the unloading, so no group's bit is set while its models lose their data.
    if (scene) scene->swapGroupMask = 0;
    for (int slot = 0; slot < maxDescriptors; slot++) {
        int i = currentGroup * maxDescriptors + slot;
        Model* models[2] = {swapGroups[i] ? swapGroups[i]->model : nullptr, swapGroupModels[i]};
        for (Model* m : models) {
            if (!m) continue;
            if (s.modelUnloadGuts) s.modelUnloadGuts(m);
            if (!destroyList.Add(m))
                OSReport("OrnPropSwapper: the destroy list is full; a model is not awaited\n");
        }
    }
    OrnHeap::Pop();
}

void OrnPropSwapper::SwapInProps() {
    const OrnSceneServices& s = OrnScene_Services();
    swapHeap.Push();
    // The same bit SetPropGroupMask gave the group's props. It is assigned, not or-ed, as one
    // group is in at a time.
    if (scene) scene->swapGroupMask = 1u << (kSwapGroupFirstBit + currentGroup);
    for (int slot = 0; slot < maxDescriptors; slot++) {
        int i = currentGroup * maxDescriptors + slot;
        Model* models[2] = {swapGroups[i] ? swapGroups[i]->model : nullptr, swapGroupModels[i]};
        for (Model* m : models)
            if (m && s.modelReloadGuts) s.modelReloadGuts(m);
    }
    OrnHeap::Pop();
    // Runs last, with the models reloaded and the swap heap popped; Update frees the package only
    // after it returns.
    if (callback) callback(nullptr);
}

static void ReleaseGroup() {
    // The mark is null when no group is loaded, and clearing it keeps the same mark from being
    // released twice.
    if (OrnPropSwapper::groupMark) OrnPropSwapper::swapHeap.Release(OrnPropSwapper::groupMark);
    OrnPropSwapper::groupMark = nullptr;
}

void OrnPropSwapper::Update() {
    switch (swapState) {
    case 0:
    case 1:
        // While cancelled, commands stay in the ring untouched.
        if (!cancelled && commands && commands[commandRead][0] != -1) {
            int group = commands[commandRead][0];
            int command = commands[commandRead][1];
            commands[commandRead][0] = commands[commandRead][1] = -1;
            commandRead = (commandRead + 1) % kSwapCommandSlots;
            if (swapHeapBlock && swapGroups && group >= 0 && group < numGroups) {
                currentGroup = group;
                swapState = command == kSwapOut ? 2 : 4;
            }
        }
        // Skipped in effect when a command was just taken, since the state is then 2 or 4.
        if (swapState == 1) swapState = 0;
        break;
    case 2:
        SwapOutProps();
        swapState = 3;
        break;
    case 3:
        // Releasing the heap earlier would take memory away from models still waiting to be
        // destroyed.
        if (destroyList.Count() == 0) {
            ReleaseGroup();
            currentGroup = -1;
            swapState = 1;
        }
        break;
    case 4:
        // Nothing has been loaded yet, so there is nothing to undo; currentGroup is kept for
        // another try.
        if (cancelled) {
            swapState = 8;
        } else {
            IssuePackageLoad();
            packageInMemory = true;
            swapState = 5;
        }
        break;
    case 5:
        if (OrnPackage_IsLoaded(nullptr, nullptr)) swapState = 6;
        break;
    case 6:
        SwapInProps();
        OrnPackage_Free();
        packageInMemory = false;
        swapState = 1;
        break;
    case 7:
        // A cancelled load still has to end before its package and its heap memory are given back.
        if (OrnPackage_IsLoaded(nullptr, nullptr)) {
            OrnPackage_Free();
            packageInMemory = false;
            ReleaseGroup();
            swapState = 8;
        }
        break;
    case 8:
        // The interrupted swap-in starts again from the load, for the same group.
        if (!cancelled) swapState = 4;
        break;
    default:
        break;
    }
}

// Meant to be called again, with Update in between, until it returns true: only states 0 and 8 are
// at rest. A running load is cancelled once, as the state moves to 7, while an unload or reload
// already begun runs to its end.
bool OrnPropSwapper::CancelSwapOperations() {
    if (swapState == 5 && !cancelled) {
        OrnPackage_Cancel();
        swapState = 7;
    }
    cancelled = true;
    return swapState == 0 || swapState == 8;
}

void OrnPropSwapper::Deinit() {
    if (!initialised) return;
    ClearCommands();
    if (packageInMemory) {
        // Blocks until the load has ended; the OrnPackage_Update calls keep it moving meanwhile.
        OrnPackage_Cancel();
        while (!OrnPackage_IsLoaded(nullptr, nullptr))
            OrnPackage_Update();
        OrnPackage_Free();
        packageInMemory = false;
    }
    if (groupMark && currentGroup >= 0 && swapGroups) SwapOutProps();
    const OrnSceneServices& s = OrnScene_Services();
    // Comes before the destroy list, the tables and the heap are freed, because a model destroyed
    // now is still looked up in that list.
    if (s.modelPurge)
        for (int i = 0; i < 3; i++)
            s.modelPurge();
    if (swapHeapBlock) {
        swapHeap.Push();
        // ReleaseGroup clears groupMark, so it is kept for the comparison: if both marks are
        // equal, the heap has already been released to that point.
        u8* group = groupMark;
        ReleaseGroup();
        if (swapHeapFirstMark && swapHeapFirstMark != group) swapHeap.Release(swapHeapFirstMark);
        OrnHeap::Pop();
    }
    OrnHeap::FreeFromAnyHeap(destroyList.slots, nullptr, 0);
    destroyList = OrnSwapDestroyList{nullptr, 0, 0};
    OrnHeap::FreeFromAnyHeap(swapGroupModels, nullptr, 0);
    OrnHeap::FreeFromAnyHeap(swapGroups, nullptr, 0);
    swapGroups = nullptr;
    swapGroupModels = nullptr;
    Orn_TempFree(groupModelNames);
    Orn_TempFree(groupPropNames);
    groupPropNames = groupModelNames = nullptr;
    memset(groupMemorySizes, 0, sizeof(groupMemorySizes));
    // The scene must still exist when Deinit is called.
    if (scene) scene->swapGroupMask = 0;
    if (swapHeapBlock) {
        swapHeap.DeInit();
        OrnHeap::FreeFromAnyHeap(swapHeapBlock, nullptr, 0);
    }
    swapHeapBlock = nullptr;
    swapHeapFirstMark = nullptr;
    currentGroup = -1;
    gSwapLoad.swapPropMode = 0;
    // This alone turns away queries and commands, so resolved can keep its value until the next
    // Init. The command ring stays allocated until DeinitModule.
    initialised = false;
    swapState = 0;
}
