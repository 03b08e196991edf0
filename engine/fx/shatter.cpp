// The shatter effect: the pool, the live list, activation, ground planes and the per-frame
// flight of the fragments.
#include "engine/fx/shatter.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/fx/fxmem.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"
#include "engine/render/view.h"

namespace {

// Far enough to put a plane out of a fragment's reach and to let the downward ray find ground at
// any usual height.
const float kFarDistance = 1000000.0f;

// The pool block: the objects, then the pointer stack (null, the objects, null); free objects
// lie below the boundary, used ones from it up to the closing null.
u8* sPoolBlock = nullptr;
NyxShatter** sStack = nullptr;
// Between set-up and NyxShatter_Deinit only NyxShatter_Add moves it, one entry down each time, so
// an object once taken stays taken until then.
int sBoundary = 0;
// The live list grows down from its end: entries from sTop to the end are running.
NyxShatter** sLive = nullptr;
int sTop = kShatterLiveMax;

// World to model space: the inverse of the placement with the origin as its translation.
void WorldToModel(const NyxShatter* s, Matrix* out) {
    // The stored origin replaces the placement's own translation, so it must be set before this is
    // called.
    Matrix m = s->model->placement;
    m.SetTranslation(s->origin);
    out->Inverse(&m);
}

OrnVector3 SubOrigin(const NyxShatter* s, const PieceStruct* p) {
    OrnVector4 o = s->model->GetSubObjectOrigin(p->subObject);
    return OrnVector3(o.x, o.y, o.z);
}

// Fragments are the sub-objects whose names start with f_, in either case. One without a name
// doesn't count.
bool IsFragment(Model* m, int i) {
    const char* name = m->GetSubObjectName(i);
    return name && strnicmp(name, "f_", 2) == 0;
}

void ResetPiece(PieceStruct* p) {
    p->matrix.SetIdentity();
    p->offset = p->velocity = p->planeNormal = p->planePoint = OrnVector3(0, 0, 0);
    p->spin = QuatRotation{0, 0, 0, 1};
}

} // namespace

void NyxShatter_Init() {
    // A second call keeps the existing pool and the objects already taken from it.
    if (sPoolBlock) return;
    int objectBytes = kShatterPoolSize * int(sizeof(NyxShatter));
    int stackBytes = (kShatterPoolSize + 2) * int(sizeof(NyxShatter*));
    int liveBytes = kShatterLiveMax * int(sizeof(NyxShatter*));
    sPoolBlock = static_cast<u8*>(Orn_HeapAlloc(objectBytes + stackBytes + liveBytes));
    if (!sPoolBlock) {
        OSReport("NyxShatter: no memory for the pool\n");
        return;
    }
    memset(sPoolBlock, 0, size_t(objectBytes + stackBytes + liveBytes));
    auto* objects = reinterpret_cast<NyxShatter*>(sPoolBlock);
    sStack = reinterpret_cast<NyxShatter**>(sPoolBlock + objectBytes);
    sLive = reinterpret_cast<NyxShatter**>(sPoolBlock + objectBytes + stackBytes);
    sStack[0] = nullptr;
    for (int i = 0; i < kShatterPoolSize; i++)
        sStack[i + 1] = &objects[i];
    sStack[kShatterPoolSize + 1] = nullptr;
    sBoundary = kShatterPoolSize + 1;
    sTop = kShatterLiveMax;
}

void NyxShatter_Deinit() {
    if (!sPoolBlock) return;
    // Each taken object owns a separate block of pieces, and the pool holds the only pointers used
    // here to find them, so they are freed before it.
    for (int i = sBoundary; sStack[i]; i++)
        if (sStack[i]->pieces) Fx_Free(sStack[i]->pieces);
    Fx_Free(sPoolBlock);
    sPoolBlock = nullptr;
    sStack = nullptr;
    sLive = nullptr;
    sBoundary = 0;
    sTop = kShatterLiveMax;
}

