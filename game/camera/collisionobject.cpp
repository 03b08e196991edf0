/*
 * Sweeps a sphere through the collision world and sorts the surfaces it meets into floor, wall and
 * ceiling lists by the y of their normals. A displacement goes through Update to
 * ResolveCollisions, which stops at a hit, picks a response from the descriptor and lets
 * CalculateNewVelocity turn the leftover motion for the next sweep. Init and Teleport share Place,
 * which looks for a free spot and then probes downwards with the same sweep. Without a descriptor
 * from Init, Update and Teleport do nothing.
 */
#include "game/camera/collisionobject.h"

#include <cmath>
#include <initializer_list>

#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"

namespace {
constexpr float kSkin = 0.05f;             // how far short of a surface the sphere stops
constexpr float kMinMoveSquared = 0.0025f; // a motion shorter than the skin is not swept
// With kInitStep this tests the target height and up to 990 units above it.
constexpr int kInitTries = 100;
constexpr float kInitStep = 10.0f;
} // namespace

NyxCollisionObject::NyxCollisionObject()
    : position(0.0f, 0.0f, 0.0f), descriptor(nullptr), collisionInfo(nullptr),
      registeredManager(nullptr) {
    ClearContacts();
}

void NyxCollisionObject::ClearContacts() {
    for (NyxContextInfo* list : {&floorContacts, &wallContacts, &ceilingContacts}) {
        list->count = 0;
        for (OrnCollisionResult& r : list->contacts)
            r.Init();
        list->response = 0;
    }
}

// Both limits are strict. With limits of 0.7 and -0.7, a normal y of 0.8 is floor, -0.9 is ceiling
// and 0.7 itself is wall.
NyxContextInfo* NyxCollisionObject::Classify(const OrnVector3& n,
                                             const NyxSurfaceResponse** record) {
    if (n.y > descriptor->floorResponse.normalLimit) {
        *record = &descriptor->floorResponse;
        return &floorContacts;
    }
    if (n.y < descriptor->ceilingResponse.normalLimit) {
        *record = &descriptor->ceilingResponse;
        return &ceilingContacts;
    }
    *record = &descriptor->wallResponse;
    return &wallContacts;
}

void NyxCollisionObject::Init(NyxColObjDescriptor* d, const OrnVector3& at, OrnCollisionInfo* info,
                              OrnCollisionManager* manager) {
    floorContacts.count = wallContacts.count = ceilingContacts.count = 0;
    descriptor = d;
    collisionInfo = info;
    if (!d) return;
    // The sphere is one item per manager: the camera initialises it again at every reset.
    if (d->bAddToCollisionManager && manager && manager != registeredManager) {
        manager->AddSphere(&position, d->radius, d->yOffset, OrnVector4(1.0f, 1.0f, 1.0f, 1.0f),
                           d->collisionMode, info, 0);
        registeredManager = manager;
    }
    // The answer is not used: when no try finds a free spot, position keeps its earlier value.
    Place(at, kInitStep, kInitTries, false, nullptr);
}

void NyxCollisionObject::Deinit() {
    ClearContacts();
    descriptor = nullptr;
    position = OrnVector3(0.0f, 0.0f, 0.0f);
}

bool NyxCollisionObject::Place(const OrnVector3& target, float step, int tries, bool placeAnyway,
                               OrnCollisionResult* result) {
    // The sphere's own record stays off until the function returns, otherwise the queries could
    // report the sphere itself as an obstacle.
    OrnCollisionTempDisableHelper own(collisionInfo);
    const OrnVector3 lift(0.0f, descriptor->yOffset, 0.0f);
    OrnVector3 c = target + lift;
    bool free = false;
    for (int i = 0; i < (tries > 0 ? tries : 1); i++) {
        if (OrnCollision_SphereCollide(c, descriptor->radius, result, 1, descriptor->collisionMode,
                                       int(descriptor->skipMask)) == 0) {
            free = true;
            break;
        }
        if (placeAnyway) break;
        c.y += step;
    }
    if (!free && !placeAnyway) return false;
    position = c - lift;
    // One sweep of a single step looks for ground below the chosen spot. The lowered centre is
    // taken only with a floor contact, so over a void the sphere stays at the spot found above.
    OrnVector3 drop(0.0f, -step, 0.0f);
    ResolveCollisions(this, &c, &drop, 1, descriptor->radius, descriptor->collisionMode,
                      int(descriptor->skipMask));
    if (floorContacts.count > 0) position = c - lift;
    return true;
}

bool NyxCollisionObject::Teleport(const OrnVector3& target, float step, int tries,
                                  OrnCollisionResult* result) {
    if (!descriptor) return false;
    // Zero or fewer tries means one overlap test, then placement at the target even if it is
    // blocked.
    return Place(target, step, tries, tries <= 0, result);
}

int NyxCollisionObject::Update(OrnVector3* displacement, float) {
    if (!descriptor || !displacement) return kFree;
    OrnCollisionTempDisableHelper own(collisionInfo);
    const OrnVector3 lift(0.0f, descriptor->yOffset, 0.0f);
    OrnVector3 c = position + lift;
    ResolveCollisions(this, &c, displacement, descriptor->maxIterations, descriptor->radius,
                      descriptor->collisionMode, int(descriptor->skipMask));
    position = c - lift;
    const bool touched =
        floorContacts.count > 0 || wallContacts.count > 0 || ceilingContacts.count > 0;
    return touched ? kTouched : kFree;
}

