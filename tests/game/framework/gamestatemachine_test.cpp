#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "game/framework/gamestatemachine.h"
#include "support/rendercompare.h"
#include "tests/game/demo/demorender.h"
#include "tests/support/heapfixture.h"

namespace {

// Four recording states: A plain, B pushes a mark and releases all (like the front end), C
// pushes a mark (like loading), D releases all (like the game).
std::vector<std::string> gLog;
int gFadeDraws[3]; // fade-out, gap, fade-in drawers called
float gLastFade;

#define FAKE_STATE(X)                                                                              \
    void X##_Init() {                                                                              \
        gLog.push_back("Init " #X);                                                                \
    }                                                                                              \
    void X##_Update() {                                                                            \
        gLog.push_back("Update " #X);                                                              \
    }                                                                                              \
    void X##_Draw() {                                                                              \
        gLog.push_back("Draw " #X);                                                                \
    }                                                                                              \
    void X##_Deinit() {                                                                            \
        gLog.push_back("Deinit " #X);                                                              \
    }
FAKE_STATE(A)
FAKE_STATE(B)
FAKE_STATE(C)
FAKE_STATE(D)
#undef FAKE_STATE

enum { kA, kB, kC, kD };
const GameStateMachineState kStates[] = {
    {kA, "A", 0, -1, A_Init, A_Update, A_Draw, A_Deinit},
    {kB, "B", 3, -1, B_Init, B_Update, B_Draw, B_Deinit},
    {kC, "C", 1, -1, C_Init, C_Update, C_Draw, C_Deinit},
    {kD, "D", 2, -1, D_Init, D_Update, D_Draw, D_Deinit},
    {-1, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

void DrawFadeOut(float f) {
    gFadeDraws[0]++;
    gLastFade = f;
}
void DrawGap(float f) {
    gFadeDraws[1]++;
    gLastFade = f;
}
void DrawFadeIn(float f) {
    gFadeDraws[2]++;
    gLastFade = f;
}

class GameStateMachineTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        gLog.clear();
        for (int& n : gFadeDraws)
            n = 0;
        gUpdateTimeDelta = 0.1f; // a 0.4 s fade takes four frames
        record = {kA,      0.4f,    0.4f,    0x80000000u, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr,     nullptr, nullptr, nullptr};
    }
    void TearDown() override {
        HeapTest::TearDown();
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void Start(int state) {
        record.initialState = state;
        sm.Init(kStates, &record);
        gLog.clear();
    }
    // One frame: update then draw; returns what the states did.
    std::string Frame() {
        gLog.clear();
        sm.Update();
        sm.Draw();
        std::string s;
        for (const std::string& e : gLog)
            s += (s.empty() ? "" : ", ") + e;
        return s;
    }

    GameStateMachineInit record;
    GameStateMachine sm;
};

TEST_F(GameStateMachineTest, InitEntersTheRecordsStateAndCountsRows) {
    record.initialState = kC;
    sm.Init(kStates, &record);
    EXPECT_EQ(gLog, std::vector<std::string>{"Init C"});
    EXPECT_EQ(sm.stateCount, 4);
    EXPECT_EQ(sm.GetCurrState(), &kStates[kC]);
    EXPECT_EQ(sm.GetNextState(), nullptr);
    EXPECT_EQ(sm.lastState, -1);
    EXPECT_EQ(sm.heapMarks.Count(), 1); // C pushes a mark
    // Without a record: state 0.
    GameStateMachine bare;
    bare.Init(kStates, nullptr);
    EXPECT_EQ(bare.currentState, kA);
}

TEST_F(GameStateMachineTest, FlagsZeroSwitchWithinTheNextUpdate) {
    Start(kA);
    EXPECT_EQ(Frame(), "Update A, Draw A");
    EXPECT_EQ(sm.framesInState, 1);
    sm.SwitchState(kC, kGameSwitchNow, 0);
    EXPECT_EQ(sm.GetNextState(), &kStates[kC]);
    EXPECT_EQ(Frame(), "Deinit A, Init C, Update C, Draw C");
    EXPECT_EQ(sm.GetLastState(), &kStates[kA]);
    EXPECT_EQ(sm.framesInState, 1);
    EXPECT_FLOAT_EQ(sm.timeInState, 0.1f);
}

TEST_F(GameStateMachineTest, CutLeavesInTheNextFrameAndEntersFourFramesLater) {
    Start(kA);
    sm.SwitchState(kC, kGameSwitchCut, 0); // frame F
    record.drawGap = DrawGap;
    EXPECT_EQ(Frame(), "Deinit A"); // F+1
    EXPECT_EQ(sm.GetCurrState(), nullptr);
    EXPECT_EQ(sm.gapCounter, 0);
    for (int i = 1; i <= 3; i++) { // F+2 .. F+4
        EXPECT_EQ(Frame(), "");
        EXPECT_EQ(sm.gapCounter, i);
    }
    EXPECT_EQ(Frame(), "Init C, Update C, Draw C"); // F+5
    EXPECT_EQ(sm.phase, GameStateMachine::kPhaseRunning);
    EXPECT_EQ(gFadeDraws[1], 4);
    EXPECT_EQ(gLastFade, 1.0f);
}

TEST_F(GameStateMachineTest, StatesWithReleaseFlagTurnRequestsIntoCuts) {
    Start(kB);
    sm.SwitchState(kA, kGameSwitchNow, 0);
    EXPECT_EQ(sm.switchFlags, u32(kGameSwitchCut));
    EXPECT_EQ(Frame(), "Deinit B");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Frame(), "");
    EXPECT_EQ(Frame(), "Init A, Update A, Draw A");
    // A fade asked for in such a state still fades: the fade bits are tested first.
    Start(kD);
    sm.SwitchState(kA, kGameSwitchFadeOut, 0);
    EXPECT_EQ(sm.switchFlags, u32(kGameSwitchFadeOut | kGameSwitchCut));
    Frame();
    EXPECT_EQ(sm.phase, GameStateMachine::kPhaseFadeOut);
}

// Which frames update the old and the new state for each kind of fade, over fades of 0.4 s
// and of no time at all, with the frame time of 0.1 s or 0.
TEST_F(GameStateMachineTest, FadesOutAndInOverTheirTime) {
    struct Case {
        u32 flags;
        const char* frames[10];
        float fadeTime = 0.4f;
        float frameTime = 0.1f;
    } cases[] = {
        // Fade-out, the old state only drawing; frame 5 reaches 1 and leaves.
        {kGameSwitchFadeOut,
         {"Draw A", "Draw A", "Draw A", "Draw A", "Deinit A", "", "", "",
          "Init C, Update C, Draw C", "Update C, Draw C"}},
        // Fade-out while the old state runs on.
        {kGameSwitchFadeOutRun,
         {"Update A, Draw A", "Update A, Draw A", "Update A, Draw A", "Update A, Draw A",
          "Deinit A", "", "", "", "Init C, Update C, Draw C", "Update C, Draw C"}},
        // Cut then a fade-in that only draws: the entering frame updates, then four frames
        // draw only, the last of them ending the fade.
        {kGameSwitchCut | kGameSwitchFadeIn,
         {"Deinit A", "", "", "", "Init C, Update C, Draw C", "Draw C", "Draw C", "Draw C",
          "Draw C", "Update C, Draw C"}},
        {kGameSwitchCut | kGameSwitchFadeInRun,
         {"Deinit A", "", "", "", "Init C, Update C, Draw C", "Update C, Draw C",
          "Update C, Draw C", "Update C, Draw C", "Update C, Draw C", "Update C, Draw C"}},
        // Without cut or fade-out the switch happens at once, then the fade-in.
        {kGameSwitchFadeIn,
         {"Deinit A, Init C, Draw C", "Draw C", "Draw C", "Draw C", "Draw C", "Update C, Draw C",
          "Update C, Draw C", "Update C, Draw C", "Update C, Draw C", "Update C, Draw C"}},
        // A fade of no time ends in its first step (no division by it), whatever the frame
        // time: the fade-out's second frame leaves, the fade-in's first update ends it.
        {kGameSwitchFadeOut | kGameSwitchFadeIn,
         {"Draw A", "Deinit A", "", "", "", "Init C, Update C, Draw C", "Draw C",
          "Update C, Draw C", "Update C, Draw C", "Update C, Draw C"},
         0.0f},
        {kGameSwitchFadeOutRun | kGameSwitchFadeInRun,
         {"Update A, Draw A", "Deinit A", "", "", "", "Init C, Update C, Draw C",
          "Update C, Draw C", "Update C, Draw C", "Update C, Draw C", "Update C, Draw C"},
         0.0f},
        {kGameSwitchFadeOut | kGameSwitchFadeIn,
         {"Draw A", "Deinit A", "", "", "", "Init C, Update C, Draw C", "Draw C",
          "Update C, Draw C", "Update C, Draw C", "Update C, Draw C"},
         0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        record.fadeInTime = record.fadeOutTime = c.fadeTime;
        gUpdateTimeDelta = c.frameTime;
        Start(kA);
        sm.SwitchState(kC, c.flags, 0);
        for (int f = 0; f < 10; f++)
            EXPECT_EQ(Frame(), c.frames[f])
                << "flags " << c.flags << " fade " << c.fadeTime << " frame " << f + 1;
        EXPECT_EQ(sm.phase, GameStateMachine::kPhaseRunning) << "flags " << c.flags;
    }
}

TEST_F(GameStateMachineTest, FrameTimeDecidesWhenAFadeEnds) {
    // A frame time of 0 never ends a fade-out.
    gUpdateTimeDelta = 0.0f;
    Start(kA);
    sm.SwitchState(kC, kGameSwitchFadeOut, 0);
    for (int i = 0; i < 200; i++)
        Frame();
    EXPECT_EQ(sm.phase, GameStateMachine::kPhaseFadeOut);
    EXPECT_EQ(sm.fade, 0.0f);
    // One frame longer than the fade ends it at once, out and in.
    gUpdateTimeDelta = 1.0f;
    Start(kA);
    sm.SwitchState(kC, kGameSwitchFadeOut | kGameSwitchFadeIn, 0);
    EXPECT_EQ(Frame(), "Draw A");
    EXPECT_EQ(Frame(), "Deinit A");
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_EQ(Frame(), "Init C, Update C, Draw C");
    EXPECT_EQ(sm.phase, GameStateMachine::kPhaseFadeIn);
    Frame();
    EXPECT_EQ(sm.phase, GameStateMachine::kPhaseRunning);
}

TEST_F(GameStateMachineTest, LaterRequestsReplaceEarlierOnes) {
    // Two in one frame: the second wins.
    Start(kA);
    sm.SwitchState(kC, kGameSwitchNow, 0);
    sm.SwitchState(kD, kGameSwitchNow, 0);
    EXPECT_EQ(Frame(), "Deinit A, Init D, Update D, Draw D");
    // One during the gap replaces the target and the flags, and is never forced to a cut.
    Start(kB);
    sm.SwitchState(kA, kGameSwitchNow, 0);
    Frame();
    sm.SwitchState(kC, kGameSwitchFadeInRun, 0);
    EXPECT_EQ(sm.switchFlags, u32(kGameSwitchFadeInRun));
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_EQ(Frame(), "Init C, Update C, Draw C");
    EXPECT_EQ(sm.phase, GameStateMachine::kPhaseFadeIn);
    // One during a fade-in is served when the fade-in has ended; its flags (here 0) are the
    // ones the rest of the fade-in reads, so C only draws meanwhile.
    sm.SwitchState(kA, kGameSwitchNow, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Frame(), "Draw C");
    EXPECT_EQ(Frame(), "Deinit C, Init A, Update A, Draw A");
}

TEST_F(GameStateMachineTest, UnknownStateNumbersAreRefused) {
    Start(kA);
    sm.SwitchState(4, kGameSwitchNow, 0);
    sm.SwitchState(-7, kGameSwitchNow, 0);
    EXPECT_EQ(sm.GetNextState(), nullptr);
    EXPECT_EQ(Frame(), "Update A, Draw A");
}

TEST_F(GameStateMachineTest, FadeColourOverrideAndAlpha) {
    Start(kA);
    EXPECT_EQ(sm.GetFadeColor(), 0x80000000u);
    sm.fade = 0.5f;
    EXPECT_EQ(sm.GetFadeColor(), 0xC0000000u);
    sm.fade = 1.0f;
    EXPECT_EQ(sm.GetFadeColor(), 0x80000000u); // 0x80 | 0x80
    // A colour given with a request stays for later requests made without one.
    sm.SwitchState(kC, kGameSwitchNow, 0x000000FFu);
    sm.SwitchState(kC, kGameSwitchNow, 0);
    sm.fade = 0.25f;
    EXPECT_EQ(sm.GetFadeColor(), 0x200000FFu);
    // Without a record the colour is 0.
    GameStateMachine bare;
    bare.Init(kStates, nullptr);
    bare.fade = 1.0f;
    EXPECT_EQ(bare.GetFadeColor(), 0x80000000u);
}

TEST_F(GameStateMachineTest, EachPhaseDrawsItsFade) {
    record.drawFadeOut = DrawFadeOut;
    record.drawGap = DrawGap;
    record.drawFadeIn = DrawFadeIn;
    Start(kA);
    sm.SwitchState(kC, kGameSwitchFadeOut | kGameSwitchFadeIn, 0);
    for (int i = 0; i < 14; i++)
        Frame();
    // Fade-out frames 1..4 (frame 5 leaves and draws the gap), gap frames 5..8, the entering
    // frame and three more draw the fade-in; the fourth fade-in update ends it.
    EXPECT_EQ(gFadeDraws[0], 4);
    EXPECT_EQ(gFadeDraws[1], 4);
    EXPECT_EQ(gFadeDraws[2], 4);
    EXPECT_EQ(gLastFade, 0.25f);
}

TEST_F(GameStateMachineTest, DeinitLeavesOnlyTheCurrentState) {
    Start(kC);
    sm.SwitchState(kD, kGameSwitchNow, 0);
    Frame();
    gLog.clear();
    sm.Deinit();
    EXPECT_EQ(gLog, std::vector<std::string>{"Deinit D"});
    EXPECT_EQ(sm.heapMarks.Count(), 1); // marks stay
}

// Drawn through OpenGL: whole-program runs keep such suites ("...Render") apart.
class GameStateMachineRender : public GameStateMachineTest {};

// The default fade drawing clears the screen to the fade colour in every phase.
TEST_F(GameStateMachineRender, ScreenIsClearedToTheFadeColour) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL";
    DemoRender_Start(GXColor{0, 0, 0, 255});
    Start(kA);
    sm.SwitchState(kC, kGameSwitchFadeOut | kGameSwitchFadeIn, 0x0000C0FFu); // orange
    // Frames 2 (fade-out), 6 (gap) and 10 (fade-in).
    for (int f = 1; f <= 10; f++) {
        sm.Update();
        GXSetCopyClear(GXColor{0, 0, 255, 255}, GX_MAX_Z24);
        RenderTest_Capture(); // leaves the frame blue
        sm.Draw();
        if (f != 2 && f != 6 && f != 10) continue;
        std::vector<u8> rgba = RenderTest_Capture();
        size_t centre = (224 * 512 + 256) * 4;
        EXPECT_NEAR(rgba[centre + 0], 255, 2) << "frame " << f;
        EXPECT_NEAR(rgba[centre + 1], 192, 2) << "frame " << f;
        EXPECT_NEAR(rgba[centre + 2], 0, 2) << "frame " << f;
    }
}

class GameStateHeapTest : public GameStateMachineTest {};

TEST_F(GameStateHeapTest, NinthPushIsRefusedAndEmptyPopIgnored) {
    GameStateHeap marks;
    marks.Init();
    marks.HeapMarkPop(); // nothing to pop
    EXPECT_EQ(marks.Count(), 0);
    int bumpStart = 0;
    heap.GetMemoryStatistics(&bumpStart, nullptr, nullptr);
    for (int i = 0; i < GameStateHeap::kMaxMarks; i++) {
        EXPECT_TRUE(marks.HeapMarkPush());
        ASSERT_NE(ORN_NEW u8[64], nullptr);
    }
    EXPECT_FALSE(marks.HeapMarkPush());
    EXPECT_EQ(marks.Count(), GameStateHeap::kMaxMarks);
    marks.HeapMarkPopAll();
    EXPECT_EQ(marks.Count(), 0);
    for (u8* m : marks.marks)
        EXPECT_EQ(m, nullptr);
    int bump = 0;
    heap.GetMemoryStatistics(&bump, nullptr, nullptr);
    EXPECT_EQ(bump, bumpStart);
    marks.HeapMarkPop();
    EXPECT_EQ(marks.top, -1);
}

} // namespace

