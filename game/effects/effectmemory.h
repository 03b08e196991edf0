// Blocks for effects that size their point and vertex stores at run time: from the current
// heap, or from the general allocator when there is none. The caller keeps the flag that says
// which, and hands it back to free the block.
#pragma once
#include <cstddef>

#include "engine/core/heap.h"

inline void* Effects_AllocBlock(size_t bytes, bool* system) {
    OrnHeap* heap = OrnHeap::Current();
    *system = heap == nullptr;
    return heap ? heap->Alloc(int(bytes), nullptr, 0) : Orn_SysAlloc(bytes);
}

inline void Effects_FreeBlock(void* block, bool system) {
    if (!block) return;
    if (system)
        Orn_SysFree(block);
    else
        OrnHeap::FreeFromAnyHeap(block, nullptr, 0);
}
