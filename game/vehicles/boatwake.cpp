// The boats' foam wake, a ring of quads laid on the water every 50 units of travel, and the
// turn clips of the companion's boats.
#include <cmath>

#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/water.h"
#include "engine/render/blitter.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/effectmemory.h"
#include "game/vehicles/boat.h"

const BoatWakeSettings kRaftWake = {150.0f, 0.0f, false};
const BoatWakeSettings kCanoeWake = {50.0f, 0.0f, false};
const BoatWakeSettings kRuvSkiWake = {125.0f, 30.0f, true};

namespace {

// Squared length under which a vector counts as having no direction, so that nothing is divided by
// a length near zero.
const float kTinySq = 0.000001f;
const float kSpacing = 50.0f;
const float kWaterSearch = 1000.0f;
const float kQuarterTurn = 1.5707964f;
const float kEighthTurn = 0.7853982f;
const float kSlowest = 150.0f;    // no foam below this speed
const float kFoamRange = 1000.0f; // full foam this far above it
const float kSpread = 100.0f;     // units per second, times a draw in [1, 3)
const float kFade = 0.25f;        // of the intensity per second, twice an update

// The water height under a point; false without water there.
bool WaterHeight(float x, float y, float z, float* h) {
    return OrnWater_GetHeight(OrnVector3(x, y, z), h, kWaterSearch, kWaterSearch, nullptr);
}

// Corners a and b move apart along their line, each by 100 r dt.
void Spread(OrnVector4* a, OrnVector4* b, float dt) {
    // The line is taken in all three axes, so two corners at different heights also draw apart in
    // height. Both move by the same amount, which keeps their midpoint where it was laid.
    OrnVector3 d(b->x - a->x, b->y - a->y, b->z - a->z);
    const float len2 = d.MagnitudeSquared();
    if (len2 > kTinySq) d = d * (1.0f / std::sqrt(len2));
    // One draw serves both corners. With a draw of 2 and a dt of 0.02 each moves 100 * 2 * 0.02 =
    // 4 units, so the pair ends 8 units further apart.
    const OrnVector3 v = d * (kSpread * OrnRand_Float(1.0f, 3.0f) * dt);
    b->x += v.x;
    b->y += v.y;
    b->z += v.z;
    a->x -= v.x;
    a->y -= v.y;
    a->z -= v.z;
}

} // namespace

void BoatWake::Init(const BoatWakeSettings* wakeSettings) {
    settings = wakeSettings;
    entries = static_cast<BoatWakeEntry*>(
        Effects_AllocBlock(sizeof(BoatWakeEntry) * kBoatWakeCapacity, &systemBlock));
    // A failed allocation leaves a capacity of 0, which makes Lay return before it divides by the
    // capacity.
    capacity = entries ? int(kBoatWakeCapacity) : 0;
    count = start = 0;
    lastPos = OrnVector3(0.0f, 0.0f, 0.0f);
    heading = 0.0f;
}

void BoatWake::Deinit() {
    Effects_FreeBlock(entries, systemBlock);
    entries = nullptr;
    capacity = count = start = 0;
}

// Call this when the boat is placed somewhere new. Otherwise the next Lay takes the jump for
// travel and lays quads across it.
void BoatWake::Reset(const OrnVector3& at, float yaw) {
    count = start = 0;
    lastPos = at;
    heading = yaw;
}

void BoatWake::Lay(const OrnVector3& pos, float speed, bool inWater) {
    // Out of the water lastPos still follows the boat, so that coming back in does not lay foam
    // over the stretch between.
    if (!inWater || capacity == 0) {
        lastPos = pos;
        return;
    }
    // A speed of 650 gives (650 - 150) / 1000 = 0.5. Below 150 the quads are still laid, with
    // intensity 0, so the spacing goes on unbroken.
    float intensity = speed - kSlowest;
    intensity = intensity < 0.0f ? 0.0f : (intensity > kFoamRange ? kFoamRange : intensity);
    intensity /= kFoamRange;
    for (;;) {
        const OrnVector3 d = pos - lastPos;
        const float d2 = d.MagnitudeSquared();
        // Written as a negated test so that a NaN distance also ends the loop.
        if (!(d2 > 0.0f)) return;
        const float len = std::sqrt(d2);
        const OrnVector3 u = d2 > kTinySq ? d * (1.0f / len) : d;
        heading = NyxMath_GetYaw(u);
        // The rest of the way waits for a later call: a gap of 120 lays quads at 50 and 100 and
        // leaves 20. The heading has been renewed even when nothing is laid.
        if (d2 <= kSpacing * kSpacing) return;
        // Of a gap longer than the ring, only the newest quads would stay: start there.
        const float ring = kSpacing * float(capacity + 1);
        // The skip is a whole number of spacings, which keeps the quads on the same 50 unit grid.
        // With a capacity of 10 and a gap of 1000, 450 units are skipped and the other 550 take
        // ten quads.
        if (len > ring) lastPos += u * (std::floor((len - ring) / kSpacing) * kSpacing);
        lastPos += u * kSpacing;
        // A full ring gives up its oldest quad, and the new one takes the freed slot as the last
        // live entry.
        if (count == capacity) {
            start = (start + 1) % capacity;
            count--;
        }
        BoatWakeEntry& e = Live(count++);
        for (int i = 0; i < 4; i++) {
            // The corners stand a quarter turn apart around lastPos, so 0 and 2 are opposite, as
            // are 1 and 3. Age spreads those pairs along the diagonals.
            const float a = heading + kEighthTurn + float(i) * kQuarterTurn;
            const float x = lastPos.x - settings->cornerDistance * std::cos(a);
            const float z = lastPos.z - settings->cornerDistance * std::sin(a);
            // Without water under it, a corner lies at height 0.
            float h;
            const float y = WaterHeight(x, lastPos.y, z, &h) ? h + settings->waterRaise : 0.0f;
            e.corners[i] = OrnVector4(x, y, z, 1.0f);
        }
        e.intensity = intensity;
    }
}

