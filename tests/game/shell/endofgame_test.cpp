// The end-of-game state inside the game-state machine: its view, UI system and credits screen,
// the cut back to the front end once the screen has gone, the main-menu music started as it
// leaves, its heap mark released; without its layout or its UI system it leaves at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/sound/nyxsound.h"
#include "game/shell/endofgame.h"
#include "game/framework/gamestatemachine.h"
#include "tests/engine/core/discfixture.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"

namespace {

const char kLayout[] = "EndOfGame\n{\n CreditsScreen\n {\n  id Scr_Credits\n  OnSelectPressed\n"
                       "  {\n   target system\n   message PopScreen\n  }\n }\n}\n";

// The front end as a recording stand-in: whether the music had started when it was entered.
std::vector<std::string> gFrontEnd;
void FrontEndInit() {
    gFrontEnd.push_back(nyxsData.pendingTrack ? "Init, music on" : "Init, no music");
}
void Nothing() {}

// The track the music is changing to names the main menu, or the credits.
bool MusicStarted() {
    return nyxsData.pendingTrack != nullptr && strstr(nyxsData.pendingTrack, "mainmenu");
}
bool CreditsMusicStarted() {
    return nyxsData.pendingTrack != nullptr && strstr(nyxsData.pendingTrack, "credits");
}

class EndOfGameTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        UIObjectDescriptor::list = nullptr;
        for (int i = 0; i < 7; i++)
            table[i] = gameStates[i];
        table[kGameStateFrontEnd].Init = FrontEndInit;
        table[kGameStateFrontEnd].Update = table[kGameStateFrontEnd].Draw = Nothing;
        table[kGameStateFrontEnd].Deinit = Nothing;
        record = gameStateInit;
        record.initialState = kGameStateEndOfGame;
        gFrontEnd.clear();
        nyxsData.pendingTrack = nullptr;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        gGMState.Deinit();
        gGMState.heapMarks.HeapMarkPopAll();
        gGMState = GameStateMachine{};
        nyxsData.pendingTrack = nullptr;
        DiscTest::TearDown();
    }
    void Enter(bool withLayout) {
        if (withLayout) {
            WriteArchive("Data_GC.zfa", {{"EndOfGame.ui", kLayout}});
            ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
        }
        heap.GetMemoryStatistics(&bumpBefore, nullptr, nullptr);
        gGMState.Init(table, &record);
    }
    // Updates until the front end runs; returns the number of updates.
    int UpdatesUntilFrontEnd() {
        int n = 0;
        while (gGMState.currentState != kGameStateFrontEnd && n < 20) {
            gGMState.Update();
            n++;
        }
        return n;
    }

    GameStateMachineState table[7];
    GameStateMachineInit record;
    int bumpBefore = 0;
};

TEST_F(EndOfGameTest, CreditsThenACutToTheFrontEndWithTheMusicStartedOnLeaving) {
    Enter(true);
    ASSERT_NE(pEndOfGameView, nullptr);
    ASSERT_NE(pEndOfGameSystem, nullptr);
    UIScreen* credits = ui_cast<UIScreen>(pEndOfGameSystem->FindChild("Scr_Credits"));
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(pEndOfGameSystem->GetCurrentScreen(), credits);
    EXPECT_EQ(gGMState.heapMarks.Count(), 1);
    int bumpInState = 0;
    heap.GetMemoryStatistics(&bumpInState, nullptr, nullptr);
    EXPECT_GT(bumpInState, bumpBefore);

    // The credits stay until their screen is popped.
    for (int i = 0; i < 30; i++)
        gGMState.Update();
    EXPECT_EQ(gGMState.currentState, kGameStateEndOfGame);
    EXPECT_EQ(gGMState.GetNextState(), nullptr);
    EXPECT_TRUE(CreditsMusicStarted());
    EXPECT_FALSE(MusicStarted());

    // What the screen's select event sends. The update that carries the pop out finds no
    // screen and asks for the front end, which the state's flags make a cut; the roll's exit
    // has started the main-menu music.
    UIMessage pop = {kUIMessagePopScreen, 0, nullptr};
    pEndOfGameSystem->Message(&pop);
    gGMState.Update();
    EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
    EXPECT_EQ(gGMState.switchFlags, u32(kGameSwitchCut));
    EXPECT_TRUE(MusicStarted());
    // Leaving: the music starts, the view and the system are gone.
    gGMState.Update();
    EXPECT_EQ(gGMState.phase, GameStateMachine::kPhaseGap);
    EXPECT_TRUE(MusicStarted());
    EXPECT_EQ(pEndOfGameView, nullptr);
    EXPECT_EQ(pEndOfGameSystem, nullptr);
    EXPECT_EQ(UpdatesUntilFrontEnd(), 4); // the gap's frames, the last one entering
    EXPECT_EQ(gFrontEnd, std::vector<std::string>{"Init, music on"});

    // Its mark is released: the front end's own mark stands where the state's stood.
    int bump = 0;
    heap.GetMemoryStatistics(&bump, nullptr, nullptr);
    EXPECT_EQ(bump, bumpBefore);
    ASSERT_EQ(gGMState.heapMarks.Count(), 1);
    EXPECT_EQ(gGMState.heapMarks.marks[0], heap.base + bumpBefore);
}

