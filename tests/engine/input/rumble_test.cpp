/*
 * Runs rumble effects update by update and checks the envelope, the motor value per device and the
 * commands that reach the host. OrnRumble_Play adds an effect to a shared list; OrnRumble_Update
 * evaluates the list, sums the results per device in ves and advances the effects. The host's
 * motor is switched only when a device's value changes. List, device values and the enabled
 * setting are global, so the fixture restores them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/rumble.h"
#include "host/input.h"

namespace {

class RumbleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Enabling has to come first, because a Reset is ignored while rumble is disabled.
        OrnRumble_Enable(true);
        OrnRumble_Reset();
    }
    void TearDown() override {
        OrnRumble_Enable(true);
        OrnRumble_Reset();
    }
};

TEST(RumbleEnvelope, PatternsShapeTheEffect) {
    struct Case {
        // The low bits shape the effect: 1 falls, 2 rises, 4 squares the result, and 4 alone
        // leaves 1. The high nibble picks one waveform, which is multiplied in: 0x21 at half
        // progress is 0.5 times 0.25. It is compared as a whole, so 0x30 is not cosine plus
        // triangle but no waveform.
        int pattern;
        float progress, cycles, expected;
    } cases[] = {
        {0x00, 0.3f, 0, 1.0f},
        {0x01, 0.25f, 0, 0.75f}, // falls
        {0x02, 0.25f, 0, 0.25f}, // rises
        {0x03, 0.25f, 0, 0.75f}, // falling wins
        {0x05, 0.5f, 0, 0.25f},  // falling, squared
        {0x06, 0.5f, 0, 0.25f},  // rising, squared
        {0x04, 0.5f, 0, 1.0f},
        {0x10, 0.5f, 2.0f, cosf(1.0f)},    // cosine of progress x cycles (radians)
        {0x10, 0.5f, 4.18879f, -0.5f},     // negative lobe
        {0x21, 0.5f, 1.25f, 0.5f * 0.25f}, // triangle: |2 x 0.625 - 1|
        {0x20, 0.25f, 2.0f, 0.0f},         // triangle at half a cycle
        {0x40, 0.2f, 2.0f, 1.0f},          // on in the first half of each cycle
        {0x40, 0.3f, 2.0f, 0.0f},
        {0x40, 0.55f, 2.0f, 1.0f},
        {0x40, 0.8f, 2.0f, 0.0f},
        {0x80, 0.3f, 2.0f, 1.0f}, // other high nibbles: no waveform
        {0x30, 0.3f, 2.0f, 1.0f},
    };
    // 0x80 turns negative as a signed byte and must still count as a pattern without a waveform.
    for (const Case& c : cases)
        EXPECT_NEAR(OrnRumble_Envelope(s8(c.pattern), c.progress, c.cycles), c.expected, 1e-4f)
            << std::hex << c.pattern << " at " << c.progress;
}

TEST_F(RumbleTest, NinthEffectIsIgnored) {
    // The devices alternate, so the limit of eight belongs to the whole list and not to one
    // device.
    for (int i = 0; i < 9; i++)
        OrnRumble_Play(i % 4, 0.1f, 0.0f, 1.0f, 0, 0.0f);
    EXPECT_EQ(effectsPlaying, 8);
}

TEST_F(RumbleTest, FallingEffectLastsItsDurationAtSixtyUpdates) {
    OrnRumble_Play(1, 1.0f, 0.0f, 0.5f, 1, 0.0f);
    int updates = 0;
    // The bound of 100 ends the loop even if the effect never finishes.
    while (effectsPlaying > 0 && updates < 100) {
        OrnRumble_Update();
        // The envelope uses the progress before the update: 1, 29/30, ..., 1/30.
        EXPECT_NEAR(float(ves[1].motor), 255.0f * (1.0f - float(updates) / 30.0f), 1.0f)
            << "update " << updates;
        updates++;
    }
    // 0.5 seconds at 60 updates a second: each update adds 1/30 to the progress.
    EXPECT_EQ(updates, 30);
    // The last update removes the effect but still sent its value, 255/30 cut to 8, so the motor
    // runs until the next update finds nothing to sum.
    EXPECT_TRUE(Host_InputMotorOn(1));
    OrnRumble_Update();
    EXPECT_EQ(ves[1].motor, 0);
    EXPECT_FALSE(Host_InputMotorOn(1));
}

TEST_F(RumbleTest, SumsPerDeviceAreLimitedFromAbove) {
    // 0.7 twice sums to 1.4, which stops at 255.
    OrnRumble_Play(2, 0.7f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Play(2, 0.7f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Play(3, 0.003f, 0.0f, 1.0f, 0, 0.0f); // trunc(0.765): the motor stays off
    // The host's counter keeps running from test to test, so only the difference counts.
    u32 before = Host_InputMotorCommands(3);
    OrnRumble_Update();
    EXPECT_EQ(ves[2].motor, 255);
    EXPECT_TRUE(Host_InputMotorOn(2));
    EXPECT_EQ(ves[3].motor, 0);
    EXPECT_EQ(Host_InputMotorCommands(3), before);
    EXPECT_FALSE(Host_InputMotorOn(3));
}

// Kept as designed: a negative cosine lobe gives a negative motor value, which is not 0, so
// the motor runs.
TEST_F(RumbleTest, NegativeSumStillRunsTheMotor) {
    OrnRumble_Play(1, 1.0f, 0.0f, 1.0f, 0x10, 4.18879f / 1.0f);
    // Set by hand, so that a single update evaluates the cosine at its negative lobe.
    vibrationEffect[0].progress = 0.5f; // cos(0.5 x 4.18879) = -0.5
    OrnRumble_Update();
    // -0.5 times 255 is -127.5, cut towards zero. The sum has an upper limit only.
    EXPECT_EQ(ves[1].motor, -127);
    EXPECT_TRUE(Host_InputMotorOn(1));
}

TEST_F(RumbleTest, MotorIsSwitchedOnlyOnChange) {
    u32 start = Host_InputMotorCommands(2);
    OrnRumble_Play(2, 0.5f, 0.0f, 1.0f, 0, 0.0f);
    for (int i = 0; i < 10; i++)
        OrnRumble_Update();
    // One command for ten updates: the value stays 127, so nothing is sent after the first.
    EXPECT_EQ(Host_InputMotorCommands(2), start + 1);
    OrnRumble_Play(2, 0.25f, 0.0f, 1.0f, 0, 0.0f); // the value changes: sent again
    OrnRumble_Update();
    EXPECT_EQ(Host_InputMotorCommands(2), start + 2);
    // 0.5 + 0.25 gives 191.25, cut to 191. The motor was on already; the new value alone causes
    // the second command.
    EXPECT_EQ(ves[2].motor, 191);
    // Stop only empties the list. The motor is switched off by the next update, which is the third
    // command.
    OrnRumble_Stop(2);
    EXPECT_EQ(effectsPlaying, 0);
    EXPECT_TRUE(Host_InputMotorOn(2)); // off at the next update
    OrnRumble_Update();
    EXPECT_EQ(ves[2].motor, 0);
    EXPECT_FALSE(Host_InputMotorOn(2));
    EXPECT_EQ(Host_InputMotorCommands(2), start + 3);
}

TEST_F(RumbleTest, PulseAccumulatesAndSwitchesWithIt) {
    // Motor strength 0 and pulse strength 0.5: the pulse is on at every second update, beginning
    // with the first.
    OrnRumble_Play(3, 0.0f, 0.5f, 1.0f, 0, 0.0f);
    const u8 expected[] = {1, 0, 1, 0, 1};
    for (u8 e : expected) {
        OrnRumble_Update();
        EXPECT_EQ(ves[3].pulse, e);
    }
}

TEST_F(RumbleTest, StopRemovesOnlyThatDevicesEffects) {
    OrnRumble_Play(0, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Play(1, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    // The effects of device 0 are not neighbours in the list, so removing them has to close gaps
    // without skipping an entry.
    OrnRumble_Play(0, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Play(2, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Update();
    EXPECT_EQ(ves[0].motor, 255);
    OrnRumble_Stop(0);
    ASSERT_EQ(effectsPlaying, 2);
    for (int i = 0; i < effectsPlaying; i++)
        EXPECT_NE(vibrationEffect[i].device, 0);
    OrnRumble_Update();
    EXPECT_EQ(ves[0].motor, 0);
    EXPECT_EQ(ves[1].motor, 255);
}

TEST_F(RumbleTest, PausedEffectsWaitAndMotorsStayOff) {
    OrnRumble_Play(1, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Update();
    OrnRumble_Pause();
    // Unlike Stop, Pause switches the motor off at once, without waiting for an update.
    EXPECT_FALSE(Host_InputMotorOn(1));
    OrnRumble_Play(2, 1.0f, 0.0f, 1.0f, 0, 0.0f); // still added while paused
    EXPECT_EQ(effectsPlaying, 2);
    // Remembered to show that updates during the pause do not use up the effect's time.
    float progress = vibrationEffect[0].progress;
    OrnRumble_Update();
    EXPECT_EQ(vibrationEffect[0].progress, progress);
    EXPECT_FALSE(Host_InputMotorOn(2));
    OrnRumble_Resume();
    OrnRumble_Update();
    EXPECT_TRUE(Host_InputMotorOn(1));
    EXPECT_TRUE(Host_InputMotorOn(2));
    EXPECT_GT(vibrationEffect[0].progress, progress);
}

TEST_F(RumbleTest, DisablingTurnsEverythingOffAndIgnoresCalls) {
    OrnRumble_Play(3, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    OrnRumble_Update();
    // Enable returns the setting it replaces: true here, false when rumble is switched back on
    // below.
    EXPECT_TRUE(OrnRumble_Enable(false));
    EXPECT_FALSE(Host_InputMotorOn(3));
    EXPECT_EQ(ves[3].motor, 0);
    OrnRumble_Play(3, 1.0f, 0.0f, 1.0f, 0, 0.0f);
    EXPECT_EQ(effectsPlaying, 1); // the old effect is kept, the new one ignored
    OrnRumble_Update();
    EXPECT_FALSE(Host_InputMotorOn(3));
    OrnRumble_Reset(); // ignored while disabled
    EXPECT_EQ(effectsPlaying, 1);
    EXPECT_FALSE(OrnRumble_Enable(true));
    OrnRumble_Reset();
    EXPECT_EQ(effectsPlaying, 0);
}

TEST_F(RumbleTest, ZeroDurationLastsOneUpdate) {
    // With no duration there is no progress to compute: the effect is evaluated at its start,
    // where the cosine is 1, and removed in the same update.
    OrnRumble_Play(1, 1.0f, 0.0f, 0.0f, 0x10, 5.0f);
    OrnRumble_Update();
    EXPECT_EQ(ves[1].motor, 255);
    EXPECT_EQ(effectsPlaying, 0);
}

} // namespace
