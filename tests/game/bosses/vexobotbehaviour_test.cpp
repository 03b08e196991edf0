// What Vexobot does inside its stages, on a bare model in the boss fixture's world (its floor
// at 0, its ledge top 400 high over x 200..600, z -200..200): the steering, landing and circles,
// the waits and flights, the idles, the volleys and the arm's aim, the mine drop, the force
// field, the flames and the ring explosion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "game/gadgets/projectile.h"
#include "game/hero/dorvin.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

const float kDt = 1.0f / 60.0f;

struct Vex : w6ctest::W6CTest {
    void SetUp() override {
        W6CTest::SetUp();
        gUpdateTimeDelta = kDt;
    }
    // The arena with the real boss, made once, restarted in the round.
    void Arena(int round) {
        if (!vex) {
            MakeArena(true);
            MakeController();
            ProgressFakes::answers().active.clear();
        }
        controller.round = round;
        vex->Restart();
    }
    void EndClip() { vex->animScript.current.state |= kAnimStateEnded; }
    bool Plays(OrnAnim* a) const { return a && vex->animScript.current.anim == a; }
    const VexobotAnims& A() const { return vexType.vexAnims; }
    void HeroAt(const OrnVector3& at) {
        hero.movement.pos = at;
        if (hero.matrix) hero.matrix->SetTranslation(at);
    }
    void Sub(float dt = kDt) {
        gUpdateTimeDelta = dt;
        vex->SubstateUpdate();
    }
};

void Near(const OrnVector3& a, const OrnVector3& b, float e = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, e);
    EXPECT_NEAR(a.y, b.y, e);
    EXPECT_NEAR(a.z, b.z, e);
}

