// The water bomb: carried by its thrower, thrown along an arc at the hero, and burst into a
// splash when it meets the hero, the level or the water surface.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"

#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/character.h"
#include "game/bosses/waterarena.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

constexpr float kFlightSpeed = 1000.0f; // units a second along the arc
constexpr float kMeasuredBefore = 0.8f; // the step kept for the straight line after the arc
constexpr float kArcRise = 0.25f;       // the middle node's rise, as a part of the distance
constexpr float kBombScale = 0.7f;
constexpr float kSplashScale = 0.3f;
constexpr float kWaterReach = 100.0f; // how far below a surface the bomb still finds it
constexpr int kSplashParticles = 50;
const char* const kSplashName = "prop_water_splash";

// Overwrites the whole placement, so a turn the model had before is lost. The scale goes on the
// diagonal only, which leaves the translation in world units. The matrix is written directly, so
// the model must be told that its world transform is stale.
void PlaceScaled(Model* m, float scale, const OrnVector3& at) {
    if (!m) return;
    m->placement.SetIdentity();
    for (int r = 0; r < 3; r++)
        m->placement.m[r][r] = scale;
    m->placement.SetTranslation(at);
    m->SetLocalToWorldDirty();
}

} // namespace

// The prop's matrix points at the member place, so other code that reads matrix sees the bomb's
// unscaled position; the scale goes into the models alone. The model pointers are simply nulled
// here, because CreateGeometry builds a model only where it finds null.
void WaterBomb::Init() {
    OrnProp::Init();
    position = splashPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    stepLength = 0.0f;
    shown = thrown = splashing = false;
    flightRate = 0.0f;
    flightT = 0.0f;
    flight = NyxUniformSpline{};
    flight.Init(3, false);
    splashScript = OrnAnimScript{};
    splashScriptLoaded = false;
    splashAnim = nullptr;
    splashModel = bombModel = nullptr;
    owner = nullptr;
    ownerCollision = nullptr;
    place.SetIdentity();
    matrix = &place;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

// Can be called again without building anything twice: each model is created only while its
// pointer is null, and the splash script is loaded only once. Without the script the splash model
// is created with no animation and splashAnim stays null, which makes Update end a splash at once.
void WaterBomb::CreateGeometry() {
    OrnProp::CreateGeometry();
    Model* typeModel = descriptor ? descriptor->model : nullptr;
    if (typeModel && !bombModel) bombModel = Model::Create(typeModel->GetName(), nullptr);
    if (!splashScriptLoaded) splashScriptLoaded = splashScript.Init(kSplashName);
    splashAnim = splashScriptLoaded ? splashScript.GetAnim("splash") : nullptr;
    if (!splashModel)
        splashModel =
            Model::Create(kSplashName, splashScriptLoaded ? splashScript.GetAnimName() : nullptr);
}

// The bomb destroys the two models it created, but only forgets its owner and the owner's
// collision, which it never owned. splashAnim came from splashScript, so it is cleared along with
// the script.
void WaterBomb::Deinit() {
    OrnProp::Deinit();
    flight.Deinit();
    if (bombModel) bombModel->Destroy();
    if (splashModel) splashModel->Destroy();
    bombModel = splashModel = nullptr;
    if (splashScriptLoaded) splashScript.Deinit();
    splashScriptLoaded = false;
    splashAnim = nullptr;
    owner = nullptr;
    ownerCollision = nullptr;
}

// Stops the flight and the splash but keeps the models, the script and the owner, so the bomb can
// be carried and thrown again without CreateGeometry.
void WaterBomb::Reset() {
    OrnProp::Reset();
    shown = thrown = splashing = false;
}

// For the carrying phase: once thrown, the arc alone moves the bomb and calls here are ignored
// until Burst or Reset clears thrown.
void WaterBomb::SetPos(const OrnVector3& p) {
    if (thrown) return;
    position = p;
    place.SetTranslation(p);
    PlaceScaled(bombModel, kBombScale, p);
}

// The collision is kept only together with a prop, so passing a null prop clears both. HitLevel
// switches this collision off during its ray.
void WaterBomb::SetOwner(OrnProp* prop, OrnCollisionInfo* collision) {
    owner = prop;
    ownerCollision = prop ? collision : nullptr;
}

// Builds a three-node arc from the current position to the target. The random offset, 0.2 to 1
// unit in the horizontal plane, shifts only the middle node, so throws differ slightly in shape
// but still end exactly at the target. For a distance of 400, the middle node lies 200 along the
// line and 100 above it.
void WaterBomb::Throw(const OrnVector3& target) {
    const float r = OrnRand_Float(0.2f, 1.0f);
    const float heading = OrnRand_Float(-kPi, kPi);
    const OrnVector3 aim = target + OrnVector3(std::cos(heading), 0.0f, std::sin(heading)) * r;
    const OrnVector3 v = aim - position;
    float distance = v.Magnitude();
    OrnVector3 u = v;
    // At almost no distance the division would blow up. With distance set to 0, the unscaled u is
    // multiplied by 0 below and the middle node falls on the position.
    if (distance <= 0.000001f)
        distance = 0.0f;
    else
        u = v * (1.0f / distance);
    const OrnVector3 middle =
        position + u * (0.5f * distance) + OrnVector3(0.0f, kArcRise * distance, 0.0f);
    // The same spline serves each throw, so the old nodes and length are dropped before the new
    // ones are added.
    flight.numNodes = 0;
    flight.length = 0.0f;
    flight.AddNode(position);
    flight.AddNode(middle);
    flight.AddNode(target);
    // A throw at its own position has no arc to fly: it is at the arc's end at once.
    if (flight.length > 0.0f) {
        // flightT runs from 0 to 1, so dividing by the length gives the same speed on short and
        // long arcs: a length of 500 gives a rate of 2, which is half a second of flight.
        flightRate = kFlightSpeed / flight.length;
        flightT = 0.0f;
    } else {
        flightRate = 0.0f;
        flightT = 1.0f;
        stepLength = 0.0f;
    }
    thrown = true;
}

// Tests the segment flown in this update, not just its end: at 1000 units a second and 60 updates
// a second the bomb covers about 17 units at a time. The sphere's centre is raised by its own
// radius, so its lowest point is at the hero's position. A hit hurts the hero here, before Burst
// runs.
bool WaterBomb::HitHero(const OrnVector3& from, OrnVector3* at) {
    Character* hero = gb.HeroCharacter();
    if (!hero) return false;
    const float radius = hero->movement.radius;
    const OrnVector3 centre = hero->GetPosition() + OrnVector3(0.0f, radius, 0.0f);
    GameCollisionResult hit{};
    if (!Tools_RayToSphere(from, position, centre, radius, &hit)) return false;
    Hero_Hurt(kHeroHurtImpact | kHeroHurtShieldable);
    *at = hit.point;
    return true;
}

bool WaterBomb::HitLevel(const OrnVector3& from, OrnVector3* at) {
    // Its thrower's own body is not in the bomb's way.
    const bool wasOn = ownerCollision && ownerCollision->enabled;
    // Switched off only if it was on, and restored before the result is looked at, so both returns
    // leave the thrower's collision as they found it.
    if (wasOn) ownerCollision->enabled = false;
    OrnCollisionResult hit;
    hit.Init();
    const bool any = OrnCollision_RayCollide(from, position, &hit, ORN_COLLISION_ALL, 0);
    if (wasOn) ownerCollision->enabled = true;
    if (!any) return false;
    *at = hit.point;
    return true;
}

// Checks the bomb's present point rather than the segment, and needs it strictly below the
// surface. The contact is lifted back to the surface so that the splash sits on the water.
bool WaterBomb::HitWater(OrnVector3* at) {
    float surface = 0.0f;
    if (!OrnWater_GetHeight(position, &surface, 0.0f, kWaterReach, nullptr)) return false;
    if (!(position.y < surface)) return false;
    *at = OrnVector3(position.x, surface, position.z);
    // Must be set before Burst, because SpawnSplash starts the splash clip only if it is already
    // true. Hits on the hero or the level leave it alone and so get particles and sound without
    // starting the clip.
    splashing = true;
    return true;
}

// Moves the bomb to the contact point first, since Update places both models from position
// afterwards. Clearing thrown ends the flight and lets SetPos work again.
void WaterBomb::Burst(const OrnVector3& at, const char* what) {
    position = at;
    shown = thrown = false;
    if (trace)
        OSReport("bomb: burst %s at %.0f %.0f %.0f\n", what, double(at.x), double(at.y),
                 double(at.z));
    SpawnSplash(at);
}

void WaterBomb::Update() {
    OrnProp::Update();
    if (thrown) {
        const OrnVector3 from = position;
        if (flightT < 1.0f) {
            flightT = flightT + flightRate * gUpdateTimeDelta;
            flightT = flightT < 0.0f ? 0.0f : flightT > 1.0f ? 1.0f : flightT;
            float inverse = 1.0f;
            position = flight.GetMeasure(flightT, &NyxSpline_PositionMixer, &inverse);
            // The clamp at 1 can cut the last step of the arc short, so only steps ending before
            // 0.8 are measured. The latest of them becomes the distance moved in each update once
            // the arc is over.
            if (flightT < kMeasuredBefore) stepLength = (position - from).Magnitude();
        } else {
            // Past its arc it goes straight on along the arc's last direction.
            float inverse = 1.0f;
            const OrnVector3 d = flight.GetMeasure(1.0f, &NyxSpline_VelocityMixer, &inverse);
            position = position + d * inverse * stepLength;
        }
        // The order decides what a step that meets several things counts as: hero before level
        // before water. The chain allows one burst per update.
        OrnVector3 at;
        if (HitHero(from, &at))
            Burst(at, "hero");
        else if (HitLevel(from, &at))
            Burst(at, "level");
        else if (HitWater(&at))
            Burst(at, "water");
        place.SetTranslation(position);
        PlaceScaled(bombModel, kBombScale, position);
    }
    // Runs after the flight part, so a splash begun by HitWater is animated and placed in the same
    // update. It ends with its clip, or at once if the model or the clip is missing.
    if (splashing) {
        if (splashScript.current.state & kAnimStateEnded || !splashModel || !splashAnim) {
            splashing = false;
        } else {
            if (splashModel->animation) {
                splashScript.Animate(splashModel->animation, -1);
                splashScript.Apply(splashModel->animation, -1);
            }
            PlaceScaled(splashModel, kSplashScale, position);
        }
    }
}

void WaterBomb::SpawnSplash(const OrnVector3& at) {
    splashPosition = at;
    // Without the particle system the burst still plays its clip and sound. A failed
    // CreateParticle skips that particle only.
    if (WaterSplashParticleSystem* system = gb.waterSplashParticleSystem) {
        for (int i = 0; i < kSplashParticles; i++) {
            OrnParticle* p = system->CreateParticle();
            if (!p) continue;
            // One draw at a time, in a fixed order.
            const float ox = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            // Height offsets start at 0, so no particle begins below the contact point.
            const float oy = OrnRand_Float(&viewSeed, 0.0f, 20.0f);
            const float oz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            p->position = OrnVector4(at.x + ox, at.y + oy, at.z + oz, 1.0f);
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->sizeScale = 1.0f;
            d->alphaScale = 1.0f;
            // Thrown wider one way than the other in x and z, as the splash was tuned.
            const float vx = OrnRand_Float(&viewSeed, -300.0f, 600.0f);
            const float vy = OrnRand_Float(&viewSeed, 200.0f, 600.0f);
            const float vz = OrnRand_Float(&viewSeed, -300.0f, 600.0f);
            d->velocity = OrnVector3(vx, vy, vz);
            d->spin = OrnRand_Float(&viewSeed, -kPi, kPi);
        }
    }
    if (splashing && splashAnim) splashScript.SetAnim(splashAnim, 1.0f, 0.0f, kSetAnimRestart);
    // Takes the address of a member, which lasts as long as the bomb and does not change when
    // SetPos moves position.
    NyxSound_Play3d(kWaterBombSplashSound, &splashPosition, 0, -1, 0.0f, 0.0f);
}

void WaterBomb::Draw() {
    OrnProp::Draw();
    if (shown && bombModel) bombModel->Draw(nullptr);
    if (splashing && splashModel) splashModel->Draw(nullptr);
}
