// The demo level's ball and box, loaded from the demo level's own lines and stepped at a fixed
// 30 frames a second over the demo disc's zone "demo" (a floor at height 0, a ramp rising from
// z = 0 to a platform at height 200 between z = 600 and 900).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "game/demo/demophysics.h"
#include "game/demo/demotarget.h"
#include "game/framework/projectilemessages.h"
#include "tests/engine/collision/colfixture.h"

namespace {

std::string ReadSource(const char* path) {
    std::ifstream in(std::string(DORVIN_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DemoPhysics : coltest::CollisionTest {
    OrnCollisionManager mgr;
    bool live = false;
    float savedDt = 0;
    OrnIni level{};
    std::string levelText;

    void SetUp() override {
        CollisionTest::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        // The zone as the demo disc holds it, from the same source.
        cgr::Mesh mesh;
        cgr::Options options;
        std::string error;
        std::vector<u8> bytes;
        ASSERT_TRUE(
            cgr::ParseSource(ReadSource("data/demo/demo_allb.cgr.txt"), &mesh, &options, &error) &&
            cgr::Write(mesh, options, &bytes, &error))
            << error;
        coltest::Files()["demo_allb.cgr"] = bytes;
        char* names[] = {const_cast<char*>("demo")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
        levelText = ReadSource("data/demo/w2a.lv3");
        level.ParseData(levelText.c_str(), int(levelText.size()), kIniFlagNoEmptyLines);
    }
    void TearDown() override {
        level.Deinit();
        if (live) mgr.Deinit();
        gUpdateTimeDelta = savedDt;
        CollisionTest::TearDown();
    }
    // Gives the prop the lines of an instance of the level's section (the first unless told),
    // as the scene manager does: Init, every line, LoadDone, then a reset.
    void Load(OrnProp* prop, const char* section, Matrix* bare, int instance = 0) {
        prop->descriptor = nullptr;
        prop->Init();
        prop->matrix = bare;
        OrnIniLine* l = level.GetFirstLine();
        while (l && !(l->GetSectionName() && strcmp(l->GetSectionName(), section) == 0))
            l = level.PeekNextLine(l);
        ASSERT_NE(l, nullptr) << section << " is not in the demo level";
        OrnIniLine* f = level.GetSubLine(l);
        // Instances are parted by lines without a field ("[-]").
        for (int skipped = 0; f && skipped < instance; f = level.PeekNextLine(f))
            if (f->fieldId == kIniNoId) skipped++;
        ASSERT_NE(f, nullptr) << section << " has no instance " << instance;
        int lines = 0;
        for (; f && f->fieldId != kIniNoId; f = level.PeekNextLine(f), lines++)
            prop->LoadLine(f);
        EXPECT_GT(lines, 0);
        prop->LoadDone();
        prop->Reset();
    }
};

TEST_F(DemoPhysics, TheBallRollsDownTheRampAndAcrossTheFloorTurningAsItGoes) {
    Matrix placement = Matrix::identity;
    DemoBall ball;
    Load(&ball, "DemoBall", &placement);
    MovementObject& mo = ball.mover;
    const OrnVector3 start = mo.pos;
    // It starts at rest on the platform.
    EXPECT_NEAR(start.y, 200.1f, 0.01f);
    ASSERT_NE(mo.rolling, nullptr);
    float turned = 0.0f, lowest = start.y;
    bool wasOnRamp = false;
    for (int frame = 0; frame < 150; frame++) {
        ball.Update();
        turned += mo.rolling->angle;
        lowest = std::min(lowest, mo.pos.y);
        if (mo.pos.y > 1.0f && mo.pos.y < 199.0f) wasOnRamp = true;
        ASSERT_TRUE(std::isfinite(mo.pos.x) && std::isfinite(mo.pos.y) && std::isfinite(mo.pos.z));
    }
    EXPECT_TRUE(wasOnRamp);
    // Down on the floor, beyond the foot of the ramp, on the ground and still in the level.
    EXPECT_NEAR(mo.pos.y, 0.1f, 1e-3f);
    EXPECT_LT(mo.pos.z, -50.0f);
    EXPECT_GT(mo.pos.z, -1000.0f);
    EXPECT_NEAR(mo.pos.x, start.x, 1.0f);
    EXPECT_TRUE(mo.contactFlags & kContactGround);
    // It turned about the x axis, forwards, by more than a full turn, and the placement shows
    // it: the ball's up axis has left the vertical and the matrix stands at the ball.
    EXPECT_GT(turned, 2.0f * ORN_PI);
    EXPECT_NEAR(std::fabs(mo.rolling->axis.x), 1.0f, 1e-3f);
    EXPECT_LT(placement.GetYAxis().y, 0.999f);
    OrnVector3 centre = placement.GetTranslation() + placement.GetYAxis() * 30.0f;
    EXPECT_NEAR(centre.x, mo.pos.x, 0.01f);
    EXPECT_NEAR(centre.y, mo.pos.y + 30.0f, 0.01f);
    EXPECT_NEAR(centre.z, mo.pos.z, 0.01f);
    ball.Deinit();
}

TEST_F(DemoPhysics, TheBoxFallsLandsAndSlidesToRest) {
    Matrix placement = Matrix::identity;
    DemoBox box;
    Load(&box, "DemoBox", &placement);
    MovementObject& mo = box.mover;
    const OrnVector3 start = mo.pos;
    EXPECT_NEAR(start.y, 300.0f, 1e-3f);
    int landed = -1;
    for (int frame = 0; frame < 240; frame++) {
        box.Update();
        if (landed < 0 && (mo.contactFlags & kContactGround)) landed = frame;
        // Never below the floor.
        ASSERT_GE(mo.pos.y, 0.0f) << "frame " << frame;
    }
    // In the air for most of a second (300 units at 980 per second squared).
    EXPECT_GT(landed, 15);
    EXPECT_LT(landed, 30);
    // At rest 0.1 above the floor, on the ground, having slid sideways.
    EXPECT_NEAR(mo.pos.y, 0.1f, 1e-4f);
    EXPECT_TRUE(mo.contactFlags & kContactGround);
    EXPECT_EQ(mo.vel.y, 0.0f);
    EXPECT_GT(mo.pos.x - start.x, 60.0f);
    EXPECT_LT(std::fabs(mo.vel.x), 1.0f);
    EXPECT_NEAR(mo.pos.z, start.z, 1e-3f);
    ASSERT_NE(mo.ground, nullptr);
    EXPECT_EQ(mo.ground->flags, 0x1u);
    EXPECT_NEAR(placement.GetTranslation().y, 0.1f, 1e-4f);
    box.Deinit();
}

TEST_F(DemoPhysics, TheBlowableTargetSlidesToRestAfterABlastAndItsSphereGoesWithIt) {
    Matrix placement = Matrix::identity;
    DemoTarget target;
    // The level's second target is the blowable one behind the wall block.
    Load(&target, "DemoTarget", &placement, 1);
    ASSERT_TRUE(target.blowable);
    target.trace = true; // the pushes are printed under the "trace" switch
    MovementObject& mo = target.mover;
    // It settles on the floor where it stands.
    for (int frame = 0; frame < 10; frame++)
        target.Update();
    const OrnVector3 start = mo.pos;
    EXPECT_NEAR(start.y, 0.1f, 1e-3f);
    // A blast flying west pushes it west; a light beam does not push it.
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileLightBeam;
    hit.velocity = OrnVector3(-1000.0f, 0.0f, 0.0f);
    testing::internal::CaptureStdout();
    target.Message(&hit);
    EXPECT_EQ(mo.vel.x, 0.0f);
    hit.projectileKind = kProjectileBlast;
    target.Message(&hit);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("target: pushed by (-600.0, 0.0)"), std::string::npos) << printed;
    for (int frame = 0; frame < 240; frame++) {
        target.Update();
        ASSERT_GE(mo.pos.y, 0.0f) << "frame " << frame;
    }
    // At rest on the floor, having slid west and nowhere else, and still in the level.
    EXPECT_TRUE(mo.contactFlags & kContactGround);
    EXPECT_LT(std::fabs(mo.vel.x), 1.0f);
    EXPECT_LT(mo.pos.x - start.x, -60.0f);
    EXPECT_GT(mo.pos.x, -1000.0f + kDemoTargetRadius);
    EXPECT_NEAR(mo.pos.z, start.z, 1e-3f);
    EXPECT_NEAR(placement.GetTranslation().x, mo.pos.x, 1e-3f);
    const OrnVector3 centre = target.SphereCentre();
    EXPECT_NEAR(centre.x, mo.pos.x, 1e-3f);
    EXPECT_NEAR(centre.y, mo.pos.y + kDemoTargetRadius, 1e-3f);
    target.Deinit();
}

} // namespace
