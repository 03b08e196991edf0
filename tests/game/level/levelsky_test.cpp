// The demo disc's skies: every level on the disc names a dome of its own in "global.level",
// kept round the camera, whose pictures are its own; and the demo level drawn as the game
// draws it shows its sky above the far walls, where the screen was left black before.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/model.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "tests/game/renderfixture.h"
#include "tests/support/enginefixture.h"
#include "tests/support/rendercompare.h"

namespace {

// The level module's global files opened on the built disc; the tear-down puts back what the
// test took, whether it ran to its end or not.
class LevelSkyDisc : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        savedLevel = gb.levelNumber;
    }
    void TearDown() override {
        for (Model* d : domes)
            d->Destroy();
        for (int i = 0; i < 3; i++)
            Model::Purge();
        if (opened) Level::DeinitModule();
        gb.levelNumber = savedLevel;
        DiscTest::TearDown();
    }
    void Open() {
        Level::InitModule();
        opened = true;
    }
    std::vector<Model*> domes;
    int savedLevel = 0;
    bool opened = false;
};

TEST_F(LevelSkyDisc, EveryLevelOnTheDiscHasATexturedDomeOfItsOwn) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    EngineFixture_StartMaterials();
    EngineFixture_StartModels();
    Open();
    Level level{};
    std::set<const Texture*> pictures;
    int levels = 0;
    for (int n = 0; n < kLevelCount; n++) {
        if (!Level::IsOnDisc(n)) continue;
        levels++;
        gb.levelNumber = n;
        level.ParseGlobalLevel();
        const char* name = level.GetLevelName();
        ASSERT_NE(level.envCubeLine, nullptr) << name << " has no sky";
        EXPECT_TRUE(level.bEnvCubeLocked) << name << ": its sky does not follow the camera";
        Model* dome = Model::Create(level.envCubeLine->GetString(0), nullptr);
        ASSERT_NE(dome, nullptr) << name << ": no model " << level.envCubeLine->GetString(0);
        domes.push_back(dome);
        // Each of the dome's pieces draws a picture; one of the level's own.
        for (int s = 0; s < dome->GetNmbrOfSubObjects(); s++)
            for (int k = 0; k < dome->GetNmbrOfSubObjectMaterials(s); k++) {
                Material* m = dome->GetSubObjectMaterial(s, k);
                ASSERT_NE(m, nullptr) << name;
                ASSERT_NE(m->texture, nullptr) << name << ": " << m->name << " has no picture";
                EXPECT_TRUE(pictures.insert(m->texture).second)
                    << name << " shares the picture of " << m->name;
            }
    }
    EXPECT_EQ(levels, kLevelCount);
}

// The demo level "w2a" from its yard's south-west corner, looking north-east over the far
// walls: the top of the picture is the sky (a day's blue), not the clear colour.
class LevelSkyRender : public DemoLevelRenderTest {};

TEST_F(LevelSkyRender, TheDemoLevelsSkyShowsAboveTheFarWall) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    LoadLevelToDraw();
    DrawLevel(OrnVector3(-850.0f, 120.0f, 850.0f), OrnVector3(1000.0f, 450.0f, -1000.0f));
    const std::vector<u8> rgba = RenderTest_Capture();
    // The top 40 rows: blue over red and green, and bright enough to be a day's sky.
    long sum[3] = {0, 0, 0};
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 512; x++)
            for (int c = 0; c < 3; c++)
                sum[c] += rgba[(size_t(y) * 512 + x) * 4 + c];
    const long n = 40 * 512;
    EXPECT_GT(sum[2] / n, 150) << "the sky is dark";
    EXPECT_GT(sum[2], sum[0]);
    EXPECT_GT(sum[2], sum[1]);
    RenderTest_Compare(rgba, "game_level_sky_w2a");
}

} // namespace
