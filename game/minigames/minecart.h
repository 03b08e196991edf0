// The mine-cart ride's track: segments of rail built once from the strips of a track model.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"

class Model;

// A segment's kind, from the twelfth character of its sub-object's name.
enum MineSegmentKind {
    kSegPlain = 0,      // 'n': runs on into next
    kSegPlainR = 1,     // 'r': as plain
    kSegPlainL = 2,     // 'l': as plain
    kSegSwitch = 3,     // 's': next or alternate, as the player chooses
    kSegJump = 4,       // 'j': a jump from its end onto the start of next
    kSegJumpSwitch = 5, // 'u': a jump onto next or alternate, as the player chooses
    kSegEnd = 6,        // 'e': the last; the ride brakes and completes
};

struct MineTrackPoint {
    OrnVector3 position; // the middle of the track at a cross-section
    OrnVector3 tangent;  // forward, unit
    OrnVector3 side;     // across, from the rail of the smaller texture u to the other, unit
};

struct TrackSegment {
    int pointCount;
    MineTrackPoint* points; // build buffers, only while the track is built
    MineTrackPoint* sides;
    NyxSpline positionSpline;
    NyxSpline tangentSpline;
    NyxSpline sideSpline;
    int next;
    int alternate;
    int type;
    float length;
    bool built; // false for a slot whose sub-object was skipped: no splines, never reached
};

// One face of a track model, as a walk over its strips gives it.
struct MineTrackFace {
    struct Vertex {
        OrnVector3 position;
        float u, v;
    };
    int subObject;    // the sub-object it belongs to
    int facesInStrip; // the faces of its strip
    OrnVector3 position[3];
    float u[3], v[3];
};

// The faces of a track model in order, sub-object after sub-object: the model's explorer, or
// a test's own faces.
class MineTrackSource {
  public:
    virtual ~MineTrackSource() = default;
    virtual int SubObjectCount() const = 0;
    virtual const char* SubObjectName(int i) const = 0;
    // The current face; false when there is none (an empty model, or past its last face).
    virtual bool Current(MineTrackFace* out) = 0;
    // Moves on one face; false when the model is exhausted.
    virtual bool Advance() = 0;
};

// A field of two characters: -1 unless the first is a decimal digit, else ten times it plus
// the second character less '0'.
int MineTrack_Get2DigitNumber(const char* text);
// Two texture v coordinates on one cross-section (within 0.3).
bool MineTrack_Cmp(float a, float b);

// The track: the table of segments by number, built from a source (`who` names the model in
// warnings). A sub-object whose name breaks the format ("__NN_NN_NN_k"), whose number lies
// outside the table or is taken, or whose kind letter is unknown is skipped, as is a segment
// of fewer than two points or no length; a face without a pair of vertices sharing v stores no
// point (the point stays zero); a segment whose used successor is outside the table or was
// skipped becomes an end. Each is warned about once per sub-object.
struct MineTrack {
    TrackSegment* segments;
    int numSegments;

    void Clear() {
        segments = nullptr;
        numSegments = 0;
    }
    bool Build(MineTrackSource* source, const char* who);
    // Builds from the model of that name, created and destroyed within the load.
    bool Load(const char* modelName);
    void Release();
    // Segment s when it was built, else null.
    const TrackSegment* Segment(int s) const;
};
