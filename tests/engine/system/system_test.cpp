#include <gtest/gtest.h>

#include <cstring>

#include "console/os/os.h"
#include "engine/input/controls.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/system/system.h"
#include "tests/engine/core/discfixture.h"

namespace {

const u32 kTicksPerMs = (OS_BUS_CLOCK / 4) / 1000;

TEST(FrameTime, WholeMillisecondsCappedAtFourFrames) {
    struct Case {
        u32 last, now;
        float nominal;
        float expected;
    } cases[] = {
        {0, 16900 * kTicksPerMs / 1000, 1 / 60.0f, 0.016f}, // 16.9 ms gives 0.016 s
        {1000, 1000, 1 / 60.0f, 0.0f},
        {0, kTicksPerMs - 1, 1 / 60.0f, 0.0f},              // under a millisecond
        {0, 0x7FFFFFFF, 1 / 60.0f, 4 / 60.0f},              // capped at 60 Hz
        {0, 0x7FFFFFFF, 1 / 50.0f, 4 / 50.0f},              // and at 50 Hz
        {0xFFFFFFF0u, 33 * kTicksPerMs, 1 / 60.0f, 0.033f}, // wrapped counter
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(System_FrameTimeFromTicks(c.last, c.now, OS_BUS_CLOCK, c.nominal),
                        c.expected)
            << c.last << " -> " << c.now;
}

TEST(FrameTime, WrapCountsOneTickShortOfTheModularDifference) {
    // 0xFFFFFFFF - (last - now) elapsed ticks: exactly one millisecond of ticks after a
    // wrap is one tick short and truncates to 0 ms.
    u32 last = 0xFFFFFFFFu - 10;
    u32 now = kTicksPerMs - 11;
    EXPECT_FLOAT_EQ(System_FrameTimeFromTicks(last, now, OS_BUS_CLOCK, 1 / 60.0f), 0.0f);
    EXPECT_FLOAT_EQ(System_FrameTimeFromTicks(last, now + 1, OS_BUS_CLOCK, 1 / 60.0f), 0.001f);
}

TEST(CommandLineJoin, JoinsWithBlanksAndCutsAtTheBuffer) {
    char a0[] = "dorvin", a1[] = "level=w2a", a2[] = "dev";
    char* argv[] = {a0, a1, a2};
    char buffer[256];
    System_JoinCommandLine(3, argv, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "level=w2a dev");
    System_JoinCommandLine(1, argv, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
    char small[8];
    System_JoinCommandLine(3, argv, small, sizeof(small));
    EXPECT_STREQ(small, "level=w");
}

TEST(Defaults, GameValuesOverTheBuiltInOnes) {
    EXPECT_EQ(gOrnDefaults[kOrnDefModelInstances].i, 2500);
    EXPECT_EQ(gOrnDefaults[kOrnDefMainHeapSlots].i, 128);
    EXPECT_FLOAT_EQ(gOrnDefaults[kOrnDefMaskedAlphaRef].f, 0.5f);
    EXPECT_EQ(gOrnDefaults[kOrnDefFontStrings].i, 256);
}

using StartModules = DiscTest;

// A harness lists the modules it needs in any order; they start in the engine's. The material
// module makes its capture material's texture as it starts, so that texture is live only when
// the texture module started first (started after, it would empty the texture list again).
TEST_F(StartModules, ListedModulesStartInTheEnginesOrder) {
    System_StartModules({kSystemMaterials, kSystemTextures});
    int liveTextures = 0;
    for (Texture** t = Texture::textures; *t; t++)
        liveTextures++;
    EXPECT_EQ(liveTextures, 1);
    int liveMaterials = 0;
    for (Material** m = Material::materials; *m; m++)
        liveMaterials++;
    EXPECT_EQ(liveMaterials, 1);
}

// A stop leaves the modules as before their start, with nothing to find (and nothing of theirs
// in the heap, which the sanitizers would report on the next start or at the heap's end); a
// second start is like the first.
TEST_F(StartModules, AStopLeavesThemAsBeforeTheirStartAndTheyStartAgain) {
    const std::initializer_list<SystemModule> modules = {kSystemTextures,   kSystemMaterials,
                                                         kSystemViews,      kSystemModels,
                                                         kSystemAnimations, kSystemOmniLights};
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        System_StartModules(modules);
        ASSERT_NE(Material::Find("capture"), nullptr);
        EXPECT_NE(View::pDefaultView, nullptr);
        System_StopModules();
        EXPECT_EQ(*Texture::textures, nullptr);
        EXPECT_EQ(*Material::materials, nullptr);
        EXPECT_EQ(Material::Find("capture"), nullptr);
        EXPECT_EQ(View::pDefaultView, nullptr);
    }
}

// The game's input keeps what the pad last reported and the scheme the save chose; after the
// input module's stop it reads nothing until the game sets it up again, whatever a test or
// level before held down.
TEST_F(StartModules, AnInputStopForgetsTheHeldButtonsAndTheScheme) {
    System_StopModules();
    const char* firstGlyphs = NyxInput::pAsciiMap;
    System_StartModules({kSystemInput});
    Controls_InitInputs();
    Controls_InstallScheme(2);
    currentControl.current[3] = 1.0f;
    currentControl.current[kNyxInputButtons - 1] = 0.5f;
    ASSERT_NE(NyxInput::pAsciiMap, firstGlyphs);
    System_StopModules();
    EXPECT_EQ(currentControl.mapping, nullptr);
    EXPECT_EQ(NyxInput::pAsciiMap, firstGlyphs);
    for (NyxInput* input : {&currentControl, &nullControl})
        for (int b = 0; b < kNyxInputButtons; b++) {
            EXPECT_EQ(input->current[b], 0.0f) << b;
            EXPECT_EQ(input->previous[b], 0.0f) << b;
        }
}

} // namespace
