// An engine heap of its own over a host arena, current for the length of a test, for tests
// whose code allocates through the current heap. A fixture that needs a larger heap passes
// its size to the constructor.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/heap.h"
#include "engine/system/system.h"

class HeapTest : public ::testing::Test {
  protected:
    explicit HeapTest(int size = 1 << 20, int slots = 16, const char* name = "Test")
        : heapSize(size), heapSlots(slots), heapName(name) {}

    void SetUp() override {
        OrnHeap::InitModule();
        memory.assign(size_t(heapSize) + 64, 0);
        // Heap blocks are 32-byte aligned; the arena starts on such a boundary.
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(heapSize, heapSlots, heapName, aligned);
        heap.Push();
    }
    void TearDown() override {
        // The modules let go of what they hold in the heap before it goes.
        System_StopModules();
        OrnHeap::Pop();
        heap.DeInit();
    }

    std::vector<u8> memory;
    OrnHeap heap;

  private:
    int heapSize, heapSlots;
    const char* heapName;
};
