/*
 * Checks the pad calls against scripted input. A script line starts with the frame from which it
 * holds and names a port's buttons, sticks and triggers; port 0 is meant when none is given.
 * PADInit follows the script, PADRead samples the current frame, and NextFrame moves the script
 * on. Several reads may fall in one frame, which lets the tests tell what changes by read from
 * what changes by frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/pad/pad.h"
#include "console/vi/vi.h"
#include "host/host.h"
#include "host/input.h"
#include "host/inputscript.h"
#include "support/padscript.h"

namespace {

class PadTest : public ::testing::Test {
  protected:
    void Script(const std::string& lines) { TestPads_Script(lines); }
    void NextFrame() { TestPads_NextFrame(); }
    // The script is global to the host and would otherwise feed the next test.
    void TearDown() override { Host_ClearInputScript(); }
    PADStatus status[PAD_MAX_CONTROLLERS];
};

TEST_F(PadTest, ReadCopiesThePadsAndReportsEmptyPorts) {
    Script("0 A Z stick=50,-60 cstick=-3,4 lt=20 rt=250\n0 port=3 start");
    PADInit();
    u32 ok = PADRead(status);
    EXPECT_EQ(ok, PAD_CHAN0_BIT | PAD_CHAN3_BIT);
    EXPECT_EQ(status[0].err, PAD_ERR_NONE);
    // The analog right trigger at 250 also sets its button bit, while the left one at 20 is too
    // light to do so.
    EXPECT_EQ(status[0].button, PAD_BUTTON_A | PAD_TRIGGER_Z | PAD_TRIGGER_R);
    EXPECT_EQ(status[0].stickX, 50);
    EXPECT_EQ(status[0].stickY, -60);
    EXPECT_EQ(status[0].substickX, -3);
    EXPECT_EQ(status[0].substickY, 4);
    EXPECT_EQ(status[0].triggerL, 20);
    EXPECT_EQ(status[0].triggerR, 250);
    EXPECT_EQ(status[1].err, PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(status[2].err, PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(status[1].button, 0);
    EXPECT_EQ(status[3].button, PAD_BUTTON_START);
}

// A pad plugged in later is used only after its port is reset, and then is not ready once.
// A line typed on the keyboard marks its port's reads as the keyboard's until a line from the
// pad; the keys the keyboard gives for the buttons and the sticks are named.
TEST_F(PadTest, TheKeyboardIsKnownAsTheLastDeviceAndItsKeysAreNamed) {
    Script("0 A\n2 keyboard a\n4 a");
    PADInit();
    // One value for each of the frames 0 to 4: a script line holds until the next one for its
    // port, so the keyboard line of frame 2 also covers frame 3.
    for (bool keyboard : {false, false, true, true, false}) {
        PADRead(status);
        EXPECT_EQ(status[0].button, PAD_BUTTON_A);
        EXPECT_EQ(PADIsKeyboard(0), keyboard ? TRUE : FALSE);
        NextFrame();
    }
    EXPECT_FALSE(PADIsKeyboard(-1));
    EXPECT_FALSE(PADIsKeyboard(PAD_MAX_CONTROLLERS));
    struct Key {
        u16 button;
        const char* name;
    } keys[] = {{PAD_BUTTON_A, "Space"},     {PAD_BUTTON_B, "Left Shift"}, {PAD_BUTTON_Y, "R"},
                {PAD_BUTTON_START, "Enter"}, {PAD_TRIGGER_Z, "C"},         {PAD_BUTTON_UP, "I"}};
    for (const Key& k : keys)
        EXPECT_STREQ(PADKeyName(k.button), k.name) << k.button;
    EXPECT_EQ(PADKeyName(0), nullptr);
    EXPECT_STREQ(PADStickKeys(0), "W A S D");
    EXPECT_STREQ(PADStickKeys(1), "Arrow keys");
}

TEST_F(PadTest, PluggedInPadNeedsAPortReset) {
    Script("0 unplugged\n1 A");
    PADInit();
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
    NextFrame();
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER); // present, but the port was not reset
    // A second read in the same frame: reading again does not bring the pad in without a reset.
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
    PADReset(PAD_CHAN1_BIT); // another port: no effect on port 0
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
    // After the reset the port goes through two reads: the first reports not ready with no
    // buttons, the second gives the pad's state.
    PADReset(PAD_CHAN0_BIT);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NOT_READY);
    EXPECT_EQ(status[0].button, 0);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NONE);
    EXPECT_EQ(status[0].button, PAD_BUTTON_A);
}

TEST_F(PadTest, ResettingAnEmptyPortDoesNotPrepareIt) {
    Script("0 unplugged\n1 B");
    PADInit();
    PADRead(status);
    // The port is still empty here, so this reset must not be remembered. When the pad appears in
    // frame 1 the port needs another reset, followed by the one read that is not ready.
    PADReset(PAD_CHAN0_BIT);
    NextFrame();
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
    PADReset(PAD_CHAN0_BIT);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NOT_READY);
    PADRead(status);
    EXPECT_EQ(status[0].button, PAD_BUTTON_B);
    // Resetting a working pad makes it not ready for one read.
    PADReset(PAD_CHAN0_BIT);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NOT_READY);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NONE);
}

TEST_F(PadTest, ScriptedResetButtonReachesTheConsole) {
    // The bare line of frame 2 holds no reset, so the button is down for frame 1 alone.
    Script("0\n1 reset\n2");
    PADInit();
    PADRead(status);
    EXPECT_FALSE(Host_ResetButton());
    NextFrame();
    PADRead(status);
    EXPECT_TRUE(Host_ResetButton());
    NextFrame();
    PADRead(status);
    EXPECT_FALSE(Host_ResetButton());
}

TEST_F(PadTest, MotorCommandsPerPort) {
    Script("0");
    PADInit();
    // Motor state is kept by port, even for ports 1 and 2, where the script places no pad.
    PADControlMotor(2, PAD_MOTOR_RUMBLE);
    EXPECT_TRUE(Host_InputMotorOn(2));
    EXPECT_FALSE(Host_InputMotorOn(0));
    PADControlMotor(2, PAD_MOTOR_STOP_HARD);
    EXPECT_FALSE(Host_InputMotorOn(2));
    PADControlMotor(1, PAD_MOTOR_RUMBLE);
    PADControlMotor(1, PAD_MOTOR_STOP);
    EXPECT_FALSE(Host_InputMotorOn(1));
    // The command count shows that the bad ports 4 and -1 are dropped and not wrapped or clamped
    // onto port 0.
    u32 before = Host_InputMotorCommands(0);
    PADControlMotor(4, PAD_MOTOR_RUMBLE); // no such port
    PADControlMotor(-1, PAD_MOTOR_RUMBLE);
    EXPECT_EQ(Host_InputMotorCommands(0), before);
    EXPECT_FALSE(Host_InputMotorOn(0));
}

} // namespace
