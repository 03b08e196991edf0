// Wall slide over whole frames: the eye resting in front of a wall with a held distance, the
// side chosen on the first frame and the sideways slide, and the release once the character
// walks away.
#include <cmath>

#include "engine/input/nyxinput.h"
#include "tests/game/camera/camerafixture.h"

using namespace camtest;

namespace {

// A wall across z = 400 facing the character at the origin; the eye starts at (0, 110, 250)
// and its focus point is (0, 80, 0). Wall slide is configured as the game camera's.
struct WallSlideTest : CameraTest {
    OrnCollisionManager manager;
    NyxInput input{};

    void SetUp() override {
        CameraTest::SetUp();
        coltest::MeshBuilder b;
        b.Floor(-2000, -2000, 2000, 2000, -500);
        b.Tri(V(-2000, -500, 400), V(2000, 2000, 400), V(2000, -500, 400));
        b.Tri(V(-2000, -500, 400), V(-2000, 2000, 400), V(2000, 2000, 400));
        b.Save("world_allb");
        char* names[] = {const_cast<char*>("world")};
        manager.Init(names, -1, 16, nullptr, 1);
        OrnCollision_AddManager(&manager);
        desc.wallSlideMinDistance = 100.0f;
        desc.wallSlideSpeed = 400.0f;
        Make(true);
        camera->SetInput(&input);
    }
    void TearDown() override {
        Destroy();
        manager.Deinit();
        CameraTest::TearDown();
    }
    // A frame in which the player turns the camera (or not) and the state wants the eye at z 440,
    // 90 beyond where the wall stops the sphere (no snap).
    void Frame(float turn) {
        input.subStickX = turn;
        camera->ApplyControls(0.0f, turn);
        camera->pSource->pos = V(0, 110, 440);
        camera->UpdateCamera();
    }
};

// The sweep from the focus point to the wanted eye touches the wall at t = 350 / 440; the
// contact spot pulled back by 1% of the sweep is p. The eye rests there when |p - f| is within
// 30 of the present (distance, height).
TEST_F(WallSlideTest, TheEyeRestsInFrontOfTheWallWithinThirtyOfThePresentDistance) {
    const float t = 350.0f / 440.0f - 0.01f;
    const OrnVector3 p(0.0f, 80.0f + 30.0f * t, 440.0f * t);
    const float reach = std::sqrt((p.y - 80.0f) * (p.y - 80.0f) + p.z * p.z);
    struct Case {
        float heldDistance; // the present distance, with height 0
        bool rests;
    } cases[] = {{reach - 29.9f, true},
                 {reach + 29.9f, true},
                 {reach - 30.1f, false},
                 {reach + 30.2f, false}};
    for (const Case& c : cases) {
        Destroy();
        Make(true);
        camera->SetInput(&input);
        camera->pDelta->EnableCustomDelta(c.heldDistance, 0.0f);
        Frame(1.0f);
        if (c.rests) {
            ExpectNear(camera->GetPos(), p, 0.02f, "rests");
            EXPECT_EQ(camera->pDelta->customMode, 1);
            EXPECT_NEAR(camera->pDelta->customDelta.x, p.z, 0.02f);
            EXPECT_NEAR(camera->pDelta->customDelta.y, p.y - 80.0f, 0.02f);
        } else {
            EXPECT_NEAR(camera->GetPos().z, 349.90f, 0.01f) << c.heldDistance;
            EXPECT_NEAR(camera->pDelta->customDelta.x, c.heldDistance, 1e-3f);
        }
    }
}

// Without a held distance the contact is too far for a rest: the first frame chooses the side
// (the eye stays), the next ones slide the eye along the wall by "wallSlideSpeed" x dt and hold
// the distance it reaches. The player not turning, or a character that moves, slides nothing.
TEST_F(WallSlideTest, TheEyeSlidesAlongTheWallWhileThePlayerTurns) {
    Frame(1.0f);
    EXPECT_EQ(camera->wallSlideSide, 1.0f) << "a tie between the two sides gives +1";
    EXPECT_NEAR(camera->GetPos().x, 0.0f, 1e-3f);
    Frame(1.0f);
    EXPECT_NEAR(camera->GetPos().x, -400.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(camera->GetPos().z, 349.90f, 0.01f);
    EXPECT_EQ(camera->pDelta->customMode, 1);
    EXPECT_NEAR(camera->pDelta->customDelta.x, std::hypot(400.0f / 60.0f, 349.90f), 0.02f);
    // The stick at rest: the chosen side stays.
    const OrnVector3 eye = camera->GetPos();
    input.subStickX = 0.0f;
    camera->pSource->pos = V(eye.x, 110, 440);
    camera->bPlayerRotatedStill = true;
    camera->UpdateCamera();
    EXPECT_EQ(camera->wallSlideSide, 1.0f);
}

// A base camera without wall slide keys neither slides nor releases.
TEST_F(WallSlideTest, AnUnconfiguredCameraNeverSlides) {
    desc.wallSlideMinDistance = desc.wallSlideSpeed = 0.0f;
    camera->pDelta->EnableCustomDelta(300.0f, 30.0f);
    for (int i = 0; i < 3; i++)
        Frame(1.0f);
    EXPECT_EQ(camera->wallSlideSide, 0.0f);
    EXPECT_NEAR(camera->GetPos().x, 0.0f, 1e-3f);
    SendHero(camera, V(0, 0, -100));
    Frame(0.0f);
    EXPECT_EQ(camera->pDelta->customMode, 1);
}

// The held distance is released (eased, mode 2) in the first frame without wall slide once the
// character stands 50 units from where the player last turned; at 49 the space behind the held
// eye is walled, so it stays.
TEST_F(WallSlideTest, WalkingFiftyUnitsAwayReleasesTheHeldDistance) {
    for (float away : {49.0f, 50.0f}) {
        Destroy();
        Make(true);
        camera->SetInput(&input);
        Frame(1.0f);
        Frame(1.0f);
        ASSERT_EQ(camera->pDelta->customMode, 1);
        HeroDataMessage still;
        still.heroMatrix.SetZAxis(V(0, 0, 1));
        still.heroMatrix.SetTranslation(V(-away, 0, 0));
        still.targetPos = V(-away, 40, 0);
        camera->Message(&still);
        Frame(0.0f);
        EXPECT_EQ(camera->pDelta->customMode, away >= 50.0f ? 2 : 1) << away;
        EXPECT_EQ(camera->wallSlideSide, away >= 50.0f ? 0.0f : 1.0f) << away;
    }
}

} // namespace
