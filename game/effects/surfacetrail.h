// A flat ribbon laid along a surface behind something moving over it (a wake, a scorch line):
// a bounded chain of points laid whenever the owner has moved the spacing, drawn as one strip
// whose alpha falls off towards the oldest end by a chosen curve; its edges may spread apart
// as it ages. Held by value.
#pragma once
#include "engine/core/math/vector.h"

class Material;
class Blitter_TriStrip;

struct SurfaceTrailPoint {
    OrnVector3 position;
    OrnVector3 edgeA, edgeB;
    OrnVector4 colour;
    OrnVector3 side; // unit direction from edge A's side to edge B's
    float v;
};

class SurfaceTrail {
  public:
    // How alpha grows from the oldest point to the newest; any other value is linear.
    enum FalloffType : int { Linear = 0, Sine = 1, Squared = 2 };

    Material* material;
    float width;
    float spacingSquared;
    bool vToggle;
    int capacity;
    int count;
    int start;
    SurfaceTrailPoint* points;
    Blitter_TriStrip* vertices;
    FalloffType falloff;
    float spreadRate; // units per second each edge moves out; 0 keeps the width

    // A trail of maxPoints points; 0 or below makes one that lays and draws nothing.
    void InitPoints(const char* materialName, float width, float spacing, int maxPoints,
                    FalloffType falloff, float spreadRate);
    // A trail of length / spacing points (truncated); a spacing of 0 or a length below the
    // spacing gives none.
    void InitLength(const char* materialName, float width, float length, float spacing,
                    FalloffType falloff, float spreadRate);
    void Update(const OrnVector3& position, const OrnVector3& normal, OrnVector4& colour);
    void Reset();
    void Deinit();
    void Draw();

    SurfaceTrailPoint& Live(int i) { return points[(start + i) % capacity]; }
    // The alpha and raise factor of live point i.
    float Falloff(int i) const;

  private:
    bool systemBlocks; // the storage came from the general allocator
    void Place(SurfaceTrailPoint* p, const OrnVector3& centre, const OrnVector3& d,
               const OrnVector3& n);
};
