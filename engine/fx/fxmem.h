// Frees a block taken with Orn_HeapAlloc: through whichever heap holds it, or the system
// allocator when no heap exists (the block came from it).
#pragma once
#include "engine/core/heap.h"

inline void Fx_Free(void* ptr) {
    if (!ptr) return;
    if (!OrnHeap::Main() && !OrnHeap::Current())
        Orn_SysFree(ptr);
    else
        OrnHeap::FreeFromAnyHeap(ptr, nullptr, 0);
}
