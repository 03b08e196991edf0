/*
 * Simulates falling sparks that either glance off nearby surfaces or, when the descriptor's splats
 * field is set, leave decals on them. Each particle carries a Motion record with its real
 * position, velocity and age; UpdateParticles ages, moves and turns the particles and calls
 * HitSurface for those that asked for surfaces. HitSurface takes a free SplatEmitter from a fixed
 * pool, and UpdateSplats walks it through wiggle, slide and fade until it is free again. Draw
 * shows the particles first and then the decals in use.
 */
#include "game/effects/sparkparticles.h"

#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"

static_assert(sizeof(SparkParticleSystem::Motion) <= kParticleUserBytes,
              "the spark's motion record must fit a particle's block");

namespace {
const float kMaxAge = 2.0f;
const float kFallAccel = 500.0f;
const float kMaxFallSpeed = 500.0f;
const float kDrag = 0.5f;
const float kRayLength = 25.0f;
const float kDeflectKeep = 0.75f;
// Twice the area of the smallest triangle that takes a splat (25 square units), squared.
const float kMinSplatCrossSq = 2500.0f;
const float kSplatLift = 5.0f;
const float kSplatSize = 0.5f;
const float kFloorNormalY = 0.45f;
const float kWiggleSeconds = 1.0f;
const float kSlideSeconds = 3.0f;
const float kFadeSeconds = 1.0f;
const float kTiny = 0.000001f;

// Normalised only when long enough; otherwise left as it is.
OrnVector3 NormaliseIfLong(const OrnVector3& v) {
    float sq = v.MagnitudeSquared();
    return sq > kTiny ? v * (1.0f / sqrtf(sq)) : v;
}

bool gSplatMaterialWarned = false;
} // namespace

// ---- descriptor ----

void SparkParticleSystemDescriptor::Init() {
    OrnBaseParticleSystemDescriptor::Init();
    splats = 0;
}

bool SparkParticleSystemDescriptor::LoadLine(OrnIniLine* line) {
    // The base class sees the line first, so a field it accepts never reaches the test below.
    if (OrnBaseParticleSystemDescriptor::LoadLine(line)) return true;
    if (line->IsField("splats")) {
        splats = line->GetInt(0);
        return true;
    }
    return false;
}

// ---- splats ----

void SplatEmitter::Init(const OrnVector3& pos, const OrnVector4& c, OrnVector3 n,
                        const float& size) {
    position = pos;
    normal = n;
    colour = c;
    width = drip = height = size;
    state = kWiggle;
    alpha = 1.0f;
    timer = kWiggleSeconds;
    wigglePhase = 0.0f;
    if (normal.y >= 0.0f) {
        // A threshold of 0.45 counts surfaces up to about 63 degrees from level as floor. Floor
        // decals get a random turn; steeper ones hang upright and start without a drip.
        if (normal.y >= kFloorNormalY) {
            roll = OrnRand_Float(0.0f, 360.0f);
        } else {
            roll = 0.0f;
            drip = 0.0f;
        }
    } else {
        // An overhang or ceiling: a wall decal pushed behind the surface.
        position -= normal * 20.0f;
        // Flattened only after the push, which needs the real normal. HitSurface placed the decal
        // 5 units in front of the surface, so it ends up 15 behind the hit point.
        normal.y = 0.0f;
        normal = NormaliseIfLong(normal);
        roll = 0.0f;
        drip = 0.0f;
    }
    // Up crossed with the normal gives a level axisV, and axisU then points up the slope. For a
    // normal close to straight up that product shrinks towards zero, so the x axis is used
    // instead.
    if (normal.y < 0.99f) {
        axisV = NormaliseIfLong(Cross(OrnVector3(0, 1, 0), normal));
        axisU = NormaliseIfLong(Cross(normal, axisV));
    } else {
        axisU = NormaliseIfLong(Cross(normal, OrnVector3(1, 0, 0)));
        axisV = NormaliseIfLong(Cross(axisU, normal));
    }
}

