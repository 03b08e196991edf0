// The electric fence's visible side: the pulse between its posts, fading up and down with the
// barrier, two rows of glow over the gap (thinned with the hero's distance, built up from the
// post in the last two seconds before it goes live) and the laser gate's sparks.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "game/effects/electricfence.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/props/hazards/seasetpieces.h"

namespace {

// Draws an electric fence from its current state: Draw decides whether the glow rows are due,
// steps the beam colour towards lit or dark and hands both ends to a shared effect. The two row
// methods differ only in height and meet in DrawRow, which feeds both from one clock and scatters
// particles along the line to secondaryTarget. buildUp ties the parts together: DrawRow widens it
// and Draw's fade-out sets it back to zero. DrawSparks keeps a clock of its own and is not called
// from Draw.
const float kTopRow = 350.0f;
const float kBottomRow = 50.0f;
const float kNearRows = 2000.0f;
const float kMiddleRows = 3000.0f;
const int kMiddleEvery = 5;
const int kFarEvery = 10;
const float kBuildUpSeconds = 2.0f;
const float kBuildUpStep = 10.0f;
const float kRowMargin = 100.0f;
const float kFadeRate = 2.0f;
const int kRowPasses = 3;
const float kGlow = 0.3f;
const float kSpin = 0.628318548f;

// One glow particle at a point: the look and drift the rows and the sparks share.
void Glow(OrnParticle* p, const OrnVector3& at) {
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->colour.x = p->colour.y = p->colour.z = kGlow;
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
    data->sizeScale = OrnRand_Float(&viewSeed, 1.0f, 10.0f);
    // Named locals fix the order in which the three random numbers are taken; C++ leaves the order
    // of evaluating call arguments open.
    const float vx = OrnRand_Float(-5.0f, -3.0f);
    const float vy = OrnRand_Float(-5.0f, 5.0f);
    const float vz = OrnRand_Float(-5.0f, 5.0f);
    data->velocity = OrnVector3(vx, vy, vz);
    data->spin = OrnRand_Float(&viewSeed, -kSpin, kSpin);
    data->alphaScale = 1.0f;
}

} // namespace

void ElectricFence::Draw() {
    NyxProp::Draw();
    if (Subtype() == kFenceLaserGate || !secondaryTarget || disabled || !matrix) return;
    const OrnVector3 at = matrix->GetTranslation();
    const Character* hero = gb.HeroCharacter();
    // Without a hero the fence is drawn as from far off.
    const float d =
        hero ? std::sqrt((hero->GetPosition() - at).MagnitudeSquared()) : kMiddleRows + 1.0f;
    drawCounter++;
    if (on) {
        // Up to 2000 away the rows are fed on every draw, up to 3000 when the counter reaches 5,
        // 10, 15, and beyond that at 10, 20, 30. rowClock moves only inside DrawRow, so skipped
        // draws are not made up for later.
        const bool due = d <= kNearRows || (d <= kMiddleRows ? drawCounter % kMiddleEvery == 0
                                                             : drawCounter % kFarEvery == 0);
        if (due) {
            DrawTopRowParticles(false);
            DrawBottomRowParticles(false);
        }
    } else if (timer <= kBuildUpSeconds) {
        DrawTopRowParticles(true);
        DrawBottomRowParticles(true);
    }
    const float step = kFadeRate * gUpdateTimeDelta;
    // At 2.0 per second a full fade takes half a second. Testing x alone is enough because the
    // three channels move by the same step. buildUp is cleared on each fading draw, so the glow
    // spreads from draw to draw only once the colour is down to zero.
    if (!on && colour.x > 0.0f) {
        colour.x -= step;
        colour.y -= step;
        colour.z -= step;
        if (colour.x < 0.0f) colour = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
        buildUp = 0.0f;
    } else if (on && colour.x < 1.0f) {
        colour.x += step;
        colour.y += step;
        colour.z += step;
        if (colour.x > 1.0f) colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (gb.electricFenceEffect)
        gb.electricFenceEffect->Add(at, secondaryTarget->matrix->GetTranslation(), colour);
}

void ElectricFence::DrawTopRowParticles(bool buildingUp) {
    DrawRow(kTopRow, buildingUp);
}

void ElectricFence::DrawBottomRowParticles(bool buildingUp) {
    DrawRow(kBottomRow, buildingUp);
}

void ElectricFence::DrawRow(float height, bool buildingUp) {
    if (!secondaryTarget || !secondaryTarget->matrix || !matrix) return;
    const OrnVector3 from = matrix->GetTranslation();
    const OrnVector3 n = Tools_NormaliseOrZero(from - secondaryTarget->matrix->GetTranslation());
    OrnParticleSystem* system = gb.lightParticleSystem;
    for (int pass = 0; pass < kRowPasses; pass++) {
        // Each of the three passes adds the whole frame time, so a row gets three times what
        // rowInterval alone would give.
        rowClock += gUpdateTimeDelta;
        while (rowClock >= rowNextTime) {
            // Moved on before the particle is asked for, so a full or absent system still lets the
            // loop end and leaves no backlog.
            rowNextTime += rowInterval;
            OrnParticle* p = system ? system->CreateParticle() : nullptr;
            if (!p) continue;
            float t;
            if (buildingUp) {
                // Distance from this post. With buildUp at 0 the first particle lands within 1
                // unit, the next within 11, then 21, until buildUp reaches span. Only particles
                // that were really created widen it.
                t = OrnRand_Float(&viewSeed, 0.0f, 1.0f + buildUp);
                if (buildUp < span) buildUp += kBuildUpStep;
            } else {
                t = OrnRand_Float(&viewSeed, kRowMargin, span - kRowMargin);
            }
            // n points from the other post to this one, hence the minus. The height comes from
            // this post alone, so a row stays level.
            const OrnVector3 pos(from.x - n.x * t, from.y + height, from.z - n.z * t);
            Glow(p, pos);
        }
    }
}

void ElectricFence::DrawSparks(OrnVector3 from, OrnVector3 to) {
    (void)to;
    sparkClock += gUpdateTimeDelta;
    OrnParticleSystem* system = gb.lightParticleSystem;
    while (sparkClock >= sparkNextTime) {
        sparkNextTime += sparkInterval;
        OrnParticle* p = system ? system->CreateParticle() : nullptr;
        if (p) Glow(p, from);
    }
}
