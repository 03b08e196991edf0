// The engine heap: bump allocation released by marks, and temporary-block churn.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/heap.h"

namespace {

// A heap over a host buffer, so no OS arena is needed.
struct BenchHeap {
    explicit BenchHeap(int size, int slots)
        : memory(size_t(size) + sizeof(OrnHeapSlot) * size_t(slots) + 64) {
        heap.Init(int(memory.size()), slots, "Bench", memory.data());
    }
    ~BenchHeap() { heap.DeInit(); }
    std::vector<u8> memory;
    OrnHeap heap;
};

} // namespace

// One game state's worth of allocations, then a release back to the mark.
static void BM_HeapBumpMarkRelease(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchHeap h(4 << 20, 200);
    for (auto _ : state) {
        u8* mark = h.heap.Mark();
        for (int i = 0; i < count; i++) {
            void* p = h.heap.Alloc(16 + (i * 37) % 480, nullptr, 0);
            benchmark::DoNotOptimize(p);
        }
        h.heap.Release(mark);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HeapBumpMarkRelease)->Arg(64)->Arg(1024);

// Temporary blocks: fill 200 slots, then free and reallocate them in a scattered order so
// that the fit search walks occupied neighbours.
static void BM_HeapTempChurn(benchmark::State& state) {
    const int kSlots = 200;
    BenchHeap h(4 << 20, kSlots);
    void* blocks[kSlots];
    for (int i = 0; i < kSlots; i++)
        blocks[i] = h.heap.TAlloc(64 + (i * 53) % 2000, nullptr, 0, true);
    u32 lcg = 1;
    for (auto _ : state) {
        lcg = lcg * 214013u + 2531011u;
        int i = int((lcg >> 8) % kSlots);
        h.heap.TFree(blocks[i], nullptr, 0);
        blocks[i] = h.heap.TAlloc(64 + int(lcg >> 20) % 2000, nullptr, 0, true);
        benchmark::DoNotOptimize(blocks[i]);
    }
    for (void* p : blocks)
        h.heap.TFree(p, nullptr, 0);
}
BENCHMARK(BM_HeapTempChurn);
