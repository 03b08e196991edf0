// The loading state: one loading step a frame in the order 3, 4, 1, 2, 5, 0 with the waits,
// the bar's weights and values, the slider bar's alignments, and the demo disc's loading
// screen with the level's name and picture, drawn with a partly filled bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/level/loadlevel.h"
#include "tests/game/demo/demorender.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/linkfakes.h"
#include "ui/framework/uisystem.h"

namespace {

// The hooks below are lambdas that capture nothing, so they reach the log through this function
// instead of through the test. SetUp empties it, and the frame test empties it again before each
// Update.
std::vector<std::string>& LoadLog() {
    static std::vector<std::string> log;
    return log;
}
// Poll counts outlive a single hook call, which is how a lambda without captures can answer
// differently the second time. SetUp must zero them, or the next test would find the banks and the
// package ready at its first poll.
int gBankPolls = 0, gPackagePolls = 0;

// The loading steps' calls, replaced at link time (tests/game/linkfakes.h) and the radar's
// stand-in through its table: banks ready at the second poll (half done at the first), the
// package at the second poll (a quarter done at the first).
void FakeCalls() {
    LinkFakes::Hooks& h = LinkFakes::hooks;
    h.loadLevelBanks = [](const char* level) {
        LoadLog().push_back(std::string("banks ") + level);
    };
    h.areLevelBanksLoaded = [](float* progress) {
        // The count goes up before it is compared: the first poll makes it 1 and gives 0.5 and
        // false, the second makes it 2 and gives 1.0 and true. The return value below reads the
        // count already raised.
        LoadLog().push_back("banks?");
        *progress = ++gBankPolls >= 2 ? 1.0f : 0.5f;
        return gBankPolls >= 2;
    };
    h.prepareForLevelLoad = [] { LoadLog().push_back("playOnce"); };
    // The radar's call sits in `gLoadingCalls`, not in the link-time hooks, so TearDown has to put
    // that table back from its own copy.
    gLoadingCalls.radarInit = [] { LoadLog().push_back("radar"); };
    h.levelInit = [](Level*, int level) {
        LoadLog().push_back("levelInit " + std::to_string(level));
    };
    h.packageLoad = [](const char* name, bool) {
        LoadLog().push_back(std::string("package ") + name);
    };
    h.packageIsLoaded = [](float* progress, int*) {
        LoadLog().push_back("package?");
        *progress = ++gPackagePolls >= 2 ? 1.0f : 0.25f;
        return gPackagePolls >= 2;
    };
    h.createNormalResources = [](Level*) { LoadLog().push_back("create"); };
    h.packageFree = [] {
        LoadLog().push_back("free");
        return true;
    };
    h.finaliseResources = [](Level*) { LoadLog().push_back("finalise"); };
}

// The sizes that weigh the bar: a package of 300 bytes and a sound bank of 100.
void FakeSizes() {
    LinkFakes::hooks.packageInfo = [](const char*, int* bytes, int* files) {
        *bytes = 300;
        *files = 1;
        return true;
    };
    LinkFakes::hooks.fileExists = [](const char* name, int* size) {
        // Another name counts as absent and leaves `*size` unwritten, so the expected weights also
        // depend on the state asking for the bank by this name.
        if (std::string(name) != "SFX_w2a.gsb") return false;
        *size = 100;
        return true;
    };
}

// A UI system of its own, as the state makes one.
class LoadLevelTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        UIObjectDescriptor::list = nullptr;
        menuStrings = StringTable{0, StringTable::kCapacity, nullptr};
        system = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(system, nullptr);
        system->Init();
        // Copies of both globals are taken before the lines below and the tests overwrite them;
        // TearDown writes them back.
        saved = gLoadingCalls;
        savedMachine = gGMState;
        gGMState = GameStateMachine{};
        gGMState.nextState = -1;
        gGMState.stateCount = 6;
        LinkFakes::Reset();
        LoadLog().clear();
        gBankPolls = gPackagePolls = 0;
        gb.gameStateData.Init();
        // Level 1 is what the frame test's "w2a" and "levelInit 1" come from.
        gb.gameStateData.SetCurrentLevel(1);
    }
    void TearDown() override {
        gb.gameStateData.Deinit();
        LinkFakes::Reset();
        gLoadingCalls = saved;
        gGMState = savedMachine;
        // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so the system can be
        // null here.
        if (system) {
            system->Deinit();
            UIObject::FreeMemory(system);
        }
        DiscTest::TearDown();
    }
    LoadingCalls saved;
    GameStateMachine savedMachine;
    UISystem* system = nullptr;
};

