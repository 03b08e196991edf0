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

// A ribbon's stores for n points: the points and two strip vertices a point, both or neither
// (when one fails both are freed and both are null). The points' flag goes to *system; the
// vertices come from the same place.
template <typename Point, typename Vertex>
inline bool Effects_AllocRibbon(int n, Point** points, Vertex** vertices, bool* system) {
    *points = static_cast<Point*>(Effects_AllocBlock(sizeof(Point) * size_t(n), system));
    bool vertexSystem = false;
    *vertices =
        static_cast<Vertex*>(Effects_AllocBlock(sizeof(Vertex) * 2 * size_t(n), &vertexSystem));
    if (*points && *vertices) return true;
    Effects_FreeBlock(*points, *system);
    Effects_FreeBlock(*vertices, vertexSystem);
    *points = nullptr;
    *vertices = nullptr;
    return false;
}
