// Cubic Hermite paths. NyxUniformSpline is evaluated by the fraction of its length travelled
// and can be closed into a loop, smoothed and re-timed to nearly constant speed; NyxSpline is
// evaluated by node index, each segment taking an equal share of the parameter.
//
// A segment is evaluated as (u^3, u^2, u, 1) * mixer * G, where G's rows are the tangent at
// the start, the start point, the end point and the tangent at the end. The position mixer
// gives a point, the velocity mixer the derivative with respect to u.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

extern Matrix NyxSpline_PositionMixer;
extern Matrix NyxSpline_VelocityMixer;

struct NyxUniformSplineNode {
    OrnVector3 pos;
    OrnVector3 tangent; // direction per unit distance; unit length when normalising
    float length;       // of the segment to the next node; 1.0 for a lone first node
};

class NyxUniformSpline {
  public:
    int maxNodes;
    int numNodes;
    float length; // the sum of the segment lengths
    NyxUniformSplineNode* nodes;
    bool bNormalise;

    // Takes the node array from the current heap (the system allocator when none is
    // current); a count of 0 or less gives no array and a spline that takes no node.
    void Init(int maxNodes, bool bNormalise);
    bool AddNode(const OrnVector3& p);
    // Closes a loop whose first and last points coincide exactly; false (nothing changed)
    // otherwise or with fewer than 3 nodes.
    bool MergeEnds();
    // One pass making the curvature continuous at the inner nodes.
    void Smooth();
    // Chooses each segment's length so that the speed at its middle is the mean magnitude
    // of its end tangents.
    void RegulateSpeed();
    // The point (or derivative) at fraction t of the length; stores 1 / the length of the
    // segment used. Without nodes: (0, 0, 0) with an inverse length of 1.
    OrnVector3 GetMeasure(float t, Matrix* mixer, float* invSegmentLength);
    void Deinit();
};

struct NyxSplineNode {
    OrnVector3 pos;
    OrnVector3 tangent; // the Hermite tangent in distance units per segment
};

class NyxSpline {
  public:
    int maxNodes;
    int numNodes;
    NyxSplineNode* nodes;
    bool bNormalise;

    void Init(int maxNodes, bool bNormalise);
    bool AddNode(const OrnVector3& p);
    // The point (or derivative) at t in [0, 1]. Without nodes: (0, 0, 0); a parameter
    // before the first node continues the first segment's cubic.
    OrnVector3 GetMeasure(float t, Matrix* mixer);
    void Deinit();
};
