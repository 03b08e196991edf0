// The camera's collision update over whole frames: the sphere, the snap to safety and its three
// attempts, the collision queries and the camera's own items, the hit and blocked times.
#include "tests/game/camera/camerafixture.h"

using namespace camtest;

namespace {

// A floor far below and a wall across z = 400 facing the character at the origin; the eye
// starts behind the character at (0, 110, 250), its focus point at (0, 80, 0).
struct CameraWallTest : CameraTest {
    OrnCollisionManager manager;

    void SetUp() override {
        CameraTest::SetUp();
        coltest::MeshBuilder b;
        b.Floor(-2000, -2000, 2000, 2000, -500);
        b.Tri(V(-2000, -500, 400), V(2000, 2000, 400), V(2000, -500, 400), 0x1);
        b.Tri(V(-2000, -500, 400), V(-2000, 2000, 400), V(2000, 2000, 400), 0x1);
        // A thin fence across z = -150, behind the character, that carries the pass-through
        // bit 0x2000.
        b.Tri(V(-2000, -500, -150), V(2000, 2000, -150), V(2000, -500, -150), 0x2000);
        b.Tri(V(-2000, -500, -150), V(-2000, 2000, -150), V(2000, 2000, -150), 0x2000);
        b.Save("world_allb");
        char* names[] = {const_cast<char*>("world")};
        manager.Init(names, -1, 16, nullptr, 1);
        OrnCollision_AddManager(&manager);
        desc.noCollideMaterialID = 0x2000;
        Make(true);
    }
    void TearDown() override {
        Destroy();
        manager.Deinit();
        CameraTest::TearDown();
    }
    // One frame in which the state puts the eye at `wanted`.
    void Frame(const OrnVector3& wanted) {
        camera->pSource->pos = wanted;
        camera->UpdateCamera();
    }
};

TEST_F(CameraWallTest, TheEyeStartsFreeBehindTheCharacter) {
    ExpectNear(camera->GetPos(), V(0, 110, 250), 1e-3f, "eye");
    EXPECT_EQ(camera->userStateFlags, 0x1bfu);
}

// The sphere is stopped by the wall at 349.9 (its radius and, with the slide's push out of the
// wall, twice the skin short of it); how far the wanted eye lies beyond decides
// whether the snap runs, and the attempts cycle one per frame.
TEST_F(CameraWallTest, TheSnapRunsOneAttemptPerFrameOnceTheEyeIsPushedFar) {
    // Pushed 99: below "snapToSafetyDistance", no attempt and no advance.
    for (int frame = 0; frame < 3; frame++) {
        Frame(V(0, 110, 349.90f + 99.0f));
        EXPECT_NEAR(camera->GetPos().z, 349.90f, 0.01f);
        EXPECT_EQ(camera->snapToSafetyAttempt, 0);
    }
    EXPECT_GT(camera->collisionHitTime, 0.0f);
    // Pushed 150: frame 1 the wanted spot (behind the wall: the sweep from the focus point
    // fails), frame 2 the ideal spot straight behind at the curve's distance (placed), frame 3
    // the force snap (idle: the view has not been blocked for a second), frame 4 the wanted
    // spot again.
    const OrnVector3 far(0, 110, 349.90f + 150.0f);
    Frame(far);
    EXPECT_EQ(camera->snapToSafetyAttempt, 1);
    EXPECT_NEAR(camera->GetPos().z, 349.90f, 0.01f) << "the wanted spot is not reachable";
    Frame(far);
    EXPECT_EQ(camera->snapToSafetyAttempt, 2);
    ExpectNear(camera->GetPos(), V(0, 110, 250), 0.01f, "snapped to the ideal spot");
    EXPECT_EQ(camera->collisionHitTime, 0.0f) << "a teleport restarts the hit time";
    camera->safetyTests = 0;
    Frame(far);
    EXPECT_EQ(camera->snapToSafetyAttempt, 0);
    EXPECT_EQ(camera->safetyTests, 0) << "no force snap before a second of blocked view";
    Frame(far);
    EXPECT_EQ(camera->snapToSafetyAttempt, 1);
    // The force snap with the view blocked for more than a second: it searches and places the
    // eye behind the character.
    Frame(far);
    camera->viewBlockedTime = 1.5f;
    camera->safetyTests = 0;
    Frame(far);
    EXPECT_GT(camera->safetyTests, 0);
    ExpectNear(camera->GetPos(), V(0, 110, 250), 0.01f, "forced");
}

TEST_F(CameraWallTest, NoSnapWhileSnapToSafetyIsOff) {
    Send(kMsgCameraSnapToSafetyOff);
    for (int frame = 0; frame < 4; frame++)
        Frame(V(0, 110, 500));
    EXPECT_EQ(camera->snapToSafetyAttempt, 0);
    EXPECT_NEAR(camera->GetPos().z, 349.90f, 0.01f);
    Send(kMsgCameraSnapToSafetyOn);
    Frame(V(0, 110, 500));
    EXPECT_EQ(camera->snapToSafetyAttempt, 1);
}

// A state without the collision flag leaves the eye where it put it (inside the wall here);
// neither snap nor slide runs, but the props still fade.
TEST_F(CameraWallTest, AStateWithoutCollisionLeavesTheEyeAlone) {
    camera->userStateFlags = 0x103;
    Frame(V(0, 110, 500));
    ExpectNear(camera->GetPos(), V(0, 110, 500), 0.0f, "eye");
    EXPECT_EQ(camera->snapToSafetyAttempt, 0);
    EXPECT_EQ(camera->collisionHitTime, 0.0f);
    // The collision switch of the debug controller does the same.
    camera->userStateFlags = 0x1bf;
    camera->GetDebug()->bCameraCollision = false;
    Frame(V(0, 110, 520));
    ExpectNear(camera->GetPos(), V(0, 110, 520), 0.0f, "switched off");
}

// The blocked time counts while level geometry stands between the eye and the focus point;
// the stored points follow only a clear view. Without the fade flag the view is never
// blocked.
TEST_F(CameraWallTest, TheBlockedTimeAndTheStoredPoints) {
    camera->userStateFlags = 0x1bf & ~unsigned(NyxCamera::UpdateCollision);
    Frame(V(0, 110, 450)); // behind the wall
    Frame(V(0, 110, 450));
    EXPECT_NEAR(camera->viewBlockedTime, 2.0f / 60.0f, 1e-6f);
    ExpectNear(camera->pSource->storedPos, V(0, 110, 250), 1e-3f, "kept while blocked");
    Frame(V(0, 110, 200)); // in front of the wall
    EXPECT_EQ(camera->viewBlockedTime, 0.0f);
    ExpectNear(camera->pSource->storedPos, V(0, 110, 200), 0.0f, "refreshed");
    camera->userStateFlags &= ~unsigned(NyxCamera::FadeOutProps);
    Frame(V(0, 110, 450));
    EXPECT_EQ(camera->viewBlockedTime, 0.0f);
    ExpectNear(camera->pSource->storedPos, V(0, 110, 450), 0.0f, "refreshed without fading");
}

TEST_F(CameraWallTest, TheQueries) {
    OrnCollisionResult hit;
    hit.Init();
    struct Case {
        const char* what;
        bool (*query)(RecordingCamera*);
        bool expected;
    } cases[] = {
        {"free point", [](RecordingCamera* c) { return c->IsPointSafe(V(0, 110, 300)); }, true},
        {"touching the wall", [](RecordingCamera* c) { return c->IsPointSafe(V(0, 110, 380)); },
         false},
        {"at the fence, which the camera ignores",
         [](RecordingCamera* c) { return c->IsPointSafe(V(0, 110, -150)); }, true},
        {"clear view",
         [](RecordingCamera* c) {
             return c->NyxCamera::IsPointSafeAndViewClear(V(0, 80, 0), V(0, 110, 300));
         },
         true},
        {"view through the wall",
         [](RecordingCamera* c) {
             return c->NyxCamera::IsPointSafeAndViewClear(V(0, 80, 0), V(0, 110, 500));
         },
         false},
        // The end point is unsafe although a thin sweep towards it passes.
        {"sweep to an unsafe end",
         [](RecordingCamera* c) {
             return c->IsPointSafeAndViewClearSweep(V(0, 110, 300), V(0, 110, 380), 1.0f);
         },
         false},
        {"sweep into the wall",
         [](RecordingCamera* c) {
             return c->IsPointSafeAndViewClearSweep(V(0, 110, 300), V(0, 110, 500), 1.0f);
         },
         false},
        {"sweep free",
         [](RecordingCamera* c) {
             return c->IsPointSafeAndViewClearSweep(V(0, 110, 100), V(0, 110, 300), 40.0f);
         },
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.query(camera), c.expected) << c.what;
    // The rule of what the camera ignores.
    hit.flags = 0x2001;
    EXPECT_TRUE(camera->IgnoreCollision(hit));
    hit.flags = 0x1;
    EXPECT_FALSE(camera->IgnoreCollision(hit));
    desc.noCollideMaterialID = 0;
    hit.flags = 0xffffffff;
    EXPECT_FALSE(camera->IgnoreCollision(hit));
}

// An eye behind the wall comes back to where the line from the target meets it, off the wall's
// plane by the radius and one unit, so the sphere there is free. The line here climbs steeply:
// the same distance back along it would leave the sphere in the wall. A clear line, or one
// through the fence the camera ignores, keeps the eye.
TEST_F(CameraWallTest, AnEyeBehindAWallIsBroughtInFrontOfIt) {
    const OrnVector3 target(0, 80, 0);
    const OrnVector3 eye = camera->InFrontOfWalls(target, V(0, 1580, 500));
    const float r = desc.collisionRadius;
    ExpectNear(eye, V(0, 1280, 400 - (r + 1)), 0.05f, "eye");
    EXPECT_TRUE(camera->IsPointSafe(eye));
    EXPECT_TRUE(camera->NyxCamera::IsPointSafeAndViewClear(target, eye));
    struct Case {
        OrnVector3 eye;
    } kept[] = {{V(0, 110, 250)}, {V(0, 110, -300)}, {V(300, 900, 340)}};
    for (const Case& c : kept)
        ExpectNear(camera->InFrontOfWalls(target, c.eye), c.eye, 0.0f, "kept");
}

// The camera's own items are seen only by the camera's queries, and are off again between
// frames, so another prop's query passes through them.
TEST_F(CameraWallTest, TheCamerasOwnItemsAreOnOnlyForItsQueries) {
    OrnVector3 at(0, 110, 330);
    OrnCollisionInfo info{0, false, nullptr, nullptr};
    manager.AddSphere(&at, 20.0f, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, &info, 0);
    AddCameraCollisionItemMessage add{};
    add.id = kMsgCameraAddCollisionItem;
    add.pInfo = &info;
    camera->Message(&add);
    EXPECT_FALSE(camera->IsPointSafe(V(0, 110, 300)));
    EXPECT_FALSE(info.enabled);
    // The sphere is stopped by the item, 70 from its centre (and pushed the skin back out).
    Frame(V(0, 110, 340));
    EXPECT_NEAR(camera->GetPos().z, 259.9f, 0.01f);
    EXPECT_FALSE(info.enabled);
    EXPECT_FALSE(
        OrnCollision_RayCollide(V(0, 110, 250), V(0, 110, 350), nullptr, ORN_COLLISION_STATIC, 0));
}

} // namespace
