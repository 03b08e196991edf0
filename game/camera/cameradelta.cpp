/*
 * Turns one zoom value, running from 0 near to 1 far, into the camera's distance and height. Three
 * stages form a curve whose nodes hold distance, height and target offset in x, y and z. The ideal
 * curve keeps the configured shape, while the current one can be rebuilt at another pitch; the
 * getters add the drag and height adjustments or return a custom delta instead. Init must run
 * first to build both curves, and Update then eases everything by the global update time.
 */
#include "game/camera/cameradelta.h"

#include <cmath>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/str.h"

// Used by Init when it is given no stages.
NyxCameraDeltaStages defaultDeltaStage = {250.0f, 30.0f,  80.0f,  333.0f, 66.0f,
                                          105.0f, 500.0f, 100.0f, 140.0f};
// Shared by all stage sets: it names the one that the following ini lines belong to.
NyxCameraDeltaStages* NyxCameraDeltaStages::pCurrentLoadingStage = nullptr;

// A deltaStageType line of the right type claims the lines after it. The first line that is not a
// known key ends the claim and is then tested as a possible new header. True means that the line
// was used.
bool NyxCameraDeltaStages::LoadLine(OrnIniLine* line, const char* stageType) {
    if (pCurrentLoadingStage == this) {
        static const struct {
            const char* key;
            int index;
        } keys[] = {
            {"closestZDelta", 0},    {"closestYDelta", 1},    {"closestTargetYOffset", 2},
            {"middleZDelta", 3},     {"middleYDelta", 4},     {"middleTargetYOffset", 5},
            {"furtherestZDelta", 6}, {"furtherestYDelta", 7}, {"furtherestTargetYOffset", 8}};
        // The members are addressed as an array, so the nine floats must stay together in the
        // order of the indices above.
        float* values = &closestZDelta;
        for (const auto& k : keys)
            if (line->LoadFloat(k.key, &values[k.index])) return true;
        pCurrentLoadingStage = nullptr;
    }
    const char* field = line->GetFieldName();
    const char* type = nullptr;
    if (field && Str_CompareIgnoreCase(field, "deltaStageType") == 0 && line->AsString(0, &type) &&
        type && stageType && Str_CompareIgnoreCase(type, stageType) == 0) {
        pCurrentLoadingStage = this;
        return true;
    }
    return false;
}

// With a range of 0 to 150, a value of 200 is stored as 150. Unless it is immediate, current stays
// behind and Update eases it to the target.
void NyxCameraDeltaAdjustTarget::Set(float value, bool bImmediate) {
    if (value > max) value = max;
    if (value < min) value = min;
    target = value;
    if (bImmediate) current = target;
}

// ---- curves ----

static void BuildCurve(NyxUniformSpline* spline, const NyxCameraDeltaStages& s) {
    // Emptying the spline first lets it be rebuilt in place; otherwise the new nodes would be
    // added after the old three.
    spline->numNodes = 0;
    spline->length = 0.0f;
    spline->AddNode(OrnVector3(s.closestZDelta, s.closestYDelta, s.closestTargetYOffset));
    spline->AddNode(OrnVector3(s.middleZDelta, s.middleYDelta, s.middleTargetYOffset));
    spline->AddNode(OrnVector3(s.furtherestZDelta, s.furtherestYDelta, s.furtherestTargetYOffset));
}

static OrnVector3 CurveAt(NyxUniformSpline* spline, float t) {
    float inv = 1.0f;
    return spline->GetMeasure(t, &NyxSpline_PositionMixer, &inv);
}

OrnVector3 NyxCameraDelta::CurrentAt(float t) {
    return CurveAt(&currentSpline, t);
}

OrnVector3 NyxCameraDelta::IdealAt(float t) {
    return CurveAt(&idealSpline, t);
}