int NyxShatter_LiveCount() {
    return sLive ? kShatterLiveMax - sTop : 0;
}

// Prepares a model without starting the effect: its fragments get identity matrices and stay
// hidden until Activate. Returns null without a pool, model, free object, fragment or memory.
// These tests all come before an object is taken, so a failure leaves nothing to undo.
NyxShatter* NyxShatter_Add(Model* m, float gravity, float restitution, float lifetime,
                           float damping) {
    // Before NyxShatter_Init there is no pool to take from.
    if (!sPoolBlock || !m || !sStack[sBoundary - 1]) return nullptr;
    int subCount = m->GetNmbrOfSubObjects();
    int fragments = 0;
    for (int i = 0; i < subCount; i++)
        if (IsFragment(m, i)) fragments++;
    if (fragments == 0) return nullptr;
    // One bit for each sub-object, in whole words: 40 sub-objects need (40 + 31) / 32 = 2. The
    // words follow the pieces in the same block.
    int words = (subCount + 31) / 32;
    int pieceBytes = fragments * int(sizeof(PieceStruct));
    u8* block = static_cast<u8*>(Orn_HeapAlloc(pieceBytes + words * 4));
    if (!block) return nullptr;
    memset(block, 0, size_t(pieceBytes + words * 4));
    NyxShatter* s = sStack[--sBoundary];
    memset(s, 0, sizeof(*s));
    s->pieces = reinterpret_cast<PieceStruct*>(block);
    s->piecesEnd = s->pieces + fragments;
    // The array is filled from its end, so fragments 2, 5 and 7 are stored as 7, 5, 2. After the
    // loop below firstPiece has come down to pieces.
    s->firstPiece = s->piecesEnd;
    s->enableBits = reinterpret_cast<u32*>(block + pieceBytes);
    s->enableWords = words;
    m->flags |= Model::kShatter;
    s->model = m;
    s->gravityMagnitude = gravity;
    s->restitution = restitution;
    s->lifetime = lifetime;
    s->damping = damping;
    // A negative value means none. An index set here keeps that sub-object visible beside the
    // fragments and leaves it as the only one shown afterwards.
    s->keepSubObject = -1;
    for (int i = 0; i < subCount; i++) {
        if (!IsFragment(m, i)) continue;
        PieceStruct* p = --s->firstPiece;
        p->subObject = i;
        p->matrix.SetIdentity();
        m->SetSubObjectLocalMatrix(i, &p->matrix);
        m->EnableSubObject(i, false);
    }
    s->ResetPieces();
    m->colour.w = 1.0f;
    s->timer = 0.0f;
    s->origin = OrnVector3(0, 0, 0);
    s->planeCursor = nullptr;
    s->useLiveList = 1;
    s->fade = 1;
    s->queryTag = 0;
    s->sinkMask = 0;
    return s;
}

void NyxShatter_Update() {
    if (!sLive) return;
    // From the top: an update that takes its object off the list moves the top entry, which
    // was already updated, into its slot.
    for (int i = sTop; i < kShatterLiveMax; i++)
        sLive[i]->Update();
}

void NyxShatter_Draw() {
    if (!sLive || sTop >= kShatterLiveMax) return;
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    for (int i = sTop; i < kShatterLiveMax; i++)
        sLive[i]->Draw();
}

void NyxShatter::ResetPieces() {
    for (PieceStruct* p = firstPiece; p < piecesEnd; p++) {
        ResetPiece(p);
        p->state = 0;
    }
}

// Ends the fragment view. The saved bits are only filled in by Activate, so callers test active
// first.
void NyxShatter::RestoreEnables() {
    int n = model->GetNmbrOfSubObjects();
    for (int i = 0; i < n; i++)
        model->EnableSubObject(i, false);
    if (keepSubObject >= 0) {
        model->EnableSubObject(keepSubObject, true);
        return;
    }
    for (int i = 0; i < n && i / 32 < enableWords; i++)
        model->EnableSubObject(i, (enableBits[i / 32] >> (i % 32)) & 1);
}

