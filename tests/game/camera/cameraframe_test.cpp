// The camera's frame, messages, effects, stages, overlay, and its source and target: reset
// placement, player turning, the view handed over, the hero-data copy, delta-time holds,
// shakes, the stage reader, the delta's clamps and eases, the debug overlay's lines and the
// snaps round the followed character.
#include <cmath>
#include <cstring>

#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/vector.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "tests/game/camera/camerafixture.h"

using namespace camtest;

namespace {

// Make(true) sends the hero data and resets the camera in one go. The eye stacks the curve's
// height on the look-at height, 80 + 30 = 110, and stands the curve's distance along the
// character's +Z axis, 200 + 250 = 450.
TEST_F(CameraTest, ResetPlacesTheEyeBehindTheCharacterOnTheStageCurve) {
    // Time 0: distance 250, height 30, look-at 80 above the character.
    Make(true, OrnVector3(100, 0, 200));
    EXPECT_EQ(Stack(), std::vector<std::string>{"State_Chase"});
    EXPECT_EQ(camera->userStateFlags, 0x1bfu);
    ExpectNear(camera->GetTarget(), OrnVector3(100, 80, 200), 1e-3f, "look-at");
    ExpectNear(camera->GetPos(), OrnVector3(100, 110, 450), 1e-3f, "eye");
    // Make overwrites the camera pointer, so the first camera has to be destroyed before a second
    // one is made.
    Destroy();
    // A vertical Z axis: the eye goes straight above the look-at point.
    Make(false);
    Hero(OrnVector3(0, 0, 0), OrnVector3(0, 1, 0));
    camera->ResetCamera();
    // The axis (0, 1, 0) has no horizontal part to carry the distance of 250, so only the heights
    // remain: 80 + 30 = 110.
    ExpectNear(camera->GetPos(), OrnVector3(0, 110, 0), 1e-3f, "above");
}

// The reset first tries time 0, which puts the eye at (0, 110, 250). The ledge at height 100 lies
// 10 below that point, well inside the collision sphere, so the reset places the eye again with
// time 0.2.
TEST_F(CameraTest, AnUnsafeFirstEyeIsPlacedAgainFromTheDefaultTime) {
    coltest::MeshBuilder b;
    b.Floor(-2000, -2000, 2000, 2000, -500);
    // A ledge just under where the first eye would go.
    b.Floor(-100, 200, 100, 300, 100);
    // The mesh has to be saved before the manager's Init loads it by name, and the manager has to
    // be registered before Make, because the reset already queries the collision.
    b.Save("world_allb");
    OrnCollisionManager manager;
    char* names[] = {const_cast<char*>("world")};
    manager.Init(names, -1, 16, nullptr, 1);
    OrnCollision_AddManager(&manager);
    Make(true);
    EXPECT_FLOAT_EQ(camera->pDelta->time, 0.2f);
    const float z = camera->pDelta->GetCurrentZDelta(0.2f, true);
    // The distance grows with the time, so anything above the 250 of time 0 shows that the second
    // placement was used.
    EXPECT_GT(z, 250.0f);
    EXPECT_NEAR(camera->GetPos().z, z, 1e-3f);
    // The manager is a local, so the camera that queries it goes first. The fixture's TearDown
    // then finds a null camera and its own Destroy returns at once.
    Destroy();
    manager.Deinit();
}

// Turning towards the side the camera slides along is damped by distance. The expected values fit
// (distance - 100) / 100 held between 0 and 1: 150 gives 0.5, 100 and 80 give 0, 250 gives 1.
// Turning the other way runs at full speed and clears the side.
TEST_F(CameraTest, PlayerTurningByWallSlideSideAndDistance) {
    struct Case {
        float side, distance, turn, offset, sideAfter;
    } cases[] = {
        {0, 150, 1, 1, 0}, {1, 150, 1, 0.5f, 1}, {1, 150, -1, -1, 0}, {-1, 150, -1, -0.5f, -1},
        {1, 100, 1, 0, 1}, {1, 80, 1, 0, 1},     {1, 250, 1, 1, 1},   {0, 150, 0, 0, 0},
    };
    Make();
    for (const Case& c : cases) {
        // ApplyControls works on the stored offset and may clear the side, so both are set anew
        // for each case. The custom delta pins the distance, which would otherwise come from the
        // curve.
        camera->angleOffset = 0;
        camera->wallSlideSide = c.side;
        camera->pDelta->EnableCustomDelta(c.distance, 50);
        camera->ApplyControls(0.7f, c.turn);
        // Turn x frame time x "playerRotateDefaultSpeed" (4 radians a second).
        EXPECT_NEAR(camera->angleOffset, c.offset * 4.0f / 60.0f, 1e-6f)
            << c.side << " " << c.distance << " " << c.turn;
        EXPECT_EQ(camera->wallSlideSide, c.sideAfter) << c.side << " " << c.turn;
    }
}

// Each case changes the camera, lets Use fill the current view, and builds the expected view by
// calling the view's own functions directly. A shake moves the eye and the look-at point by the
// same amount, so the viewing direction stays the same.
TEST_F(CameraTest, UseHandsTheViewOverWithCustomMatrixRollAndShake) {
    Make();
    View view{};
    View* saved = View::pCurrentView;
    // The current view is a static pointer, so it has to be put back before the local view goes
    // out of scope.
    View::pCurrentView = &view;
    const OrnVector3 eye = camera->GetPos(), look = camera->GetTarget();
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void(View&)> expect;
    } cases[] = {
        {"plain", [] {}, [&](View& v) { v.SetCameraLookAt(eye, look); }},
        {"rolled", [&] { camera->roll = 0.3f; },
         [&](View& v) { v.SetCameraRollAndLookAt(eye, look, 0.3f); }},
        {"shaken", [&] { camera->shakeOffset = OrnVector3(0, 10, 0); },
         [&](View& v) {
             v.SetCameraLookAt(eye + OrnVector3(0, 10, 0), look + OrnVector3(0, 10, 0));
         }},
    };
    for (const Case& c : cases) {
        // Roll and shake stay set on the camera, so they are cleared before each case to keep the
        // cases independent.
        camera->roll = 0;
        camera->shakeOffset = OrnVector3();
        c.set();
        camera->Use();
        View expected{};
        c.expect(expected);
        // The comparison is byte for byte with no tolerance, so Use has to reach the matrix
        // through the same arithmetic as the direct call.
        EXPECT_EQ(memcmp(&view.cameraMatrix, &expected.cameraMatrix, sizeof(Matrix)), 0) << c.what;
    }
    Matrix custom = Matrix::identity;
    custom.SetTranslation(OrnVector3(5, 6, 7));
    SetCustomCameraMatrixMessage m;
    m.Init(&custom);
    camera->Message(&m);
    camera->Use();
    // The shake of the last case is still set here, but it only has a y part, so x must be exactly
    // the custom matrix's 5.
    EXPECT_EQ(view.cameraMatrix.GetTranslation().x, 5.0f);
    Send(201);
    EXPECT_FALSE(camera->bUseCustomMatrix);
    View::pCurrentView = saved;
}

