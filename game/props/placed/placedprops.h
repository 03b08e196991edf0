// Placed effects and small props that dress a level and that designers wire with events: the
// burning basket and the particle spawn prop (standing emitters), the omni light prop (a
// point light that fades on and off or follows a prop), the curtain (a cloth the hero pushes
// through), the hint, sign and play-once props, the static black ninja (a figure that shots
// bounce off) and the companion's route override (a box that steers the companion along
// waypoints while the hero is inside).
#pragma once
#include "engine/fx/softbody.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/camera/cameraoverride.h"
#include "game/framework/statetrace.h"
#include "game/physics/waypoints.h"
#include "game/triggers/playonce.h"
#include "game/triggers/trigger.h"

class OmniLight;
class OrnParticleSystem;
class SparkParticleSystem;

// An emission clock: the interval (negative: never), the clock value at which the next
// emission is due, and the clock. Each step adds a frame time and answers how many
// emissions the time passed makes, so that the count follows time, not the frame rate.
struct PlacedEmitter {
    float interval;
    float next;
    float clock;

    // A rate of 0 or below (or one that is not a number) never emits.
    void Start(float perSecond);
    int Step(float dt);
};

// The fire passes of a frame at a level of detail: 5 near (0), else 5 / detail within 1..5.
int PlacedProps_FirePasses(int lod);
// The water spray's steps for a squared camera distance: int(4 x (1 - d2 / 45000 squared))
// within 0..4.
int PlacedProps_SprayPasses(float distanceSquared);

// ---- the burning basket ----
enum { kBurningBasketSound = 181 };

class BurningBasket : public NyxProp {
  public:
    OrnVector4 flamePosition; // the model's "r_Flame" in the world, taken at LoadDone
    PlacedEmitter emitter;    // 8 a second per pass
    NyxSoundPlayer sound;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(OrnMessage* message) override;

    void DoParticleEffects();
    void SpawnFire();
};

// ---- the particle spawn prop ----
enum ParticleSpawnType {
    kSpawnFire = 0,
    kSpawnGlow = 1,
    kSpawnSpray = 2,
    kSpawnSparks = 3,
    kSpawnTypes = 4,
};
enum { kSpawnRefs = 4, kSpawnNameSize = 64 };

class ParticleSpawnPropDescriptor : public NyxPropDescriptor {
  public:
    OrnParticleSystem* particleSystem;       // found by name at Resolve; none for sparks
    char particleSystemName[kSpawnNameSize]; // empty: none given
    float spawnsPerSecond;
    int sound; // -1 none
    int spawnType;
    int refCount;
    float scale; // the lantern glow's size factor
    bool drawProp;
    int refIndex[kSpawnRefs];
    char refName[kSpawnRefs][kSpawnNameSize];
    OrnVector4 colour;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;

  private:
    bool LoadRefLine(OrnIniLine* line);
};

class ParticleSpawnProp : public NyxProp {
  public:
    PlacedEmitter emitter;
    int voice; // the looping sound, 0 none
    OrnVector3 position;
    OrnVector4 axis; // the placement's X axis: the sparks' direction

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    // Reference point i of the type's model on this prop's model; the prop's position when
    // the slot has no point or there is no model.
    OrnVector3 GetRefPos(int i);

    ParticleSpawnPropDescriptor* Descriptor() const {
        return static_cast<ParticleSpawnPropDescriptor*>(descriptor);
    }

  private:
    void SpawnFire();
    void SpawnGlow();
    void SpawnSpray();
    void SpawnSparks();
    void StopSound();
};

// ---- the omni light prop ----
class OmniLightPropDescriptor : public NyxPropDescriptor {};

class OmniLightProp : public NyxProp {
  public:
    OmniLight* light; // null when the pool was empty: nothing is written then
    OrnVector4 currentColour;
    OrnVector4 currentPos;
    float currentRadius;
    bool lit;
    OrnVector4 targetColour;
    OrnVector4 pos;
    float radius;
    bool enabled;
    float fadeSpeed;
    int targetID;
    OrnProp* target;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;

  private:
    void WriteLight(bool on);
    void Trace();
};

// ---- the curtain ----
class CurtainPropDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume box; // origin (-50, 0, -100), extent (100, 100, 100): the cloth's size

    void Init() override;
};

class CurtainProp : public OrnProp {
  public:
    OrnVector4 topLeft;
    OrnVector4 topRight;
    OrnCurtain curtain;
    float height;
    Matrix placement; // the prop's matrix points here
    int columns;
    int rows;
    bool wall;
    float wind;
    OrnVector4 heroSphere;
    OrnVector4 wallPlane;
    bool made; // the cloth exists

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
};

// ---- hint, sign, play-once and static ninja props ----
enum {
    kMsgEnterTriggerArea01 = 128,
    kMsgExitTriggerArea01 = 129,
    kMsgStopSound = 202,
    kHintFirstLine = 78,
    kHintLines = 3,
    kHintPlayOnceFlag = 2,
    kStaticNinjaSound = 410,
};

class HintPropDescriptor : public NyxPropDescriptor {};

class HintProp : public NyxProp {
  public:
    float timer;
    u8 enabled;
    int hintName;
    int hintKind; // 1 speaks; -1 never
    int hintIndex;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};

class SignProp : public NyxProp {
  public:
    bool active;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Message(OrnMessage* message) override;
};

class PlayOnceProp : public NyxProp {
  public:
    PlayOnceController playOnce;
    bool trace; // the "trace" switch: a line when it goes for good and for each message it ignores

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Message(OrnMessage* message) override;
};

class StaticBlackNinja : public NyxProp {
  public:
    OrnVector4 base;
    OrnVector4 top;
    OrnVector3 rot;
    int voice;
    // The capsule's ends, kept here for the collision item.
    OrnVector3 capsuleBase;
    OrnVector3 capsuleTop;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};

// ---- the companion's route override (messages 43 and 44 as for the camera's volumes) ----
const float kOverrideFollowDistance = 10000000.0f;
const float kNormalFollowDistance = 800.0f;

class RuskoOverride : public OrnProp {
  public:
    TriggerObject trigger;
    WaypointInfo waypoints;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;

  private:
    void Trace(const char* what);
};
