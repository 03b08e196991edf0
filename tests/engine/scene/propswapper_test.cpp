// The prop swapper: swap tables, creation in two passes, resolution and memory sizing, and
// the swap machine through packages.
#include <map>

#include "engine/core/package.h"
#include "tests/engine/scene/scenefixture.h"

namespace {

using Log = std::vector<std::string>;

// Has the two things the swapper asks of a texture: a name, which leads to its .tex file, and a
// marker. The marker collects one bit for each swap group that uses the texture, so groups 0 and 2
// give 0x5.
struct FakeTexture {
    std::string name;
    u32 marker = 0;
};

// Lists the textures of each model by the model's name. The services are plain function pointers
// whose lambdas cannot capture, so what they read has to be reachable through a static.
std::map<std::string, std::vector<FakeTexture*>>& ModelTextures() {
    static std::map<std::string, std::vector<FakeTexture*>> textures;
    return textures;
}

int& CallbackCount() {
    static int count = 0;
    return count;
}

// With three groups of two names each, only part of this fits. swapGroup_0 takes Barrel and cave.
// swapGroup_12 counts as group 2 by its last digit and takes Crate and Lamp, so Extra finds no
// room. swapGroup_x has no digit, and 9 and 5 are beyond the last group, 2. Lamp is listed but has
// no section of props.
const char* kTables = "[HEADER]\n"
                      "[SWAP_GROUP_INFO]\n"
                      "{\n"
                      "NumSwapGroups = 3\n"
                      "NumDescriptors = 2\n"
                      "NumInstances = 8\n"
                      "swapGroup_0\n"
                      "{\n"
                      "PROP = Barrel\n"
                      "terrain = cave\n"
                      "}\n"
                      "swapGroup_12\n"
                      "{\n"
                      "prop = Crate\n"
                      "PROP = Lamp\n"
                      "PROP = Extra\n"
                      "}\n"
                      "swapGroup_x\n"
                      "{\n"
                      "PROP = Letter\n"
                      "}\n"
                      "swapGroup_9\n"
                      "{\n"
                      "PROP = Nine\n"
                      "}\n"
                      "swapGroup_5\n"
                      "{\n"
                      "PROP = Five\n"
                      "}\n"
                      "}\n"
                      "[Rock]\n{\npos = 0, 0, 0\n}\n"
                      "[Barrel]\n{\npos = 0, 0, 0\n[-]\npos = 1, 0, 0\n}\n"
                      "[Crate]\n{\npos = 0, 0, 0\n}\n"
                      "[Extra]\n{\npos = 0, 0, 0\n}\n";

// Loads a level from ini text and drives the swap machine frame by frame. Disc must run before
// LoadLevel, since models, their data and the group packages come from the registered archive.
// LoadLevel leaves the groups resolved and none of them swapped in. After that a test queues a
// command and steps, watching swapState: 0 is idle, 4 to 6 lead through the load of a package, 3
// waits for models to be destroyed, and 7 and 8 belong to cancelling.
class PropSwapperTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        InstallFakeServices();
        // Both statics outlive a test, so what the last one left is cleared here.
        ModelTextures().clear();
        CallbackCount() = 0;
        OrnSceneServices s{};
        s.modelForEachTexture = [](Model* m, void (*fn)(Texture*, void*), void* context) {
            for (FakeTexture* t : ModelTextures()[AsFake(m)->name])
                fn(reinterpret_cast<Texture*>(t), context);
        };
        s.textureName = [](Texture* t) { return reinterpret_cast<FakeTexture*>(t)->name.c_str(); };
        // Returns the marker's address, not its value, so that the swapper can write the group
        // bits into it.
        s.textureResidentMarker = [](Texture* t) {
            return &reinterpret_cast<FakeTexture*>(t)->marker;
        };
        OrnScene_SetServices(s);
        // The [*] section serves types without one of their own, here Rock and Extra. These have
        // no Model key, so only Barrel and Crate bring a model.
        types = Ini("[*]\nalias = CLS_Test\n[Barrel]\nalias = CLS_Test\nModel = barrel\n"
                    "[Crate]\nalias = CLS_Test\nModel = crate\nType = dynamic\n",
                    "global.model", kIniFlagNoEmptyLines);
    }
    void TearDown() override {
        OrnPackage_Free();
        SceneTest::TearDown();
    }
    void Disc(std::vector<ZfaTestFile> files) {
        WriteArchive("Data_GC.zfa", files);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
        // Comes after the archive is registered, so the packages in it can be found.
        OrnPackage_InitModule();
    }
    // The level loader's order, with one terrain model between the passes.
    void LoadLevel(OrnIni* level) {
        // The swap tables come first: both descriptor passes have to know which types are
        // swappable, the first to leave them out and the second to make them.
        scene->ParseSwappableProps(level);
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(TestCreationTable(), level, types, 1);
        SceneLog().push_back("Terrain");
        scene->AddTerrainModel("cave", 0, 100.0f);
        scene->CreatePropDescriptors(TestCreationTable(), level, types, 2);
        scene->CreatePropInstances(TestCreationTable(), level, types);
        // Resolution tags instances and terrain with their group, so it has to wait until all of
        // them exist.
        scene->ResolveSwappableProps();
        scene->EndCreateProps();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; i++) {
            OrnPropSwapper::Update();
            OrnPackage_Update();
            OS_WaitPoint();
        }
    }
    void StepUntilState(int state) {
        // The limit of 200 frames turns a machine that is stuck into a failed test instead of an
        // endless loop. A state that already holds returns at once, without a step.
        for (int i = 0; i < 200 && OrnPropSwapper::swapState != state; i++)
            Step(1);
        ASSERT_EQ(OrnPropSwapper::swapState, state);
    }
    FakeModel* Fake(const char* name) {
        for (auto& m : FakeModels())
            if (m->name == name) return m.get();
        return nullptr;
    }
    OrnIni* types = nullptr;
};