// Movement is judged from the step between successive hero messages. A step of 0.5 counts as
// standing, 5 and 99 as moving, and 150 as a jump that reports no movement, so the upper limit
// lies between 99 and 150.
TEST_F(CameraTest, HeroDataCopiesReportJumpsAsNoMove) {
    struct Case {
        OrnVector3 from, to;
        bool moving;
    } cases[] = {
        {{0, 0, 0}, {150, 0, 0}, false},  // 150: a jump, the new position
        {{0, 0, 0}, {5, 0, 0}, true},     // 5: a move
        {{0, 0, 0}, {0.5f, 0, 0}, false}, // under 1: standing
        {{0, 0, 0}, {99, 0, 0}, true},
    };
    Make();
    for (const Case& c : cases) {
        // Sending the start twice makes the last step before the tested one zero, whatever
        // position the previous case ended on.
        Hero(c.from);
        Hero(c.from);
        Hero(c.to);
        EXPECT_EQ(camera->pHeroData->IsMoving(), c.moving) << c.to.x;
    }
    // A tracked prop without a matrix: the message is copied as sent.
    OrnProp prop{};
    PropTrackerMessage track{};
    track.id = 196;
    track.pProp = &prop;
    camera->Message(&track);
    Hero(OrnVector3(7, 0, 0));
    EXPECT_EQ(camera->pHeroData->Position().x, 7.0f);
    Matrix placed = Matrix::identity;
    placed.SetTranslation(OrnVector3(30, 0, 0));
    // The prop gets its matrix after tracking began, and the next hero message already uses it, so
    // the camera reads the matrix through the prop at each message instead of keeping it from the
    // start.
    prop.matrix = &placed;
    Hero(OrnVector3(7, 0, 0));
    EXPECT_EQ(camera->pHeroData->Position().x, 30.0f);
    // The message carried a target height of 40. The expected 50 is measured from the tracked prop
    // at height 0, so the sent target is replaced along with the position.
    EXPECT_EQ(camera->pHeroData->targetPos.y, 50.0f);
    Send(197);
    Hero(OrnVector3(8, 0, 0));
    EXPECT_EQ(camera->pHeroData->Position().x, 8.0f);
}