void NyxCameraDelta::Init(const NyxCameraDeltaStages* stages, float defaultTime) {
    idealStages = stages ? *stages : defaultDeltaStage;
    currentStages = idealStages;
    idealSpline.Init(3, false);
    currentSpline.Init(3, false);
    BuildCurve(&idealSpline, idealStages);
    BuildCurve(&currentSpline, currentStages);
    bIdealSplineBuilt = bCurrentSplineBuilt = true;
    // A fill pattern, not usable data: CalcDynamicStages writes all nine values before they are
    // read.
    memset(&dynamicStages, 0xCD, sizeof(dynamicStages));
    dragToward = -70.0f;
    dragAway = 100.0f;
    adjustTarget = {true, 0.0f, 0.0f, 0.0f, 150.0f};
    ClearData(defaultTime);
}

// Resets the motion but leaves the curves as they are. Setting time and targetTime together keeps
// the zoom from drifting after the reset.
void NyxCameraDelta::ClearData(float t) {
    bDragEnabled = true;
    distanceAdjust = 0.0f;
    dragToward = -70.0f;
    dragAway = 100.0f;
    distanceAdjustSpeed = 0.0f;
    adjustTarget.current = adjustTarget.target = 0.0f;
    adjustTarget.bEnabled = true;
    targetPitch = 0.0f;
    pitchRate = 0.0f;
    bCustomActive = false;
    time = targetTime = t;
    maxTime = {1.0f, 1.0f};
    minTime = {0.0f, 0.0f};
    customMode = 0;
    customDelta = OrnVector3();
}

void NyxCameraDelta::Deinit() {
    idealSpline.Deinit();
    currentSpline.Deinit();
    bIdealSplineBuilt = bCurrentSplineBuilt = false;
}

void NyxCameraDelta::ClampTargetTime() {
    // The minimum is applied last, so it wins if the limits ever cross.
    if (targetTime > maxTime.current) targetTime = maxTime.current;
    if (targetTime < minTime.current) targetTime = minTime.current;
}

void NyxCameraDelta::SetTime(float t, bool bImmediate) {
    // Requests made during a custom delta are dropped, not kept for later.
    if (bCustomActive) return;
    targetTime = t;
    ClampTargetTime();
    if (bImmediate) time = targetTime;
}

float NyxCameraDelta::GetCurrentZDelta(float t, bool bUseCustom) {
    // A custom delta holds the distance in x and the height in y, and neither the drag nor the
    // height offset is added to it.
    if (bUseCustom && CustomHeld()) return customDelta.x;
    return CurrentAt(t).x + distanceAdjust;
}

float NyxCameraDelta::GetIdealZDelta(float t, bool bUseCustom) {
    if (bUseCustom && CustomHeld()) return customDelta.x;
    return IdealAt(t).x + distanceAdjust;
}

float NyxCameraDelta::GetCurrentYDelta(float t, bool bUseCustom) {
    if (bUseCustom && CustomHeld()) return customDelta.y;
    // A positive offset lowers the camera.
    return CurrentAt(t).y - (adjustTarget.bEnabled ? adjustTarget.current : 0.0f);
}

float NyxCameraDelta::GetIdealYDelta(float t, bool bUseCustom) {
    if (bUseCustom && CustomHeld()) return customDelta.y;
    return IdealAt(t).y - (adjustTarget.bEnabled ? adjustTarget.current : 0.0f);
}

OrnVector3 NyxCameraDelta::GetCurrentDeltaVector(bool bUseCustom) {
    // Height goes in y and distance in z, so the magnitude is the straight-line length.
    return OrnVector3(0.0f, GetCurrentYDelta(time, bUseCustom), GetCurrentZDelta(time, bUseCustom));
}

OrnVector3 NyxCameraDelta::GetIdealDeltaVector(bool bUseCustom) {
    return OrnVector3(0.0f, GetIdealYDelta(time, bUseCustom), GetIdealZDelta(time, bUseCustom));
}

