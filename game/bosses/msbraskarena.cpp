// MsBrask's arena: the three puddles (a surface of the level's water each, with its volume and
// the grate beside it), drained with steam when she flinches in one, and the ring of fire her
// stamp sends out.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/water.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/msbrask.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/watervolume.h"
#include "game/props/switches/gate.h"

namespace {

// Ties each puddle to its nearest grate and the water volume under that grate, sinks its surface
// amid steam on a timer, and runs a one-second ring of fire that hurts the hero. Init must come
// before Resolve, which measures grate distances from the centre Init stores. Evaporate only arms
// the timer and messages the grate; Update then lowers the visible surface and the volume together
// until the timer is spent, and Restart puts both back at rest height. The ring is independent:
// Create starts it, and its own Update ages it and switches it off.
const float kSinkTime = 5.0f;
const float kSinkDepth = 70.0f;
const float kSurfaceReach = 60.0f;
const float kVolumeBelowGrate = 50.0f;
const int kSteamPerFrame = 10;
const float kSteamSpread = 200.0f;
const float kRingRadius = 500.0f;
const float kRingBand = 50.0f;
const float kRingBob = 40.0f;
const int kRingFlames = 15;

} // namespace

// ---- the puddles ----

void MsBraskWater::Init(float x, float y, float z) {
    const OrnVector3 at(x, y, z);
    waterHandle = OrnWater_GetHandle(at, 0.0f, kSurfaceReach);
    restHeight = y;
    float h = 0.0f;
    if (waterHandle && OrnWater_GetHeight(at, &h, 0.0f, kSurfaceReach, nullptr)) restHeight = h;
    centre = OrnVector3(x, restHeight, z);
    sinkTimer = 0.0f;
    grate = nullptr;
    waterVolume = nullptr;
}

void MsBraskWater::Resolve() {
    grate = nullptr;
    waterVolume = nullptr;
    OrnPropDescriptor* type =
        gb.sceneManager ? gb.sceneManager->FindDescriptor("WaterGrate") : nullptr;
    float best = 0.0f;
    for (OrnProp* p = type ? type->firstInstance : nullptr; p; p = p->nextOfType) {
        WaterGrate* g = OrnPropCreation_AsBuilt<WaterGrate>(p);
        if (!g || !g->matrix) continue;
        const float d = (g->matrix->GetTranslation() - centre).MagnitudeSquared();
        // The first usable grate is taken whatever best holds; a later one must be strictly
        // nearer, so a tie keeps the earlier.
        if (grate && !(d < best)) continue;
        grate = g;
        best = d;
    }
    // The volume is looked up from the grate's position, so without a grate it stays null and only
    // the surface will move.
    if (!grate) return;
    const OrnVector3 below =
        grate->matrix->GetTranslation() - OrnVector3(0.0f, kVolumeBelowGrate, 0.0f);
    float top = 0.0f;
    WaterVolume* v = nullptr;
    if (WaterVolume::IsWithin(below, &top, &v)) waterVolume = v;
}

void MsBraskWater::Restart() {
    centre.y = restHeight;
    sinkTimer = 0.0f;
    if (waterHandle) OrnWater_SetHeight(waterHandle, restHeight);
    if (waterVolume) waterVolume->SetWaterHeight(restHeight);
}

void MsBraskWater::Evaporate() {
    // A puddle without water has nothing to drain.
    if (waterHandle) sinkTimer = kSinkTime;
    if (grate) {
        OrnMessage gone{kMsgWaterGone};
        grate->Message(&gone);
    }
}

// The point selects the spot on the surface, while the height compared with it comes separately
// from the caller. A height equal to the surface counts as dry.
bool MsBraskWater::IsInWater(const OrnVector3& p, float height) const {
    if (!waterHandle) return false;
    if (grate && grate->IsClosing()) return false;
    float surface = 0.0f;
    if (!OrnWater_GetHeight(waterHandle, p, &surface, nullptr)) return false;
    return height < surface;
}

