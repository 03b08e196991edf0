// A particle system that makes particles of its own (no pool), each with a user block as large
// as the engine's, and keeps them for the test to read; `room` particles can still be made.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "engine/fx/particles.h"

template <typename Base> class ParticleRecorder : public Base {
  public:
    struct Made {
        OrnParticle p;
        alignas(16) unsigned char user[kParticleUserBytes];
    };
    std::vector<std::unique_ptr<Made>> made;
    int room = 100000;

    ParticleRecorder() {
        this->chunks = nullptr;
        this->chunkCount = this->particleCount = 0;
    }
    OrnParticle* CreateParticle() override {
        if (room <= 0) return nullptr;
        room--;
        made.push_back(std::make_unique<Made>());
        Made& m = *made.back();
        m.p = OrnParticle{};
        m.p.userData = m.user;
        memset(m.user, 0, sizeof(m.user));
        return &m.p;
    }
    OrnParticleSystem::Data& Data(size_t i) {
        return *static_cast<OrnParticleSystem::Data*>(made[i]->p.userData);
    }
};
