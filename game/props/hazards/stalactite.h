// Falling rock spikes. A placed stalactite (subtype 1) grows, hangs, falls and breaks, and grows
// again; pooled ones (subtypes 0 and 2) wait unseen until a spawner drops them from the air.
// A falling stalactite hurts the hero it strikes and breaks on the ground; a burning one
// (subtype 2) trails flames and smoke and leaves small fires where its fragments land. The
// spawner, once activated, drops pooled props around itself or near the hero for a set time.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/render/boundingvolume.h"
#include "game/framework/immediatefsm.h"
#include "game/props/breakables/spawner.h"

class Model;
class NyxShatter;

enum StalactiteSubtype { kStalactiteSpawned = 0, kStalactiteGrowing = 1, kStalactiteBurning = 2 };
enum StalactiteState {
    kStalactiteInactive = 0,
    kStalactiteIdle = 1,
    kStalactiteFall = 2,
    kStalactiteShatter = 3,
};

enum { kStalactiteNameMax = 32, kStalactiteFireEmitters = 15 };

// The sound events of a strike: pooled ones on the hero or the ground, a placed one on anything.
enum { kStalactiteHitSound = 472, kStalactiteGrowingHitSound = 162 };

class StalactiteDescriptor : public OrnPropDescriptor {
  public:
    int subtype;     // "subtype"
    int topRefPoint; // "r_Top" of the model, for subtype 1
    char shatterModelName[kStalactiteNameMax];
    const char* shatterModel; // shatterModelName once a "shatterModel" line was read

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    const char* GetShatterModelName() const { return shatterModel; }
};

enum FireEmitterState { kFireBurning = 0, kFireSmoking = 1, kFireFree = 2 };
struct FireEmitter {
    OrnVector3 position;
    float timer;
    int state; // FireEmitterState
};

class Stalactite : public OrnProp {
  public:
    ImmediateFSM<Stalactite> fsm;
    NyxShatter* shatter; // none: the Shatter state ends at once
    Model* shatterModelInstance;
    OrnVector3 home;
    OrnVector3 placedRotation; // pitch, yaw, roll of the load matrix, kept while it grows
    OrnVector3 position;
    OrnVector3 velocity;
    float fallAcceleration;
    float waitTimer;
    float scale;
    FireEmitter* fireEmitters; // subtypes other than 1
    bool trace;                // "trace": a line at each change of state

    void CreateGeometry() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    StalactiteDescriptor* Descriptor() const {
        return static_cast<StalactiteDescriptor*>(descriptor);
    }
    int Subtype() const { return Descriptor() ? Descriptor()->subtype : 0; }
    int State() const { return fsm.GetState(); }
    void SetState(int s);

    void IdleInit();
    void IdleUpdate();
    void FallInit();
    void FallUpdate();
    void ShatterInit();
    void ShatterUpdate();

  private:
    void EmiteSmoke();
    void EmiteFlames();
    void BurningUpdate(FireEmitter* e);
    void SmokingUpdate(FireEmitter* e);
    void PlaceModel();
    // The model matrix at `scale`, with the placed rotation, at home.
    void Resize();
    bool StrikesHero(const OrnVector3& next, OrnVector3* hitPoint);
};

extern const ImmediateFSM<Stalactite>::State StalactiteStates[];

// A cube of side 10 about the spawner's position.
class StalactiteSpawnerDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume ownBounds;
    void Init() override;
};

class StalactiteSpawner : public OrnProp {
  public:
    Matrix ownMatrix;
    float delay;
    float nextSpawnTime;
    float elapsed;
    SpawnList spawnList;
    float remaining;
    char typeName[kStalactiteNameMax];
    int typeNumber;
    int maxSpawns;
    float fMinRadius, fMaxRadius;
    float fMinSpawnDelay, fMaxSpawnDelay;
    float fSpawnDuration;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    // Spawning: the duration has not run out.
    bool IsEnabled() const { return remaining > 0.0f; }
    // Moves the spawner in x and z; its height stays.
    void SetPosXZ(const OrnVector3& p);

  private:
    void DropOne();
};
