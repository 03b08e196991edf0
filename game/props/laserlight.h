// The level's laser-light batch (a stand-in until the lasers and the search light are built:
// that work replaces this file). Beams are queued during the updates, up to 110 a frame
// (more are dropped), and drawn once as coloured lines, which empties the batch.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

enum { kLaserLightBeams = 110 };

class LaserLight : public OrnProp {
  public:
    struct Beam {
        OrnVector3 start;
        OrnVector3 end;
        OrnVector4 colour;
    };
    Beam beams[kLaserLightBeams];
    int count;
    int dropped; // beams refused since the level started (the batch was full)

    void Init() override;
    void Reset() override;
    void Draw() override;
    // Queues a beam from start along direction (a unit vector) for length; false (dropped)
    // when the batch is full.
    bool Add(const OrnVector3& start, const OrnVector3& direction, float length,
             const OrnVector4& colour);
};