void NyxCameraDelta::EnableCustomDelta(float distance, float height) {
    bCustomActive = true;
    customMode = 1;
    customDelta = OrnVector3(distance, height, 0.0f);
}

void NyxCameraDelta::DisableCustomDelta(bool bSmooth) {
    if (bSmooth) {
        // Mode 2 leaves bCustomActive set, so zoom requests stay blocked until CustomDeltaUpdate
        // has finished the release.
        customMode = 2;
        return;
    }
    customMode = 0;
    customDelta = OrnVector3();
    bCustomActive = false;
}

static float PitchOf(const OrnVector3& stage) {
    // Negated to look from the eye towards the focus, so a raised camera looks down.
    return NyxMath_GetPitch(OrnVector3(0.0f, -stage.y, -stage.x));
}

void NyxCameraDelta::UseIdealSpline(bool bImmediate) {
    UseDynamicSpline(PitchOf(IdealAt(time)), bImmediate ? 0.0f : 5.0f);
}

void NyxCameraDelta::UseDynamicSpline(float pitch, float rate) {
    // A rate of zero rebuilds the curve now; any other rate leaves the work to
    // UpdateDynamicStages.
    if (rate == 0.0f) {
        CalcDynamicStages(pitch);
        return;
    }
    pitchRate = rate;
    targetPitch = pitch;
}

// Keeps the lengths of the ideal curve's two ends and lays both along the given pitch, so zooming
// changes the distance but not the angle.
void NyxCameraDelta::CalcDynamicStages(float pitch) {
    Matrix r;
    r.SetIdentity();
    r.SetRotationPitch(pitch);
    const OrnVector3 z = r.GetZAxis();
    const float cy = z.y, cz = z.z;
    const OrnVector3 near = IdealAt(0.0f), far = IdealAt(1.0f);
    const float l0 = OrnVector3(0.0f, near.y, near.x).Magnitude();
    const float l1 = OrnVector3(0.0f, far.y, far.x).Magnitude();
    // The near target offset is used for all three stages.
    const float th = near.z;
    NyxCameraDeltaStages& d = dynamicStages;
    d.closestZDelta = cz * l0;
    d.closestYDelta = cy * l0;
    d.closestTargetYOffset = th;
    d.furtherestZDelta = cz * l1;
    d.furtherestYDelta = cy * l1;
    d.furtherestTargetYOffset = th;
    // The middle is halfway between the ends, not taken from the ideal middle stage.
    d.middleZDelta = d.closestZDelta + (d.furtherestZDelta - d.closestZDelta) * 0.5f;
    d.middleYDelta = d.closestYDelta + (d.furtherestYDelta - d.closestYDelta) * 0.5f;
    d.middleTargetYOffset = th;
    currentStages = dynamicStages;
    BuildCurve(&currentSpline, currentStages);
    bCurrentSplineBuilt = true;
}

void NyxCameraDelta::CustomDeltaUpdate() {
    // Mode 1 holds the custom delta still; only a release moves it.
    if (customMode != 2) return;
    const OrnVector3 c = CurrentAt(time);
    const OrnVector3 goal(c.x + distanceAdjust,
                          c.y - (adjustTarget.bEnabled ? adjustTarget.current : 0.0f), 0.0f);
    const float step = 300.0f * gUpdateTimeDelta;
    // The release ends when the two lengths differ by less than one step, which is 6 units at 0.02
    // seconds. Until then the delta moves one step straight towards the curve's value.
    if (std::fabs(customDelta.Magnitude() - goal.Magnitude()) < step) {
        customMode = 0;
        customDelta = OrnVector3();
        bCustomActive = false;
        return;
    }
    OrnVector3 d = goal - customDelta;
    const float sq = d.MagnitudeSquared();
    if (sq <= 0.000001f) return;
    customDelta = customDelta + d * (step / std::sqrt(sq));
}

