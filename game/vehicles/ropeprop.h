// The swinging rope.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/scene/nyxprop.h"
#include "game/hero/heroridefaces.h"

// The swinging rope ("CLS_RopeProp", replaced by the vehicles and rides module):
// a prop whose model holds an "L_R" line, hung from its origin. It swings as a damped
// pendulum about the two horizontal axes; a hero's push (139) adds 0.04 x the force, taken
// in the rope's own axes, to the swing rate. The hero reads its swing rate through its face
// (RopeFace).
class RopePropDescriptor : public NyxPropDescriptor {};
class RopeProp : public NyxProp, public RopeFace {
  public:
    OrnVector3 swing;     // the angles about x and z, radians
    OrnVector3 swingRate; // radians per second about x and z
    Matrix restMatrix;    // the placement at rest
    void LoadDone() override;
    // Its lines are registered when it swaps in, which a level load does after LoadDone: their
    // lengths are measured then as well.
    void OnPropSwapIn() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    // The swing rate the hero's swish reads.
    const OrnVector3& GetSwingRate() const override { return swingRate; }

  private:
    void MeasureLines();
};