void MsBraskWater::Update() {
    if (!(sinkTimer > 0.0f)) return;
    sinkTimer = std::fmax(std::fmin(sinkTimer - gUpdateTimeDelta, kSinkTime), 0.0f);
    // With 2.5 s left the factor is 1 - 2.5 / 5 = 0.5, so the surface stands 35 below rest. The
    // step that brings the timer to 0 still gets here and sets the full 70.
    centre.y = restHeight - kSinkDepth * (1.0f - sinkTimer / kSinkTime);
    OrnWater_SetHeight(waterHandle, centre.y);
    if (waterVolume) waterVolume->SetWaterHeight(centre.y);
    float h = 0.0f;
    BoundingVolume bounds{};
    OrnVector3 mid = centre;
    // Steam spreads round the middle of the water's bounds, which need not be the puddle's stored
    // centre; that centre serves when the query fails.
    if (OrnWater_GetHeight(waterHandle, centre, &h, &bounds))
        mid = OrnVector3(bounds.min[0] + 0.5f * bounds.size[0], h,
                         bounds.min[2] + 0.5f * bounds.size[2]);
    for (int i = 0; i < kSteamPerFrame; i++) {
        const float x = OrnRand_Float(&viewSeed, -kSteamSpread, kSteamSpread);
        const float z = OrnRand_Float(&viewSeed, -kSteamSpread, kSteamSpread);
        const OrnVector3 rise(0.0f, OrnRand_Float(&viewSeed, 20.0f, 50.0f), 0.0f);
        MsBrask_Emit(MsBrask::pSteamPS, mid + OrnVector3(x, 0.0f, z), rise, 0.2f, 0.5f, 2.0f * kPi,
                     0.2f, 0.3f);
    }
}

// ---- the ring ----

float MsBraskShockwave::OuterRadius(float t) {
    // A quarter sine wave, fast at first and slowing towards full size: 250 at t = 1/3, 500 at t =
    // 1.
    return kRingRadius * std::sin(0.5f * kPi * t);
}

float MsBraskShockwave::InnerRadius(float t) {
    // Until the outer radius passes 50 this is 0, so the young ring has no hole yet.
    return std::fmax(OuterRadius(t) - kRingBand, 0.0f);
}

float MsBraskShockwave::Top(float t) {
    // The absolute value folds the wave into two humps, 40 high at t = 0.25 and 0.75 and flat at
    // 0, 0.5 and 1.
    return std::fabs(kRingBob * std::sin(2.0f * kPi * t));
}

void MsBraskShockwave::Create(const OrnVector3& pos) {
    // A stamp during a running ring is dropped; it neither restarts nor moves it.
    if (active) return;
    active = true;
    time = 0.0f;
    centre = pos;
    NyxSound_Play3d(kBraskRingSound, &centre, 0, -1, 0.0f, 0.0f);
}

void MsBraskShockwave::Update() {
    if (!active) return;
    time = std::fmax(std::fmin(time + gUpdateTimeDelta, 1.0f), 0.0f);
    const float outer = OuterRadius(time);
    const float inner = InnerRadius(time);
    const float top = Top(time);
    if (Character* hero = gb.HeroCharacter()) {
        const OrnVector3 at = hero->GetPosition();
        const float dx = at.x - centre.x;
        const float dz = at.z - centre.z;
        const float d = dx * dx + dz * dz;
        // Squared distances avoid a root. Height has only an upper limit, so jumping above the top
        // escapes the ring. Nothing here remembers a hit: the call repeats in each update that
        // finds him in the band.
        if (d < outer * outer && d > inner * inner && at.y < centre.y + top) Hero_Hurt(0);
    }
    for (int i = 0; i < kRingFlames; i++) {
        const float a = OrnRand_Float(&viewSeed, -kPi, kPi);
        const OrnVector3 at = centre + OrnVector3(std::cos(a), 0.0f, std::sin(a)) * outer +
                              OrnVector3(0.0f, top, 0.0f);
        MsBrask_Emit(gb.fireParticleSystem, at, OrnVector3(0.0f, 0.0f, 0.0f), 1.0f, 2.0f,
                     4.0f * kPi, 0.25f, 0.5f);
    }
    // Cleared last, so the step that reaches 1 still tests the hero and emits flames at full size.
    if (time >= 1.0f) active = false;
}
