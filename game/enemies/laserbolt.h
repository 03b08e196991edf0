// Laser bolts: a pooled beam that grows from its tail to at most one second of travel ahead,
// stops at the first thing it meets and shrinks into the point of impact as its tail catches
// up; a bolt that meets nothing fades out over half a second once its life span is over. The
// security robot's bolt is red; the pulse bolt is the same bolt in green under its own kind.
#pragma once
#include "game/gadgets/projectile.h"

class LaserBolt : public Projectile {
  public:
    // The states beyond the base's flying (0) and finished (4).
    enum { kHitCharacter = 1, kHitObject = 2, kExpired = 3 };

    float expiryAge; // the age at which the life span ran out; 0 until then

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    bool CheckObjectCollision(GameCollisionResult* result) override;
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;

    // The beam's length vector: up to the point of impact once hit, else the flight's reach.
    OrnVector3 Reach() const;
    // The flight's reach: velocity x min(age + 0.2, 1).
    OrnVector3 FlightReach() const;
    // 1 until the life span ran out, then down to 0 over half a second.
    float Fade() const;
    // The glow's particle count for a beam of this length: 1 to 20.
    static int GlowCount(float length);

  protected:
    // The tail's colour at a fade.
    virtual OrnVector3 RibbonColour(float fade) const = 0;
};

class SecurityBotLaser_Proj_01 : public LaserBolt {
  protected:
    OrnVector3 RibbonColour(float f) const override { return OrnVector3(f, 0.1f * f, 0.1f * f); }
};

class PulseLaser_Proj_01 : public LaserBolt {
  protected:
    OrnVector3 RibbonColour(float f) const override { return OrnVector3(0.1f * f, f, 0.1f * f); }
};

// The hit sounds of both bolts: a prop, a character, the world.
enum { kSoundLaserHitProp = 66, kSoundLaserHitCharacter = 67, kSoundLaserHitWorld = 66 };

// A bolt manager: the base pool of P with the bolts' sounds and kind set after its load.
template <typename P, int Kind> class LaserBoltManager : public ProjectileManagerOf<P> {
  public:
    void LoadDone() override {
        ProjectileManagerOf<P>::LoadDone();
        ProjectileManagerDescriptor* d = this->Type();
        if (!d) return;
        d->hitSound[0] = kSoundLaserHitProp;
        d->hitSound[1] = kSoundLaserHitCharacter;
        d->hitSound[2] = kSoundLaserHitWorld;
        d->projectileKind = Kind;
    }
};

class SecurityBotLaser_ProjMgr_01
    : public LaserBoltManager<SecurityBotLaser_Proj_01, kProjectileSecurityBotLaser> {};
class PulseLaser_ProjMgr_01 : public LaserBoltManager<PulseLaser_Proj_01, kProjectilePulseLaser> {};
