// Pooled projectiles and the props that pool them. A projectile moves under a constant
// acceleration, ages, and each frame tests its last step against level geometry and props by
// a ray (the object test) and against the props near it by message 1 (the character test);
// the receivers' replies decide whether it bounces, ends or flies on. A manager allocates its
// whole pool when it is loaded, hands out projectiles from a free list, updates and draws the
// live ones and takes finished ones back.
#pragma once
#include <new>

#include "engine/core/heap.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/projectilemessages.h"
#include "game/physics/gametools.h"

struct OrnCollisionInfo;

// The type data of a projectile manager: the kind and hit sounds its class sets, and the
// ini keys "MaxProjectiles" and "LifeSpan".
class ProjectileManagerDescriptor : public OrnPropDescriptor {
  public:
    int projectileKind;
    int maxProjectiles;
    float lifeSpan;
    int hitSound[3]; // first, second, third; -1: none

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class Projectile {
  public:
    enum State { kFlying = 0, kFinished = 4 };

    Projectile* next;
    Projectile* previous;
    ProjectileManagerDescriptor* descriptor;
    int state;
    int previousState;
    float stateTime;
    OrnVector3 acceleration;
    OrnVector3 velocity;
    OrnVector3 position;
    OrnVector3 previousPosition;
    OrnVector3 hitPoint;
    float age;
    OrnProp* owner;
    OrnCollisionInfo* ownerCollisionInfo;
    u32 flags; // 0 after Init; what the shooter marks its shot with

    Projectile()
        : next(nullptr), previous(nullptr), descriptor(nullptr), state(kFinished), previousState(0),
          stateTime(0.0f), age(0.0f), owner(nullptr), ownerCollisionInfo(nullptr), flags(0) {}
    virtual ~Projectile() = default;
    virtual void Init(const OrnVector3& position, const OrnVector3& velocity);
    virtual void Update();
    virtual void Draw();
    virtual bool CheckObjectCollision(GameCollisionResult* result);
    // The object test of a shot drawn wider than its path: the last step, then the step moved
    // either way by halfWidth, horizontally at right angles to it (not moved when the step is
    // vertical or empty). The first ray that meets something fills result.
    bool CheckObjectCollisionWide(float halfWidth, GameCollisionResult* result);
    virtual bool CheckCharacterCollision(GameCollisionResult* result, int* handled);
    virtual int ResolveHitObject(GameCollisionResult* result);
    // Asks the props of mask within reach of centre whether this shot, from start to end (a
    // sphere of radius round start when end is null), hits them; the first to claim it fills
    // result. Returns the reply of the prop that handled it.
    int SendCollisionTest(OrnVector3* start, OrnVector3* end, float radius,
                          GameCollisionResult* result, unsigned mask, const OrnVector3& centre,
                          float reach);
    virtual void ResolveHitCharacter(GameCollisionResult* result, int handled);
    virtual void ResolveLifeSpanExceeded();
    virtual bool Reflect(GameCollisionResult* result);

    // The state change rule: the state held before the first change at the current age is
    // kept as the previous state.
    void SetState(int newState);
    // The direction of a bounce off the hit: the flight direction reflected about the
    // normal, lifted by (b, 0.5, a) with a then b drawn from the global generator in
    // [-0.25, 0.25), normalised (zero when too short).
    OrnVector3 BounceDirection(const GameCollisionResult& hit) const;
    // Plays hit sound 0, 1 or 2 of the descriptor when it is set.
    void PlayHitSound(int which, unsigned surfaceFlags) const;
};

class ProjectileManager : public OrnProp {
  public:
    Projectile* pool;
    Projectile* liveHead;
    Projectile* freeHead;
    int poolSize; // elements in the pool (0 when none could be had)

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    virtual Projectile* AllocProjectiles(int count);
    virtual Projectile* GetProjectile(Projectile* array, int index);
    // Runs each live projectile's update once more, then frees them all.
    virtual void DestroyAll();

    // Null when the pool has no free projectile.
    Projectile* CreateProjectile(const OrnVector3& position, const OrnVector3& velocity,
                                 OrnProp* owner, OrnCollisionInfo* collisionInfo);
    ProjectileManagerDescriptor* Type() const {
        return static_cast<ProjectileManagerDescriptor*>(descriptor);
    }
    int LiveCount() const;

  protected:
    // One array of count elements of class P on the current heap, each only constructed;
    // null (with a warning) when the heap cannot hold it.
    template <typename P> static Projectile* AllocPool(int count) {
        if (count <= 0) return nullptr;
        if (size_t(count) > size_t(0x7fffffff) / sizeof(P)) return PoolTooLarge(count);
        void* block = operator new[](sizeof(P) * size_t(count), nullptr, 0);
        if (!block) return PoolTooLarge(count);
        P* array = static_cast<P*>(block);
        for (int i = 0; i < count; i++)
            new (&array[i]) P();
        return array;
    }
    static Projectile* PoolTooLarge(int count);
};

// A manager class over its own projectile class P.
template <typename P> class ProjectileManagerOf : public ProjectileManager {
  public:
    Projectile* AllocProjectiles(int count) override { return AllocPool<P>(count); }
    Projectile* GetProjectile(Projectile* array, int index) override {
        return &static_cast<P*>(array)[index];
    }
};
