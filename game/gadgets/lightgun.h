// The light gun: mode 0 fires the light beam, a green bar that grows to 300 units behind a
// head flying at 2000 units per second, bounces off props that answer reflect (at most three
// times) and stops with sparks at anything else, then shrinks and fades; mode 1 fires the
// exploding light shot, a pulsing ball that explodes eight times where it lands. Both make
// their particles in the level's light particle system, when there is one.
#pragma once
#include "game/gadgets/projectile.h"
#include "game/gadgets/weapon.h"

class LightGun : public Weapon {
  public:
    EmissionTimer sparkle;

    static LightGun* Create();
    void Resolve() override;
    void Update() override;
    const char* GetName() const override { return "LightGun"; }
};

// The beam.
class LightGun_Proj_01 : public Projectile {
  public:
    enum { kStoppedOnCharacter = 1, kStoppedOnObject = 2, kExpired = 3, kMaxBendPoints = 4 };

    float length;
    float speed;
    OrnVector3 head;
    OrnVector3 bendPoints[kMaxBendPoints];
    int bendPointCount;
    OrnProp* lastReflectingProp;
    float fade;

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    bool CheckObjectCollision(GameCollisionResult* result) override;
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;
    bool Reflect(GameCollisionResult* result) override;

    // Walks length from `from` toward `to`: out is the point reached and the result what is
    // left of the length past `to` (0 when it ends short of it). A piece of zero length
    // leaves out at its start.
    static float GetRayPortion(const OrnVector3& from, const OrnVector3& to, float length,
                               OrnVector3* out);
    // One 20-unit-wide ribbon from a to b, spread by offset either side.
    void DrawBar(const OrnVector3& a, const OrnVector3& b, const OrnVector3& offset) const;
    void EmitParticles(const OrnVector3& position, int count) const;
};

// The exploding shot.
class LightGun_Proj_02 : public Projectile {
  public:
    enum { kExploding = 3 };

    float pulse;
    EmissionTimer trail;
    float burstCounter;

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;
    void StartExplosions();
    void Explode();
};

class LightGun_ProjMgr_01 : public ProjectileManagerOf<LightGun_Proj_01> {
  public:
    void LoadDone() override;
};
class LightGun_ProjMgr_02 : public ProjectileManagerOf<LightGun_Proj_02> {
  public:
    void LoadDone() override;
};