// The top entry fills the gap and the list shrinks from the top, so the order is not kept.
void NyxShatter::RemoveFromLiveList() {
    if (!sLive) return;
    for (int i = sTop; i < kShatterLiveMax; i++) {
        if (sLive[i] != this) continue;
        sLive[i] = sLive[sTop];
        sLive[sTop++] = nullptr;
        return;
    }
}

// Stops the effect but leaves the object on the live list; its next Update finds it inactive and
// takes it off.
void NyxShatter::Reset() {
    if (active) RestoreEnables();
    active = 0;
    ResetPieces();
    model->colour.w = 1.0f;
    timer = 0.0f;
    origin = OrnVector3(0, 0, 0);
    planeCursor = nullptr;
}

// Saves which sub-objects are shown, then shows only the fragments and the kept one. Returns false
// if the object needs a place on the live list and none is left. The pieces don't move yet;
// Explode sets them flying.
bool NyxShatter::Activate() {
    // A full live list is found before anything changes, so the model stays whole.
    bool listed = false;
    if (useLiveList && sLive) {
        for (int i = sTop; i < kShatterLiveMax; i++)
            listed = listed || sLive[i] == this;
        if (!listed && sTop == 0) return false;
    }
    // A run still in progress is undone first. Otherwise the fragment view would be saved as the
    // model's normal state.
    if (active) RestoreEnables();
    ResetPieces();
    model->colour.w = 1.0f;
    timer = 0.0f;
    planeCursor = nullptr;
    int n = model->GetNmbrOfSubObjects();
    enableMasks[0] = enableMasks[1] = 0;
    for (int i = 0; i < n; i++) {
        bool on = model->IsSubObjectEnabled(i);
        if (i / 32 < enableWords) {
            u32 bit = 1u << (i % 32);
            enableBits[i / 32] = on ? (enableBits[i / 32] | bit) : (enableBits[i / 32] & ~bit);
        }
        if (on && i < 64) enableMasks[i / 32] |= 1u << (i % 32);
    }
    for (int i = 0; i < n; i++)
        model->EnableSubObject(i, false);
    if (keepSubObject >= 0) model->EnableSubObject(keepSubObject, true);
    for (PieceStruct* p = firstPiece; p < piecesEnd; p++)
        model->EnableSubObject(p->subObject, true);
    // WorldToModel reads origin, so it is stored first. Gravity is turned into model space because
    // the offsets and velocities of the pieces are kept there.
    origin = model->placement.GetTranslation();
    Matrix inverse;
    WorldToModel(this, &inverse);
    gravity = inverse.TransformDirection(OrnVector3(0, -gravityMagnitude, 0));
    if (useLiveList && sLive && !listed) sLive[--sTop] = this;
    active = 1;
    return true;
}

void NyxShatter::Explode(OrnVector3* push, float spinAmount, float speed) {
    if (!Activate()) return;
    Matrix inverse;
    WorldToModel(this, &inverse);
    OrnVector3 localPush = push ? inverse.TransformDirection(*push) : OrnVector3(0, 0, 0);
    for (PieceStruct* p = firstPiece; p < piecesEnd; p++) {
        // This assignment clears kPieceSinks, so SetInitialGroundPlane, which may add it, has to
        // come after the loop.
        p->state = kPieceFlying;
        p->velocity = OrnRand_Box(speed) + localPush;
        // The spin is the turn for one frame, fixed here from the current frame time; Update
        // applies it once per call.
        p->spin.ConvertVector(OrnRand_Box(spinAmount * gUpdateTimeDelta));
    }
    SetInitialGroundPlane();
}

