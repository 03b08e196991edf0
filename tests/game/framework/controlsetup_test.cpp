/*
 * Checks how the control scheme stored in the game state becomes the button mapping and the glyph
 * table used by the input code. SetControlConfig stores the number, and Controls_SetMapping then
 * points currentControl.mapping and NyxInput::pAsciiMap at that scheme's tables. Button tests hold
 * a scripted pad state, run Input_Update to read it and then currentControl.Update to map it, in
 * that order. The inputs and the glyph pointer are globals shared by the tests, so the fixture
 * installs scheme 0 each time and puts the game's input pointers back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/controls.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "savefixture.h"
#include "support/padscript.h"

namespace {

class ControlsTest : public SaveBlockTest {
  protected:
    void SetUp() override {
        SaveBlockTest::SetUp();
        // Saved before Controls_Setup, which replaces both pointers.
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        TestPads_Script("0");
        Input_InitModule();
        // Stored ahead of Controls_Setup so that each test starts from scheme 0.
        gb.gameStateData.SetControlConfig(0);
        Controls_Setup();
    }
    void TearDown() override {
        Host_ClearInputScript();
        // The game's inputs as they were: later tests drive the game with their own.
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        SaveBlockTest::TearDown();
    }
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
    void Step(const std::string& pad) {
        TestPads_Hold(pad);
        Input_Update(true);
        currentControl.Update();
    }
    // The mapped (0..15) logical button that a pad button feeds, or -1.
    int MappedButton(const char* button) {
        // Holds the button for one step and releases it in another, so the next probe starts with
        // nothing down. If several logical buttons were fed, the highest index would be returned.
        Step(button);
        int found = -1;
        for (int i = 0; i < kNyxInputMappedButtons; i++)
            if (currentControl.current[i] != 0.0f) found = i;
        Step("");
        return found;
    }
};

TEST_F(ControlsTest, SetupHandsBothInputsToTheGame) {
    EXPECT_EQ(gb.input, &currentControl);
    EXPECT_EQ(gb.nullInput, &nullControl);
    EXPECT_EQ(currentControl.device, 0);
    EXPECT_EQ(currentControl.stickMode, kNyxStickRadial);
    EXPECT_EQ(currentControl.mapping, &inputMapping[0]);
    EXPECT_EQ(NyxInput::pAsciiMap, pAsciiMaps[0]);
    EXPECT_EQ(nullControl.disabled, 1);
    // The pad is really pushed, as the last check on currentControl.stickX proves; the zeros of
    // nullControl therefore come from its being disabled.
    Step("a stick=127,0");
    nullControl.Update();
    for (int i = 0; i < kNyxInputButtons; i++)
        EXPECT_EQ(nullControl.current[i], 0.0f);
    EXPECT_EQ(nullControl.stickX, 0.0f);
    EXPECT_GT(currentControl.stickX, 0.9f);
}

TEST_F(ControlsTest, FourSchemesMapButtonsAndGlyphs) {
    const char* buttons[] = {"start",  "up",     "right", "down", "left", "z",
                             "lt=255", "rt=255", "y",     "x",    "a",    "b"};
    // Rows are schemes, columns follow `buttons`. In scheme 2, for example, right and left give 9
    // and 8, z gives 10, and the left trigger feeds no mapped button, hence -1.
    const int logical[4][12] = {
        {12, 0, 3, 1, 2, 11, 8, 9, 4, 7, 5, 6},
        {12, 0, 3, 1, 2, 11, 8, 9, 4, 6, 5, 7},
        {12, 0, 9, 1, 8, 10, -1, 11, 4, 7, 5, 6},
        {12, 0, 3, 1, 2, 9, 11, 8, 4, 7, 5, 6},
    };
    const char* glyphs[4] = {
        "\x81\x83\x84\x82\x85\x87\x88\x86\x7f\x89\x80\x8a\x8d\x8b\x8e\x8f\x90",
        "\x81\x83\x84\x82\x85\x87\x86\x88\x7f\x89\x80\x8a\x8d\x8b\x8e\x8f\x90",
        "\x81\x83\x84\x82\x85\x87\x88\x86\x84\x82\x8a\x89\x8d\x8b\x8e\x8f\x90",
        "\x81\x83\x84\x82\x85\x87\x88\x86\x89\x8a\x80\x7f\x8d\x8b\x8e\x8f\x90",
    };
    for (int scheme = 0; scheme < 4; scheme++) {
        gb.gameStateData.SetControlConfig(scheme);
        Controls_SetMapping();
        EXPECT_EQ(currentControl.mapping, &inputMapping[scheme]);
        EXPECT_EQ(Controls_GetMapping(scheme), &inputMapping[scheme]);
        for (int b = 0; b < 12; b++)
            EXPECT_EQ(MappedButton(buttons[b]), logical[scheme][b])
                << "scheme " << scheme << " button " << buttons[b];
        // A writable array, because RemapString changes the text in place. Each placeholder is one
        // byte and becomes one byte, so the length stays the same.
        char text[] = "\x95\x96\x97\x98\x9b\x9d\x9e\xa0\xa6\xab\xac\xad\xaf\xb0\xb2\xb3\xb9";
        NyxInput::RemapString(text);
        EXPECT_STREQ(text, glyphs[scheme]) << "scheme " << scheme;
    }
    // Under scheme 0 the first and last placeholders; other bytes stay.
    gb.gameStateData.SetControlConfig(0);
    Controls_SetMapping();
    // 0x99 and 0xb4 lie between the first and last placeholders yet stay as they are, so the range
    // has gaps.
    char text[] = "\x95 \x99 \xb4 \xb9";
    NyxInput::RemapString(text);
    EXPECT_STREQ(text, "\x81 \x99 \xb4 \x90");
}

// A save block can hold any byte: a scheme outside 0..3 installs the default scheme.
TEST_F(ControlsTest, SchemeOutsideTheTablesFallsBackToTheDefault) {
    // Covers the first number past the tables and the edges of a byte; 128 and 255 would turn
    // negative if read as signed.
    for (int bad : {4, 5, 127, 128, 255}) {
        // Scheme 2 goes in first, so finding scheme 0 afterwards shows a real fallback and not a
        // leftover.
        gb.gameStateData.SetControlConfig(2);
        Controls_SetMapping();
        gb.gameStateData.SetControlConfig(bad);
        Controls_SetMapping();
        EXPECT_EQ(currentControl.mapping, &inputMapping[0]) << bad;
        EXPECT_EQ(NyxInput::pAsciiMap, pAsciiMaps[0]) << bad;
        EXPECT_EQ(Controls_GetMapping(bad), &inputMapping[0]) << bad;
    }
    EXPECT_EQ(Controls_GetMapping(-1), &inputMapping[0]);
    // 0x103 keeps 0x03, which is a valid scheme again.
    gb.gameStateData.SetControlConfig(0x103); // only the low byte is stored
    EXPECT_EQ(gb.gameStateData.GetControlConfig(), 3);
}

TEST_F(ControlsTest, DefaultMappingIsInstalledOnlyWhenMissing) {
    gb.gameStateData.SetControlConfig(1);
    Controls_SetMapping();
    EXPECT_EQ(NyxInput::pAsciiMap, pAsciiMaps[1]);
    Controls_SetDefaultMapping();
    EXPECT_EQ(currentControl.mapping, &inputMapping[0]);
    EXPECT_EQ(NyxInput::pAsciiMap, pAsciiMaps[0]);
    // Already scheme 0: nothing happens, so a fresh press stays a press.
    Step("a");
    // Without a registered press here, the same check after the second call would prove nothing.
    ASSERT_TRUE(currentControl.AnyButtonPressed());
    Controls_SetDefaultMapping();
    EXPECT_TRUE(currentControl.AnyButtonPressed());
}

TEST(Controls, FrontEndMapping) {
    const s32 expected[16] = {-1, -1, -1, 8, 0, 3, 1, 2, -1, 9, 10, 11, 6, 7, 5, 4};
    // Compares all 16 entries as raw bytes, so the button array must hold elements of the same
    // size as s32.
    EXPECT_EQ(memcmp(FrontEndControlsMapping.button, expected, sizeof(expected)), 0);
}

} // namespace
