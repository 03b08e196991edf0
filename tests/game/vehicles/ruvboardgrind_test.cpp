// The ruv board on rails built in the test (breakable props with one grind line each, 20 above a
// flat floor): the entry speeds, the rails it refuses (behind, across, the last two ridden,
// smashed, covered), the chain onto the next rail with the distance left over, flying off an end,
// jumping off with a press (not a held button), a rail covered further on, and a rail smashed
// under the board.
#include <cmath>
#include <string>

#include "tests/game/vehicles/ruvboardfixture.h"

namespace {

using ruvtest::ExpectNear;
using ruvtest::RuvWorld;

const float kGrindDt = 1.0f / 60.0f;
const float kRailY = 20.0f;

class RuvGrindTest : public RuvWorld {
  protected:
    // A board driving on the floor, facing +Z (Reset turns it about), at the speed given.
    RuskoRuvBoard* Moving(float speed, float x = 0.0f) {
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(x) + ", 0, 0\n");
        Frames(b, 1);
        b->movement.vel = OrnVector3(0.0f, 0.0f, speed);
        return b;
    }
    static OrnVector3 At(float x, float z) { return OrnVector3(x, kRailY, z); }
};

// 1.2 times the speed, held to 1000 to 2000; at 500 or below no rail is looked for.
TEST_F(RuvGrindTest, EntrySpeeds) {
    FlatWorld();
    struct Case {
        float speed;
        bool grinds;
        float grindSpeed;
    } cases[] = {{900.0f, true, 1080.0f},
                 {600.0f, true, 1000.0f},
                 {1800.0f, true, 2000.0f},
                 {500.0f, false, 0.0f}};
    // Apart, and away from the origin where the boards' spheres were made (the test never moves
    // the collision's dynamic items).
    float x = -5000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        x += 1500.0f;
        Shatterable* rail = AddRail(At(x, 150), At(x, 3000));
        RuskoRuvBoard* b = Moving(c.speed, x);
        Drive(b);
        ASSERT_EQ(b->fsm.GetState() == kRuvGrinding, c.grinds);
        if (c.grinds) {
            EXPECT_NEAR(b->grindSpeed, c.grindSpeed, 0.5f);
            EXPECT_EQ(b->grindDirection, 1.0f);
            EXPECT_EQ(b->lastRailProp, rail);
        }
    }
}

// A rail behind the board, one across its way at more than about 72.5 degrees, one of the last
// two ridden, a smashed one or one with something 150 above it is not entered.
TEST_F(RuvGrindTest, RailsItRefuses) {
    MeshBuilder m;
    m.Floor(-8000, -8000, 8000, 8000, 0.0f);
    // A roof 100 over the covered rail.
    m.Floor(2900, 100, 3100, 400, 120.0f);
    World(m);
    struct Case {
        const char* what;
        OrnVector3 from, to;
        int smashState; // -1: whole
        bool lastRidden, prevRidden;
        bool grinds;
    } cases[] = {
        {"ahead", At(-3000, 150), At(-3000, 2000), -1, false, false, true},
        {"behind", At(-2000, -150), At(-2000, -2000), -1, false, false, false},
        {"across at 80 degrees", At(-1000 - 500, 150 - 88), At(-1000 + 500, 150 + 88), -1, false,
         false, false},
        {"across at 70 degrees", At(0 - 500, 150 - 182), At(0 + 500, 150 + 182), -1, false, false,
         true},
        {"last ridden", At(1000, 150), At(1000, 2000), -1, true, false, false},
        {"ridden before that", At(2000, 150), At(2000, 2000), -1, false, true, false},
        {"covered", At(3000, 150), At(3000, 2000), -1, false, false, false},
        {"gone", At(4000, 150), At(4000, 2000), kShatterGone, false, false, false},
        {"shattering", At(5000, 150), At(5000, 2000), kShatterShattering, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shatterable* rail = AddRail(c.from, c.to);
        if (c.smashState >= 0) rail->shatterState = c.smashState;
        const float x = 0.5f * (c.from.x + c.to.x);
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(x) + ", 0, 0\n");
        Frames(b, 1);
        b->movement.vel = OrnVector3(0.0f, 0.0f, 900.0f);
        if (c.lastRidden) b->lastRailProp = rail;
        if (c.prevRidden) b->prevRailProp = rail;
        Drive(b);
        EXPECT_EQ(b->fsm.GetState() == kRuvGrinding, c.grinds);
        rail->shatterState = kShatterGone; // out of the next cases' way
    }
}

// A rail left is refused until two other rails have been ridden after it.
TEST_F(RuvGrindTest, TheSameRailAfterTwoOthers) {
    FlatWorld();
    Shatterable* a = AddRail(At(0, 150), At(0, 3000));
    Shatterable* b1 = AddRail(At(5000, 150), At(5000, 3000));
    Shatterable* c1 = AddRail(At(-5000, 150), At(-5000, 3000));
    RuskoRuvBoard* b = Moving(900.0f);
    struct Step {
        Shatterable* last;
        Shatterable* prev;
        bool grinds;
    } steps[] = {{a, nullptr, false}, {b1, a, false}, {c1, b1, true}};
    for (const Step& s : steps) {
        b->fsm.SetState(b, kRuvDriving);
        b->frame.SetTranslation(OrnVector3(0, 0, 0));
        b->movement.pos = OrnVector3(0, 0, 0);
        b->movement.vel = OrnVector3(0.0f, 0.0f, 900.0f);
        b->lastRailProp = s.last;
        b->prevRailProp = s.prev;
        b->lastRailLine = nullptr;
        Drive(b);
        EXPECT_EQ(b->fsm.GetState() == kRuvGrinding, s.grinds);
    }
}