float NyxShatter::GetRadius(const PieceStruct* piece) const {
    const BoundingVolume* bv = model->GetBoundingVolume(piece->subObject);
    // Half the mean of the three sizes: 2, 4 and 6 give 12 / 6 = 2.
    return (bv->size[0] + bv->size[1] + bv->size[2]) / 6.0f;
}

// The index is not checked and must lie within the object's pieces.
OrnVector3 NyxShatter::GetLocalFragmentPosition(int i) const {
    const PieceStruct* p = firstPiece + i;
    return SubOrigin(this, p) + p->offset;
}

// One ray straight down from the model's centre gives all pieces their first plane; SetHitPlane
// later replaces it piece by piece. If the ray hits nothing, the plane stays far below.
void NyxShatter::SetInitialGroundPlane() {
    OrnVector3 centre = model->GetCentre();
    OrnCollisionResult hit;
    memset(&hit, 0, sizeof(hit));
    Matrix inverse;
    WorldToModel(this, &inverse);
    OrnVector3 point(0, -kFarDistance, 0), normal(0, 1, 0);
    bool sinks = false;
    if (OrnCollision_RayCollide(centre, centre - OrnVector3(0, kFarDistance, 0), &hit,
                                ORN_COLLISION_ALL, queryTag)) {
        point = inverse.TransformPoint(hit.point);
        normal = Normalise(inverse.TransformDirection(hit.normal));
        sinks = (hit.flags & sinkMask) != 0;
    }
    OrnVector3 up = Normalise(inverse.TransformDirection(OrnVector3(0, 1, 0)));
    for (PieceStruct* p = firstPiece; p < piecesEnd; p++) {
        if (sinks) p->state |= kPieceSinks;
        p->planeNormal = normal;
        // Raising the plane by the radius and taking off the sub-object's origin lets Update test
        // the bare offset against it as if the fragment were a point.
        p->planePoint = point + up * GetRadius(p) - SubOrigin(this, p);
    }
}

// Works out the piece's flight ahead in world space, then casts one straight ray from its present
// place to the predicted end. The plane it finds is stored in the piece's own offset space.
void NyxShatter::SetHitPlane(PieceStruct* piece) {
    Matrix placement = model->placement;
    placement.SetTranslation(OrnVector3(0, 0, 0));
    OrnVector3 start =
        placement.TransformDirection(SubOrigin(this, piece) + piece->offset) + origin;
    OrnVector3 v = placement.TransformDirection(piece->velocity);
    float dt = gUpdateTimeDelta;
    OrnVector3 end = start;
    // Update serves one piece per call, so with 10 pieces a plane has to last 10 updates. The
    // extra step makes the ray reach a little further than that.
    for (int i = 0; i < PieceCount() + 1; i++) {
        v.y -= gravityMagnitude * dt;
        v -= v * damping * dt;
        end += v * dt;
    }
    float radius = GetRadius(piece);
    end.y -= radius;
    OrnCollisionResult hit;
    memset(&hit, 0, sizeof(hit));
    // A piece already marked as sinking casts no ray. Its plane, like that of a miss, is put out
    // of reach.
    if ((piece->state & kPieceSinks) ||
        !OrnCollision_RayCollide(start, end, &hit, ORN_COLLISION_ALL, queryTag)) {
        piece->planePoint = OrnVector3(0, -kFarDistance, 0);
        piece->planeNormal = OrnVector3(0, 1, 0);
        return;
    }
    if (hit.flags & sinkMask) piece->state |= kPieceSinks;
    Matrix inverse;
    WorldToModel(this, &inverse);
    piece->planePoint =
        inverse.TransformPoint(hit.point + OrnVector3(0, radius, 0)) - SubOrigin(this, piece);
    piece->planeNormal = Normalise(inverse.TransformDirection(hit.normal));
}

