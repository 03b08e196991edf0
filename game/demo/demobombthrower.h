// Demo only: the flooded arena's stand-in for the boss who throws water bombs, until she has a
// row. It makes one "WaterBomb" when it loads (only a bomb its own row made counts), owns it
// (its own collision is left out of the bomb's level test), carries it 150 above itself and
// throws it at the hero every 4 seconds. Restarted (147), the bomb is put away and the count
// starts again. Activated (51, by the level's trigger), it warns every prop that the water is
// about to rise (158), as the boss does.
#pragma once
#include "engine/scene/nyxprop.h"

class WaterBomb;

enum { kDemoBombRaise = 150 };
constexpr float kDemoBombInterval = 4.0f;

class DemoBombThrower : public NyxProp {
  public:
    WaterBomb* bomb; // none when the data lack the type
    float untilThrow;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* message) override;

    OrnVector3 Hand() const;
};
