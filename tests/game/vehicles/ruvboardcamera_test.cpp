// What the ruv board plays and shows: the engine loop's volume by the throttle, the air loop above
// 300, the grind loop on a rail, the music ducked above 400 but not in a cutscene, the trail's
// width and alpha, and the chase camera at rest, pulled in by a wall and pitched in the air.
#include <cmath>
#include <string>

#include "game/camera/cameramessages.h"
#include "tests/game/vehicles/ruvboardfixture.h"

namespace {

using ruvtest::ExpectNear;
using ruvtest::RuvWorld;

const float kViewDt = 1.0f / 60.0f;
const float kQuarter = 1.57079633f;

class RuvCameraTest : public RuvWorld {
  protected:
    // The volume the engine loop (56) was started with or last given.
    int EngineVolume() const {
        int v = -2;
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
            if (s.event == 56) v = s.volume;
        for (const ProgressFakes::VolumeCall& c : ProgressFakes::volumes())
            if (c.event == 56 && c.volume >= 0) v = c.volume;
        return v;
    }
    static float PitchAfterOneUpdate(float from, float target) {
        const float k = std::fmin(0.5f * 3.0f * kViewDt, 1.0f);
        const float q = from + (target - from) * k;
        return q + (target - q) * k;
    }
};

// On the ground the engine loop runs at 51 with no throttle and 178 at full throttle (0.5); it is
// off in the air, where the air loop comes once the board is 300 above the ground; on a rail the
// engine and grind loops play and the air loop does not.
TEST_F(RuvCameraTest, TheLoopsByThrottleHeightAndRail) {
    FlatWorld();
    RuskoRuvBoard* b = Driving();
    // Past the loop's fade-in.
    Frames(b, 70);
    ASSERT_TRUE(b->onGround);
    ProgressFakes::volumes().clear();
    Frames(b, 1);
    EXPECT_EQ(EngineVolume(), 51);
    Press(5, true);
    Frames(b, 20);
    EXPECT_EQ(EngineVolume(), 178);
    EXPECT_NE(b->engineSound.voice, 0);
    EXPECT_EQ(b->airSound.voice, 0);
    Press(5, false);
    // High in the air: the air loop, and the music ducked above 400.
    b->movement.pos = OrnVector3(0.0f, 1000.0f, 0.0f);
    b->frame.SetTranslation(b->movement.pos);
    b->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    Frames(b, 2);
    EXPECT_FALSE(b->onGround);
    EXPECT_GT(b->height, 400.0f);
    EXPECT_NE(b->airSound.voice, 0);
    EXPECT_TRUE(b->musicDucked);
    EXPECT_EQ(b->grindSound.voice, 0);
    // On a rail: the grind loop, and no air loop whatever the height.
    AddRail(OrnVector3(0, 900, 150), OrnVector3(0, 900, 3000));
    b->movement.pos = OrnVector3(0.0f, 880.0f, 0.0f);
    b->frame.SetTranslation(b->movement.pos);
    b->movement.vel = OrnVector3(0.0f, 0.0f, 900.0f);
    Drive(b);
    ASSERT_EQ(b->fsm.GetState(), kRuvGrinding);
    Frames(b, 40);
    EXPECT_NE(b->grindSound.voice, 0);
    EXPECT_EQ(b->airSound.voice, 0);
    EXPECT_NE(b->engineSound.voice, 0);
}

// The music is ducked above 400 only with the air loop playing and no cutscene, and restored at
// 400 or below; a cutscene holds whichever state it found.
TEST_F(RuvCameraTest, DuckingAbove400NotInACutscene) {
    FlatWorld(-5000.0f);
    struct Case {
        float height;
        bool cutscene;
        bool startDucked;
        bool ducked;
    } cases[] = {{800.0f, false, false, true},
                 {800.0f, true, false, false},
                 {350.0f, false, true, false},
                 {350.0f, true, true, true}};
    float x = -4000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " cutscene " << c.cutscene);
        x += 1500.0f;
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(x) + ", 0, 0\n");
        b->movement.pos = OrnVector3(x, -5000.0f + c.height, 0.0f);
        b->frame.SetTranslation(b->movement.pos);
        b->airSound.voice = 1000; // a playing air loop
        b->musicDucked = c.startDucked;
        ProgressFakes::answers().anyActive = c.cutscene;
        Frames(b, 1);
        EXPECT_EQ(b->musicDucked, c.ducked);
        ProgressFakes::answers().anyActive = false;
    }
}

// The trail is 50 wide moving along the board and 150 sliding fully sideways; its newest point's
// alpha is 0.4 x speed / 2500 on the ground and 0 in the air.
TEST_F(RuvCameraTest, TrailWidthAndAlpha) {
    FlatWorld();
    struct Case {
        bool sideways;
        float y;
        float width;
        float alpha;
    } cases[] = {
        {false, 0.0f, 50.0f, 0.2f}, {true, 0.0f, 150.0f, 0.2f}, {false, 3000.0f, 50.0f, 0.0f}};
    float x = -4000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sideways << " " << c.y);
        x += 1500.0f;
        RuskoRuvBoard* b = Driving(std::string("pos = ") + std::to_string(x) + ", " +
                                   std::to_string(c.y) + ", 0\n");
        Frames(b, 1);
        const OrnVector3 along = c.sideways ? b->frame.GetXAxis() : b->frame.GetZAxis() * -1.0f;
        b->movement.vel = along * 1250.0f;
        Frames(b, 1);
        EXPECT_EQ(b->onGround, c.y == 0.0f);
        EXPECT_NEAR(b->surfaceTrail.width, c.width, 1.0f);
        ASSERT_GT(b->surfaceTrail.count, 0);
        const SurfaceTrailPoint& newest =
            b->surfaceTrail.points[(b->surfaceTrail.start + b->surfaceTrail.count - 1) %
                                   b->surfaceTrail.capacity];
        EXPECT_NEAR(newest.colour.w, c.alpha, 0.01f);
    }
}

