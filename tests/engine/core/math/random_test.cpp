#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/math/random.h"

namespace {

// Each test sets the global seed it needs and puts the previous one back.
class Random : public ::testing::Test {
  protected:
    void SetUp() override { saved = nRndSeed; }
    void TearDown() override { nRndSeed = saved; }
    u32 saved;
};

// Read before main, when nothing has drawn yet (the seed is constant-initialised).
const u32 kSeedAtStart = nRndSeed;

TEST_F(Random, InitialSeedAndFirstDraw) {
    EXPECT_EQ(kSeedAtStart, 0xBABECAFEu);
    OrnRand_SetSeed(int(kSeedAtStart));
    EXPECT_EQ(OrnRand_Int(0, 100), 65);
}

TEST_F(Random, FromSeedZero) {
    OrnRand_SetSeed(0);
    float f = OrnRand_Float(0, 1);
    EXPECT_EQ(nRndSeed, 2531011u);
    EXPECT_FLOAT_EQ(f, 9886.0f / 8388608.0f);
    EXPECT_NEAR(f, 0.0011785030f, 1e-9f);

    OrnRand_SetSeed(0);
    EXPECT_EQ(OrnRand_Int(10, 20), 16);
    int s = 0;
    EXPECT_EQ(OrnRand_Int(&s, 10, 20), 16);
    EXPECT_EQ(s, 2531011);
}

TEST_F(Random, StepWrapsModulo32Bits) {
    OrnRand_SetSeed(-1); // 0xFFFFFFFF
    OrnRand_Int(0, 2);
    EXPECT_EQ(nRndSeed, 0xFFFFFFFFu * 214013u + 2531011u);
    int s = INT_MAX;
    OrnRand_Float(&s, 0, 1);
    EXPECT_EQ(u32(s), u32(INT_MAX) * 214013u + 2531011u);
}

TEST_F(Random, FloatRange) {
    // A seed whose bits 8 to 30 are all set gives the largest fraction, 1 - 2^-23.
    // Find the seed before it by stepping backward: s = (t - 2531011) * inverse(214013).
    u32 inv = 1;
    for (int i = 0; i < 5; i++)
        inv *= 2u - 214013u * inv; // Newton: inverse mod 2^32
    ASSERT_EQ(214013u * inv, 1u);
    u32 target = 0x7FFFFF00u;
    int s = int((target - 2531011u) * inv);
    EXPECT_EQ(OrnRand_Float(&s, 0, 1), 0.99999988f);
    EXPECT_LT(0.99999988f, 1.0f);

    OrnRand_SetSeed(12345);
    for (int i = 0; i < 1000; i++) {
        float f = OrnRand_Float(-3, 5);
        EXPECT_GE(f, -3.0f);
        EXPECT_LT(f, 5.0f);
    }
    EXPECT_EQ(OrnRand_Float(2, 2), 2.0f);
    float rev = OrnRand_Float(5, 1); // reversed bounds: (1, 5]
    EXPECT_GT(rev, 1.0f);
    EXPECT_LE(rev, 5.0f);
}

TEST_F(Random, IntRangeAndDegenerateBounds) {
    OrnRand_SetSeed(777);
    for (int i = 0; i < 1000; i++) {
        int v = OrnRand_Int(-5, 5);
        EXPECT_GE(v, -5);
        EXPECT_LT(v, 5);
    }
    // Empty and reversed ranges give the lower bound and still advance the seed.
    struct Case {
        int lo, hi;
    } cases[] = {{3, 3}, {0, 0}, {10, 2}, {INT_MIN, INT_MIN}};
    for (const Case& c : cases) {
        u32 before = nRndSeed;
        EXPECT_EQ(OrnRand_Int(c.lo, c.hi), c.lo);
        EXPECT_NE(nRndSeed, before);
        int s = 1;
        EXPECT_EQ(OrnRand_Int(&s, c.lo, c.hi), c.lo);
    }
    // The widest range does not overflow.
    for (int i = 0; i < 100; i++) {
        int v = OrnRand_Int(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST_F(Random, CallerSeedsLeaveTheGlobalSeed) {
    OrnRand_SetSeed(42);
    int s = 42;
    int a = OrnRand_Int(&s, 0, 1000);
    float b = OrnRand_Float(&s, 0, 1);
    EXPECT_EQ(nRndSeed, 42u);
    // The same sequence from the global seed.
    EXPECT_EQ(OrnRand_Int(0, 1000), a);
    EXPECT_EQ(OrnRand_Float(0, 1), b);
    EXPECT_EQ(u32(s), nRndSeed);
}

TEST_F(Random, VectorDrawOrder) {
    OrnRand_SetSeed(99);
    float f1 = OrnRand_Float(-1, 1), f2 = OrnRand_Float(-1, 1), f3 = OrnRand_Float(-1, 1);
    OrnRand_SetSeed(99);
    OrnVector3 box = OrnRand_Box(1);
    EXPECT_EQ(box.x, f3);
    EXPECT_EQ(box.y, f2);
    EXPECT_EQ(box.z, f1);

    OrnRand_SetSeed(99);
    float x = OrnRand_Float(0, 10), y = OrnRand_Float(-2, -1), z = OrnRand_Float(5, 6);
    OrnRand_SetSeed(99);
    OrnVector3 v = OrnRand_Vector(OrnVector3(0, -2, 5), OrnVector3(10, -1, 6));
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST_F(Random, UnitVectors) {
    OrnRand_SetSeed(5);
    float a = OrnRand_Float(0, ORN_TWO_PI);
    float y = OrnRand_Float(-1, 1);
    OrnRand_SetSeed(5);
    OrnVector3 xz = OrnRand_UnitVectorXZ();
    EXPECT_FLOAT_EQ(xz.x, std::sin(a));
    EXPECT_EQ(xz.y, 0.0f);
    EXPECT_FLOAT_EQ(xz.z, -std::cos(a));
    OrnRand_SetSeed(5);
    OrnVector3 u = OrnRand_UnitVector();
    EXPECT_EQ(u.y, y);
    EXPECT_NEAR(u.Magnitude(), 1.0f, 1e-5f);
    for (int i = 0; i < 200; i++)
        EXPECT_NEAR(OrnRand_UnitVector().Magnitude(), 1.0f, 1e-5f);
}

} // namespace