// Message 209 takes a hold and 210 releases one, with a counter between them. The first hold
// stores the time and sets the target to 0.8; a nested hold must not overwrite the stored 0.3, and
// only the release that brings the count back to 0 restores it.
TEST_F(CameraTest, DeltaTimeHoldsNest) {
    Make();
    camera->pDelta->SetTime(0.3f, true);
    Send(209);
    Send(209);
    EXPECT_EQ(camera->pDelta->targetTime, 0.8f);
    EXPECT_EQ(camera->savedDeltaTime, 0.3f);
    // The time is put above the stored 0.3 because a release only restores the stored time when
    // the current time is greater.
    camera->pDelta->time = 0.6f;
    Send(210);
    EXPECT_EQ(camera->pDelta->targetTime, 0.8f) << "the hold continues";
    Send(210);
    EXPECT_EQ(camera->pDelta->targetTime, 0.3f) << "the hold ends";
    // A release when the time is already at or below the saved one leaves it.
    Send(209);
    camera->pDelta->time = 0.2f;
    // The value 0.25 differs from both the hold's 0.8 and the earlier 0.3, so any write to the
    // target by the release would show.
    camera->pDelta->targetTime = 0.25f;
    Send(210);
    EXPECT_EQ(camera->pDelta->targetTime, 0.25f);
    EXPECT_EQ(camera->deltaTimeHoldCount, 0);
    // An unmatched release goes negative; the next hold then waits for the count to reach 1.
    Send(210);
    Send(209);
    EXPECT_EQ(camera->deltaTimeHoldCount, 0);
    EXPECT_EQ(camera->pDelta->targetTime, 0.25f);
}

// Each frame multiplies the shake by -0.5, so 20 gives -10, 5, -2.5, 1.25 and -0.625; the next
// value, 0.3125, is cut to 0. With positiveOnly the negative frames show 0 while the decay
// underneath goes on, which is why 5 and 1.25 keep their places.
TEST_F(CameraTest, ShakesDecayAndOneFrameOffsetsReplaceThem) {
    struct Case {
        bool positiveOnly;
        std::vector<float> offsets;
    } cases[] = {
        {false, {-10, 5, -2.5f, 1.25f, -0.625f, 0, 0}},
        {true, {0, 5, 0, 1.25f, 0, 0, 0}},
    };
    Make();
    for (const Case& c : cases) {
        ShakeCameraMessage shake;
        shake.Init(OrnVector3(0, 20, 0), c.positiveOnly);
        camera->Message(&shake);
        for (size_t i = 0; i < c.offsets.size(); i++) {
            camera->UpdateCamera();
            EXPECT_FLOAT_EQ(camera->shakeOffset.y, c.offsets[i]) << c.positiveOnly << " " << i;
        }
    }
    ShakeCameraMessage shake;
    camera->Message(&shake);
    ShakeCameraOffsetMessage offset{};
    offset.id = 212;
    offset.offset = OrnVector3(3, 0, 0);
    camera->Message(&offset);
    camera->UpdateCamera();
    ExpectNear(camera->shakeOffset, OrnVector3(3, 0, 0), 0, "the offset wins its frame");
    camera->UpdateCamera();
    // The shake also advanced during the frame in which the offset hid it: its -10 was used up
    // there, so this frame shows the second step, 5.
    EXPECT_FLOAT_EQ(camera->shakeOffset.y, 5.0f) << "the shake goes on";
}

