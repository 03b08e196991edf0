/*
 * Takes the place of six engine functions at link time, so that tests can answer world queries
 * themselves and record sound calls. The linker's --wrap option sends a call for a symbol to its
 * __wrap_ twin and leaves the original reachable under __real_. Each wrapper first looks at the
 * shared state: an empty hook, or recordSound off, passes the call on with its arguments
 * unchanged. Tests set that state before the code under test runs and call Reset so that nothing
 * carries over to the next one.
 */
#include "tests/game/bosses/arenaprobes.h"

#include "engine/fx/water.h"
#include "engine/sound/nyxfader.h"

namespace ArenaProbes {

// The static is built on first use, so it is ready even for code that runs before main. Returning
// a reference lets a test assign a hook in place.
Hooks& hooks() {
    static Hooks h;
    return h;
}
bool recordSound = false;
std::vector<SoundUpdate>& soundUpdates() {
    static std::vector<SoundUpdate> v;
    return v;
}
std::vector<float>& pitches() {
    static std::vector<float> v;
    return v;
}
// An empty std::function tests as false, which sends the wrappers back to the real functions. A
// hook that captures a test's locals by reference must be cleared before they go.
void Reset() {
    hooks() = Hooks{};
    recordSound = false;
    soundUpdates().clear();
    pitches().clear();
}

} // namespace ArenaProbes

using namespace ArenaProbes;

extern "C" {
// These names are mangled C++ symbols, and extern "C" keeps them from being mangled again. They
// encode the parameter types, so a changed signature gives a new symbol, and the declaration, the
// wrapper and the linker option must all follow it.
bool __real__Z31OrnCollision_SweepSphereCollideRK10OrnVector3S1_fP18OrnCollisionResult16OrnCollisionModei(
    const OrnVector3& start, const OrnVector3& end, float radius, OrnCollisionResult* result,
    OrnCollisionMode mode, int skipMask);
bool __real__Z23OrnCollision_RayCollideRK10OrnVector3S1_P18OrnCollisionResult16OrnCollisionModei(
    const OrnVector3& start, const OrnVector3& end, OrnCollisionResult* result,
    OrnCollisionMode mode, int skipMask);
int __real__Z26OrnCollision_SphereCollideRK10OrnVector3fP18OrnCollisionResulti16OrnCollisionModei(
    const OrnVector3& centre, float radius, OrnCollisionResult* results, int room,
    OrnCollisionMode mode, int skipMask);
bool __real__Z18OrnWater_GetHeightRK10OrnVector3PfffP14BoundingVolume(const OrnVector3& p,
                                                                      float* height, float above,
                                                                      float below,
                                                                      BoundingVolume* bounds);
// A member function written as a free one: self stands for this, which the ABI passes as the first
// argument.
void __real__ZN14NyxSoundPlayer6UpdateEibbP7OrnPropP10OrnVector3ji(NyxSoundPlayer* self, int event,
                                                                   bool refresh, bool play,
                                                                   OrnProp* prop, OrnVector3* pos,
                                                                   unsigned mask, int volume);
void __real__Z17NyxSound_SetPitchif(int handle, float pitch);

bool __wrap__Z31OrnCollision_SweepSphereCollideRK10OrnVector3S1_fP18OrnCollisionResult16OrnCollisionModei(
    const OrnVector3& start, const OrnVector3& end, float radius, OrnCollisionResult* result,
    OrnCollisionMode mode, int skipMask) {
    if (!hooks().sweep)
        return __real__Z31OrnCollision_SweepSphereCollideRK10OrnVector3S1_fP18OrnCollisionResult16OrnCollisionModei(
            start, end, radius, result, mode, skipMask);
    return hooks().sweep(Probe{start, end, radius, u32(mode), skipMask}, result);
}

bool __wrap__Z23OrnCollision_RayCollideRK10OrnVector3S1_P18OrnCollisionResult16OrnCollisionModei(
    const OrnVector3& start, const OrnVector3& end, OrnCollisionResult* result,
    OrnCollisionMode mode, int skipMask) {
    if (!hooks().ray)
        return __real__Z23OrnCollision_RayCollideRK10OrnVector3S1_P18OrnCollisionResult16OrnCollisionModei(
            start, end, result, mode, skipMask);
    // A ray is reported as a sweep of radius 0.
    return hooks().ray(Probe{start, end, 0.0f, u32(mode), skipMask}, result);
}

int __wrap__Z26OrnCollision_SphereCollideRK10OrnVector3fP18OrnCollisionResulti16OrnCollisionModei(
    const OrnVector3& centre, float radius, OrnCollisionResult* results, int room,
    OrnCollisionMode mode, int skipMask) {
    if (!hooks().sphere)
        return __real__Z26OrnCollision_SphereCollideRK10OrnVector3fP18OrnCollisionResulti16OrnCollisionModei(
            centre, radius, results, room, mode, skipMask);
    // The hook gives only the count. It gets neither results nor room, so the caller's array keeps
    // what it held.
    return hooks().sphere(Probe{centre, centre, radius, u32(mode), skipMask});
}

bool __wrap__Z18OrnWater_GetHeightRK10OrnVector3PfffP14BoundingVolume(const OrnVector3& p,
                                                                      float* height, float above,
                                                                      float below,
                                                                      BoundingVolume* bounds) {
    if (!hooks().water)
        return __real__Z18OrnWater_GetHeightRK10OrnVector3PfffP14BoundingVolume(p, height, above,
                                                                                below, bounds);
    // A flat surface: found from `below` under it to `above` over it.
    float h = 0.0f;
    if (!hooks().water(p, &h)) return false;
    // Both ends count: with h 20, above 10 and below 5, a p.y from 15 to 30 finds the water. On a
    // miss, height is left as it was.
    if (!(p.y >= h - below && p.y <= h + above)) return false;
    if (height) *height = h;
    return true;
}

void __wrap__ZN14NyxSoundPlayer6UpdateEibbP7OrnPropP10OrnVector3ji(NyxSoundPlayer* self, int event,
                                                                   bool refresh, bool play,
                                                                   OrnProp* prop, OrnVector3* pos,
                                                                   unsigned mask, int volume) {
    if (!recordSound) {
        __real__ZN14NyxSoundPlayer6UpdateEibbP7OrnPropP10OrnVector3ji(self, event, refresh, play,
                                                                      prop, pos, mask, volume);
        return;
    }
    soundUpdates().push_back({event, volume, prop});
    self->voice = 1; // a voice plays, so that its pitch is set
}

void __wrap__Z17NyxSound_SetPitchif(int handle, float pitch) {
    if (!recordSound) {
        __real__Z17NyxSound_SetPitchif(handle, pitch);
        return;
    }
    // The handle is not kept, so a test sees the pitches in order but not which voice each was
    // for.
    pitches().push_back(pitch);
}
}
