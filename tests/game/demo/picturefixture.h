// Pieces of a picture test that draws game effects: seeded generators, a fixed frame time and
// the game globals kept and put back (the test may repoint any member of `gb`), and game
// particle systems made by their factory rows as global props, each drawing with a chosen
// material of the demo disc. Both need the disc's archive registered and, for the systems,
// the particle pool started.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/prop.h"
#include "game/framework/gameglobals.h"
#include "game/level/creationtable.h"

// The generators seeded, the frame time fixed; Restore puts those and the globals back.
struct PictureSeeds {
    GameGlobals savedGlobals;
    float savedDelta = 0.0f;
    u32 savedSeed = 0;
    int savedViewSeed = 0;

    void Save() {
        savedGlobals = gb;
        savedDelta = gUpdateTimeDelta;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
    }
    static void Seed(u32 seed, int view, float frameTime) {
        nRndSeed = seed;
        viewSeed = view;
        gUpdateTimeDelta = frameTime;
    }
    void Restore() {
        gb = savedGlobals;
        gUpdateTimeDelta = savedDelta;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
    }
};

// Particle systems of the game's classes, updated and drawn by the test itself (they are not
// in any scene).
struct RowParticleSystems {
    std::vector<OrnBaseParticleSystem*> systems;
    std::vector<OrnBaseParticleSystemDescriptor*> descs;

    template <typename T> T* Make(const char* key, const char* material) {
        const OrnPropCreationTable* row = gCreationTable;
        while (row->key && strcmp(row->key, key) != 0)
            row++;
        if (!row->key) {
            ADD_FAILURE() << key << " has no row";
            return nullptr;
        }
        auto* d = static_cast<OrnBaseParticleSystemDescriptor*>(row->createDescriptor());
        d->Init();
        d->creationRow = row;
        d->SetListKind(kListGlobal);
        d->material = Material::Create(material);
        EXPECT_NE(d->material, nullptr) << material;
        descs.push_back(d);
        auto* p = static_cast<OrnBaseParticleSystem*>(row->createProp());
        p->descriptor = d;
        systems.push_back(p);
        p->Init();
        p->LoadDone();
        d->instanceCount++;
        return static_cast<T*>(p);
    }
    void Update() {
        for (OrnBaseParticleSystem* s : systems)
            s->Update();
    }
    void Draw() {
        for (OrnBaseParticleSystem* s : systems)
            s->Draw();
    }
    void Release() {
        for (OrnBaseParticleSystem* s : systems) {
            s->Deinit();
            Orn_Delete(s);
        }
        for (OrnBaseParticleSystemDescriptor* d : descs) {
            if (d->material) d->material->Destroy();
            Orn_Delete(d);
        }
        systems.clear();
        descs.clear();
    }
};
