// The cutscene manager: play ids and names, the queue, the queries, the skip lock, the
// placeholder, the level-start and end-level fades, the frozen clock, StopAll, drawing the
// text, the catalogues, the script arena and movies.
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "console/thp/thpplayer.h"
#include "console/vi/vi.h"
#include "engine/movie/video.h"
#include "engine/render/gp.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "game/level/classtable.h"
#include "game/cutscene/trelliplayer.h"
#include "tests/game/cutscene/cutscenefixture.h"
#include "tests/support/thpfixture.h"
#include "game/effects/screeneffect.h"

namespace {

std::vector<std::string> gDrawn; // texts the recording font was asked to draw

class CutsceneManager : public CutsceneTest {
  protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        savedDraw = Cutscene::pDrawString;
        gDrawn.clear();
    }
    void TearDown() override {
        Cutscene::pDrawString = savedDraw;
        CutsceneTest::TearDown();
    }
    decltype(Cutscene::pDrawString) savedDraw = nullptr;
};

TEST_F(CutsceneManager, PlayIdsAndNames) {
    Add("Translations.French.txt", "[1] BONJOUR\nBonjour\n");
    Begin();
    EXPECT_STREQ(Cutscene::GetGlobalNameFromId(20), "CS1G_20EN.tq2");
    EXPECT_STREQ(Cutscene::GetNameFromId(1), "CS2a_01EN.tq2");
    Translation_InitModule();
    Translation_SetLanguage(kLanguageFrench);
    ASSERT_EQ(Translation_GetLanguage(), kLanguageFrench);
    gb.levelNumber = 2; // "w2b"
    EXPECT_STREQ(Cutscene::GetNameFromId(3), "CS2b_03FR.tq2");
    Translation_SetLanguage(kLanguageEnglish);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(Cutscene::Play("none.tq2", 0, true), i); // from 0, one up per request
    // A counter at its end wraps to 0, never to -1.
    Cutscene::uniqueIDGen = 2147483647;
    EXPECT_EQ(Cutscene::Play("none.tq2", 0, true), 2147483647);
    EXPECT_EQ(Cutscene::Play("none.tq2", 0, true), 0);
}

TEST_F(CutsceneManager, QueueDropsTheOldestAndServesInRequestOrder) {
    for (const char* n : {"a.tq2", "b.tq2", "c.tq2", "d.tq2", "e.tq2", "f.tq2", "g.tq2"})
        Add(n, Script(10));
    Begin();
    int first = Cutscene::Play("a.tq2", CSF_WINDOWED, false);
    EXPECT_EQ(Cutscene::curHandle, first);
    std::vector<int> ids;
    for (const char* n : {"b.tq2", "c.tq2", "d.tq2", "e.tq2", "f.tq2", "g.tq2"})
        ids.push_back(Cutscene::Play(n, CSF_WINDOWED, false));
    ASSERT_EQ(Cutscene::queue.count, 5); // "b" was dropped
    EXPECT_FALSE(Cutscene::IsActive(ids[0]));
    EXPECT_TRUE(Cutscene::IsActive(ids[1]));
    std::vector<std::string> served;
    std::string current = Cutscene::cutsceneName;
    for (int i = 0; i < 400 && Cutscene::IsActive(-1); i++) {
        Frame();
        if (current != Cutscene::cutsceneName) {
            current = Cutscene::cutsceneName;
            served.push_back(current);
        }
    }
    EXPECT_EQ(served, (std::vector<std::string>{"c.tq2", "d.tq2", "e.tq2", "f.tq2", "g.tq2"}));
    EXPECT_FALSE(Cutscene::IsActive(-1));
}

TEST_F(CutsceneManager, IsActiveFromTheRequestToTheUnload) {
    Add("a.tq2", Script(10));
    Begin();
    FakePackage::delay = 3;
    int id = Cutscene::Play("a.tq2", 0, false);
    bool sawPlaying = false, sawUnloading = false;
    while (Cutscene::IsActive(id)) {
        ASSERT_TRUE(Cutscene::IsActive(-1));
        Frame();
        sawPlaying |= Cutscene::IsPlaying(id);
        sawUnloading |= Cutscene::pTrelli->IsUnloading();
        ASSERT_LT(gb.levelTime, 20.0f);
    }
    EXPECT_TRUE(sawPlaying);
    EXPECT_TRUE(sawUnloading);
    EXPECT_FALSE(Cutscene::pTrelli->IsActive());
    EXPECT_TRUE(Cutscene::IsEnding(id)); // raised in the frame it unloaded
    Cutscene::ResetFlagsForFrame();
    EXPECT_FALSE(Cutscene::IsEnding(id));
    EXPECT_FALSE(Cutscene::IsPlayEnding(id));
}

