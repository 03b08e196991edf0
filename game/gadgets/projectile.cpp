/*
 * Carries a pooled shot from launch to return. LoadDone strings the whole pool onto the free list,
 * CreateProjectile moves an element to the live list, and the manager's Update steps each live
 * shot and takes it back once its state is kFinished. Both lists use the same next and previous
 * links, so an element is on one or the other, not both. Within a step the shot moves first; then
 * expiry, the object test and the character test follow in that order, each only while the state
 * is still kFlying.
 */
#include "game/gadgets/projectile.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {
const float kDefaultLifeSpan = 2.0f;
const int kSkipMask = 0x40000;        // surfaces with this material bit are passed through
const float kCharacterReach = 300.0f; // added to half the step for the send radius
// Compared with a squared length, so vectors of length 0.001 or less count as having no direction.
const float kTinySquared = 1e-6f;

// v normalised, or the zero vector when it is too short.
OrnVector3 Direction(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    if (sq <= kTinySquared) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(sq));
}
} // namespace

// ---- the descriptor ----

void ProjectileManagerDescriptor::Init() {
    // Derived descriptors must call this before setting their own kind and sounds, since it resets
    // them.
    OrnPropDescriptor::Init();
    projectileKind = 0;
    maxProjectiles = 0;
    lifeSpan = kDefaultLifeSpan;
    hitSound[0] = hitSound[1] = hitSound[2] = -1;
}

bool ProjectileManagerDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    if (line->IsField("MaxProjectiles")) {
        int n = 0;
        if (!line->AsInt(0, &n)) {
            OSReport("Warning: %s: \"MaxProjectiles\" is not a number; the line is skipped\n",
                     name ? name : "?");
            // True means the line was recognised, not that its value was good; the earlier value
            // stays in force.
            return true;
        }
        if (n < 0) {
            OSReport("Warning: %s: \"MaxProjectiles\" %d is negative; the pool is empty\n",
                     name ? name : "?", n);
            n = 0;
        }
        maxProjectiles = n;
        return true;
    }
    if (line->IsField("LifeSpan")) {
        float f = 0.0f;
        if (!line->AsFloat(0, &f)) {
            OSReport("Warning: %s: \"LifeSpan\" is not a number; the line is skipped\n",
                     name ? name : "?");
            return true;
        }
        if (!std::isfinite(f))
            OSReport("Warning: %s: \"LifeSpan\" is not finite\n", name ? name : "?");
        // A value that is not finite is still stored. The age comparison in Projectile::Update is
        // then false for infinity or NaN, so such shots do not expire by age.
        lifeSpan = f;
        return true;
    }
    return false;
}

void ProjectileManagerDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
}

// ---- the projectile ----

void Projectile::Init(const OrnVector3& pos, const OrnVector3& vel) {
    // The list links and the descriptor are left alone: they belong to the pool, and this runs
    // when the element is already on the live list.
    state = kFlying;
    previousState = 0;
    stateTime = 0.0f;
    acceleration = OrnVector3(0.0f, 0.0f, 0.0f);
    velocity = vel;
    position = pos;
    previousPosition = pos;
    hitPoint = pos;
    age = 0.0f;
    owner = nullptr;
    ownerCollisionInfo = nullptr;
    flags = 0;
}

void Projectile::SetState(int newState) {
    // Only the first change at a given age records the old state. If a flying shot at age 0.5 goes
    // to kFinished and a subclass then sets another state in the same step, previousState is still
    // kFlying.
    if (stateTime != age) {
        previousState = state;
        stateTime = age;
    }
    state = newState;
}

void Projectile::PlayHitSound(int which, unsigned surfaceFlags) const {
    // The index is not checked, so which must be 0, 1 or 2.
    const int sound = descriptor ? descriptor->hitSound[which] : -1;
    if (sound != -1) NyxSound_Play(sound, surfaceFlags, -1);
}

void Projectile::Update() {
    const float dt = gUpdateTimeDelta;
    const float oldAge = age;
    age += dt;
    previousPosition = position;
    // Velocity is advanced before position, so the step already uses the new velocity.
    velocity += acceleration * dt;
    position += velocity * dt;
    const float span = descriptor ? descriptor->lifeSpan : kDefaultLifeSpan;
    // Fires only in the step that crosses the span: with a span of 2.0, going from 1.99 to 2.01
    // triggers it, and the next step does not because the old age is already past. An override may
    // therefore leave the shot flying without being called again.
    if (state == kFlying && age > span && !(oldAge > span)) ResolveLifeSpanExceeded();
    GameCollisionResult result{};
    if (state == kFlying && CheckObjectCollision(&result)) {
        hitPoint = result.point;
        ResolveHitObject(&result);
    }
    // Checked again because the object hit may have ended the shot. After a bounce it is still
    // flying, and Reflect has shrunk the step to the hit point, so the character test covers just
    // that point.
    if (state == kFlying) {
        int handled = kProjectileNotHandled;
        if (CheckCharacterCollision(&result, &handled)) ResolveHitCharacter(&result, handled);
    }
}

