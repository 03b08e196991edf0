// Particle systems: the chunk pool, the base system (keeping, iterating and drawing particles)
// and the general-purpose system (motion, envelope, ageing and the floor).
#include "engine/fx/particles.h"

#include <cmath>
#include <cstring>

#include "console/gx/gx.h"
#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/fx/fxmem.h"
#include "engine/core/tempmem.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"

namespace {

// The pool: one block holding the chunks and the list (null, every chunk, null). Free chunks
// lie below the head, taken ones from the head up to the closing null.
OrnParticleChunk** sList = nullptr;
// Runs from 1, when each chunk is taken, to sTotal + 1, when the whole pool is free, so sHead - 1
// is the number of free chunks. It is 0 while there is no pool.
int sHead = 0;
int sTotal = 0;
void* sBlock = nullptr;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

} // namespace

// Building the pool drops the old one first, so no system may still hold chunks by then. The
// budget is rounded up to whole chunks: 48 particles need 2, 49 need 3. A budget of 0 or less
// gives a pool without chunks, from which nothing can be taken.
void OrnParticleSystem_InitModule(int budget) {
    OrnParticleSystem_DeinitModule();
    sTotal = budget > 0 ? (budget + 23) / 24 : 0;
    int chunkBytes = sTotal * int(sizeof(OrnParticleChunk));
    int listBytes = (sTotal + 2) * int(sizeof(OrnParticleChunk*));
    sBlock = Orn_HeapAlloc(chunkBytes + listBytes);
    if (!sBlock) {
        if (sTotal) OSReport("OrnParticleSystem: no memory for %d chunks\n", sTotal);
        sTotal = 0;
        return;
    }
    auto* chunks = static_cast<OrnParticleChunk*>(sBlock);
    sList = reinterpret_cast<OrnParticleChunk**>(static_cast<u8*>(sBlock) + chunkBytes);
    // The nulls at both ends stop the searches: entry 0 tells AllocChunk that nothing is free, and
    // the last entry ends the loop in FreeChunk.
    sList[0] = nullptr;
    for (int i = 0; i < sTotal; i++) {
        memset(&chunks[i], 0, sizeof(OrnParticleChunk));
        sList[i + 1] = &chunks[i];
    }
    sList[sTotal + 1] = nullptr;
    sHead = sTotal + 1;
}

// Systems keep plain pointers into this block, so they must give their chunks back before it goes.
// With the list null, the other pool functions find no pool and return early.
void OrnParticleSystem_DeinitModule() {
    if (sBlock) Fx_Free(sBlock);
    sBlock = nullptr;
    sList = nullptr;
    sHead = 0;
    sTotal = 0;
}

int OrnParticleSystem_TotalChunks() {
    return sTotal;
}

int OrnParticleSystem_FreeChunks() {
    return sList ? sHead - 1 : 0;
}

// Moves the head down by one, which turns the last free entry into the first taken one. Returns
// null without a pool or when nothing is free. Apart from the userData pointers, the records keep
// what their last user left in them; CreateParticle fills in the rest.
OrnParticleChunk* OrnParticleSystem_AllocChunk(int) {
    if (!sList || !sList[sHead - 1]) return nullptr;
    OrnParticleChunk* c = sList[--sHead];
    c->taken = -1;
    c->count = 0;
    c->prev = c->next = nullptr;
    for (int k = 0; k < kParticlesPerChunk; k++)
        c->particles[k].userData = c->userData[k];
    return c;
}

// Searches only the taken entries, so a chunk that is already free changes nothing. The first
// taken entry fills the gap and the freed chunk goes to the head before the head moves up: with A,
// B, C taken, freeing C leaves B, A taken.
void OrnParticleSystem_FreeChunk(OrnParticleChunk* c) {
    if (!sList || !c) return;
    for (int i = sHead; sList[i]; i++) {
        if (sList[i] != c) continue;
        sList[i] = sList[sHead];
        sList[sHead++] = c;
        c->taken = 0;
        return;
    }
}

// The products are cut, not rounded: 0.5 gives 127.5 and is stored as 127. The clamp keeps each
// component within 8 bits, so the sums never carry into the next byte.
u32 OrnParticle_PackColour(const OrnVector4& c) {
    return (u32(255.0f * Clamp01(c.x)) << 24) + (u32(255.0f * Clamp01(c.y)) << 16) +
           (u32(255.0f * Clamp01(c.z)) << 8) + u32(255.0f * Clamp01(c.w));
}

