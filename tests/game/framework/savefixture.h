// A heap for the game's progress block: the block is set up fresh (Reset values) for each
// test, and the game globals' cheat flags are cleared before and after.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/heap.h"
#include "game/framework/gameglobals.h"

inline void SaveTest_ClearFlags() {
    gb.invincible = false;
    gb.invulnerable = false;
    gb.unlimitedPower = false;
}

class SaveBlockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OrnHeap::InitModule();
        heap.Init(int(sizeof(heapMemory)), 64, "Test", heapMemory);
        heap.Push();
        SaveTest_ClearFlags();
        gsd().Init();
        ASSERT_NE(gsd().block, nullptr);
    }
    void TearDown() override {
        gsd().Deinit();
        SaveTest_ClearFlags();
        OrnHeap::InitModule();
    }

    static GameStateData& gsd() { return gb.gameStateData; }
    static std::vector<uint8_t> Block() {
        return std::vector<uint8_t>(gsd().block, gsd().block + kGameStateDataSize);
    }

    OrnHeap heap;
    alignas(32) static inline uint8_t heapMemory[4 << 20];
};
