// Sparks: short-lived heavy particles that fall under their own gravity, turn their sprites
// along their motion and, when they carry the surface flag, glance off level surfaces or
// (with the type's "splats" key not 0) stick to them as splat decals. The splats live in a
// fixed pool of records that wiggle, slide down walls and fade. The shared "SparkParticleSystem"
// deflects; the shared "GoopParticleSystem" splats.
#pragma once
#include "engine/fx/particles.h"
#include "game/effects/particleshape.h"

class Material;
class OrnIniLine;

class SparkParticleSystemDescriptor : public OrnBaseParticleSystemDescriptor {
  public:
    s32 splats; // 0: deflect; any other value: splat

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

// One splat decal on a surface: a floor decal (normal.y >= 0.45) lies at a random roll; a
// wall decal wiggles, then drips down and narrows, then fades.
class SplatEmitter {
  public:
    enum State { kWiggle = 0, kSlide = 1, kFade = 2, kFree = 3 };

    OrnVector3 position;
    OrnVector3 normal;
    float alpha;
    float roll;
    float width;
    float drip;
    float height;
    float timer;
    s32 state;
    OrnVector4 colour;
    OrnVector3 axisU; // drawn as local y
    OrnVector3 axisV; // drawn as local x
    float wigglePhase;

    void Init(const OrnVector3& pos, const OrnVector4& colour, OrnVector3 normal,
              const float& size);
    // Per-update steps of the three live states.
    void WiggleUpdate();
    void SlideUpdate();
    void FadeUpdate();
    void Draw(Material* material);
};

class SparkParticleSystem : public OrnBaseParticleSystem {
  public:
    enum { kSplatCount = 120 };

    // Per particle.
    struct Motion {
        OrnVector3 position;
        OrnVector3 velocity;
        float age;
        float baseSize;
        float sizeJitter;
        bool surface;
    };

    ParticleSystemShape shape; // kept for the owners; nothing reads it
    SplatEmitter* splatPool;
    Material* splatMaterial;

    void Init() override;
    void Deinit() override;
    const char* GetName() override { return "SparkParticleSystem"; }
    OrnParticle* CreateParticle() override;
    void UpdateParticles() override;
    using OrnBaseParticleSystem::Draw;
    void Draw() override;
    // One spark at pos moving at vel: size in [0.4, 0.7) from the global stream, the colour
    // given, the surface flag as given. The float argument has no effect.
    void Emit(const OrnVector3& pos, const OrnVector3& vel, const OrnVector4& colour, float unused,
              const bool& surface);

    bool SplatMode() const;
    static Motion* MotionOf(OrnParticle* p) { return static_cast<Motion*>(p->userData); }

  private:
    void HitSurface(OrnParticle* p, Motion* m, const OrnVector3& dir);
    void UpdateSplats(float dt);
};