TEST_F(LoadLevelTest, OneStepAFrameWithTheWaitsAndTheBar) {
    LoadingScreen screen{};
    screen.Init();
    SliderBarImage bar{};
    screen.progressBar = &bar;
    FakeCalls();
    FakeSizes();
    // The sizes must be faked before this call, which turns them into the weights: 300 / 400 =
    // 0.75 and 100 / 400 = 0.25. The two size hooks can go straight afterwards.
    screen.OnEnter();
    LinkFakes::hooks.packageInfo = nullptr;
    LinkFakes::hooks.fileExists = nullptr;
    EXPECT_FLOAT_EQ(screen.packageWeight, 0.75f);
    EXPECT_FLOAT_EQ(screen.soundWeight, 0.25f);
    // "InGame": the state machine was asked for play in this frame.
    struct Frame {
        // The calls expected in one Update, then the phase and the bar's value after it. The
        // banks' half adds 0.25 * 0.5 = 0.125; the package's quarter gives 0.25 + 0.75 * 0.25 =
        // 0.4375. The second package poll creates and frees in the same frame, and the last row
        // shows that phase 0 makes no call and does not ask for play again.
        std::vector<std::string> calls;
        int phase;
        float progress;
    } frames[] = {
        {{"banks w2a"}, 4, 0.0f},
        {{"banks?"}, 4, 0.125f},
        {{"banks?"}, 1, 0.25f},
        {{"playOnce", "radar", "levelInit 1", "package w2a"}, 2, 0.25f},
        {{"package?"}, 2, 0.25f + 0.1875f},
        {{"package?", "create", "free"}, 5, 1.0f},
        {{"finalise", "InGame"}, 0, 1.0f},
        {{}, 0, 1.0f},
    };
    for (const Frame& f : frames) {
        LoadLog().clear();
        // Cleared so that a request seen after Update was made in this frame. "InGame" is appended
        // afterwards, so its place behind "finalise" in the log does not prove the order of the
        // two.
        gGMState.nextState = -1;
        screen.Update();
        if (gGMState.nextState == kGameStateInGame) LoadLog().push_back("InGame");
        EXPECT_EQ(LoadLog(), f.calls) << "phase " << f.phase;
        EXPECT_EQ(screen.phase, f.phase);
        EXPECT_FLOAT_EQ(screen.progress, f.progress) << "phase " << f.phase;
        EXPECT_FLOAT_EQ(bar.fraction, f.progress);
    }
    screen.Deinit();
}

// With both sizes 0 a share of the total would be 0 / 0, so an even split is expected.
TEST(LoadingScreenWeights, SharesBySizeAndHalvesWithNeither) {
    struct {
        int package, sound;
        float packageWeight, soundWeight;
    } cases[] = {
        {300, 100, 0.75f, 0.25f}, {0, 100, 0.0f, 1.0f}, {100, 0, 1.0f, 0.0f}, {0, 0, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        LoadingScreen screen{};
        screen.SetWeights(c.package, c.sound);
        EXPECT_FLOAT_EQ(screen.packageWeight, c.packageWeight) << c.package << "/" << c.sound;
        EXPECT_FLOAT_EQ(screen.soundWeight, c.soundWeight) << c.package << "/" << c.sound;
    }
}

TEST_F(LoadLevelTest, AsksForInGameWithACut) {
    FakeCalls();
    LoadingScreen screen{};
    screen.Init();
    // Starts straight at the last working step. FakeCalls is still needed, since that step calls
    // `finaliseResources`.
    screen.phase = 5;
    screen.Step();
    EXPECT_EQ(gGMState.nextState, kGameStateInGame);
    EXPECT_EQ(gGMState.switchFlags, kGameSwitchCut);
    screen.Deinit();
}

// Drawn through OpenGL: whole-program runs keep such suites ("...Render") apart.
class LoadLevelRender : public LoadLevelTest {};

TEST_F(LoadLevelRender, TheDemoDiscsLoadingScreenWithAPartlyFilledBar) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = DemoRender_Start(GXColor{0, 0, 0, 0});
    Font::bInitialised = false;
    Font::InitModule();
    Translation_InitModule();
    Translation_SetLanguage(kLanguageEnglish);
    // Stops the test before the next line reads past the strings' end.
    ASSERT_GT(gNmbrOfStrings, 731);
    EXPECT_STREQ(gpTranslation_StringArray[731], "The Demo Yard");

    // SetUp emptied the descriptor list, so the types are registered before Load reads a file that
    // uses them.
    LoadLevel_RegisterUITypes();
    ASSERT_TRUE(system->Load("LevelLoading.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    system->Message(&reset);
    LoadingScreen* screen = ui_cast<LoadingScreen>(system->FindChild("Scr_LoadLevel"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->levelNameText, nullptr);
    ASSERT_NE(screen->levelImage, nullptr);
    ASSERT_NE(screen->progressBar, nullptr);
    EXPECT_EQ(screen->levelNameText->stringId, 731);
    EXPECT_STREQ(screen->levelImage->textureName, "Loading_2a");
    EXPECT_NE(screen->levelImage->material, nullptr);

    // No loading step runs in this test, so the bar is filled by hand.
    screen->progressBar->SetBarLength(0.4f);
    Material::UseNone(-1);
    // The screen is drawn flat, with depth neither tested nor written.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    view.SetOrtho(true, 640.0f, 512.0f);
    RenderContext root;
    screen->Draw(&root);
    view.SetOrtho(false, 640.0f, 512.0f);
    RenderTest_Compare(RenderTest_Capture(), "game_loading_screen");
    system->FreeResources();

    // Level 0's picture ends in "1a".
    gb.gameStateData.SetCurrentLevel(0);
    // The name and picture were chosen for level 1, so both calls run again after the level
    // changes. The string follows the level's number: 730 for level 0, 731 for level 1.
    screen->Init();
    screen->Resolve();
    EXPECT_STREQ(screen->levelImage->textureName, "Loading_1a");
    EXPECT_EQ(screen->levelNameText->stringId, 730);
}

} // namespace
