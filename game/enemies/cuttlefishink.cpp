// The cuttlefish's ink shot: its squirt sound, its trail and its growing test sphere.
#include "game/enemies/cuttlefishink.h"

#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/squidink.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {

const float kTinySq = 0.000001f;
const float kTrailSpread = 50.0f; // either side, times the age
const float kTrailSpin = 0.1f;
const float kTrailSink = 100.0f;
const float kTestReach = 300.0f;

} // namespace

// Grows by 80 per second: age 0.25 gives 20, and from 0.625 on it stays at 50.
float CuttleFishInk_Proj_01::RadiusAt(float age) {
    return 10.0f * std::min(8.0f * age, 5.0f);
}

void CuttleFishInk_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    // The kind is written to the descriptor, which the shots of this type share, so each shot
    // stores the same value again.
    if (descriptor) descriptor->projectileKind = kProjectileCuttleFishInk;
    NyxSound_Play3d(kSoundInkSquirt, &position, 0, -1, 0.0f, 0.0f);
}

void CuttleFishInk_Proj_01::Update() {
    Projectile::Update();
    SquidInkParticleSystem* ink = gb.squidInkParticleSystem;
    OrnParticle* p = ink ? ink->CreateParticle() : nullptr;
    // No ink system or no free particle costs only this frame's puff; the shot has already moved.
    if (!p) return;
    // Across the flight, level: the cloud widens sideways with its age.
    OrnVector3 side(velocity.z, 0.0f, -velocity.x);
    const float s2 = side.MagnitudeSquared();
    if (s2 > kTinySq) side = side * (1.0f / std::sqrt(s2));
    // At age 0.5 a puff lands up to 25 to either side.
    const float spread = kTrailSpread * age;
    const OrnVector3 at = position + side * OrnRand_Float(-spread, spread);
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    // The life (40 x (0.1 + age) / 4 s, at most 30) is the ink system's own age limit.
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->spin = kTrailSpin;
    d->velocity = OrnVector3(0.0f, -kTrailSink, 0.0f);
}

bool CuttleFishInk_Proj_01::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    // The owner doubles as the hit flag for the return value, so a leftover one would report a
    // false hit.
    result->owner = nullptr;
    const OrnVector3 mid = (previousPosition + position) * 0.5f;
    // Half the step is added so that both ends of the move lie at least 300 inside the sphere
    // around mid. A step of 50 gives a reach of 325.
    const float reach = kTestReach + (position - mid).Magnitude();
    const int reply =
        SendCollisionTest(&position, nullptr, RadiusAt(age), result, kPropClassHero, mid, reach);
    if (handled) *handled = reply;
    if (result->owner && System_GetCommandLineParameter("trace", false))
        OSReport("cuttle: t=%.2f ink hit reply %d\n", double(gb.levelTime), reply);
    return result->owner != nullptr;
}
