// A short-lived ribbon behind a moving thing: the owner adds one cross-section per frame (two
// edge points, a colour, a texture coordinate along the ribbon), the ribbon fades from its
// oldest end and is drawn as one triangle strip with the owner's material. Held by value.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

struct TrailPoint {
    OrnVector4 colour;
    OrnVector3 edgeA;
    OrnVector3 edgeB;
    float v;
};

class Trail {
  public:
    enum { kRingSize = 64 };

    TrailPoint points[kRingSize];
    u32 head; // the slot the next point goes to
    u32 tail; // the oldest live point
    float fadeTime;
    Matrix* followed; // the owner's; null: points in world space

    // Empties the ribbon (also to clear it again).
    void Init(Matrix* followedMatrix, float fadeSeconds);
    // Appends a point; a full ring (63 live points) drops it.
    void AddPoint(const OrnVector3& edgeA, const OrnVector3& edgeB, const OrnVector4& colour,
                  float v);
    // Fades the live points; a point faded out leaves with every older one. From its first
    // update on a point is a grey equal to its alpha. A fade time of 0 or below fades nothing.
    void Update();
    // The live points as one strip, in the followed matrix's space; fewer than two draw nothing.
    void Draw();

    int LiveCount() const { return int((head - tail) & (kRingSize - 1)); }
};
