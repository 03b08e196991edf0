// The critters' animation player against the in-game clock: the frame it poses, when it moves
// its start time, when it reports finished, and its queue.
#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "game/critters/critter.h"
#include "game/framework/gameglobals.h"

namespace {

// Cycle 1 loops, while 0 and 2 both play once in the cases below. Value-initialising clears the
// fields not set here, and end may lie before start, which the negative-length case uses.
OrnAnim Entry(u8 cycle, s16 start, s16 end) {
    OrnAnim a{};
    a.cycle = cycle;
    a.start = start;
    a.end = end;
    return a;
}

// The clock and the frame time are globals that outlive a test, so both are saved here and put
// back in TearDown.
class CritterAnimTest : public testing::Test {
  protected:
    void SetUp() override {
        savedTime = gb.levelTime;
        savedDt = gUpdateTimeDelta;
        gb.levelTime = 100.0f;
        gUpdateTimeDelta = 1.0f / 30.0f;
        // Init leaves the player without an entry; the second test relies on this for its first
        // Step.
        anim.Init();
    }
    void TearDown() override {
        gb.levelTime = savedTime;
        gUpdateTimeDelta = savedDt;
    }
    CritterAnim anim;
    float savedTime = 0, savedDt = 0;
};

TEST_F(CritterAnimTest, StepPosesByModeClockAndQueue) {
    // Clips advance 30 frames per second of game time, so loop lasts 1 s (30 frames), once 0.5 s
    // (15 frames) and rebound a third of a second.
    OrnAnim loop = Entry(1, 10, 40), once = Entry(0, 5, 20), rebound = Entry(2, 0, 10),
            flat = Entry(0, 7, 7), flatLoop = Entry(1, 7, 7), backwards = Entry(1, 30, 20),
            next = Entry(1, 100, 130);
    struct Case {
        const char* what;
        OrnAnim* entry;
        OrnAnim* queued;
        // Matters only when a loop is re-phased. The pose itself comes from the clock: 0.25 s into
        // once is 7.5 frames, so frame 5 + 7.5 = 12.5 whatever dt is.
        float dt;         // the frame time during Step
        float seconds;    // clock after SetAnim
        float frame;      // posed
        OrnAnim* after;   // current after the step
        // NAN marks rows where the start time must become the finished marker instead of a time.
        float startAfter; // the start time after, relative to the SetAnim time (nan: finished)
        bool finished;
    } cases[] = {
        {"loop within its cycle", &loop, nullptr, 1 / 30.f, 0.5f, 25, &loop, 0, false},
        {"loop at its end exactly", &loop, nullptr, 1 / 30.f, 1.0f, 40, &loop, 0, false},
        // 45 frames into 30: 15 frames in, the start moved back by 15 frame times.
        {"loop past one cycle", &loop, nullptr, 1 / 30.f, 1.5f, 25, &loop, 1.5f - 0.5f, false},
        // The re-phase uses the frame time as it is, not 1/30 s.
        {"loop re-phased at 1/60 s", &loop, nullptr, 1 / 60.f, 1.5f, 25, &loop,
         1.5f - 15.0f / 60.0f, false},
        {"loop far past many cycles", &loop, nullptr, 1 / 30.f, 100.5f, 25, &loop, 100.5f - 0.5f,
         false},
        {"one-shot running", &once, nullptr, 1 / 30.f, 0.25f, 12.5f, &once, 0, false},
        {"one-shot at its end", &once, nullptr, 1 / 30.f, 0.5f, 20, &once, 0, false},
        {"one-shot past its end: held", &once, nullptr, 1 / 30.f, 2.0f, 20, &once, NAN, true},
        {"rebound plays once too", &rebound, nullptr, 1 / 30.f, 1.0f, 10, &rebound, NAN, true},
        {"zero length: first frame, never finished", &flat, nullptr, 1 / 30.f, 3.0f, 7, &flat, 0,
         false},
        {"zero-length loop", &flatLoop, nullptr, 1 / 30.f, 3.0f, 7, &flatLoop, 0, false},
        {"negative length: first frame", &backwards, nullptr, 1 / 30.f, 3.0f, 30, &backwards, 0,
         false},
        {"queue waits for the end", &loop, &next, 1 / 30.f, 0.9f, 37, &loop, 0, false},
        {"queue after one loop", &loop, &next, 1 / 30.f, 1.2f, 100, &next, 1.2f, false},
        {"queue at a one-shot's end", &once, &next, 1 / 30.f, 0.6f, 100, &next, 0.6f, false},
    };
    for (const Case& c : cases) {
        // Every row starts again at 100, the base that startAfter is measured from.
        gb.levelTime = 100.0f;
        // SetAnim has to come before QueueAnim because it drops the queue. It also clears the
        // finished state a previous row may have left.
        anim.SetAnim(c.entry);
        anim.QueueAnim(c.queued);
        gb.levelTime = 100.0f + c.seconds;
        gUpdateTimeDelta = c.dt;
        float frame = -1;
        ASSERT_TRUE(anim.Step(&frame)) << c.what;
        EXPECT_NEAR(frame, c.frame, 1e-2f) << c.what;
        EXPECT_EQ(anim.current, c.after) << c.what;
        // NAN compares unequal even to itself, so an == test would never pick this branch.
        if (std::isnan(c.startAfter)) {
            EXPECT_EQ(anim.startTime, kCritterAnimFinished) << c.what;
        } else {
            EXPECT_NEAR(anim.startTime, 100.0f + c.startAfter, 1e-3f) << c.what;
        }
        EXPECT_EQ(anim.IsFinished(), c.finished) << c.what;
        // True only for the two rows that switch clips. The queued clip starts at the current
        // clock, without carrying over the overshoot: 1.2 s into loop is 6 frames past its end,
        // yet next is posed on frame 100.
        if (c.after != c.entry) {
            EXPECT_EQ(anim.queued, nullptr) << c.what << ": queue used";
        }
    }
}

TEST_F(CritterAnimTest, SetAnimRestartsAndDropsTheQueueWithoutEntryNothingIsPosed) {
    OrnAnim once = Entry(0, 0, 10), next = Entry(1, 50, 60);
    float frame = -1;
    EXPECT_FALSE(anim.Step(&frame)) << "no entry: no pose";
    EXPECT_EQ(frame, -1.0f);
    // With no entry, Apply must return without using either pointer; a crash here is the failure.
    anim.Apply(nullptr, nullptr);

    anim.SetAnim(&once);
    gb.levelTime += 5.0f;
    ASSERT_TRUE(anim.Step(&frame));
    EXPECT_TRUE(anim.IsFinished());
    anim.QueueAnim(&next);
    // Setting the same entry again is still a full restart, not a no-op.
    anim.SetAnim(&once);
    EXPECT_FALSE(anim.IsFinished());
    EXPECT_EQ(anim.queued, nullptr);
    EXPECT_EQ(anim.startTime, gb.levelTime);
    ASSERT_TRUE(anim.Step(&frame));
    EXPECT_EQ(frame, 0.0f) << "restarted on its first frame";
    // Nothing changes while no Step runs: finishing happens only when posed.
    gb.levelTime += 5.0f;
    EXPECT_FALSE(anim.IsFinished());
}

} // namespace