void Projectile::Draw() {
    Model* m = descriptor ? descriptor->model : nullptr;
    if (!m) return;
    // The model belongs to the descriptor and is shared by all shots of the type, so its placement
    // is rewritten before each draw.
    m->placement.SetRotationToNone();
    m->placement.SetTranslation(position);
    m->SetLocalToWorldDirty();
    m->Draw(nullptr);
}

bool Projectile::CheckObjectCollision(GameCollisionResult* result) {
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_RayCollide(previousPosition, position, &hit, ORN_COLLISION_ALL, kSkipMask))
        return false;
    result->Init(&hit);
    return true;
}

bool Projectile::CheckObjectCollisionWide(float halfWidth, GameCollisionResult* result) {
    const OrnVector3 step = position - previousPosition;
    // Swapping x and z with one sign turned gives the horizontal right angle: a step of (0, 0, 10)
    // with halfWidth 20 gives (20, 0, 0). A vertical step gives zero, and the three rays coincide.
    const OrnVector3 w = Direction(OrnVector3(step.z, 0.0f, -step.x)) * halfWidth;
    const OrnVector3 shifts[3] = {OrnVector3(0.0f, 0.0f, 0.0f), w, w * -1.0f};
    // The centre ray goes first and the first hit wins, even if a side ray would have met
    // something nearer.
    for (const OrnVector3& s : shifts) {
        OrnCollisionResult hit;
        hit.Init();
        if (OrnCollision_RayCollide(previousPosition + s, position + s, &hit, ORN_COLLISION_ALL,
                                    kSkipMask)) {
            result->Init(&hit);
            return true;
        }
    }
    return false;
}

int Projectile::SendCollisionTest(OrnVector3* start, OrnVector3* end, float radius,
                                  GameCollisionResult* result, unsigned mask,
                                  const OrnVector3& centre, float reach) {
    // The message lives on the stack and points at the caller's data, so it is valid only during
    // the send. Without a scene manager the preset "not handled" is returned.
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = descriptor ? descriptor->projectileKind : 0;
    m.start = start;
    m.end = end;
    m.radius = radius;
    m.velocity = velocity;
    m.result = result;
    m.distance = -1.0f;
    m.handled = kProjectileNotHandled;
    m.source = this;
    OrnVector3 at = centre;
    if (gb.sceneManager) gb.sceneManager->SendMessage(&m, mask, false, &at, reach);
    return m.handled;
}

bool Projectile::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    // The owner field is the hit signal read at the end, so anything left by the object test must
    // be cleared first.
    result->owner = nullptr;
    const OrnVector3 centre = (previousPosition + position) * 0.5f;
    // The reach is measured from the middle of the step: a step of 40 units gives 300 + 20 = 320.
    const float reach = kCharacterReach + (position - centre).Magnitude();
    const int reply = SendCollisionTest(&previousPosition, &position, 0.0f, result,
                                        kPropClassEnemyTarget, centre, reach);
    if (handled) *handled = reply;
    return result->owner != nullptr;
}

int Projectile::ResolveHitObject(GameCollisionResult* result) {
    // A shot passes through its own owner. Reflect relies on this by making the prop it bounced
    // off the new owner.
    if (owner && result->owner == owner) return kProjectileNotHandled;
    // No owner means level geometry, which has nobody to ask, so the shot simply ends.
    if (!result->owner) {
        SetState(kFinished);
        PlayHitSound(2, result->flags);
        return kProjectileNotHandled;
    }
    Message_ProjectileCollision m;
    m.id = kMsgProjectileCollision;
    m.projectileKind = descriptor ? descriptor->projectileKind : 0;
    m.velocity = velocity;
    m.result = result;
    m.handled = kProjectileNotHandled;
    m.ignore = &ownerCollisionInfo;
    result->owner->Message(&m);
    switch (m.handled) {
    // An unhandled hit sounds like level geometry but leaves the state alone, so the shot flies on
    // through the prop.
    case kProjectileNotHandled:
        PlayHitSound(2, result->flags);
        return kProjectileNotHandled;
    case kProjectileReflect:
        if (Reflect(result)) PlayHitSound(0, result->flags);
        return kProjectileReflect;
    default:
        SetState(kFinished);
        PlayHitSound(0, result->flags);
        return m.handled;
    }
}

void Projectile::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    // The shot stays in flight, and this method does not turn it.
    if (handled == kProjectileReflect) return;
    SetState(kFinished);
    if (!result->owner) return;
    const OrnPropDescriptor* d = result->owner->descriptor;
    // Enemies get the second sound, other props the first.
    PlayHitSound(d && (d->classMask & kPropClassEnemy) ? 1 : 0, 0);
}

void Projectile::ResolveLifeSpanExceeded() {
    SetState(kFinished);
}

