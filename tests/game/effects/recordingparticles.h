// Particle systems that make particles of their own (no pool) and record what is asked of
// them: every particle made, and every foot-step burst.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"

struct RecordedParticle {
    OrnParticle p;
    OrnParticleSystem::Data d;
};
struct RecordedStep {
    int count;
    float strength;
    OrnVector3 pos;
};

// A particle system that records every particle it makes and every foot-step burst; `room`
// particles can still be made.
template <typename Base> class RecordingSystem : public Base {
  public:
    using Made = RecordedParticle;
    using Step = RecordedStep;
    RecordingSystem() {
        this->chunks = nullptr;
        this->chunkCount = this->particleCount = 0;
    }
    std::vector<std::unique_ptr<Made>> made;
    std::vector<Step> steps;
    int room = 1000;

    OrnParticle* CreateParticle() override {
        if (room <= 0) return nullptr;
        room--;
        made.push_back(std::make_unique<Made>());
        Made& m = *made.back();
        m.p = OrnParticle{};
        m.p.colour = OrnVector4(-1, -1, -1, -1); // the system's own: untouched by emitters
        m.p.userData = &m.d;
        m.d = OrnParticleSystem::Data{};
        m.d.sizeScale = m.d.alphaScale = 1.0f;
        this->particleCount = int(made.size());
        return &m.p;
    }
};

template <typename Base> class RecordingFootSystem : public RecordingSystem<Base> {
  public:
    void EmitStep(int count, float strength, const OrnVector3& pos) override {
        this->steps.push_back({count, strength, pos});
    }
    void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3&) override {
        this->steps.push_back({count, strength, pos});
    }
};