// The steering: towards the point; along the facing within 0.1 of it; the height spring
// (snapping onto a point just below, halving the climb onto one just above, gravity counted
// only in the air); the heading target along the steering; nothing at all while ballistic.
TEST_F(Vex, DoMoveTable) {
    Arena(6);
    struct Case {
        const char* what;
        OrnVector3 point;
        float vy;
        bool grounded, ballistic, holdHeight;
        OrnVector3 accel; // y not checked (the spring's)
        float y, vyAfter; // the height and vertical speed after
        bool refreshed;
    } cases[] = {
        {"ahead", OrnVector3(1000, 0, 0), 0, true, false, false, OrnVector3(100, 0, 0), 0, 0, true},
        {"on the point", OrnVector3(0.05f, 0, 0), 0, true, false, false, OrnVector3(0, 0, -100), 0,
         0, true},
        {"just below, in the air", OrnVector3(1000, -0.1f, 0), 0, false, false, false,
         OrnVector3(100, 0, 0), -0.1f, 0, true},
        {"just below, on the ground", OrnVector3(1000, -0.1f, 0), 0, true, false, false,
         OrnVector3(100, 0, 0), 0, 0, true},
        {"just above, climbing", OrnVector3(1000, 0.1f, 0), 100, true, false, false,
         OrnVector3(100, 0, 0), 0, 100.0f * (1.0f - 0.9f * kDt) * 0.5f, true},
        {"holding height", OrnVector3(1000, 0, 0), 0, true, false, true, OrnVector3(7, 0, 7), 0, 0,
         true},
        {"ballistic", OrnVector3(1000, 0, 0), 0, true, true, false, OrnVector3(7, 0, 7), 0, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vex->PlaceAt(OrnVector3(0, 0, 0));
        vex->matrix->SetRotationToNone();
        vex->SetStaticTargetPos(c.point);
        vex->speed = 100.0f;
        vex->movement.vel = OrnVector3(0, c.vy, 0);
        vex->movement.accel = OrnVector3(7, 0, 7);
        vex->movement.contactFlags = c.grounded ? kContactGround : 0u;
        vex->bBallistic = c.ballistic;
        vex->bHoldHeight = c.holdHeight;
        vex->distanceSqToMoveTarget = -1.0f;
        vex->DoMove();
        EXPECT_NEAR(vex->movement.accel.x, c.accel.x, 1e-3f);
        EXPECT_NEAR(vex->movement.accel.z, c.accel.z, 1e-3f);
        EXPECT_EQ(vex->distanceSqToMoveTarget >= 0.0f, c.refreshed);
        if (!c.refreshed) continue;
        EXPECT_NEAR(vex->movement.pos.y, c.y, 1e-5f);
        EXPECT_NEAR(vex->movement.vel.y, c.vyAfter, 1e-3f);
        EXPECT_NEAR(vex->movement.targetYaw, NyxMath_GetYaw(vex->targetDir), 1e-5f);
    }
    vex->bBallistic = vex->bHoldHeight = 0;
}

// Landing and the drop: the landing test puts gravity back and succeeds only on the ground;
// the drop steers down to the home height at 2000 less the gravity, 3960.
TEST_F(Vex, LandingAndDrop) {
    Arena(6);
    vex->movement.gravity = 0.0f;
    vex->bBallistic = 1;
    vex->movement.contactFlags = 0;
    EXPECT_FALSE(vex->DoCheckLand());
    EXPECT_EQ(vex->movement.gravity, -1960.0f);
    EXPECT_TRUE(vex->bBallistic);
    vex->movement.contactFlags = kContactGround;
    vex->movement.vel = OrnVector3(1, 2, 3);
    EXPECT_TRUE(vex->DoCheckLand());
    EXPECT_FALSE(vex->bBallistic);
    EXPECT_EQ(vex->movement.vel.MagnitudeSquared(), 0.0f);
    EXPECT_TRUE(vex->movement.motionFlags & kMotionSmoothYaw);
    vex->movement.startPos = OrnVector3(0, -50, 0);
    vex->PlaceAt(OrnVector3(30, 500, 40));
    vex->StartFlames();
    vex->DropToGround();
    EXPECT_EQ(vex->speed, 3960.0f);
    Near(vex->staticTarget, OrnVector3(30, -50, 40));
    EXPECT_FALSE(vex->bFlamesOn);
}

// The circles: FollowPath's next point 60 degrees further round a circle of 630, and the mine
// drop's circling at pi/6 a second round the ground centre, placing the body itself.
TEST_F(Vex, CircleOperations) {
    Arena(5);
    vex->PlaceAt(OrnVector3(900, 1454, 0));
    vex->SetStaticTargetPos(OrnVector3(0, 1500, 0));
    vex->SetCircularTargetPos();
    EXPECT_NEAR(vex->circleCurrentRadius, 900.0f, 1e-3f);
    EXPECT_EQ(vex->circleRadius, 630.0f);
    EXPECT_NEAR(vex->circleAngle - vex->circleStartAngle, kPi / 3.0f, 1e-5f);
    Near(vex->staticTarget,
         OrnVector3(630.0f * std::cos(kPi / 3.0f), 1500.0f, 630.0f * std::sin(kPi / 3.0f)), 1e-2f);
    EXPECT_EQ(vex->speed, 2000.0f);
    vex->circleCurrentRadius = 1500.0f;
    vex->circleAngle = 0.0f;
    vex->DoCircularGroundMovement();
    Near(vex->GetPosition(), OrnVector3(1500, 1454, 0));
    EXPECT_NEAR(vex->circleAngle, kPi / 6.0f * kDt, 1e-6f);
    EXPECT_TRUE(vex->bHoldHeight);
    EXPECT_EQ(vex->speed, 1000.0f);
    vex->bHoldHeight = 0;
}

// Wait: 40 s on the perch, aimed at the last point of its list.
TEST_F(Vex, WaitsFortySeconds) {
    Arena(0);
    ASSERT_EQ(vex->SubState(), int(kVexWait));
    Near(vex->staticTarget, w6ctest::Point(1, 3));
    for (int i = 0; i < 79; i++)
        Sub(0.5f);
    EXPECT_EQ(vex->SubState(), int(kVexWait));
    Sub(0.5f);
    EXPECT_EQ(vex->SubState(), int(kVexFlyToGround));
}

// FlyToGround: after the take-off it heads for one of points 1 to 3 at the first point's
// height, flames on; after 3 s something solid within 50 of the point 200 above it starts the
// drop early; the landing plays the exit with a ring of 0.25.
TEST_F(Vex, FlyToGroundDropsEarlyUnderSomethingAndLandsWithARing) {
    struct Case {
        OrnVector3 at;
        bool drops;
    } cases[] = {{OrnVector3(400, 180, 0), true}, {OrnVector3(-400, 180, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drops);
        Arena(0);
        vex->stageStep = 1;
        vex->SetSubState(kVexFlyToGround);
        EndClip();
        Sub();
        ASSERT_TRUE(Plays(A().jumpRise));
        EXPECT_TRUE(vex->bFlamesOn);
        EXPECT_EQ(vex->staticTarget.y, 22.0f);
        EXPECT_EQ(vex->staticTarget.x, 1000.0f);
        EXPECT_GE(vex->staticTarget.z, 100.0f);
        EXPECT_EQ(vex->speed, 150.0f);
        vex->PlaceAt(c.at);
        vex->distanceSqToMoveTarget = 1e9f;
        for (int i = 0; i < 179; i++)
            Sub();
        EXPECT_FALSE(vex->bBallistic) << "not before 3 s";
        Sub();
        Sub();
        EXPECT_EQ(bool(vex->bBallistic), c.drops);
        if (!c.drops) continue;
        EXPECT_EQ(vex->movement.vel.y, -1000.0f);
        vex->movement.contactFlags = kContactGround;
        Sub();
        EXPECT_TRUE(Plays(A().jumpExit));
        EXPECT_GT(vex->ringTimer, 0.0f);
        EXPECT_EQ(vex->ringSize, 0.25f);
        EXPECT_FALSE(vex->bFlamesOn);
        EndClip();
        Sub();
        EXPECT_EQ(vex->SubState(), int(kVexRangedAttack));
    }
}

// FollowPath charges only a target within 600 standing on the upper level; the third charge
// goes to the tracking volley's entry instead.
TEST_F(Vex, FollowPathChargesOnlyOnTheUpperLevel) {
    // A charge leaves FollowPath (the charge, or back to a fresh FollowPath when the charge
    // finds no line of sight); the third goes to the tracking volley's entry.
    struct Case {
        float heroY;
        int charges;
        bool leaves;
        int step; // -1: not checked
    } cases[] = {{22.0f, 0, true, -1}, {-100.0f, 0, false, 0}, {22.0f, 3, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.heroY) + " " + std::to_string(c.charges));
        Arena(5);
        ASSERT_EQ(vex->SubState(), int(kVexFollowPath));
        HeroAt(OrnVector3(6000, c.heroY, 300));
        vex->bOnCircle = 1;
        vex->chargeCount = c.charges;
        vex->distanceSqToTarget = 300.0f * 300.0f;
        vex->distanceSqToMoveTarget = 1e9f;
        Sub();
        EXPECT_EQ(vex->SubState() != kVexFollowPath || !vex->bOnCircle, c.leaves);
        if (c.step >= 0) {
            EXPECT_EQ(vex->stageStep, c.step);
        }
        if (c.charges == 3) {
            EXPECT_EQ(vex->chargeCount, 0);
        }
    }
}

// The attack idle only turns to the target for 7 s after a restart; then it moves on after its
// 4 s, or at 3 s left when the target is close; the waiting form after 2 s and its clip.
TEST_F(Vex, AttackIdleTimers) {
    Arena(6);
    ASSERT_EQ(vex->SubState(), int(kVexAttackIdle));
    vex->animScript.current.state = 0;
    vex->distanceSqToTarget = 1e9f;
    for (int i = 0; i < 7 * 60; i++)
        Sub();
    EXPECT_EQ(vex->SubState(), int(kVexAttackIdle));
    EXPECT_NEAR(vex->subTimer, 4.0f, 1e-6f) << "its timer waits for the start delay";
    struct Case {
        bool wait, close, clipEnded;
        float seconds; // to move on
    } cases[] = {
        {false, false, false, 4.0f}, {false, true, false, 1.0f}, {true, false, true, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wait) + std::to_string(c.close));
        vex->stageStep = 0;
        vex->SetSubState(c.wait ? kVexAttackIdleWait : kVexAttackIdle);
        vex->animScript.current.state = c.clipEnded ? int(kAnimStateEnded) : 0;
        vex->distanceSqToTarget = c.close ? 100.0f : 1e9f;
        int frames = 0;
        while (vex->SubState() == (c.wait ? kVexAttackIdleWait : kVexAttackIdle) && frames < 600) {
            Sub();
            frames++;
        }
        EXPECT_NEAR(float(frames) * kDt, c.seconds, 2.0f * kDt);
    }
}

