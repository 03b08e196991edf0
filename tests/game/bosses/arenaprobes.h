// Stand-ins for the queries the arena's props make of the world, for their tests: the swept and
// resting sphere tests, the ray and the water surface, and the turning sound's update and pitch.
// Each runs the real function unless a test sets its hook; the hooks are cleared by Reset.
#pragma once
#include <functional>
#include <vector>

#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"

class OrnProp;

namespace ArenaProbes {

// One query as it was asked.
struct Probe {
    OrnVector3 start, end;
    float radius;
    u32 mode;
    int skipMask;
};

struct Hooks {
    std::function<bool(const Probe&, OrnCollisionResult*)> sweep;
    std::function<bool(const Probe&, OrnCollisionResult*)> ray;
    std::function<int(const Probe&)> sphere;
    // The water surface's height at p, or false where there is none.
    std::function<bool(const OrnVector3& p, float* height)> water;
};
Hooks& hooks();

// The turning sound's updates (event, volume) and the pitches set, while `recordSound`.
struct SoundUpdate {
    int event;
    int volume;
    OrnProp* owner;
};
extern bool recordSound;
std::vector<SoundUpdate>& soundUpdates();
std::vector<float>& pitches();

void Reset();

} // namespace ArenaProbes
