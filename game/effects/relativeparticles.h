// A particle system whose particles live in the local space of a matrix it follows, so that
// an exhaust stays on a moving body. The owner creates it with CreateProp (its type global)
// and gives it the matrix with Init(Matrix*); the matrix stays the owner's. Particles start
// at age 0.75, fade linearly and are gone at age 2, without gravity or drag. (The
// screen-space light system is declared with the other game systems.)
#pragma once
#include "engine/fx/particles.h"

class RocketParticleSystemRelative : public OrnBaseParticleSystem {
  public:
    // Per particle: where it is and how it moves in the followed space, and its age.
    struct Motion {
        OrnVector3 position;
        OrnVector3 velocity;
        float age;
    };

    Matrix* followed;

    // The scene manager's Init: the prop's, then the system's with no matrix (world space).
    void Init() override;
    // The owner's set-up: the system's Init, both sprite scales 10.5, the followed matrix (null
    // keeps world space). The active flag stays as LoadDone left it.
    void Init(Matrix* followedMatrix);
    const char* GetName() override { return "RocketParticleSystemRelative"; }
    OrnParticle* CreateParticle() override;
    void UpdateParticles() override;
    // One particle at pos (local) moving at vel: size in [0.4, 0.7) from the global stream,
    // the colour given, age 0.75. The last argument has no effect. Nothing while inactive.
    void Emit(const OrnVector3& pos, const OrnVector3& vel, const OrnVector4& colour, float unused);

    static Motion* MotionOf(OrnParticle* p) { return static_cast<Motion*>(p->userData); }
};