TEST_F(CutsceneManager, FadesStartAndTheOneFrameFlags) {
    Add("a.tq2", Script(300));
    Begin();
    int id = Cutscene::Play("a.tq2", 0, false);
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.target, 1.0f); // fades to black first
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 0.0f);
    int frames = 0;
    while (!Cutscene::IsPlayStarting(id) && frames < 60) {
        Cutscene::ResetFlagsForFrame();
        Frame();
        frames++;
    }
    EXPECT_GE(frames, 15); // half a second of fade at 30 updates a second
    EXPECT_TRUE(Cutscene::IsPlaying(id));
    EXPECT_FLOAT_EQ(ScreenEffect::borderAlpha.value, 1.0f);
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.target, 0.0f);
    Cutscene::ResetFlagsForFrame();
    EXPECT_FALSE(Cutscene::IsPlayStarting(id));
    OrnVector3 eye;
    EXPECT_TRUE(Cutscene::GetCameraEye(eye));
    // A level-start cutscene is black with borders at once.
    Cutscene::StopAll();
    EXPECT_TRUE(Cutscene::WasStopped(id));
    UntilIdle();
    Cutscene::Play("a.tq2", CSF_STARTLEVEL, false);
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 1.0f);
    EXPECT_FLOAT_EQ(ScreenEffect::borderAlpha.value, 1.0f);
    EXPECT_TRUE(Cutscene::bStartingLevel);
}

// Presses stop at the given frame of play and reports whether the script stopped right after.
TEST_F(CutsceneManager, SkipLockAndSkippableScripts) {
    Add("a.tq2", Script(3000));
    Begin();
    struct Case {
        int flags;
        bool skippable;
    } cases[] = {{0, true},
                 {CSF_NOSKIP, false},
                 {CSF_WINDOWED, false},
                 {CSF_WINDOWED | CSF_SKIPPABLE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Cutscene::Play("a.tq2", c.flags, false);
        UntilPlaying();
        ASSERT_TRUE(Cutscene::IsPlaying(-1));
        Frame(15); // half a second: locked
        Press(kCutsceneStopButton);
        Frame();
        EXPECT_TRUE(Cutscene::IsPlaying(-1));
        Press(kCutsceneNextButton);
        Frame();
        EXPECT_EQ(Cutscene::pTrelli->frame < 100, true); // the next-chunk button is locked too
        Frame(30);
        Press(kCutsceneStopButton);
        Frame();
        EXPECT_EQ(!Cutscene::IsPlaying(-1), c.skippable);
        Cutscene::StopAll();
        UntilIdle();
        Cutscene::ResetFlagsForFrame();
    }
}

TEST_F(CutsceneManager, MissingScriptShowsThePlaceholderUntilStop) {
    Begin();
    Cutscene::pDrawString = [](Font*, const char* text, float, float, float, float, float, int,
                               unsigned) {
        gDrawn.push_back(text);
        return 0.0f;
    };
    int id = Cutscene::Play("CS2a_01FR.tq2", 0, false);
    EXPECT_FALSE(Cutscene::bIsValid);
    EXPECT_TRUE(Cutscene::IsActive(id));
    EXPECT_FLOAT_EQ(ScreenEffect::borderAlpha.value, 1.0f);
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 0.0f);
    EXPECT_EQ(Cutscene::arenaMark, nullptr); // nothing of a script is held
    Frame(100);
    EXPECT_TRUE(Cutscene::IsActive(-1));
    Cutscene::DrawText();
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"Cutscene CS2a_01FR.tq2", "Press \x85"}));
    Press(kCutsceneStopButton);
    Frame();
    EXPECT_FALSE(Cutscene::IsActive(-1));
    EXPECT_TRUE(Cutscene::IsPlayEnding(id));
    // A name too long for its field is a missing script too, shown cut.
    std::string longName(40, 'x');
    Add(longName, Script(10));
    Cutscene::Play(longName.c_str(), 0, false);
    EXPECT_FALSE(Cutscene::bIsValid);
    EXPECT_EQ(std::string(Cutscene::cutsceneName), longName.substr(0, 31));
    // Leaving with the placeholder up leaves no cutscene playing behind.
    VoiceOver::Deinit();
    Cutscene::Deinit();
    started = false;
    EXPECT_FALSE(Cutscene::IsActive(-1));
}

