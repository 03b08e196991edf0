/*
 * Drives a fader with fixed steps of 1/60 s and checks its order of states, its remaining time and
 * its level. Step writes the global gUpdateTimeDelta and then calls Update, so a test first has to
 * call Reset and Fade. The transition test needs no object: it feeds the static GetNextState its
 * own results.
 */
#include <gtest/gtest.h>

#include "engine/system/system.h"
#include "engine/sound/nyxfader.h"

static const float kDt = 1.0f / 60.0f;

// Runs a fader for the given seconds at 60 updates per second.
static void Step(NyxFaderObject& f, float seconds) {
    gUpdateTimeDelta = kDt;
    int n = int(seconds * 60.0f + 0.5f);
    for (int i = 0; i < n; i++)
        f.Update();
}

TEST(NyxFader, TransitionTable) {
    // Each mode's sequence of states from the start of a fade to idle.
    struct {
        int mode;
        int seq[4];
    } cases[] = {
        {0, {kFadeWait, kFadeIdle}},
        {1, {kFadeIn, kFadeIdle}},
        {2, {kFadeIn, kFadeWait, kFadeIdle}},
        {3, {kFadeIn, kFadeOut, kFadeIdle}},
        {4, {kFadeIn, kFadeWait, kFadeOut, kFadeIdle}},
        {5, {kFadeOut, kFadeIdle}},
        {6, {kFadeOut, kFadeWait, kFadeIdle}},
        {7, {kFadeOut, kFadeIn, kFadeIdle}},
        {8, {kFadeOut, kFadeWait, kFadeIn, kFadeIdle}},
        {9, {kFadeWait, kFadeIdle}},
        {10, {kFadeWait, kFadeIn, kFadeIdle}},
        {11, {kFadeWait, kFadeOut, kFadeIdle}},
        {12, {kFadeWait, kFadeIdle}}, // outside 0..11: as mode 0
        {-3, {kFadeWait, kFadeIdle}},
    };
    for (auto& c : cases) {
        int s = NyxFaderObject::GetNextState(kFadeIdle, c.mode);
        // Only as many entries as the mode has are compared: the loop leaves at kFadeIdle, before
        // the zero-filled rest of seq.
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(s, c.seq[i]) << "mode " << c.mode << " step " << i;
            if (s == kFadeIdle) break;
            s = NyxFaderObject::GetNextState(s, c.mode);
        }
    }
}

TEST(NyxFader, ModeFourTakesInWaitOutTimes) {
    NyxFaderObject f;
    f.Reset();
    EXPECT_EQ(f.Fade(4, 1.0f, 2.0f, 3.0f, false), kFadeIn);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 0.0f);
    Step(f, 0.5f);
    EXPECT_NEAR(f.GetFadePercentage(), 0.5f, 0.02f);
    // 1.05 s in all, just past the fade-in of 1 s, so rounding in the summed steps cannot leave
    // the fader short of the wait.
    Step(f, 0.55f);
    EXPECT_EQ(f.state, kFadeWait);
    EXPECT_EQ(f.GetFadePercentage(), 0.0f); // level 0 while waiting
    Step(f, 3.0f);
    EXPECT_EQ(f.state, kFadeOut);
    Step(f, 1.0f);
    EXPECT_NEAR(f.GetFadePercentage(), 0.5f, 0.02f);
    Step(f, 1.05f);
    EXPECT_EQ(f.state, kFadeIdle);
    EXPECT_EQ(f.previousState, kFadeOut);
    EXPECT_EQ(f.GetFadePercentage(), 0.0f);
}

TEST(NyxFader, ReversingHalfwayKeepsTheLevel) {
    NyxFaderObject f;
    f.Reset();
    f.Fade(1, 2.0f, 4.0f, 0.0f, false);
    Step(f, 1.0f);
    EXPECT_NEAR(f.timer, 1.0f, 1e-4);
    EXPECT_EQ(f.Fade(5, 2.0f, 4.0f, 0.0f, true), kFadeOut);
    // After 1 s of a 2 s fade-in the level is 0.5; a 4 s fade-out at that level has 4 x 0.5 = 2 s
    // left.
    EXPECT_NEAR(f.timer, 2.0f, 1e-3);
    EXPECT_NEAR(f.GetFadePercentage(), 0.5f, 1e-3);
    // Without keeping the level the fade starts over.
    f.Fade(1, 2.0f, 4.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(f.timer, 2.0f);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 0.0f);
}

TEST(NyxFader, ZeroTimesGiveFullLevel) {
    NyxFaderObject f;
    f.Reset();
    f.Fade(1, 0.0f, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 1.0f);
    // One update is enough to end a fade of no length.
    f.Update();
    EXPECT_EQ(f.state, kFadeIdle);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 1.0f);
}