OrnVector3 Projectile::BounceDirection(const GameCollisionResult& hit) const {
    const OrnVector3 dir = Direction(velocity);
    // The order of these two draws fixes which random number goes to which axis, so swapping them
    // changes the bounces for a given seed.
    const float a = OrnRand_Float(-0.25f, 0.25f);
    const float b = OrnRand_Float(-0.25f, 0.25f);
    const OrnVector3& n = hit.normal;
    // Flying straight down, (0, -1, 0), onto a floor with normal (0, 1, 0) gives (0, 1, 0); the
    // lift makes it (b, 1.5, a) before normalising.
    OrnVector3 reflected = dir - n * (2.0f * Dot(dir, n));
    reflected += OrnVector3(b, 0.5f, a);
    return Direction(reflected);
}

bool Projectile::Reflect(GameCollisionResult* result) {
    const float speed = velocity.Magnitude();
    velocity = BounceDirection(*result) * speed;
    // Both ends move to the hit point, so the rest of this step is dropped and the next one starts
    // there. The speed is kept.
    position = previousPosition = result->point;
    owner = result->owner;
    return true;
}

// ---- the manager ----

void ProjectileManager::Init() {
    OrnProp::Init();
    pool = liveHead = freeHead = nullptr;
    poolSize = 0;
}

Projectile* ProjectileManager::PoolTooLarge(int count) {
    OSReport("Warning: a pool of %d projectiles does not fit the heap; the pool is empty\n", count);
    return nullptr;
}

Projectile* ProjectileManager::AllocProjectiles(int count) {
    return AllocPool<Projectile>(count);
}

// Virtual because indexing must step by the size of the real element class; a manager of a larger
// class has to override this together with AllocProjectiles.
Projectile* ProjectileManager::GetProjectile(Projectile* array, int index) {
    return &array[index];
}

void ProjectileManager::LoadDone() {
    OrnProp::LoadDone();
    ProjectileManagerDescriptor* d = Type();
    const int n = d && d->maxProjectiles > 0 ? d->maxProjectiles : 0;
    pool = AllocProjectiles(n);
    poolSize = pool ? n : 0;
    liveHead = nullptr;
    freeHead = poolSize > 0 ? GetProjectile(pool, 0) : nullptr;
    // A pool of 3 is chained 0, 1, 2 with null at both ends. The descriptor is set once here and
    // survives reuse.
    for (int i = 0; i < poolSize; i++) {
        Projectile* p = GetProjectile(pool, i);
        p->next = i + 1 < poolSize ? GetProjectile(pool, i + 1) : nullptr;
        p->previous = i > 0 ? GetProjectile(pool, i - 1) : nullptr;
        p->descriptor = d;
    }
}

void ProjectileManager::Deinit() {
    OrnProp::Deinit();
    if (pool) OrnHeap::FreeFromAnyHeap(pool, nullptr, 0);
    // The list heads point into the freed block, so they are cleared with it.
    pool = liveHead = freeHead = nullptr;
    poolSize = 0;
}

Projectile* ProjectileManager::CreateProjectile(const OrnVector3& position,
                                                const OrnVector3& velocity, OrnProp* owner,
                                                OrnCollisionInfo* collisionInfo) {
    Projectile* p = freeHead;
    if (!p) return nullptr;
    freeHead = p->next;
    if (freeHead) freeHead->previous = nullptr;
    p->previous = nullptr;
    p->next = liveHead;
    if (liveHead) liveHead->previous = p;
    liveHead = p;
    p->Init(position, velocity);
    // Set after Init, which clears both owner fields.
    p->owner = owner;
    p->ownerCollisionInfo = collisionInfo;
    return p;
}

// Moves a live projectile to the head of the free list.
static void ReturnToFree(Projectile*& liveHead, Projectile*& freeHead, Projectile* p) {
    if (p->previous)
        p->previous->next = p->next;
    else
        liveHead = p->next;
    if (p->next) p->next->previous = p->previous;
    p->previous = nullptr;
    p->next = freeHead;
    if (freeHead) freeHead->previous = p;
    freeHead = p;
}

void ProjectileManager::Update() {
    Projectile* p = liveHead;
    while (p) {
        p->Update();
        // Read after the step but before ReturnToFree, which redirects next into the free list. A
        // shot launched during the step goes in at the head, behind this walk, and first moves
        // next frame.
        Projectile* following = p->next;
        if (p->state == Projectile::kFinished) ReturnToFree(liveHead, freeHead, p);
        p = following;
    }
}

void ProjectileManager::Draw() {
    for (Projectile* p = liveHead; p; p = p->next)
        p->Draw();
}

void ProjectileManager::DestroyAll() {
    for (Projectile* p = liveHead; p; p = p->next)
        p->Update();
    // The last argument is passed by value, so the element stays known while the call moves
    // liveHead on to the next one; the loop ends when the list is empty.
    while (liveHead)
        ReturnToFree(liveHead, freeHead, liveHead);
}

int ProjectileManager::LiveCount() const {
    int n = 0;
    for (const Projectile* p = liveHead; p; p = p->next)
        n++;
    return n;
}