TEST_F(EndOfGameTest, WithoutItsLayoutOrItsSystemItLeavesAtOnce) {
    // No "EndOfGame.ui": no screen, so the first update asks for the front end.
    Enter(false);
    ASSERT_NE(pEndOfGameSystem, nullptr);
    EXPECT_EQ(pEndOfGameSystem->GetCurrentScreen(), nullptr);
    gGMState.Update();
    EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
    EXPECT_EQ(UpdatesUntilFrontEnd(), 5); // leave, then the gap
    EXPECT_EQ(gFrontEnd, std::vector<std::string>{"Init, music on"});
    int bump = 0;
    heap.GetMemoryStatistics(&bump, nullptr, nullptr);
    EXPECT_EQ(bump, bumpBefore);

    // No UI system at all: the same.
    gGMState.Deinit();
    gGMState.heapMarks.HeapMarkPopAll();
    WriteArchive("Data_GC.zfa", {{"EndOfGame.ui", kLayout}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    gGMState.Init(table, &record);
    ASSERT_NE(pEndOfGameSystem->GetCurrentScreen(), nullptr);
    UISystem* system = pEndOfGameSystem;
    pEndOfGameSystem = nullptr;
    gGMState.Update();
    pEndOfGameSystem = system;
    EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
}

// A missing or damaged "EndOfGame.ui" (random bytes, empty, another UI's layout) is named in
// one warning, and the state leaves for the front end at once.
TEST_F(EndOfGameTest, AMissingOrDamagedLayoutIsNamedAndTheStateLeavesAtOnce) {
    struct Case {
        const char* what;
        const char* file; // another name when the disc has no "EndOfGame.ui"
        std::string layout;
        const char* lacking;
    } cases[] = {
        {"no file", "other.ui", "", "it is missing"},
        {"random bytes", "EndOfGame.ui", std::string("\x01\x00\xff\x10zz\x02\x00\x03", 9),
         "it has no credits screen"},
        {"empty", "EndOfGame.ui", "", "it has no credits screen"},
        {"another UI's screens", "EndOfGame.ui", "Pause\n{\n UIScreen\n {\n  id Scr_Main\n }\n}\n",
         "it has no credits screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteArchive("Data_GC.zfa", {{c.file, c.layout}});
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
        testing::internal::CaptureStdout();
        gGMState.Init(table, &record);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, std::string("game state: EndOfGame\nEndOfGame.ui is unusable: ") +
                           c.lacking + "; the game goes back to the front end\n");
        ASSERT_NE(pEndOfGameSystem, nullptr);
        EXPECT_EQ(pEndOfGameSystem->childCount, 0);
        gGMState.Update();
        EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
        gGMState.Deinit();
        gGMState.heapMarks.HeapMarkPopAll();
        FileSys_InitModule();
    }
}

} // namespace