// ---- descriptor ----
void OrnBaseParticleSystemDescriptor::Init() {
    OrnPropDescriptor::Init();
    for (int i = 0; i < 3; i++) {
        bounds.min[i] = -100000.0f;
        bounds.size[i] = -100000.0f;
    }
    bounds.radius = -100000.0f;
    bounds.spare = 0;
    boundingVolume = &bounds;
    frameCount = 1;
    frameStep = 1.0f;
    frameCountWarned = false;
}

// ---- base system ----
void OrnBaseParticleSystem::Init(OrnBaseParticleSystemDescriptor* desc, int budget) {
    descriptor = desc;
    colour = OrnVector4(1, 1, 1, 1);
    systemMatrix.SetIdentity();
    matrix = &systemMatrix;
    flags = desc ? desc->flags : 0;
    emitPosition = nullptr;
    halfWidth = halfHeight = 500.0f;
    frameOffset = 0.0f;
    // The system stays idle until LoadDone finds it on the global list or a start message arrives.
    active = false;
    updateTicks = drawTicks = peakUpdateTicks = peakDrawTicks = 0;
    // With a source set, this system makes and updates no particles of its own and draws the
    // source's instead.
    sourceSystem = nullptr;
    maxParticles = budget;
    // The list is emptied here, not given back to the pool, so a system that still has particles
    // must destroy them before it is set up again.
    chunks = nullptr;
    chunkCount = particleCount = 0;
    timeOutArmed = false;
    timeOut = 0.0f;
    sceneManager = nullptr;
}

void OrnBaseParticleSystem::LoadDone() {
    OrnProp::LoadDone();
    if (ListKind() & kListGlobal) active = true;
}

void OrnBaseParticleSystem::Deinit() {
    DestroyAllParticles();
    OrnProp::Deinit();
}

// Stopping also throws the particles away, so a later start begins empty.
void OrnBaseParticleSystem::Message(OrnMessage* message) {
    if (message && message->id == kMsgStartUpdate) active = true;
    if (message && message->id == kMsgStopUpdate) {
        active = false;
        DestroyAllParticles();
    }
    OrnProp::Message(message);
}

// The result tells Update whether to go on with this frame: true carries on, false leaves at once.
// Forgetting the scene manager also means that Draw no longer multiplies the tint by alpha.
bool OrnBaseParticleSystem::OnTimeOut() {
    SetSceneManager(nullptr);
    return true;
}

void OrnBaseParticleSystem::SetSceneManager(OrnSceneManager* manager) {
    // Without a scene manager there is nothing to add the prop to: only forget the old one.
    if (manager) manager->AddProp(this);
    sceneManager = manager;
}

// Returns null while inactive, while a source is set or when the pool has run out, so callers must
// check. Room is looked for only in the first chunk; the move below and PostUpdate bring chunks
// with room there. The user data still holds what the slot's last particle left.
OrnParticle* OrnBaseParticleSystem::CreateParticle() {
    if (!active || sourceSystem) return nullptr;
    if (!chunks || chunks->count >= kParticlesPerChunk) {
        OrnParticleChunk* c = OrnParticleSystem_AllocChunk(0);
        if (!c) return nullptr;
        c->next = chunks;
        if (chunks) chunks->prev = c;
        chunks = c;
        chunkCount++;
    }
    OrnParticleChunk* c = chunks;
    OrnParticle* p = &c->particles[c->count++];
    if (c->count == kParticlesPerChunk && c->next) {
        // A full first chunk goes to the end, so that a chunk with room stays first.
        chunks = c->next;
        chunks->prev = nullptr;
        OrnParticleChunk* last = chunks;
        while (last->next)
            last = last->next;
        last->next = c;
        c->prev = last;
        c->next = nullptr;
    }
    particleCount++;
    p->position = emitPosition ? *emitPosition : OrnVector4(0, 0, 0, 0);
    p->colour = OrnVector4(1, 1, 1, 1);
    p->frame = p->angle = p->sinAngle = 0.0f;
    p->cosAngle = 1.0f;
    p->size = 1.0f;
    return p;
}

