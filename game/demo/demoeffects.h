// The demo level's effects, kept until the game's effect props exist: sparks (a small
// particle class placed from the level file) and a field of dust lines around the camera. The
// level makes the particle chunk pool before loading these and frees it after unloading.
#pragma once
#include "engine/fx/particles.h"

// The sparks' type: four texture frames side by side.
class DemoSparksDescriptor : public OrnBaseParticleSystemDescriptor {
  public:
    void Init() override;
};

// A fountain of sparks at the prop's place: thrown up with a spread, pulled down by gravity,
// spinning, cycling their texture frames, fading and shrinking along an envelope and
// bouncing on the floor. A stand-in for the game's own effects.
class DemoSparks : public OrnParticleSystem {
  public:
    OrnVector4 source;
    float emitCarry; // part of a particle left over from the last update's emission
    int seed;        // its own random sequence, so the sparks do not depend on the game's

    static Envelope gEnvelope[4];

    void Init() override;
    void LoadDone() override;
    const char* GetName() override { return "DemoSparks"; }
    void EmitParticles() override;
    OrnParticle* CreateParticle() override;
};

// The demo level's particle budget: its "maxParticles" in "global.level" (the chunk pool
// holds it, rounded up to whole chunks).
enum { kDemoParticleBudget = 480 };

// At level start, after the props exist: the dust.
void DemoEffects_Load();
// Each frame in play: the dust's drift.
void DemoEffects_Update();
// The dust.
void DemoEffects_Draw();
// At level end, after the props are gone.
void DemoEffects_Unload();
