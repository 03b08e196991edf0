// A demo level loaded by number and drawn as the game draws it, its props of one class found
// by instance id and the level stepped at a fixed 60 frames a second (the frame time, the level
// clock and both random generators are put back afterwards): for render tests of the props a
// level places. The level loads from the generators' start values, as a new game's does, so its
// load-time draws do not follow the tests run before it.
#pragma once
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "tests/game/renderfixture.h"

class LevelPropsPictureTest : public DemoLevelPictureTest {
  protected:
    void SetUp() override {
        DemoLevelPictureTest::SetUp();
        savedDt = gUpdateTimeDelta;
        savedLevelTime = gb.levelTime;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
        gUpdateTimeDelta = savedDt;
        gb.levelTime = savedLevelTime;
        DemoLevelPictureTest::TearDown();
    }
    // The disc mounted, the render state started and level `number` loaded as the game loads it.
    void LoadNumbered(int number) {
        ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
        view = &DemoRender_Start(GXColor{20, 24, 40, 0});
        EngineFixture_StartLevelModules();
        gb.gameStateData.SetCurrentLevel(number);
        PictureSeeds::Seed(kOrnRandFirstSeed, 0);
        ASSERT_TRUE(LevelFixture_Load(number));
    }
    // The level's prop of class T (made by T's own factory row) with this instance id.
    template <typename T> T* Find(int id) {
        for (OrnPropDescriptor* d = gb.sceneManager->descriptorList; d; d = d->nextDescriptor)
            if (d->creationRow && d->creationRow->createProp == OrnPropCreation_NewProp<T>)
                for (OrnProp* p = d->firstInstance; p; p = p->nextOfType)
                    if (p->id == id) return static_cast<T*>(p);
        return nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            gb.levelTime += gUpdateTimeDelta;
            LevelFixture_Update();
        }
    }

  private:
    float savedDt = 0.0f;
    float savedLevelTime = 0.0f;
    u32 savedSeed = 0;
    int savedViewSeed = 0;
};