// A script that is there but gives nothing (not text, empty, no section) is named in one
// warning and shown as a missing one: the placeholder until the stop press.
TEST_F(CutsceneManager, AnUnusableScriptIsNamedAndShowsThePlaceholder) {
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"junk.tq2", std::string("\x01\x9C\0\x7F\x02 zz\x03\x04\x05\x06\x07\x08", 14),
         "junk.tq2 is unusable: it is not text; the placeholder plays instead"},
        {"empty.tq2", "", "empty.tq2 is unusable: it has no section; the placeholder plays"},
        {"plain.tq2", "just words\nand more words\n",
         "plain.tq2 is unusable: it has no section; the placeholder plays"},
    };
    for (const auto& c : cases)
        Add(c.name, c.bytes);
    Begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        int id = Cutscene::Play(c.name, 0, false);
        Frame(3);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find(" is unusable: "), out.rfind(" is unusable: ")) << out;
        EXPECT_FALSE(Cutscene::bIsValid);
        EXPECT_TRUE(Cutscene::IsActive(id));
        EXPECT_EQ(Cutscene::arenaMark, nullptr);
        Press(kCutsceneStopButton);
        Frame();
        EXPECT_FALSE(Cutscene::IsActive(-1));
        Cutscene::ResetFlagsForFrame();
    }
}

TEST_F(CutsceneManager, SubtitlesDrawnThroughTheFont) {
    Add("a.tq2", Script(300));
    Begin();
    gb.gameStateData.SetSubtitleEnable(1);
    Cutscene::pDrawString = [](Font*, const char* text, float x, float y, float w, float h,
                               float scale, int align, unsigned colour) {
        gDrawn.push_back(std::string(text) + " " + std::to_string(int(x)) + "," +
                         std::to_string(int(y)) + " " + std::to_string(int(w)) + "x" +
                         std::to_string(int(h)) + " " + std::to_string(int(scale * 100)) + " " +
                         std::to_string(align) + " " + std::to_string(colour));
        return 0.0f;
    };
    gDrawn.clear();
    Cutscene::Play("a.tq2", 0, false);
    UntilPlaying();
    Frame();
    Cutscene::DrawText();
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_EQ(gDrawn[0], "Hello 320,472 560x60 75 1 " + std::to_string(0x80707070u));
    gb.gameStateData.SetSubtitleEnable(0);
    gDrawn.clear();
    Cutscene::DrawText();
    EXPECT_TRUE(gDrawn.empty());
}

TEST_F(CutsceneManager, PDAWindowDrawsThroughItsViewAndRestoresTheEntryView) {
    Add("a.tq2", Script(300));
    Begin();
    gb.gameStateData.SetSubtitleEnable(1);
    Cutscene::pDrawString = [](Font*, const char* text, float x, float y, float w, float,
                               float scale, int align, unsigned) {
        gDrawn.push_back(std::string(text) + " " + std::to_string(int(x)) + "," +
                         std::to_string(int(y)) + " " + std::to_string(int(w)) + " " +
                         std::to_string(int(scale * 10)) + " " + std::to_string(align));
        return 0.0f;
    };
    Cutscene::Play("a.tq2", CSF_WINDOWED, false);
    UntilPlaying();
    Frame();
    view.SetOrtho(true, 640, 512);
    Cutscene::DrawPDA(400, 600);
    View* window = Cutscene::pWindowView;
    EXPECT_FLOAT_EQ(window->renderArea[0], 466.0f);
    EXPECT_FLOAT_EQ(window->renderArea[3], 479.0f);
    EXPECT_FLOAT_EQ(window->aspectRatio[0], 1.0f);
    EXPECT_FLOAT_EQ(window->aspectRatio[1], 0.75f);
    EXPECT_FALSE(window->ortho);
    EXPECT_EQ(View::pCurrentView, &view); // the entry view again, in its own mode
    EXPECT_TRUE(view.ortho);
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"Hello 500,438 200 7 0"}));
    gb.gameStateData.SetScreenMode(1);
    gDrawn.clear();
    Cutscene::DrawPDA(400, 400); // no width: no line
    EXPECT_FLOAT_EQ(window->renderArea[0], 509.75f);
    EXPECT_FLOAT_EQ(window->aspectRatio[0], 0.75f);
    EXPECT_TRUE(gDrawn.empty());
    // Full-screen drawing is not the window's: the windowed script draws no subtitle line.
    Cutscene::DrawText();
    EXPECT_TRUE(gDrawn.empty());
}

