/*
 * Checks how engine button values become the logical buttons and stick vectors of a NyxInput, and
 * how buttons and glyphs are named. The stick modes are tested first as plain functions from two
 * axis values to x and y. The fixture then runs the whole path: a pad line is held, Input_Update
 * reads it, and input.Update turns the result into current values, with the earlier ones kept in
 * previous. Edges come from comparing those two arrays, so changing the mapping, resetting or
 * losing the pad has to keep them consistent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/controls.h"
#include "engine/input/nyxinput.h"
#include "support/padscript.h"

namespace {

const float kDeg = 3.14159265f / 180.0f;

// Axis values 0..255 for a full push in a direction (degrees right of up).
void Direction(float degrees, int* x, int* y) {
    *x = int(lroundf(127.5f + 127.5f * sinf(degrees * kDeg)));
    *y = int(lroundf(127.5f - 127.5f * cosf(degrees * kDeg)));
}

float Length(float x, float y) {
    return sqrtf(x * x + y * y);
}

TEST(NyxStickModes, RestIsZeroInEveryMode) {
    // The centre 127.5 falls between two integers, so a resting stick may read either one. Both
    // are about 0.004 from zero and must vanish in the dead zone.
    for (int rest : {127, 128}) {
        for (int mode = 0; mode < 4; mode++) {
            // Starting from 9 makes an output that was never written fail the check.
            float x = 9, y = 9;
            NyxInput_ApplyStickMode(mode, rest, rest, &x, &y);
            EXPECT_EQ(x, 0.0f) << "mode " << mode << " at " << rest;
            EXPECT_EQ(y, 0.0f) << "mode " << mode << " at " << rest;
        }
    }
}

TEST(NyxStickModes, PerAxisAndRadialDeadZones) {
    float x, y;
    // An axis becomes n = (v - 127.5) / 127.5, with y negated; 0.16 is then taken off its size and
    // the rest divided by 0.84, so a full push still reaches 1.
    NyxInput_ApplyStickMode(kNyxStickPerAxis, 255, 0, &x, &y);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 1.0f); // up is positive
    // 64 gives n = -0.498 and a result of about -0.402. 147 gives -0.153 for y, which the dead
    // zone swallows.
    NyxInput_ApplyStickMode(kNyxStickPerAxis, 64, 147, &x, &y);
    EXPECT_NEAR(x, (-63.5f / 127.5f + 0.16f) / 0.84f, 1e-6f);
    EXPECT_EQ(y, 0.0f); // -0.16 < n: inside the dead zone
    // Halfway up (m = 0.58) reads as half a push.
    NyxInput_ApplyStickMode(kNyxStickRadial, 128, 54, &x, &y);
    EXPECT_NEAR(Length(x, y), 0.5f, 0.005f);
    EXPECT_NEAR(x / y, (0.5f / 127.5f) / (73.5f / 127.5f), 1e-4f); // direction kept
    // A corner has length 1.41 and is brought back to 1, which leaves 0.7071 on each axis; y is
    // negative because 255 means down.
    NyxInput_ApplyStickMode(kNyxStickRadial, 255, 255, &x, &y);
    EXPECT_NEAR(x, 0.7071f, 1e-3f);
    EXPECT_NEAR(y, -0.7071f, 1e-3f);
}

// Directions close to an axis land on it, and those between are spread over what is left. The
// result is symmetric: 30 moves 3.5 degrees towards up, and -60 moves 3.5 towards left, while 45
// has no nearer axis and stays.
TEST(NyxStickModes, SnappedDirectionsNearAnAxisLandOnIt) {
    struct Case {
        float degrees, expected; // expected direction after snapping and spreading
    } cases[] = {
        {8.0f, 0.0f},      {-8.0f, 0.0f},  {90.0f, 90.0f}, {98.0f, 90.0f},
        {-172.0f, 180.0f}, {45.0f, 45.0f}, {30.0f, 26.5f}, {-60.0f, -63.5f},
    };
    for (const Case& c : cases) {
        int ix, iy;
        Direction(c.degrees, &ix, &iy);
        float x, y;
        NyxInput_ApplyStickMode(kNyxStickRadialSnapped, ix, iy, &x, &y);
        // The arguments are x, y and not y, x, because angles here are counted from up towards the
        // right.
        float got = atan2f(x, y) / kDeg;
        // atan2f may return just above -180 for straight down; a full turn brings that next to the
        // expected 180.
        if (c.expected == 180.0f && got < 0) got += 360.0f;
        EXPECT_NEAR(got, c.expected, 0.3f) << c.degrees;
        // Snapping may turn the vector but must not shorten a full push.
        EXPECT_GT(Length(x, y), 0.98f) << c.degrees;
    }
    // On an axis the other component is exactly zero.
    int ix, iy;
    Direction(8.0f, &ix, &iy);
    float x, y;
    NyxInput_ApplyStickMode(kNyxStickRadialSnapped, ix, iy, &x, &y);
    EXPECT_EQ(x, 0.0f);
}

TEST(NyxStickModes, EightWayDirections) {
    // Diagonals use exactly 0.707: the tolerance of 1e-5 would reject 0.70711 at a full push.
    const float d = 0.707f;
    struct Case {
        // The sector changes between 20 and 25 degrees, and again between 45 and 70, so each
        // neighbouring pair pins down one border.
        float degrees, x, y;
    } cases[] = {
        {0, 0, 1},      {20, 0, 1},   {25, d, d},   {45, d, d},   {70, 1, 0},
        {90, 1, 0},     {135, d, -d}, {160, 0, -1}, {180, 0, -1}, {-160, 0, -1},
        {-135, -d, -d}, {-90, -1, 0}, {-45, -d, d}, {-20, 0, 1},
    };
    for (const Case& c : cases) {
        int ix, iy;
        Direction(c.degrees, &ix, &iy);
        float nx = (ix - 127.5f) / 127.5f, ny = -(iy - 127.5f) / 127.5f;
        // The strength left after the radial dead zone, limited to 1. Rounding to whole axis
        // values makes a full push slightly more or less than 1, so the expectation is computed
        // from the rounded pair.
        float s = std::min(1.0f, (Length(nx, ny) - 0.16f) / 0.84f);
        float x, y;
        Octal(ix, iy, &x, &y);
        EXPECT_NEAR(x, c.x * s, 1e-5f) << c.degrees;
        EXPECT_NEAR(y, c.y * s, 1e-5f) << c.degrees;
        NyxInput_ApplyStickMode(kNyxStickEightWay, ix, iy, &x, &y);
        EXPECT_NEAR(y, c.y * s, 1e-5f) << c.degrees;
    }
}

TEST(NyxStickModes, UnknownModeKeepsTheValues) {
    float x = 0.25f, y = -0.5f;
    // 7 matches none of the modes, so the caller's values have to stay as they were.
    NyxInput_ApplyStickMode(7, 255, 0, &x, &y);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, -0.5f);
}

// A NyxInput over scripted pads on port 0.
class NyxInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestPads_Script("0");
        Input_InitModule();
        input.Init(0);
    }
    void TearDown() override { Host_ClearInputScript(); }
    // The order matters: input.Update reads what Input_Update has just stored, so the other way
    // round it would lag one pad line behind.
    void Step(const std::string& pad) {
        TestPads_Hold(pad);
        Input_Update(true);
        input.Update();
    }
    // Checks every logical button, not just the listed ones. Failures are reported here with their
    // index, so callers can ignore the result.
    bool OnlyHeld(std::initializer_list<int> held, float value = 1.0f) {
        bool ok = true;
        for (int i = 0; i < kNyxInputButtons; i++) {
            bool want = std::find(held.begin(), held.end(), i) != held.end();
            float expected = want ? value : 0.0f;
            if (fabsf(input.current[i] - expected) > 1e-6f) {
                ADD_FAILURE() << "logical " << i << " is " << input.current[i];
                ok = false;
            }
        }
        return ok;
    }
    NyxInput input;
    // The position is the engine's button number and the entry its logical place, -1 for none.
    // Position 10, the left trigger, is 8 here and -1 in scheme2.
    NyxInputMapping scheme0 = {{-1, -1, -1, 12, 0, 3, 1, 2, -1, 11, 8, 9, 4, 7, 5, 6}};
    NyxInputMapping scheme2 = {{-1, -1, -1, 12, 0, 9, 1, 8, -1, 10, -1, 11, 4, 7, 5, 6}};
};

TEST_F(NyxInputTest, InitClearsEverything) {
    // Puts something into the values first, so the zeros after Init mean that it cleared them.
    Step("a stick=127,0");
    input.stickMode = 3;
    input.disabled = 1;
    input.Init(2);
    EXPECT_EQ(input.device, 2);
    EXPECT_EQ(input.mapping, nullptr);
    EXPECT_EQ(input.disabled, 0);
    EXPECT_EQ(input.stickMode, 0);
    EXPECT_EQ(input.stickX, 0.0f);
    EXPECT_EQ(input.stickMagnitude, 0.0f);
    for (int i = 0; i < kNyxInputButtons; i++)
        EXPECT_EQ(input.current[i] + input.previous[i], 0.0f);
}

TEST_F(NyxInputTest, ButtonsReachMappedAndFixedPlaces) {
    input.SetMapping(&scheme0);
    Step("a");
    // A button appears twice: at the place its mapping gives, below 16, and at a fixed place from
    // 16 up that needs no mapping.
    OnlyHeld({5, 21});
    input.SetMapping(&scheme2);
    Step("lt=255");
    // The raw 255 is conditioned to 150, and the logical value is that over 255, about 0.588.
    OnlyHeld({24}, 150.0f / 255.0f); // scheme 2 leaves L unmapped
    input.SetMapping(nullptr);
    Step("start x");
    OnlyHeld({28, 23});
}

TEST_F(NyxInputTest, SticksAreLimitedToTheUnitCircle) {
    input.stickMode = kNyxStickPerAxis;
    Step("stick=127,127 cstick=0,-127"); // conditioned into the circle: axes 244 and 12
    // Each axis alone gives about 0.9, a vector of length 1.27; it is scaled back to length 1, so
    // both come out near 0.7071.
    EXPECT_NEAR(input.stickX, 0.7071f, 0.005f);
    EXPECT_NEAR(input.stickY, 0.7071f, 0.005f);
    EXPECT_FLOAT_EQ(input.stickMagnitude, 1.0f);
    EXPECT_EQ(input.subStickX, 0.0f);
    EXPECT_NEAR(input.subStickY, -1.0f, 1e-3f);
    EXPECT_NEAR(input.subStickMagnitude, 1.0f, 1e-3f);
    input.stickMode = kNyxStickRadial;
    Step("stick=-127,0"); // axes 0 and 128
    EXPECT_NEAR(input.stickX, -1.0f, 1e-4f);
    // Axis 128 is half a step off centre. The radial mode keeps it, where the per-axis mode would
    // have made it 0.
    EXPECT_NEAR(input.stickY, -0.5f / 127.5f, 1e-4f);
    EXPECT_NEAR(input.stickMagnitude, 1.0f, 1e-4f);
    Step("");
    EXPECT_EQ(input.stickMagnitude, 0.0f);
}

TEST_F(NyxInputTest, EdgesAreCurrentAgainstPrevious) {
    input.SetMapping(&scheme0);
    Step("b");
    EXPECT_TRUE(input.AnyButtonPressed());
    EXPECT_TRUE(input.AnyButtonChanged());
    Step("b");
    EXPECT_FALSE(input.AnyButtonPressed());
    EXPECT_FALSE(input.AnyButtonChanged());
    // A release counts as a change but not as a press.
    Step("");
    EXPECT_FALSE(input.AnyButtonPressed());
    EXPECT_TRUE(input.AnyButtonChanged());
    // Without a mapping only logical 16 to 31 move, which the two questions ignore.
    input.SetMapping(nullptr);
    Step("b");
    EXPECT_EQ(input.current[22], 1.0f);
    EXPECT_FALSE(input.AnyButtonPressed());
    EXPECT_FALSE(input.AnyButtonChanged());
}

TEST_F(NyxInputTest, MappingChangeAndResetSwallowAHeldButton) {
    Step("a");
    // Setting a mapping reads the held button into its new place at once, and into the previous
    // values too; otherwise a change of scheme would look like a press.
    input.SetMapping(&scheme0);
    EXPECT_EQ(input.current[5], 1.0f);
    EXPECT_FALSE(input.AnyButtonPressed());
    Step("a");
    EXPECT_FALSE(input.AnyButtonPressed());
    Step("");
    Step("y");
    EXPECT_TRUE(input.AnyButtonPressed());
    input.disabled = 1;
    input.Reset(); // reads nothing while disabled, then clears the flag
    EXPECT_EQ(input.disabled, 0);
    EXPECT_EQ(input.current[4], 0.0f);
    // The disabled Reset left zeros behind, so y, still held, counts as a new press here.
    Step("y");
    EXPECT_TRUE(input.AnyButtonPressed());
    // Now enabled, Reset takes the held y as already known and the press disappears.
    input.Reset();
    EXPECT_FALSE(input.AnyButtonPressed());
}

TEST_F(NyxInputTest, MissingPadOrDisabledReadsAsUntouched) {
    input.SetMapping(&scheme0);
    input.stickMode = kNyxStickRadial;
    Step("a stick=127,0");
    EXPECT_EQ(input.current[5], 1.0f);
    Step("unplugged");
    OnlyHeld({});
    // The previous values are cleared along with the current ones, so pulling the pad out does not
    // look like a release.
    for (int i = 0; i < kNyxInputButtons; i++)
        EXPECT_EQ(input.previous[i], 0.0f);
    EXPECT_EQ(input.stickX, 0.0f);
    EXPECT_EQ(input.stickMagnitude, 0.0f);
    // Back (after the port's reset and one not-ready read): the held button is a new press.
    Step("a");
    Step("a");
    Step("a");
    EXPECT_EQ(Input_GetDeviceStatus(0), 0);
    EXPECT_TRUE(input.AnyButtonPressed());
    input.disabled = 1;
    Step("a stick=127,0");
    OnlyHeld({});
    EXPECT_EQ(input.stickX, 0.0f);
}

// While the keyboard was the last device used, a button glyph is named by its key; while a pad
// was, by nothing (the glyph is drawn). The controls page's key names come whatever the device.
TEST_F(NyxInputTest, GlyphsAreNamedByTheirKeysWhileTheKeyboardIsUsed) {
    Controls_InitInputs();
    struct Case {
        unsigned char glyph;
        // Null marks a character without a key name: one glyph and a plain letter.
        const char* key;
    } cases[] = {{0x87, "Space"}, {0x88, "Left Shift"}, {0x85, "R"},     {0x86, "F"},
                 {0x7F, "Q"},     {0x89, "E"},          {0x8A, "C"},     {0x8D, "Enter"},
                 {0x81, "I"},     {0x84, "J"},          {0x80, nullptr}, {'A', nullptr}};
    // Pad, keyboard, pad: the names have to appear with the keyboard and vanish again afterwards.
    for (const char* device : {"a", "keyboard a", "a"}) {
        Step(device);
        const bool keyboard = std::string(device) != "a";
        for (const Case& c : cases) {
            const char* got = Controls_GlyphKeyName(c.glyph);
            if (keyboard && c.key)
                EXPECT_STREQ(got, c.key) << int(c.glyph);
            else
                EXPECT_EQ(got, nullptr) << device << " " << int(c.glyph);
        }
        // These lookups go by button number and are checked on every pass, so they must not depend
        // on the device.
        EXPECT_STREQ(Controls_ButtonKeyName(kInputButtonA), "Space");
        EXPECT_STREQ(Controls_ButtonKeyName(kInputButtonStart), "Enter");
        EXPECT_EQ(Controls_ButtonKeyName(0), nullptr);
        EXPECT_EQ(Controls_ButtonKeyName(kInputButtonCount), nullptr);
        EXPECT_STREQ(Controls_StickKeyNames(1), "Arrow keys");
    }
    Controls_DeinitInputs();
}

TEST(NyxInputText, PlaceholdersBecomeGlyphsOfTheActiveMap) {
    // The map pointer is static and shared, and the map below lives on the stack, so the old
    // pointer is put back at the end.
    char* before = NyxInput::pAsciiMap;
    char map[18] = "ABCDEFGHIJKLMNOPQ";
    NyxInput::SetAsciiMap(map);
    // 17 placeholder bytes, one for each map character in order; the bytes after the space are not
    // placeholders and must stay. The text is an array because it is changed in place.
    char text[] = "\x95\x96\x97\x98\x9b\x9d\x9e\xa0\xa6\xab\xac\xad\xaf\xb0\xb2\xb3\xb9"
                  " \x99\xb4\x94\xba\x9a ok";
    NyxInput::RemapString(text);
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQ \x99\xb4\x94\xba\x9a ok");
    NyxInput::RemapString(nullptr);
    NyxInput::SetAsciiMap(before);
}

} // namespace
