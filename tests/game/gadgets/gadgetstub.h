// A gadget for the hero's tests: no model, never fires, counts every other call.
#pragma once
#include "game/gadgets/weapon.h"

// Stands in for a real gadget by overriding its calls with counters, so a test can read how often
// each was made. Fire and CanFire refuse without counting, and GetName answers from the slot.
class GadgetStub : public Weapon {
  public:
    enum Op {
        kOpDeinit,
        kOpResolve,
        kOpTakeOut,
        kOpPutAway,
        kOpAbortFire,
        kOpDraw,
        kOpUpdate,
        kOpResetAfterDeath,
        kOpCount
    };
    int slot;
    // Indexed by Op and zeroed by the constructor; kOpCount has to stay last in the enum to size
    // it.
    int calls[kOpCount];

    explicit GadgetStub(int s);
    void Deinit() override { calls[kOpDeinit]++; }
    void Resolve() override { calls[kOpResolve]++; }
    void TakeOut(bool) override { calls[kOpTakeOut]++; }
    void PutAway(bool) override { calls[kOpPutAway]++; }
    bool Fire(int, const OrnVector3&) override { return false; }
    void AbortFire(int, const OrnVector3&) override { calls[kOpAbortFire]++; }
    void Draw() override { calls[kOpDraw]++; }
    void Update() override { calls[kOpUpdate]++; }
    const char* GetName() const override;
    bool CanFire(int) override { return false; }
    void ResetWeaponAfterDeath() override { calls[kOpResetAfterDeath]++; }
};