void NyxCollisionObject::ResolveCollisions(NyxCollisionObject* object, OrnVector3* c, OrnVector3* v,
                                           int maxIterations, float radius, OrnCollisionMode mode,
                                           int skipMask) {
    NyxContextInfo local;
    local.count = 0;
    local.response = kSlide;
    if (object) object->ClearContacts();
    const bool typed = object && object->descriptor;
    const float startSquared = v->MagnitudeSquared();
    // The starting direction stays fixed through the loop, so later slides are measured against
    // the motion first asked for, not an earlier deflection.
    const OrnVector3 d0 =
        startSquared > 1e-6f ? *v * (1.0f / std::sqrt(startSquared)) : OrnVector3(0, 0, 0);
    OrnCollisionResult previous;
    bool hasPrevious = false;
    for (int step = 0; step < maxIterations; step++) {
        if (v->MagnitudeSquared() < kMinMoveSquared) break;
        const float length = v->Magnitude();
        const OrnVector3 d = *v * (1.0f / length);
        OrnCollisionResult hit;
        hit.Init();
        if (!OrnCollision_SweepSphereCollide(*c, *c + *v, radius, &hit, mode, skipMask)) {
            *c += *v;
            break;
        }
        const OrnVector3 n = hit.normal;
        NyxContextInfo* list = &local;
        if (typed) {
            const NyxSurfaceResponse* record = nullptr;
            list = object->Classify(n, &record);
            // The record's response needs a steep enough approach. With a directionLimit of -0.5,
            // a head-on dot of -1 uses it, while a grazing -0.2 keeps the default.
            list->response = object->descriptor->defaultResponse;
            if (Dot(d, n) < record->directionLimit) list->response = record->response;
        }
        if (list->count < 2) list->contacts[list->count++] = hit;
        const float a = std::fmax(-Dot(d, n), 1e-6f);
        // Dividing by the approach cosine turns the skin into a distance along the path, so the
        // gap is measured square to the surface. A length of 10 hit at t 0.5 travels 4.95 head on
        // and 4.9 at a cosine of 0.5.
        const float travel = std::fmax(0.0f, length * hit.t - kSkin / a);
        *c += d * travel;
        const float remaining = length - travel;
        if (remaining < kSkin) break;
        CalculateNewVelocity(v, &d, remaining, list, hasPrevious ? &previous : nullptr, d0);
        previous = hit;
        hasPrevious = true;
    }
}

void NyxCollisionObject::CalculateNewVelocity(OrnVector3* out, const OrnVector3* direction,
                                              float remaining, NyxContextInfo* list,
                                              OrnCollisionResult* previousContact,
                                              const OrnVector3& d0) {
    const OrnVector3 n = list->contacts[list->count > 0 ? list->count - 1 : 0].normal;
    const OrnVector3 rest = *direction * remaining;
    switch (list->response) {
    case kSlide: {
        // Keeps the part of the rest that follows the starting direction, then cancels its part
        // along the normal. A motion of (6, -8, 0) on a floor becomes (6, 0.05, 0), the last bit
        // lifting it by the skin.
        OrnVector3 v = d0 * Dot(rest, d0);
        const float into = Dot(v, n);
        const float s = into < 0.0f ? 1.0f : -1.0f;
        v += n * (-into + kSkin * s);
        if (previousContact) {
            const OrnVector3 pn = previousContact->normal;
            if (Dot(v, pn) < 0.0f) {
                // A crease between two surfaces: run along it, pushed out of both.
                v = d0 * Dot(rest, d0);
                const OrnVector3 e = Cross(n, pn);
                v = e * Dot(v, e);
                v += (pn + n) * 0.1f;
            }
        }
        *out = v;
        break;
    }
    case kSlideSideways:
    case kSlideSideways2: {
        OrnVector3 v = rest;
        OrnVector3 h(n.x, 0.0f, n.z);
        const float hl = h.Magnitude();
        // A vertical normal has no horizontal direction to correct along.
        if (hl > 1e-6f) {
            h = h * (1.0f / hl);
            // Corrects along the horizontal only, so the vertical motion is unchanged. For v (-10,
            // 0, 0) and n (0.8, 0.6, 0), k is 8 / 0.8 = 10 and v ends as (0.05, 0, 0).
            const float k = -Dot(v, n) / hl;
            v += h * (k + kSkin * (k > 0.0f ? 1.0f : (k < 0.0f ? -1.0f : 0.0f)));
        }
        *out = v;
        break;
    }
    case kStop:
        *out = OrnVector3(0.0f, 0.0f, 0.0f);
        break;
    case kBounce: {
        OrnVector3 v = rest;
        // Mirrors the rest without losing length: (0, -5, 0) on a level floor becomes (0, 5, 0).
        v -= n * (2.0f * Dot(v, n));
        *out = v;
        break;
    }
    default: // the velocity stays as it was and is swept again
        break;
    }
}
