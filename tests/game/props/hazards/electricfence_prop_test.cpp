// The electric fences: the barrier laid over the gap and the type's box, the four subtypes'
// switching, the submarine's contact, the laser gate's lasers and hurt, and the pulses and
// rows drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "game/levelscripts/switchcontrollers.h"
#include "tests/game/props/hazards/seafixture.h"

namespace seapiecestest {
namespace {

using ProgressFakes::Count;

class SeaFenceTest : public SeaPiecesTest {
  protected:
    // A fence of a type at the origin with its partner post (ID 2) 1000 along -z.
    ElectricFence* Fence(const char* type, const std::string& lines = "",
                         const char* partner = "Post") {
        Sea(Block(type, 1, Pos(0, 0, 0) + "SecondaryTargetID = 2\n" + lines) +
            Block(partner, 2, Pos(0, 0, -1000)) + Block("SUB", 3, Pos(2000, 0, 2000)) +
            Block("ElectricFenceEffect", 4, ""));
        ElectricFence* f = PropAs<ElectricFence>(1);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // Whether the fence claims the contact test of a sphere at a point.
    static bool Claims(ElectricFence* f, OrnVector3 at, float radius = 40.0f) {
        u32 result = 0;
        Message_CharacterCollision m{};
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = radius;
        m.result = &result;
        f->Message(&m);
        return result != 0;
    }
    void Seconds(ElectricFence* f, float s) { Frames({f}, int(s * 64.0f + 0.5f)); }
};

// The barrier spans the gap: its Z row is -span times the unit direction to the partner; the
// gate's is narrowed to 0.15 across and 0.65 high.
TEST_F(SeaFenceTest, BarrierIsLaidOverTheGap) {
    struct Case {
        const char* type;
        const char* partner;
        float x, y;
    } cases[] = {{"Fence", "Post", 1.0f, 1.0f}, {"LaserGate", "GatePost", 0.15f, 0.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ElectricFence* f = Fence(c.type, "", c.partner);
        ASSERT_NE(f->barrierModel, nullptr) << loadPrinted;
        const Matrix& m = f->barrierModel->placement;
        EXPECT_FLOAT_EQ(f->span, 1000.0f);
        EXPECT_TRUE(placedtest::Near(m.GetZAxis(), OrnVector3(0, 0, 1000)));
        EXPECT_NEAR(std::sqrt(m.GetXAxis().MagnitudeSquared()), c.x, 1e-4f);
        EXPECT_NEAR(std::sqrt(m.GetYAxis().MagnitudeSquared()), c.y, 1e-4f);
        EXPECT_TRUE(
            placedtest::Near(m.TransformPoint(OrnVector3(0, 0, -1)), OrnVector3(0, 0, -1000)));
    }
}

// Every fence of a type is culled by one box that reaches each one's partner: two fences
// facing opposite ways both keep theirs.
TEST_F(SeaFenceTest, TypeBoxReachesEveryFencesPartner) {
    Sea(Block("ConstantFence", 1, Pos(0, 0, 0) + "SecondaryTargetID = 2\n") +
        Block("Post", 2, Pos(0, 0, -1500)) +
        Block("ConstantFence", 3, Pos(500, 0, 0) + "SecondaryTargetID = 4\n") +
        Block("Post", 4, Pos(500, 0, 1500)));
    ElectricFence* f = PropAs<ElectricFence>(1);
    ASSERT_NE(f, nullptr);
    const BoundingVolume* b = f->descriptor->boundingVolume;
    ASSERT_NE(b, nullptr);
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        ElectricFence* e = PropAs<ElectricFence>(id);
        Matrix inverse;
        inverse.Inverse(e->matrix);
        const OrnVector3 partner =
            inverse.TransformPoint(e->secondaryTarget->matrix->GetTranslation());
        EXPECT_LE(b->min[2], partner.z);
        EXPECT_GE(b->min[2] + b->size[2], partner.z);
    }
}

// The timed fence: off for its first 6 s, then on and off by turns; "AlwaysOn" stays on; a
// switch-on due while the submarine sits in the gap waits until it has left, and the on phase
// counts from then.
TEST_F(SeaFenceTest, TimedFenceSwitchesByItsClock) {
    struct Case {
        const char* what;
        const char* lines;
        float at;
        bool on;
    } cases[] = {{"at 5.9 s", "", 5.9f, false},
                 {"at 6.1 s", "", 6.1f, true},
                 {"at 11.9 s", "", 11.9f, true},
                 {"at 12.1 s", "", 12.1f, false},
                 {"at 18.1 s", "", 18.1f, true},
                 {"always on at 30 s", "AlwaysOn = 1\n", 30, true},
                 {"short on", "TimeToStayOn = 1\n", 7.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElectricFence* f = Fence("Fence", c.lines);
        Seconds(f, c.at);
        EXPECT_EQ(f->on, c.on);
        EXPECT_EQ(f->collisionInfo.enabled, c.on);
    }
    ElectricFence* f = Fence("Fence");
    PlaceHero(OrnVector3(0, 0, 0));
    Drive(3, OrnVector3(0, 100, -500));
    Seconds(f, 7.0f);
    EXPECT_FALSE(f->on) << "the hull is in the gap";
    EXPECT_FALSE(f->collisionInfo.enabled);
    subMove.pos = OrnVector3(400, 100, -500);
    Frames({f}, 1);
    EXPECT_TRUE(f->on) << "on at once when the hull has left";
    Seconds(f, 5.9f);
    EXPECT_TRUE(f->on) << "the on phase counts from the late switch-on";
    Seconds(f, 0.2f);
    EXPECT_FALSE(f->on);
}

// The reset fence: "Open" turns it off; "resetTime" later it is on again and the controller
// gets Reset (42); 52 keeps it off for good. A disabled timed fence stays off too.
TEST_F(SeaFenceTest, ResetFenceRearmsAndResetsItsController) {
    Sea(Block("ResetFence", 1,
              Pos(0, 0, 0) + "SecondaryTargetID = 2\nresetTime = 5\nTargetControllerID = 5\n") +
        Block("Post", 2, Pos(0, 0, -1000)) + Block("SwitchBoard", 5, "SecondaryTargetID1 = 6\n") +
        Block("LitSwitch", 6, Pos(500, 0, 0)));
    ElectricFence* f = PropAs<ElectricFence>(1);
    auto* board = PropAs<Gate5BController>(5);
    auto* lit = PropAs<LightSwitch>(6);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->switches[0], lit);
    ASSERT_EQ(f->controller, board);
    EXPECT_TRUE(f->on);
    Bare(f, 53);
    EXPECT_FALSE(f->on);
    EXPECT_FALSE(f->collisionInfo.enabled);
    lit->hit = true;
    Seconds(f, 4.9f);
    EXPECT_FALSE(f->on);
    EXPECT_TRUE(lit->hit);
    Seconds(f, 0.2f);
    EXPECT_TRUE(f->on);
    EXPECT_FALSE(lit->hit) << "the switches were reset";
    Bare(f, 52);
    Seconds(f, 20.0f);
    EXPECT_FALSE(f->on) << "52 is for good";

    for (const char* type : {"Fence", "ConstantFence"}) {
        SCOPED_TRACE(type);
        ElectricFence* t = Fence(type);
        Bare(t, 52);
        Seconds(t, 7.0f);
        EXPECT_FALSE(t->on);
        EXPECT_FALSE(t->collisionInfo.enabled) << "a disabled fence never blocks";
    }
}

// The contact test of each subtype: the live barrier claims a sphere touching it, not one
// clear of it, and nothing while it is off; the gate claims when the hero's movement last
// touched it.
TEST_F(SeaFenceTest, ContactTestClaimsOnlyALiveBarrier) {
    ElectricFence* f = Fence("ConstantFence");
    EXPECT_TRUE(Claims(f, OrnVector3(20, 0, -500)));
    EXPECT_FALSE(Claims(f, OrnVector3(300, 0, -500)));
    Bare(f, 53);
    EXPECT_FALSE(Claims(f, OrnVector3(20, 0, -500))) << "no claim while off";

    f = Fence("Fence");
    EXPECT_FALSE(Claims(f, OrnVector3(20, 0, -500))) << "a timed fence starts off";
    Seconds(f, 6.1f);
    EXPECT_TRUE(Claims(f, OrnVector3(20, 0, -500)));

    f = Fence("LaserGate", "", "GatePost");
    PlaceHero(OrnVector3(0, 0, -500));
    EXPECT_FALSE(Claims(f, OrnVector3(0, 0, -500)));
    hero.movement.wallProp = f;
    EXPECT_TRUE(Claims(f, OrnVector3(0, 0, -500)));
}

// The submarine's touch hurts its driver once a fence is live; a mount that is not the "SUB",
// or no touch, hurts nobody.
TEST_F(SeaFenceTest, TouchingTheLiveFenceHurtsTheSubmarinesDriver) {
    struct Case {
        const char* what;
        bool sub;
        bool touches;
        int health;
    } cases[] = {{"the sub touches", true, true, 2},
                 {"the sub clear", true, false, 3},
                 {"another mount touches", false, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElectricFence* f = Fence("ConstantFence");
        PlaceHero(OrnVector3(0, 0, 0));
        Drive(c.sub ? 3 : 2, OrnVector3(300, 100, -500));
        if (!c.sub) PropAs<NyxProp>(2)->collisionInfo.owner = PropAs<NyxProp>(2);
        subMove.wallProp = c.touches ? f : nullptr;
        Frames({f}, 1);
        EXPECT_EQ(Health(), c.health);
    }
}

// The laser gate: four lasers between the posts' points (15 up) with sparks while the hero is
// within 8000; his touch hurts him unless the shield is up or he is invincible.
TEST_F(SeaFenceTest, LaserGateDrawsWithinReachAndHurtsOnFoot) {
    ElectricFence* f = Fence("LaserGate", "", "GatePost");
    PlaceHero(OrnVector3(0, 0, 7990));
    Frames({f}, 1);
    ASSERT_EQ(Pulses(), kFenceLasers);
    const ElectricFencePulse& p = gb.electricFenceEffect->top[kFenceLasers - 1];
    EXPECT_TRUE(placedtest::Near(p.from, OrnVector3(0, 115, 0)));
    EXPECT_TRUE(placedtest::Near(p.to, OrnVector3(0, 115, -1000)));
    EXPECT_GT(light.asked, 0) << "sparks";
    MoveHero(OrnVector3(0, 0, 8010));
    Frames({f}, 1);
    EXPECT_EQ(Pulses(), 0) << "beyond 8000";

    struct Case {
        const char* what;
        bool shield;
        bool invincible;
        int health;
    } cases[] = {
        {"plain", false, false, 2}, {"shield up", true, false, 3}, {"invincible", false, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heal();
        MoveHero(OrnVector3(0, 0, -500));
        hero.movement.wallProp = f;
        hero.shield.active = c.shield;
        gb.invincible = c.invincible;
        Frames({f}, 1);
        EXPECT_EQ(Health(), c.health);
        hero.shield.active = false;
        gb.invincible = false;
    }
    hero.movement.wallProp = nullptr;
    Heal();
    MoveHero(OrnVector3(0, 0, 9000));
    hero.movement.wallProp = f;
    Frames({f}, 1);
    EXPECT_EQ(Health(), 3) << "out of reach";
}

// Its sound plays while on: 294 for the fences, 460 for the gate.
TEST_F(SeaFenceTest, HumsWhileOn) {
    ElectricFence* f = Fence("Fence");
    Seconds(f, 5.0f);
    EXPECT_EQ(Count("sound 294"), 0) << "off";
    Seconds(f, 1.5f);
    EXPECT_GT(Count("sound 294"), 0);
    f = Fence("LaserGate", "", "GatePost");
    Frames({f}, 1);
    EXPECT_GT(Count("sound 460"), 0);
}

// Bad keys: a subtype outside 0..3 is a timed fence, negative times are 0, a partner that is
// the fence itself, stands at its place or is no gate post gives no barrier; each is named.
TEST_F(SeaFenceTest, BadKeysAreNamedAndMadeHarmless) {
    ElectricFence* f = Fence("OddFence");
    EXPECT_EQ(f->Subtype(), kFenceTimed);
    EXPECT_NE(loadPrinted.find("\"subtype\" 9 is not 0 to 3"), std::string::npos) << loadPrinted;
    f = Fence("Fence", "TimeToStayOn = -2\nTimeToStayOff = -1\nresetTime = -3\n");
    EXPECT_EQ(f->timeToStayOn, 0.0f);
    EXPECT_EQ(f->timeToStayOff, 0.0f);
    EXPECT_EQ(f->resetTime, 0.0f);
    EXPECT_NE(loadPrinted.find("\"TimeToStayOn\" -2 is below 0"), std::string::npos);

    struct Case {
        const char* what;
        std::string level;
        const char* warning;
    } cases[] = {
        {"itself", Block("ConstantFence", 1, Pos(0, 0, 0) + "SecondaryTargetID = 1\n"),
         "names the fence itself"},
        {"same place",
         Block("ConstantFence", 1, Pos(0, 0, 0) + "SecondaryTargetID = 2\n") +
             Block("Post", 2, Pos(0, 0, 0)),
         "stands at the same place"},
        {"no gate post",
         Block("LaserGate", 1, Pos(0, 0, 0) + "SecondaryTargetID = 2\n") +
             Block("Post", 2, Pos(0, 0, -1000)),
         "is not an OtherElectricFence"},
        {"no controller",
         Block("ResetFence", 1, Pos(0, 0, 0) + "SecondaryTargetID = 2\nTargetControllerID = 2\n") +
             Block("Post", 2, Pos(0, 0, -1000)),
         "is not a gate switch controller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sea(c.level + Block("ElectricFenceEffect", 4, ""));
        f = PropAs<ElectricFence>(1);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(loadPrinted.find(c.warning), std::string::npos) << loadPrinted;
        EXPECT_EQ(f->controller, nullptr);
        if (std::string(c.what) != "no controller") {
            EXPECT_EQ(f->barrierModel, nullptr);
            Frames({f}, 2);
            EXPECT_EQ(Pulses(), 0);
        }
    }
}

// The rows: every frame within 2000 of the hero, every 5th frame to 3000, every 10th beyond;
// each call runs the row clock three frame times.
TEST_F(SeaFenceTest, RowsThinWithTheHerosDistance) {
    struct Case {
        float distance;
        int everyNth;
    } cases[] = {{1000, 1}, {2500, 5}, {3500, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ElectricFence* f = Fence("ConstantFence");
        PlaceHero(OrnVector3(c.distance, 0, 0));
        int framesWithRows = 0;
        for (int i = 0; i < 20; i++) {
            const int before = light.asked;
            Frames({f}, 1);
            framesWithRows += light.asked > before;
        }
        EXPECT_EQ(framesWithRows, 20 / c.everyNth);
    }
    ElectricFence* f = Fence("ConstantFence");
    PlaceHero(OrnVector3(0, 0, 0));
    const float before = f->rowClock;
    light.made.clear();
    light.data.clear();
    f->DrawTopRowParticles(false);
    EXPECT_FALSE(light.made.empty());
    EXPECT_FLOAT_EQ(f->rowClock - before, 3.0f / 64.0f);
    for (const OrnParticle& p : light.made) {
        EXPECT_GE(-p.position.z, 100.0f);
        EXPECT_LT(-p.position.z, 900.0f);
        EXPECT_FLOAT_EQ(p.position.y, 350.0f);
    }
}

// In its last 2 s off, the rows build up from the post, 10 units further for each particle;
// after the next switch-off they start again from the post.
TEST_F(SeaFenceTest, RowsBuildUpFromThePost) {
    ElectricFence* f = Fence("Fence");
    PlaceHero(OrnVector3(0, 0, 0));
    Seconds(f, 3.9f);
    EXPECT_EQ(light.asked, 0) << "no rows while more than 2 s off";
    Seconds(f, 0.2f);
    ASSERT_GT(light.made.size(), 2u);
    for (size_t i = 0; i < light.made.size(); i++)
        EXPECT_LE(-light.made[i].position.z, 1.0f + 10.0f * float(i)) << i;
    EXPECT_GT(f->buildUp, 0.0f);
    Seconds(f, 1.9f + 6.0f + 0.6f);
    EXPECT_FALSE(f->on);
    EXPECT_EQ(f->buildUp, 0.0f) << "starts from the post again";
}

// The pulse fades up in 0.5 s when the fence goes live and down in 0.5 s after, and black
// pulses are still queued; a disabled fence draws its model only.
TEST_F(SeaFenceTest, PulseFadesAndDisabledFenceDrawsNothingMore) {
    ElectricFence* f = Fence("Fence");
    Frames({f}, 1);
    ASSERT_EQ(Pulses(), 1);
    EXPECT_FLOAT_EQ(gb.electricFenceEffect->top->colour.x, 1.0f - 2.0f / 64.0f) << "fading out";
    Seconds(f, 0.5f);
    EXPECT_TRUE(placedtest::Near(gb.electricFenceEffect->top->colour, OrnVector4(0, 0, 0, 1)));
    Seconds(f, 5.5f);
    ASSERT_TRUE(f->on);
    Seconds(f, 0.25f);
    EXPECT_NEAR(f->colour.x, 0.5f, 0.07f) << "half way, within two frames";
    Seconds(f, 0.3f);
    EXPECT_EQ(f->colour.x, 1.0f);
    Seconds(f, 6.0f);
    ASSERT_FALSE(f->on);
    Seconds(f, 0.6f);
    EXPECT_EQ(f->colour.x, 0.0f);
    EXPECT_EQ(Pulses(), 1) << "a black pulse is queued";

    Bare(f, 52);
    light.asked = 0;
    EXPECT_EQ(DrawnBy(f).size(), 1u);
    Frames({f}, 5);
    EXPECT_EQ(Pulses(), 0);
    EXPECT_EQ(light.asked, 0);
}

} // namespace
} // namespace seapiecestest
