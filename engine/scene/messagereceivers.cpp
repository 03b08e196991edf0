// The table of area-message receivers: made from the dynamic and global lists.
#include "engine/scene/messagereceivers.h"

#include <cstdint>
#include <cstring>

#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"

namespace {

// An open-addressed set of the types seen while a table is made (twice the types' limit, so
// that it never fills).
enum { kTypeSetSize = 2 * kMessageTypesMax };
const OrnPropDescriptor* typeSet[kTypeSetSize];

// Adds d to the set; true when it was not in it yet.
bool AddToTypeSet(const OrnPropDescriptor* d) {
    const size_t h = size_t(uintptr_t(d) >> 4) * 2654435761u;
    for (size_t i = 0;; i++) {
        const OrnPropDescriptor*& slot = typeSet[(h + i) & (kTypeSetSize - 1)];
        if (slot == d) return false;
        if (!slot) {
            slot = d;
            return true;
        }
    }
}

// Takes in the props of one list; false when the table is full.
bool AddList(OrnMessageReceivers* r, const OrnPropList& list) {
    const OrnProp* head = &list.head;
    for (OrnProp* p = head->listNext; p != head; p = p->listNext) {
        if (r->count == kMessageReceiversMax) return false;
        OrnPropDescriptor* d = p->descriptor;
        r->props[r->count] = p;
        r->classMasks[r->count] = d->classMask;
        r->count++;
        if (!AddToTypeSet(d)) continue;
        if (r->typeCount == kMessageTypesMax) return false;
        r->types[r->typeCount] = d;
        r->typeMasks[r->typeCount] = d->classMask;
        r->typeCount++;
    }
    return true;
}

void DropMaskLists(OrnMessageReceivers* r) {
    r->maskListCount = 0;
    r->entryCount = 0;
    r->builds++;
}

} // namespace

bool MessageReceivers_Current(const OrnMessageReceivers& r, u32 listsVersion) {
    if (!r.built || r.listsVersion != listsVersion) return false;
    for (int i = 0; i < r.typeCount; i++)
        if (r.types[i]->classMask != r.typeMasks[i]) return false;
    return true;
}

void MessageReceivers_Build(OrnMessageReceivers* r, const OrnPropList& dynamicList,
                            const OrnPropList& globalList, u32 listsVersion) {
    static_assert((kTypeSetSize & (kTypeSetSize - 1)) == 0, "the type set's size is a power of 2");
    memset(typeSet, 0, sizeof(typeSet));
    DropMaskLists(r);
    r->count = 0;
    r->typeCount = 0;
    r->built = true;
    r->listsVersion = listsVersion;
    r->usable = AddList(r, dynamicList);
    r->dynamicCount = r->count;
    r->usable = r->usable && AddList(r, globalList);
    // An unusable table still counts as current, so that the lists are not read twice for
    // every message; it keeps no types, so only the lists' version makes it out of date.
    if (!r->usable) r->typeCount = 0;
}

const OrnMessageMaskList* MessageReceivers_ForMask(OrnMessageReceivers* r, u32 classMask) {
    for (int i = 0; i < r->maskListCount; i++)
        if (r->maskLists[i].classMask == classMask) return &r->maskLists[i];
    int count = 0;
    for (int i = 0; i < r->count; i++)
        if (r->classMasks[i] & classMask) count++;
    if (count > kMessageMaskEntriesMax) return nullptr;
    if (r->maskListCount == kMessageMaskListsMax || r->entryCount + count > kMessageMaskEntriesMax)
        DropMaskLists(r);
    OrnMessageMaskList& list = r->maskLists[r->maskListCount++];
    list.classMask = classMask;
    list.start = r->entryCount;
    list.count = count;
    list.dynamicCount = 0;
    OrnProp** out = r->entries + list.start;
    for (int i = 0; i < r->count; i++) {
        if (!(r->classMasks[i] & classMask)) continue;
        *out++ = r->props[i];
        if (i < r->dynamicCount) list.dynamicCount++;
    }
    r->entryCount += count;
    return &list;
}