TEST_F(PropSwapperTest, TablesNameGroupsByTheLastDigit) {
    scene->ParseSwappableProps(Ini(kTables, "w1.lv3", kIniFlagNoEmptyLines));
    EXPECT_TRUE(OrnPropSwapper::initialised);
    EXPECT_STREQ(OrnPropSwapper::levelName, "w1");
    EXPECT_EQ(OrnPropSwapper::numGroups, 3);
    struct Case {
        const char* name;
        bool swappable;
    } cases[] = {
        {"barrel", true}, {"CAVE", true},    {"Crate", true}, {"Lamp", true},
        {"Extra", false}, {"Letter", false}, {"Nine", false}, {"Five", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrnPropSwapper::IsPropSwappable(c.name), c.swappable) << c.name;
    // The names lie in one array with NumDescriptors slots for each group, so group 2 starts at 2
    // * 2 = 4.
    EXPECT_STREQ(OrnPropSwapper::groupPropNames[2 * 2 + 0], "Crate") << "swapGroup_12 is group 2";
}

TEST_F(PropSwapperTest, WithoutGroupLinesNothingIsSwappable) {
    // No section, and counts that come after the first group line.
    scene->ParseSwappableProps(Ini("[Barrel]\n{\npos = 0, 0, 0\n}\n", "a.lv3"));
    EXPECT_FALSE(OrnPropSwapper::initialised);
    // The counts have to stand before the first group line. Here the section is seen, so the
    // swapper is initialised, but Barrel is read while there is still no room for names.
    scene->ParseSwappableProps(Ini("[SWAP_GROUP_INFO]\n{\nswapGroup_0\n{\nPROP = Barrel\n}\n"
                                   "NumSwapGroups = 1\nNumDescriptors = 4\n}\n",
                                   "b.lv3", kIniFlagNoEmptyLines));
    EXPECT_TRUE(OrnPropSwapper::initialised);
    EXPECT_FALSE(OrnPropSwapper::IsPropSwappable("Barrel"));
}

TEST_F(PropSwapperTest, SwappableTypesAreMadeAfterTheTerrain) {
    Disc({{"barrel.mdl", "m"}, {"crate.mdl", "m"}, {"cave.mdl", "m"}});
    LoadLevel(Ini(kTables, "level.lv3", kIniFlagNoEmptyLines));
    Log order;
    // rfind with position 0 matches only at the start of the string, so it keeps the entries that
    // begin with DescInit.
    for (auto& s : SceneLog())
        if (s.rfind("DescInit:", 0) == 0 || s == "Terrain") order.push_back(s);
    EXPECT_EQ(order, (Log{"DescInit:Rock", "DescInit:Extra", "Terrain", "DescInit:Barrel",
                          "DescInit:Crate"}))
        << "Extra did not fit its group's row: not swappable";
    // The question is answered from the name tables, which resolution has freed, so even a
    // swappable type now gives false.
    EXPECT_FALSE(OrnPropSwapper::IsPropSwappable("Barrel")) << "resolved";
}

TEST_F(PropSwapperTest, ResolveTagsPropsAndTerrainAndSizesTheGroups) {
    Disc({{"barrel.mdl", "m"},
          {"crate.mdl", "m"},
          {"cave.mdl", "m"},
          {"barrel.mdg", std::string(64, 'b')},
          {"crate.mdg", std::string(65, 'c')},
          {"cave.mdg", std::string(10, 'v')},
          {"wood.tex", std::string(100, 'w')},
          {"stone.tex", std::string(30, 's')},
          {"fixed.tex", std::string(500, 'f')}});
    FakeTexture wood{"wood"}, stone{"stone"}, fixed{"fixed", 256}, missing{"missing"};
    ModelTextures()["barrel"] = {&wood, &fixed, &missing};
    ModelTextures()["cave"] = {&wood, &stone};
    ModelTextures()["crate"] = {&wood};
    LoadLevel(Ini(kTables, "level.lv3", kIniFlagNoEmptyLines));
    // Bit 24 plus the group number marks the group: 0x01000000 for group 0 and 0x04000000 for
    // group 2. The 1 below it is the ordinary group mask, which stays.
    for (OrnProp* p = scene->FindDescriptor("Barrel")->firstInstance; p; p = p->nextOfType)
        EXPECT_EQ(p->groupMask, 0x01000001u);
    EXPECT_EQ(scene->FindProp("Crate")->groupMask, 0x04000001u);
    EXPECT_EQ(scene->FindProp("Rock")->groupMask, 1u);
    EXPECT_EQ(OrnSceneManager::terrainModel[0].next->groupMask, 0x01000001u);
    // Group 0: barrel.mdg 96, wood 128 (once, though two models use it), cave.mdg 32,
    // stone 32 (fixed is never unloaded, missing has no file). Group 2: crate.mdg 96, wood 128.
    EXPECT_EQ(OrnPropSwapper::groupMemorySizes[0], 96 + 128 + 32 + 32);
    EXPECT_EQ(OrnPropSwapper::groupMemorySizes[2], 96 + 128);
    EXPECT_EQ(wood.marker, 0x5u);
    EXPECT_EQ(fixed.marker, 256u);
    // The heap is sized for the largest group, not for the sum: 288 for group 0 beats 224 for
    // group 2, and 64 is added.
    EXPECT_EQ(OrnPropSwapper::maxHeapSize, 288 + 64);
    // Sizes go up to the next multiple of 32, and an exact multiple still moves a full step: 64
    // gives 96 just as 65 does, while 10 gives 32 and 100 gives 128.
    EXPECT_EQ(OrnPropSwapper::SwapFileBytes(64), 96);
    EXPECT_EQ(OrnPropSwapper::SwapFileBytes(65), 96);
    EXPECT_EQ(OrnPropSwapper::groupPropNames, nullptr) << "name tables freed";
    // Unlike the question by name, this one still works after the tables are freed.
    EXPECT_TRUE(OrnPropSwapper::IsModelSwappable(AsModel(Fake("crate"))));
    EXPECT_FALSE(OrnPropSwapper::IsModelInCurrentSwapGroup(AsModel(Fake("crate"))));
}

// The package's name is built from the level's name and the group, here level and 0, and its text
// lists one file on each line. Only barrel and cave belong to group 0, so crate must stay
// untouched throughout.
TEST_F(PropSwapperTest, SwapInThroughTheGroupPackageAndOutAgain) {
    Disc({{"barrel.mdl", "m"},
          {"crate.mdl", "m"},
          {"cave.mdl", "m"},
          {"barrel.mdg", std::string(200, 'b')},
          {"cave.mdg", std::string(100, 'v')},
          {"SwapLevellevelGroup0.pkg", "barrel.mdg\r\ncave.mdg\r\n"}});
    LoadLevel(Ini(kTables, "level.lv3", kIniFlagNoEmptyLines));
    OrnPropSwapper::SetCallback([](void*) { CallbackCount()++; });
    OrnProp* barrel = scene->FindProp("Barrel");
    EXPECT_FALSE(scene->IsActive(barrel->groupMask)) << "group 0 is not in yet";

    // Only groups 0 to 2 exist, so the command is refused at once instead of failing later.
    EXPECT_FALSE(OrnPropSwapper::QueueSwapCommand(7, kSwapIn));
    ASSERT_TRUE(OrnPropSwapper::QueueSwapCommand(0, kSwapIn));
    Step(1);
    EXPECT_EQ(OrnPropSwapper::swapState, 4);
    EXPECT_EQ(OrnPropSwapper::currentGroup, 0);
    Step(1);
    EXPECT_EQ(OrnPropSwapper::swapState, 5);
    EXPECT_TRUE(OrnPropSwapper::packageInMemory);
    StepUntilState(6);
    EXPECT_EQ(OrnPackage_GetEntryCount(), 2);
    // The package's files went into the swap heap.
    EXPECT_GE(OrnPropSwapper::swapHeap.top - OrnPropSwapper::swapHeap.base, 300);
    // One frame finishes the swap: models are reloaded, the callback runs, the group's bit enters
    // the scene's mask, and the package is freed.
    Step(1);
    EXPECT_EQ(OrnPropSwapper::swapState, 1);
    EXPECT_EQ(Fake("barrel")->reloads, 1);
    EXPECT_EQ(Fake("cave")->reloads, 1);
    EXPECT_EQ(Fake("crate")->reloads, 0);
    EXPECT_EQ(CallbackCount(), 1);
    EXPECT_EQ(scene->swapGroupMask, 0x01000000u);
    EXPECT_TRUE(scene->IsActive(barrel->groupMask));
    EXPECT_TRUE(OrnPropSwapper::IsModelInCurrentSwapGroup(AsModel(Fake("cave"))));
    EXPECT_EQ(OrnPackage_GetEntryCount(), 0) << "the package is freed";
    Step(1);
    EXPECT_EQ(OrnPropSwapper::swapState, 0);

    // Out again: the data is unloaded, and the heap waits for both models' destruction.
    ASSERT_TRUE(OrnPropSwapper::QueueSwapCommand(0, kSwapOut));
    Step(2);
    EXPECT_EQ(OrnPropSwapper::swapState, 3);
    EXPECT_EQ(scene->swapGroupMask, 0u);
    EXPECT_EQ(Fake("barrel")->unloads, 1);
    EXPECT_EQ(OrnPropSwapper::destroyList.Count(), 2);
    // Further frames do not help: the heap cannot be given back while a model that used it is
    // still awaiting destruction.
    Step(3);
    EXPECT_EQ(OrnPropSwapper::swapState, 3);
    OrnPropSwapper::InformModelDestroyed(AsModel(Fake("cave")));
    OrnPropSwapper::InformModelDestroyed(AsModel(Fake("crate"))); // not awaited: no effect
    EXPECT_EQ(OrnPropSwapper::destroyList.Count(), 1);
    OrnPropSwapper::InformModelDestroyed(AsModel(Fake("barrel")));
    Step(1);
    EXPECT_EQ(OrnPropSwapper::swapState, 1);
    EXPECT_EQ(OrnPropSwapper::currentGroup, -1);
    // With both models reported, the heap falls back to its first mark and is empty for the next
    // group.
    EXPECT_EQ(OrnPropSwapper::swapHeap.top, OrnPropSwapper::swapHeapFirstMark);
}

TEST_F(PropSwapperTest, CancellingStopsCommandsAndWindsDownALoad) {
    Disc({{"barrel.mdl", "m"},
          {"barrel.mdg", std::string(200, 'b')},
          {"SwapLevellevelGroup0.pkg", "barrel.mdg\r\n"}});
    LoadLevel(Ini(kTables, "level.lv3", kIniFlagNoEmptyLines));
    ASSERT_TRUE(OrnPropSwapper::QueueSwapCommand(0, kSwapIn));
    Step(2);
    ASSERT_EQ(OrnPropSwapper::swapState, 5);
    // False means that the load is still under way. The caller has to keep stepping and ask again,
    // and gets true once state 8 is reached.
    EXPECT_FALSE(OrnPropSwapper::CancelSwapOperations());
    EXPECT_EQ(OrnPropSwapper::swapState, 7);
    StepUntilState(8);
    EXPECT_TRUE(OrnPropSwapper::CancelSwapOperations());
    EXPECT_FALSE(OrnPropSwapper::packageInMemory);
    EXPECT_EQ(OrnPropSwapper::swapHeap.top, OrnPropSwapper::swapHeapFirstMark);
    EXPECT_EQ(scene->swapGroupMask, 0u);
    Step(5);
    EXPECT_EQ(OrnPropSwapper::swapState, 8) << "cancelled until the next Init";
}

TEST_F(PropSwapperTest, CancelWhileIdleBlocksLaterCommands) {
    Disc({{"barrel.mdl", "m"}});
    LoadLevel(Ini(kTables, "level.lv3", kIniFlagNoEmptyLines));
    EXPECT_TRUE(OrnPropSwapper::CancelSwapOperations());
    // The command is still accepted into the queue, but no frame carries it out.
    ASSERT_TRUE(OrnPropSwapper::QueueSwapCommand(0, kSwapIn));
    Step(3);
    EXPECT_EQ(OrnPropSwapper::swapState, 0);
    EXPECT_EQ(OrnPropSwapper::currentGroup, -1);
}

TEST_F(PropSwapperTest, DeinitSwapsOutAndReleasesEverything) {
    Disc({{"barrel.mdl", "m"},
          {"barrel.mdg", std::string(200, 'b')},
          {"SwapLevellevelGroup0.pkg", "barrel.mdg\r\n"}});
    LoadLevel(Ini(kTables, "level.lv3", kIniFlagNoEmptyLines));
    ASSERT_TRUE(OrnPropSwapper::QueueSwapCommand(0, kSwapIn));
    // The machine is idle, in state 0, before the command is taken up. Without this step
    // StepUntilState(0) would return at once, before any swap.
    Step(1);
    StepUntilState(0);
    ASSERT_EQ(Fake("barrel")->reloads, 1);
    int purges = 0;
    // The purge service is a plain function pointer, so its lambda reaches the local counter
    // through a static pointer.
    static int* purgeCounter;
    purgeCounter = &purges;
    OrnSceneServices s{};
    s.modelPurge = [] { (*purgeCounter)++; };
    OrnScene_SetServices(s);
    // Needs no frames: the group still in memory is unloaded within the call, and neither a report
    // of destroyed models nor a further step is awaited.
    OrnPropSwapper::Deinit();
    EXPECT_EQ(Fake("barrel")->unloads, 1);
    EXPECT_EQ(purges, 3);
    EXPECT_FALSE(OrnPropSwapper::initialised);
    EXPECT_EQ(OrnPropSwapper::swapHeapBlock, nullptr);
    EXPECT_EQ(scene->swapGroupMask, 0u);
    // After Deinit the same command that worked above is refused, since no groups are left.
    EXPECT_FALSE(OrnPropSwapper::QueueSwapCommand(0, kSwapIn));
}

} // namespace
