// The console memory and a main heap for the fuzz targets.
#pragma once
#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "host/host.h"

inline OrnHeap* Fuzz_Start() {
    static bool started = false;
    static OrnHeap heap;
    if (started) return &heap;
    started = true;
    Host_Settings().memMB = 64;
    OSInit();
    Orn_CreateOSHeapOverArena();
    Orn_StartMainHeap(&heap, 48 * 1024 * 1024, 64);
    File_InitModule();
    FileSys_InitModule();
    return &heap;
}
