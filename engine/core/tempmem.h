// Short-lived blocks for file loads and parse work: temporary blocks of the main heap, or
// the system allocator while no heap exists. Lasting blocks come from the current heap.
#pragma once
#include "engine/core/heap.h"

inline void* Orn_TempAlloc(int size, bool quiet = false) {
    if (size < 0) return nullptr;
    OrnHeap* mainHeap = OrnHeap::Main();
    if (mainHeap) return mainHeap->TAlloc(size, nullptr, 0, quiet);
    return Orn_SysAlloc(size_t(size));
}

// Frees through the current heap, which hands temporary blocks to the main heap and leaves
// bump blocks to the next release.
inline void Orn_TempFree(void* ptr) {
    if (!ptr) return;
    OrnHeap* heap = OrnHeap::Current() ? OrnHeap::Current() : OrnHeap::Main();
    if (heap)
        heap->Free(ptr, nullptr, 0);
    else
        Orn_SysFree(ptr);
}

// An allocation from the current heap (temporary while the override is active).
inline void* Orn_HeapAlloc(int size) {
    if (size < 0) return nullptr;
    OrnHeap* heap = OrnHeap::Current();
    return heap ? heap->Alloc(size, nullptr, 0) : Orn_SysAlloc(size_t(size));
}

// Frees a block taken with Orn_HeapAlloc or ORN_NEW: through the heap that holds it, or the
// system allocator when no heap does (the block was taken while no heap was current). Call it
// while the heap the block came from still exists.
inline void Orn_HeapFree(void* ptr) {
    if (ptr && !OrnHeap::FreeFromAnyHeap(ptr, nullptr, 0)) Orn_SysFree(ptr);
}