// While the game clock stands the script does not move, but its events still run: a sound
// an event keeps playing is held at volume 0.
TEST_F(CutsceneManager, FrozenClockRunsOnlyEventsPaused) {
    static std::vector<std::pair<int, int>> kept; // sound, volume
    kept.clear();
    auto savedKeep = CutsceneEvents::pKeepSound;
    auto savedResolve = CutsceneEvents::pResolveSound;
    CutsceneEvents::pKeepSound = [](NyxSoundPlayer*, int sound, int volume) {
        kept.push_back({sound, volume});
    };
    CutsceneEvents::pResolveSound = [](const char*) { return 42; };
    Add("a.tq2", Script(300) + "[EVENT_DATA]\ne = \"PlaySound hum\"\n[EVENTS]\nx\n{\nBarName = e\n"
                               "start = 0\nlength = 300\n}\n");
    Begin();
    Cutscene::Play("a.tq2", 0, false);
    UntilPlaying();
    Frame(2);
    int frame = Cutscene::pTrelli->frame;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), std::make_pair(42, -1));
    size_t before = kept.size();
    Cutscene::Update(); // the game clock has not moved
    EXPECT_EQ(Cutscene::pTrelli->frame, frame);
    ASSERT_EQ(kept.size(), before + 1);
    EXPECT_EQ(kept.back(), std::make_pair(42, 0));
    CutsceneEvents::pKeepSound = savedKeep;
    CutsceneEvents::pResolveSound = savedResolve;
}

TEST_F(CutsceneManager, EndLevelHoldsUntilTheMaskIsFull) {
    Add("a.tq2", Script(10));
    Begin();
    Cutscene::Play("a.tq2", CSF_ENDLEVEL, false);
    UntilPlaying();
    for (int i = 0; i < 30 && !Cutscene::pTrelli->IsPaused(); i++)
        Frame();
    ASSERT_TRUE(Cutscene::pTrelli->IsPaused()); // the last frame is held
    EXPECT_EQ(Cutscene::pTrelli->frame, 19);
    Frame(); // the mask starts closing
    EXPECT_EQ(ScreenEffect::screenMask.GetState(), 2);
    EXPECT_TRUE(Cutscene::pTrelli->IsUnloading() || ScreenEffect::screenMask.GetState() == 2);
    Frame();
    EXPECT_FALSE(Cutscene::pTrelli->IsPlaying());
    EXPECT_TRUE(Cutscene::IsPlayEnding(-1));
}

TEST_F(CutsceneManager, AnswersWhileCutscenesAreOff) {
    Add("a.tq2", Script(10));
    Begin();
    gb.cutscenesOff = true;
    EXPECT_EQ(Cutscene::Play("a.tq2", 0, false), -1);
    EXPECT_EQ(Cutscene::uniqueIDGen, 0);
    EXPECT_FALSE(Cutscene::IsActive(-1));
    EXPECT_FALSE(Cutscene::IsPlaying(-1));
    EXPECT_FALSE(Cutscene::WasStopped(-1));
    EXPECT_TRUE(Cutscene::IsPlayStarting(-1));
    EXPECT_TRUE(Cutscene::IsPlayEnding(-1));
    EXPECT_TRUE(Cutscene::IsEnding(-1));
    gb.cutscenesOff = false;
}

