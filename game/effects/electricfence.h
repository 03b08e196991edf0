// The crackling bands between electric-fence posts. One instance per level, held in the game
// globals; fences queue pulses with Add during the frame (at most 100) and its Draw draws them
// all in one batch and empties the queue. On the underwater level the bands stand 430 units
// tall in the pulses' colours; elsewhere they hang 20 units deep, white, in three mirrored
// sections.
#pragma once
#include "engine/scene/prop.h"

class Material;

struct ElectricFencePulse {
    OrnVector3 from;
    OrnVector3 to;
    OrnVector4 colour;
};

class ElectricFenceEffect : public OrnProp {
  public:
    enum { kMaxPulses = 100 };

    Material* material;
    ElectricFencePulse* start;
    ElectricFencePulse* top; // the most recent pulse; end when the queue is empty
    ElectricFencePulse* end;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Deinit() override;
    void Draw() override;
    void DrawUnderWater();
    void Add(OrnVector3 from, OrnVector3 to, OrnVector4 colour);

    int Queued() const { return top && end ? int(end - top) : 0; }
};