// Fills the hole with the chunk's last particle, so that records 0 to count - 1 stay in use, and
// sets the iterator to the particle to visit next. Destroying record 2 of 5 moves record 4 into
// its place and returns record 2 again. Pointers to the moved particle go stale.
OrnParticle* OrnBaseParticleSystem::DestroyParticle(ParticleRec* it) {
    OrnParticleChunk* c = it->chunk;
    int k = int(it->particle - c->particles);
    int last = c->count - 1;
    OrnParticleChunk* nextChunk = c->next;
    OrnParticle* next = nullptr;
    OrnParticleChunk* nextOwner = c;
    if (k == last) {
        next = nextChunk ? &nextChunk->particles[0] : nullptr;
        nextOwner = nextChunk;
    } else {
        next = &c->particles[k];
    }
    // The last particle takes its chunk with it, so the list holds no empty chunk and the first
    // record of a following chunk can be returned without a test.
    if (c->count == 1) {
        if (c->prev)
            c->prev->next = c->next;
        else
            chunks = c->next;
        if (c->next) c->next->prev = c->prev;
        OrnParticleSystem_FreeChunk(c);
        chunkCount--;
    } else {
        if (k != last) {
            // Copying the record also copies its userData pointer. Without the pointer kept here,
            // records k and last would share one block and block k would be lost.
            void* hole = c->particles[k].userData;
            c->particles[k] = c->particles[last];
            memcpy(hole, c->particles[last].userData, kParticleUserBytes);
            c->particles[k].userData = hole;
            c->particles[last].userData = c->userData[last];
            // Record k holds block k again; the moved particle's data went with it.
        }
        c->count--;
    }
    particleCount--;
    it->chunk = next ? nextOwner : nullptr;
    it->particle = next;
    return next;
}

void OrnBaseParticleSystem::DestroyAllParticles() {
    while (chunks) {
        OrnParticleChunk* c = chunks;
        chunks = c->next;
        OrnParticleSystem_FreeChunk(c);
    }
    chunkCount = particleCount = 0;
}

OrnParticle* OrnBaseParticleSystem::GetFirstParticle(ParticleRec* it) {
    it->chunk = chunks;
    it->particle = chunks && chunks->count > 0 ? &chunks->particles[0] : nullptr;
    if (!it->particle) it->chunk = nullptr;
    return it->particle;
}

// Steps over to the next chunk after the last record in use and returns null at the end. Don't
// create particles during a walk: CreateParticle may move a chunk to the end, where the walk could
// meet it again.
OrnParticle* OrnBaseParticleSystem::GetNextParticle(ParticleRec* it) {
    if (!it->chunk || !it->particle) return nullptr;
    int k = int(it->particle - it->chunk->particles) + 1;
    if (k < it->chunk->count) return it->particle = &it->chunk->particles[k];
    it->chunk = it->chunk->next;
    it->particle = it->chunk && it->chunk->count > 0 ? &it->chunk->particles[0] : nullptr;
    return it->particle;
}

// Moves chunks with room that lie behind a full one to the front, where CreateParticle looks.
// Otherwise new chunks would be taken while gaps stayed unused. Full A followed by B and C with
// room becomes C, B, A.
void OrnBaseParticleSystem::PostUpdate() {
    bool passedFull = false;
    for (OrnParticleChunk* c = chunks; c;) {
        OrnParticleChunk* next = c->next;
        if (c->count >= kParticlesPerChunk) {
            passedFull = true;
        } else if (passedFull && c != chunks) {
            c->prev->next = c->next;
            if (c->next) c->next->prev = c->prev;
            c->prev = nullptr;
            c->next = chunks;
            chunks->prev = c;
            chunks = c;
        }
        c = next;
    }
}

// The time-out runs even while the system is inactive, and it is tested before time is taken off.
// With 0.05 seconds and updates of 0.02, it falls to 0.03, 0.01 and -0.01, and OnTimeOut is called
// in the fourth update.
void OrnBaseParticleSystem::Update() {
    if (sourceSystem) return;
    if (timeOutArmed) {
        if (timeOut <= 0.0f) {
            // Disarmed before the call, so that an override of OnTimeOut can arm it again.
            timeOutArmed = false;
            timeOut = 0.0f;
            if (!OnTimeOut()) return;
        } else {
            timeOut -= gUpdateTimeDelta;
        }
    }
    if (!active) return;
    u32 start = u32(OSGetTick());
    // Emission comes first, so a new particle already moves in this update. PostUpdate comes last
    // because both steps before it can fill chunks or open gaps in them.
    EmitParticles();
    UpdateParticles();
    PostUpdate();
    updateTicks = u32(OSGetTick()) - start;
    if (updateTicks > peakUpdateTicks) peakUpdateTicks = updateTicks;
}

