// A heap for the game's progress block: the block is set up fresh (Reset values) for each
// test, and the game globals' cheat flags are cleared before and after.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/heap.h"
#include "game/framework/gameglobals.h"
#include "tests/support/heapfixture.h"

inline void SaveTest_ClearFlags() {
    gb.invincible = false;
    gb.invulnerable = false;
    gb.unlimitedPower = false;
}

class SaveBlockTest : public HeapTest {
  protected:
    SaveBlockTest() : HeapTest(4 << 20, 64) {}
    void SetUp() override {
        HeapTest::SetUp();
        SaveTest_ClearFlags();
        gsd().Init();
        ASSERT_NE(gsd().block, nullptr);
    }
    void TearDown() override {
        gsd().Deinit();
        SaveTest_ClearFlags();
        HeapTest::TearDown();
    }

    static GameStateData& gsd() { return gb.gameStateData; }
    static std::vector<uint8_t> Block() {
        return std::vector<uint8_t>(gsd().block, gsd().block + kGameStateDataSize);
    }
};
