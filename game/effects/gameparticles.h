// The game's particle systems: passive pools on the engine's particle system, each fixing in
// its Init how its particles look and move (sprite scale, acceleration, damping, an envelope
// of opacity and size over the particle's life, the maximum age). Emitters elsewhere create
// the particles and fill in their position and motion. Most systems exist once per level,
// found by instance name and held in the game globals; a few are owned by the prop that
// creates them at load time (GameParticles_CreateOwned). The foot-step systems add bursts of
// particles round a point (EmitStep); the relative and screen-space systems are in
// relativeparticles.h, the emission shapes in particleshape.h.
#pragma once
#include "engine/fx/particles.h"
#include "engine/scene/creationtable.h"

class OrnSceneManager;

// What every game particle system shares: the set-up its Init runs, and a check at load
// time that its type names a material it can draw with (else one warning for the type, and
// the particles are drawn with none).
class GameParticleSystem : public OrnParticleSystem {
  public:
    void LoadDone() override;

  protected:
    // The damping argument of a class that keeps the engine's default.
    static constexpr float kDefaultDamping = -1.0f;
    // OrnParticleSystem::Init; both sprite scales; the acceleration (0, accelY, 0); the
    // damping unless kDefaultDamping; the envelope; the maximum age.
    void InitSystem(float spriteScale, float accelY, float damping, Envelope* table, int rows,
                    float maxAgeSeconds);
};

class CollectableParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class CollectableEffectParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class FireParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class MsBraskFireParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class FireBreathParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class RocketParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class RocketSmokeParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class SmokePuffParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class LightParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
// Particles in screen coordinates of the 640 x 512 screen, drawn over the picture without
// depth test by the in-game draw alone (its type is not drawn by the scene).
class Light2DParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
    using OrnBaseParticleSystem::Draw;
    void Draw() override;
};
class RuskoShieldParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class WaterSprayParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class WaterSprayLongParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class WaterSplashParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class SteamRuvPS : public GameParticleSystem {
  public:
    void Init() override;
};
class MsBraskSteamParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};
class ScienceSteamTrapPS : public GameParticleSystem {
  public:
    void Init() override;
};
class ScienceSteamTrapIdlePS : public GameParticleSystem {
  public:
    void Init() override;
};
class LavaSpurtPS : public GameParticleSystem {
  public:
    void Init() override;
};
class GustParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
};

// The foot-step systems. EmitStep makes a burst of count particles at pos (nothing for a
// count of 0 or below), spread round it or thrown along dir (a velocity); strength scales
// their size (and for dust its spread and opacity). The particles go into the system called.
// Dust draws its random values from the visual stream (viewSeed), the others from the global
// one. In the directional bursts a throw factor shrinks by 0.7 after every particle, also
// after one the pool refused.
class FootDustParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
    virtual void EmitStep(int count, float strength, const OrnVector3& pos);
    virtual void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3& dir);
};
class FootGrassParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
    virtual void EmitStep(int count, float strength, const OrnVector3& pos);
    virtual void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3& dir);
};
class FootGravelParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
    virtual void EmitStep(int count, float strength, const OrnVector3& pos);
    virtual void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3& dir);
};
class FootWaterParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
    virtual void EmitStep(int count, float strength, const OrnVector3& pos);
    virtual void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3& dir);
};
// The ripple ignores dir: both overloads make the same burst.
class FootRippleParticleSystem : public GameParticleSystem {
  public:
    void Init() override;
    virtual void EmitStep(int count, float strength, const OrnVector3& pos);
    virtual void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3& dir);
};

// The prop a row made, as class T, when that row is T's own; null for none or another row's.
template <typename T> T* GameParticles_AsBuilt(OrnProp* prop) {
    return OrnPropCreation_AsBuilt<T>(prop);
}

// An owner's private system: CreateProp of the type; a type the data lack (which falls back
// to a plain prop) or any other class's prop counts as none.
OrnProp* GameParticles_CreateProp(OrnSceneManager* scene, const char* type);
template <typename T> T* GameParticles_CreateOwned(OrnSceneManager* scene, const char* type) {
    return GameParticles_AsBuilt<T>(GameParticles_CreateProp(scene, type));
}
