// The query record of every collision query and the tests of one query against one
// primitive: a triangle or convex polygon, an edge, a plane, a sphere. Each test writes the
// geometric part of a contact (point, normal, t, for some the hit flag); callers fill the rest.
#pragma once
#include "engine/collision/colrecords.h"

class Matrix;

// One query: a segment from start to end, swept by a sphere of the radius (0 for a ray). A
// sphere at rest is a ray whose start equals its end.
struct OrnCollisionRay {
    OrnVector3 boxMin; // min(start, end) less the radius
    OrnVector3 boxMax; // max(start, end) plus the radius
    OrnVector3 start;
    OrnVector3 end;
    OrnVector3 direction; // end - start, not normalised
    float radius;
    float spare; // 1.0; read by nobody
    u32 skipMask;

    void Init(const OrnVector3& start, const OrnVector3& end, float radius, u32 skipMask);
};

// Polygon winding: 0, the front face is the side from which V0, V1, V2 appear
// counter-clockwise, normal (V1 - V0) x (V2 - V0); 1 reverses it.
enum OrnCollisionDirection { ORN_COLLISION_CCW = 0, ORN_COLLISION_CW = 1 };

// The box spanned by in's eight corners after the transform.
void OrnCollision_CalcAABB(Matrix* m, const OrnCollisionAABB& in, OrnCollisionAABB* out);

// A sphere swept from start to end against an infinite plane; the normal faces the side the
// sphere comes from. A contact beyond the end of the sweep (t > 1) is none: the face and edge
// tests of a sweep built on it never report a surface the sphere does not reach.
bool SweepToPlane(const OrnVector3& start, const OrnVector3& end, float radius,
                  const OrnVector3& normal, const OrnVector3& planePoint,
                  OrnCollisionResult* result);

// The segment against a one-sided convex polygon of n vertices.
bool OrnCollision_RayTest(const OrnCollisionRay& ray, OrnVector3* verts, OrnCollisionResult* result,
                          int n, OrnCollisionDirection direction);

// A sphere at the ray's start against a convex polygon: the nearest point. On entry the
// result's t holds a bound on the squared distance; on a hit t is the squared distance.
bool OrnCollision_SphereTest(const OrnCollisionRay& ray, OrnVector3* verts,
                             OrnCollisionResult* result, int n, OrnCollisionDirection direction);

// A swept sphere against a convex polygon: its face, then its edges, then its corners. A query
// whose start equals its end goes to OrnCollision_SphereTest. A triangle's face contact
// returns true with the record's hit flag clear (the copied plane record carries the default
// flag); callers go by the return value.
bool OrnCollision_SweepSphereTest(const OrnCollisionRay& ray, OrnVector3* verts,
                                  OrnCollisionResult* result, int n,
                                  OrnCollisionDirection direction);

// A swept sphere against the segment a-b; edgeParam receives the contact's position along it.
bool OrnCollision_SweepSphereToEdge(const OrnCollisionRay& ray, const OrnVector3& a,
                                    const OrnVector3& b, OrnCollisionResult* result,
                                    float* edgeParam);

// A swept sphere (or ray) against a sphere; the query's radius is added to the sphere's.
bool OrnCollision_RayToSphere(const OrnCollisionRay& ray, const OrnVector3& centre, float radius,
                              OrnCollisionResult* result);

// The inside test of a point on a triangle's plane, in the two axes that the normal's largest
// component leaves. A point on an edge counts only for the triangle that owns the edge: of two
// triangles sharing an edge, the one whose third vertex lies left of the edge taken from its
// lower end to its higher end. So a point on a shared edge is inside exactly one of them, and
// a point on a lone triangle's edge is inside for about half of its edges.
bool OrnCollision_InsideTri2D(const OrnVector3& n, const OrnVector3* v, const OrnVector3& p);
