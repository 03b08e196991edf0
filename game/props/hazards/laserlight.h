// Two light effects: the search-light beam a prop embeds (a tapered, fading hexagonal tube
// that a sphere round one prop can stop), and the level's batch of laser beams. Props queue
// their beams in the batch during the update pass; the batch draws them all once in the draw
// pass, newest first, and forgets them, so a beam shows only in the frames it was queued.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Material;
class OrnProp;

// The laser turrets' messages (the designers' "LaserOff" and "LaserOn"), also taken by the
// vehicles' pulse-laser turret.
enum { kMsgLaserOff = 166, kMsgLaserOn = 167 };

class SearchLightObject {
  public:
    OrnVector4 origin;    // written by the owner each frame
    OrnVector4 end;       // written by RayTest
    OrnVector4 direction; // unit; written by the owner
    OrnVector4 colour;    // at the origin
    float length;         // the current length
    float range;          // the full length
    float startWidth;
    float endWidth; // at the end of a beam of full range

    static const OrnVector4 green;
    static const OrnVector4 red;
    static const OrnVector4 white;

    void Init(float range, float startWidth, float endWidth);
    // Lays the beam out to its full range and stops it where its axis enters the sphere of
    // radius round the prop's position; true on such a hit. A null prop: false.
    bool RayTest(OrnProp* prop, float radius);
    // The tube in world space, from full colour at the origin to transparent black at the
    // end; a null material draws with the material state set before the call.
    void Draw(Material* material);
};

enum { kLaserLightBeams = 110 };

struct LaserBeam {
    OrnVector4 start;
    OrnVector4 end; // start + direction x length
    OrnVector4 direction;
    OrnVector4 colour;
};

class LaserLight : public OrnProp {
  public:
    Material* material; // "fx_killerwhale"; none when the data lack it
    LaserBeam* beams;   // room for kLaserLightBeams; null when it could not be had
    LaserBeam* top;     // the newest beam; the buffer fills from its end
    LaserBeam* limit;   // just past the last record
    bool systemBlock;   // the buffer came from the system allocator

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Draw() override;

    // Queues a beam from start along direction (a unit vector) for length units, red or in
    // the colour given; beyond kLaserLightBeams in a frame it is dropped.
    void Add(const OrnVector3& start, const OrnVector3& direction, float length);
    void Add(const OrnVector3& start, const OrnVector3& direction, float length,
             const OrnVector4& colour);

    // The beams queued since the last draw; Queued(0) is the newest.
    int Count() const { return beams ? int(limit - top) : 0; }
    const LaserBeam& Queued(int i) const { return top[i]; }
};