void OrnBaseParticleSystem::Draw() {
    OrnVector4 tint = colour;
    if (sceneManager) tint.w *= alpha;
    OrnBaseParticleSystemDescriptor* d = Descriptor();
    if (d && !d->model && d->material) {
        const OrnVector4& m = d->material->colour;
        tint = OrnVector4(tint.x * m.x, tint.y * m.y, tint.z * m.z, tint.w * m.w);
    }
    // The source draws with its own material, quad size and frame offset; only the matrix and tint
    // come from here. Its active flag decides whether anything shows, and no draw time is recorded
    // for this system.
    if (sourceSystem) {
        sourceSystem->Draw(&systemMatrix, &tint);
        return;
    }
    u32 start = u32(OSGetTick());
    Draw(&systemMatrix, &tint);
    drawTicks = u32(OSGetTick()) - start;
    if (drawTicks > peakDrawTicks) peakDrawTicks = drawTicks;
}

void OrnBaseParticleSystem::Draw(Matrix* m, OrnVector4* tint) {
    if (!active || particleCount <= 0) return;
    View* view = View::pCurrentView;
    // DrawChunk takes the positions through m itself, so the view is handed no matrix.
    if (view) view->SetLocalToWorldMatrix(nullptr);
    OrnBaseParticleSystemDescriptor* d = Descriptor();
    // Frames are chosen by masking with frameCount - 1, which needs a power of two.
    if (d && d->frameCount > 1 && (d->frameCount & (d->frameCount - 1)) && !d->frameCountWarned) {
        // A count of 6 would be masked with 5, which can only give frames 0, 1, 4 and 5. The flag
        // sits in the descriptor, so systems that share one report it once.
        d->frameCountWarned = true;
        OSReport("OrnParticleSystem: a frame count of %d is no power of two\n", d->frameCount);
    }
    int blend = kMaterialBlendOpaque;
    if (d && d->material) {
        d->material->Use();
        blend = d->material->blend;
    }
    Orn_SetVDMode(kOrnVDColourTex);
    OrnVector4 t = tint ? *tint : OrnVector4(1, 1, 1, 1);
    for (OrnParticleChunk* c = chunks; c; c = c->next)
        DrawChunk(c, m, t, blend);
}