// A block opens at a deltaStageType line with the wanted name and closes at the first key that is
// not part of the record, here fieldOfView. Known keys after that are refused until a matching
// type line opens a block again.
TEST_F(CameraTest, StageBlocksFillOnlyTheirRecord) {
    const char* text = "[Camera]\n"
                       "deltaStageType = default\n"
                       "closestZDelta = 111\n"
                       "furtherestYDelta = 222\n"
                       "fieldOfView = 1\n"
                       "middleZDelta = 333\n"
                       "deltaStageType = other\n"
                       "closestYDelta = 444\n";
    OrnIni ini{};
    ini.ParseData(text, int(strlen(text)), 0);
    // The record starts as a copy of the defaults, so a field that no line fills can be recognised
    // by its default value.
    NyxCameraDeltaStages stages = defaultDeltaStage;
    std::vector<bool> taken;
    for (OrnIniLine* line = ini.GetFirstLine(); line && line->dataCount >= 0;
         line = ini.GetNextLine()) {
        // The section header has no field name and is skipped, so eight lines of text give seven
        // results.
        if (!line->GetFieldName()) continue;
        taken.push_back(stages.LoadLine(line, "default"));
    }
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(stages.closestZDelta, 111.0f);
    EXPECT_EQ(stages.furtherestYDelta, 222.0f);
    EXPECT_EQ(stages.middleZDelta, defaultDeltaStage.middleZDelta) << "after the block closed";
    EXPECT_EQ(stages.closestYDelta, defaultDeltaStage.closestYDelta) << "another type's block";
    EXPECT_EQ(stages.furtherestZDelta, defaultDeltaStage.furtherestZDelta) << "missing key";
    // The loading pointer is static and outlives this test, so it is cleared before the local
    // record goes away.
    NyxCameraDeltaStages::pCurrentLoadingStage = nullptr;
    ini.Deinit();
}

// The steps build on each other: the time left by the zoom, 0.5 - 1/60, is the value that the held
// custom delta must later keep unchanged.
TEST_F(CameraTest, DeltaTimeClampsEasesAndCustomRelease) {
    Make();
    NyxCameraDelta& d = *camera->pDelta;
    EXPECT_FLOAT_EQ(d.GetCurrentZDelta(0, false), 250.0f);
    EXPECT_FLOAT_EQ(d.GetCurrentYDelta(0, false), 30.0f);
    EXPECT_FLOAT_EQ(d.GetCurrentZDelta(1, false), 500.0f);
    const OrnVector3 still(0, 0, 0);
    // SetTime clamps to the limits; the time glides there at 0.5 a second.
    d.maxTime = {0.6f, 0.6f};
    d.SetTime(0.8f, false);
    // With false, SetTime only moves the target. The time itself is still 0 here, so the first
    // Update brings it to 0.5 / 60.
    EXPECT_FLOAT_EQ(d.targetTime, 0.6f);
    d.Update(0, still);
    EXPECT_NEAR(d.time, 0.5f / 60.0f, 1e-6f);
    // A zoom of 1 for one frame moves the time down by the frame time at once.
    d.SetTime(0.5f, true);
    d.Update(1.0f, still);
    EXPECT_NEAR(d.time, 0.5f - 1.0f / 60.0f, 1e-6f);
    // The adjust target: k = 1/12, twice.
    d.adjustTarget.Set(100, false);
    d.Update(0, still);
    // Each update closes a twelfth of the remaining gap. Two updates leave 121/144 of it, so the
    // current value is about 15.97 of 100.
    EXPECT_NEAR(d.adjustTarget.current, 100.0f * (1.0f - (11.0f / 12) * (11.0f / 12)), 1e-3f);
    // A held custom delta freezes the time.
    d.EnableCustomDelta(600, 200);
    d.SetTime(0.1f, true);
    EXPECT_NEAR(d.time, 0.5f - 1.0f / 60.0f, 1e-6f);
    // While the custom delta is held, its distance of 600 is returned whatever time is passed in.
    EXPECT_EQ(d.GetCurrentZDelta(d.time, true), 600.0f);
    // Released: it moves back at 300 units a second and ends within one step.
    d.adjustTarget = {true, 0, 0, 0, 150};
    d.DisableCustomDelta(true);
    const OrnVector3 before = d.customDelta;
    d.Update(0, still);
    // At 300 units a second, one frame of 1/60 second covers 5 units.
    EXPECT_NEAR((d.customDelta - before).Magnitude(), 5.0f, 1e-3f);
    int frames = 0;
    // The limit of 600 frames turns a release that never finishes into a failed check instead of
    // an endless loop.
    while (d.customMode != 0 && frames < 600) {
        d.Update(0, still);
        frames++;
    }
    EXPECT_EQ(d.customMode, 0);
    EXPECT_FALSE(d.bCustomActive);
    EXPECT_LT(frames, 60);
    // A character standing still lets the distance adjustment spring back to 0.
    d.distanceAdjust = 50;
    for (int i = 0; i < 120; i++)
        d.Update(0, still);
    EXPECT_NEAR(d.distanceAdjust, 0.0f, 0.5f);
}

