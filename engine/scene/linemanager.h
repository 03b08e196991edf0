// The line manager keeps the polylines of the current level that game code snaps to and moves
// along (ledges, bars, rails, ropes). A registered prop's model gives one line per sub-object
// whose name begins "L_", built once per model name and shared; code may also add one
// explicit line and fill its points itself. Lines stay in their model's local space and are
// taken to the world through the registering record's matrix pointer at every query, so
// lines on moving props move with them. A traverser is a place on one line that moves along
// it and reports position, direction, normals and lengths.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"

class OrnProp;
class OrnSceneManager;

// Type bits: letter k of the manager's table "DLSFBPRG" is bit 1 << k. Only D (double
// sided) means anything to the manager itself.
enum NyxLineType : u32 {
    kLineDoubleSided = 0x01,
    kLineL = 0x02,
    kLineS = 0x04,
    kLineF = 0x08,
    kLineB = 0x10,
    kLineP = 0x20,
    kLineRope = 0x40,
    kLineGrind = 0x80,
};

struct NyxLinePoint {
    OrnVector3 position;   // local space
    OrnVector3 normal;     // the mean of two vertex normals, not renormalised
    OrnVector3 faceNormal; // of a triangle of the source strip
    float colour[4];
    int firstNode, secondNode; // copied from the first source vertex; not read here
    float firstWeight;
};

struct NyxLine {
    BoundingVolume bounds; // an explicit line's, copied; zero for a model line
    u32 types;
    NyxLinePoint* points;
    int pointCount; // pointCount - 1 segments
    float length;   // set by an explicit line's creator; 0 for a model line
};

struct NyxLineSet {
    OrnVector3 spare[2];
    NyxLine* lines;
    int lineCount;
    char* name; // a copy of the model's name: a model may be purged before the set goes
    NyxLineSet* next;
    NyxLineSet* prev;
};

struct NyxLineProp {
    OrnVector3 spare[2];
    OrnProp* prop;
    Model* model;
    Matrix* matrix; // read at every query
    NyxLineSet* set;
    NyxLineProp* prev;
    NyxLineProp* next;
};

class NyxLineManager;

class NyxLineTraverser {
  public:
    NyxLineProp* prop; // null: no line
    NyxLine* line;
    int segment;    // 0 .. pointCount - 2
    float fraction; // 0 .. 1 along the segment
    u8 flipped;     // found from the reverse side of a D line

    // Moves along the line across segments; returns the distance left over beyond the last
    // point (positive) or before the first (negative), else 0.
    float Move(float distance);
    float MoveForwardThisSegment(float distance);
    float MoveBackwardThisSegment(float distance);
    OrnVector3 GetPos() const;
    OrnVector3 GetDir() const;
    OrnVector3 GetNormal() const;
    OrnVector3 GetFaceNormal() const;
    // The line's stored length spread evenly over its segments.
    float GetLengthBefore() const;
    float GetLengthAfter() const;
};

class NyxLineManager {
  public:
    // The prop-record list's sentinel: prev and next are the list's ends.
    NyxLineProp propHead;
    NyxLineSet setHead;
    char typeLetters[12];
    OrnSceneManager* scene; // for the group test; none: every record counts as active

    // Empties both lists (without freeing: call Deinit first), sets the letter table to
    // "DLSFBPRG" (the argument is not read) and keeps the scene manager.
    void Init(char* letters, OrnSceneManager* scene);
    // Frees every record, set, line and point array, and leaves both lists empty.
    void Deinit();
    // Registers a prop's model lines; null when its model has no "L_" sub-object.
    NyxLineProp* AddProp(OrnProp* prop);
    NyxLineSet* AddModelLines(Model* model);
    // One explicit line of pointCount points; the caller fills positions and length.
    NyxLineProp* AddLine(OrnProp* prop, int pointCount, unsigned int types, BoundingVolume* bounds,
                         Matrix* matrix);
    void CreateLine(Model* model, int subObject, NyxLine* line);
    void CreatePoint(ModelExplorer::Vertex* a, ModelExplorer::Vertex* b, NyxLinePoint* point);
    // The nearest point of a qualifying line strictly within the squared distance. A
    // minFacing above -1 asks the segment's face normal to face along facing by more than
    // it (a D line also from behind, marking the traverser flipped).
    bool FindLine(const OrnVector3& pos, float maxDistanceSquared, const OrnVector3& facing,
                  float minFacing, NyxLineTraverser* out, int typeMask, NyxLine* exclude);
    // Moves the traverser to the nearest point of its own line.
    void FindNearestPoint(const OrnVector3& pos, NyxLineTraverser* traverser);

    // The type bits of a line sub-object's name ("L_" then letters up to '_' or the end).
    u32 TypesFromName(const char* name) const;
};