// The fade is proportional, so a quad dims without reaching zero at ordinary time steps: a dt of
// 0.1 leaves 0.975 * 0.975, about 0.95 of it. Quads go only when Lay reuses their slot or the ring
// is emptied.
void BoatWake::Age(float dt) {
    for (int i = 0; i < count; i++) {
        BoatWakeEntry& e = Live(i);
        Spread(&e.corners[0], &e.corners[2], dt);
        e.intensity -= kFade * e.intensity * dt;
        Spread(&e.corners[1], &e.corners[3], dt);
        e.intensity -= kFade * e.intensity * dt;
        if (!settings->resnapAfterAgeing) continue;
        // A corner that has spread off the water keeps its height.
        for (OrnVector4& c : e.corners) {
            float h;
            if (WaterHeight(c.x, c.y, c.z, &h)) c.y = h + settings->waterRaise;
        }
    }
}

void BoatWake::Draw(Material* material) {
    if (count <= 2) return;
    // The corners are already in world space, so no object transform may apply.
    if (View* view = View::pCurrentView) view->SetLocalToWorldMatrix(nullptr);
    Effects_UseMaterial(material);
    // Corners 0, 1, 3, 2 make the strip's zig-zag.
    static const int kOrder[4] = {0, 1, 3, 2};
    static const float kUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < count; i++) {
        const BoatWakeEntry& e = Live(i);
        // The oldest quad, at index 0, gets shade 0, so the tail ends without an edge. Of ten
        // quads the newest is drawn at 0.9 of its intensity.
        const float shade = float(i) / float(count) * e.intensity;
        Blitter_TriStrip strip[4];
        for (int k = 0; k < 4; k++) {
            const OrnVector4& c = e.corners[kOrder[k]];
            strip[k].position[0] = c.x;
            strip[k].position[1] = c.y;
            strip[k].position[2] = c.z;
            strip[k].colour[0] = strip[k].colour[1] = strip[k].colour[2] = shade;
            strip[k].colour[3] = shade;
            strip[k].u = kUv[k][0];
            strip[k].v = kUv[k][1];
        }
        strip[0].Draw(4, 1.0f);
    }
}

// ---- the companion's turn clips ----

void BoatTurnClips::Clear() {
    idle = turnLeft = turningLeft = turnRight = turningRight = nullptr;
}

void BoatTurnClips::Load(const OrnAnimScript* script) {
    Clear();
    if (!script) return;
    idle = script->GetAnim("idle");
    turnLeft = script->GetAnim("turnLeft");
    turningLeft = script->GetAnim("turningLeft");
    turnRight = script->GetAnim("turnRight");
    turningRight = script->GetAnim("turningRight");
}

// A clip that is already current is left alone, so this can be called every update without
// restarting it. A missing clip leaves the present one playing.
void BoatTurnClips::Play(OrnAnimScript* script, OrnAnim* clip, float blend) {
    if (!clip || !script || script->current.anim == clip) return;
    script->SetAnim(clip, 1.0f, blend, 0);
}

void BoatTurnClips::Turn(OrnAnimScript* script, bool left, bool right) const {
    const float blend = 0.25f;
    if (!script) return;
    OrnAnim* now = script->current.anim;
    // An ended turn clip passes into its held clip before the input is looked at. The current clip
    // is then read again, or the tests below would start the turn over.
    if (now && (script->current.state & kAnimStateEnded)) {
        if (now == turnLeft) Play(script, turningLeft, blend);
        if (now == turnRight) Play(script, turningRight, blend);
        now = script->current.anim;
    }
    // Left wins when both are set. The first turn clip runs until it ends, since Play ignores the
    // clip already current, and after that the held clip stays.
    if (left) {
        if (!now || now != turningLeft) Play(script, turnLeft, blend);
    } else if (right) {
        if (!now || now != turningRight) Play(script, turnRight, blend);
    } else {
        Play(script, idle, blend);
    }
}
