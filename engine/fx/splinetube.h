// Spline tubes: a textured, vertex-coloured tube of constant radius along a chain of cubic
// Hermite segments (ropes, cables). Each segment is cut into cross sections by halving until
// neighbouring sections are close enough for their distance from the camera, from one table
// of spacings by squared distance filled at start-up.
#pragma once
#include "engine/core/math/vector.h"

class Material;

enum {
    kTubeMaxSides = 10,
    kTubeSpacingEntries = 128,
    kTubeWorkingSections = 20,
};

// Fills the spacing table: 1 at the reference distance, divided by fallOff each time the
// distance halves, never below 1 / density.
void OrnSplineTube_InitModule(float referenceDistance, float density, float fallOff);
// The table and its scale (tests).
const float* OrnSplineTube_Spacing();
float OrnSplineTube_DistScale();

struct OrnCrossSection {
    OrnVector3 centre;
    OrnVector3 points[kTubeMaxSides];
    float u;  // 0 at the segment's start node, 1 at its end node
    int next; // the next section along the segment in the working array; -1 for none
};

class OrnSplineTube {
  public:
    struct Node {
        OrnVector3 pos;
        OrnVector3 up; // fixes how the ring turns about the axis
        OrnVector4 colour;
    };
    struct Segment {
        OrnVector3 startTangent;
        OrnVector3 endTangent;
        float invDetail;
        float halfLength;
        // The largest step in the segment's parameter allowed at a squared camera distance.
        float GetSpacing(float distanceSquared) const;
    };

    Material* material;
    OrnVector3 ring[kTubeMaxSides];
    int sides; // 2 to 10
    float ringU[kTubeMaxSides];
    float textureScale; // texture repeats per 100 units of length
    int maxSegments;
    int numSegments;
    float farDistance; // -1 until the first Draw
    Node* nodes;       // maxSegments + 1
    Segment* segments; // maxSegments

    // Sides outside 2..10 are limited to that range.
    void Init(Material* material, int maxSegments, int sides, float radius, float textureScale);
    void Deinit();
    void AddStartNode(const Node& n);
    // Segments beyond maxSegments are ignored.
    void AddSegment(const Node& n, const OrnVector3& startTangent, const OrnVector3& endTangent,
                    float detail);
    void Draw();

    bool Visible(const OrnVector3& centre, float radius);
    void FormCrossSection(OrnCrossSection& out, const OrnVector3& centre,
                          const OrnVector3& direction, const OrnVector3& up, float u);
    void DrawSection(const OrnCrossSection& a, const OrnCrossSection& b, const OrnVector4& colourA,
                     const OrnVector4& colourB, float vStart, float vStep);
};
