/*
 * Turns elapsed time into a number of new particles with random motion. No state is kept here: the
 * caller owns next and clock and must hand the same pair in on each call, so that time left over
 * from one call counts towards the next.
 */
#include "game/effects/sparkclock.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"

namespace {
const int kPasses = 10;
const float kSparkSize = 0.2f;
const float kSparkSpin = 0.6283185f;
} // namespace

void SparkClock_Throw(OrnParticleSystem* system, const OrnVector3& at, float interval, float* next,
                      float* clock, const OrnVector3* colour) {
    if (!system) return;
    // With a frame time of 0.02 and an interval of 0.06, a clock at 0 and next at 0.06 end the
    // call at 0.2 and 0.24, after three sparks.
    for (int i = 0; i < kPasses; i++) {
        if (interval >= 0.0f) *clock += gUpdateTimeDelta;
        while (*clock >= *next && interval >= 0.0f) {
            *next += interval;
            OrnParticle* p = system->CreateParticle();
            // next has already moved on, so a failed creation uses up its interval and draws no
            // random numbers.
            if (!p) continue;
            p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
            if (colour) {
                p->colour.x = colour->x;
                p->colour.y = colour->y;
                p->colour.z = colour->z;
            }
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
            // One draw a statement (several in one call's arguments come in the compiler's order):
            // the last component first, as the stored runs were made.
            const float vz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            const float vy = OrnRand_Float(&viewSeed, 20.0f, 100.0f);
            const float vx = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            data->velocity = OrnVector3(vx, vy, vz);
            data->spin = OrnRand_Float(&viewSeed, -kSparkSpin, kSparkSpin);
            data->sizeScale = kSparkSize;
            data->alphaScale = 1.0f;
        }
    }
}