TEST_F(CutsceneManager, GroupBitsSetWhilePlayingAndCleared) {
    Add("a.tq2", Script(300));
    Begin();
    static OrnSceneManager scene; // only its group masks are used
    scene.activeGroups = 1;
    scene.excludedGroups = 0;
    gb.sceneManager = &scene;
    Cutscene::Play("a.tq2", 0, false);
    UntilPlaying();
    EXPECT_EQ(scene.activeGroups & 0x100000u, 0x100000u);
    EXPECT_EQ(scene.excludedGroups & 0x800000u, 0x800000u);
    Cutscene::StopAll();
    EXPECT_EQ(scene.activeGroups & 0x100000u, 0u);
    EXPECT_EQ(scene.excludedGroups & 0x800000u, 0u);
    EXPECT_EQ(Cutscene::queue.count, 0);
    UntilIdle();
    gb.sceneManager = nullptr;
}

TEST_F(CutsceneManager, Catalogues) {
    EXPECT_EQ(gCutscenesPerLevel[1][1].id, 22);
    EXPECT_EQ(gCutscenesPerLevel[1][4].id, 28);
    EXPECT_EQ(gCutscenesPerLevel[7][1].id, 38);
    EXPECT_EQ(gCutscenesPerLevel[10][2].id, 33);
    EXPECT_EQ(gCutscenesPerLevel[11][6].id, 10);
    EXPECT_EQ(gCutscenesPerLevel[3][7].id, -1);
    EXPECT_EQ(gCutscenesPerLevel[0][0].flags, CSF_STARTLEVEL);
    EXPECT_EQ(gCutscenesPerLevel[0][2].flags, CSF_NOLEVELDRAW);
    EXPECT_EQ(gCutscenesPerLevel[0][4].flags, 0);
    EXPECT_EQ(gCutscenesPerLevel[0][5].flags, CSF_ENDLEVEL);
    EXPECT_EQ(gCutscenesPerLevel[8][6].flags, CSF_WINDOWED | CSF_SKIPPABLE);
    EXPECT_EQ(gCutscenesPerLevel[0][7].flags, CSF_WINDOWED | CSF_GLOBAL);
    EXPECT_EQ(gCutscenesGlobal[0].id, 99);
    EXPECT_EQ(gCutscenesGlobal[0].flags, CSF_GLOBAL);
    const int ids[] = {5, 6, 8, 19, 10, 11, 12, 13, 14, 15, 16, 17, 9, 28};
    for (int i = 1; i < kCutscenesGlobal; i++) {
        EXPECT_EQ(gCutscenesGlobal[i].id, ids[i - 1]);
        EXPECT_EQ(gCutscenesGlobal[i].flags, CSF_WINDOWED | CSF_GLOBAL);
    }
}

// What others create while a windowed script runs (a prop made by CreateProp on the level
// heap), and a template an actor loaded first and something else then shares, outlive the
// script; the arena is a block of the level heap and its use returns after each script.
TEST_F(CutsceneManager, ScriptMemoryLeavesOthersObjectsAlone) {
    Add("a.tq2", Script(40));
    StartDisc();
    // The swapper's command ring outlives levels: it is the main heap's, as at the game's start.
    OrnPropSwapper::InitModule();
    // The level heap, current while the level runs, as the loading state leaves it.
    const int kLevelBytes = 4 << 20;
    std::vector<unsigned char> levelBlock(kLevelBytes + 64 * sizeof(OrnHeapSlot));
    OrnHeap level;
    level.Init(int(levelBlock.size()), 64, "Level", levelBlock.data());
    level.Push();
    OrnSceneManager::InitModule();
    OrnSceneManager* scene = ORN_NEW OrnSceneManager();
    ASSERT_NE(scene, nullptr);
    OrnSceneManagerInit init{0.0f, 1.0f};
    scene->Init(&init);
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    gb.sceneManager = scene;
    Cutscene::Init();
    VoiceOver::Init();
    started = true;
    EXPECT_TRUE(level.ExistsInHeap(Cutscene::arena.base)) << "the arena is the level's";
    int before = int(Cutscene::arena.top - Cutscene::arena.base);
    for (int round = 0; round < 2; round++) {
        Cutscene::Play("a.tq2", CSF_WINDOWED, false);
        UntilPlaying();
        ASSERT_TRUE(Cutscene::IsPlaying(-1));
        EXPECT_GT(int(Cutscene::arena.top - Cutscene::arena.base), before);
        // A prop spawned meanwhile, and a second user of the actor's model template.
        OrnProp* prop = scene->CreateProp("CLS_OrnProp");
        ASSERT_NE(prop, nullptr);
        EXPECT_TRUE(level.ExistsInHeap(prop));
        EXPECT_FALSE(Cutscene::arena.ExistsInHeap(prop));
        EXPECT_FALSE(Cutscene::arena.ExistsInHeap(prop->descriptor));
        Model* actorModel = Cutscene::pTrelli->actors[0].animScript->model;
        EXPECT_FALSE(Cutscene::arena.ExistsInHeap(actorModel->modelTemplate));
        Model* shared = Model::Create("puppet", nullptr);
        ASSERT_NE(shared, nullptr);
        UntilIdle();
        EXPECT_EQ(int(Cutscene::arena.top - Cutscene::arena.base), before);
        // Still whole (ASan reports a released block; a reused one would lose the values).
        prop->id = 77 + round;
        prop->Update();
        EXPECT_EQ(prop->id, 77 + round);
        EXPECT_NE(scene->FindProp("CLS_OrnProp"), nullptr);
        EXPECT_STREQ(prop->descriptor->name, "CLS_OrnProp");
        EXPECT_GT(shared->modelTemplate->refCount, 0);
        shared->Draw(nullptr);
        shared->Destroy();
    }
    VoiceOver::Deinit();
    Cutscene::Deinit();
    started = false;
    gb.sceneManager = nullptr;
    scene->Deinit();
    Orn_Delete(scene);
    OrnSceneManager::createPropInfo.table = nullptr;
    OrnHeap::Pop();
    level.DeInit();
    OrnPropSwapper::DeinitModule();
}

