// Grass types and level grass: overlays and seeds at start-up, the level settings and their
// rolled tables, the strip data of a model, registration and level data, the spheres, the
// switch and the sway.
#include <cmath>

#include "engine/scene/sceneservices.h"
#include "tests/engine/fx/grassfixture.h"

namespace {

// Types take their ids from the order of their sections, so meadow is 0, flowers 1, loopA 2, loopB
// 3 and the long name 4. The test reads the type array directly and relies on that order
// throughout.
TEST_F(GrassTest, StartUpReadsOverlaysAndSeedsAndStopsAtLoops) {
    // "FLOWERS" has to find [flowers] although the case differs and the section comes later, so
    // overlays can only be resolved once every section name is known.
    Add("grass_types.ini", "[meadow]\noverlay FLOWERS\nseed 7\n[flowers]\nseed 3\noverlay none\n"
                           "[loopA]\noverlay loopB\n[loopB]\noverlay loopA\n"
                           "[abcdefghijklmnopqrstuvwxyz0123456789]\n");
    StartGrass();
    ASSERT_EQ(gnGrassTypes, 5);
    OrnGrassType* t = gpGrassTypes;
    EXPECT_EQ(t[0].overlay, &t[1]);
    EXPECT_EQ(t[0].seed, 7);
    EXPECT_EQ(t[1].overlay, nullptr); // "none" names no type
    EXPECT_EQ(t[1].seed, 3);
    EXPECT_EQ(t[2].seed, 0);
    EXPECT_STREQ(t[4].name, "abcdefghijklmnopqrstuvwxyz01234"); // cut to 31 characters
    EXPECT_EQ(OrnGrass_GetGrassTypeId("Flowers"), 1);
    EXPECT_EQ(OrnGrass_GetGrassTypeId("clover"), -1);
    EXPECT_TRUE(t[0].IsInOverlayChain(&t[1]));
    EXPECT_FALSE(t[1].IsInOverlayChain(&t[0]));
    EXPECT_FALSE(t[0].IsInOverlayChain(&t[0])); // the type itself does not count
    // A loop ends: each finds the other and itself through it, and never an outsider.
    EXPECT_TRUE(t[2].IsInOverlayChain(&t[3]));
    EXPECT_TRUE(t[2].IsInOverlayChain(&t[2]));
    EXPECT_FALSE(t[2].IsInOverlayChain(&t[0]));
    EXPECT_TRUE(OrnScene_Services().grassSetGeneration != nullptr);
}

// A material's effect line names a grass type. A known name sets effect to 1 and stores the type's
// index; an unknown one leaves effect at 0, so the material simply has no grass.
TEST_F(GrassTest, MaterialsNameTypesAndUnknownNamesGrowNothing) {
    Add("grass_types.ini", "[meadow]\n[flowers]\n");
    Add("global.mad", "[lawn]\neffect grass Flowers\n[odd]\neffect grass clover\n");
    StartGrass();
    Material* lawn = Material::Create("lawn");
    Material* odd = Material::Create("odd");
    EXPECT_EQ(lawn->effect, 1);
    EXPECT_EQ(lawn->grassType, 1);
    EXPECT_EQ(odd->effect, 0);
}

// The two lines carry 40 triples each, 80 in all, for a table of 64. The second line continues
// where the first stopped: its first triple is entry 40, its triple 23 is entry 63, and the last
// 16 have no place and must not be written past the end.
TEST_F(GrassTest, MixTableLinesFillSixtyFourEntriesKeptExactly) {
    std::string text = "[meadow]\n";
    for (int line = 0; line < 2; line++) {
        text += "MixTable" + std::to_string(line);
        for (int i = 0; i < 40; i++) {
            int n = line * 40 + i;
            text.append(" ").append(std::to_string(n)).append(" 0.5 2");
        }
        text += "\n";
    }
    // This type has no MixTable line, so its table is rolled instead.
    text += "[rolled]\n";
    ReadTypesAndLevel(text);
    GrassTypeLevelData* d = Level("meadow");
    ASSERT_TRUE(d && d->ready);
    for (int e = 0; e < 64; e++) {
        EXPECT_FLOAT_EQ(d->mixTable[e][0], float(e)) << e; // not normalised
        EXPECT_FLOAT_EQ(d->mixTable[e][1], 0.5f) << e;
        EXPECT_FLOAT_EQ(d->mixTable[e][3], 1.0f) << e;
    }
    // Rolled entries are weights for the three corners of a triangle. They must add up to 1, or a
    // clump would stand off the triangle's plane. The fourth value tells the two kinds apart: 1 in
    // entries given by lines, 0 in rolled ones.
    GrassTypeLevelData* r = Level("rolled");
    for (int e = 0; e < 64; e++) {
        const float* m = r->mixTable[e];
        EXPECT_NEAR(m[0] + m[1] + m[2], 1.0f, 1e-6f) << e;
        EXPECT_EQ(m[3], 0.0f) << e;
    }
}

// An upVector line with a single number falls back to straight up with weight 1. A full one is
// normalised: 0 3 4 has length 5 and becomes 0, 0.6, 0.8, and an optional fourth number is the
// weight. Without the line both vector and weight stay zero, which leaves the direction to the
// ground.
TEST_F(GrassTest, LevelLinesAndDefaults) {
    struct Case {
        const char* lines;
        float up[3];
        float weight;
    } cases[] = {
        {"upVector 5", {0, 1, 0}, 1.0f},
        {"upVector 0 0 2", {0, 0, 1}, 1.0f},
        {"upVector 0 3 4 0.25", {0, 0.6f, 0.8f}, 0.25f},
        {"", {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        ReadTypesAndLevel(std::string("[meadow]\n") + c.lines + "\n");
        GrassTypeLevelData* d = Level("meadow");
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(d->upVector[i], c.up[i], 1e-6f) << c.lines;
        EXPECT_FLOAT_EQ(d->upWeight, c.weight) << c.lines;
        // Takes the level data off the types before the next round hangs new data on them; d must
        // not be used after this.
        OrnGrass_LevelDeinit();
    }
    // Radii are multiplied by 100 on reading, so 40 and 60 become 4000 and 6000. The fade scale is
    // one over the square of the distance between them, 2000 squared, and not over the difference
    // of the two squares.
    ReadTypesAndLevel("[meadow]\nhighDetailRadius 40\nmaxVisibleRadius 60\nclumpsize 3\n");
    GrassTypeLevelData* d = Level("meadow");
    EXPECT_FLOAT_EQ(d->highDetailRadius, 4000.0f);
    EXPECT_FLOAT_EQ(d->highDetailRadiusSq, 16000000.0f);
    EXPECT_FLOAT_EQ(d->fadeScale, 1.0f / 4000000.0f);
    EXPECT_EQ(d->clumpSize, 3);
    EXPECT_EQ(d->density, 1);
    EXPECT_FLOAT_EQ(d->minScale, 0.8f);
    EXPECT_FLOAT_EQ(d->maxScale, 1.2f);
    EXPECT_FLOAT_EQ(d->pushAwayScale, 1.0f);
    EXPECT_FLOAT_EQ(d->visibilityScale, 1.0f);
    for (int v = 0; v < 16; v++) // white by default: no colour is drawn
        EXPECT_FLOAT_EQ(d->variantColors[v][1], 1.0f) << v;
}

// A triangle's clumps, density times clumpSize, must fit one batch of 64. Density is limited to
// 0..64 first, then clumpSize to 64 / density: 10 and 10 give 64 / 10 = 6, while 100 and 2 give 64
// and then 1. A density of 0 leaves clumpSize alone, so nothing is divided by zero.
TEST_F(GrassTest, CountsAreLimitedToOneBatchPerTriangle) {
    struct Case {
        const char* lines;
        int density, clumpSize;
    } cases[] = {
        {"density 8\nclumpSize 8", 8, 8},
        {"density 10\nclumpSize 10", 10, 6},
        {"density 100\nclumpSize 2", 64, 1},
        {"density -3\nclumpSize 4", 0, 4},
    };
    for (const Case& c : cases) {
        ReadTypesAndLevel(std::string("[meadow]\n") + c.lines + "\n");
        EXPECT_EQ(Level("meadow")->density, c.density) << c.lines;
        EXPECT_EQ(Level("meadow")->clumpSize, c.clumpSize) << c.lines;
        OrnGrass_LevelDeinit();
    }
}

// All rolls of a type come from one seeded sequence, so a colour that is given rather than drawn
// shifts every roll after it. Changing the order of the rolls would change how existing levels
// look.
TEST_F(GrassTest, ColourLinesFixVariantsAndChangeTheLaterRolls) {
    const char* base = "[meadow]\nseed 11\nminColor 0 0.5 0\nmaxColor 1 0.5 1\n";
    ReadTypesAndLevel(base);
    // Copied by value, because the level data is released on the next line and the tables are
    // compared further down.
    GrassTypeLevelData plain = *Level("meadow");
    OrnGrass_LevelDeinit();
    // There are 16 variants, so color20 names none and is dropped. Had it wrapped round to variant
    // 4, the green there would be 0 and not the 0.5 expected below.
    ReadTypesAndLevel(std::string(base) + "color3 1 0 0\ncolor20 0 0 1\ncolor 0.25 0.25 0.25\n");
    GrassTypeLevelData* d = Level("meadow");
    // The line gives only three numbers; the fourth is filled in as 1.
    const float red[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(d->variantColors[3][i], red[i]);
    EXPECT_FLOAT_EQ(d->variantColors[0][0], 0.25f); // "color" without digits is entry 0
    // Green is equal at both ends, so it is never drawn and never varies.
    for (int v = 0; v < 16; v++)
        EXPECT_FLOAT_EQ(d->variantColors[v][1], v == 3 ? 0.0f : v == 0 ? 0.25f : 0.5f) << v;
    // Variant 0's colour was not drawn either, so turns and scales shift from variant 1 on;
    // the mix table is rolled before any colour.
    EXPECT_EQ(memcmp(d->mixTable, plain.mixTable, sizeof(plain.mixTable)), 0);
    // Variant 0 keeps its scale because its turn and scale are rolled before its own colour would
    // be.
    EXPECT_FLOAT_EQ(d->variants[0][3], plain.variants[0][3]);
    for (int v = 1; v < 16; v++)
        EXPECT_NE(d->variants[v][3], plain.variants[v][3]) << v;
    OrnGrass_LevelDeinit();
    // color3 alone leaves variants 0 to 3 as they were and changes 4 to 15.
    ReadTypesAndLevel(std::string(base) + "color3 1 0 0\n");
    d = Level("meadow");
    // Variant 3 rolls its turn and scale before reaching its colour, so the skipped draws are
    // first felt by variant 4.
    for (int v = 0; v < 16; v++) {
        if (v <= 3)
            EXPECT_FLOAT_EQ(d->variants[v][0], plain.variants[v][0]) << v;
        else
            EXPECT_NE(d->variants[v][0], plain.variants[v][0]) << v;
    }
}

TEST_F(GrassTest, EqualSeedsRollEqualTablesAndEqualColoursDrawNothing) {
    // Types a and b have the same lines. Type c differs in its seed, and its default white range
    // draws no colours either, so its different variants come from the seed alone.
    ReadTypesAndLevel("[a]\nseed 5\nminColor 0.2 0.4 0.6\nmaxColor 0.2 0.4 0.6\n"
                      "[b]\nseed 5\nminColor 0.2 0.4 0.6\nmaxColor 0.2 0.4 0.6\n[c]\nseed 6\n");
    GrassTypeLevelData *a = Level("a"), *b = Level("b"), *c = Level("c");
    EXPECT_EQ(memcmp(a->mixTable, b->mixTable, sizeof(a->mixTable)), 0);
    EXPECT_EQ(memcmp(a->variants, b->variants, sizeof(a->variants)), 0);
    EXPECT_NE(memcmp(a->variants, c->variants, sizeof(a->variants)), 0);
    for (int v = 0; v < 16; v++) {
        EXPECT_FLOAT_EQ(a->variantColors[v][0], 0.2f);
        EXPECT_FLOAT_EQ(a->variantColors[v][2], 0.6f);
        // A variant holds a turn as cosine, minus sine and sine, followed by its scale. The cosine
        // and sine must have length 1, or the turn would also stretch the clump.
        float cs = a->variants[v][0], sn = a->variants[v][2];
        EXPECT_NEAR(cs * cs + sn * sn, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(a->variants[v][1], -sn);
        EXPECT_GE(a->variants[v][3], 0.8f);
        EXPECT_LE(a->variants[v][3], 1.2f);
    }
}

// Sphere slots run from 0 to 3. Indices 4 and -1 must be ignored without touching any slot, so
// every radius is still 0 after both calls.
TEST_F(GrassTest, SpheresSwitchAndSway) {
    ReadTypesAndLevel("[meadow]\nanimSpeed 2\nmovement 3\n");
    OrnVector4 s(1, 2, 3, 100);
    OrnGrass_SetPushAwaySphere(s, 4);
    OrnGrass_SetPushAwaySphere(s, -1);
    for (const OrnVector4& p : OrnGrass_pushAwaySpheres)
        EXPECT_EQ(p.w, 0.0f);
    OrnGrass_SetPushAwaySphere(s, 3);
    EXPECT_EQ(OrnGrass_pushAwaySpheres[3].w, 100.0f);

    GrassTypeLevelData* d = Level("meadow");
    float start[16];
    // Update moves the phases in place, so the starting values are saved first.
    memcpy(start, d->phases, sizeof(start));
    gUpdateTimeDelta = 0.05f;
    for (int f = 0; f < 10; f++)
        OrnGrass_Update();
    for (int v = 0; v < 16; v++) {
        // Ten steps of 0.05 s at animSpeed 2 add 1.0 to each phase, which wraps at a full turn:
        // 6.0 becomes 7.0 and then about 0.717. The sway is movement times the sine of the wrapped
        // phase.
        float expect = std::fmod(start[v] + 1.0f, ORN_TWO_PI);
        EXPECT_NEAR(d->phases[v], expect, 1e-5f) << v;
        EXPECT_NEAR(d->sways[v], 3.0f * std::sin(expect), 1e-5f) << v;
    }
    // Enable returns the state before the call, hence true first and false the second time.
    EXPECT_TRUE(OrnGrass_Enable(false));
    EXPECT_FALSE(OrnGrass_Enable(false));
    OrnGrass_Update(); // switched off: nothing moves
    EXPECT_NEAR(d->phases[0], std::fmod(start[0] + 1.0f, ORN_TWO_PI), 1e-5f);
}

TEST_F(GrassTest, TheDevelopmentSwitchTurnsGrassOff) {
    static char line[] = "Grass-";
    // Replaces the empty command line set by the fixture. It has to come before StartGrass so that
    // the module starts with the switch already in place.
    System_InitCommandLineArgs(line);
    StartGrass();
    EXPECT_FALSE(OrnGrass_bEnable);
}

// ---- models ----

class GrassModelTest : public GrassTest {
  protected:
    void SetUp() override {
        GrassTest::SetUp();
        Add("global.mad", "[lawn]\neffect grass meadow\n[rock]\n[late]\neffect grass late\n"
                          "[blade]\n");
        // All four types share one clump model and differ only in how they are reached: meadow
        // through the lawn, flowers as its overlay, late through a material of its own, and unused
        // through nothing.
        Add("grass_types.ini", "[meadow]\noverlay flowers\nmodel tuft\n[flowers]\nmodel tuft\n"
                               "[unused]\nmodel tuft\n[late]\nmodel tuft\n");
        AddModel("tuft", ClumpModel());
        // Sub-object 0: two strips of the lawn (a normal one and one with a leading
        // duplicate); 1: rock only; 2: one lawn strip of three vertices.
        AddModel("field", "o ground\nusemtl lawn\nv 0 0 0\nv 0 0 10\nv 10 0 0\nv 10 2 10\n"
                          "strip 1 2 3 4\nv 20 0 0\nv 30 0 0\nv 20 0 5\nstrip 5 5 6 7\n"
                          "o stone\nusemtl rock\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n"
                          "o edge\nusemtl lawn\nv 0 0 0\nv 3 4 0\nv 3 4 12\nstrip -3 -2 -1\n");
        AddModel("latefield", "o g\nusemtl late\nv 0 0 0\nv 0 0 1\nv 1 0 0\nf -3 -2 -1\n");
    }
};

TEST_F(GrassModelTest, StripDataPerSubObject) {
    StartGrass();
    Model* m = Model::Create("field", nullptr);
    ASSERT_NE(m, nullptr);
    // The data hangs on the template, so all models made from one file share it and refCount tells
    // how many hold it.
    auto* data = static_cast<GrassModelData*>(m->modelTemplate->grassData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->refCount, 1);
    // Only types named by a material are listed. The overlay flowers is reached through meadow and
    // gets no entry.
    ASSERT_EQ(data->usedTypeCount, 1);
    GrassUsedType& u = data->Used()[0];
    EXPECT_EQ(u.typeIndex, 0);
    // Sub-objects without grass are left out, so a place in this list is not a sub-object index:
    // entry 1 stands for sub-object 2.
    ASSERT_EQ(u.subObjectCount, 2);
    GrassSubObject& s0 = u.subObjects[0];
    GrassSubObject& s2 = u.subObjects[1];
    EXPECT_EQ(s0.subObjectIndex, 0);
    EXPECT_EQ(s2.subObjectIndex, 2);
    ASSERT_EQ(s0.stripCount, 2);
    ASSERT_EQ(s2.stripCount, 1);
    EXPECT_EQ(s0.stripBytes % 16, 0);
    EXPECT_GE(s0.stripBytes, int(2 * sizeof(GrassStrip)));
    // The longest edge is taken over consecutive vertices only. The third strip has steps of 5 and
    // 12, so it stores 12, although its first and last vertices are 13 apart. The winding is 0
    // where the leading duplicate turns the first drawn triangle round.
    struct Expect {
        GrassStrip* strip;
        int vertices, winding;
        float maxEdge, min[3], size[3];
    } cases[] = {
        // 0,0,0 -> 0,0,10 -> 10,0,0 -> 10,2,10: edges 10, sqrt(200), sqrt(104)
        {&s0.strips[0], 4, 1, std::sqrt(200.0f), {0, 0, 0}, {10, 2, 10}},
        // the duplicate is not counted: 20,0,0 -> 30,0,0 -> 20,0,5
        {&s0.strips[1], 3, 0, std::sqrt(125.0f), {20, 0, 0}, {10, 0, 5}},
        {&s2.strips[0], 3, 1, 12.0f, {0, 0, 0}, {3, 4, 12}},
    };
    for (const Expect& e : cases) {
        EXPECT_EQ(e.strip->vertexCount, e.vertices);
        EXPECT_EQ(e.strip->winding, e.winding);
        EXPECT_FLOAT_EQ(e.strip->maxEdge, e.maxEdge);
        float sq = 0;
        for (int i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(e.strip->bounds.min[i], e.min[i]);
            EXPECT_FLOAT_EQ(e.strip->bounds.size[i], e.size[i]);
            sq += e.size[i] * e.size[i];
        }
        // The radius is half the diagonal of the box: 3, 4, 12 gives 13 / 2 = 6.5.
        EXPECT_FLOAT_EQ(e.strip->bounds.radius, 0.5f * std::sqrt(sq));
        ModelExplorerVertex v;
        // The handle must lead back to this very strip. Comparing with the smallest x works
        // because each strip here begins at its smallest x.
        ASSERT_TRUE(m->ExploreBuildVertex(e.strip->handle, 0, &v));
        EXPECT_FLOAT_EQ(v.pos.x, e.min[0]);
    }
    OrnGrass_DestroyGrassData(m);
    EXPECT_EQ(m->modelTemplate->grassData, nullptr);
}

TEST_F(GrassModelTest, RegistrationLevelDataAndLateTypes) {
    StartGrass();
    Model* a = Model::Create("field", nullptr);
    Model* b = Model::Create("field", nullptr);
    Model* rock = Model::Create("tuft", nullptr); // no grass material
    ASSERT_TRUE(a && b && rock);
    // Both field models share one template, so they count as two references and two registrations;
    // the tuft adds neither.
    EXPECT_EQ(static_cast<GrassModelData*>(a->modelTemplate->grassData)->refCount, 2);
    EXPECT_EQ(OrnGrass_ModelCount(), 2);
    // The used type and its overlay chain get level data, not yet ready; others none.
    ASSERT_NE(Level("meadow"), nullptr);
    ASSERT_NE(Level("flowers"), nullptr);
    EXPECT_EQ(Level("unused"), nullptr);
    EXPECT_FALSE(Level("meadow")->ready);
    OrnGrass_LevelInit();
    EXPECT_TRUE(Level("meadow")->ready);
    EXPECT_TRUE(Level("flowers")->ready);
    ASSERT_NE(Level("meadow")->model, nullptr);
    // A type first needed after the level's reading stays without its settings.
    Model* late = Model::Create("latefield", nullptr);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(Level("late"), nullptr);
    EXPECT_FALSE(Level("late")->ready);
    OrnGrass_RemoveModel(a);
    // The late model was the third one registered, so removing one leaves two.
    EXPECT_EQ(OrnGrass_ModelCount(), 2);
    OrnGrass_LevelDeinit();
    EXPECT_EQ(OrnGrass_ModelCount(), 0);
    for (int i = 0; i < gnGrassTypes; i++)
        EXPECT_EQ(gpGrassTypes[i].levelData, nullptr) << i;
}

// Registration stops at 20 models. The other two are still created, only without grass, and must
// not raise refCount, or the shared data would outlive its registered models.
TEST_F(GrassModelTest, MoreThanTwentyModelsAreRefused) {
    StartGrass();
    for (int i = 0; i < 22; i++)
        ASSERT_NE(Model::Create("field", nullptr), nullptr);
    EXPECT_EQ(OrnGrass_ModelCount(), 20);
    EXPECT_EQ(
        static_cast<GrassModelData*>(FindModelByName("field")->modelTemplate->grassData)->refCount,
        20);
}

TEST_F(GrassModelTest, ThePurgeFreesTheTemplatesGrassData) {
    StartGrass();
    Model* m = Model::Create("field", nullptr);
    ASSERT_NE(m->modelTemplate->grassData, nullptr);
    // Counted while the template still exists; after Destroy and the purge exactly one must be
    // gone.
    int before = Model::TemplateCount();
    m->Destroy();
    Purge(3);
    EXPECT_EQ(Model::TemplateCount(), before - 1);
    // A new template builds its data again.
    Model* again = Model::Create("field", nullptr);
    ASSERT_NE(again->modelTemplate->grassData, nullptr);
}

} // namespace
