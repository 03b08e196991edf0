// The override state over whole frames, one table per kind against hand-computed placements,
// its exits, and the locked chase, locked, fixed and boss states.
#include <cmath>

#include "tests/game/camera/gamecamerafixture.h"

using namespace camtest;

namespace {

// A volume that answers the camera's request with prepared data.
struct FakeVolume : CameraOverride {
    Message_UpdateOverrideData data;
    int asked = 0;
    void Message(OrnMessage* m) override {
        if (m->id != kMsgCameraRequestOverrideData) return;
        asked++;
        if (gb.camera) gb.camera->Message(&data);
    }
};

CameraBoundingVolume Box(const OrnVector3& corner, const OrnVector3& extent) {
    return {corner, extent};
}

struct OverrideTest : GameCameraTest {
    FakeVolume volume{};

    void SetUp() override {
        GameCameraTest::SetUp();
        volume.data.smooth = 2.0f;
        volume.data.fov = 1.0f;
    }
    void Push(CameraOverride* v) {
        Message_PushOverride m{};
        m.id = kMsgCameraPushOverride;
        m.pOverride = v;
        game->Message(&m);
    }
    void Pop(CameraOverride* v) {
        Message_PopOverride m{};
        m.id = kMsgCameraPopOverride;
        m.pOverride = v;
        game->Message(&m);
    }
    // Enters the state with the volume and runs `frames` frames with the hero at `hero`.
    void Run(const OrnVector3& hero, int frames = 1) {
        if (Top() != "State_Override") Push(&volume);
        for (int i = 0; i < frames; i++) {
            HeroAt(hero);
            game->UpdateCamera();
        }
    }
};

// Kind 0 places the eye at the camera box's centre and kind 4 also looks at the trigger box's
// centre; with "bSnap" at a free spot at once, else by the double ease.
TEST_F(OverrideTest, FixedAndLockedKinds) {
    struct Case {
        int kind;
        bool snap;
        OrnVector3 look;
    } cases[] = {{0, true, V(0, 0, 0)}, {4, true, V(50, 50, 50)}, {0, false, V(0, 0, 0)}};
    for (const Case& c : cases) {
        game->ResetCamera();
        volume.data.type = c.kind;
        volume.data.bSnap = c.snap;
        volume.data.triggerVolume = Box(V(0, 0, 0), V(100, 100, 100));
        volume.data.cameraVolume = Box(V(300, 100, 300), V(200, 100, 200));
        const OrnVector3 eyeBefore = game->GetPos();
        Run(V(0, 0, 0));
        EXPECT_EQ(Top(), "State_Override");
        EXPECT_EQ(game->overrideType, c.kind);
        if (c.snap) {
            ExpectNear(game->GetPos(), V(400, 150, 400), 1e-3f, "eye");
            // Kind 0 looks at the hero's focus point, kind 4 at the trigger box's centre.
            ExpectNear(game->GetTarget(), c.kind == 4 ? c.look : game->GetUpdatedTarget(), 1e-3f,
                       "look-at");
            EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 1.0f);
        } else {
            const float k = 0.5f * 2.0f / 60.0f;
            ExpectNear(game->GetPos(), GameCamera_DoubleEase(eyeBefore, V(400, 150, 400), k), 1e-3f,
                       "eased eye");
        }
        Pop(&volume);
        game->UpdateCamera(); // the empty list queues the pop
        game->UpdateCamera();
        EXPECT_EQ(Top(), "State_Chase");
    }
}