// On open ground after a snap the camera sits at the model + 300 up and 700 back with no pitch and
// a field of view of 1.4; a wall 400 along the 728.01 line of sight pulls it in and pitches it
// toward -(pi / 2)(1 - 400 / 728.01); one 100 out still leaves 200; in the air fast vertical
// motion lowers the pitch target by up to pi / 2 more.
TEST_F(RuvCameraTest, ChaseCameraRestWallAndAir) {
    MeshBuilder m;
    m.Floor(-8000, -8000, 8000, 8000, 0.0f);
    // Walls across the line of sight behind the boards at x = 3000 and 5000 (the board looks +Z
    // after Reset, so the camera is toward -Z).
    for (float wx : {3000.0f, 5000.0f}) {
        const float wz = wx == 3000.0f ? -380.0f : -50.0f;
        const u32 a = m.Vertex(wx - 500, 0, wz), b = m.Vertex(wx + 500, 0, wz),
                  c = m.Vertex(wx + 500, 3000, wz), d = m.Vertex(wx - 500, 3000, wz);
        m.Tri(a, b, c);
        m.Tri(a, c, d);
        m.Tri(a, c, b);
        m.Tri(a, d, c);
    }
    World(m);
    // At rest.
    RuskoRuvBoard* b = Driving("pos = 0, 0, 0\n");
    b->snapCamera = true;
    camera.views.clear();
    Frames(b, 1);
    ASSERT_FALSE(camera.views.empty());
    const OrnVector3 mt = b->matrix->GetTranslation();
    ExpectNear(camera.views.back().GetTranslation(),
               mt + b->matrix->GetYAxis() * 300.0f + b->matrix->GetZAxis() * 700.0f, 0.5f,
               "300 up and 700 back");
    EXPECT_NEAR(b->cameraPitch, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cameraType.fieldOfView, 1.4f);
    ExpectNear(camera.views.back().GetZAxis(), b->matrix->GetZAxis() * -1.0f, 1e-3f,
               "looking along the travel");
    // Walls: the pitch moves toward its target by the two-step blend.
    struct Case {
        float x;
        bool nearest; // the wall is within 200 of the sight's start
    } cases[] = {{3000.0f, false}, {5000.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        RuskoRuvBoard* w = Driving(std::string("pos = ") + std::to_string(c.x) + ", 0, 0\n");
        Frames(w, 2);
        w->snapCamera = true;
        w->cameraPitch = 0.0f;
        camera.views.clear();
        Frames(w, 1);
        ASSERT_FALSE(camera.views.empty());
        EXPECT_LT(w->cameraPitch, 0.0f) << "pitched by the wall";
        const OrnVector3 s = w->matrix->GetTranslation() + w->matrix->GetYAxis() * 100.0f;
        const float out = (camera.views.back().GetTranslation() - s).Magnitude();
        EXPECT_LT(out, 728.0f) << "pulled in";
        // The pitch target of the nearest offset allowed, 200.
        const float nearest = PitchAfterOneUpdate(0.0f, -kQuarter * (1.0f - 200.0f / 728.01f));
        if (c.nearest) {
            EXPECT_NEAR(w->cameraPitch, nearest, 1e-3f);
        } else {
            EXPECT_GT(w->cameraPitch, nearest);
        }
    }
    // In the air: a vertical speed of 1250 along the board's up axis lowers the target by pi / 4.
    RuskoRuvBoard* a = Driving("pos = -3000, 3000, 0\n");
    Frames(a, 1);
    ASSERT_FALSE(a->onGround);
    a->cameraPitch = 0.0f;
    a->movement.vel = a->frame.GetYAxis() * -1250.0f;
    a->UpdateCamera();
    EXPECT_NEAR(a->cameraPitch, PitchAfterOneUpdate(0.0f, -kQuarter * 0.5f), 1e-3f);
    a->movement.vel = a->frame.GetYAxis() * 9000.0f;
    a->cameraPitch = 0.0f;
    a->UpdateCamera();
    EXPECT_NEAR(a->cameraPitch, PitchAfterOneUpdate(0.0f, -kQuarter), 1e-3f) << "never below";
}

} // namespace

namespace {

// A model without the jet points: one warning naming each missing point, and no smoke laid or
// flames drawn at them, however many frames follow (the model's own query would read out of its
// table for the missing index).
TEST_F(RuvCameraTest, AModelWithoutJetPointsIsReportedOnce) {
    MeshBuilder b;
    b.Floor(-8000, -8000, 8000, 8000, 0.0f);
    World(b, false);
    RuskoRuvBoard* r = Board();
    Press(5, true);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 30; i++) {
        Frames(r, 1);
        r->Draw();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    for (const char* name : {"\"r_Ruv01\"", "\"r_Ruv02\""}) {
        const size_t first = printed.find(name);
        EXPECT_NE(first, std::string::npos) << name << "\n" << printed;
        EXPECT_EQ(printed.find(name, first + 1), std::string::npos) << "once: " << printed;
    }
    EXPECT_EQ(RuskoRuvBoard::smokeTrail[0].count, 0);
    EXPECT_EQ(RuskoRuvBoard::smokeTrail[1].count, 0);
}

} // namespace