// A movie takes the name with the display's rate ("_60" above 55 Hz, else "_50"), plays at
// full music volume, and at its end leaves the screen black with the music volume back at
// the player's setting.
TEST_F(CutsceneManager, MoviesByRateEndOnBlackAndRestoreTheMusic) {
    Begin();
    Host_Settings().fixedStep = true;
    WriteDiscFile("video/fast_60.thp", TestMovieFile(TestMovieSource(4, 30.0f, 32, 32)));
    WriteDiscFile("video/slow_50.thp", TestMovieFile(TestMovieSource(4, 30.0f, 32, 32)));
    Video_InitModule();
    gb.gameStateData.SetMusicVolume(0.4f);
    const struct {
        float rate;
        const char* name;
    } cases[] = {{60.0f, "fast"}, {50.0f, "slow"}};
    const float savedRate = gDisplay.refreshRate;
    for (const auto& c : cases) {
        gDisplay.refreshRate = c.rate;
        NyxSound_SetMasterMusicVolume(0.4f);
        ScreenEffect::Reset();
        Cutscene::Play(c.name, CSF_MOVIE, false);
        ASSERT_NE(Cutscene::pVideo, nullptr) << c.name << " at " << c.rate << " Hz";
        EXPECT_FLOAT_EQ(musicMasterVolumeMultiplier, 1.0f);
        EXPECT_TRUE(Cutscene::IsActive(-1));
        bool ended = false;
        for (int i = 0; i < 100 && Cutscene::pVideo; i++) {
            Frame();
            VIWaitForRetrace();
            THPPlayerDrawDone();
            ended = Cutscene::IsEnding(-1) && Cutscene::IsPlayEnding(-1);
        }
        EXPECT_EQ(Cutscene::pVideo, nullptr) << c.name;
        EXPECT_TRUE(ended) << "the end raised the one-frame flags";
        EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 1.0f);
        EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.target, 1.0f);
        EXPECT_FLOAT_EQ(musicMasterVolumeMultiplier, 0.4f);
        EXPECT_FALSE(Cutscene::IsActive(-1));
    }
    // A movie missing at this rate ends at its first update, on black.
    gDisplay.refreshRate = 50.0f;
    ScreenEffect::Reset();
    Cutscene::Play("fast", CSF_MOVIE, false);
    Frame();
    EXPECT_EQ(Cutscene::pVideo, nullptr);
    EXPECT_FALSE(Cutscene::IsActive(-1));
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 1.0f);
    gDisplay.refreshRate = savedRate;
    Video_DeinitModule();
}

} // namespace
