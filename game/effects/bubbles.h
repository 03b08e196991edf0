// Bubbles and plankton under water. The shared "BubbleParticleSystem" holds rising bubbles
// that lose horizontal speed, may wobble in a plane and fade out over 4 s; every underwater
// effect emits into it. A bubble spawner releases three bubbles a second at its place while
// the hero is within 4000 units. Plankton is a field of drifting specks round the camera,
// drawn by the engine's particle generator.
#pragma once
#include "engine/fx/particlegen.h"
#include "engine/fx/particles.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/propdescriptor.h"

class BubbleParticleSystem : public OrnBaseParticleSystem {
  public:
    // Per particle. A particle's block is only 4-byte aligned, so the record (which holds a
    // pointer) is packed to 4.
#pragma pack(push, 4)
    struct Motion {
        OrnVector3 position; // before the wobble
        OrnVector3 velocity;
        float phase;
        float phaseSpeed; // radians per second, decaying
        float amplitude;
        Matrix* axes; // X and Y rows span the wobble plane; null: no wobble
        float age;
        float buoyancy;
    };
#pragma pack(pop)

    void Init() override;
    void Deinit() override;
    const char* GetName() override {
        return "BubbleParticleSystem";
    }
    OrnParticle* CreateParticle() override;
    void UpdateParticles() override;
    // One bubble at pos moving at vel: size times [0.4, 0.7) and phase, amplitude from the
    // global stream; phaseSpeed drives the wobble about axes (none: no wobble).
    void Emit(const OrnVector3& pos, const OrnVector3& vel, Matrix* axes, float phaseSpeed,
              float size, float buoyancy);

    static Motion* MotionOf(OrnParticle* p) {
        return static_cast<Motion*>(p->userData);
    }
};

class BubbleSpawnerPropDescriptor : public NyxPropDescriptor {};

class BubbleSpawnerProp : public NyxProp {
  public:
    float interval;
    float nextEmission;
    float clock;
    Matrix placement;
    OrnVector3 position;

    void Init() override;
    void LoadDone() override;
    void Update() override;
};

class PlanktonDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume boundsRecord;
    void Init() override;
};

class Plankton : public OrnProp {
  public:
    OrnParticleGenType genType;
    OrnParticleGen gen;
    OrnVector3 position;
    Matrix placement;

    void Init() override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Deinit() override;

    // The wobble path: 16 rows of a point and the difference to the next one.
    static const float* WobblePath();
    // The reference position shared by every plankton field of the run (set at the first
    // draw); tests clear it.
    static bool referenceTaken;
    static OrnVector3 reference;
};
