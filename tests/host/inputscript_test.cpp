/*
 * Checks the text format that replays controller input, and the scaling of host axes to pad
 * values. Text is parsed into a list of lines for each port; once a script is installed, a read
 * for a frame number fills in the pads and the reset flag from the line each port has reached. The
 * installed script is state shared between tests, so a test that installs one has to clear it.
 * Rejected text is checked through its error message, which names the line at fault.
 */
#include <gtest/gtest.h>

#include "host/input.h"
#include "host/inputscript.h"

namespace {

// For text that should be valid. A failed parse is recorded with its message but does not stop the
// test, because gtest's ASSERT macros cannot be used in a function that returns a value.
HostInputScript Parse(const char* text) {
    HostInputScript script;
    std::string error;
    EXPECT_TRUE(Host_ParseInputScript(text, script, error)) << error;
    return script;
}

TEST(InputScript, LinesHoldButtonsSticksTriggersAndPorts) {
    HostInputScript s = Parse("# a replay\n"
                              "\n"
                              "0\n"
                              "10 A Start up stick=71,-20 cstick=-59,3   # jump\n"
                              "12 port=2 b X lt=100 rt=240\n"
                              "20 L reset\n"
                              "30 unplugged\n");
    // Blank and comment lines add nothing, while a bare frame number does count, which makes
    // frames 0, 10, 20 and 30 for port 0. A line without port= belongs to port 0.
    ASSERT_EQ(s.ports[0].size(), 4u);
    ASSERT_EQ(s.ports[2].size(), 1u);
    const HostScriptLine& jump = s.ports[0][1];
    EXPECT_EQ(jump.frame, 10u);
    EXPECT_TRUE(jump.pad.connected);
    EXPECT_EQ(jump.pad.buttons, kHostPadA | kHostPadStart | kHostPadUp);
    EXPECT_EQ(jump.pad.stickX, 71);
    EXPECT_EQ(jump.pad.stickY, -20);
    EXPECT_EQ(jump.pad.substickX, -59);
    EXPECT_EQ(jump.pad.substickY, 3);
    // A trigger value deep enough clicks the digital button; a shallow one does not.
    const HostScriptLine& p2 = s.ports[2][0];
    // R comes from rt=240, while lt=100 adds no L, so the click point lies somewhere above 100 and
    // at most 240.
    EXPECT_EQ(p2.pad.buttons, kHostPadB | kHostPadX | kHostPadR);
    EXPECT_EQ(p2.pad.triggerL, 100);
    EXPECT_EQ(p2.pad.triggerR, 240);
    // A named shoulder button without a value is a full pull.
    EXPECT_EQ(s.ports[0][2].pad.triggerL, 255);
    EXPECT_TRUE(s.ports[0][2].reset);
    EXPECT_FALSE(s.ports[0][3].pad.connected);
}

TEST(InputScript, StatesHoldUntilThePortsNextLine) {
    // Reset is held like a button: port 1's line at 7 still asserts it at frame 8, and the line at
    // 9 ends it. That line names no button yet connects the port. Port 0 keeps B throughout, since
    // another port's lines do not touch it.
    Host_SetInputScript(Parse("0 A\n5 B\n7 port=1 reset\n9 port=1 unplugged\n"));
    struct Case {
        uint32_t frame;
        uint16_t port0;
        bool port1, reset;
    } cases[] = {
        {0, kHostPadA, false, false},    {4, kHostPadA, false, false}, {5, kHostPadB, false, false},
        {7, kHostPadB, true, true},      {8, kHostPadB, true, true},   {9, kHostPadB, false, false},
        {1000, kHostPadB, false, false},
    };
    for (const Case& c : cases) {
        HostPadState pads[kHostPadPorts];
        bool reset = false;
        Host_InputScriptRead(c.frame, pads, &reset);
        EXPECT_TRUE(pads[0].connected) << c.frame;
        EXPECT_EQ(pads[0].buttons, c.port0) << c.frame;
        EXPECT_EQ(pads[1].connected, c.port1) << c.frame;
        EXPECT_FALSE(pads[2].connected || pads[3].connected) << c.frame;
        EXPECT_EQ(reset, c.reset) << c.frame;
    }
    // A port reads as unplugged before its first line.
    Host_SetInputScript(Parse("3 A\n"));
    HostPadState pads[kHostPadPorts];
    bool reset = false;
    Host_InputScriptRead(2, pads, &reset);
    EXPECT_FALSE(pads[0].connected);
    // The installed script outlives this test, and MissingFileIsAnError expects none to be active.
    Host_ClearInputScript();
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumber) {
    // Blank and comment lines count towards the reported line number. 2147483648 is one past the
    // largest frame; the 23-digit numbers do not fit 64 bits either, and must still be reported as
    // too big or negative by their sign instead of wrapping. Frames of one port must strictly
    // increase, so a repeat is refused too.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 A\n1 Q\n", "line 2: unknown button 'Q'"},
        {"0 A\n\n# note\nA B\n", "line 4: missing frame number"},
        {"-5 A\n", "line 1: frame number -5 is negative"},
        {"2147483648 A\n", "line 1: frame number 2147483648 is too big (at most 2147483647)"},
        {"99999999999999999999999 A\n", "line 1: frame number 99999999999999999999999 is too big"},
        {"-99999999999999999999999 A\n", "line 1: frame number -99999999999999999999999 is neg"},
        {"- A\n", "line 1: missing frame number (found '-')"},
        {"12x A\n", "line 1: missing frame number (found '12x')"},
        {"0 A\n5 B\n5 X\n", "line 3: frame 5 of port 0 is not after frame 5"},
        {"5 A\n2 B\n", "line 2: frame 2 of port 0 is not after frame 5"},
        {"0 stick=128,0\n", "line 1: bad value in 'stick=128,0'"},
        {"0 stick=5\n", "line 1: bad value"},
        {"0 cstick=1,x\n", "line 1: bad value"},
        {"0 lt=256\n", "line 1: bad value"},
        {"0 port=4\n", "line 1: bad value"},
        {"0 speed=3\n", "line 1: unknown item 'speed=3'"},
        {"0\n1 unplugged A\n", "line 2: an unplugged pad"},
        {"0 A B\n1 Start Jump\n", "line 2: unknown button 'Jump'"},
        // Control bytes of a binary file are shown escaped, never sent to the terminal raw.
        {"0 \x1b[2J\x07\n", "line 1: unknown button '\\x1b[2J\\x07'"},
    };
    for (const Case& c : cases) {
        HostInputScript script;
        std::string error;
        EXPECT_FALSE(Host_ParseInputScript(c.text, script, error)) << c.text;
        // rfind from position 0 can match only at the start, so this is a prefix test and a row
        // may give just the beginning of its message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(InputScript, NamesIgnoreCaseAndPortsKeepTheirOwnOrder) {
    // Port 1 starts at frame 2 after port 0 has reached 4, which would fail if the order were
    // checked across ports.
    HostInputScript s = Parse("4 START Left RESET\n2 port=1 a\n4 port=1 B\n");
    EXPECT_EQ(s.ports[0][0].pad.buttons, kHostPadStart | kHostPadLeft);
    EXPECT_EQ(s.ports[1].size(), 2u);
}

TEST(InputScript, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(Host_LoadInputScript("/nonexistent/pads.txt", error));
    EXPECT_NE(error.find("/nonexistent/pads.txt"), std::string::npos);
    EXPECT_FALSE(Host_InputScriptActive());
}

TEST(HostInput, AxesScaleToTheConsolePadsRawRanges) {
    // Fractions are dropped: 16384 is about 35.5 of 71 and gives 35, and about 127.5 of 255 gives
    // 127 for the trigger. Both ends of the signed 16-bit range must reach the full value without
    // passing it, although -32768 is one step further out than 32767.
    struct Case {
        int value, range, expected;
    } sticks[] = {
        {0, kHostMainStickRange, 0},        {32767, kHostMainStickRange, 71},
        {-32768, kHostMainStickRange, -71}, {16384, kHostMainStickRange, 35},
        {-32768, kHostSubStickRange, -59},  {32767, kHostSubStickRange, 59},
    };
    for (const Case& c : sticks)
        EXPECT_EQ(Host_ScaleStick(c.value, c.range), c.expected) << c.value;
    EXPECT_EQ(Host_ScaleTrigger(0), 0);
    EXPECT_EQ(Host_ScaleTrigger(-5), 0);
    EXPECT_EQ(Host_ScaleTrigger(32767), 255);
    EXPECT_EQ(Host_ScaleTrigger(16384), 127);
}

} // namespace