void SplatEmitter::WiggleUpdate() {
    // The timer falls from 1 to 0, so the phase advances less each time and the wobble calms down.
    // On a wall the size swings between 0.45 and 0.55 round the starting 0.5.
    wigglePhase += 0.75f * timer;
    if (normal.y < kFloorNormalY) width = height = 0.05f * (10.0f + sinf(wigglePhase));
}

void SplatEmitter::SlideUpdate() {
    if (normal.y >= kFloorNormalY) return;
    // f falls from 1 to 0, so the drip runs quickly at first and then settles. The steps are per
    // call and not scaled by time: 30 calls a second lengthen drip by about 1.1 over the three
    // seconds.
    float f = timer / kSlideSeconds;
    drip += 0.024f * f;
    width -= 0.006f * f;
}

void SplatEmitter::FadeUpdate() {
    // The timer serves directly as opacity because the fade lasts exactly 1 second; another
    // kFadeSeconds would need a division here.
    alpha = timer;
}

void SplatEmitter::Draw(Material* material) {
    bool floor = normal.y >= kFloorNormalY;
    OrnVector3 x = axisV, y = axisU;
    // Turns the two axes about the normal, which keeps a floor decal flat on its surface.
    if (floor) {
        float c = cosf(roll), s = sinf(roll);
        x = axisV * c + axisU * s;
        y = axisU * c - axisV * s;
    }
    Matrix m;
    m.SetIdentity();
    x = x * width;
    y = y * height;
    // The rows are the scaled axes, the normal and the position, so a local width of 100 with
    // width 0.5 covers 50 units.
    m.m[0][0] = x.x, m.m[0][1] = x.y, m.m[0][2] = x.z;
    m.m[1][0] = y.x, m.m[1][1] = y.y, m.m[1][2] = y.z;
    m.m[2][0] = normal.x, m.m[2][1] = normal.y, m.m[2][2] = normal.z;
    m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z;
    Effects_UseMaterial(material);
    OrnSetMatrix(m);
    OrnPrimitive(kOrnPrimStrip, 1);
    OrnSetColour(colour.x, colour.y, colour.z, alpha);
    if (floor) {
        static const float kCorners[4][4] = {
            {-50, 50, 0, 0}, {50, 50, 0.5f, 0}, {-50, -50, 0, 1}, {50, -50, 0.5f, 1}};
        OrnBegin(4);
        for (const auto& c : kCorners) {
            OrnSetTexCoord1(c[2], c[3]);
            OrnSetPosition(c[0], c[1], 0.0f);
        }
    } else {
        // Only the stretch between the second and third rows grows with drip; the cap of 20 and
        // the tail of 75 keep their length. A drip of 0 puts both rows at -20 and the end at -95,
        // a drip of 1 gives -120 and -195. Walls use the right half of the texture, floors the
        // left.
        float ys[4] = {0.0f, -20.0f, -(100.0f * drip + 20.0f), -(100.0f * drip + 95.0f)};
        float vs[4] = {0.0f, 0.2f, 0.4f, 1.0f};
        OrnBegin(8);
        for (int row = 0; row < 4; row++) {
            OrnSetTexCoord1(0.5f, vs[row]);
            OrnSetPosition(-50.0f, ys[row], 0.0f);
            OrnSetTexCoord1(1.0f, vs[row]);
            OrnSetPosition(50.0f, ys[row], 0.0f);
        }
    }
    OrnEnd();
}

// ---- the system ----

void SparkParticleSystem::Init() {
    OrnProp::Init();
    OrnBaseParticleSystem::Init(Descriptor(), int(sizeof(Motion)));
    halfWidth = halfHeight = 10.5f;
    shape.Init("bla");
    splatMaterial =
        Effects_CreateMaterial("gumSplat_FX", "SparkParticleSystem", &gSplatMaterialWarned);
    // The pool is made whether or not splats are on. If the allocation fails the pointer stays
    // null, and the code that uses the pool tests for that.
    splatPool = ORN_NEW SplatEmitter[kSplatCount];
    if (splatPool)
        for (int i = 0; i < kSplatCount; i++)
            splatPool[i].state = SplatEmitter::kFree;
}

