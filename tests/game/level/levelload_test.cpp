// The demo level loaded, released and loaded again as the game states do it: the loading
// state's heap mark is taken before the level, and leaving the game pops it. Each load leaves
// the heap's use and the engine's model counts as the one before; each load hands the floors
// below the level's number and world bottom, and each release takes them back.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/render/model.h"
#include "game/physics/watervolume.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/level/levelfixture.h"
#include "tests/support/enginefixture.h"

namespace {

using LevelLoadTest = DiscTest;

TEST_F(LevelLoadTest, LoadingAgainLeavesTheHeapAsTheFirstLoadDid) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    EngineFixture_StartMaterials();
    EngineFixture_StartLevelModules();
    View view;
    view.Init();
    gb.view = &view;
    gb.sceneManager = ORN_NEW OrnSceneManager();
    Level::InitModule();

    OrnHeap* heap = OrnHeap::Current();
    ASSERT_NE(heap, nullptr);
    long usedAfterLoad[2] = {0, 0};
    u8* topBefore[2] = {nullptr, nullptr};
    int models[2] = {0, 0};
    for (int pass = 0; pass < 2; pass++) {
        topBefore[pass] = heap->top;
        u8* mark = heap->Mark(); // entering "Loading"
        gb.levelNumber = 7;      // stale values the load replaces
        WaterVolume::worldBottom = -123.0f;
        gLevel.Init(1);
        gLevel.CreateNormalResources();
        gLevel.FinaliseResources();
        EXPECT_GT(Level::CountProps(), 0);
        // What the floors below read of the level: its number, the bottom of its world.
        EXPECT_EQ(gb.levelNumber, 1);
        EXPECT_EQ(WaterVolume::worldBottom, gLevel.worldMin.y);
        usedAfterLoad[pass] = long(heap->top - topBefore[pass]);
        models[pass] = Model::InstanceCount();
        for (int frame = 0; frame < 3; frame++)
            LevelFixture_Update();
        LevelFixture_Leave(); // leaving "InGame"
        EXPECT_EQ(gb.levelNumber, 0);
        EXPECT_EQ(WaterVolume::worldBottom, 0.0f);
        // Models whose last user went away go at the next purges, as between frames.
        for (int i = 0; i < 3; i++)
            Model::Purge();
        heap->Release(mark);
        EXPECT_EQ(heap->top, topBefore[pass]) << "pass " << pass;
    }
    EXPECT_EQ(usedAfterLoad[0], usedAfterLoad[1]);
    EXPECT_EQ(models[0], models[1]);
    EXPECT_EQ(Model::InstanceCount(), 0);

    Level::DeinitModule();
    Orn_Delete(gb.sceneManager);
    gb.sceneManager = nullptr;
    gb.camera = nullptr;
    gb.view = nullptr;
    EngineFixture_StopLevelModules();
}

// A prop file on the disc that gives no instance (random bytes, an empty file, text without an
// instance) is named in one warning; the level loads with the other file's props.
TEST_F(LevelLoadTest, APropFileWithoutInstancesIsNamed) {
    struct Case {
        const char* file;
        std::string text;
        const char* warning;
    } cases[] = {
        {"w2a.lv3", std::string("\x01\x00\xff\x10zz\x02\x00\x03", 9),
         "w2a.lv3 is unusable: it is not text; the level has only its global props\n"},
        {"w2a.lv3", "",
         "w2a.lv3 is unusable: it has no instance; the level has only its global props\n"},
        {"w2a.lv3", "// nothing yet\n[HEADER]\n",
         "w2a.lv3 is unusable: it has no instance; the level has only its global props\n"},
        {"global.lv3", std::string("\x01\x00\xff\x10zz\x02\x00\x03", 9),
         "global.lv3 is unusable: it is not text; the level has only its own props\n"},
    };
    // The demo disc's archive behind a patch archive that holds the damaged file.
    const std::string demo = std::string(DORVIN_BINARY_DIR) + "/disc/Data_GC.zfa";
    ASSERT_EQ(symlink(demo.c_str(), (disc + "/Data_GC.zfa").c_str()), 0);
    EngineFixture_StartMaterials();
    EngineFixture_StartLevelModules();
    View view;
    view.Init();
    gb.view = &view;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.text.size()) + " bytes");
        FileSys_InitModule();
        WriteArchive("Patch_GC.zfa", {{c.file, c.text}});
        ASSERT_TRUE(FileSys_RegisterArchive("Patch_GC.zfa", false));
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
        gb.sceneManager = ORN_NEW OrnSceneManager();
        Level::InitModule();
        testing::internal::CaptureStdout();
        gLevel.Init(1);
        gLevel.CreateNormalResources();
        const std::string out = testing::internal::GetCapturedStdout();
        gLevel.FinaliseResources();
        EXPECT_NE(out.find(c.warning), std::string::npos) << out;
        int warnings = 0;
        for (size_t at = out.find(" is unusable: "); at != std::string::npos;
             at = out.find(" is unusable: ", at + 1))
            warnings++;
        EXPECT_EQ(warnings, 1) << out;
        EXPECT_GT(Level::CountProps(), 0) << "the other file's props";
        LevelFixture_Unload();
        gb.view = &view;
    }
    gb.view = nullptr;
    EngineFixture_StopLevelModules();
    for (int i = 0; i < 3; i++)
        Model::Purge();
    EXPECT_EQ(Model::InstanceCount(), 0);
}

} // namespace
