// The foot-step bursts: each particle is asked of the system called; a refused particle is
// skipped, and its random draws are not made (the pool decides nothing else).
#include "engine/core/math/random.h"
#include "game/effects/gameparticles.h"

namespace {

const float kThrowShrink = 0.7f;

// The velocity, size scale and alpha scale of a new particle.
void SetMotion(OrnParticle* p, const OrnVector3& velocity, float sizeScale, float alphaScale) {
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->velocity = velocity;
    d->sizeScale = sizeScale;
    d->alphaScale = alphaScale;
}

void SetPosition(OrnParticle* p, float x, float y, float z) {
    p->position.x = x;
    p->position.y = y;
    p->position.z = z;
}

// The grass, gravel and water bursts: a point in a square of half-side spread round pos, an
// upward speed in [vyLo, vyHi), and in the directional form k times dir added (k from 0.2).
void EmitGround(OrnParticleSystem* s, int count, float strength, const OrnVector3& pos,
                const OrnVector3* dir, float spread, float vyLo, float vyHi) {
    float k = 0.2f;
    for (int i = 0; i < count; i++, k *= kThrowShrink) {
        OrnParticle* p = s->CreateParticle();
        if (!p) continue;
        float px = OrnRand_Float(-spread, spread);
        float pz = OrnRand_Float(-spread, spread);
        float vy = OrnRand_Float(vyLo, vyHi);
        SetPosition(p, pos.x + px, pos.y, pos.z + pz);
        OrnVector3 v =
            dir ? OrnVector3(dir->x * k, dir->y * k + vy, dir->z * k) : OrnVector3(0.0f, vy, 0.0f);
        SetMotion(p, v, strength, 1.0f);
    }
}

} // namespace

void FootDustParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos) {
    for (int i = 0; i < count; i++) {
        OrnParticle* p = CreateParticle();
        if (!p) continue;
        float rx = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        float ry = OrnRand_Float(&viewSeed, 6.0f, 10.0f);
        float rz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        SetPosition(p, pos.x + rx * strength, pos.y + ry * strength, pos.z + rz * strength);
        SetMotion(p, OrnVector3(rx, ry, rz), strength, 0.1f * strength);
    }
}

void FootDustParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos,
                                      const OrnVector3& dir) {
    float k = 1.0f;
    for (int i = 0; i < count; i++, k *= kThrowShrink) {
        OrnParticle* p = CreateParticle();
        if (!p) continue;
        float vx = OrnRand_Float(&viewSeed, -40.0f, 40.0f);
        float vy = OrnRand_Float(&viewSeed, 6.0f, 10.0f);
        float vz = OrnRand_Float(&viewSeed, -40.0f, 40.0f);
        float px = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        float pz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        SetPosition(p, pos.x + px, pos.y, pos.z + pz);
        SetMotion(p, OrnVector3(dir.x * k + vx, dir.y * k + vy, dir.z * k + vz), strength,
                  0.1f * strength);
    }
}

void FootGrassParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos) {
    EmitGround(this, count, strength, pos, nullptr, 10.0f, 10.0f, 20.0f);
}

void FootGrassParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos,
                                       const OrnVector3& dir) {
    EmitGround(this, count, strength, pos, &dir, 10.0f, 10.0f, 20.0f);
}

// The spread gravel's upper bound is the float just above 30, its directional form's speed
// lies lower.
void FootGravelParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos) {
    EmitGround(this, count, strength, pos, nullptr, 20.0f, 20.0f, 30.000002f);
}

void FootGravelParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos,
                                        const OrnVector3& dir) {
    EmitGround(this, count, strength, pos, &dir, 20.0f, 10.0f, 20.0f);
}

void FootWaterParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos) {
    EmitGround(this, count, strength, pos, nullptr, 10.0f, 20.0f, 40.0f);
}

void FootWaterParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos,
                                       const OrnVector3& dir) {
    EmitGround(this, count, strength, pos, &dir, 10.0f, 20.0f, 40.0f);
}

// Ripples lie where they fall: a point round pos and no velocity.
void FootRippleParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos) {
    for (int i = 0; i < count; i++) {
        OrnParticle* p = CreateParticle();
        if (!p) continue;
        float px = OrnRand_Float(-20.0f, 20.0f);
        float pz = OrnRand_Float(-20.0f, 20.0f);
        SetPosition(p, pos.x + px, pos.y, pos.z + pz);
        OrnParticleSystem::DataOf(p)->sizeScale = strength;
    }
}

void FootRippleParticleSystem::EmitStep(int count, float strength, const OrnVector3& pos,
                                        const OrnVector3&) {
    FootRippleParticleSystem::EmitStep(count, strength, pos);
}
