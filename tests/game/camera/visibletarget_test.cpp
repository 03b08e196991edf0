// Keeping the character in sight (the hidden test, the search for a clear bearing, the turn and
// its easing out) and fading the props that stand between the eye and the character.
#include <cmath>

#include "engine/core/math/nyxmath.h"
#include "tests/game/camera/camerafixture.h"

using namespace camtest;

namespace {

struct FadingTarget : OrnProp {
    int fades = 0;
    void Message(OrnMessage* m) override { fades += m->id == kMsgCameraInTheWay; }
};

// The character at the origin (focus point (0, 80, 0)), the eye at (0, 110, 250) and a wall
// panel across z = 125 between them, from x0 to x1 and from y0 up.
struct VisibleTest : CameraTest {
    OrnCollisionManager manager;
    bool loaded = false;

    void TearDown() override {
        Destroy();
        if (loaded) manager.Deinit();
        CameraTest::TearDown();
    }
    void World(float x0, float x1, float y0) {
        coltest::MeshBuilder b;
        b.Floor(-2000, -2000, 2000, 2000, -500);
        b.Floor(1900, 1900, 2000, 2000, 2000); // the grid's height, for the props' items
        if (x1 > x0) {
            b.Tri(V(x0, y0, 125), V(x1, 2000, 125), V(x1, y0, 125));
            b.Tri(V(x0, y0, 125), V(x0, 2000, 125), V(x1, 2000, 125));
        }
        b.Save("world_allb");
        char* names[] = {const_cast<char*>("world")};
        manager.Init(names, -1, 16, nullptr, 1);
        OrnCollision_AddManager(&manager);
        loaded = true;
        Make(true);
        // The player has not turned the camera near here.
        camera->lastPlayerRotatePos = V(1000, 0, 0);
    }
    void Visible() { camera->NyxCamera::VisibleTargetUpdate(); }
};

// A bearing turned by a negative angle swings the eye towards this side of x.
float NegativeSideX() {
    return NyxMath_RotateVectorByYaw(V(0, 0, 1), -1.0f).x > 0.0f ? 1.0f : -1.0f;
}

// The panel blocks the bearings at +-18 degrees (where the rays cross z 125 at x +-40.6) and at
// 36 degrees on the positive side (x -+90.8), not at 36 degrees on the negative side: the
// search stops at step 2 with side -1 and the eye turns at 0.5 x 4.0 = 2.0 rad/s.
TEST_F(VisibleTest, AHiddenCharacterStartsATurnTowardsTheFirstClearBearing) {
    const float s = NegativeSideX();
    World(s > 0 ? -120.0f : -60.0f, s > 0 ? 60.0f : 120.0f, -500.0f);
    camera->safetyTests = 0;
    Visible();
    EXPECT_TRUE(camera->bVisibleTargetActive);
    EXPECT_EQ(camera->visibleTargetTurnSide, -1.0f);
    EXPECT_EQ(camera->safetyTests, 4) << "two steps, both sides each";
    EXPECT_FLOAT_EQ(camera->visibleTargetTurnRate, -0.5f);
    EXPECT_NEAR(camera->angleOffset, -2.0f / 60.0f, 1e-6f);
    // Still hidden: no new search, the turn goes on.
    camera->safetyTests = 0;
    Visible();
    EXPECT_EQ(camera->safetyTests, 0);
    EXPECT_NEAR(camera->angleOffset, -4.0f / 60.0f, 1e-6f);
}

TEST_F(VisibleTest, NoTurnWhenOnlyTheUpperRayIsBlockedOrNoBearingIsClear) {
    // The panel's foot at 80: the upper ray crosses z 125 at y 95 (blocked), the lower one,
    // from 60 further down, at y 65 (clear).
    World(-2000.0f, 2000.0f, 80.0f);
    Visible();
    EXPECT_FALSE(camera->bVisibleTargetActive);
    EXPECT_EQ(camera->angleOffset, 0.0f);
    Destroy();
    manager.Deinit();
    loaded = false;
    // A panel wide enough to block every bearing up to 72 degrees: "No safe point", no turn,
    // and the next frame searches again.
    World(-2000.0f, 2000.0f, -500.0f);
    camera->safetyTests = 0;
    Visible();
    EXPECT_FALSE(camera->bVisibleTargetActive);
    EXPECT_EQ(camera->safetyTests, 8);
    EXPECT_EQ(camera->angleOffset, 0.0f);
    Visible();
    EXPECT_EQ(camera->safetyTests, 16);
}

// Visible again: the rate decays by (1 - k)^2 per frame with k = 0.5 x 13.1 / 60 and is
// dropped within 0.01 of 0, after 17 frames at 60 frames per second.
TEST_F(VisibleTest, TheTurnEasesOutInSeventeenFrames) {
    World(0.0f, 0.0f, 0.0f);
    camera->bVisibleTargetActive = true;
    camera->visibleTargetTurnRate = 0.5f;
    int frames = 0;
    while (camera->bVisibleTargetActive && frames < 100) {
        Visible();
        frames++;
    }
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(camera->visibleTargetTurnRate, 0.0f);
}

// The player's own turn takes precedence: a running turn stops at once while the character
// stays where the player turned; a state without the flag does the same.
TEST_F(VisibleTest, PlayerControlAndTheStateFlagStopTheTurn) {
    World(-2000.0f, 2000.0f, -500.0f);
    for (int variant = 0; variant < 2; variant++) {
        camera->bVisibleTargetActive = true;
        camera->visibleTargetTurnRate = 0.5f;
        camera->angleOffset = 0.0f;
        if (variant == 0) {
            camera->lastPlayerRotatePos = V(0, 0, 0);
        } else {
            camera->lastPlayerRotatePos = V(500, 0, 0);
            camera->userStateFlags &= ~unsigned(NyxCamera::KeepTargetVisible);
        }
        Visible();
        EXPECT_FALSE(camera->bVisibleTargetActive) << variant;
        EXPECT_EQ(camera->angleOffset, 0.0f) << variant;
    }
}

// Props on the line from the eye (z 600) to the character: faded ones get 215, every record is
// on again afterwards, and the answer says whether something the camera does not ignore
// remains in the way.
struct FadeTest : VisibleTest {
    FadingTarget props[10];
    OrnCollisionInfo infos[10];
    OrnVector3 at[10];