// A plain volley: 12 shots in bursts of three 0.6 s apart with 2.0 s between, the exit on the
// thirteenth expiry; a tracking one 6 shots 0.6 s apart. Without a shot manager nothing fires.
TEST_F(Vex, VolleyFrameTables) {
    struct Case {
        int sub;
        std::vector<float> times;
    } cases[] = {
        {kVexRangedAttack, {0, 0.6f, 1.2f, 3.2f, 3.8f, 4.4f, 6.4f, 7.0f, 7.6f, 9.6f, 10.2f, 10.8f}},
        {kVexRangedTrackingAttack, {0, 0.6f, 1.2f, 1.8f, 2.4f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        Arena(6);
        vex->stageStep = 3;
        vex->SetSubState(c.sub);
        EndClip();
        std::vector<float> fired;
        int left = vex->shotsLeft;
        float t = 0.0f;
        while (!Plays(A().rangedExit) && t < 20.0f) {
            Sub();
            if (vex->shotsLeft != left) {
                if (vex->shotsLeft >= 0) fired.push_back(t);
                left = vex->shotsLeft;
            }
            t += kDt;
        }
        ASSERT_EQ(fired.size(), c.times.size());
        // Each gap as the table's, give or take the frame on which its timer runs out.
        fired.push_back(t - kDt); // the exit
        for (size_t i = 1; i < fired.size(); i++) {
            const float want = i < c.times.size() ? c.times[i] - c.times[i - 1]
                                                  : (c.sub == kVexRangedAttack ? 2.0f : 0.6f);
            EXPECT_NEAR(fired[i] - fired[i - 1], want + 0.5f * kDt, 0.75f * kDt) << i;
        }
        EXPECT_EQ(fired[0], 0.0f) << "the first shot at once";
        EXPECT_EQ(vex->shotsLeft, -1) << "the exit on the thirteenth (seventh) expiry";
    }
}

// The arm's yaw goal: wrapped by a full turn into (-5.48, 5.48), then held within 0.8 of the
// body; beyond pi either way it flips to the other limit.
TEST_F(Vex, ArmYawGoalWrapsAndLimits) {
    struct Case {
        float sweep, body, aim, goal;
    } cases[] = {
        {0.0f, 0.5f, 0.2f, 0.3f},      {0.2f, 0.0f, 0.0f, 0.2f},     {0.0f, 1.5f, 0.0f, 0.8f},
        {0.0f, -1.5f, 0.0f, -0.8f},    {0.0f, 3.5f, 0.0f, -0.8f},    {0.0f, -3.5f, 0.0f, 0.8f},
        {0.0f, 6.0f, 0.0f, -0.28319f}, {0.0f, 0.0f, 6.0f, 0.28319f}, {0.0f, 5.0f, 0.0f, -0.8f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Vexobot::ArmYawGoal(c.sweep, c.body, c.aim), c.goal, 1e-4f)
            << c.sweep << " " << c.body << " " << c.aim;
}

// A round change during a volley moves to the next entry; the "if close" form moves on at
// once when the target is far.
TEST_F(Vex, VolleyLeavesOnRoundChangeAndWhenFar) {
    Arena(6);
    vex->stageStep = 3;
    vex->SetSubState(kVexRangedAttack);
    controller.round = 7;
    Sub();
    EXPECT_EQ(vex->stageStep, 4);
    Arena(7);
    vex->distanceSqToTarget = 1e9f;
    vex->stageStep = 0;
    vex->SetSubState(kVexRangedTrackingAttackIfClose);
    EXPECT_EQ(vex->stageStep, 2);
    EXPECT_EQ(vex->SubState(), int(kVexLungeAttack));
}

// The mine drop: the first mine after 1.5 s of the rise, then one every 0.8 s for one turn at
// pi/6 a second, each drawing a radius in [1000, 2500); then 8 s of hovering before the
// landing. With the pool empty no mine appears.
TEST_F(Vex, MineDropTimes) {
    Arena(8);
    vex->stageStep = 2;
    vex->SetSubState(kVexMineDrop);
    EndClip();
    Sub();
    ASSERT_TRUE(Plays(A().jumpRise));
    EXPECT_EQ(vex->circleRadius, 1500.0f);
    std::vector<float> resets;
    float t = 0.0f, turned = -1.0f;
    float lastTimer = vex->mineTimer;
    while (Plays(A().jumpRise) && t < 40.0f) {
        Sub();
        t += kDt;
        if (vex->mineTimer > lastTimer + 0.5f && turned < 0.0f) {
            if (vex->mineTimer == 8.0f)
                turned = t;
            else
                resets.push_back(t);
            EXPECT_GE(vex->circleRadius, 1000.0f);
            EXPECT_LT(vex->circleRadius, 2500.0f);
        }
        lastTimer = vex->mineTimer;
        // Held at its height for the test: the landing needs the home height reached.
        if (turned > 0.0f && vex->mineTimer <= 0.0f) vex->PlaceAt(vex->staticTarget);
    }
    ASSERT_FALSE(resets.empty());
    EXPECT_NEAR(resets[0], 1.5f, 2.0f * kDt);
    for (size_t i = 1; i < resets.size(); i++)
        EXPECT_NEAR(resets[i] - resets[i - 1], 0.8f + kDt, 2.0f * kDt);
    EXPECT_NEAR(turned, 12.0f, 0.1f) << "one turn at pi/6 a second";
    EXPECT_NEAR(t - turned, 8.0f, 0.1f);
    EXPECT_TRUE(Plays(A().jumpExit));
    EXPECT_EQ(vex->mines.Count(), 0) << "an empty pool: the drop goes on without mines";
}

// The force field: switching it on leaves a missing arm's field hidden; n flashes take 0.2 n s
// and end shown; a flash waits while the field is off.
TEST_F(Vex, ForceFieldFlashes) {
    Arena(6);
    vex->ForceFieldEnable(false);
    vex->FlashForceField(5);
    for (int i = 0; i < 120; i++)
        vex->UpdateForceField();
    EXPECT_EQ(vex->flashCount, 10) << "waiting for the field";
    vex->ForceFieldEnable(true);
    // Frames of 0.05 s: half a flash step each, exactly.
    gUpdateTimeDelta = 0.05f;
    int frames = 0;
    while (vex->flashCount > 0 && frames < 600) {
        vex->UpdateForceField();
        frames++;
    }
    EXPECT_EQ(frames, 20) << "5 flashes in 1 s";
    EXPECT_TRUE(vex->bForceFieldOn);
}

// 30 green motes a second while the field is on; none without a light system.
TEST_F(Vex, FieldMotes) {
    Arena(6);
    vex->UpdateForceField();
    MakeLights();
    vex->emitClock = vex->emitNext = 0.0f;
    for (int i = 0; i < 60; i++)
        vex->UpdateForceField();
    EXPECT_GE(lights->made.size(), 30u);
    EXPECT_LE(lights->made.size(), 31u);
    for (const auto& m : lights->made)
        EXPECT_EQ(m->p.colour.y, 0.8f);
}

// The flames: 10-point trails by the length form; starting them again while they burn keeps
// the trails.
TEST_F(Vex, FlamesTrails) {
    Arena(6);
    EXPECT_EQ(vex->smokeTrails[0].capacity, 10);
    EXPECT_EQ(vex->smokeTrails[1].capacity, 10);
    vex->StartFlames();
    vex->smokeTrails[0].count = 3;
    vex->StartFlames();
    EXPECT_EQ(vex->smokeTrails[0].count, 3);
    vex->StopFlames();
    vex->StartFlames();
    EXPECT_EQ(vex->smokeTrails[0].count, 0);
}

// The ring: a size of 0.25 is unseen for 0.1 s; after 1/60 s each update closes a fifth of
// the gap to 4; it hurts a target within 400 x size x growth and tells the ride; gone at 2 s.
// Its yaw faces the camera, or is 0 without one; it shakes the camera.
TEST_F(Vex, RingGrowsHurtsAndGoes) {
    Arena(6);
    bosstest::RecordingCamera& cam = UseCamera();
    vex->RingExplode(OrnVector3(0, 0, 0), 0.25f);
    EXPECT_EQ(cam.shakes.size(), 1u);
    const OrnVector3 v = OrnVector3(0, 0, 0) - cam.GetPos();
    EXPECT_NEAR(vex->ringRotation.y, std::atan2(v.x, -v.z), 1e-5f);
    ride.At(OrnVector3(5000, 0, 0));
    ride.Clear();
    float t = 0.01f;
    float growth = 0.05f;
    while (vex->ringTimer > 0.0f) {
        vex->RingUpdate();
        t += kDt;
        if (t > 1.0f / 60.0f + 1e-4f && vex->ringTimer > 0.0f)
            growth = 4.0f - 0.8f * (4.0f - growth);
        if (vex->ringTimer > 0.0f && vex->ringTimer <= 0.1f && vex->ringModel) {
            EXPECT_EQ(vex->ringModel->colour.x, 0.0f);
        }
        if (vex->ringTimer > 0.0f) {
            EXPECT_NEAR(vex->ringGrowth, growth, 1e-4f);
        }
    }
    EXPECT_NEAR(t, 2.0f, 2.0f * kDt);
    EXPECT_EQ(ride.Count(kMsgVexobotRobotHit), 0) << "too far";
    vex->RingExplode(OrnVector3(0, 0, 0), 0.25f);
    ride.At(OrnVector3(390, 0, 0)); // within 400 x 0.25 x ~4 once grown
    for (int i = 0; i < 60; i++)
        vex->RingUpdate();
    EXPECT_GE(ride.Count(kMsgVexobotRobotHit), 1);
    gb.camera = nullptr;
    vex->RingExplode(OrnVector3(30, 0, 40), 0.25f);
    EXPECT_EQ(vex->ringRotation.y, 0.0f) << "no camera";
}

// The body test: within r1 + r2 of the model's translation raised by `up`; no model, no hit.
TEST_F(Vex, HitObjectTable) {
    Model m{};
    m.placement.SetIdentity();
    m.placement.SetTranslation(OrnVector3(0, 100, 0));
    struct Case {
        OrnVector3 point;
        bool hit;
    } cases[] = {{OrnVector3(0, 150, 89.9f), true},
                 {OrnVector3(0, 150, 90.1f), false},
                 {OrnVector3(0, 100, 89.9f), false},
                 {OrnVector3(60, 150, 60), true}};
    for (const Case& c : cases)
        EXPECT_EQ(Vexobot::HitObject(&m, c.point, 40.0f, 50.0f, 50.0f), c.hit) << c.point.z;
    EXPECT_FALSE(Vexobot::HitObject(nullptr, OrnVector3(0, 0, 0), 40.0f, 50.0f, 50.0f));
}

// Without a target (no ride in the battle) the hit tests fail and the facing keeps the saved
// heading; the punch's fist test meets nothing without its reference point.
TEST_F(Vex, NoTargetKeepsHeadingAndHitsNothing) {
    Arena(6);
    vex->dorvinBot = nullptr;
    vex->savedHeading = 1.0f;
    vex->FaceDynamicTarget(nullptr);
    EXPECT_EQ(vex->savedHeading, 1.0f);
    EXPECT_EQ(vex->PunchTestCollide(true), int(Vexobot::kPunchNothing));
    vex->RingExplode(vex->GetPosition(), 0.25f);
    for (int i = 0; i < 30; i++)
        vex->RingUpdate();
    EXPECT_EQ(hero.invulnerableTime, 0.0f);
    const OrnVector3 p(100, 0, 0);
    vex->FaceDynamicTarget(&p);
    EXPECT_NEAR(vex->savedHeading, NyxMath_NormaliseAngle(NyxMath_GetYaw(p - vex->GetPosition())),
                1e-5f);
}

// The running lunge: run at 2500 for up to 8 s; within 150 of the point short of the target
// it lunges ballistically at 3000 along its facing, braking at 500; at the clip's end it is
// back on its feet and moves on.
TEST_F(Vex, LungeVelocities) {
    Arena(7);
    vex->stageStep = 2;
    vex->SetSubState(kVexLungeAttack);
    EXPECT_EQ(vex->speed, 2500.0f);
    EXPECT_EQ(vex->subTimer, 8.0f);
    vex->matrix->SetRotationToNone();
    ride.At(vex->GetPosition() + OrnVector3(100, 0, 0));
    Sub();
    ASSERT_TRUE(Plays(A().runningLunge));
    EXPECT_TRUE(vex->bBallistic);
    Near(vex->movement.vel, OrnVector3(0, 0, -3000));
    Near(vex->movement.accel, OrnVector3(0, 0, -500));
    EXPECT_EQ(vex->speed, 0.0f);
    EndClip();
    Sub();
    EXPECT_FALSE(vex->bBallistic);
    EXPECT_EQ(vex->stageStep, 3);
}

// The ground pound's drop that lands on the ride bounces off it once (198, the hero hurt,
// 0.5 s up) and drops again; landing on anything else ends with the ring.
TEST_F(Vex, GroundPoundBouncesOffTheRide) {
    Arena(6);
    vex->stageStep = 2;
    vex->SetSubState(kVexGroundPound);
    EndClip();
    Sub();
    EXPECT_EQ(vex->poundPhase, 1);
    EXPECT_FALSE(vex->collisionInfo.enabled);
    vex->subTimer = -1.0f;
    Sub();
    EXPECT_EQ(vex->poundPhase, 2);
    Sub();
    EXPECT_EQ(vex->poundPhase, 3) << "dropping";
    EXPECT_EQ(vex->speed, 3960.0f);
    OrnCollisionInfo rideItem{};
    rideItem.owner = &ride;
    vex->movement.groundResult.info = &rideItem;
    vex->movement.ground = &vex->movement.groundResult;
    vex->movement.contactFlags = kContactGround;
    ride.Clear();
    Sub();
    EXPECT_EQ(vex->poundPhase, 4);
    EXPECT_EQ(ride.Count(kMsgVexobotRobotHit), 1);
    EXPECT_GT(hero.invulnerableTime, 0.0f);
    EXPECT_TRUE(vex->bFlamesOn);
    int frames = 0;
    while (vex->poundPhase == 4 && frames < 60) {
        Sub();
        frames++;
    }
    EXPECT_EQ(vex->poundPhase, 3) << "dropping again";
    EXPECT_NEAR(float(frames) * kDt, 0.5f, 1.5f * kDt);
    rideItem.owner = nullptr;
    Sub();
    EXPECT_EQ(vex->poundPhase, 5);
    EXPECT_TRUE(Plays(A().jumpExit));
    EXPECT_GT(vex->ringTimer, 0.0f);
    vex->movement.ground = nullptr;
}

// The boss on a body with its parts and the right fist's reference point; the ride with a
// body of its own.
struct VexParts : Vex {
    Model rideBody{};
    Model pylonBodies[3]{};
    // A solid ball the fist can meet, owned as the case says (off until placed).
    OrnVector3 solidAt{0, 0, 0};
    OrnCollisionInfo solidInfo{0, false, nullptr, nullptr};
    bool solidMade = false;
    void SolidAt(const OrnVector3& at, OrnProp* owner) {
        solidAt = at;
        solidInfo.owner = owner;
        solidInfo.enabled = true;
        if (!solidMade)
            mgr.AddSphere(&solidAt, 30.0f, 0.0f, OrnVector4(1, 0, 0, 1), ORN_COLLISION_DYNAMIC,
                          &solidInfo, 0);
        solidMade = true;
        OrnCollision_Update();
    }
    void SetUp() override {
        Vex::SetUp();
        vexWithParts = true;
        rideBody.placement.SetIdentity();
        ride.model = &rideBody;
        for (Model& m : pylonBodies)
            m.placement.SetIdentity();
    }
    void TearDown() override {
        solidInfo.enabled = false;
        ride.model = nullptr;
        for (w6ctest::RecPylon* p : idolPylons)
            if (p) p->model = nullptr;
        Vex::TearDown();
    }
    // The arena with the boss at `at` facing -z, its fist 100 up and 100 ahead.
    void Parts(int round, const OrnVector3& at = OrnVector3(0, 0, 0)) {
        Arena(round);
        for (int i = 0; i < 3; i++) {
            idolPylons[i]->model = &pylonBodies[i];
            pylonBodies[i].placement.SetTranslation(OrnVector3(5000, 0, float(i) * 1000));
            idolPylons[i]->shatterState = kShatterWhole;
        }
        vex->matrix->SetRotationToNone();
        vex->PlaceAt(at);
        RideAt(at + OrnVector3(0, 0, -3000));
    }
    OrnVector3 Fist() { return vex->model->GetRefPointWorldPosition(vex->handRRefPoint); }
    // The ride (its feet, its body and its movement) at the point.
    void RideAt(const OrnVector3& at) {
        ride.At(at);
        ride.movement.pos = at;
        rideBody.placement.SetTranslation(at);
    }
};

// The fist test: the target's body (50 above its feet); an intact idol pylon only on an upward
// punch, before the target (shattered, sound 508, its idol started, ten flashes of the field); a
// broken pylon is passed over; the floor and a wall are solid; the walkway ("STAGE", found
// while the level's names exist) and the open air are nothing.
TEST_F(VexParts, PunchTestCollideTable) {
    enum Put { kAir, kTarget, kPylon, kPylonAndTarget, kBrokenPylon, kFloor, kWall, kWalkway };
    struct Case {
        const char* what;
        Put put;
        bool up;
        int result;
    } cases[] = {
        {"the target, down", kTarget, false, Vexobot::kPunchTarget},
        {"the target, up", kTarget, true, Vexobot::kPunchTarget},
        {"an intact pylon, up", kPylon, true, Vexobot::kPunchPylon},
        {"a pylon and the target, up", kPylonAndTarget, true, Vexobot::kPunchPylon},
        {"an intact pylon, down", kPylon, false, Vexobot::kPunchNothing},
        {"a broken pylon, up", kBrokenPylon, true, Vexobot::kPunchNothing},
        {"the floor", kFloor, false, Vexobot::kPunchSolid},
        {"a wall", kWall, false, Vexobot::kPunchSolid},
        {"the walkway", kWalkway, false, Vexobot::kPunchNothing},
        {"the air", kAir, true, Vexobot::kPunchNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts(8, c.put == kFloor ? OrnVector3(0, -80, 0) : OrnVector3(0, 0, 0));
        ASSERT_GE(vex->handRRefPoint, 0);
        const OrnVector3 fist = Fist();
        Near(fist, vex->GetPosition() + OrnVector3(0, 100, -100));
        if (c.put == kTarget || c.put == kPylonAndTarget)
            RideAt(fist - OrnVector3(0, 50, 60)); // 60 + 40 + 50 > 78
        if (c.put == kPylon || c.put == kPylonAndTarget || c.put == kBrokenPylon)
            pylonBodies[1].placement.SetTranslation(fist - OrnVector3(100, 180, 0));
        if (c.put == kBrokenPylon) idolPylons[1]->shatterState = kShatterGone;
        solidInfo.enabled = false;
        if (c.put == kWall) SolidAt(fist, crates[0]);
        if (c.put == kWalkway) SolidAt(fist, walkway);
        ClearAll();
        ProgressFakes::sounds().clear();
        vex->flashCount = 0;
        EXPECT_EQ(vex->PunchTestCollide(c.up), c.result);
        const bool smashed = c.result == Vexobot::kPunchPylon;
        ASSERT_EQ(ProgressFakes::sounds().size(), smashed ? 1u : 0u);
        if (smashed) {
            EXPECT_EQ(ProgressFakes::sounds()[0].event, 508);
        }
        EXPECT_EQ(idolPylons[1]->Count(kMsgShatter), smashed ? 1 : 0);
        EXPECT_EQ(idolProps[1]->Count(kMsgIdolStart), smashed ? 1 : 0);
        EXPECT_EQ(idolPylons[0]->Count(kMsgShatter) + idolPylons[2]->Count(kMsgShatter), 0);
        EXPECT_EQ(vex->flashCount, smashed ? 20 : 0) << "ten flashes, two steps each";
    }
}

// The punch chain: up when the target stands more than 30 higher, else down; the ending by
// what the fist met (the hurt clip after the floor, the shock after a pylon); the hero hurt
// when the fist meets the target; then the next entry.
TEST_F(VexParts, PunchChain) {
    enum Put { kAir, kTarget, kPylon, kWall, kWalkway };
    struct Case {
        const char* what;
        float rideUp; // the ride's height over the boss
        Put put;
        float bossY;
        bool up;
        OrnAnim* VexobotAnims::*ending;
    } cases[] = {
        {"level, air", 0, kAir, 0, false, &VexobotAnims::punchDownGood},
        {"30 up, air", 30, kAir, 0, false, &VexobotAnims::punchDownGood},
        {"31 up, air", 31, kAir, 0, true, &VexobotAnims::punchUpGood},
        {"level, the floor", 0, kAir, -80, false, &VexobotAnims::punchDownHurt},
        {"up, a pylon", 100, kPylon, 0, true, &VexobotAnims::punchUpShock2},
        {"level, the target", 0, kTarget, 0, false, &VexobotAnims::punchDownGood},
        {"level, a wall", 0, kWall, 0, false, &VexobotAnims::punchDownHurt},
        {"level, the walkway", 0, kWalkway, 0, false, &VexobotAnims::punchDownGood},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts(8, OrnVector3(0, c.bossY, 0));
        hero.invulnerableTime = 0.0f;
        RideAt(vex->GetPosition() + OrnVector3(0, c.rideUp, -400));
        vex->distanceSqToTarget = 100.0f;
        vex->stageStep = 0;
        vex->SetSubState(kVexPunchIfClose);
        ASSERT_TRUE(Plays(A().punchEntry));
        EndClip();
        Sub();
        ASSERT_TRUE(Plays(A().punchLoop));
        EXPECT_EQ(vex->bPunchUp != 0, c.up);
        // The fist's mark is placed once the boss has turned to the ride.
        vex->matrix->SetRotationToNone();
        vex->PlaceAt(vex->GetPosition());
        if (c.put == kTarget) RideAt(Fist() - OrnVector3(0, 50, 0));
        if (c.put == kPylon)
            pylonBodies[0].placement.SetTranslation(Fist() - OrnVector3(0, 180, 0));
        solidInfo.enabled = false;
        if (c.put == kWall) SolidAt(Fist(), crates[0]);
        if (c.put == kWalkway) SolidAt(Fist(), walkway);
        Sub();
        ASSERT_TRUE(Plays(c.up ? A().punchUp : A().punchDown));
        vex->matrix->SetRotationToNone();
        Sub();
        EXPECT_EQ(hero.invulnerableTime > 0.0f, c.put == kTarget);
        EndClip();
        Sub();
        EXPECT_TRUE(Plays(A().*c.ending));
        EndClip();
        Sub();
        EXPECT_NE(vex->SubState(), int(kVexPunchIfClose));
    }
}

// The charge on the upper ring: none without a target; it runs at 4000 towards the point 180
// short of the target, with nothing over its head but its own body; it punches within 70 of
// that point, walks once off the ring or out of sight. (The test world has no floor up there
// for the sight's floor steps: the sight here finds nothing in the way unless told.)
TEST_F(VexParts, ChargeAttack) {
    const OrnVector3 onRing(0, 1000, 0); // the ring: within 900 of a centre 1454 up
    Parts(8, onRing);
    LineOfSightDescriptor* sight = vex->lineOfSight.descriptor;
    vex->lineOfSight.descriptor = nullptr;
    vex->dorvinBot = nullptr;
    vex->stageStep = 0;
    vex->SetSubState(kVexChargeAttack);
    EXPECT_NE(vex->SubState(), int(kVexChargeAttack)) << "no target";
    vex->dorvinBot = &ride;
    // The ride 1000 along x: the point is at x 820, the boss's height.
    struct Case {
        const char* what;
        OrnVector3 at; // the boss, after the start
        bool seen;
        OrnAnim* VexobotAnims::*clip;
        int charges;
    } cases[] = {
        {"running", onRing, true, &VexobotAnims::moveRun, 0},
        {"within 70", onRing + OrnVector3(751, 0, 0), true, &VexobotAnims::punchEntry, 1},
        {"71 short", onRing + OrnVector3(749, 0, 0), true, &VexobotAnims::moveRun, 0},
        {"off the ring", onRing + OrnVector3(0, -500, 0), true, &VexobotAnims::moveWalk, 0},
        {"out of sight", onRing + OrnVector3(751, 0, 0), false, &VexobotAnims::moveWalk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vex->PlaceAt(onRing);
        vex->staticTarget.y = onRing.y;
        RideAt(onRing + OrnVector3(1000, 0, 0));
        vex->chargeCount = 0;
        vex->stageStep = 0;
        vex->SetSubState(kVexChargeAttack);
        ASSERT_EQ(vex->SubState(), int(kVexChargeAttack));
        ASSERT_TRUE(Plays(A().moveIdle));
        Sub();
        ASSERT_TRUE(Plays(A().moveRun));
        EXPECT_EQ(vex->speed, 4000.0f);
        Near(vex->staticTarget, onRing + OrnVector3(820, 0, 0));
        vex->PlaceAt(c.at);
        vex->lineOfSight.hasMovementLOS = c.seen;
        Sub();
        EXPECT_TRUE(Plays(A().*c.clip));
        EXPECT_EQ(vex->chargeCount, c.charges);
    }
    vex->lineOfSight.descriptor = sight;
}

} // namespace
