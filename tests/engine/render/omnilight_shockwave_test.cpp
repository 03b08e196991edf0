// Omni-light pool and searches, the light's colour at a point, and the shock-wave queries.
#include "tests/engine/render/modelfixture.h"

namespace {

class OmniLightTest : public ModelTest {
  protected:
    OmniLight* Light(float x, float y, float z, float range) {
        OmniLight* l = OmniLight_Create();
        EXPECT_NE(l, nullptr);
        if (!l) return nullptr;
        l->position = OrnVector3(x, y, z);
        l->range = range;
        l->rangeSquared = range * range;
        l->colour = OrnVector4(1.0f, 0.5f, 0.25f, 1.0f);
        l->enabled = true;
        return l;
    }
};

TEST_F(OmniLightTest, ReachAndNearestToTheCamera) {
    Start();
    OmniLight* side = Light(5, 0, 10, 4.0f); // 5 from the sphere's centre: 25 is not below 25
    EXPECT_EQ(OmniLight_FindNearest(OrnVector3(0, 0, 10), 1.0f), nullptr);
    side->range = 4.01f;
    EXPECT_EQ(OmniLight_FindNearest(OrnVector3(0, 0, 10), 1.0f), side);
    side->enabled = false;
    EXPECT_EQ(OmniLight_FindNearest(OrnVector3(0, 0, 10), 1.0f), nullptr);
    side->enabled = true;

    // Camera at the origin. Squared distances: side 125, then 144, 81, 121, 64.
    OmniLight* l[4] = {Light(0, 0, 12, 5), Light(0, 0, 9, 5), Light(0, 0, 11, 5),
                       Light(0, 0, 8, 5)};
    OmniLight* out[3];
    ASSERT_EQ(OmniLight_FindNearestGroup(OrnVector3(0, 0, 10), 1.0f, out, 3), 3);
    EXPECT_EQ(out[0], l[3]);
    EXPECT_EQ(out[1], l[1]);
    EXPECT_EQ(out[2], l[2]);
    EXPECT_EQ(OmniLight_FindNearest(OrnVector3(0, 0, 10), 1.0f), l[3]);

    EXPECT_FALSE(OmniLight_SuspendAll(true));
    EXPECT_EQ(OmniLight_FindNearest(OrnVector3(0, 0, 10), 1.0f), nullptr);
    EXPECT_EQ(OmniLight_FindNearestGroup(OrnVector3(0, 0, 10), 1.0f, out, 3), 0);
    EXPECT_TRUE(OmniLight_SuspendAll(false));
}

TEST_F(OmniLightTest, EqualDistancesComeOutInListOrder) {
    Start();
    OmniLight* a = Light(3, 0, 10, 5);
    OmniLight* b = Light(-3, 0, 10, 5);
    OmniLight* out[2];
    ASSERT_EQ(OmniLight_FindNearestGroup(OrnVector3(0, 0, 10), 1.0f, out, 2), 2);
    // The list runs from the head: the most recent light first.
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(OmniLight_FindNearest(OrnVector3(0, 0, 10), 1.0f), b);
}

TEST_F(OmniLightTest, PoolOf32) {
    Start();
    OmniLight* lights[32];
    for (OmniLight*& l : lights)
        l = Light(0, 0, 0, 1);
    EXPECT_EQ(OmniLight_Create(), nullptr);
    EXPECT_EQ(OmniLight_Count(), 32);
    for (OmniLight* l : lights)
        EXPECT_TRUE(l->enabled); // untouched
    OmniLight_Destroy(lights[5]);
    OmniLight_Destroy(lights[5]); // not in use: nothing
    EXPECT_EQ(OmniLight_Count(), 31);
    OmniLight* again = OmniLight_Create();
    EXPECT_EQ(again, lights[5]);
    EXPECT_FALSE(again->enabled);
}

TEST_F(OmniLightTest, ColourAtAPoint) {
    Start();
    OmniLight* l = Light(0, 0, 0, 2.0f);
    OrnVector4 c = l->CalculateColor(OrnVector3(0, 0, 0), OrnVector3(0, 1, 0));
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    // One unit above, facing away or towards: q = 1/4, f = 3/4, facing 1.
    c = l->CalculateColor(OrnVector3(0, 1, 0), OrnVector3(0, -1, 0));
    EXPECT_FLOAT_EQ(c.x, 0.75f);
    EXPECT_FLOAT_EQ(c.y, 0.375f);
    // Beyond the range: nothing. A range left at 0 gives nothing rather than a NaN.
    c = l->CalculateColor(OrnVector3(0, 3, 0), OrnVector3(0, 1, 0));
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    l->rangeSquared = 0.0f;
    c = l->CalculateColor(OrnVector3(0, 1, 0), OrnVector3(0, 1, 0));
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
}

TEST(ShockWave, HeightAndReach) {
    memset(&gShockWaveData, 0, sizeof(gShockWaveData));
    EXPECT_FALSE(OrnShockWave_IsWithin(OrnVector3(0, 0, 0), 100.0f));
    EXPECT_EQ(OrnShockWave_Height(OrnVector3(0, 0, 0)), 0.0f);

    gShockWaveData.active = true;
    gShockWaveData.centre = OrnVector3(10, 0, 0);
    gShockWaveData.outerRadius = 5.0f;
    gShockWaveData.outerMargin = 1.0f;
    EXPECT_TRUE(OrnShockWave_IsWithin(OrnVector3(10, 0, 7.9f), 2.0f));
    EXPECT_FALSE(OrnShockWave_IsWithin(OrnVector3(10, 0, 8.0f), 2.0f)); // 64 is not below 64

    // Ring 0 crest at 4, width 2: it begins at 3. At distance 3.5: x = 0.5, y = 0.5 x 2.
    gShockWaveData.ringRadius[0] = 4.0f;
    gShockWaveData.ringWidth[0] = 2.0f;
    gShockWaveData.ringFrequency[0] = 2.0f;
    gShockWaveData.ringAmplitude[0] = 3.0f;
    float y = 1.0f, sine = y - y * y * y / 6 + std::pow(y, 5.0f) / 120 - std::pow(y, 7.0f) / 5040;
    EXPECT_NEAR(OrnShockWave_Height(OrnVector3(10, 0, 3.5f)), 3.0f * sine, 1e-4);
    EXPECT_NEAR(OrnShockWave_Height(OrnVector3(10, 0, 5.5f)), 0.0f, 1e-6); // past the ring
    // At the centre the distance is about 0.01 (the floor of 0.0001): only a ring that
    // begins below it lifts the point.
    EXPECT_EQ(OrnShockWave_Height(OrnVector3(10, 0, 0)), 0.0f);
    gShockWaveData.ringRadius[1] = 0.5f; // begins at 0
    gShockWaveData.ringWidth[1] = 1.0f;
    gShockWaveData.ringFrequency[1] = 1.0f;
    gShockWaveData.ringAmplitude[1] = 1.0f;
    EXPECT_NEAR(OrnShockWave_Height(OrnVector3(10, 0, 0)), 0.01f, 1e-4);
    memset(&gShockWaveData, 0, sizeof(gShockWaveData));
}

} // namespace
