// The standing emitters: the burning basket's passes by level of detail and its sound, and
// the particle spawn prop's four spawn routines, its sound and its bad input.
#include "tests/game/props/placedfixture.h"

#include <cmath>

#include "engine/core/math/random.h"

namespace {

using namespace placedtest;
using ProgressFakes::Count;
using ProgressFakes::Lines;

// Loads props from short type and instance texts, runs them for a set number of frames of 1/64 s
// and counts what their emitters made. A pass moves the emitter's clock on by one frame, and
// particles follow that clock, so the expected counts come from passes, seconds and rate, plus one
// particle at the very start. The basket emits into the fixture's fire and is judged by its
// scratch particle; the spawn prop is judged by the particles of the system it names. Tests that
// load again for each case rebuild the whole fixture in between.
const char* const kBasketType = "[Basket]\nalias = CLS_BurningBasket\nModel = points\n"
                                "Type = global\n";

using BasketTest = PlacedTest;

// Each pass advances the clock by a full frame: the clock after 64 frames of 1/64 s shows the
// passes, and the emissions follow the clock at 8 a second (one at the very start).
TEST_F(BasketTest, PassesByLevelOfDetailEachAdvanceTheClockAFullFrame) {
    struct Case {
        int lod;
        // After 64 frames the clock equals the passes per frame, and the count is the clock times
        // 8 plus one: 5 gives 41, 2 gives 17 and 1 gives 9.
        float clock;
        int made;
        float size;
    };
    const Case cases[] = {{0, 5.0f, 41, 1.0f},
                          {1, 5.0f, 41, 1.0f},
                          {2, 2.0f, 17, 1.0f},
                          {3, 1.0f, 9, 1.4f},
                          {7, 1.0f, 9, 1.4f}};
    Load("[Basket]\n{\nID = 1\npos = 100, 20, -300\n}\n", kBasketType);
    auto* basket = PropAs<BurningBasket>(1);
    ASSERT_NE(basket, nullptr);
    // The model's flame point is 50 above its origin, so a basket at height 20 burns at 70.
    EXPECT_TRUE(Near(Xyz(basket->flamePosition), OrnVector3(100.0f, 70.0f, -300.0f)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lod);
        fire.made = 0;
        // One emission every 0.125 s, with the clock back at 0, so each case starts as a basket
        // just loaded would.
        basket->emitter = PlacedEmitter{0.125f, 0.0f, 0.0f};
        fire.scratch.userData = fire.data;
        // The scratch particle is shared by the cases, so its size is put back to 1 or the 1.4 of
        // an earlier case could pass for this one's.
        OrnParticleSystem::DataOf(&fire.scratch)->sizeScale = 1.0f;
        basket->lodLevel = u16(c.lod);
        Run(basket, 64);
        // Exact equality holds because 1/64 has an exact binary form and its sums carry no
        // rounding.
        EXPECT_EQ(basket->emitter.clock, c.clock);
        EXPECT_EQ(fire.made, c.made);
        auto* d = OrnParticleSystem::DataOf(&fire.scratch);
        EXPECT_FLOAT_EQ(d->sizeScale, c.size) << "the larger size only above detail 2";
        EXPECT_TRUE(Near(Xyz(fire.scratch.position), OrnVector3(100.0f, 70.0f, -300.0f)));
        EXPECT_FLOAT_EQ(fire.scratch.colour.x, 0.3f);
        EXPECT_GE(d->velocity.y, 20.0f);
        EXPECT_LT(d->velocity.y, 100.0f);
    }
}

TEST_F(BasketTest, WithoutAFireSystemItStillCracklesAndAModelWithoutTheFlamePointBurnsInPlace) {
    Load("[Basket]\n{\nID = 1\npos = 100, 20, -300\n}\n"
         "[BareBasket]\n{\nID = 2\npos = -50, 0, 0\n}\n",
         std::string(kBasketType) + "[BareBasket]\nalias = CLS_BurningBasket\nModel = bare\n"
                                    "Type = global\n");
    // Removed only after loading, so the basket meets the missing system in its updates.
    gb.fireParticleSystem = nullptr;
    auto* basket = PropAs<BurningBasket>(1);
    Run(basket, 3);
    EXPECT_GE(Count("sound 181"), 1);
    EXPECT_EQ(basket->emitter.clock, 0.0f) << "no fire, no clock";
    // The bare model has no flame point, so the flame falls back to the basket's own position.
    EXPECT_TRUE(Near(Xyz(PropAs<BurningBasket>(2)->flamePosition), OrnVector3(-50.0f, 0.0f, 0.0f)));
}

// ---- the particle spawn prop ----

std::string SpawnType(const std::string& lines, const char* model = "points") {
    // The test's lines follow the fixed ones inside the same type block. The default model has the
    // points r_Flame, 50 up, and r_glow, 80 up.
    return std::string("[Spawn]\nalias = CLS_ParticleSpawnProp\nModel = ") + model +
           "\nType = global\n" + lines;
}

class SpawnTest : public PlacedTest {
  protected:
    // Loads one spawn prop with ID 1 and returns it. The prop belongs to the loaded level, so the
    // pointer is of no use after the next TearDown.
    ParticleSpawnProp* LoadSpawn(const std::string& typeLines,
                                 const std::string& instanceLines = "pos = 200, 0, 0\n") {
        Load("[Spawn]\n{\nID = 1\n" + instanceLines + "}\n", SpawnType(typeLines));
        ParticleSpawnProp* p = PropAs<ParticleSpawnProp>(1);
        EXPECT_NE(p, nullptr);
        return p;
    }
};

TEST_F(SpawnTest, FireMakesFiveStepsNearAndFewerFarAtReferenceZero) {
    struct Case {
        int lod;
        int low, high; // particles in one second at 30 a second
    };
    // Five, two and one steps a frame at 30 a second give about 150, 60 and 30. The margin takes
    // in the particle at the start and rounding, as 1/30 s has no exact binary form.
    const Case cases[] = {{0, 148, 152}, {2, 58, 62}, {4, 28, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lod);
        ParticleSpawnProp* p = LoadSpawn("spawntype = 0\nparticlesystem = FireParticleSystem\n"
                                         "ref0 = r_Flame\ncolor = 1, 0.5, 0.25, 0.75\n");
        ASSERT_EQ(p->Descriptor()->particleSystem, System("FireParticleSystem"));
        p->lodLevel = u16(c.lod);
        Run(p, 64);
        std::vector<OrnParticle*> made = Particles(System("FireParticleSystem"));
        EXPECT_GE(int(made.size()), c.low);
        EXPECT_LE(int(made.size()), c.high);
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(Near(Xyz(made[0]->position), OrnVector3(200.0f, 50.0f, 0.0f)));
        EXPECT_TRUE(Near(made[0]->colour, OrnVector4(1.0f, 0.5f, 0.25f, 0.75f)));
        EXPECT_FLOAT_EQ(OrnParticleSystem::DataOf(made[0])->sizeScale, c.lod > 2 ? 1.4f : 1.0f);
        // A new fixture for each case, so that particles of the last one are not counted again.
        // The final SetUp leaves a whole fixture for the test framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SpawnTest, LanternGlowMakesOneStepTurnedByTheVisualSequence) {
    ParticleSpawnProp* p = LoadSpawn("spawntype = 1\nparticlesystem = LightParticleSystem\n"
                                     "ref0 = r_glow\nscale = 2\n");
    // Read after loading, so that a change can only come from the updates.
    const int viewBefore = viewSeed;
    Run(p, 64);
    std::vector<OrnParticle*> made = Particles(System("LightParticleSystem"));
    // A single step a frame, whatever the distance, gives 30 in the second, with one either way
    // for the start and rounding.
    EXPECT_GE(int(made.size()), 29);
    EXPECT_LE(int(made.size()), 31);
    EXPECT_NE(viewSeed, viewBefore) << "the rotation comes from the visual sequence";
    for (OrnParticle* q : made) {
        auto* d = OrnParticleSystem::DataOf(q);
        EXPECT_TRUE(Near(Xyz(q->position), OrnVector3(200.0f, 80.0f, 0.0f)));
        EXPECT_FLOAT_EQ(d->alphaScale, 0.2f);
        EXPECT_GE(d->sizeScale, 8.0f);
        EXPECT_LT(d->sizeScale, 12.0f);
        EXPECT_TRUE(Near(d->velocity, OrnVector3(0.0f, 0.0f, 0.0f)));
    }
}

TEST(SprayPasses, FallWithTheCameraDistanceAndStopBeyondAbout38971) {
    struct Case {
        float distance;
        int passes;
    };
    // The rows agree with the whole part of 4 minus the square of distance / 22500. At 31800 that
    // is 4 - 1.998, so 2; at 31900 it is 4 - 2.010, so 1. Far beyond the limit the answer stays at
    // 0 and does not go negative. The function takes the squared distance, hence the product in
    // the call.
    const Case cases[] = {{0.0f, 4},     {100.0f, 3},   {22500.0f, 3}, {22600.0f, 2}, {31800.0f, 2},
                          {31900.0f, 1}, {38900.0f, 1}, {39000.0f, 0}, {1e6f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PlacedProps_SprayPasses(c.distance * c.distance), c.passes) << c.distance;
}

TEST_F(SpawnTest, WaterSprayFollowsTheCameraAndItsClockStandsStillOutOfRange) {
    ParticleSpawnProp* p = LoadSpawn(
        "spawntype = 2\nparticlesystem = WaterSprayParticleSystem\nSpawnsPerSecond = 8\n");
    OrnBaseParticleSystem* spray = System("WaterSprayParticleSystem");
    // No camera: no eye to measure from, nothing made.
    Run(p, 8);
    EXPECT_TRUE(Particles(spray).empty());
    gb.camera = &camera;
    // 40000 from the prop is past the limit of about 38971, so no pass is made and the clock stays
    // at 0. Time spent out of range is thus not made up in a burst when the camera returns.
    camera.eye = OrnVector3(200.0f, 0.0f, 40000.0f);
    Run(p, 64);
    EXPECT_TRUE(Particles(spray).empty());
    EXPECT_EQ(p->emitter.clock, 0.0f);
    // Within 22500: three steps a frame, 24 a second; each within 1000 of the prop.
    camera.eye = OrnVector3(200.0f, 0.0f, 20000.0f);
    Run(p, 64);
    std::vector<OrnParticle*> made = Particles(spray);
    // At 20000 the passes are the whole part of 4 - 0.79, so 3. Over 64 frames the clock reaches 3
    // s, and 8 a second plus the first one make 25.
    EXPECT_EQ(p->emitter.clock, 3.0f);
    EXPECT_EQ(int(made.size()), 25);
    for (OrnParticle* q : made) {
        EXPECT_LE(std::fabs(q->position.x - 200.0f), 1000.0f);
        EXPECT_LE(std::fabs(q->position.y), 1000.0f);
        EXPECT_FLOAT_EQ(OrnParticleSystem::DataOf(q)->alphaScale, 0.08f);
    }
}

TEST_F(SpawnTest, SparksComeInPairsAboutThirtyInAHundredAlongThePlacedXAxis) {
    // Turned a quarter about Y: the placed X axis lies along Z.
    ParticleSpawnProp* p = LoadSpawn("spawntype = 3\nparticlesystem = SparkParticleSystem\n"
                                     "color = 1, 0.9, 0.2, 1\n",
                                     "pos = 0, 100, 0\nrot = 0, 1.5707963, 0\n");
    ASSERT_NE(gb.sparkParticleSystem, nullptr);
    EXPECT_EQ(p->Descriptor()->particleSystem, nullptr) << "sparks use the level's own system";
    Run(p, 3 * 64); // 91 emissions
    std::vector<OrnParticle*> made = Particles(gb.sparkParticleSystem);
    // An emission makes two sparks or none, so an odd total would mean that half a pair was lost.
    EXPECT_EQ(made.size() % 2, 0u);
    // About 30 in 100 of the 91 emissions is some 27 pairs; 15 to 40 leaves room for the random
    // draw.
    EXPECT_GE(int(made.size()), 2 * 15);
    EXPECT_LE(int(made.size()), 2 * 40);
    const OrnVector3 x = Xyz(p->axis);
    // Only the axis's line is checked, not which way it points; the velocity test below takes the
    // sign from the axis itself.
    EXPECT_NEAR(std::fabs(x.z), 1.0f, 0.001f);
    for (OrnParticle* q : made) {
        const OrnVector3 v = SparkParticleSystem::MotionOf(q)->velocity;
        // Sparks fly at about 100 along the placed axis with a scatter of up to 20, and x, now
        // across the axis, holds scatter alone.
        EXPECT_NEAR(v.z, 100.0f * x.z, 20.0f);
        EXPECT_NEAR(v.x, 0.0f, 20.0f);
        EXPECT_GE(v.y, 50.0f);
        EXPECT_TRUE(Near(q->colour, OrnVector4(1.0f, 0.9f, 0.2f, 1.0f)));
    }
}

// A rate of 0 has no interval between particles and a negative one makes no sense, so loading
// warns and the clock must not even start.
TEST_F(SpawnTest, ARateOfZeroOrBelowNeverEmits) {
    for (const char* rate : {"0", "-5"}) {
        SCOPED_TRACE(rate);
        ParticleSpawnProp* p = LoadSpawn("spawntype = 0\nparticlesystem = FireParticleSystem\n"
                                         "SpawnsPerSecond = " +
                                         std::string(rate) + "\n");
        EXPECT_NE(loadPrinted.find("\"SpawnsPerSecond\""), std::string::npos);
        Run(p, 64);
        EXPECT_TRUE(Particles(System("FireParticleSystem")).empty());
        EXPECT_EQ(p->emitter.clock, 0.0f);
        TearDown();
        SetUp();
    }
}

// Bad type data: a warning and a skip; the prop then makes nothing or emits at its position.
TEST_F(SpawnTest, BadTypeLinesAreWarnedAboutAndSkipped) {
    struct Case {
        const char* lines;
        const char* warning; // in what loading printed
        bool emits;
        OrnVector3 at; // where reference 0 is
    };
    // Each row breaks one thing. A bad spawn type or system stops the particles, while a bad
    // reference only moves them to the prop's position. The row with only ref0 shows that a
    // reference is found even when there is no system to emit into.
    const Case cases[] = {
        {"spawntype = 7\nparticlesystem = LightParticleSystem\n", "\"spawntype\" 7", false,
         OrnVector3(200, 0, 0)},
        {"particlesystem = Nowhere\n", "Nowhere", false, OrnVector3(200, 0, 0)},
        {"particlesystem = Spawn\n", "is no particle system", false, OrnVector3(200, 0, 0)},
        {"ref0 = r_glow\n", "", false, OrnVector3(200, 80, 0)},
        {"particlesystem = LightParticleSystem\nref4 = r_glow\nref-1 = r_glow\n", "\"ref4\"", true,
         OrnVector3(200, 0, 0)},
        {"particlesystem = LightParticleSystem\nref1 = r_glow\n", "reference 0 has no name", true,
         OrnVector3(200, 0, 0)},
        {"particlesystem = LightParticleSystem\nref0 = r_missing\n", "\"r_missing\"", true,
         OrnVector3(200, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ParticleSpawnProp* p = LoadSpawn(c.lines);
        EXPECT_NE(loadPrinted.find(c.warning), std::string::npos) << loadPrinted;
        EXPECT_TRUE(Near(p->GetRefPos(0), c.at));
        // A quarter of a second is enough, since an emitter that works makes its first particle at
        // the very start.
        Run(p, 16);
        EXPECT_EQ(Particles(System("LightParticleSystem")).empty(), !c.emits);
        TearDown();
        SetUp();
    }
}

// Checks that the sound is tied to the start and stop messages and not to loading, and that the
// name None plays nothing.
TEST_F(SpawnTest, TheSoundPlaysFromTheFirstUpdateUntilItIsDropped) {
    struct Case {
        const char* sound;
        int plays; // "sound 0" lines: a name no event has gives event 0
        const char* warning;
    };
    const Case cases[] = {{"None", 0, ""}, {"Crackle", 1, "names no event"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        ParticleSpawnProp* p = LoadSpawn(std::string("sound = ") + c.sound + "\n");
        EXPECT_NE(loadPrinted.find(c.warning), std::string::npos);
        EXPECT_EQ(Count("sound"), 0) << "nothing before the first update";
        Bare(p, kMsgStartUpdate);
        EXPECT_EQ(Count("sound 0"), c.plays);
        Bare(p, kMsgStopUpdate);
        EXPECT_EQ(Count("stop"), c.plays);
        // The voice is given up as well as stopped, so the prop holds no handle to a sound that
        // has ended.
        EXPECT_EQ(p->voice, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SpawnTest, WithoutDrawPropTheModelIsNotDrawn) {
    EXPECT_TRUE(DrawnBy(LoadSpawn("bDrawProp = 0\n")).empty());
    // A fresh fixture, so that the second load, which leaves the setting out, shows the default:
    // the model is drawn once.
    TearDown();
    SetUp();
    EXPECT_EQ(DrawnBy(LoadSpawn("")).size(), 1u);
}

} // namespace
