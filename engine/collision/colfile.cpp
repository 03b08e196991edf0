#include "engine/collision/colfile.h"

#include <cstdio>

#include "engine/core/filesys.h"

void* OrnCollision_ReadCgrFile(const char* name, int* size) {
    if (!name) return nullptr;
    // A copy of its own: the scratch text buffer may come round inside the file layer.
    char fileName[256];
    if (snprintf(fileName, sizeof(fileName), "%s.cgr", name) >= int(sizeof(fileName)))
        return nullptr;
    int loaded = 0;
    // A missing file gives null; the file layer's load intercept (packages) is asked first.
    void* image = FileSys_Load(fileName, &loaded, nullptr, -1);
    if (image && size) *size = loaded;
    return image;
}