// Kind 1: the hero's fraction of the trigger box on each axis carried to the camera box, in
// the trigger box's own frame; a hero outside the low face mirrors into the box.
TEST_F(OverrideTest, LinearKindMapsTheTriggerBoxOntoTheCameraBox) {
    Matrix turned = Matrix::identity;
    turned.SetRotationPYR(V(0, 1.5707964f, 0));
    turned.SetTranslation(V(100, 0, 0));
    struct Case {
        Matrix m;
        OrnVector3 heroLocal, eyeLocal;
    } cases[] = {
        {Matrix::identity, V(0, 0, 0), V(1000, 0, 0)},
        {Matrix::identity, V(100, 100, 100), V(1200, 50, 400)},
        {Matrix::identity, V(-10, 50, 50), V(1020, 25, 200)},
        {turned, V(100, 100, 100), V(1200, 50, 400)},
        {turned, V(25, 0, 75), V(1050, 0, 300)},
    };
    volume.data.type = 1;
    volume.data.bSnap = true;
    for (const Case& c : cases) {
        game->ResetCamera();
        volume.data.triggerMatrix = c.m;
        volume.data.triggerVolume =
            Box(c.m.TransformPoint(V(0, 0, 0)), c.m.TransformDirection(V(100, 100, 100)));
        volume.data.cameraVolume =
            Box(c.m.TransformPoint(V(1000, 0, 0)), c.m.TransformDirection(V(200, 50, 400)));
        Run(c.m.TransformPoint(c.heroLocal));
        ExpectNear(game->GetPos(), c.m.TransformPoint(c.eyeLocal), 0.01f, "eye");
    }
    // A trigger box without depth: that axis gives no fraction (no NaN).
    game->ResetCamera();
    volume.data.triggerMatrix = Matrix::identity;
    volume.data.triggerVolume = Box(V(0, 0, 0), V(100, 100, 0));
    volume.data.cameraVolume = Box(V(1000, 0, 0), V(200, 50, 400));
    Run(V(50, 50, 30));
    ExpectNear(game->GetPos(), V(1100, 25, 0), 0.01f, "flat box");
}

// Kind 2: the eye on the cylinder round the camera box's centre on the hero's side, its height
// following the hero's in the trigger box; a hero above the centre puts it at the centre.
TEST_F(OverrideTest, ParallaxKind) {
    volume.data.type = 2;
    volume.data.bSnap = true;
    volume.data.triggerVolume = Box(V(-500, 0, -500), V(1000, 200, 1000));
    volume.data.cameraVolume = Box(V(-100, 300, 400), V(200, 100, 400)); // centre (0, 350, 600)
    struct Case {
        OrnVector3 hero, eye;
    } cases[] = {
        {V(0, 100, 0), V(0, 350, 500)},     // r = 100 towards the hero, half-way up
        {V(300, 0, 600), V(100, 300, 600)}, // the hero to the +x side, at the foot
        {V(0, 200, 600), V(0, 400, 600)},   // straight above the centre
    };
    for (const Case& c : cases) {
        game->ResetCamera();
        Run(c.hero);
        ExpectNear(game->GetPos(), c.eye, 0.01f, "eye");
    }
}

// Kind 3 on a straight spline from z -1000 to z 1000 (length 2000, so the trail is 0.2): the
// first frame's side, the clamped trail, and the side kept when the hero walks to the other
// end.
TEST_F(OverrideTest, SplineKind) {
    NyxUniformSpline path{};
    path.Init(3, false);
    path.AddNode(V(0, 100, -1000));
    path.AddNode(V(0, 100, 0));
    path.AddNode(V(0, 100, 1000));
    volume.data.type = 3;
    volume.data.bSnap = true;
    volume.data.spline = path;
    float inverse = 0.0f;
    auto at = [&](float t) { return path.GetMeasure(t, &NyxSpline_PositionMixer, &inverse); };
    // The hero at the very end: the 101st sample (t accumulated to 1.0) is the nearest.
    Run(V(0, 0, 1000));
    EXPECT_GT(game->splineParam, 0.995f);
    EXPECT_FALSE(game->bSplineTrailsStart);
    ExpectNear(game->GetPos(), at(1.0f), 0.01f, "clamped at the end");
    // Walking to the far start keeps the side: the eye trails 0.2 towards the end.
    Run(V(0, 0, -900), 600);
    EXPECT_FALSE(game->bSplineTrailsStart);
    EXPECT_NEAR(game->splineParam, 0.05f, 0.006f);
    ExpectNear(game->GetPos(), at(game->splineParam + 0.2f), 0.01f, "trailing");
    // A hero first seen in the first half trails towards the start.
    Pop(&volume);
    game->UpdateCamera();
    game->UpdateCamera();
    Run(V(0, 0, -500));
    EXPECT_TRUE(game->bSplineTrailsStart);
    ExpectNear(game->GetPos(), at(0.05f), 0.5f, "0.25 less the trail");
    path.Deinit();
}

