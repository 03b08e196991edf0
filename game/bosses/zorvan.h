// The ZorVan figures of the boss fights.
#pragma once
#include "game/hero/herozorvanface.h"

// The figures that cling to the hero (replaced by the boss fights' figures): none unless a
// test sets the count and hands the record to the hero (his zorVanCling). The hero keeps the
// previous yaw and the shake meter in it; flinging counts its calls and takes figures off.
struct ZorVanClingData : ZorVanClingFace {
    int count = 0;
    int singleFlings = 0, allFlings = 0;
    void Init() override { Reset(); }
    void Reset() override {
        count = 0, previousYaw = 0.0f, shakeMeter = 0.0f, singleFlings = allFlings = 0;
    }
    void UpdateZorVans() override {}
    int GetZorVanCount() const override { return count; }
    void FlingSingleZorVan() override { singleFlings++, count = count > 0 ? count - 1 : 0; }
    void FlingZorVans() override { allFlings++, count = 0; }
};
