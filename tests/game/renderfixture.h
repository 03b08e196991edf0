// Render tests of the game on the built demo disc, drawn headless and compared with stored
// pictures (`RenderTest_Compare`). Two fixtures:
//  - DiscPictureTest: the disc's archive registered, props placed without the swapper, the
//    generators, frame time and game globals kept and put back; the test makes props of the
//    game's classes by their factory rows, each drawing with a material of the disc, and
//    draws them itself;
//  - DemoLevelRenderTest (DemoLevelPictureTest with the hero's and characters' needs): the
//    demo level "w2a" loaded as the game loads it, drawn as the game draws it from a chosen
//    eye.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/swapload.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/prop.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/demo/demorender.h"
#include "tests/game/level/levelfixture.h"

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
    static void Seed(u32 seed, int view) {
        nRndSeed = seed;
        viewSeed = view;
    }
    static void Seed(u32 seed, int view, float frameTime) {
        Seed(seed, view);
        gUpdateTimeDelta = frameTime;
    }
    void Restore() {
        gb = savedGlobals;
        gUpdateTimeDelta = savedDelta;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
    }
};

// Global props of the game's classes made by their factory rows, updated and drawn by the
// test itself (they are not in any scene).
struct RowProps {
    std::vector<OrnProp*> props;
    std::vector<OrnPropDescriptor*> descs;

    // The started descriptor of the row `key`, drawing with the disc's `material` (none when
    // null); null, with a failure, when the table has no such row.
    OrnPropDescriptor* Describe(const char* key, const char* material) {
        const OrnPropCreationTable* row = ClassTable_Rows();
        while (row->key && strcmp(row->key, key) != 0)
            row++;
        if (!row->key) {
            ADD_FAILURE() << key << " has no row";
            return nullptr;
        }
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->creationRow = row;
        d->SetListKind(kListGlobal);
        if (material) {
            d->material = Material::Create(material);
            EXPECT_NE(d->material, nullptr) << material;
        }
        descs.push_back(d);
        return d;
    }
    // A prop of the descriptor's row, loaded.
    template <typename T> T* Place(OrnPropDescriptor* d) {
        OrnProp* p = d->creationRow->createProp();
        p->descriptor = d;
        props.push_back(p);
        p->Init();
        p->LoadDone();
        d->instanceCount++;
        return static_cast<T*>(p);
    }
    template <typename T> T* Make(const char* key, const char* material) {
        OrnPropDescriptor* d = Describe(key, material);
        return d ? Place<T>(d) : nullptr;
    }
    void Update() {
        for (OrnProp* p : props)
            p->Update();
    }
    void Draw() {
        for (OrnProp* p : props)
            p->Draw();
    }
    void Release() {
        for (OrnProp* p : props) {
            p->Deinit();
            Orn_Delete(p);
        }
        for (OrnPropDescriptor* d : descs) {
            if (d->material) d->material->Destroy();
            Orn_Delete(d);
        }
        props.clear();
        descs.clear();
    }
};

// Props of the test's own drawn with the demo disc's materials (see the top of the file).
class DiscPictureTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
        gSwapLoad.swapPropMode = 0;
        seeds.Save();
    }
    void TearDown() override {
        rows.Release();
        if (particlesStarted) OrnParticleSystem_DeinitModule();
        seeds.Restore();
        DiscTest::TearDown();
    }
    // The render state started with the clear colour.
    static View& Start(GXColor clear) { return DemoRender_Start(clear); }
    // The particle pool, released by the tear-down.
    void StartParticles(int budget = 480) {
        OrnParticleSystem_InitModule(budget);
        particlesStarted = true;
    }
    template <typename T> T* Make(const char* key, const char* material) {
        return rows.Make<T>(key, material);
    }

    PictureSeeds seeds;
    RowProps rows;

  private:
    bool particlesStarted = false;
};

// The demo level drawn as the game draws it (see the top of the file).
class DemoLevelRenderTest : public DemoLevelTest {
  protected:
    // The disc mounted, the render state started (unless `draw` is false) and the level
    // loaded.
    void LoadLevelToDraw(bool draw = true) {
        ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
        if (draw) view = &DemoRender_Start(GXColor{20, 24, 40, 0});
        ASSERT_TRUE(LoadLevel());
    }
    // The level drawn from `eye` looking at `look` through the level's camera.
    void DrawLevel(const OrnVector3& eye, const OrnVector3& look) {
        gb.camera->pSource->pos = eye;
        gb.camera->pTarget->pos = look;
        LevelFixture_SetCamera(view);
        gLevel.Draw();
    }
    // DrawLevel, then its picture compared with the stored one.
    void Shoot(const OrnVector3& eye, const OrnVector3& look, const char* picture) {
        DrawLevel(eye, look);
        RenderTest_Compare(RenderTest_Capture(), picture);
    }
    View* view = nullptr;
};

// A level render test that draws the hero and the characters: drop shadows on, and the
// progress data the game keeps from its start (without it the hero has no health and dies on
// his first update).
class DemoLevelPictureTest : public DemoLevelRenderTest {
  protected:
    void SetUp() override {
        DemoLevelRenderTest::SetUp();
        savedShadowsOn = gb.dropShadowsOn;
        gb.dropShadowsOn = true;
        gb.gameStateData.Init();
    }
    void TearDown() override {
        DemoLevelRenderTest::TearDown();
        gb.gameStateData.Deinit();
        gb.dropShadowsOn = savedShadowsOn;
    }

  private:
    bool savedShadowsOn = false;
};
