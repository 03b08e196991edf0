// The console memory and a main heap for the fuzz targets.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>

#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "host/host.h"

// A fresh folder for a target's host files, in memory when the host has a memory file
// system (so that the card's flushes and the disc's opens cost little); null when none.
inline const char* Fuzz_MakeFolder(const char* what) {
    static char path[128];
    struct stat st;
    const char* root = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    snprintf(path, sizeof(path), "%s/dorvin_fuzz_%s_XXXXXX", root, what);
    return mkdtemp(path);
}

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
