// The chase state: the speed by the eye's distance, the ramp of the eye's speed, the double
// ease of the field of view, the look-at point and the eye, a custom view and a still frame.
#include <algorithm>
#include <cmath>

#include "tests/game/camera/gamecamerafixture.h"

using namespace camtest;

namespace {

float Left(float k) {
    return (1.0f - k) * (1.0f - k);
}

// The look-at point starts 60 below where it wants to be, the eye
// straight behind it at a given distance, the field of view at 0.5 against its goal 0.9. The
// ramp is set so that the eye's ease uses the ramp of the case.
TEST_F(GameCameraTest, TheChaseEasesEachValueBySpeedAndRamp) {
    struct Case {
        float distance, ramp;
        float fovK, lookK, eyeK;
    } cases[] = {
        {250.0f, 1.0f, 1.0f, 1.0f / 6.0f, 1.0f / 6.0f},
        {300.0f, 1.0f, 1.0f, 1.0f / 6.0f, 1.0f / 6.0f}, // exactly 300: still the high speed
        {250.0f, 6.0f, 1.0f, 1.0f / 6.0f, 1.0f},
        {250.0f, 20.0f, 1.0f, 1.0f / 6.0f, 1.0f},
        {301.0f, 1.0f, 2.0f / 15.0f, 1.0f / 30.0f, 1.0f / 30.0f},
        {600.0f, 20.0f, 2.0f / 15.0f, 1.0f / 30.0f, 2.0f / 3.0f},
    };
    for (const Case& c : cases) {
        game->ResetCamera();
        const OrnVector3 goal = game->GetUpdatedTarget();
        const OrnVector3 look = goal - OrnVector3(0, 60, 0);
        const OrnVector3 eye = look + OrnVector3(0, 0, c.distance);
        game->pTarget->pos = look;
        game->pSource->pos = eye;
        gameDesc.fieldOfView = 0.5f;
        game->chaseRamp = c.ramp >= 10.0f ? c.ramp : c.ramp - 4.0f / 60.0f;
        const OrnVector3 newLook = goal - OrnVector3(0, 60.0f * Left(c.lookK), 0);
        const OrnVector3 eyeGoal = game->GetUpdatedSource(eye, newLook, nullptr, 0.0f);
        game->ChaseUpdate();
        EXPECT_NEAR(game->chaseRamp, c.ramp, 1e-5f) << c.distance << " " << c.ramp;
        EXPECT_NEAR(gameDesc.fieldOfView, 0.9f - 0.4f * Left(c.fovK), 1e-5f)
            << c.distance << " " << c.ramp;
        ExpectNear(game->GetTargetPos(), newLook, 1e-3f, "look-at");
        ExpectNear(game->GetSourcePos(), eyeGoal + (eye - eyeGoal) * Left(c.eyeK), 1e-2f, "eye");
    }
}

// From 1 the ramp grows by 4 a second: 9 after 2 s, then 10 at 2.25 s, which holds it at 20.
// A new entry of the chase starts it again.
TEST_F(GameCameraTest, TheRampReachesTenIn2Point25SecondsThenHoldsTwenty) {
    gUpdateTimeDelta = 0.25f;
    game->chaseRamp = 1.0f;
    std::vector<float> ramps;
    for (int frame = 0; frame < 11; frame++) {
        game->ChaseUpdate();
        ramps.push_back(game->chaseRamp);
    }
    EXPECT_EQ(ramps, (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 9, 20, 20, 20}));
    SwitchTo(kMsgCameraPushFixed);
    EXPECT_EQ(game->chaseRamp, 20.0f); // covered: no update
    SwitchTo(kMsgCameraPopFixed);      // entered again, then updated once
    EXPECT_EQ(game->chaseRamp, 2.0f);
}