// Kind 5 pulls the delta time to "Time" however the player zooms.
TEST_F(OverrideTest, LockedTimeHoldsTheTimeAgainstZoom) {
    volume.data.type = 5;
    volume.data.time = 0.0f;
    input.subStickY = -1.0f;
    Run(V(0, 0, 0), 300);
    EXPECT_EQ(game->GetDeltaJoyY(), 0.0f);
    EXPECT_LT(game->GetDeltaTime(), 0.001f);
}

// Kind 6 places the eye along the hero's facing at the current distance and height from the
// look-at point.
TEST_F(OverrideTest, LockedChaseKind) {
    volume.data.type = 6;
    volume.data.bSnap = true;
    Push(&volume);
    HeroDataMessage m;
    m.heroMatrix.SetZAxis(V(1, 0, 0));
    m.targetPos = V(0, 40, 0);
    game->Message(&m);
    const OrnVector3 look = game->GetTarget();
    const float z = game->pDelta->GetCurrentZDelta(game->pDelta->time, true);
    const float y = game->pDelta->GetCurrentYDelta(game->pDelta->time, true);
    game->UpdateCamera();
    ExpectNear(game->GetPos(), look + V(z, y, 0), 0.01f, "eye");
}

// Kind 7 hands the view a matrix: the camera box's with its X and Z rows negated; the points
// stay. Leaving the state drops the matrix and places the chase at once.
TEST_F(OverrideTest, LookAtKindAndItsExit) {
    Matrix box = Matrix::identity;
    box.SetRotationPYR(V(0.2f, 0.7f, 0.0f));
    box.SetTranslation(V(10, 500, 20));
    volume.data.type = 7;
    volume.data.cameraMatrix = box;
    volume.data.fov = 0.6f;
    const OrnVector3 eye = game->GetPos();
    Run(V(0, 0, 0));
    ASSERT_TRUE(game->bUseCustomMatrix);
    ExpectNear(game->customMatrix.GetXAxis(), -box.GetXAxis(), 1e-6f, "X");
    ExpectNear(game->customMatrix.GetYAxis(), box.GetYAxis(), 1e-6f, "Y");
    ExpectNear(game->customMatrix.GetZAxis(), -box.GetZAxis(), 1e-6f, "Z");
    ExpectNear(game->customMatrix.GetTranslation(), V(10, 500, 20), 1e-6f, "position");
    EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 0.6f);
    EXPECT_TRUE(game->bOverrideSnap);
    ExpectNear(game->GetPos(), eye, 0.01f, "the eye stays");
    Pop(&volume);
    game->UpdateCamera();
    game->UpdateCamera();
    EXPECT_EQ(Top(), "State_Chase");
    EXPECT_FALSE(game->bUseCustomMatrix);
    EXPECT_EQ(game->overrideType, 0);
}

// Kind 8 seeds its matrix from the present view (kept as seeded while "bSnap" is set), then
// eases its rows towards the box's; when the two X axes are 0.3 or less alike (about 72 degrees
// apart), the view jumps to the box's at once.
TEST_F(OverrideTest, LinearMatrixKindEasesOrJumps) {
    const float dots[] = {0.9f, 0.31f, 0.29f, -0.5f};
    for (float dot : dots) {
        game->ResetCamera();
        volume.data.type = 8;
        volume.data.bSnap = true;
        volume.data.triggerVolume = Box(V(-100, 0, -100), V(200, 200, 200));
        volume.data.cameraVolume = Box(V(-100, 0, 200), V(200, 200, 200));
        Run(V(0, 0, 0));
        ASSERT_TRUE(game->bLinearMatrixStarted);
        const OrnVector3 seedX = game->linearMatrix.GetXAxis();
        ASSERT_NEAR(seedX.y, 0.0f, 1e-4f);
        // A box whose view X axis (its own X negated) meets the seed's at the dot.
        const float s = std::atan2(seedX.z, seedX.x);
        const float yaw = s - 3.14159265f + std::acos(dot);
        Matrix box = Matrix::identity;
        box.SetRotationPYR(V(0, yaw, 0));
        ASSERT_NEAR(Dot(-box.GetXAxis(), seedX), dot, 1e-4f);
        volume.data.cameraMatrix = box;
        volume.data.bSnap = false;
        HeroAt(V(0, 0, 0));
        game->UpdateCamera();
        const bool jumped = Dot(game->customMatrix.GetXAxis(), -box.GetXAxis()) > 0.99999f;
        EXPECT_EQ(jumped, dot <= 0.3f) << dot;
        // The hero at the trigger box's middle on x and z and at its foot: the camera box's
        // middle and foot. The view's position eases there with its axes, or jumps with them.
        ExpectNear(game->GetPos(), V(0, 0, 300), 0.01f, "the eye point");
        if (jumped)
            ExpectNear(game->customMatrix.GetTranslation(), V(0, 0, 300), 0.01f, "jumped");
        else
            EXPECT_GT((game->customMatrix.GetTranslation() - V(0, 0, 300)).Magnitude(), 1.0f);
        Pop(&volume);
        game->UpdateCamera();
        game->UpdateCamera();
        EXPECT_FALSE(game->bLinearMatrixStarted);
    }
}

