// The ZorVan figures of the boss fights.
#pragma once

// The figures that cling to the hero (replaced by the boss fights' figures): none unless a
// test sets the count. The hero keeps the previous yaw and the shake meter in it; flinging
// counts its calls and takes figures off.
struct ZorVanClingData {
    int count;
    float previousYaw;
    float shakeMeter; // 0 to 1
    int singleFlings, allFlings;
    void Init() { Reset(); }
    void Reset() { count = 0, previousYaw = 0.0f, shakeMeter = 0.0f, singleFlings = allFlings = 0; }
    void UpdateZorVans() {}
    int GetZorVanCount() const { return count; }
    void FlingSingleZorVan() { singleFlings++, count = count > 0 ? count - 1 : 0; }
    void FlingZorVans() { allFlings++, count = 0; }
};
