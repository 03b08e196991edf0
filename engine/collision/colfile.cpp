#include "engine/collision/colfile.h"

#include "console/os/os.h"
#include "engine/core/str.h"

// The engine's file layer is not part of the build yet; until it is, no collision file is
// found on the disc and levels have no zone geometry.
void* OrnCollision_ReadCgrFile(const char* name, int* size) {
    if (!name) return nullptr;
    (void)size;
    return nullptr;
}