void OrnBaseParticleSystem::DrawChunk(OrnParticleChunk* chunk, Matrix* m, const OrnVector4& tint,
                                      int blend) {
    if (chunk->count <= 0) return;
    View* view = View::pCurrentView;
    // The quads are spanned by the camera's x and y axes, which makes them face the camera. The
    // matrix m moves only their centres; it neither turns nor scales them.
    OrnVector3 x = view ? view->cameraMatrix.GetXAxis() : OrnVector3(1, 0, 0);
    OrnVector3 y = view ? view->cameraMatrix.GetYAxis() : OrnVector3(0, 1, 0);
    OrnBaseParticleSystemDescriptor* d = Descriptor();
    int frameCount = d && d->frameCount > 0 ? d->frameCount : 1;
    float frameStep = d ? d->frameStep : 1.0f;
    // For these blends the alpha goes into the colour: red 0.8 at alpha 0.5 is sent as red 0.4
    // with alpha 1.
    bool premultiply = blend == kMaterialBlendAdditive || blend == kMaterialBlendSubtractive;
    OrnVector3 hx = x * halfWidth, hy = y * halfHeight;
    // One primitive for the whole chunk: a quad a particle, its corners in the order that
    // splits it along the same diagonal as a strip of (A, B, -B, -A) would.
    GXColouredVertex quads[4 * kParticlesPerChunk];
    for (int i = 0; i < chunk->count; i++) {
        const OrnParticle& p = chunk->particles[i];
        OrnVector4 c(tint.x * p.colour.x, tint.y * p.colour.y, tint.z * p.colour.z,
                     tint.w * p.colour.w);
        if (premultiply) c = OrnVector4(c.x * c.w, c.y * c.w, c.z * c.w, 1.0f);
        u32 packed = OrnParticle_PackColour(c);
        // u = x cos + y sin and v = y cos - x sin, scaled by the half sizes.
        OrnVector3 hu = hx * p.cosAngle + y * (halfWidth * p.sinAngle);
        OrnVector3 hv = hy * p.cosAngle - x * (halfHeight * p.sinAngle);
        // At angle 0, a points to the upper left corner and b to the upper right; their negatives
        // give the two opposite corners.
        OrnVector3 a = (hv - hu) * p.size;
        OrnVector3 b = (hv + hu) * p.size;
        OrnVector3 pos(p.position.x, p.position.y, p.position.z);
        if (m) {
            pos = OrnVector3(
                pos.x * m->m[0][0] + pos.y * m->m[1][0] + pos.z * m->m[2][0] + m->m[3][0],
                pos.x * m->m[0][1] + pos.y * m->m[1][1] + pos.z * m->m[2][1] + m->m[3][1],
                pos.x * m->m[0][2] + pos.y * m->m[1][2] + pos.z * m->m[2][2] + m->m[3][2]);
        }
        // With 4 frames of step 0.25, frame 3.5 and offset 2 make 5.5, cut to 5 and masked with 3
        // to 1, so u runs from 0.25 to 0.5.
        int f = (int(p.frame + frameOffset)) & (frameCount - 1);
        float u0 = float(f) * frameStep, u1 = u0 + frameStep;
        // B, -A, -B, A.
        GXColouredVertex* q = quads + 4 * i;
        q[0] = {{pos.x + b.x, pos.y + b.y, pos.z + b.z}, packed, {u1, 0.0f}};
        q[1] = {{pos.x - a.x, pos.y - a.y, pos.z - a.z}, packed, {u1, 1.0f}};
        q[2] = {{pos.x - b.x, pos.y - b.y, pos.z - b.z}, packed, {u0, 1.0f}};
        q[3] = {{pos.x + a.x, pos.y + a.y, pos.z + a.z}, packed, {u0, 0.0f}};
    }
    GXSubmitQuads(GX_VTXFMT1, quads, chunk->count);
}

// ---- general-purpose system ----
OrnParticleSystem::Envelope OrnParticleSystem::gDefaultEnvelope[2] = {{0, 1, 1, 0, 0},
                                                                      {1, 1, 1, 0, 0}};

void OrnParticleSystem::Init() {
    OrnProp::Init();
    OrnBaseParticleSystem::Init(Descriptor(), 48);
    frameRate = 0.0f;
    paused = false;
    wind = OrnVector3(0, 0, 0);
    gravity = OrnVector3(0, -4000.0f, 0);
    drag = 0.99999f;
    // So low that the floor plays no part until a real height is set.
    floorHeight = -1e12f;
    floorTolerance = 0.0f;
    bounce = 0.75f;
    time = 0.0f;
    maxAge = 10.0f;
    envelopeRows = 0;
    envelope = nullptr;
    // Both default rows have alpha 1 and size 1, so particles neither fade nor grow until another
    // table is set.
    SetEnvelope(gDefaultEnvelope, 2);
}

void OrnParticleSystem::Deinit() {
    OrnBaseParticleSystem::Deinit();
}

OrnParticle* OrnParticleSystem::CreateParticle() {
    OrnParticle* p = OrnBaseParticleSystem::CreateParticle();
    if (!p) return nullptr;
    // Data must fit in the record's block of kParticleUserBytes. Blocks are reused, so its fields
    // are all set here.
    Data* d = DataOf(p);
    d->velocity = OrnVector3(0, 0, 0);
    d->birthTime = time;
    d->envelopeRow = 0;
    d->spin = 0.0f;
    d->sizeScale = d->alphaScale = 1.0f;
    return p;
}

// Keeps the caller's pointer and writes the delta columns into that table, so it must be writable
// and stay alive while in use. A null table or a row count below 1 switches the envelope off, and
// UpdateParticles then leaves size and alpha alone.
void OrnParticleSystem::SetEnvelope(Envelope* table, int rows) {
    envelope = table;
    envelopeRows = table && rows > 0 ? rows : 0;
    CalculateEnvelope();
}

// Each delta is the step to the following row: alpha 1 followed by 0.25 gives -0.75. The last row
// has nothing to head for, so its values hold. Call this again after changing a table in place.
void OrnParticleSystem::CalculateEnvelope() {
    for (int i = 0; i < envelopeRows; i++) {
        Envelope& r = envelope[i];
        if (i + 1 < envelopeRows) {
            r.alphaDelta = envelope[i + 1].alpha - r.alpha;
            r.sizeDelta = envelope[i + 1].size - r.size;
        } else {
            r.alphaDelta = r.sizeDelta = 0.0f;
        }
    }
}

