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
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    lo = (void*)((uintptr_t(lo) + 31) & ~uintptr_t(31));
    void* hi = (void*)(uintptr_t(OSGetArenaHi()) & ~uintptr_t(31));
    OSSetCurrentHeap(OSCreateHeap(lo, hi));
    OSSetArenaLo(hi);
    OrnHeap::InitModule();
    heap.Init(48 * 1024 * 1024, 64, "Main", nullptr);
    heap.Push();
    File_InitModule();
    FileSys_InitModule();
    return &heap;
}