void NyxShatter::Update() {
    float dt = gUpdateTimeDelta;
    if (timer >= lifetime || !active) {
        if (active) RestoreEnables();
        active = 0;
        ResetPieces();
        model->colour.w = 1.0f;
        timer = 0.0f;
        origin = OrnVector3(0, 0, 0);
        planeCursor = nullptr;
        // An object the game drives itself was never listed; removing it does nothing.
        RemoveFromLiveList();
        return;
    }
    // In the last second the alpha is the time left: a lifetime of 3 and a timer of 2.4 give 0.6.
    // The colour belongs to the whole model, so it stays as it is when a sub-object is kept. No
    // planes are looked for any more, because the pieces no longer collide.
    bool lastSecond = timer > lifetime - 1.0f;
    if (lastSecond) {
        if (fade && keepSubObject < 0) model->colour.w = lifetime - timer;
    } else if (firstPiece < piecesEnd) {
        PieceStruct* p = planeCursor ? planeCursor : firstPiece;
        SetHitPlane(p);
        planeCursor = p + 1 < piecesEnd ? p + 1 : nullptr;
    }
    bool timeLeft = lifetime - timer > 1.0f;
    for (PieceStruct* piece = firstPiece; piece < piecesEnd; piece++) {
        if (!(piece->state & kPieceFlying)) continue;
        OrnVector3 o = SubOrigin(this, piece);
        OrnVector3 oldOffset = piece->offset;
        OrnVector3 p = piece->offset;
        const OrnVector3& n = piece->planeNormal;
        const OrnVector3& h = piece->planePoint;
        bool sinks = (piece->state & kPieceSinks) != 0;
        // Positive when the piece is behind its plane. It is then lifted 0.1 past it: a depth of
        // 0.5 moves it by 0.6. d0 keeps the old value, so no bounce is worked out in the same
        // update.
        float d0 = Dot(h - p, n);
        if (d0 > 0.0f && !sinks && timeLeft) p += n * (d0 + 0.1f);
        piece->velocity += gravity * dt;
        piece->velocity -= piece->velocity * damping * dt;
        OrnVector3 p1 = p + piece->velocity * dt;
        float d1 = Dot(h - p1, n);
        if (timeLeft && d0 < 0.0f && d1 >= 0.0f) {
            // d0 is below 0 and d1 is not, so the divisor can't be 0. Going from -0.3 to 0.1 gives
            // t = 0.75: contact comes after three quarters of the move.
            float t = d0 / (d0 - d1);
            OrnVector3 c = p + (p1 - p) * t;
            if (sinks) {
                piece->velocity = OrnVector3(0, 0, 0);
                // One unit behind the plane, so the next update starts past it and the piece isn't
                // stopped there again.
                piece->offset = c - n;
            } else {
                OrnVector3 w = p1 - p;
                // Reverses the part of the move along the normal and scales it by the restitution:
                // -0.4 at 0.5 becomes 0.2. With t at 0.75, a quarter of that, 0.05, is travelled
                // after the contact.
                w -= n * (Dot(w, n) * (1.0f + restitution));
                piece->offset = c + w * (1.0f - t);
                // With a frame time of 0 the velocity is kept.
                if (dt != 0.0f) piece->velocity = w * (1.0f / dt);
            }
        } else {
            piece->offset = p1;
        }
        Matrix& m = piece->matrix;
        // Takes the piece back to the model's origin, using the offset from before this update, so
        // that it turns about its own origin. The new offset goes in with the translation after
        // the rotation.
        m.SetTranslation(m.GetTranslation() - (oldOffset + o));
        Matrix rotation;
        rotation.SetIdentity();
        rotation.SetRotationQ(&piece->spin);
        m.Multiply(&m, &rotation);
        m.SetTranslation(m.GetTranslation() + o + piece->offset);
    }
    timer += dt;
}

void NyxShatter::Draw() {
    // One call draws all the pieces: while the effect runs, the fragments and the kept sub-object
    // are what is enabled.
    model->Draw(nullptr);
}