// At a rail's end the board goes on along a rail starting within 50 with the distance left over;
// without one it flies off with the rail's velocity and 700 upward.
TEST_F(RuvGrindTest, ChainingAndFlyingOff) {
    FlatWorld();
    struct Case {
        float gap;
        bool chains;
    } cases[] = {{40.0f, true}, {60.0f, false}};
    float x = -3000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        x += 2000.0f;
        Shatterable* first = AddRail(At(x, 150), At(x, 650));
        Shatterable* second = AddRail(At(x, 650 + c.gap), At(x, 3000), "GRINDRAIL02");
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(x) + ", 0, 0\n");
        Frames(b, 1);
        b->movement.vel = OrnVector3(0.0f, 0.0f, 1000.0f);
        Drive(b);
        ASSERT_EQ(b->fsm.GetState(), kRuvGrinding);
        const float step = b->grindSpeed * kGrindDt;
        float z = b->railTraverser.GetPos().z;
        int frames = 0;
        while (b->fsm.GetState() == kRuvGrinding && b->lastRailProp == first && frames < 100) {
            z = b->railTraverser.GetPos().z;
            Frames(b, 1);
            frames++;
        }
        if (c.chains) {
            ASSERT_EQ(b->fsm.GetState(), kRuvGrinding);
            EXPECT_EQ(b->lastRailProp, second);
            EXPECT_EQ(b->prevRailProp, first);
            EXPECT_NEAR(b->railTraverser.GetPos().z, z + step + c.gap, 1e-2f)
                << "the distance past the end goes on along the next rail";
        } else {
            ASSERT_EQ(b->fsm.GetState(), kRuvDriving);
            EXPECT_NEAR(b->movement.vel.z, b->grindSpeed, 1.0f);
            EXPECT_NEAR(b->movement.vel.y, 700.0f, 1e-3f) << "the fly-off's 700";
        }
    }
}

// A press of A while grinding jumps off with 2000 upward; A held since before the grind does not.
// A rail with a roof further on throws the board off the same way when it gets there.
TEST_F(RuvGrindTest, JumpingOffByAPressOrARoof) {
    MeshBuilder m;
    m.Floor(-8000, -8000, 8000, 8000, 0.0f);
    m.Floor(1900, 800, 2100, 1200, 120.0f);
    World(m);
    struct Case {
        const char* what;
        float x;
        bool press;
        bool hold;
        bool off;
    } cases[] = {{"press", 0.0f, true, false, true},
                 {"held", -2000.0f, false, true, false},
                 {"roof", 2000.0f, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddRail(At(c.x, 150), At(c.x, 4000));
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(c.x) + ", 0, 0\n");
        Frames(b, 1);
        if (c.hold) {
            pad.current[5] = pad.previous[5] = 1.0f;
        }
        b->movement.vel = OrnVector3(0.0f, 0.0f, 1000.0f);
        Drive(b);
        ASSERT_EQ(b->fsm.GetState(), kRuvGrinding);
        Frames(b, 5);
        if (c.press) {
            pad.current[5] = 1.0f;
            pad.previous[5] = 0.0f;
        }
        for (int i = 0; i < 60 && b->fsm.GetState() == kRuvGrinding; i++)
            Frames(b, 1);
        EXPECT_EQ(b->fsm.GetState() == kRuvDriving, c.off);
        if (c.off) {
            EXPECT_NEAR(b->movement.vel.y, 2000.0f, 1e-3f);
            EXPECT_NEAR(b->movement.vel.z, b->grindSpeed, 1.0f);
        }
        pad.current[5] = pad.previous[5] = 0.0f;
    }
}

// A rail smashed under the board is ridden to its end.
TEST_F(RuvGrindTest, ASmashedRailIsRiddenToItsEnd) {
    FlatWorld();
    Shatterable* rail = AddRail(At(0, 150), At(0, 1000));
    RuskoRuvBoard* b = Moving(1000.0f);
    Drive(b);
    ASSERT_EQ(b->fsm.GetState(), kRuvGrinding);
    rail->shatterState = kShatterGone;
    int frames = 0;
    float last = 0.0f;
    while (b->fsm.GetState() == kRuvGrinding && frames < 200) {
        last = b->railTraverser.GetPos().z;
        Frames(b, 1);
        frames++;
    }
    EXPECT_GT(last, 1000.0f - b->grindSpeed * kGrindDt) << "to the end";
    EXPECT_EQ(b->railTraverser.prop, nullptr) << "with no rail to go on to";
    EXPECT_NEAR(b->movement.vel.y, 700.0f, 1e-3f) << "flew off the end";
}

} // namespace