namespace {

// The program's table with its flags and names, each state allocating in its Init.
u8* gStateBlock[6];
template <int N> void AllocatingInit() {
    gStateBlock[N] = ORN_NEW u8[1000 + 100 * N];
}
void Nothing() {}

TEST_F(GameStateHeapTest, StatesReleaseTheirMemoryAsAWhole) {
    GameStateMachineState table[7];
    for (int i = 0; i < 7; i++)
        table[i] = gameStates[i];
    GameStateFunc inits[6] = {AllocatingInit<0>, AllocatingInit<1>, AllocatingInit<2>,
                              AllocatingInit<3>, AllocatingInit<4>, AllocatingInit<5>};
    for (int i = 0; i < 6; i++) {
        table[i].Init = inits[i];
        table[i].Update = table[i].Draw = table[i].Deinit = Nothing;
    }
    record.initialState = kGameStateFrontEnd;
    int base = 0, bump = 0;
    heap.GetMemoryStatistics(&base, nullptr, nullptr);
    sm.Init(table, &record);
    ASSERT_EQ(sm.heapMarks.Count(), 1);
    u8* loadingMark = nullptr;
    const int walk[] = {kGameStateLoading,   kGameStateInGame,  kGameStateLevelSelect,
                        kGameStateLoading,   kGameStateInGame,  kGameStateFrontEnd,
                        kGameStateEndOfGame, kGameStateFrontEnd};
    for (int next : walk) {
        sm.SwitchState(next, kGameSwitchNow, 0);
        sm.Update();
        while (sm.phase != GameStateMachine::kPhaseRunning)
            sm.Update();
        ASSERT_EQ(sm.currentState, next);
        heap.GetMemoryStatistics(&bump, nullptr, nullptr);
        if (next == kGameStateLoading) loadingMark = sm.heapMarks.marks[0];
        if (next == kGameStateInGame) {
            // Only the mark pushed when loading was entered; the level's bytes stay.
            EXPECT_EQ(sm.heapMarks.Count(), 1);
            EXPECT_EQ(sm.heapMarks.marks[0], loadingMark);
            EXPECT_GT(bump, base + 1000);
        } else {
            // Everything of the states before is gone; only this state's block is in use.
            EXPECT_EQ(sm.heapMarks.Count(), 1) << next;
            EXPECT_EQ(sm.heapMarks.marks[0], heap.base + base) << next;
            EXPECT_LE(bump - base, 1000 + 100 * next + 64) << next;
            EXPECT_GE(bump - base, 1000 + 100 * next) << next;
        }
    }
    // Shut-down leaves the marks alone; popping them returns the heap to where it began.
    sm.Deinit();
    EXPECT_EQ(sm.heapMarks.Count(), 1);
    sm.heapMarks.HeapMarkPopAll();
    heap.GetMemoryStatistics(&bump, nullptr, nullptr);
    EXPECT_EQ(bump, base);
}

} // namespace
