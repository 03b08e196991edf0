// The exhaust ribbon behind jets and flames: a bounded chain of points laid down as the
// emitter moves at least the spacing, drawn as two crossed strips (one across the emitter's
// direction vector, one along it) that fade out towards the oldest end. Held by value.
#pragma once
#include "engine/core/math/vector.h"

class Material;
class Blitter_TriStrip;

struct SmokeTrailPoint {
    OrnVector3 position;
    OrnVector3 sideA, sideB;
    OrnVector3 upperA, upperB;
    OrnVector4 colour;
    float v;
};

class SmokeTrail {
  public:
    Material* material;
    float width;
    float spacingSquared;
    bool vToggle;
    int capacity;
    int count;
    int start; // ring index of the oldest live point
    SmokeTrailPoint* points;
    Blitter_TriStrip* vertices;

    // A trail of maxPoints points; 0 or below makes one that lays and draws nothing.
    void InitPoints(const char* materialName, float width, float spacing, int maxPoints);
    // A trail of length / spacing points (truncated); a spacing of 0 or a length below the
    // spacing gives none.
    void InitLength(const char* materialName, float width, float length, float spacing);
    // The emitter's position, its direction vector (its length scales the width) and colour,
    // once per frame.
    void Update(const OrnVector3& position, const OrnVector3& direction, const OrnVector4& colour);
    void Fade(float factor);
    void Reset();
    void Deinit();
    void Draw();

    SmokeTrailPoint& Live(int i) { return points[(start + i) % capacity]; }

  private:
    bool systemBlocks; // the storage came from the general allocator
    void SetEdges(SmokeTrailPoint* p, const OrnVector3& centre, const OrnVector3& d,
                  const OrnVector3& n);
    void DrawStrip(bool upper);
};
