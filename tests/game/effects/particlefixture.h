// Game particle systems made as the scene makes them: by their factory rows, with a
// descriptor of the type's list kind, over a particle pool of a chosen budget.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/prop.h"
#include "game/level/classtable.h"
#include "tests/engine/core/discfixture.h"

class ParticleSystemsTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        savedDelta = gUpdateTimeDelta;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
        gUpdateTimeDelta = 1.0f / 60.0f;
        OrnParticleSystem_InitModule(240);
    }
    void TearDown() override {
        for (OrnProp* p : props) {
            p->Deinit();
            Orn_Delete(p);
        }
        for (OrnPropDescriptor* d : descs)
            Orn_Delete(d);
        OrnParticleSystem_DeinitModule();
        gUpdateTimeDelta = savedDelta;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
        DiscTest::TearDown();
    }
    static const OrnPropCreationTable* Row(const std::string& key) {
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (key == r->key) return r;
        return nullptr;
    }
    // A prop of the class key, initialised and loaded with a descriptor of the list kind
    // (global: active from LoadDone).
    OrnProp* Make(const std::string& key, int listKind = kListGlobal) {
        const OrnPropCreationTable* row = Row(key);
        if (!row) {
            ADD_FAILURE() << key << " has no row";
            return nullptr;
        }
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->creationRow = row;
        d->SetListKind(listKind);
        descs.push_back(d);
        OrnProp* p = row->createProp();
        p->descriptor = d;
        props.push_back(p);
        p->Init();
        p->LoadDone();
        d->instanceCount++;
        return p;
    }
    template <typename T> T* MakeAs(const std::string& key, int listKind = kListGlobal) {
        return static_cast<T*>(Make(key, listKind));
    }

  public:
    static std::vector<OrnParticle*> Particles(OrnBaseParticleSystem* s) {
        std::vector<OrnParticle*> out;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = s->GetFirstParticle(&it); p; p = s->GetNextParticle(&it))
            out.push_back(p);
        return out;
    }

  protected:
    std::vector<OrnProp*> props;
    std::vector<OrnPropDescriptor*> descs;
    float savedDelta = 0.0f;
    u32 savedSeed = 0;
    int savedViewSeed = 0;
};