// Takes the place of the overlay's draw function and logs each call as the text, a bar, then
// position, size, scale, alignment and colour. Coordinates and scale are rounded to whole numbers,
// and the font is ignored.
void Record(Font*, const char* text, float x, float y, float width, float height, float scale,
            int align, unsigned int colour) {
    char line[256];
    snprintf(line, sizeof line, "%s|%.0f %.0f %.0f %.0f %.0f %d %08x", text, x, y, width, height,
             scale, align, colour);
    Log().push_back(line);
}

// The draw function is a static hook, so it is saved here and put back at the end. The six lines
// start at y = 350 and are 20 apart. The pitch of 0.119 comes from an eye 30 above and 250 away
// from the look-at point: atan(30 / 250).
TEST_F(CameraTest, TheOverlayPrintsSixLinesOnlyWithTheSwitch) {
    NyxCameraDrawStringFn saved = NyxCameraCommon::drawString;
    NyxCameraCommon::drawString = Record;
    Make(true, OrnVector3(100, 0, 200));
    camera->DrawCamera();
    EXPECT_TRUE(Log().empty()) << "without cameraDebug";
    camera->pDebug->bShowInfo = true;
    NyxInput input{};
    input.subStickX = 0.5f;
    camera->SetInput(&input);
    camera->DrawCamera();
    std::vector<std::string> expected = {
        "State:      State_Chase|350 350 640 512 1 4 80ffffff",
        "Collision:  Enabled 1 Floor 0 Wall 0 Roof 0 HitTime 0.000|350 370 640 512 1 4 80ffffff",
        "source 100 110 450 target 100 80 200|350 390 640 512 1 4 80ffffff",
        "deltaTime 0.000 zDelta 250, yDelta 30, targetOffset 80, drag 0|350 410 640 512 1 4 "
        "80ffffff",
        "pitch 0.119, yaw 0.000, roll 0|350 430 640 512 1 4 80ffffff",
        "Input: X1: 0.000 Y1: 0.000 X2: 0.500 Y2: 0.000|350 450 640 512 1 4 80ffffff",
    };
    EXPECT_EQ(Log(), expected);
    // Coincident points: yaw 0; an empty stack: "none".
    Log().clear();
    camera->pSource->pos = camera->pTarget->pos;
    camera->pStateStack->Reset();
    camera->DrawCamera();
    // The lines are read by index below, so the test has to stop here if fewer were drawn.
    ASSERT_EQ(Log().size(), 6u);
    EXPECT_EQ(Log()[0].substr(0, 16), "State:      none");
    EXPECT_EQ(Log()[4].substr(0, 30), "pitch 0.000, yaw 0.000, roll 0");
    NyxCameraCommon::drawString = saved;
}

// The fixture's table only logs the state operations, so this row gets the camera's real update,
// which is what drops the custom matrix. Messages 192 and 193 enter and leave the state, and each
// is followed by an update before the result is checked.
TEST_F(CameraTest, TheDebugStateDropsTheCustomViewAndHoldsThePoints) {
    table[7].Update = &NyxCamera::DebugCameraUpdate;
    Make(true, OrnVector3(100, 0, 200));
    Send(192);
    camera->UpdateCamera();
    EXPECT_TRUE(camera->IsDebugCameraActive());
    const OrnVector3 eye = camera->GetPos(), look = camera->GetTarget();
    SetCustomCameraMatrixMessage m;
    camera->Message(&m);
    // The character jumps far away, which would move both points in a following state; in the
    // debug state they must stay exactly where they were.
    Hero(OrnVector3(500, 0, 500));
    camera->UpdateCamera();
    EXPECT_FALSE(camera->bUseCustomMatrix);
    ExpectNear(camera->GetPos(), eye, 0, "eye held");
    ExpectNear(camera->GetTarget(), look, 0, "look-at held");
    Send(193);
    camera->UpdateCamera();
    EXPECT_FALSE(camera->IsDebugCameraActive());
}

