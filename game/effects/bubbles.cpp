/*
 * Simulates rising bubbles and sets up the plankton field. Each bubble's true path lives in a
 * Motion record in its particle's user block; the update integrates that record and writes the
 * particle's visible position and colour from it. The spawner feeds the shared system through the
 * game globals and skips emission when there is none. Plankton leaves movement and drawing to the
 * engine's generator, giving it a settings record, a wobble table built on first use and a
 * reference point shared by all fields.
 */
#include "game/effects/bubbles.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/view.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

// The header's packing to 4 makes the alignment half hold although Motion contains a pointer. A
// field added to Motion counts against the size half.
static_assert(sizeof(BubbleParticleSystem::Motion) <= kParticleUserBytes &&
                  alignof(BubbleParticleSystem::Motion) <= 4,
              "the bubble's motion record must fit a particle's 4-byte aligned block");

namespace {
const float kSpriteScale = 10.5f;
const float kMaxAge = 4.0f;
const float kTopRise = 200.0f;
const float kDrag = 0.5f;
const float kPhaseDecay = 2.0f;
// Tied to kMaxAge: 0.25 * 4 s = 1, so a bubble reaches zero brightness just as it expires. Change
// the two together.
const float kFade = 0.25f;
const float kSpawnerRange = 4000.0f;
const float kSpawnerInterval = 1.0f / 3.0f;
const float kSpawnerSpread = 20.0f;
const float kTwoPi = 2.0f * float(M_PI);

// Rows of (point, next point - point); each coordinate of the point rounded to one decimal.
float gWobbleEnv2[16 * 6];
bool gWobbleEnv2Made = false;

float Round1(float v) {
    return roundf(v * 10.0f) / 10.0f;
}

// Fills a closed path: X and Z go once round a circle of radius 10 while Y swings twice between
// -10 and 10. Row 0 starts at (0, -10, 10) and row 1 at (3.8, -7.1, 9.2), so row 0's difference is
// (3.8, 2.9, -0.8).
void MakeWobbleEnv2() {
    if (gWobbleEnv2Made) return;
    const float pi = float(M_PI);
    for (int k = 0; k < 16; k++) {
        float* row = gWobbleEnv2 + k * 6;
        row[0] = Round1(10.0f * sinf(float(k) * pi / 8.0f));
        row[1] = Round1(-10.0f * cosf(float(k) * pi / 4.0f));
        row[2] = Round1(10.0f * cosf(float(k) * pi / 8.0f));
    }
    // A second pass, because a difference needs the next row's point already made. Row 15 wraps to
    // row 0, which closes the path.
    for (int k = 0; k < 16; k++) {
        float* row = gWobbleEnv2 + k * 6;
        const float* next = gWobbleEnv2 + ((k + 1) % 16) * 6;
        for (int i = 0; i < 3; i++)
            row[3 + i] = Round1(next[i] - row[i]);
    }
    gWobbleEnv2Made = true;
}
} // namespace

// ---- the shared bubble system ----

void BubbleParticleSystem::Init() {
    OrnProp::Init();
    OrnBaseParticleSystem::Init(Descriptor(), int(sizeof(Motion)));
    halfWidth = halfHeight = kSpriteScale;
}

void BubbleParticleSystem::Deinit() {
    OrnBaseParticleSystem::Deinit();
}

OrnParticle* BubbleParticleSystem::CreateParticle() {
    OrnParticle* p = OrnBaseParticleSystem::CreateParticle();
    if (!p) return nullptr;
    Motion* m = MotionOf(p);
    m->position = OrnVector3(0.0f, 0.0f, 0.0f);
    m->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    m->phase = 0.0f;
    m->phaseSpeed = 0.0f;
    m->amplitude = 0.0f;
    m->axes = nullptr;
    // Emit does not set the age and relies on this zero; a stale value could end a new bubble at
    // the next update.
    m->age = 0.0f;
    m->buoyancy = 400.0f;
    return p;
}