    void Props(int count, const u32* flags, float spacing = 50.0f) {
        for (int i = 0; i < count; i++) {
            infos[i] = {0, true, &props[i], nullptr};
            at[i] = V(0, 100, 550.0f - spacing * float(i));
            manager.AddSphere(&at[i], 10.0f, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC,
                              &infos[i], flags[i]);
        }
    }
    bool Walk() { return camera->NyxCamera::FadeOutPropsUpdate(V(0, 100, 600), V(0, 100, 0)); }
};

TEST_F(FadeTest, FadingPropsAreToldAndPassedThrough) {
    World(0.0f, 0.0f, 0.0f);
    desc.fadeMaterialID = 0x10;
    desc.noCollideMaterialID = 0x20;
    const u32 flags[] = {0x30, 0x30, 0x1, 0x10};
    Props(2, flags);
    EXPECT_FALSE(Walk()) << "both carry the pass-through bit";
    EXPECT_EQ(props[0].fades, 1);
    EXPECT_EQ(props[1].fades, 1);
    EXPECT_TRUE(infos[0].enabled && infos[1].enabled);
    Destroy();
    manager.Deinit();
    loaded = false;
    // A prop the camera does not ignore behind them blocks, and the walk still reaches the
    // fading prop behind that.
    World(0.0f, 0.0f, 0.0f);
    Props(4, flags);
    for (FadingTarget& p : props)
        p.fades = 0;
    EXPECT_TRUE(Walk());
    const int expected[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(props[i].fades, expected[i]) << i;
        EXPECT_TRUE(infos[i].enabled) << i;
    }
    // Without the state's flag: nothing is told and the view is clear.
    for (FadingTarget& p : props)
        p.fades = 0;
    camera->userStateFlags &= ~unsigned(NyxCamera::FadeOutProps);
    EXPECT_FALSE(Walk());
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(props[i].fades, 0);
}

TEST_F(FadeTest, TheWalkStopsAtLevelGeometryAndAfterEightSurfaces) {
    // A level panel at z 125 between the fifth and sixth props of nine, 100 apart.
    World(-2000.0f, 2000.0f, -500.0f);
    desc.fadeMaterialID = 0x10;
    desc.noCollideMaterialID = 0x10;
    u32 flags[10];
    for (u32& f : flags)
        f = 0x10;
    Props(9, flags, 100.0f);
    EXPECT_TRUE(Walk());
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(props[i].fades, at[i].z > 125.0f ? 1 : 0) << i;
    Destroy();
    manager.Deinit();
    loaded = false;
    // No panel: the first eight are reached and the ninth is not.
    World(0.0f, 0.0f, 0.0f);
    Props(9, flags);
    for (FadingTarget& p : props)
        p.fades = 0;
    EXPECT_FALSE(Walk());
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(props[i].fades, i < 8 ? 1 : 0) << i;
        EXPECT_TRUE(infos[i].enabled);
    }
}

} // namespace
