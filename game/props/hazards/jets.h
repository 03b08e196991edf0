// The timed jets that hurt the hero: the steam trap (a pipe blowing a ruv of steam through an
// invisible collision model), the lava spurt (a vent throwing lava up, hurting within 90 units
// of its axis), the science steam vent (a vent blowing steam through its own collision model)
// and the statue steam trap (a statue puffing dark steam and spitting a shot every few
// seconds). Each trap owns the particle systems it draws with; all traps of a level share one
// bounding volume per particle type, which every trap grows to cover its own jet.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"

class Model;
class OrnBaseParticleSystem;
class OrnParticleSystem;
class ProjectileManager;
class SteamRuvPS;
class ScienceSteamTrapPS;
class ScienceSteamTrapIdlePS;
class LavaSpurtPS;

enum JetState { kJetOn = 0, kJetOff = 1 };
enum {
    kJetSteamSound = 184,
    kJetLavaSound = 150,
    kJetStatueShotSound = 389,
};

// The trap's own system's frame: its matrix is a copy of the trap's world matrix (with the
// last element 1), and its type's bounding volume grows to cover `own` (in that frame).
void Jets_PlaceSystem(OrnBaseParticleSystem* system, const Matrix* trapMatrix,
                      const BoundingVolume& own);
// The union of two volumes; a volume with a negative size counts as empty.
BoundingVolume Jets_Cover(const BoundingVolume& a, const BoundingVolume& b);

// What the two steam pipes share: the timing, the collision model laid over the trap that is
// solid only for the trap's own hero test, the ruv and idle particle systems, the hiss.
class SteamJet : public NyxProp {
  public:
    Model* ruvCollisionModel; // null: no hero test
    OrnCollisionInfo ruvCollisionInfo;
    BoundingVolume ruvBounds;
    OrnParticleSystem* ruvPS;  // null: no ruv particles
    OrnParticleSystem* idlePS; // null: no idle particles
    ImmediateFSM<SteamJet> fsm;
    float onTime;
    float offTime;
    float delayStartTime;
    bool loop;
    bool started;
    float stateTimer;
    NyxSoundPlayer sound;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Message(OrnMessage* message) override;

    int GetState() const { return fsm.GetState(); }
    void SetState(int state);

    void OnInit();
    void OnUpdate();
    void OffInit();
    void OffUpdate();

  protected:
    // What differs between the two pipes.
    struct Tuning {
        const char* collisionModel;
        float heroRange;     // the hero is tested within this distance; 0: wherever he is
        float heroLift;      // the test sphere's height above the hero
        bool heroTestByHurt; // the hurt timer, cheat and own flag (else invincible and shield)
        float ruvLift;
        float ruvSpinLo, ruvSpinHi;
        float ruvSpread; // x and y velocity within +-
        float ruvSpeedLo, ruvSpeedHi;
        float idleLift, idleAhead;
        int idleBurst;
    };
    virtual const Tuning& Tune() const = 0;
    virtual void CreateSystems() = 0;
    void HeroTest();
    void RuvParticles(int count);
    void IdleParticles(int count, float speedLo, float speedHi);
};

class SteamTrapDescriptor : public NyxPropDescriptor {
  public:
    void LoadDone() override;
};

// The pipe: it runs only while the hero is within 1500, tests him within 500.
class SteamTrap : public SteamJet {
  public:
    void Update() override;

  protected:
    const Tuning& Tune() const override;
    void CreateSystems() override;
};

class ScienceSteamTrapDescriptor : public NyxPropDescriptor {};

// The vent: it runs wherever the hero is and tests him each frame it blows.
class ScienceSteamTrap : public SteamJet {
  public:
    void Update() override;

  protected:
    const Tuning& Tune() const override;
    void CreateSystems() override;
};

class LavaSpurtTrapDescriptor : public NyxPropDescriptor {};

class LavaSpurtTrap : public NyxProp {
  public:
    BoundingVolume bounds;
    LavaSpurtPS* particles;
    ImmediateFSM<LavaSpurtTrap> fsm;
    float onTime;
    float offTime;
    float timer;
    StateTrace trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;

    int GetState() const { return fsm.GetState(); }
    void OnInit();
    void OnUpdate();
    void OffInit();
    void OffUpdate();

  private:
    void SetState(int state);
    void Spurt(int count, float spin, float spread, float speedLo, float speedHi);
};

class StatueSteamTrapDescriptor : public NyxPropDescriptor {
  public:
    ProjectileManager* projectileManager; // made by a manager row, else null
    int mouthRefPoint;                    // -1: none

    void Init() override;
    void LoadDone() override;
};

class StatueSteamTrap : public NyxProp {
  public:
    OrnVector3 mouth;
    float fireTimer;
    float angle;
    float startDelay;
    float fireDelay;
    float range;
    float steamTimer;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;

    // Along the model's -Z, levelled and tipped 0.6 down, normalised.
    OrnVector3 Direction() const;
    void Fire();
    void CreateSteam();

    StatueSteamTrapDescriptor* Type() const {
        return static_cast<StatueSteamTrapDescriptor*>(descriptor);
    }
};

// The manager a prop is when a manager row made it; null for a plain prop or none.
ProjectileManager* Jets_AsManager(OrnProp* prop);