// Drops the bubble silently when no particle can be had. The axes pointer is stored, not the
// matrix, so the matrix must outlive the bubble, up to 4 s. Size, phase and amplitude are drawn in
// that order; reordering them changes what a given random sequence produces.
void BubbleParticleSystem::Emit(const OrnVector3& pos, const OrnVector3& vel, Matrix* axes,
                                float phaseSpeed, float size, float buoyancy) {
    OrnParticle* p = CreateParticle();
    if (!p) return;
    p->position.x = pos.x;
    p->position.y = pos.y;
    p->position.z = pos.z;
    p->size = size * OrnRand_Float(0.4f, 0.7f);
    Motion* m = MotionOf(p);
    m->position = pos;
    m->velocity = vel;
    m->phase = OrnRand_Float(0.0f, kTwoPi);
    m->phaseSpeed = phaseSpeed;
    m->amplitude = OrnRand_Float(5.0f, 20.0f);
    m->axes = axes;
    m->buoyancy = buoyancy;
}

void BubbleParticleSystem::UpdateParticles() {
    float dt = gUpdateTimeDelta;
    ParticleRec it;
    // Expired bubbles go first, so the second pass sees ages below kMaxAge and its fade factor
    // stays above zero. DestroyParticle returns the particle to continue with, so the loop must
    // not advance again after it.
    for (OrnParticle* p = GetFirstParticle(&it); p;) {
        Motion* m = MotionOf(p);
        m->age += dt;
        p = m->age >= kMaxAge ? DestroyParticle(&it) : GetNextParticle(&it);
    }
    for (OrnParticle* p = GetFirstParticle(&it); p; p = GetNextParticle(&it)) {
        Motion* m = MotionOf(p);
        m->velocity.y += m->buoyancy * dt;
        // Only the upward speed is capped. With buoyancy 400 and a start of 3, the cap is reached
        // after about half a second.
        if (m->velocity.y > kTopRise) m->velocity.y = kTopRise;
        m->velocity.x -= kDrag * m->velocity.x * dt;
        m->velocity.z -= kDrag * m->velocity.z * dt;
        m->position += m->velocity * dt;
        // The wobble goes on a copy; added to the stored position it would pile up frame after
        // frame.
        OrnVector3 at = m->position;
        if (m->axes) {
            const float(*a)[4] = m->axes->m;
            // At phase 0 the whole offset lies along the matrix's second row, and a quarter turn
            // later along its first. With perpendicular unit rows this is a circle of radius
            // amplitude.
            float s = m->amplitude * sinf(m->phase), c = m->amplitude * cosf(m->phase);
            at.x += s * a[0][0] + c * a[1][0];
            at.y += s * a[0][1] + c * a[1][1];
            at.z += s * a[0][2] + c * a[1][2];
            m->phase += m->phaseSpeed * dt;
            m->phaseSpeed -= kPhaseDecay * m->phaseSpeed * dt;
        }
        p->position.x = at.x;
        p->position.y = at.y;
        p->position.z = at.z;
        // All four channels fade together: at 1 s they are 0.75, at 2 s 0.5.
        float k = 1.0f - kFade * m->age;
        p->colour = OrnVector4(k, k, k, k);
    }
}

// ---- the spawner ----

void BubbleSpawnerProp::Init() {
    NyxProp::Init();
    interval = kSpawnerInterval;
    nextEmission = 0.0f;
    clock = 0.0f;
    placement.SetIdentity();
    position = OrnVector3(0.0f, 0.0f, 0.0f);
}

void BubbleSpawnerProp::LoadDone() {
    OrnProp::LoadDone();
    position = loadInfo.pos;
    placement = loadInfo.matrix;
    matrix = &placement;
}