// Asked to snap where the sphere does not fit, the camera eases instead.
TEST_F(OverrideTest, ASnapAtAnUnsafeSpotEases) {
    coltest::MeshBuilder b;
    b.Floor(-2000, -2000, 2000, 2000, -500);
    b.Floor(300, 300, 500, 500, 150); // a slab through the camera box's centre
    b.Save("world_allb");
    OrnCollisionManager manager;
    char* names[] = {const_cast<char*>("world")};
    manager.Init(names, -1, 16, nullptr, 1);
    OrnCollision_AddManager(&manager);
    volume.data.type = 0;
    volume.data.bSnap = true;
    volume.data.cameraVolume = Box(V(300, 100, 300), V(200, 100, 200));
    const OrnVector3 eye = game->GetPos();
    Run(V(0, 0, 0));
    EXPECT_GT((game->GetPos() - V(400, 150, 400)).Magnitude(), 100.0f);
    EXPECT_LT((game->GetPos() - eye).Magnitude(), (V(400, 150, 400) - eye).Magnitude());
    manager.Deinit(); // the camera keeps no hold on it
}

// ---- locked chase, locked, fixed, boss ----

TEST_F(GameCameraTest, LockedChaseTakesTheControlsAndGivesThemBack) {
    SwitchTo(kMsgCameraPushLockedChase);
    EXPECT_EQ(Top(), "State_LockedChase");
    EXPECT_FALSE(game->bPlayerControls);
    EXPECT_FLOAT_EQ(game->GetDeltaTime(), 0.4f);
    EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 1.3f);
    // Past the furthest stage the exit's field of view is the furthest one (the exit alone:
    // the chase uncovered in the same frame eases it at once).
    game->pDelta->EnableCustomDelta(900.0f, 100.0f);
    game->LockedChaseExit();
    EXPECT_TRUE(game->bPlayerControls);
    EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 1.0f);
    SwitchTo(kMsgCameraPopLockedChase);
    EXPECT_EQ(Top(), "State_Chase");
    EXPECT_TRUE(game->bPlayerControls);
    // Equal nearest and furthest distances: the nearest field of view, not NaN.
    game->pDelta->DisableCustomDelta(false);
    gameDesc.defaultStages = {300, 30, 80, 300, 60, 80, 300, 90, 80};
    game->pDelta->Deinit();
    game->pDelta->Init(&gameDesc.defaultStages, 0.5f);
    game->LockedChaseExit();
    EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 0.8f);
}

