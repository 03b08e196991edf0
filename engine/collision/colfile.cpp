#include "engine/collision/colfile.h"

#include "engine/collision/colservices.h"
#include "engine/core/str.h"

// Collision files come from the engine's file layer; until that layer is part of the build,
// only an installed reader serves them, and levels otherwise have no zone geometry.
void* OrnCollision_ReadCgrFile(const char* name, int* size) {
    if (!name) return nullptr;
    const char* fileName = Str_Printf("%s.cgr", name);
    if (OrnCollision_HasReadFileService()) return OrnCollision_ReadFileService(fileName, size);
    return nullptr;
}