void BubbleSpawnerProp::Update() {
    NyxProp::Update();
    // Without a hero the spawner counts as out of range.
    const Character* hero = gb.HeroCharacter();
    if (!hero) return;
    OrnVector3 d = hero->GetPosition() - position;
    // The clock stands still while the hero is away, so no backlog of bubbles bursts out on
    // return.
    if (d.MagnitudeSquared() > kSpawnerRange * kSpawnerRange) return;
    clock += gUpdateTimeDelta;
    // Catches up after a long frame: a first step of 0.7 s emits three bubbles, for times 0, 1/3
    // and 2/3. The interval must be positive or the loop would not end.
    while (clock >= nextEmission) {
        nextEmission += interval;
        // Both offsets are drawn even without a shared system, so the random stream advances the
        // same either way.
        float rz = OrnRand_Float(-kSpawnerSpread, kSpawnerSpread);
        float rx = OrnRand_Float(-kSpawnerSpread, kSpawnerSpread);
        // A level without the shared system gets no bubbles.
        if (gb.bubbleParticleSystem)
            gb.bubbleParticleSystem->Emit(position + OrnVector3(rx, 0.0f, rz),
                                          OrnVector3(0.0f, 3.0f, 0.0f), nullptr, 5.0f, 3.0f,
                                          400.0f);
    }
}

// ---- plankton ----

bool Plankton::referenceTaken = false;
OrnVector3 Plankton::reference;

const float* Plankton::WobblePath() {
    MakeWobbleEnv2();
    return gWobbleEnv2;
}

void PlanktonDescriptor::Init() {
    OrnPropDescriptor::Init();
    boundsRecord = BoundingVolume{};
    for (int i = 0; i < 3; i++) {
        boundsRecord.min[i] = -50.0f;
        boundsRecord.size[i] = 100.0f;
    }
    // Half the diagonal of the 100-unit cube, about 86.6, so the sphere reaches its corners.
    boundsRecord.radius = sqrtf(3.0f) * 50.0f;
}

void Plankton::Init() {
    OrnProp::Init();
    genType.lineWidth = 1.0f;
    genType.radius = 500.0f;
    genType.drawMode = 2;
    genType.halfWidth = 2.5f;
    genType.halfHeight = 2.5f;
    for (OrnVector4& c : genType.colours)
        c = OrnVector4(1.0f, 1.0f, 1.0f, 0.75f);
    genType.drift[0] = genType.drift[1] = genType.drift[2] = 0.0f;
    genType.count = 500;
    genType.materialName = "fx_108";
    genType.path = WobblePath();
    genType.period = 16.0f;
    genType.phaseRate = 4.0f;
    genType.top = 1e11f;
    genType.bottom = -1e11f;
    gen = OrnParticleGen{};
    position = OrnVector3(0.0f, 0.0f, 0.0f);
    placement.SetIdentity();
}

void Plankton::LoadDone() {
    OrnProp::LoadDone();
    auto* d = static_cast<PlanktonDescriptor*>(descriptor);
    // The volume points into the descriptor itself, so it lives exactly as long as the descriptor
    // does.
    if (d) d->boundingVolume = &d->boundsRecord;
    placement = loadInfo.matrix;
    position = loadInfo.pos;
    matrix = &placement;
    gen.Init(&genType, nullptr);
}

void Plankton::Update() {
    OrnProp::Update();
    gen.Update();
}

void Plankton::Draw() {
    View* view = View::pCurrentView;
    if (!view) return;
    OrnVector3 camera = view->cameraMatrix.GetTranslation();
    // The first field drawn with a current view fixes the reference for all of them; later draws
    // pass the same point while the camera moves on.
    if (!referenceTaken) {
        reference = camera;
        referenceTaken = true;
    }
    gen.Draw(view, camera, reference);
}

// The reference is taken again at the first draw after a level load: kept from an earlier
// level, it would place the motes by where that level's camera first stood.
void Plankton::Deinit() {
    OrnProp::Deinit();
    gen.Deinit();
    referenceTaken = false;
}