TEST_F(GameCameraTest, LockedFollowsTheCustomMatrixOrFreezes) {
    SwitchTo(kMsgCameraPushLocked);
    EXPECT_EQ(Top(), "State_Locked");
    const OrnVector3 eye = game->GetPos(), look = game->GetTarget();
    HeroAt(V(300, 0, 0));
    game->pSource->pos = V(5000, 5000, 5000); // where a ride put it
    game->UpdateCamera();
    ExpectNear(game->GetPos(), V(5000, 5000, 5000), 0.0f, "no collision moves it");
    ExpectNear(game->GetTarget(), look, 0.0f, "frozen");
    Matrix view = Matrix::identity;
    view.SetTranslation(V(1, 2, 3));
    SetCustomCameraMatrixMessage custom;
    custom.Init(&view);
    game->Message(&custom);
    game->UpdateCamera();
    ExpectNear(game->GetPos(), V(1, 2, 3), 0.0f, "the ride's eye");
    ExpectNear(game->GetTarget(), game->GetUpdatedTarget(), 1e-3f, "the hero");
    EXPECT_NEAR(game->GetTarget().x, 300.0f, 1e-3f);
    (void)eye;
}

TEST_F(GameCameraTest, FixedOnlyTurns) {
    SwitchTo(kMsgCameraPushFixed);
    const OrnVector3 eye = game->GetPos(), look = game->GetTarget();
    HeroAt(V(100, 0, 0));
    game->UpdateCamera();
    ExpectNear(game->GetPos(), eye, 1e-3f, "fixed");
    ExpectNear(game->GetTarget(),
               GameCamera_DoubleEase(look, game->GetUpdatedTarget(), 2.0f / 60.0f), 1e-3f,
               "turning");
}

struct BossTest : GameCameraTest {
    OrnProp heroProp, bossProp;
    Matrix heroMatrix = Matrix::identity, bossMatrix = Matrix::identity;

    void SetUp() override {
        GameCameraTest::SetUp();
        heroProp.matrix = &heroMatrix;
        bossProp.matrix = &bossMatrix;
    }
    void Enter(OrnProp* h, OrnProp* b) {
        Message_BossCamEnter m{};
        m.id = kMsgCameraBossCamEnter;
        m.pHero = h;
        m.pBoss = b;
        game->Message(&m);
    }
};

TEST_F(BossTest, TheBossCameraPlacesAndEasesBetweenTheTwo) {
    // Without both props the message is ignored.
    Enter(&heroProp, nullptr);
    game->UpdateCamera();
    EXPECT_EQ(Top(), "State_Chase");
    heroMatrix.SetTranslation(V(0, 0, 0));
    bossMatrix.SetTranslation(V(0, 0, -1000));
    Enter(&heroProp, &bossProp);
    game->UpdateCamera();
    ASSERT_EQ(Top(), "State_BossCam");
    EXPECT_FALSE(game->GetDebug()->bCameraCollision);
    EXPECT_FLOAT_EQ(game->GetDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 1.0f);
    struct Case {
        OrnVector3 boss;
        float speed;
        OrnVector3 goal;
    } cases[] = {
        {V(0, 0, -300), 1.0f, V(0, 200, 400)}, // exactly 300 apart
        {V(0, 0, 0), 1.0f, V(0, 200, 0)},      // the same spot: straight above
        {V(0, 1000, 0), 1.0f, V(0, 192, 0)},   // 1000 above: lowered by 8
    };
    for (const Case& c : cases) {
        bossMatrix.SetTranslation(c.boss);
        const OrnVector3 eye = game->GetPos();
        game->UpdateCamera();
        EXPECT_FLOAT_EQ(game->bossSourceSpeed, c.speed);
        ExpectNear(game->GetPos(), GameCamera_DoubleEase(eye, c.goal, 0.5f * c.speed / 60.0f),
                   1e-3f, "eye");
    }
    // A second 107 pushes the row again (the first is exited and stays below); each 106 pops
    // one, and leaving the last switches the collision back on.
    Enter(&heroProp, &bossProp);
    game->UpdateCamera();
    EXPECT_EQ(Top(), "State_BossCam");
    EXPECT_FALSE(game->GetDebug()->bCameraCollision);
    SendGame(kMsgCameraPopBossCam);
    game->UpdateCamera();
    EXPECT_EQ(Top(), "State_BossCam");
    EXPECT_FALSE(game->GetDebug()->bCameraCollision);
    SendGame(kMsgCameraPopBossCam);
    game->UpdateCamera();
    EXPECT_EQ(Top(), "State_Chase");
    EXPECT_TRUE(game->GetDebug()->bCameraCollision);
}

} // namespace
