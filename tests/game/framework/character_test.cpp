// The character base: its movement defaults and sound-range override, the camera fade and
// the draw flags that follow it, loading (group bits, the "w6b" hero without animation) and
// Reset.
#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/engine/render/modelfixture.h"
#include "game/camera/gamecamera.h"

namespace {

TEST(CharacterDescriptorTest, FillsTheCharacterDefaultsAndKeepsAnOverrideOn) {
    // The expected values come from Init writing them. Value-initialising the descriptor first
    // means a field Init skipped would read 0 and fail its row, except where 0 is itself expected.
    CharacterDescriptor d{};
    d.Init();
    const MovementObjectDescriptor& m = d.movement;
    // All fields go through double so one table can hold floats, counts and masks; widening is
    // exact, so EXPECT_EQ needs no tolerance. The integer fields need the double() cast because
    // integer to floating inside braces is a narrowing conversion. The expected pi is a float
    // literal, since the double value of pi would differ.
    struct Case {
        const char* field;
        double value, expected;
    } cases[] = {
        {"radius", m.radius, 45},
        {"maxSpeed", m.maxSpeed, 2000},
        {"turnRate", m.turnRate, 9},
        {"centreHeight", m.centreHeight, 55},
        {"gravity", m.gravity, -980},
        {"steerRate", m.steerRate, 0},
        {"unused", m.unused, 0},
        {"collisionFlags", double(m.collisionFlags), 0x13},
        {"skipMask", double(m.skipMask), 0x10000100},
        {"motionFlags", double(m.motionFlags), 5},
        {"mode", double(m.mode), 0},
        {"drag", m.drag, 0},
        {"angularDrag", m.angularDrag, double(3.1415927f)},
        {"slideIterations", double(m.slideIterations), 1},
        {"unstickIterations", double(m.unstickIterations), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
    EXPECT_EQ(d.soundRangeOverride, 0.0f);

    // The rows share one descriptor and must run in this order. On with 300 stores 300, on again
    // with 500 keeps 300, off clears to 0 whatever range is passed, and only then does 500 take
    // hold.
    struct Step {
        bool on;
        float range, after;
    } steps[] = {
        {true, 300, 300}, {true, 500, 300}, {false, 42, 0}, {false, 42, 0}, {true, 500, 500}};
    for (const Step& s : steps) {
        d.SetSoundRangeOverride(s.on, s.range);
        EXPECT_EQ(d.soundRangeOverride, s.after) << s.on << " " << s.range;
    }
}

// A character with no model or collision, only a placement matrix and a camera eye that the tests
// move directly.
struct CharacterFixture : ::testing::Test {
    CharacterDescriptor desc{};
    Character c;
    Matrix place = Matrix::identity;
    GameCamera camera{};
    NyxCameraPoint eye{}; // the camera's eye point
    float savedDt = 0;
    GameCamera* savedCamera = nullptr;

    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        savedCamera = gb.camera;
        desc.Init();
        c.descriptor = &desc;
        c.Init();
        // Attached after Init, so the tests read and move `place` whatever Init does to the
        // pointer.
        c.matrix = &place;
        // The distance check sees the camera through this point, so eye.Reset moves the camera
        // without running a camera update.
        camera.pSource = &eye;
    }
    // Both globals outlive the fixture; gb.camera would otherwise keep pointing at the destroyed
    // `camera` member.
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        gb.camera = savedCamera;
    }
    // Runs a single fade step from a chosen state. It overwrites both the fade and its target, so
    // no table row depends on the one before.
    float FadeOnce(float from, float to, float dt) {
        gUpdateTimeDelta = dt;
        c.fade = from;
        c.fadeTarget = to;
        c.FadeCharacter();
        return c.fade;
    }
};

TEST_F(CharacterFixture, FadeEasesTwiceAndSnapsNearTheTarget) {
    // The rate k is 3 * dt fading in and 6 * dt fading out, and two easings leave (1-k)^2 of the
    // gap. At 1/60 s that is 0.95^2 = 0.9025 in and 0.9^2 = 0.81 out. From 0.79 the step reaches
    // about 0.8105, past 0.8, so it ends at 1; 0.0115 falls to about 0.0093 and ends at 0. At half
    // a second an unlimited k of 3 would leave (1-3)^2 = 4 instead of the expected 0.
    struct Case {
        const char* what;
        float from, to, dt, after;
    } cases[] = {
        {"in from 0 at 1/60: k 0.05", 0, 1, 1.0f / 60, 0.0975f},
        {"in, just under the snap", 0.7f, 1, 1.0f / 60, 0.7f + 0.0975f * 0.3f},
        {"in, above 0.8: snaps to 1", 0.79f, 1, 1.0f / 60, 1},
        {"out from 1 at 1/60: k 0.1", 1, 0, 1.0f / 60, 0.81f},
        {"out, below 0.01: snaps to 0", 0.0115f, 0, 1.0f / 60, 0},
        {"in at a third of a second: done", 0, 1, 1.0f / 3, 1},
        {"out at half a second: done", 1, 0, 0.5f, 0},
        {"out at 1/6 s: k 1 also", 1, 0, 1.0f / 6, 0},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(FadeOnce(k.from, k.to, k.dt), k.after, 1e-6f) << k.what;
}

TEST_F(CharacterFixture, FadesOutWithinOneHundredFortyOfTheCamera) {
    place.SetTranslation(OrnVector3(10, 20, 30));
    gb.camera = nullptr;
    // Starts at 0 so that the 1 expected below shows the call itself set the target.
    c.fadeTarget = 0;
    c.CheckForCameraCollision();
    EXPECT_EQ(c.fadeTarget, 1.0f) << "no camera";
    gb.camera = &camera;
    // The distance is measured from (10, 120, 30), 100 above the placement, and 140 itself still
    // counts as near. The last camera is 84 across and 112 down from the feet, exactly 140, but
    // about 228 from the raised point.
    struct Case {
        OrnVector3 camera;
        float target;
    } cases[] = {{OrnVector3(10, 120, 170), 0}, // exactly 140 from 100 above the feet
                 {OrnVector3(10, 120, 170.01f), 1},
                 {OrnVector3(10, 20, 30), 0},   // at the feet: 100 away
                 {OrnVector3(94, -92, 30), 1}}; // 140 from the feet, not from 100 above
    // The expected targets alternate from the 1 left by the check without a camera, so a call that
    // left the target alone would fail each row.
    for (const Case& k : cases) {
        eye.Reset(k.camera);
        c.CheckForCameraCollision();
        EXPECT_EQ(c.fadeTarget, k.target) << k.camera.x << " " << k.camera.y << " " << k.camera.z;
    }
}

TEST_F(CharacterFixture, DrawFlagsFollowTheFadeAndTheAlpha) {
    // The character starts with only one of the two descriptor bits, so finding both after Draw
    // shows that the other was copied over.
    desc.flags = kPropPrelit | kPropNotUpdated;
    c.flags = kPropPrelit;
    c.fade = 0.5f;
    c.Draw();
    EXPECT_EQ(c.flags, kPropPrelit | kPropNotUpdated | kCharacterFadedFlag);
    c.fade = 1;
    c.alpha = 0.5f;
    // Clearing the flags drops the faded bit of the first Draw and forces the descriptor's bits to
    // come from this one.
    c.flags = 0;
    c.Draw();
    EXPECT_EQ(c.flags, kPropPrelit | kPropNotUpdated | kCharacterAlphaFlag);
    // Back at full: 0x4000 and 0x4 are the descriptor's again, 0x80 stays.
    c.alpha = 1;
    // Set by hand although the fade is full, so Draw has to clear it. The not-updated bit is also
    // still set from the previous Draw and must go, because the descriptor loses it on the next
    // line.
    c.flags |= kCharacterFadedFlag;
    desc.flags = kPropPrelit;
    c.Draw();
    EXPECT_EQ(c.flags, u32(kPropPrelit) | kCharacterAlphaFlag);
}

TEST_F(CharacterFixture, LoadingAddsTheGroupBitsAndResetClearsTheDistance) {
    // The two low bits must survive: loading ORs in 0x00C00000 and does not replace the mask.
    c.groupMask = 0x3;
    c.LoadDone();
    EXPECT_EQ(c.groupMask, 0x00C00003u);
    EXPECT_EQ(c.fade, 1.0f);
    EXPECT_EQ(c.fadeTarget, 1.0f);
    EXPECT_EQ(c.movement.radius, 45.0f);
    // The movement points into the descriptor instead of owning a copy, so the descriptor must
    // outlive the character.
    EXPECT_EQ(c.movement.descriptor, &desc.movement);
    // This radius lives in the descriptor, so Reset changes it for whatever else uses the same
    // descriptor.
    desc.cullRadius = 75;
    c.Reset();
    EXPECT_EQ(desc.cullRadius, 0.0f);
    c.Deinit();
}

// An animation step's root motion goes into world axes through the placement's rotation; the
// placement's translation never adds to it, and w passes as stepped.
TEST(CharacterRootMotion, RotatesTheStepIntoWorldAxes) {
    Matrix moved = Matrix::identity;
    moved.SetTranslation(OrnVector3(100, 200, 300));
    Matrix quarter = Matrix::identity; // x to -z, z to x
    quarter.SetXAxis(OrnVector3(0, 0, -1));
    quarter.SetZAxis(OrnVector3(1, 0, 0));
    quarter.SetTranslation(OrnVector3(-50, 0, 7));
    Matrix half = Matrix::identity; // the demo character's start: yaw pi
    half.SetRotationYaw(3.14159265f);
    Matrix tilted = Matrix::identity; // leaning back on a 3-4-5 slope
    tilted.SetYAxis(OrnVector3(0, 0.6f, 0.8f));
    tilted.SetZAxis(OrnVector3(0, -0.8f, 0.6f));
    // World motion is step.x * X axis + step.y * Y axis + step.z * Z axis. Under the quarter turn
    // (1, 0, 2) gives (0, 0, -1) + (2, 0, 0) = (2, 0, -1). Tilted, 10 * (0, 0.6, 0.8) + 5 * (0,
    // -0.8, 0.6) = (0, 2, 11), plus 4 along x. The rows hold references, so the matrices must
    // outlive the table.
    struct Case {
        const char* what;
        const Matrix& placement;
        OrnVector4 step, world;
    } cases[] = {
        {"moved only", moved, {1, 2, 3, 0.5f}, {1, 2, 3, 0.5f}},
        {"a quarter turn", quarter, {1, 0, 2, 1.0f / 30}, {2, 0, -1, 1.0f / 30}},
        {"a half turn", half, {3, 0, 5, 0}, {-3, 0, -5, 0}},
        {"tilted", tilted, {4, 10, 5, 1}, {4, 2, 11, 1}},
        {"no step", quarter, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        OrnVector4 w = Character_RootMotionToWorld(k.placement, k.step);
        // The axes allow a small error, as a float pi does not turn by exactly half; w is compared
        // exactly because it is not computed with.
        EXPECT_NEAR(w.x, k.world.x, 1e-5f) << k.what;
        EXPECT_NEAR(w.y, k.world.y, 1e-5f) << k.what;
        EXPECT_NEAR(w.z, k.world.z, 1e-5f) << k.what;
        EXPECT_EQ(w.w, k.world.w) << k.what;
    }
}

// The hero's model in "w6b" is made without its animation; other characters keep theirs.
struct SpecialModel : ModelTest {
    // Pairs with the Init in the test body; placed here, it also runs when an ASSERT leaves the
    // test early.
    void TearDown() override {
        gb.gameStateData.Deinit();
        ModelTest::TearDown();
    }
};

TEST_F(SpecialModel, TheHeroInW6bHasNoAnimationOthersKeepTheirs) {
    AddModel("fig", "node fig_Root 0 0 0\no body\nusemtl red\nv 0 0 0\nvw fig_Root\n"
                    "v 1 0 0\nvw fig_Root\nv 0 1 0\nvw fig_Root\nf 1 2 3\n");
    AddAnim("fig", "node fig_Root - 0 0 0\nkey fig_Root 0 0 1 0 0 0 0 1\n"
                   "key fig_Root 10 0 1 0 0 0 0 1\n");
    Start();
    gb.gameStateData.Init();
    // Both the level and the name must match: the second row changes only the name, the third has
    // the hero's name in another level.
    struct Case {
        int level;
        const char* name;
        bool special;
    } cases[] = {{11, "Dorvin", true}, {11, "Rusko", false}, {10, "DORVIN", false}};
    for (const Case& k : cases) {
        gb.gameStateData.SetCurrentLevel(k.level);
        CharacterDescriptor d{};
        d.Init();
        d.name = const_cast<char*>(k.name);
        d.model = Model::Create("fig", "fig");
        ASSERT_NE(d.model, nullptr);
        // Gives the descriptor an animation in every row, so a null one on the character's model
        // comes from the special case and not from missing data.
        d.animation = d.model->animation;
        Character c;
        c.descriptor = &d;
        c.Init();
        c.CreateGeometry();
        ASSERT_NE(c.model, nullptr) << k.name;
        EXPECT_EQ(c.specialModel, k.special) << k.name << " " << k.level;
        EXPECT_EQ(c.model->animation == nullptr, k.special) << k.name << " " << k.level;
        c.LoadDone();
        c.OnPropSwapIn();
        // A marker value: 7 left after Update means the root motion was not written, 0 means
        // Update stored an empty step.
        c.rootMotion = OrnVector4(7, 7, 7, 7);
        gUpdateTimeDelta = 1.0f / 30;
        c.Update();
        if (k.special)
            EXPECT_EQ(c.rootMotion.x, 7.0f) << "no root motion in w6b";
        else
            EXPECT_EQ(c.rootMotion.x, 0.0f) << "a step without a running animation moves nothing";
        // The character lets go of what it built before the descriptor's model, which the test
        // created, is destroyed.
        c.Deinit();
        d.model->Destroy();
    }
}

// A deck (a sphere of 60) that lifts its rider, whose own sphere (30, centred 60 above his
// feet, as an enemy's) follows him only when the collision world refreshes, as the deck's does.
struct CharacterOnDeck : coltest::CollisionTest {
    OrnCollisionManager mgr;
    // Guards TearDown, which must not deinitialise a manager that SetUp never reached.
    bool live = false;
    CharacterDescriptor riderType{};
    Character rider;
    OrnProp deck;
    OrnVector3 deckCentre{0, 0, 0};
    OrnCollisionInfo deckInfo{}, riderInfo{};

    void SetUp() override {
        CollisionTest::SetUp();
        coltest::MeshBuilder b;
        // Both floors, at -500 and 1500, lie far outside the heights probed here (10 to 150), so
        // only the spheres can be hit.
        b.Floor(-1000, -1000, 1000, 1000, -500);
        b.Floor(990, 990, 1000, 1000, 1500);
        b.Save("deck_allb");
        char* names[] = {const_cast<char*>("deck")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
        riderType.Init();
        rider.descriptor = &riderType;
        rider.Init();
        rider.movement.Init(&riderType.movement, nullptr, nullptr);
        // Each record names the prop that owns its sphere, which is how a hit is turned into the
        // prop PlatformUnder returns.
        deckInfo = OrnCollisionInfo{0, true, &deck, nullptr};
        riderInfo = OrnCollisionInfo{0, true, &rider, nullptr};
        const OrnVector4 colour(1, 1, 1, 1);
        // The spheres are registered by address, so the centres and records must stay in place
        // while the manager lives; the test moves them by writing the fixture's fields.
        mgr.AddSphere(&deckCentre, 60, 0, colour, ORN_COLLISION_DYNAMIC, &deckInfo, 0);
        mgr.AddSphere(&rider.movement.pos, 30, 60, colour, ORN_COLLISION_DYNAMIC, &riderInfo, 0);
    }
    void TearDown() override {
        if (live) mgr.Deinit();
        CollisionTest::TearDown();
    }
};

// The rider stands on the deck's top and both rise by `lift`, before or after the collision
// world refreshes: the probe (the hero's, 50 above to 50 below) finds the deck under him
// whether or not his own sphere has caught up, and never reports him as his own platform.
TEST_F(CharacterOnDeck, TheProbePassesOverTheRidersOwnItem) {
    struct Case {
        const char* what;
        float lift;
        bool refreshed, deckOn, ownOn;
        OrnProp* under;
    } cases[] = {
        {"standing", 0, true, true, true, &deck},
        {"lifted, caught up", 40, true, true, true, &deck},
        {"lifted 5: his sphere still above the probe's start", 5, false, true, true, &deck},
        {"lifted 20: the probe starts above his sphere's centre", 20, false, true, true, &deck},
        {"lifted 40: the probe starts above his sphere's centre", 40, false, true, true, &deck},
        {"lifted 20, his own record off", 20, false, true, false, &deck},
        {"lifted 20, only his own sphere there", 20, false, false, true, nullptr},
    };
    // The feet start at 60, the deck's top, with the rider's sphere centred at 120 and reaching
    // from 90 to 150. Lifted 20 without a refresh, the probe runs from 130 down to 30: it starts
    // inside his stale sphere, above its centre, and must still reach the deck's stale top at 60.
    for (const Case& k : cases) {
        deckCentre = OrnVector3(0, 0, 0);
        rider.movement.pos = OrnVector3(0, 60, 0);
        deckInfo.enabled = k.deckOn;
        riderInfo.enabled = k.ownOn;
        // Brings the world back to the unlifted pose before the lift; otherwise a row without its
        // own refresh would see the spheres of the previous row.
        OrnCollision_Update();
        deckCentre.y += k.lift;
        rider.movement.pos.y += k.lift;
        if (k.refreshed) OrnCollision_Update();
        EXPECT_EQ(rider.PlatformUnder(rider.movement.pos, 50, 50), k.under) << k.what;
        // Looking past his own sphere must leave the record's switch unchanged, including when it
        // was already off.
        EXPECT_EQ(riderInfo.enabled, k.ownOn) << k.what << ": his own record as it was";
        EXPECT_EQ(deckInfo.enabled, k.deckOn) << k.what;
    }
}

} // namespace
