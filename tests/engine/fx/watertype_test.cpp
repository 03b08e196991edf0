// Water types: the list order and lookup, inheritance from an earlier "default", the line
// keys, the capacity, a missing file and the override material's life.
#include "engine/core/ini.h"
#include "tests/engine/fx/waterfixture.h"

namespace {

// Index 0 is the section read last, so file order default, lake, lake comes out as indexes 2, 1,
// 0. A lookup ignores case and stops at the lowest index, which is why "LAKE" gives the second
// lake.
TEST_F(WaterTest, LaterSectionsAreFoundFirstAndInheritFromDefault) {
    Add("water_types.ini", "[default]\ncolor 0.5 0.5 1 1\n[lake]\nflags reflect\n[lake]\n"
                           "enable 0\n");
    Start();
    ASSERT_EQ(OrnWater_WaterTypeCount(), 3);
    EXPECT_EQ(OrnWater_FindWaterType("LAKE"), 0);
    OrnWaterType* second = OrnWater_GetWaterType(0);
    EXPECT_FALSE(second->enable);
    // The second lake starts from "default", not from the earlier section of the same name: the
    // reflect flag of the first lake is absent.
    EXPECT_EQ(second->flags, 0u);
    const float expect[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(second->color[i], expect[i]) << i;
    OrnWaterType* first = OrnWater_GetWaterType(1);
    EXPECT_STREQ(first->name, "lake");
    EXPECT_TRUE(first->enable);
    EXPECT_EQ(first->flags, u32(kWaterFlagReflect));
    EXPECT_STREQ(OrnWater_GetWaterType(2)->name, "default");
    EXPECT_EQ(OrnWater_FindWaterType("default"), 2);
    EXPECT_EQ(OrnWater_FindWaterType("sea"), -1);
    // Both ends of the range give null, so the -1 of a failed lookup can be passed straight on.
    EXPECT_EQ(OrnWater_GetWaterType(-1), nullptr);
    EXPECT_EQ(OrnWater_GetWaterType(3), nullptr);
}

TEST_F(WaterTest, OnlyTypesAfterDefaultInheritAndTheOverrideNameIsNotInherited) {
    Add("water_types.ini", "wobbleUVScale 9\n[early]\n[default]\ncolor 0 0 0 0\nflags sub\n"
                           "overideMat watermat\nfadeoutDist 12\n[late]\nflags envmap\n");
    Start();
    // A failed lookup shows up here as a null pointer, which the assertion below turns into a
    // clean stop.
    OrnWaterType* early = OrnWater_GetWaterType(OrnWater_FindWaterType("early"));
    OrnWaterType* late = OrnWater_GetWaterType(OrnWater_FindWaterType("late"));
    ASSERT_TRUE(early && late);
    // The line before the first section changed nothing.
    EXPECT_FLOAT_EQ(early->wobbleUVScale, 0.2f);
    // "default" sets alpha 0, but "early" was read before it and keeps 1. Inheritance copies what
    // is known when a section starts and does not reach back.
    EXPECT_FLOAT_EQ(early->color[3], 1.0f);
    EXPECT_FLOAT_EQ(early->fadeoutDist, 450.0f);
    EXPECT_EQ(early->flags, 0u);
    EXPECT_FLOAT_EQ(late->color[0], 0.0f);
    EXPECT_FLOAT_EQ(late->color[3], 0.0f);
    EXPECT_FLOAT_EQ(late->fadeoutDist, 12.0f);
    // "sub" comes from "default" and "envmap" from the section's own line. A flags line cannot
    // take an inherited bit away.
    EXPECT_EQ(late->flags, u32(kWaterFlagSub | kWaterFlagEnvMap)); // bits only add up
    EXPECT_STREQ(late->overrideMaterialName, "");
    EXPECT_STREQ(OrnWater_GetWaterType(OrnWater_FindWaterType("default"))->overrideMaterialName,
                 "watermat");
    // Built-in defaults of the kept settings.
    EXPECT_FLOAT_EQ(early->waveRadius, 1000.0f);
    EXPECT_FLOAT_EQ(early->maxVisibleRadius, 3000.0f);
    EXPECT_EQ(early->subDivisionLevel, 1);
    EXPECT_FLOAT_EQ(early->wave1Dir[1], 1.0f);
    EXPECT_FLOAT_EQ(early->alphaBottom, 1.0f);
}

// One line applied to a type with the built-in defaults.
struct LineCase {
    // Ini text without a section header; it may hold several lines, applied in order.
    const char* lines;
    float color[4];
    u32 flags;
    float envU, envV;
    bool enable;
};

TEST_F(WaterTest, LinesSetTheirFields) {
    Start();
    // Colours are limited to 0..1, so 2 and -1 become 1 and 0, and components the line leaves out
    // keep their value. Unknown flag words are skipped, and keys and words match in either case.
    // envMapAnimSpeed sets both U and V, so a separate V speed has to follow it: 3 then 4 gives 3,
    // 4. A number ends at its first foreign character, so "1.5x" is 1.5.
    const LineCase cases[] = {
        {"color 2 -1 0.5\n", {1, 0, 0.5f, 1}, 0, 10, 10, true},
        {"color 0.25\n", {0.25f, 1, 1, 1}, 0, 10, 10, true},
        {"flags waves bogus sub\n", {1, 1, 1, 1}, 0x14, 10, 10, true},
        {"FLAGS ReflectCapture wavesuvs\n", {1, 1, 1, 1}, 0x28, 10, 10, true},
        {"envMapAnimSpeed 3\nenvMapVAnimSpeed 4\n", {1, 1, 1, 1}, 0, 3, 4, true},
        {"envMapAnimSpeed 1.5x\n", {1, 1, 1, 1}, 0, 1.5f, 1.5f, true},
        {"enable 0\n", {1, 1, 1, 1}, 0, 10, 10, false},
        {"enable 0\nenable 7\n", {1, 1, 1, 1}, 0, 10, 10, true},
        {"unknownKey 5\n", {1, 1, 1, 1}, 0, 10, 10, true},
    };
    for (const LineCase& c : cases) {
        OrnWaterType t;
        memset(&t, 0, sizeof(t));
        t.Init("t", nullptr);
        // Fixes the alpha each case starts from, so the expected 1 holds for colour lines with
        // fewer than four numbers, whatever Init leaves there.
        t.color[3] = 1.0f;
        OrnIni ini;
        memset(&ini, 0, sizeof(ini));
        ini.ParseData(c.lines, int(strlen(c.lines)), 0);
        // Sends the lines one by one through the loader, with no section handling in between.
        for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l))
            OrnWater_LoadIniLine(&t, l->GetFieldName(), l);
        ini.Deinit();
        for (int i = 0; i < 4; i++)
            EXPECT_FLOAT_EQ(t.color[i], c.color[i]) << c.lines << i;
        EXPECT_EQ(t.flags, c.flags) << c.lines;
        EXPECT_FLOAT_EQ(t.envMapUAnimSpeed, c.envU) << c.lines;
        EXPECT_FLOAT_EQ(t.envMapVAnimSpeed, c.envV) << c.lines;
        EXPECT_EQ(t.enable, c.enable) << c.lines;
    }
}

