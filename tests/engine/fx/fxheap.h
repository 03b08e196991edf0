// An engine heap of its own for effect tests that allocate through the current heap.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/heap.h"

class FxHeapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OrnHeap::InitModule();
        memory.assign((1 << 20) + 64, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(1 << 20, 16, "Effects", aligned);
        heap.Push();
    }
    void TearDown() override {
        OrnHeap::Pop();
        heap.DeInit();
    }
    std::vector<u8> memory;
    OrnHeap heap;
};
