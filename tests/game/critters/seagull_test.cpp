// Seagulls over a field built in the test: legs of 3 to 6 s summed into the flight time, the
// flap queued at each new point, no dive over a field without water, and with the field's
// water flag set by the test the dive to below the water line, its rising speed, the four
// seconds under water and the flight up again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/critters/seagull.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

const char kSky[] = "critterCount = 1\npos = 0 500 0\nscale = 2000 1000 2000\n";

class Gulls : public CritterWorld {
  protected:
    CritterFieldModel<Seagull>* Flock() {
        return Species<Seagull>("CLS_CritterFieldSeagull", "", kSky);
    }
};

TEST_F(Gulls, LegsLastThreeToSixSecondsAndAddUpWithoutWater) {
    auto* f = Flock();
    Seagull& g = f->Critters()[0];
    OrnAnim flap{};
    g.GetDescriptor()->fly = &flap;
    EXPECT_EQ(g.GetState(), kSeagullFly);
    EXPECT_GE(g.GetPosition().y, 750.0f - 1e-2f) << "the top quarter";
    EXPECT_GE(g.flightTime, 3.0f);
    EXPECT_LT(g.flightTime, 6.0f);
    EXPECT_FLOAT_EQ(g.timer, g.flightTime) << "the first leg from clock 0";
    float sum = g.flightTime;
    int legs = 1;
    float timer = g.timer;
    for (int i = 0; i < 30 * 60; i++) {
        Frame(f);
        ASSERT_EQ(g.GetState(), kSeagullFly) << "no water, no dive";
        if (g.timer == timer) continue;
        const float leg = g.timer - gb.levelTime;
        EXPECT_GE(leg, 3.0f - 1e-4f);
        EXPECT_LT(leg, 6.0f + 1e-4f);
        sum += leg;
        legs++;
        timer = g.timer;
        EXPECT_NEAR(g.flightTime, sum, 1e-3f);
        EXPECT_EQ(g.anim.queued, &flap) << "the flap queued behind the current cycle";
        g.anim.queued = nullptr;
    }
    EXPECT_GE(legs, 10);
    EXPECT_GT(g.flightTime, 60.0f);
}

TEST_F(Gulls, OverWaterItDivesAfterTenSecondsAndComesBackUp) {
    auto* f = Flock();
    f->waterInside = true;
    f->waterLevelY = 100.0f;
    Seagull& g = f->Critters()[0];
    // The dive comes at the first timer with at least ten seconds flown: the second to the
    // fourth.
    int expiries = 0;
    float timer = g.timer;
    while (g.GetState() == kSeagullFly && gb.levelTime < 60.0f) {
        const float flown = g.flightTime;
        Frame(f);
        if (g.timer != timer || g.GetState() != kSeagullFly) {
            expiries++;
            EXPECT_EQ(g.GetState() == kSeagullWaterDive, flown >= 10.0f) << flown;
            timer = g.timer;
        }
    }
    ASSERT_EQ(g.GetState(), kSeagullWaterDive);
    EXPECT_GE(expiries, 2);
    EXPECT_LE(expiries, 4);
    EXPECT_FLOAT_EQ(g.movement.GetNextPoint().y, 90.0f) << "the water level less 10";
    EXPECT_FLOAT_EQ(g.flightTime, 0.0f);

    // Ever faster down to the water.
    std::vector<float> steps;
    int frames = 0;
    while (g.GetState() == kSeagullWaterDive && frames < 600) {
        const OrnVector3 before = g.GetPosition();
        Frame(f);
        frames++;
        EXPECT_NEAR(g.flightTime, float(frames) / 30.0f, 1e-3f);
        steps.push_back((g.GetPosition() - before).Magnitude());
    }
    ASSERT_EQ(g.GetState(), kSeagullUnderwater);
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(steps[steps.size() - 2], 2.0f * steps[3]) << "the speed factor rises";
    const OrnVector4 t = g.movement.GetNextPoint();
    EXPECT_TRUE(g.GetPosition().y < 100.0f ||
                (g.GetPosition() - V(t.x, t.y, t.z)).MagnitudeSquared() < 100.0f);
    EXPECT_FALSE(g.GetVisible());
    const float under = gb.levelTime;
    while (g.GetState() == kSeagullUnderwater && gb.levelTime < under + 10.0f)
        Frame(f);
    EXPECT_NEAR(gb.levelTime - under, 4.0f, 0.05f) << "four seconds under";
    EXPECT_EQ(g.GetState(), kSeagullFly);
    EXPECT_TRUE(g.GetVisible());
    EXPECT_GE(g.movement.GetNextPoint().y, 750.0f - 1e-2f) << "up to a new point";
}

} // namespace