void NyxCameraDelta::UpdateDynamicStages() {
    // Zero means that no pitch change is pending.
    if (targetPitch == 0.0f) return;
    float p = PitchOf(CurrentAt(time));
    if (std::fabs(p - targetPitch) <= 0.01f) {
        targetPitch = 0.0f;
        return;
    }
    // Two half steps: at a rate of 5 and 0.02 seconds k is 0.05, leaving 0.9025 of the difference.
    // The cap makes a long update land on the target instead of passing it.
    float k = 0.5f * pitchRate * gUpdateTimeDelta;
    if (k > 1.0f) k = 1.0f;
    p += (targetPitch - p) * k;
    p += (targetPitch - p) * k;
    // The zero rate rebuilds at once and leaves targetPitch set, so the easing goes on in the next
    // update.
    UseDynamicSpline(p, 0.0f);
}

static float MoveToward(float value, float goal, float step) {
    // Stops exactly on the goal, never beyond it.
    if (value < goal) return value + step >= goal ? goal : value + step;
    if (value > goal) return value - step <= goal ? goal : value - step;
    return value;
}

static float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void NyxCameraDelta::Update(float zoomInput, const OrnVector3& localMove) {
    const float dt = gUpdateTimeDelta;
    CustomDeltaUpdate();
    if (zoomInput != 0.0f) {
        // Positive input zooms in. Both times are set together, so the easing below has nothing
        // left to do.
        float t = time - zoomInput * dt;
        if (!bCustomActive) {
            if (t > maxTime.current) t = maxTime.current;
            if (t < minTime.current) t = minTime.current;
            targetTime = time = t;
        }
    } else if (!bCustomActive) {
        ClampTargetTime();
    }
    // At half a unit per second the whole zoom range takes two seconds. The limits move at the
    // same rate, so a new range closes in gradually.
    time = Clamp01(MoveToward(time, targetTime, 0.5f * dt));
    minTime.current = Clamp01(MoveToward(minTime.current, minTime.target, 0.5f * dt));
    maxTime.current = Clamp01(MoveToward(maxTime.current, maxTime.target, 0.5f * dt));
    OrnVector3 d = GetCurrentDeltaVector(true);
    const float sq = d.MagnitudeSquared();
    d = sq > 0.000001f ? d * (1.0f / std::sqrt(sq)) : OrnVector3();
    // Above about 53 degrees of elevation the hero's movement no longer drags the camera.
    float v = d.y > 0.8f ? 0.0f : localMove.z;
    if (bDragEnabled) {
        if (v >= -0.05f && v <= 0.05f) v = 0.0f;
        // The goal stays 4 * v ahead of the present value while the hero moves, and returns to
        // zero when he stops.
        const float goal = v == 0.0f ? 0.0f : distanceAdjust + 4.0f * v;
        // A critically damped spring, since 60.84 is 7.8 squared. With v at 1 the pull is 243.36
        // against a damping of 15.6 times the speed, so the drag settles at 15.6 units per second
        // until a limit stops it.
        distanceAdjustSpeed +=
            dt * ((goal - distanceAdjust) * 60.84f - 2.0f * 7.8f * distanceAdjustSpeed);
        distanceAdjust += distanceAdjustSpeed * dt;
        if (distanceAdjust > dragAway) distanceAdjust = dragAway;
        if (distanceAdjust < dragToward) distanceAdjust = dragToward;
    }
    UpdateDynamicStages();
    if (adjustTarget.bEnabled && adjustTarget.current != adjustTarget.target) {
        float k = 0.5f * 10.0f * dt;
        if (k > 1.0f) k = 1.0f;
        float c = adjustTarget.current;
        c += (adjustTarget.target - c) * k;
        c += (adjustTarget.target - c) * k;
        // Snaps within one unit, as the easing alone would only creep closer.
        if (std::fabs(c - adjustTarget.target) <= 1.0f) c = adjustTarget.target;
        adjustTarget.current = c;
    }
}