// The new eye is the look-at point plus 300 along the horizontal bearing and 100 up. The bearing
// comes from the old eye or from a forced direction, whose opposite is used, and is then turned by
// the angle.
TEST_F(CameraTest, SourceTargetAndViewQueries) {
    Make(true, OrnVector3(0, 0, 0));
    // Distance 300 and height 100, held.
    camera->pDelta->EnableCustomDelta(300, 100);
    const OrnVector3 look(10, 20, 30);
    const OrnVector3 force(1, 0, 0);
    struct Case {
        const char* what;
        OrnVector3 source;
        const OrnVector3* force;
        float angle;
        OrnVector3 eye;
    } cases[] = {
        {"straight above: no horizontal offset", look + OrnVector3(0, 50, 0), nullptr, 0,
         look + OrnVector3(0, 100, 0)},
        {"the bearing is kept", look + OrnVector3(0, 0, -10), nullptr, 0,
         look + OrnVector3(0, 100, -300)},
        {"a forced direction puts the eye behind it", look + OrnVector3(0, 0, -10), &force, 0,
         look + OrnVector3(-300, 100, 0)},
        {"a quarter turn from -z goes towards +x", look + OrnVector3(0, 0, -10), nullptr, kPi / 2,
         look + OrnVector3(300, 100, 0)},
    };
    for (const Case& c : cases)
        ExpectNear(camera->GetUpdatedSource(c.source, look, c.force, c.angle), c.eye, 1e-3f,
                   c.what);
    // With false the custom delta ends at once instead of gliding back, so the curve's look-at
    // height of 80 applies in the next check.
    camera->pDelta->DisableCustomDelta(false);
    // The look-at point: the character raised by the curve's look-at height plus the offset.
    HeroDataMessage m;
    m.heroMatrix.SetTranslation(OrnVector3(1, 2, 3));
    m.targetOffset = OrnVector3(0, -50, 0);
    camera->Message(&m);
    camera->pDelta->adjustTarget.bEnabled = false;
    ExpectNear(camera->GetUpdatedTarget(), OrnVector3(1, 2 + 80 - 50, 3), 1e-3f, "look-at");

    // This local struct hides the engine's View class for the rest of the test. Yaw runs from 0 at
    // -z through a quarter turn at +x up to a full turn, so -x gives 3/2 pi and not a negative
    // angle. Looking down gives a positive pitch.
    struct View {
        OrnVector3 dir;
        float yaw, pitch;
    } views[] = {
        {{1, 0, 0}, kPi / 2, 0}, {{-1, 0, 0}, 3 * kPi / 2, 0},
        {{0, 0, -1}, 0, 0},      {{0, -1, 0}, 0, kPi / 2},
        {{0, 0, 0}, 0, 0},
    };
    for (const View& v : views) {
        // The eye stands away from the origin so that the angles can only come out right from the
        // difference of the two points.
        camera->pSource->pos = OrnVector3(5, 5, 5);
        camera->pTarget->pos = OrnVector3(5, 5, 5) + v.dir * 10.0f;
        EXPECT_NEAR(camera->GetYaw(), v.yaw, 1e-5f) << v.dir.x << " " << v.dir.y;
        EXPECT_NEAR(camera->GetPitch(), v.pitch, 1e-5f) << v.dir.x << " " << v.dir.y;
        ExpectNear(camera->GetDir(), v.dir, 1e-6f, "direction");
    }
}