void SparkParticleSystem::Deinit() {
    OrnBaseParticleSystem::Deinit();
    shape.Deinit();
    if (splatPool) OrnHeap::FreeFromAnyHeap(splatPool, nullptr, 0);
    splatPool = nullptr;
    if (splatMaterial) splatMaterial->Destroy();
    splatMaterial = nullptr;
}

bool SparkParticleSystem::SplatMode() const {
    auto* d = static_cast<SparkParticleSystemDescriptor*>(descriptor);
    return d && d->splats != 0;
}

OrnParticle* SparkParticleSystem::CreateParticle() {
    OrnParticle* p = OrnBaseParticleSystem::CreateParticle();
    if (!p) return nullptr;
    // The record lies in the particle's own block, so it is filled afresh for each new particle.
    Motion* m = MotionOf(p);
    m->position = OrnVector3(0.0f, 0.0f, 0.0f);
    m->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    m->age = 0.0f;
    m->baseSize = 1.0f;
    m->sizeJitter = 1.0f;
    return p;
}

void SparkParticleSystem::Emit(const OrnVector3& pos, const OrnVector3& vel,
                               const OrnVector4& colour, float, const bool& surface) {
    OrnParticle* p = CreateParticle();
    if (!p) return;
    p->position.x = pos.x;
    p->position.y = pos.y;
    p->position.z = pos.z;
    // Holds until the first update, which sets the size from baseSize and the jitter.
    p->size = OrnRand_Float(0.4f, 0.7f);
    p->colour = colour;
    Motion* m = MotionOf(p);
    m->position = pos;
    m->velocity = vel;
    m->sizeJitter = 1.0f;
    m->surface = surface;
}

// Looks 25 units ahead along the motion, so a spark reacts shortly before it touches. Without a
// hit nothing changes.
void SparkParticleSystem::HitSurface(OrnParticle* p, Motion* m, const OrnVector3& dir) {
    OrnCollisionResult hit{};
    hit.Init();
    if (!OrnCollision_RayCollide(m->position, m->position + dir * kRayLength, &hit,
                                 OrnCollisionMode(5), 0))
        return;
    OrnVector3 n = NormaliseIfLong(hit.normal);
    if (!SplatMode()) {
        float speed = m->velocity.Magnitude();
        OrnVector3 v = NormaliseIfLong(m->velocity);
        // Adding the normal bends the path away from the surface. A spark at speed 100 falling at
        // 45 degrees on level ground has direction (0.71, -0.71) and leaves at about (69, 29),
        // which is speed 75. Head on, the sum is zero and the spark stops until gravity takes it
        // again.
        m->velocity = NormaliseIfLong(v + n) * (kDeflectKeep * speed);
        return;
    }
    OrnVector3 verts[4];
    if (!OrnCollision_GetTriVerts(hit, verts)) return;
    OrnVector3 e1 = verts[1] - verts[0], e2 = verts[2] - verts[0];
    // On a triangle too small for a decal the spark simply flies on, as it does when no pool entry
    // is free.
    if (Cross(e1, e2).MagnitudeSquared() <= kMinSplatCrossSq || !splatPool) return;
    for (int i = 0; i < kSplatCount; i++) {
        if (splatPool[i].state != SplatEmitter::kFree) continue;
        splatPool[i].Init(hit.point + n * kSplatLift, p->colour, n, kSplatSize);
        // Marks the spark as spent; the first loop of the next UpdateParticles removes it.
        m->age = kMaxAge;
        return;
    }
}

