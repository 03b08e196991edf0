// The two pooled shots of the final fight, each with its own manager prop:
// - Vexobot_Proj_01, the energy ball: two ribbons spiralling round its straight path as a
//   double helix, bursting in light where it hits; it can be reflected. Nothing in the game
//   looks its manager up; the level's data decide who fires it.
// - Vexobot_Proj_02, the force-field shot the boss fires (manager "Vexobot_ProjMgr_02"): a
//   spinning model shedding green motes, bouncing off the arena's "FORCE_FIELD" walls and
//   hurting the hero when it hits the ride he drives.
#pragma once
#include "game/effects/trail.h"
#include "game/gadgets/projectile.h"

class Model;

class Vexobot_Proj_01 : public Projectile {
  public:
    enum { kFinishing = 3 };

    OrnVector3 start;    // where the current straight path began
    OrnVector3 sideAxis; // horizontal, across the velocity; zero for a vertical or still ball
    Trail ribbonA, ribbonB;
    float sampleStep; // seconds of path between two ribbon samples
    float nextSample; // path time of the next sample
    float pathTime;   // seconds since the path began

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    bool CheckObjectCollision(GameCollisionResult* result) override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    void ResolveLifeSpanExceeded() override;
    bool Reflect(GameCollisionResult* result) override;
    // The burst: three light particles along the last step.
    void Explode();
    // One ribbon sample and its two motes at path time t.
    void Sample(float t);
    // The helix's offset from the path's centre at path time t.
    OrnVector3 HelixOffset(float t) const;

  private:
    void RestartPath();
};

class Vexobot_Proj_02 : public Projectile {
  public:
    float emitInterval, nextEmit, emitClock;
    float roll;
    float scale;

    void Init(const OrnVector3& position, const OrnVector3& velocity) override;
    void Update() override;
    void Draw() override;
    bool CheckCharacterCollision(GameCollisionResult* result, int* handled) override;
    int ResolveHitObject(GameCollisionResult* result) override;
    void ResolveHitCharacter(GameCollisionResult* result, int handled) override;
    // The motes due by the shot's own clock: a trail behind it, or a burst.
    void EmitLightParticles(const OrnVector3& position, bool burst);
    // Ten burst motes at once round a point.
    void EmitParticles(const OrnVector3& position);
    // One mote of the trail or of a burst.
    void Mote(const OrnVector3& position, bool burst);
};

class Vexobot_ProjMgr_01Descriptor : public ProjectileManagerDescriptor {
  public:
    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

class Vexobot_ProjMgr_01 : public ProjectileManagerOf<Vexobot_Proj_01> {};

class Vexobot_ProjMgr_02Descriptor : public ProjectileManagerDescriptor {
  public:
    // The shot's model, shared by the pool; made by the manager's LoadDone, destroyed by its
    // Deinit. (The type's own model, if the level gives one, is not used.)
    Model* shotModel;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

class Vexobot_ProjMgr_02 : public ProjectileManagerOf<Vexobot_Proj_02> {
  public:
    void LoadDone() override;
    void Deinit() override;
    Vexobot_ProjMgr_02Descriptor* ShotType() const {
        return static_cast<Vexobot_ProjMgr_02Descriptor*>(descriptor);
    }
};

// Whether the hit is the shot's owner, which the shot flies on through.
bool Vexobot_PassesThrough(const Projectile* p, const GameCollisionResult* hit);

// Sound events of the shots.
enum { kVexobotShotSound = 329 };