// Each snap tests its bearing at the current time and then at a closer one. A search that fails on
// all bearings has to put back everything it changed along the way: eye, look-at point, times and
// adjustments.
TEST_F(CameraTest, ForceSnapSearchesBearingsLeftAndRight) {
    Make(true, OrnVector3(0, 0, 0));
    NyxCameraDelta& d = *camera->pDelta;
    d.SetTime(0.5f, true);
    // The adjustments are set to nonzero values so that both the restoring after a failure and the
    // clearing after a success can be seen.
    d.distanceAdjust = 20;
    d.adjustTarget.Set(40, true);
    const OrnVector3 eye = camera->GetPos(), look = camera->GetTarget();
    // Every bearing blocked: 19 snaps of two tests each; nothing changes.
    camera->safe = [](const OrnVector3&, const OrnVector3&) { return false; };
    EXPECT_FALSE(camera->SnapToDirectionForce(OrnVector3(0, 0, 1)));
    EXPECT_EQ(camera->safetyTests, 38);
    ExpectNear(camera->GetPos(), eye, 0, "eye");
    ExpectNear(camera->GetTarget(), look, 0, "look-at");
    EXPECT_EQ(d.time, 0.5f);
    EXPECT_EQ(d.targetTime, 0.5f);
    EXPECT_EQ(d.distanceAdjust, 20.0f);
    EXPECT_EQ(d.distanceAdjustSpeed, 0.0f);
    EXPECT_EQ(d.adjustTarget.current, 40.0f);
    // Only +36 degrees from the bearing is open: the fifth bearing, at its first test.
    const float open = kPi / 5;
    // The fixture's camera adds to this counter at every test, also when the safe function decides
    // the result, so it is cleared before each count.
    camera->safetyTests = 0;
    camera->safe = [open](const OrnVector3& from, const OrnVector3& to) {
        const OrnVector3 v = to - from;
        return std::fabs(NyxMath_GetSmallestAngle(NyxMath_GetYaw(v), open)) < 0.01f;
    };
    EXPECT_TRUE(camera->SnapToDirectionForce(NyxMath_GetDirection(0.0f)));
    EXPECT_EQ(camera->safetyTests, 4 * 2 + 1);
    EXPECT_NEAR(NyxMath_GetYaw(camera->GetPos() - camera->GetTarget()), open, 1e-4f);
    EXPECT_EQ(d.time, 0.5f);
    EXPECT_EQ(d.distanceAdjust, 0.0f) << "a snap clears the adjustments";
    EXPECT_EQ(d.adjustTarget.current, 0.0f);
    // A snap that succeeds only from the closer time keeps that time.
    int tests = 0;
    // The first test, at time 0.5, fails and the second passes, so the snap ends with the closer
    // time of 0.1.
    camera->safe = [&tests](const OrnVector3&, const OrnVector3&) { return ++tests == 2; };
    EXPECT_TRUE(camera->SnapToDirection(OrnVector3(0, 0, 1), true));
    EXPECT_FLOAT_EQ(d.time, 0.1f);
}

TEST_F(CameraTest, TheEyeStopsTheCollisionRadiusShortOfAWall) {
    // A wall across z = -400 from the floor up.
    coltest::MeshBuilder b;
    b.Floor(-2000, -2000, 2000, 2000, -500);
    b.Tri(V(-2000, -500, -400), V(2000, -500, -400), V(2000, 2000, -400));
    b.Tri(V(-2000, -500, -400), V(2000, 2000, -400), V(-2000, 2000, -400));
    b.Save("world_allb");
    OrnCollisionManager manager;
    char* names[] = {const_cast<char*>("world")};
    manager.Init(names, -1, 16, nullptr, 1);
    OrnCollision_AddManager(&manager);
    // The character faces +z, so its eye would be 250 behind it at z = -500: past the wall.
    Make(true, OrnVector3(0, 0, -250), OrnVector3(0, 0, -1));
    // The reset does not sweep from the character to the eye. The spot at z = -500 is 100 beyond
    // the wall and the sphere there touches nothing, so it is accepted although the wall stands
    // between.
    ExpectNear(camera->GetPos(), OrnVector3(0, 110, -500), 1e-3f, "the eye the reset placed");
    // From in front of the wall, the sphere swept towards that eye stops its radius and the
    // 0.05 skin short of the wall, and the rest of the motion, straight into the wall, leaves
    // it the skin further away.
    camera->Teleport(OrnVector3(0, 110, -300));
    // The update sweeps from the teleported position to this wanted one, so the Teleport has to
    // come first to start the sweep in front of the wall.
    camera->pSource->pos = OrnVector3(0, 110, -500);
    camera->UpdateCamera();
    // The stop is the wall at -400 plus the radius of 50 plus twice the skin of 0.05, which gives
    // -349.9.
    ExpectNear(camera->GetPos(), OrnVector3(0, 110, -349.9f), 0.01f, "eye");
    Destroy();
    manager.Deinit();
}

} // namespace
