// The figures that cling to the hero, as he sees them: their record (ZorVanClingData, with the
// boss fights in game/bosses/zorvan.h) answers this face.
#pragma once

class ZorVanClingFace {
  public:
    // The hero's own bookkeeping, which he keeps in the record: his yaw of the last frame and
    // the shake meter (0 to 1) that turning fills.
    float previousYaw = 0.0f;
    float shakeMeter = 0.0f;

    virtual ~ZorVanClingFace() = default;
    virtual void Init() = 0;
    virtual void Reset() = 0;
    // Once a frame: the clinging figures place themselves on him.
    virtual void UpdateZorVans() = 0;
    // The figures clinging to him, 0 to 3.
    virtual int GetZorVanCount() const = 0;
    virtual void FlingSingleZorVan() = 0;
    virtual void FlingZorVans() = 0;
};
