/*
 * Moves short-lived particles in the space of a followed matrix. Init has the base system set up
 * with room for a Motion record per particle, CreateParticle clears that record, Emit fills it,
 * and UpdateParticles ages, removes and then moves what is left. Motion holds the working
 * position, and the particle's own position is a copy refreshed on each update.
 */
#include "game/effects/relativeparticles.h"

#include "engine/core/globals.h"
#include "engine/core/math/random.h"

static_assert(sizeof(RocketParticleSystemRelative::Motion) <= kParticleUserBytes,
              "the motion record must fit a particle's block");
static_assert(sizeof(OrnParticleSystem::Data) <= kParticleUserBytes,
              "the engine's particle data must fit a particle's block");

namespace {
const float kStartAge = 0.75f;
const float kEndAge = 2.0f;
} // namespace

void RocketParticleSystemRelative::Init() {
    OrnProp::Init();
    Init(nullptr);
}

void RocketParticleSystemRelative::Init(Matrix* followedMatrix) {
    bool wasActive = active;
    OrnBaseParticleSystem::Init(Descriptor(), int(sizeof(Motion)));
    active = wasActive;
    halfWidth = halfHeight = 10.5f;
    followed = followedMatrix;
}

OrnParticle* RocketParticleSystemRelative::CreateParticle() {
    OrnParticle* p = OrnBaseParticleSystem::CreateParticle();
    if (!p) return nullptr;
    Motion* m = MotionOf(p);
    // Clears what a previous particle may have left in the block; Emit then overwrites all three
    // fields.
    m->position = OrnVector3(0.0f, 0.0f, 0.0f);
    m->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    m->age = 0.0f;
    return p;
}

void RocketParticleSystemRelative::Emit(const OrnVector3& pos, const OrnVector3& vel,
                                        const OrnVector4& colour, float) {
    OrnParticle* p = CreateParticle();
    if (!p) return;
    p->position.x = pos.x;
    p->position.y = pos.y;
    p->position.z = pos.z;
    p->size = OrnRand_Float(0.4f, 0.7f);
    p->colour = colour;
    Motion* m = MotionOf(p);
    m->position = pos;
    m->velocity = vel;
    // Starting at 0.75 leaves 2 - 0.75 = 1.25 seconds to live.
    m->age = kStartAge;
}

void RocketParticleSystemRelative::UpdateParticles() {
    float dt = gUpdateTimeDelta;
    // The particles are drawn with the followed matrix of this update.
    if (followed) systemMatrix = *followed;
    ParticleRec it;
    for (OrnParticle* p = GetFirstParticle(&it); p;) {
        Motion* m = MotionOf(p);
        m->age += dt;
        // Both calls hand back the next particle to test, so the loop has no step of its own;
        // advancing again after a removal would skip one.
        p = m->age >= kEndAge ? DestroyParticle(&it) : GetNextParticle(&it);
    }
    for (OrnParticle* p = GetFirstParticle(&it); p; p = GetNextParticle(&it)) {
        Motion* m = MotionOf(p);
        m->position += m->velocity * dt;
        p->position.x = m->position.x;
        p->position.y = m->position.y;
        p->position.z = m->position.z;
        // Replaces the alpha given to Emit from the first update on: 0.5 at age 1, nearing 0 at
        // age 2. The pass above has already removed ages of 2 and more, so it stays above 0.
        p->colour.w = 1.0f - 0.5f * m->age;
    }
}
