/*
 * Keeps a list of flat water rectangles and answers water queries from it in place of the engine.
 * The __wrap_ functions receive the engine's handle calls through the linker's symbol wrapping,
 * and pass them to the __real_ ones while the switch is off. The first Add turns the switch on and
 * installs the arena hook; Reset undoes both. Handles are positions in the shared list, so they
 * hold only until Reset.
 */
#include "tests/game/bosses/puddleprobes.h"

#include "engine/fx/water.h"
#include "engine/render/boundingvolume.h"
#include "tests/game/bosses/arenaprobes.h"

namespace PuddleProbes {

namespace {
bool on = false;

// The surface over or under the point horizontally; -1 none.
int Find(const OrnVector3& p) {
    const std::vector<Surface>& s = surfaces();
    // Edges count as inside, and where rectangles overlap the one added first wins.
    for (size_t i = 0; i < s.size(); i++)
        if (p.x >= s[i].x0 && p.x <= s[i].x1 && p.z >= s[i].z0 && p.z <= s[i].z1) return int(i);
    return -1;
}

int IndexOf(u64 handle) {
    // Handle 0x300000001 has 3 in its upper word, so index 2; the lower word is not checked.
    const int i = int(handle >> 32) - 1;
    return handle && i >= 0 && i < int(surfaces().size()) ? i : -1;
}
} // namespace

std::vector<Surface>& surfaces() {
    static std::vector<Surface> s;
    return s;
}

u64 Add(float x0, float z0, float x1, float z1, float height) {
    surfaces().push_back({x0, z0, x1, z1, height});
    if (!on) {
        on = true;
        ArenaProbes::hooks().water = [](const OrnVector3& p, float* h) {
            const int i = Find(p);
            if (i < 0) return false;
            *h = surfaces()[size_t(i)].height;
            return true;
        };
    }
    // The size after the push is already the new index plus one.
    return (u64(surfaces().size()) << 32) | 1u;
}

float HeightOf(u64 handle) {
    const int i = IndexOf(handle);
    return i < 0 ? 0.0f : surfaces()[size_t(i)].height;
}

void Reset() {
    surfaces().clear();
    on = false;
    ArenaProbes::hooks().water = nullptr;
}

} // namespace PuddleProbes

using namespace PuddleProbes;

extern "C" {
// These names are already mangled, so extern "C" keeps the compiler from mangling them again and
// the linker can match them.
u64 __real__Z18OrnWater_GetHandleRK10OrnVector3ff(const OrnVector3& p, float above, float below);
bool __real__Z18OrnWater_GetHeightmRK10OrnVector3PfP14BoundingVolume(u64 handle,
                                                                     const OrnVector3& p,
                                                                     float* height,
                                                                     BoundingVolume* bounds);
void __real__Z18OrnWater_SetHeightmf(u64 handle, float h);

u64 __wrap__Z18OrnWater_GetHandleRK10OrnVector3ff(const OrnVector3& p, float above, float below) {
    if (!on) return __real__Z18OrnWater_GetHandleRK10OrnVector3ff(p, above, below);
    const int i = Find(p);
    if (i < 0) return 0;
    const float h = surfaces()[size_t(i)].height;
    // With h 100, above 50 and below 20, p.y must lie from 80 to 150.
    if (!(p.y >= h - below && p.y <= h + above)) return 0;
    return (u64(i + 1) << 32) | 1u;
}

bool __wrap__Z18OrnWater_GetHeightmRK10OrnVector3PfP14BoundingVolume(u64 handle,
                                                                     const OrnVector3& p,
                                                                     float* height,
                                                                     BoundingVolume* bounds) {
    if (!on)
        return __real__Z18OrnWater_GetHeightmRK10OrnVector3PfP14BoundingVolume(handle, p, height,
                                                                               bounds);
    const int i = IndexOf(handle);
    if (i < 0) return false;
    const Surface& s = surfaces()[size_t(i)];
    // Tests the handle's own rectangle instead of calling Find, which could pick an overlapping
    // one.
    if (!(p.x >= s.x0 && p.x <= s.x1 && p.z >= s.z0 && p.z <= s.z1)) return false;
    if (height) *height = s.height;
    if (bounds) {
        *bounds = BoundingVolume{};
        bounds->min[0] = s.x0;
        bounds->min[1] = s.height;
        bounds->min[2] = s.z0;
        bounds->size[0] = s.x1 - s.x0;
        bounds->size[2] = s.z1 - s.z0;
    }
    return true;
}

void __wrap__Z18OrnWater_SetHeightmf(u64 handle, float h) {
    if (!on) {
        __real__Z18OrnWater_SetHeightmf(handle, h);
        return;
    }
    const int i = IndexOf(handle);
    // Later queries, the hook and HeightOf read this same entry; an unknown handle changes
    // nothing.
    if (i >= 0) surfaces()[size_t(i)].height = h;
}
}
