// The demo target: its lines, its message mask, its answers to the projectiles' collision test
// (message 1, segment and sphere forms) and hit (message 0), and the lines it prints. Each
// target is loaded from a few level lines and stands at a bare matrix, its sphere of radius
// 40 centred 40 above it; what it prints is recorded. Lines are parsed on the test's own heap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/demo/demotarget.h"
#include "game/framework/projectilemessages.h"
#include "tests/support/heapfixture.h"
#include "tests/support/vectors.h"

namespace {

// A target at (100, 0, 200) loaded from `lines` as the scene manager does: Init, every line,
// LoadDone, then a reset. The type's mask starts at 0x10, a group of its own.
struct TargetFixture {
    NyxPropDescriptor type;
    Matrix place;
    DemoTarget target;
    std::string printed; // what loading printed

    explicit TargetFixture(const std::string& lines) {
        type.Init();
        type.classMask = 0x10;
        target.descriptor = &type;
        target.Init();
        target.trace = true; // the answers are printed under the "trace" switch
        place.SetIdentity();
        place.SetTranslation(OrnVector3(100.0f, 0.0f, 200.0f));
        target.matrix = &place;
        const std::string text = "[DemoTarget]\n{\npos = 100, 0, 200\n" + lines + "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        testing::internal::CaptureStdout();
        OrnIniLine* section = ini.GetFirstLine();
        for (OrnIniLine* l = section ? ini.GetSubLine(section) : nullptr;
             l && l->fieldId != kIniNoId; l = ini.PeekNextLine(l))
            target.LoadLine(l);
        target.LoadDone();
        printed = testing::internal::GetCapturedStdout();
        target.Reset();
        ini.Deinit();
    }
    ~TargetFixture() { target.Deinit(); }
};

using DemoTargetTest = HeapTest;

// Sends m to the target and returns what it printed.
std::string Send(DemoTarget* target, OrnMessage* m) {
    testing::internal::CaptureStdout();
    target->Message(m);
    return testing::internal::GetCapturedStdout();
}

// The sphere form of the projectiles' collision test: a shot of `kind` and `radius` at `start`.
Message_ProjectileCollisionTest SphereTest(int kind, OrnVector3* start, float radius,
                                           GameCollisionResult* result) {
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = kind;
    m.start = start;
    m.radius = radius;
    m.result = result;
    return m;
}

TEST_F(DemoTargetTest, TheReplyLineTakesAWholeNumberAndKeepsThreeWithAWarningOtherwise) {
    const struct {
        const char* lines;
        int reply;
        bool warned;
    } cases[] = {
        {"", 3, false},
        {"reply = 1\n", 1, false},
        {"reply = 2\n", 2, false},
        {"reply = 3\n", 3, false},
        {"reply = abc\n", 3, true},
        {"reply = 1.5\n", 3, true},
        {"reply = 1x\n", 3, true},
        {"reply = 99999999999\n", 3, true},
        {"reply =\n", 3, true},
        {"blowable = 1\n", 3, false},
    };
    for (const auto& c : cases) {
        TargetFixture f(c.lines);
        EXPECT_EQ(f.target.reply, c.reply) << c.lines;
        EXPECT_EQ(f.printed.find("Warning") != std::string::npos, c.warned) << c.lines;
        // Mask 6 joins whatever the type had; nothing else of the target is left unset.
        EXPECT_EQ(f.type.classMask, 0x16u) << c.lines;
        EXPECT_EQ(f.target.blowable, std::string(c.lines).find("blowable") == 0) << c.lines;
    }
}

TEST_F(DemoTargetTest, TheCollisionTestMeetsItsSphereInBothForms) {
    // The sphere's centre is (100, 40, 200), its radius 40.
    const struct {
        const char* what;
        OrnVector3 start;
        bool segment;
        OrnVector3 end;
        float radius;
        bool hit;
        OrnVector3 point; // where the hit lies, when it hits
    } cases[] = {
        {"segment through the centre", V(0, 40, 200), true, V(300, 40, 200), 0, true,
         V(60, 40, 200)},
        {"segment from the other side", V(300, 40, 200), true, V(0, 40, 200), 0, true,
         V(140, 40, 200)},
        {"segment passing above", V(0, 90, 200), true, V(300, 90, 200), 0, false, V(0, 0, 0)},
        {"segment ending short", V(0, 40, 200), true, V(50, 40, 200), 0, false, V(0, 0, 0)},
        {"sphere overlapping", V(100, 40, 250), false, V(0, 0, 0), 20, true, V(100, 40, 240)},
        {"sphere touching only", V(100, 40, 300), false, V(0, 0, 0), 60, false, V(0, 0, 0)},
        {"point inside", V(100, 60, 200), false, V(0, 0, 0), 0, true, V(100, 80, 200)},
        {"sphere with a bad radius", V(100, 40, 200), false, V(0, 0, 0), -1, false, V(0, 0, 0)},
    };
    for (const auto& c : cases) {
        TargetFixture f("reply = 1\n");
        OrnVector3 start = c.start, end = c.end;
        GameCollisionResult result{};
        Message_ProjectileCollisionTest m;
        m.id = kMsgProjectileCollisionTest;
        m.projectileKind = kProjectileLightBeam;
        m.start = &start;
        m.end = c.segment ? &end : nullptr;
        m.radius = c.radius;
        m.result = &result;
        const std::string out = Send(&f.target, &m);
        if (!c.hit) {
            EXPECT_EQ(result.owner, nullptr) << c.what;
            EXPECT_EQ(m.handled, kProjectileNotHandled) << c.what;
            EXPECT_EQ(out, "") << c.what;
            continue;
        }
        EXPECT_EQ(result.owner, &f.target) << c.what;
        EXPECT_EQ(m.handled, kProjectileReflect) << c.what;
        EXPECT_NEAR(result.point.x, c.point.x, 0.01f) << c.what;
        EXPECT_NEAR(result.point.y, c.point.y, 0.01f) << c.what;
        EXPECT_NEAR(result.point.z, c.point.z, 0.01f) << c.what;
        // The normal points out of the sphere at the hit.
        const OrnVector3 out_dir = (result.point - OrnVector3(100, 40, 200)) * (1.0f / 40.0f);
        EXPECT_NEAR(result.normal.x, out_dir.x, 0.01f) << c.what;
        EXPECT_NEAR(result.normal.y, out_dir.y, 0.01f) << c.what;
        EXPECT_NEAR(result.normal.z, out_dir.z, 0.01f) << c.what;
        EXPECT_EQ(out, "target: kind 0 reply 1\n") << c.what;
    }
}

TEST_F(DemoTargetTest, AWarpBallMetByTheSphereTestSpinsTheTarget) {
    // The warp ball meets characters only through the sphere form of the test.
    TargetFixture f("");
    OrnVector3 start(100, 40, 250);
    GameCollisionResult result{};
    Message_ProjectileCollisionTest m = SphereTest(kProjectileWarpBall, &start, 25, &result);
    EXPECT_EQ(Send(&f.target, &m), "target: kind 3 reply 3\ntarget: spin\n");
    EXPECT_EQ(result.owner, &f.target);
}

TEST_F(DemoTargetTest, ATestAlreadyTakenOrWithoutARecordIsLeftAlone) {
    TargetFixture f("");
    OrnVector3 start(0, 40, 200), end(300, 40, 200);
    DemoTarget other;
    GameCollisionResult taken{};
    taken.owner = &other;
    taken.point = OrnVector3(7, 8, 9);
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.start = &start;
    m.end = &end;
    m.result = &taken;
    EXPECT_EQ(Send(&f.target, &m), "");
    EXPECT_EQ(taken.owner, &other);
    EXPECT_EQ(taken.point.x, 7.0f);
    EXPECT_EQ(m.handled, kProjectileNotHandled);
    m.result = nullptr;
    EXPECT_EQ(Send(&f.target, &m), "");
    EXPECT_EQ(m.handled, kProjectileNotHandled);
}

TEST_F(DemoTargetTest, TheHitIsAnsweredByKindAndOnlyABlowableTargetIsPushed) {
    // Shots flying at (1000, 500, -400).
    const struct {
        const char* lines;
        int kind;
        int reply;
        const char* printed;
        OrnVector3 velocity; // the target's after the hit
    } cases[] = {
        {"reply = 1\n", kProjectileLightBeam, 1, "target: kind 0 reply 1\n", V(0, 0, 0)},
        {"", kProjectileGum, 3, "target: kind 6 reply 3\n", V(0, 0, 0)},
        {"reply = 2\n", kProjectileWarpBall, 2, "target: kind 3 reply 2\ntarget: spin\n",
         V(0, 0, 0)},
        {"reply = 2\n", kProjectileWind, 2, "target: kind 4 reply 2\n", V(0, 0, 0)},
        {"reply = 2\nblowable = 1\n", kProjectileWind, 3,
         "target: kind 4 reply 3\ntarget: pushed by (25.0, -10.0), velocity (25.0, -10.0)\n",
         V(25, 0, -10)},
        {"reply = 2\nblowable = 1\n", kProjectileBlast, 3,
         "target: kind 5 reply 3\ntarget: pushed by (600.0, -240.0), velocity (600.0, -240.0)\n",
         V(600, 0, -240)},
        {"reply = 2\nblowable = 1\n", kProjectileLightShot, 2, "target: kind 1 reply 2\n",
         V(0, 0, 0)},
    };
    for (const auto& c : cases) {
        TargetFixture f(c.lines);
        GameCollisionResult result{};
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = c.kind;
        m.velocity = OrnVector3(1000, 500, -400);
        m.result = &result;
        EXPECT_EQ(Send(&f.target, &m), c.printed) << c.lines << " kind " << c.kind;
        EXPECT_EQ(m.handled, c.reply) << c.lines << " kind " << c.kind;
        EXPECT_NEAR(f.target.mover.vel.x, c.velocity.x, 1e-3f) << c.lines << " kind " << c.kind;
        EXPECT_NEAR(f.target.mover.vel.y, c.velocity.y, 1e-3f) << c.lines << " kind " << c.kind;
        EXPECT_NEAR(f.target.mover.vel.z, c.velocity.z, 1e-3f) << c.lines << " kind " << c.kind;
        // Without the switch the same hit is answered and pushes alike, silently.
        TargetFixture quiet(c.lines);
        quiet.target.trace = false;
        m.handled = 0;
        EXPECT_EQ(Send(&quiet.target, &m), "") << c.lines << " kind " << c.kind;
        EXPECT_EQ(m.handled, c.reply) << c.lines << " kind " << c.kind;
        EXPECT_NEAR(quiet.target.mover.vel.x, c.velocity.x, 1e-3f) << c.lines;
    }
}

TEST_F(DemoTargetTest, PushesAddUpAndTheTestWithAWindShotIsAbsorbedByABlowableTarget) {
    TargetFixture f("reply = 1\nblowable = 1\n");
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileWind;
    hit.velocity = OrnVector3(800, 0, 0);
    Send(&f.target, &hit);
    Send(&f.target, &hit);
    EXPECT_NEAR(f.target.mover.vel.x, 40.0f, 1e-3f);
    // The wind's sphere test is absorbed; a beam's is answered with the line's reply.
    OrnVector3 start(100, 40, 150);
    for (int kind : {kProjectileWind, kProjectileLightBeam}) {
        GameCollisionResult result{};
        Message_ProjectileCollisionTest m = SphereTest(kind, &start, 60.0f, &result);
        Send(&f.target, &m);
        EXPECT_EQ(result.owner, &f.target) << kind;
        EXPECT_EQ(m.handled, kind == kProjectileWind ? kProjectileAbsorbed : kProjectileReflect);
    }
}

} // namespace