TEST_F(GameCameraTest, ACustomViewLeavesTheFieldOfViewAlone) {
    SetCustomCameraMatrixMessage custom;
    game->Message(&custom);
    const OrnVector3 look = game->GetTargetPos() - OrnVector3(0, 60, 0);
    game->pTarget->pos = look;
    gameDesc.fieldOfView = 0.5f;
    game->ChaseUpdate();
    EXPECT_EQ(gameDesc.fieldOfView, 0.5f);
    EXPECT_GT(game->GetTargetPos().y, look.y + 1.0f);
}

// A frame of no time moves nothing; only the delta update runs.
TEST_F(GameCameraTest, AFrameOfNoTimeMovesNothing) {
    gUpdateTimeDelta = 0.0f;
    game->pTarget->pos = game->GetTargetPos() - OrnVector3(0, 60, 0);
    game->pSource->pos = game->GetSourcePos() + OrnVector3(40, 10, 0);
    gameDesc.fieldOfView = 0.5f;
    game->chaseRamp = 3.0f;
    const OrnVector3 eye = game->GetSourcePos(), look = game->GetTargetPos();
    game->ChaseUpdate();
    ExpectNear(game->GetSourcePos(), eye, 0, "eye");
    ExpectNear(game->GetTargetPos(), look, 0, "look-at");
    EXPECT_EQ(gameDesc.fieldOfView, 0.5f);
    EXPECT_EQ(game->chaseRamp, 3.0f);
}

// The chase lags behind a walking character (the eye beyond 300 units moves everything at the
// low speed) and, once he stands, settles with the look-at point on him and the eye on the
// stage curve behind him.
TEST_F(GameCameraTest, TheChaseSettlesBehindACharacterThatStops) {
    for (int frame = 0; frame < 540; frame++) {
        HeroAt(OrnVector3(float(frame < 120 ? frame : 120) * 2.0f, 0, 0));
        game->UpdateCamera();
        if (frame == 119) {
            EXPECT_LT(game->GetTargetPos().x, 238.0f - 20.0f);
        }
    }
    const OrnVector3 look = game->GetTargetPos(), eye = game->GetSourcePos();
    ExpectNear(look, game->GetUpdatedTarget(), 0.5f, "look-at");
    NyxCameraDelta& d = *game->pDelta;
    OrnVector3 flat = eye - look;
    flat.y = 0;
    EXPECT_NEAR(eye.y - look.y, d.GetCurrentYDelta(d.time, true), 1.0f);
    EXPECT_NEAR(flat.Magnitude(), d.GetCurrentZDelta(d.time, true), 5.0f);
    EXPECT_NEAR(gameDesc.fieldOfView, 0.8f + 0.2f * d.time, 1e-4f);
}

// A character walking to the view's right at 500 a second, the walk's way taken from the
// view each frame as the hero's walk takes it: the eye keeps its bearing to the look-at point
// and never swings behind him, so he walks a circle round the eye. In 6 s he walks 3000
// units, the view turns more than a full turn, and he never gets 600 away from where the eye
// started.
TEST_F(GameCameraTest, AHeldSidewaysWalkCirclesTheEye) {
    // Near the closest stage: the eye within 300 of the look-at point, the quick chase.
    game->pDelta->SetTime(0.1f, true);
    OrnVector3 at(0, 0, 0);
    const OrnVector3 start = game->GetSourcePos();
    float yaw = game->GetYaw(), turned = 0.0f, farthest = 0.0f;
    for (int frame = 0; frame < 360; frame++) {
        const OrnVector3 f = game->GetXZDir();
        at = at + OrnVector3(-f.z, 0.0f, f.x) * (500.0f / 60.0f);
        HeroAt(at);
        game->UpdateCamera();
        float step = game->GetYaw() - yaw;
        if (step > 3.14159265f) step -= 6.2831853f;
        if (step < -3.14159265f) step += 6.2831853f;
        turned += step;
        yaw = game->GetYaw();
        OrnVector3 away = at - start;
        away.y = 0.0f;
        farthest = std::max(farthest, away.Magnitude());
    }
    EXPECT_GT(std::fabs(turned), 6.2831853f);
    EXPECT_LT(farthest, 600.0f);
}

} // namespace