// Living particles follow the new age from the next update on, since the age limit and the row
// times are worked out from maxAge each time.
void OrnParticleSystem::SetMaxParticleAge(float seconds) {
    maxAge = seconds;
    CalculateEnvelope();
}

void OrnParticleSystem::UpdateParticles() {
    float dt = gUpdateTimeDelta;
    // The clock advances before the pause test, so paused particles hold still but go on ageing.
    time += dt;
    OrnVector3 drift = wind * dt;
    OrnVector3 pull = gravity * dt;
    float advance = frameRate * dt;
    if (paused) return;
    OrnBaseParticleSystemDescriptor* desc = Descriptor();
    float frames = float(desc && desc->frameCount > 0 ? desc->frameCount : 1);
    ParticleRec it;
    OrnParticle* p = GetFirstParticle(&it);
    while (p) {
        Data* d = DataOf(p);
        float age = time - d->birthTime;
        if (age > maxAge) {
            // The iterator already stands on the next particle; a call to GetNextParticle here
            // would skip one.
            p = DestroyParticle(&it);
            continue;
        }
        // The move uses the velocity from before this update's drag and gravity. Wind shifts the
        // position directly and doesn't build up in the velocity.
        p->position.x += drift.x + d->velocity.x * dt;
        p->position.y += drift.y + d->velocity.y * dt;
        p->position.z += drift.z + d->velocity.z * dt;
        // Drag is a factor per update, not per second, so its effect over time depends on the
        // update rate.
        d->velocity *= drag;
        d->velocity += pull;
        p->angle += dt * d->spin;
        p->sinAngle = sinf(p->angle);
        p->cosAngle = cosf(p->angle);
        p->frame = fmodf(p->frame + advance, frames);
        if (envelopeRows > 0) {
            // The row index stays inside the table, also for a last row below 1 and age 0.
            if (d->envelopeRow < envelopeRows &&
                age > maxAge * envelope[d->envelopeRow].lifeFraction)
                d->envelopeRow++;
            // envelopeRow counts the rows already passed and grows by at most one per update. With
            // rows at 0, 0.5 and 1, a maximum age of 10 and an age of 7, it is 2, so row 1
            // applies: it began at 5, the span is 5 and f is 0.4. An alpha going from 1 to 0 over
            // that row comes out as 0.6.
            int row = d->envelopeRow > 0 ? d->envelopeRow - 1 : 0;
            const Envelope& r = envelope[row];
            float span = row + 1 < envelopeRows
                             ? maxAge * (envelope[row + 1].lifeFraction - r.lifeFraction)
                             : 0.0f;
            float f = span != 0.0f ? (age - maxAge * r.lifeFraction) / span : 0.0f;
            p->colour.w = Clamp01(d->alphaScale * (r.alpha + f * r.alphaDelta));
            p->size = d->sizeScale * (r.size + f * r.sizeDelta);
        }
        if (p->position.y <= floorHeight) {
            bool destroyed = false;
            OrnParticle* after = HitFloor(&it, &destroyed);
            if (destroyed) {
                p = after;
                continue;
            }
        }
        p = GetNextParticle(&it);
    }
}

// An override may destroy the particle. It must then set destroyed and return what DestroyParticle
// gave it, so that UpdateParticles goes on from there.
OrnParticle* OrnParticleSystem::HitFloor(ParticleRec* it, bool* destroyed) {
    if (destroyed) *destroyed = false;
    OrnParticle* p = it->particle;
    Data* d = DataOf(p);
    // Without wind, a resting particle stays put: it has no velocity to leave with, and the pull
    // each update adds is cleared here again.
    if (floorHeight - p->position.y <= floorTolerance) {
        p->position.y = floorHeight;
        d->velocity = OrnVector3(0, 0, 0);
    } else {
        // Mirrors the overshoot: with the floor at 0, a height of -3 becomes 3, and a fall of 100
        // becomes a rise of 75 at the default bounce. fabsf keeps the result upward even for a
        // particle that was already rising.
        p->position.y = 2.0f * floorHeight - p->position.y;
        d->velocity.y = bounce * fabsf(d->velocity.y);
    }
    return p;
}