void SparkParticleSystem::UpdateParticles() {
    float dt = gUpdateTimeDelta;
    ParticleRec it;
    // The loop has no step of its own: DestroyParticle hands back the particle to go on with, so
    // removing one skips none. Ageing runs as a separate pass, and the second loop moves only the
    // survivors.
    for (OrnParticle* p = GetFirstParticle(&it); p;) {
        Motion* m = MotionOf(p);
        m->age += dt;
        p = m->age >= kMaxAge ? DestroyParticle(&it) : GetNextParticle(&it);
    }
    View* view = View::pCurrentView;
    for (OrnParticle* p = GetFirstParticle(&it); p; p = GetNextParticle(&it)) {
        Motion* m = MotionOf(p);
        // Starting from rest, a spark reaches the limit of 500 after one second. Drag acts on x
        // and z only.
        m->velocity.y -= kFallAccel * dt;
        if (m->velocity.y < -kMaxFallSpeed) m->velocity.y = -kMaxFallSpeed;
        m->velocity.x -= kDrag * m->velocity.x * dt;
        m->velocity.z -= kDrag * m->velocity.z * dt;
        // With the defaults from CreateParticle the size flickers between 0 and 2 at each update.
        p->size = m->baseSize + m->sizeJitter * OrnRand_Float(&viewSeed, -1.0f, 1.0f);
        m->position += m->velocity * dt;
        p->position.x = m->position.x;
        p->position.y = m->position.y;
        p->position.z = m->position.z;
        // The sprite turns along the motion as the camera sees it.
        OrnVector3 d = NormaliseIfLong(m->velocity);
        if (view) {
            const float(*w)[4] = view->viewMatrix.m;
            float dx = d.x * w[0][0] + d.y * w[1][0] + d.z * w[2][0];
            float dy = d.x * w[0][1] + d.y * w[1][1] + d.z * w[2][1];
            float dz = d.x * w[0][2] + d.y * w[1][2] + d.z * w[2][2];
            // Row 1 is the up axis as the view sees it, so c tells how far the motion points
            // upwards: 1 gives angle 0, 0 gives a quarter turn and -1 a half turn. The sign of dx
            // then picks the side.
            float c = dx * w[1][0] + dy * w[1][1] + dz * w[1][2];
            float angle = float(M_PI) * (1.0f - c) * 0.5f;
            if (dx > 0.0f) angle = -angle;
            p->angle = angle;
            p->sinAngle = sinf(angle);
            p->cosAngle = cosf(angle);
        }
        // The factor 0.5 is tied to kMaxAge: opacity reaches 0 at age 2, just when the spark is
        // removed.
        p->colour.w = 1.0f - 0.5f * m->age;
        if (m->surface) HitSurface(p, m, d);
    }
    // Runs after the sparks, so a decal made in this update already loses its first time step
    // here.
    if (SplatMode()) UpdateSplats(dt);
}

void SparkParticleSystem::UpdateSplats(float dt) {
    if (!splatPool) return;
    for (int i = 0; i < kSplatCount; i++) {
        SplatEmitter& s = splatPool[i];
        // When a timer runs out the next state starts with its full time and does its first step
        // in the following update. A freed entry can be taken by HitSurface again.
        switch (s.state) {
        case SplatEmitter::kWiggle:
            s.timer -= dt;
            if (s.timer <= 0.0f) {
                s.state = SplatEmitter::kSlide;
                s.timer = kSlideSeconds;
            } else {
                s.WiggleUpdate();
            }
            break;
        case SplatEmitter::kSlide:
            s.timer -= dt;
            if (s.timer <= 0.0f) {
                s.state = SplatEmitter::kFade;
                s.timer = kFadeSeconds;
            } else {
                s.SlideUpdate();
            }
            break;
        case SplatEmitter::kFade:
            s.timer -= dt;
            if (s.timer <= 0.0f) {
                s.state = SplatEmitter::kFree;
                s.timer = 0.0f;
            } else {
                s.FadeUpdate();
            }
            break;
        default:
            break;
        }
    }
}

void SparkParticleSystem::Draw() {
    OrnBaseParticleSystem::Draw();
    if (!SplatMode() || !splatPool) return;
    View* view = View::pCurrentView;
    // The old setting is kept and put back, since the view is shared with whatever is drawn next.
    bool oldDepthWrite = view ? view->depthWriteDisabled : false;
    if (view) view->depthWriteDisabled = true;
    for (int i = 0; i < kSplatCount; i++)
        if (splatPool[i].state != SplatEmitter::kFree) splatPool[i].Draw(splatMaterial);
    if (view) view->depthWriteDisabled = oldDepthWrite;
}
