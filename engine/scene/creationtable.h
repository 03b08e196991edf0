// The factory table through which the scene manager makes descriptors and props: one row
// per class, keyed "CLS_" followed by the class name, ended by a row whose key is null.
#pragma once
#include "engine/core/heap.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"

class OrnProp;
class OrnPropDescriptor;

struct OrnPropCreationTable {
    const char* key;
    OrnPropDescriptor* (*createDescriptor)(); // null: a plain OrnPropDescriptor
    OrnProp* (*createProp)();
};

// Factories for a row: allocate on the current heap and construct; null when the heap is
// exhausted.
template <typename T> OrnPropDescriptor* OrnPropCreation_NewDescriptor() {
    return ORN_NEW T();
}
template <typename T> OrnProp* OrnPropCreation_NewProp() {
    return ORN_NEW T();
}

// The prop as class T when T's own row made it; null for none or a prop of another class, so
// that an id or name leading to the wrong kind of prop is never read as T.
template <typename T> T* OrnPropCreation_AsBuilt(OrnProp* prop) {
    const OrnPropCreationTable* row =
        prop && prop->descriptor ? prop->descriptor->creationRow : nullptr;
    return row && row->createProp == OrnPropCreation_NewProp<T> ? static_cast<T*>(prop) : nullptr;
}