TEST_F(WaterTest, SectionsBeyondTheCapacityAreIgnoredAndNamesCut) {
    // The middle name has 36 characters and is kept as its first 31.
    Add("water_types.ini", "[a]\ncolor 0\n[abcdefghijklmnopqrstuvwxyz0123456789]\n[c]\n"
                           "color 0.5\n");
    // Room for two types against three sections: the first two in the file are kept, and the order
    // is still reversed, so "a" ends up at index 1.
    Start(2);
    ASSERT_EQ(OrnWater_WaterTypeCount(), 2);
    EXPECT_EQ(OrnWater_FindWaterType("c"), -1);
    EXPECT_STREQ(OrnWater_GetWaterType(0)->name, "abcdefghijklmnopqrstuvwxyz01234");
    // The ignored section's lines did not reach the last type read.
    EXPECT_FLOAT_EQ(OrnWater_GetWaterType(0)->color[0], 1.0f);
    EXPECT_FLOAT_EQ(OrnWater_GetWaterType(1)->color[0], 0.0f);
    OrnWater_DeinitModule();
    // With capacity 0 the same file yields no types, and a lookup has to cope with the empty list.
    OrnWater_InitModule(0);
    EXPECT_EQ(OrnWater_WaterTypeCount(), 0);
    EXPECT_EQ(OrnWater_FindWaterType("a"), -1);
}

TEST_F(WaterTest, AMissingFileGivesNoTypes) {
    Start();
    EXPECT_EQ(OrnWater_WaterTypeCount(), 0);
    EXPECT_EQ(OrnWater_FindWaterType("default"), -1);
}

// Load and Unload count users. The first Load fetches the material and copies its scroll into the
// type, the second only raises the count, and the material goes when the count is back at 0.
TEST_F(WaterTest, TheOverrideMaterialLivesWhileAPieceUsesTheType) {
    Add("global.mad", "[watermat]\nscroll 0.5, -0.25\n");
    Add("water_types.ini", "[default]\n[pool]\noverideMat watermat\n");
    Start();
    OrnWaterType* t = OrnWater_GetWaterType(OrnWater_FindWaterType("pool"));
    ASSERT_NE(t, nullptr);
    // Reading the file stores only the material's name; nothing is fetched before the first Load.
    EXPECT_EQ(t->overrideMaterial, nullptr);
    t->Load();
    Material* m = t->overrideMaterial;
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(t->uvScroll[0], 0.5f);
    EXPECT_FLOAT_EQ(t->uvScroll[1], -0.25f);
    t->Load();
    EXPECT_EQ(t->overrideMaterial, m);
    EXPECT_EQ(t->loadCount, 2);
    t->Unload();
    // One user is left after the first Unload, so the pointer must still be the same.
    EXPECT_EQ(t->overrideMaterial, m);
    t->Unload();
    EXPECT_EQ(t->overrideMaterial, nullptr);
    EXPECT_EQ(Material::Find("watermat"), nullptr);
    // Unloading the module releases a type still in use.
    t->Load();
    EXPECT_NE(Material::Find("watermat"), nullptr);
    OrnWater_DeinitModule();
    EXPECT_EQ(Material::Find("watermat"), nullptr);
}

TEST_F(WaterTest, TheWaterSwitchOffClearsTheEnable) {
    // An array and not a literal, because the call takes writable characters; static, so the text
    // outlives the test.
    static char line[] = "Water-";
    // Has to come before Start, since the switch is expected to show in the flag once the module
    // is up.
    System_InitCommandLineArgs(line);
    Start();
    EXPECT_FALSE(gbEnableWater);
}

} // namespace
