/*
 * Checks how raw pad readings become button values, press and release edges, device status and
 * motor commands. Two tests call the stick and trigger conditioning directly; the fixture tests
 * then meet the same numbers after conversion to axis values 0 to 255. Each Feed replaces the held
 * pad line and runs one update, so a query answers for the last Feed and an edge for the last two.
 * The order of the Feeds in a test is therefore part of what it checks.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "host/input.h"
#include "support/padscript.h"

namespace {

// Each axis first loses the dead zone, then the pair is shortened to the radius if it lies
// outside, then both are scaled by 1.5. Fractions are dropped after the shortening and again after
// the scaling: 100,100 becomes 85,85, then 39.6 cut to 39, then 58.5 cut to 58.
TEST(InputConditioning, SticksGetDeadZoneCircleAndScale) {
    struct Case {
        // squared must be radius times radius (56 gives 3136, 44 gives 1936), as the function
        // takes both from its caller.
        int x, y, radius, squared, deadZone, outX, outY;
    } cases[] = {
        {15, 0, 56, 3136, 15, 0, 0}, // inside the dead zone
        {-14, 14, 56, 3136, 15, 0, 0},
        {16, 0, 56, 3136, 15, 1, 0}, // 1 * 1.5 truncates to 1
        {0, -16, 56, 3136, 15, 0, -1},
        {20, 0, 56, 3136, 15, 7, 0},      // 5 * 1.5 = 7.5
        {100, 100, 56, 3136, 15, 58, 58}, // 85,85 brought into the circle: 39, then 58.5
        {71, 0, 56, 3136, 15, 84, 0},     // on the circle's edge
        {127, 0, 56, 3136, 15, 84, 0},
        {-128, 0, 56, 3136, 15, -84, 0},
        {0, 59, 44, 1936, 15, 0, 66}, // the C-stick's edge
        {-127, -127, 44, 1936, 15, -46, -46},
        {100, 0, 200, 40000, 0, 127, 0},   // scaling stops at 127 ...
        {-100, 0, 200, 40000, 0, -128, 0}, // ... and at -128
    };
    for (const Case& c : cases) {
        // The function edits its arguments in place, so every case needs fresh signed bytes.
        s8 x = s8(c.x), y = s8(c.y);
        ClampGenericStick(&x, &y, c.radius, c.squared, c.deadZone);
        EXPECT_EQ(x, c.outX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.outY) << c.x << "," << c.y;
    }
}

TEST(InputConditioning, TriggersStartAboveTheMinimumAndStopAtTheMaximum) {
    struct Case {
        // The value is capped at 180 and then loses the minimum of 30: 100 gives 70, and 200 and
        // 255 both give 150. A fully pulled trigger thus never reaches 255.
        int in, out;
    } cases[] = {{0, 0}, {30, 0}, {31, 1}, {100, 70}, {180, 150}, {200, 150}, {255, 150}};
    for (const Case& c : cases) {
        u8 t = u8(c.in);
        ClampGenericTrigger(&t, 30, 180);
        EXPECT_EQ(t, c.out) << c.in;
    }
}

// The engine's input over scripted pads.
class InputTest : public ::testing::Test {
  protected:
    // The script must be in place before the module starts, so that port 0 has a pad from the
    // beginning.
    void SetUp() override {
        TestPads_Script("0");
        Input_InitModule();
    }
    // The script belongs to the host and would otherwise carry over into the next test.
    void TearDown() override { Host_ClearInputScript(); }
    void Feed(const std::string& lines) {
        TestPads_Hold(lines);
        Input_Update(true);
    }
};

// An axis is 128 plus twice the conditioned value, or minus for y, limited to 0..255: a full push
// is 84, and 128 + 168 stops at 255. A resting pad reads 128, while a port without a reading gives
// 127, so the two can be told apart.
TEST_F(InputTest, SticksReadAsAxisValues) {
    EXPECT_EQ(Input_GetButtonState(0, kInputStickX, nullptr), 127); // before the first read
    Feed("stick=127,0");
    EXPECT_EQ(Input_GetButtonState(0, kInputStickX, nullptr), 255);
    EXPECT_EQ(Input_GetButtonState(0, kInputStickY, nullptr), 128);
    Feed("stick=0,127 cstick=-127,-127");
    EXPECT_EQ(Input_GetButtonState(0, kInputStickY, nullptr), 0);     // y grows downwards
    EXPECT_EQ(Input_GetButtonState(0, kInputSubStickX, nullptr), 36); // 128 - 2 * 46
    EXPECT_EQ(Input_GetButtonState(0, kInputSubStickY, nullptr), 220);
    Feed("");
    EXPECT_EQ(Input_GetButtonState(0, kInputStickX, nullptr), 128);
    Feed("unplugged");
    EXPECT_EQ(Input_GetButtonState(0, kInputStickX, nullptr), 127);
    EXPECT_EQ(Input_GetDeviceStatus(0), 2);
}

TEST_F(InputTest, ButtonsFollowThePadsButtonWord) {
    Feed("a b x y z start up down left right lt=200 rt=31");
    // Digital buttons read 0 or 255 and the triggers their conditioned value: 200 gives 150 and 31
    // gives 1. The last four places are the stick axes at rest.
    const int expected[kInputButtonCount] = {0,   0, 0,   255, 255, 255, 255, 255, 0,   255,
                                             150, 1, 255, 255, 255, 255, 128, 128, 128, 128};
    for (int b = 0; b < kInputButtonCount; b++)
        EXPECT_EQ(Input_GetButtonState(0, b, nullptr), expected[b]) << "button " << b;
    Feed("a");
    EXPECT_EQ(Input_GetButtonState(0, kInputButtonB, nullptr), 0);
    EXPECT_EQ(Input_GetButtonState(0, kInputButtonL, nullptr), 0);
    // Button numbers outside the range read as 0.
    EXPECT_EQ(Input_GetButtonState(0, 20, nullptr), 0);
    EXPECT_EQ(Input_GetButtonState(0, -1, nullptr), 0);
}

TEST_F(InputTest, EdgesLastOneUpdate) {
    Feed("a lt=31"); // a trigger just above its minimum counts as a press
    EXPECT_TRUE(Input_WasButtonPressed(0, kInputButtonA, nullptr));
    EXPECT_TRUE(Input_WasButtonPressed(0, kInputButtonL, nullptr));
    EXPECT_FALSE(Input_WasButtonReleased(0, kInputButtonA, nullptr));
    // The stick jumps from rest to its edge here, so the check below would notice a press reported
    // for an axis.
    Feed("a lt=31 stick=127,0");
    EXPECT_FALSE(Input_WasButtonPressed(0, kInputButtonA, nullptr));
    EXPECT_FALSE(Input_WasButtonPressed(0, kInputButtonL, nullptr));
    EXPECT_FALSE(Input_WasButtonPressed(0, kInputStickX, nullptr)); // sticks have no edges
    // A raw 30 is conditioned to 0, so the trigger counts as released although the pad still
    // reports some travel.
    Feed("lt=30");
    EXPECT_TRUE(Input_WasButtonReleased(0, kInputButtonA, nullptr));
    EXPECT_TRUE(Input_WasButtonReleased(0, kInputButtonL, nullptr));
    EXPECT_FALSE(Input_WasButtonReleased(0, kInputStickX, nullptr));
    Feed("");
    EXPECT_FALSE(Input_WasButtonReleased(0, kInputButtonA, nullptr));
    // Any port, and invalid devices.
    Feed("b");
    EXPECT_TRUE(Input_WasButtonPressed(kInputDeviceAny, kInputButtonB, nullptr));
    // Out-of-range devices answer false even while port 0 has a real edge.
    EXPECT_FALSE(Input_WasButtonPressed(5, kInputButtonB, nullptr));
    EXPECT_FALSE(Input_WasButtonPressed(-1, kInputButtonB, nullptr));
    Feed("");
    EXPECT_TRUE(Input_WasButtonReleased(kInputDeviceAny, kInputButtonB, nullptr));
    EXPECT_FALSE(Input_WasButtonReleased(5, kInputButtonB, nullptr));
}

TEST_F(InputTest, AnyDeviceAsksEachPortInTurn) {
    Feed("");
    // Port 0 at rest reads 128 and ports 1 to 3 keep 127: nobody answers.
    EXPECT_EQ(Input_GetButtonState(kInputDeviceAny, kInputStickX, nullptr), 127);
    EXPECT_EQ(Input_GetButtonState(kInputDeviceAny, kInputButtonA, nullptr), 0);
    // Axis 0 lies outside the resting band 107..147, so port 0 answers and the search ends there.
    Feed("a stick=-127,0");
    EXPECT_EQ(Input_GetButtonState(kInputDeviceAny, kInputStickX, nullptr), 0);
    EXPECT_EQ(Input_GetButtonState(kInputDeviceAny, kInputButtonA, nullptr), 255);
    Feed("stick=20,0"); // 7 after conditioning: 142, inside 107..147
    EXPECT_EQ(Input_GetButtonState(kInputDeviceAny, kInputStickX, nullptr), 127);
    EXPECT_EQ(Input_GetButtonState(5, kInputButtonA, nullptr), 0);
}

TEST_F(InputTest, OnlyPortZeroIsTrackedButEveryPortReportsItsStatus) {
    // Replaces the script from SetUp with two pads, so the module has to be started again.
    TestPads_Script("0\n0 port=1 a stick=127,0");
    Input_InitModule();
    Input_Update(true);
    EXPECT_EQ(Input_GetDeviceStatus(0), 0);
    EXPECT_EQ(Input_GetDeviceStatus(1), 0);
    EXPECT_EQ(Input_GetDeviceStatus(2), 2);
    // Port 1 holds a and a full stick, yet its values stay at those of a port never read; only its
    // status is known.
    EXPECT_EQ(Input_GetButtonState(1, kInputButtonA, nullptr), 0);
    EXPECT_EQ(Input_GetButtonState(1, kInputStickX, nullptr), 127);
    EXPECT_FALSE(Input_WasButtonPressed(1, kInputButtonA, nullptr));
    EXPECT_EQ(Input_GetDeviceStatus(4), 0);
    EXPECT_EQ(Input_GetDeviceStatus(7), 2);
    EXPECT_EQ(Input_GetDeviceStatus(-1), 2);
}

// A missing tracked pad's port is reset every frame, so a pad put in is picked up: missing,
// then not ready once, then ready. The same holds once the port has been seen.
TEST_F(InputTest, MissingPortsAreResetUntilAPadAnswers) {
    TestPads_Script("0 unplugged");
    Input_InitModule();
    // The three arrays run in step, one entry per update. Status 2 is missing, 1 not ready and 0
    // ready: the pad put in at step 1 still reads 2, then 1, and is ready at step 3. Steps 6 to 8
    // repeat this after the pad was pulled.
    const char* steps[] = {"unplugged", "a", "a", "a", "unplugged", "unplugged", "a", "a", "a"};
    const int status[] = {2, 2, 1, 0, 2, 2, 2, 1, 0};
    const int any[] = {2, 2, 2, 0, 2, 2, 2, 2, 0}; // none ready: port 3 (empty) answers
    for (int i = 0; i < 9; i++) {
        Feed(steps[i]);
        EXPECT_EQ(Input_GetDeviceStatus(0), status[i]) << "step " << i;
        EXPECT_EQ(Input_GetDeviceStatus(kInputDeviceAny), any[i]) << "step " << i;
        // The held button counts only from the update in which the pad is ready, not from the one
        // in which it is put in.
        EXPECT_EQ(Input_GetButtonState(0, kInputButtonA, nullptr), status[i] == 0 ? 255 : 0);
    }
}

TEST_F(InputTest, VibrationGoesToThePortOfTheDevice) {
    struct Case {
        // Devices outside 0 to 3 fall back to port 0, including -1.
        int device, port;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        Input_Vibrate(c.device, 200, true);
        EXPECT_TRUE(Host_InputMotorOn(c.port)) << c.device;
        // Stopping after each case keeps the cases apart, since four of them share port 0.
        Input_Vibrate(c.device, 0, false);
        EXPECT_FALSE(Host_InputMotorOn(c.port)) << c.device;
    }
    Input_Vibrate(0, -127, false); // any non-zero value runs the motor
    Input_Vibrate(3, 1, false);
    EXPECT_TRUE(Host_InputMotorOn(0));
    Input_StopAllVibration();
    for (int p = 0; p < 4; p++)
        EXPECT_FALSE(Host_InputMotorOn(p));
}

TEST(Input, StickButtonsAndKeyMapping) {
    // Runs one past each end of the button range; only 16 to 19 are axes.
    for (int b = -1; b <= 20; b++)
        EXPECT_EQ(Input_IsButtonStick(b), b >= 16 && b <= 19) << b;
    // The request has no effect: the query still answers false.
    Input_EnableKeyMapping(true);
    EXPECT_FALSE(Input_IsKeyMappingEnabled());
}

} // namespace
