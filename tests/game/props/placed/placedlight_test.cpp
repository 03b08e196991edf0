// The omni light prop and the curtain: the light's colour lines, its fading on and off, the
// target it follows and a full light pool; the cloth's size from its box and placement, its
// forces, the hero's sphere and the wall.
#include "tests/game/props/placedfixture.h"

#include <cmath>
#include <vector>

#include "engine/render/omnilight.h"

namespace {

using namespace placedtest;

const char* const kLightType = "[Light]\nalias = CLS_OmniLightProp\nType = global\n";

class LightTest : public PlacedTest {
  protected:
    // `lines` goes inside the light's own block, while `more` follows it as whole further blocks.
    // A missing prop only fails an EXPECT, so the null pointer still reaches the caller.
    OmniLightProp* LoadLight(const std::string& lines, const std::string& more = "") {
        Load("[Light]\n{\nID = 1\n" + lines + "}\n" + more,
             std::string(kLightType) +
                 "[Basket]\nalias = CLS_BurningBasket\nModel = points\nType = global\n");
        OmniLightProp* light = PropAs<OmniLightProp>(1);
        EXPECT_NE(light, nullptr);
        return light;
    }
};

// "color" counts only when "alpha" follows it directly, both spelled in lower case; the
// line after "color" is read all the same.
TEST_F(LightTest, ColourCountsOnlyWithAnAlphaLineRightAfterIt) {
    struct Case {
        const char* lines;
        OrnVector4 colour;
        float radius;
    };
    // The last rows show the limits: colour 2, -1, 0.5 with alpha 3 is clamped per component to 1,
    // 0, 0.5, 1, and a radius of 0 or -20 is raised to 1.
    const Case cases[] = {
        {"color = 0.2, 0.4, 0.6\nalpha = 0.5\n", {0.2f, 0.4f, 0.6f, 0.5f}, 500.0f},
        {"color = 0.2, 0.4, 0.6\nradius = 300\n", {1, 1, 1, 1}, 300.0f},
        {"color = 0.2, 0.4, 0.6\nALPHA = 0.5\n", {1, 1, 1, 1}, 500.0f},
        {"Color = 0.2, 0.4, 0.6\nalpha = 0.5\n", {1, 1, 1, 1}, 500.0f},
        {"alpha = 0.5\n", {1, 1, 1, 1}, 500.0f},
        {"color = 0.2, 0.4, 0.6\n", {1, 1, 1, 1}, 500.0f},
        {"color = 2, -1, 0.5\nalpha = 3\n", {1.0f, 0.0f, 0.5f, 1.0f}, 500.0f},
        {"radius = 0\n", {1, 1, 1, 1}, 1.0f},
        {"radius = -20\n", {1, 1, 1, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        OmniLightProp* p = LoadLight(std::string("enabled = 1\n") + c.lines);
        EXPECT_TRUE(Near(p->targetColour, c.colour));
        EXPECT_EQ(p->radius, c.radius);
        ASSERT_NE(p->light, nullptr);
        EXPECT_TRUE(Near(p->light->colour, c.colour));
        // The light holds its range as a reciprocal: radius 300 gives 1/300. The lower limit of 1
        // keeps a radius of 0 from becoming a division by zero.
        EXPECT_FLOAT_EQ(p->light->inverseRange, 1.0f / c.radius);
        // The fixture is rebuilt by hand so that the next row loads into a fresh level; ending on
        // SetUp leaves the framework's own TearDown something to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(LightTest, SwitchedOffItDimsTwiceAFrameAndKeepsItsOnFlagUntilExactlyBlack) {
    OmniLightProp* p =
        LoadLight("enabled = 1\ncolor = 1, 0.5, 0.25\nalpha = 1\npos = 10, 20, 30\n");
    ASSERT_NE(p->light, nullptr);
    EXPECT_TRUE(p->light->enabled);
    EXPECT_TRUE(Near(p->light->position, OrnVector3(10, 20, 30)));
    Bare(p, kMsgDeactivate);
    Run(p, 1);
    // One step takes the fraction f = 0.5 / 64 = 0.0078125 off what is left, and a frame takes
    // two, so red falls from 1 to 0.9921875 squared, about 0.98444. A single step would leave
    // 0.9921875, far outside the tolerance.
    const float f = 0.5f * 1.0f / 64.0f;
    const float keep = (1.0f - f) * (1.0f - f);
    EXPECT_NEAR(p->light->colour.x, keep, 1e-6f) << "two steps of f, not one";
    EXPECT_NEAR(p->light->colour.y, 0.5f * keep, 1e-6f);
    EXPECT_EQ(p->light->colour.w, 1.0f) << "alpha goes to 1 when off";
    // Starts at 1 for the frame already run. The cap of 100000 lets a light that never goes out
    // fail the check after the loop instead of hanging the test.
    int frames = 1;
    while (p->light->enabled && frames < 100000) {
        EXPECT_TRUE(p->currentColour.x != 0.0f || p->currentColour.y != 0.0f ||
                    p->currentColour.z != 0.0f)
            << "still on only while not yet black";
        Run(p, 1);
        frames++;
    }
    EXPECT_GT(frames, 64 * 10) << "a slow fade keeps the light on for a long time";
    EXPECT_FALSE(p->light->enabled);
    // The tolerance is 0, so even a very dim remainder would fail: the fade has to end on exact
    // zeros, with alpha at 1.
    EXPECT_TRUE(Near(p->light->colour, OrnVector4(0, 0, 0, 1), 0.0f));
    // On again: back towards the colour.
    Bare(p, kMsgActivate);
    Run(p, 1);
    EXPECT_TRUE(p->light->enabled);
    EXPECT_GT(p->light->colour.x, 0.0f);
}

TEST_F(LightTest, AFadeSpeedOf120AtSixtyFramesASecondSwitchesAtOnce) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    struct Case {
        const char* speed;
        bool offAfterOneFrame;
    };
    // With a step of half the speed times the frame time, 120 gives 0.5 * 120 / 60 = 1, the whole
    // way at once. 500 gives more than 4 and must still land on the colour without overshooting.
    // 100 gives 0.833, and two steps leave a sixth of a sixth, 1/36.
    const Case cases[] = {{"120", true}, {"500", true}, {"100", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        OmniLightProp* p = LoadLight(std::string("enabled = 1\nfadeSpeed = ") + c.speed + "\n");
        Bare(p, kMsgDeactivate);
        Run(p, 1);
        EXPECT_EQ(!p->light->enabled, c.offAfterOneFrame);
        Bare(p, kMsgActivate);
        Run(p, 1);
        EXPECT_EQ(p->light->colour.x == 1.0f, c.offAfterOneFrame);
        TearDown();
        SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    // A negative speed is 0: the light never fades.
    OmniLightProp* still = LoadLight("enabled = 1\nfadeSpeed = -3\n");
    EXPECT_EQ(still->fadeSpeed, 0.0f);
    Bare(still, kMsgDeactivate);
    Run(still, 100);
    EXPECT_EQ(still->light->colour.x, 1.0f);
}

TEST_F(LightTest, StartingOffItsAlphaIsZeroAndItFadesIn) {
    OmniLightProp* p = LoadLight("color = 0.5, 0.5, 0.5\nalpha = 0.8\n");
    EXPECT_FALSE(p->light->enabled);
    EXPECT_EQ(p->light->colour.w, 0.0f);
    EXPECT_EQ(p->currentColour.w, 0.0f);
    // Not switched on, it gives no light on its first frames.
    Run(p, 3);
    EXPECT_EQ(p->light->colour.x, 0.0f);
    EXPECT_EQ(p->light->colour.y, 0.0f);
    EXPECT_EQ(p->light->colour.z, 0.0f);
    Bare(p, kMsgActivate);
    Run(p, 1);
    EXPECT_TRUE(p->light->enabled);
    EXPECT_GT(p->light->colour.w, 0.0f);
    EXPECT_LT(p->light->colour.w, 0.8f);
}

TEST_F(LightTest, ItFollowsItsTarget100AboveItAndStaysPutWithout) {
    OmniLightProp* p =
        LoadLight("enabled = 1\npos = 5, 5, 5\n", "[Basket]\n{\nID = 7\npos = 300, 20, -40\n}\n");
    p->target = PropAs<OrnProp>(7);
    ASSERT_NE(p->target, nullptr);
    Run(p, 1);
    EXPECT_TRUE(Near(p->light->position, OrnVector3(300.0f, 120.0f, -40.0f)));
    TearDown();
    SetUp();
    // No prop in this level has the ID 9, so the target stays null and the light keeps its loaded
    // position.
    OmniLightProp* alone = LoadLight("enabled = 1\npos = 5, 5, 5\ntargetID = 9\n");
    EXPECT_EQ(alone->target, nullptr);
    Run(alone, 3);
    EXPECT_TRUE(Near(alone->light->position, OrnVector3(5, 5, 5)));
}

TEST_F(LightTest, FromAFullPoolItGetsNoLightAndWritesNothing) {
    std::vector<OmniLight*> taken;
    while (OmniLight* l = OmniLight_Create())
        taken.push_back(l);
    ASSERT_EQ(OmniLight_Count(), int(kOmniLightCount));
    OmniLightProp* p = LoadLight("enabled = 1\ncolor = 1, 0, 0\nalpha = 1\n");
    EXPECT_EQ(p->light, nullptr);
    EXPECT_NE(loadPrinted.find("lights are taken"), std::string::npos);
    Run(p, 5);
    Bare(p, kMsgDeactivate);
    Run(p, 5);
    // The test never switched these lights on, so an enabled flag or any red here would be the
    // prop writing into a light it does not own.
    for (OmniLight* l : taken) {
        EXPECT_FALSE(l->enabled);
        EXPECT_EQ(l->colour.x, 0.0f);
    }
    for (OmniLight* l : taken)
        OmniLight_Destroy(l);
}

// ---- the curtain ----

const char* const kCurtainType = "[Curtain]\nalias = CLS_CurtainProp\nType = global\n";

class CurtainTest : public PlacedTest {
  protected:
    CurtainProp* LoadCurtain(const std::string& lines) {
        Load("[Curtain]\n{\nID = 1\n" + lines + "}\n", kCurtainType);
        CurtainProp* p = PropAs<CurtainProp>(1);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // The least distance of the cloth's nodes from a sphere's centre.
    static float Nearest(const CurtainProp* p, const OrnVector4& s) {
        float best = 1e30f;
        for (int i = 0; i < p->curtain.cols * p->curtain.rows; i++) {
            // The radius in s.w is left out: the result is the distance to the centre, which the
            // caller compares with the radius.
            const OrnVector3 d = p->curtain.grid[i]->pos - Xyz(s);
            best = std::fmin(best, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
        return best;
    }
};

TEST_F(CurtainTest, TheTopCornersAndHeightComeFromTheBoxAndThePlacement) {
    struct Case {
        const char* lines;
        OrnVector3 left, right;
        float height;
    };
    // Before placement the cloth's top corners lie at -50 and 50 across, 100 up and at z -100. In
    // the second row scale 2, 3 makes that -100 and 100 across and 300 up; in the third the half
    // turn about y swaps left and right and brings the cloth to z 100.
    const Case cases[] = {
        {"pos = 100, 0, 50\n", {50, 100, -50}, {150, 100, -50}, 100.0f},
        {"pos = 100, 0, 50\nscale = 2, 3, 1\n", {0, 300, -50}, {200, 300, -50}, 300.0f},
        {"pos = 0, 10, 0\nrot = 0, 3.14159265, 0\n", {50, 110, 100}, {-50, 110, 100}, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        CurtainProp* p = LoadCurtain(c.lines);
        EXPECT_TRUE(Near(Xyz(p->topLeft), c.left, 0.01f));
        EXPECT_TRUE(Near(Xyz(p->topRight), c.right, 0.01f));
        EXPECT_NEAR(p->height, c.height, 0.01f);
        EXPECT_EQ(p->matrix, &p->placement);
        EXPECT_EQ(p->curtain.cols, 11) << "10 cells across: 11 nodes";
        EXPECT_EQ(p->curtain.rows, 11);
        EXPECT_TRUE(Near(p->curtain.grid[0]->pos, c.left, 0.01f));
        TearDown();
        SetUp();
    }
}

TEST_F(CurtainTest, ThePullIsForceZeroAndTheWindForceOneOnlyWithWind) {
    struct Case {
        const char* wind;
        float range; // |x|, |z| of force 1; 0: never set
    };
    // The bound is twice the wind's size, whatever its sign: 3 and -3 both allow 6.
    const Case cases[] = {{"0", 0.0f}, {"3", 6.0f}, {"-3", 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wind);
        CurtainProp* p = LoadCurtain(std::string("pos = 0, 0, 0\nfWind = ") + c.wind + "\n");
        EXPECT_TRUE(Near(p->curtain.forces[0], OrnVector3(0, -15, 0)));
        bool moved = false;
        for (int i = 0; i < 20; i++) {
            Run(p, 1);
            const OrnVector3 w = p->curtain.forces[1];
            EXPECT_EQ(w.y, 0.0f);
            EXPECT_LE(std::fabs(w.x), c.range);
            EXPECT_LE(std::fabs(w.z), c.range);
            // Collected over all 20 frames: with wind some movement must show up, and without it
            // none in any frame.
            moved = moved || w.x != 0.0f;
        }
        EXPECT_EQ(moved, c.range > 0.0f);
        TearDown();
        SetUp();
    }
}

TEST_F(CurtainTest, TheHerosSpherePushesTheClothAndWithoutAHeroNothingDoes) {
    CurtainProp* p = LoadCurtain("pos = 0, 0, 0\nscale = 1, 2, 1\n");
    Run(p, 3);
    EXPECT_EQ(p->curtain.activeSpheres, 0);
    // The cloth hangs at z -100, so the hero stands in its plane; his sphere sits 100 above his
    // feet with radius 50, which puts its centre at height 150.
    PlaceHeroAt(OrnVector3(0.0f, 50.0f, -100.0f));
    Run(p, 1);
    EXPECT_EQ(p->curtain.activeSpheres, 1);
    EXPECT_TRUE(Near(p->heroSphere, OrnVector4(0.0f, 150.0f, -100.0f, 50.0f)));
    Run(p, 30);
    EXPECT_GE(Nearest(p, p->heroSphere), 48.0f) << "no node well inside the sphere";
}

TEST_F(CurtainTest, AWallKeepsTheClothOnItsFrontSide) {
    CurtainProp* p = LoadCurtain("pos = 0, 0, 100\nbWall = 1\n");
    // The allowed side is where -z + 100 >= 0, so the wall stands at z 100, while the cloth hangs
    // 100 in front of it at z 0.
    EXPECT_TRUE(Near(p->wallPlane, OrnVector4(0.0f, 0.0f, -1.0f, 100.0f)));
    EXPECT_EQ(p->curtain.activePlanes, 1);
    // The hero pushes from the front, towards the wall.
    PlaceHeroAt(OrnVector3(0.0f, 0.0f, -60.0f));
    // The hero ends at z -60 + 4 * 39 = 96, where his sphere of radius 50 reaches to 146, well
    // past the wall. The cloth is pressed against the wall and only the plane holds it back.
    for (int i = 0; i < 40; i++) {
        MoveHeroTo(OrnVector3(0.0f, 0.0f, -60.0f + 4.0f * float(i)));
        Run(p, 1);
    }
    for (int i = 0; i < p->curtain.cols * p->curtain.rows; i++)
        EXPECT_LE(p->curtain.grid[i]->pos.z, 100.001f) << "node " << i;
}

} // namespace
