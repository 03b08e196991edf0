// The game camera's scripted states: the override state with its nine kinds, the locked
// chase, the locked and fixed states and the boss camera.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/spline.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/cameraheroface.h"
#include "game/camera/gamecamera.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

namespace {
// Compared with squared lengths, so a vector shorter than 0.001 counts as having no direction.
constexpr float kTiny = 0.000001f;
constexpr float kSplineTrail = 400.0f;
constexpr float kLockedChaseTime = 0.4f;
constexpr float kLockedChaseFOV = 1.3f;
constexpr float kBossBehind = 400.0f;
constexpr float kBossAbove = 200.0f;
constexpr float kBossNearSquared = 90000.0f;
constexpr float kExitBehind = 300.0f;

// Drops the height and normalises what is left. Two points straight above each other give the zero
// vector instead of a division by zero, and callers that scale the result then get no sideways
// offset.
OrnVector3 FlatUnit(float x, float z) {
    const OrnVector3 v(x, 0.0f, z);
    const float sq = v.MagnitudeSquared();
    return sq > kTiny ? v * (1.0f / std::sqrt(sq)) : OrnVector3(0, 0, 0);
}

OrnVector3 Unit(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    return sq > kTiny ? v * (1.0f / std::sqrt(sq)) : OrnVector3(0, 0, 0);
}

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

OrnVector3 PropPosition(const OrnProp* prop) {
    return prop && prop->matrix ? prop->matrix->GetTranslation() : OrnVector3(0, 0, 0);
}

// The box's matrix turned to a view: its X and Z rows negated, its position kept.
Matrix ViewFromBox(const Matrix& box) {
    // Negating two rows is a half turn about the Y row, so the matrix stays a proper rotation and
    // is not mirrored.
    Matrix m = box;
    m.SetXAxis(-box.GetXAxis());
    m.SetZAxis(-box.GetZAxis());
    return m;
}

// The matrix travels as a message to the globals' camera, while the field of view is written
// straight into that camera's descriptor and so changes at once, without an ease.
void SendCustomMatrix(const Matrix& m, float fieldOfView) {
    if (!gb.camera) return;
    SetCustomCameraMatrixMessage message;
    message.Init(&m);
    gb.camera->Message(&message);
    if (gb.camera->GetDesc()) gb.camera->GetDesc()->fieldOfView = fieldOfView;
}
} // namespace

// ---- the override data ----

void GameCamera::ClearOverrideData() {
    overrideType = 0;
    triggerVolume.corner = OrnVector3(0, 0, 0);
    cameraVolume.corner = OrnVector3(0, 0, 0);
    overrideSpline.Init(0, false); // the volume's nodes are the volume's
    overrideTime = 0.0f;
    bOverrideSnap = false;
    overrideSmooth = 0.0f;
    overrideFOV = 0.0f;
    triggerMatrix = Matrix::identity;
    cameraMatrix = Matrix::identity;
}

// Clears first and then copies the whole set, so nothing from an earlier volume is mixed with the
// new data.
void GameCamera::UpdateOverrideData(int type, const CameraBoundingVolume& trigger,
                                    const CameraBoundingVolume& camera,
                                    const NyxUniformSpline& spline, float time, float smooth,
                                    float fov, bool bSnap, const Matrix& triggerM,
                                    const Matrix& cameraM) {
    ClearOverrideData();
    overrideType = type;
    triggerVolume = trigger;
    cameraVolume = camera;
    overrideSpline = spline;
    overrideTime = time;
    overrideSmooth = smooth;
    overrideFOV = fov;
    bOverrideSnap = bSnap;
    triggerMatrix = triggerM;
    cameraMatrix = cameraM;
}

// ---- the override state ----

void GameCamera::OverrideEnter() {
    ClearOverrideData();
    // A negative parameter means that no place on the spline has been chosen yet;
    // OverrideSplineUpdate then starts at the hero's nearest point instead of easing towards it.
    splineParam = -1.0f;
    bSplineFirstFrame = true;
    bSplineTrailsStart = true;
    chaseRamp = 1.0f;
}

// Asks the volume on top of the list for its data, picks the answer out of the message storage and
// runs the update for its kind. The storage is emptied at the end of each camera frame, so the
// question is put again every time. With no stored answer the data of the last one stay in force;
// with an empty list the state asks to be popped and places nothing.
void GameCamera::OverrideUpdate() {
    CameraOverride* top = overrideList[0];
    if (!top) {
        OrnMessage pop{kMsgCameraPopOverrideState};
        Message(&pop);
        return;
    }
    OrnMessage ask{kMsgCameraRequestOverrideData};
    top->Message(&ask);
    if (OrnMessage* stored = pMessageStorage->GetMessage(kMsgCameraUpdateOverrideData)) {
        const Message_UpdateOverrideData* d = static_cast<Message_UpdateOverrideData*>(stored);
        UpdateOverrideData(d->type, d->triggerVolume, d->cameraVolume, d->spline, d->time,
                           d->smooth, d->fov, d->bSnap, d->triggerMatrix, d->cameraMatrix);
    }
    switch (overrideType) {
    case 0:
        OverrideFixedUpdate();
        break;
    case 1:
        OverrideLinearUpdate();
        break;
    case 2:
        OverrideParallaxUpdate();
        break;
    case 3:
        OverrideSplineUpdate();
        break;
    case 4:
        OverrideLockedUpdate();
        break;
    case 5:
        OverrideLockedTimeUpdate();
        break;
    case 6:
        OverrideLockedChaseUpdate();
        break;
    case 7:
        OverrideLookAtUpdate();
        break;
    case 8:
        OverrideLinearMatrixUpdate();
        break;
    default:
        break;
    }
}

void GameCamera::OverridePlace(const OrnVector3& source, const OrnVector3& target, float speed,
                               bool fastTarget) {
    // A snap to an unsafe point falls through to the ease, so the camera still heads for the same
    // place, only gradually.
    if (bOverrideSnap && IsPointSafe(source))
        PopGameCamera(GetDeltaTime(), overrideFOV, source, target);
    else
        SmoothGameCamera(GetDeltaTime(), overrideFOV, source, target, speed, fastTarget);
}

void GameCamera::OverrideFixedUpdate() {
    OverridePlace(cameraVolume.corner + cameraVolume.extent * 0.5f, GetUpdatedTarget(),
                  overrideSmooth, false);
}

void GameCamera::OverrideLockedUpdate() {
    OverridePlace(cameraVolume.corner + cameraVolume.extent * 0.5f,
                  triggerVolume.corner + triggerVolume.extent * 0.5f, overrideSmooth, false);
}

// Works in the trigger box's frame so that a turned box can be measured axis by axis. On one axis,
// with the trigger from 0 to 200, the camera box from 1000 to 1400 and the hero at 50, the
// fraction is 0.25 and the eye lands at 1100. The fraction is not limited to 1, so a hero past the
// far face carries the eye past the camera box as well.
OrnVector3 GameCamera::OverrideLinearPosition() {
    Matrix inverse;
    inverse.Inverse(&triggerMatrix);
    const OrnVector3 a = inverse.TransformPoint(triggerVolume.corner);
    // Extents are differences between points, so they are transformed as directions; the matrix's
    // position must not be added to them.
    const OrnVector3 ea = inverse.TransformDirection(triggerVolume.extent);
    const OrnVector3 b = inverse.TransformPoint(cameraVolume.corner);
    const OrnVector3 eb = inverse.TransformDirection(cameraVolume.extent);
    const OrnVector3 h = inverse.TransformPoint(pHeroData->Position());
    const float as[3] = {a.x, a.y, a.z}, eas[3] = {ea.x, ea.y, ea.z};
    const float bs[3] = {b.x, b.y, b.z}, ebs[3] = {eb.x, eb.y, eb.z};
    const float hs[3] = {h.x, h.y, h.z};
    float p[3];
    for (int i = 0; i < 3; i++) {
        // A box without extent on an axis has no fraction along it (such volumes are refused
        // at load; this guards data that reaches the camera anyway).
        const float f = eas[i] != 0.0f ? std::fabs(hs[i] - as[i]) / std::fabs(eas[i]) : 0.0f;
        p[i] = bs[i] + f * ebs[i];
    }
    return triggerMatrix.TransformPoint(OrnVector3(p[0], p[1], p[2]));
}

void GameCamera::OverrideLinearUpdate() {
    OverridePlace(OverrideLinearPosition(), GetUpdatedTarget(), overrideSmooth, true);
}

// Puts the eye on a circle round the middle of the camera box, on the side nearest the hero, with
// half the shorter horizontal side as radius. A box 400 by 200 gives radius 100, so a hero 300
// along +X from the middle puts the eye 100 along +X. The height repeats the hero's fraction of
// the trigger box: a quarter of the way up one is a quarter of the way up the other.
void GameCamera::OverrideParallaxUpdate() {
    const OrnVector3 h = pHeroData->Position();
    const OrnVector3& ac = triggerVolume.corner;
    const OrnVector3& ae = triggerVolume.extent;
    const OrnVector3& bc = cameraVolume.corner;
    const OrnVector3& be = cameraVolume.extent;
    const float fy = ae.y != 0.0f ? (h.y - ac.y) / ae.y : 0.0f;
    const OrnVector3 q = bc + be * 0.5f;
    const OrnVector3 d = FlatUnit(q.x - h.x, q.z - h.z);
    const float r = 0.5f * std::fmin(be.x, be.z);
    OverridePlace(OrnVector3(q.x - d.x * r, bc.y + fy * be.y, q.z - d.z * r), GetUpdatedTarget(),
                  overrideSmooth, false);
}

void GameCamera::OverrideSplineUpdate() {
    // A different volume means a different spline, where the old parameter has no meaning, so the
    // search below sets a new start.
    if (overrideList[0] != lastSplineOverride) splineParam = -1.0f;
    const OrnVector3 hero = pHeroData->Position();
    float inverseLength = 0.0f;
    float best = 0.0f;
    float bestDistance = 100000000.0f;
    // Tries the spline in steps of a hundredth and keeps the point nearest the hero on the ground
    // plane; height is ignored. Distances are squared, so a spline with no sample within 10000
    // units leaves best at 0.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        const OrnVector3 p = overrideSpline.GetMeasure(t, &NyxSpline_PositionMixer, &inverseLength);
        const float dx = p.x - hero.x, dz = p.z - hero.z;
        const float distance = dx * dx + dz * dz;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    }
    if (splineParam < 0.0f) splineParam = best;
    // The half of the spline where the hero is first found decides which side the eye trails on,
    // and it is kept from then on so that the eye does not swap sides when the hero crosses the
    // middle. Exactly 0.5 keeps the default from OverrideEnter.
    if (bSplineFirstFrame) {
        if (best < 0.5f)
            bSplineTrailsStart = true;
        else if (best > 0.5f)
            bSplineTrailsStart = false;
        bSplineFirstFrame = false;
    }
    splineParam = Clamp01(
        GameCamera_DoubleEase(splineParam, best, 0.5f * 2.0f * overrideSmooth * gUpdateTimeDelta));
    // A spline without length has no trail (such volumes are refused at load).
    const float offset = overrideSpline.length > 0.0f ? kSplineTrail / overrideSpline.length : 0.0f;
    // On a spline 2000 long the trail is 400 / 2000 = 0.2, so a parameter of 0.5 puts the eye at
    // 0.3 or 0.7. Near an end the clamp shortens the trail: 0.1 - 0.2 becomes 0.
    const float q = Clamp01(bSplineTrailsStart ? splineParam - offset : splineParam + offset);
    const OrnVector3 p = overrideSpline.GetMeasure(q, &NyxSpline_PositionMixer, &inverseLength);
    const OrnVector3 target = GetUpdatedTarget();
    lastSplineOverride = overrideList[0];
    // The snap here is unconditional; IsPointSafe is not asked as it is in OverridePlace.
    if (bOverrideSnap)
        PopGameCamera(GetDeltaTime(), overrideFOV, p, target);
    else
        SmoothGameCamera(GetDeltaTime(), overrideFOV, p, target, overrideSmooth, false);
}

void GameCamera::OverrideLockedTimeUpdate() {
    // The normal chase runs first; the delta time and the target are then moved on towards the
    // volume's values, so this order lets the override have the last word.
    ChaseUpdate();
    const float k = 0.5f * 2.0f * overrideSmooth * gUpdateTimeDelta;
    pDelta->SetTime(GameCamera_DoubleEase(pDelta->time, overrideTime, k), true);
    UpdateOverrideTarget();
}

void GameCamera::UpdateOverrideTarget() {
    const OrnVector3 t = GetUpdatedTarget();
    if (bOverrideSnap)
        pTarget->pos = t;
    else
        pTarget->pos = GameCamera_DoubleEase(
            pTarget->pos, t, 0.5f * overrideSmooth * overrideSmooth * gUpdateTimeDelta);
}

// Only the X and Z of the facing are used, and the height comes from the delta curve alone. The
// result depends on the current target and delta time, so a caller that moves either of them has
// to do so before asking for the placement.
OrnVector3 GameCamera::LockedChasePlacement() {
    const float z = pDelta->GetCurrentZDelta(pDelta->time, true);
    const float y = pDelta->GetCurrentYDelta(pDelta->time, true);
    const OrnVector3 f = pHeroData->heroMatrix.GetZAxis();
    return GetTarget() + OrnVector3(f.x * z, y, f.z * z);
}

void GameCamera::OverrideLockedChaseUpdate() {
    // Taken before DeltaUpdate, so a change of distance made there shows in the eye's place one
    // frame later.
    const OrnVector3 p = LockedChasePlacement();
    const OrnVector3 t = GetUpdatedTarget();
    DeltaUpdate();
    OverridePlace(p, t, 2.0f * overrideSmooth, false);
}

void GameCamera::OverrideLookAtUpdate() {
    // Set again each frame because the volume's data overwrite it. It steers OverrideExit to its
    // snap branch, which recomputes the eye from the target instead of from the custom matrix.
    bOverrideSnap = true;
    SendCustomMatrix(ViewFromBox(cameraMatrix), overrideFOV);
}

void GameCamera::OverrideLinearMatrixUpdate() {
    // The first frame builds a matrix from the present eye and target, so the blend starts from
    // the view the player already has.
    if (!bLinearMatrixStarted) {
        const OrnVector3 d = Unit(GetSourcePos() - GetTargetPos());
        const OrnVector3 side = Unit(Cross(OrnVector3(0, 1, 0), d));
        const OrnVector3 up = Unit(Cross(d, side));
        NyxMath_BuildMatrixFromUp(&linearMatrix, up, d);
        linearMatrix.SetTranslation(GetSourcePos());
        bLinearMatrixStarted = true;
    }
    const OrnVector3 p = OverrideLinearPosition();
    Matrix m = ViewFromBox(cameraMatrix);
    m.SetTranslation(p);
    if (!bOverrideSnap) {
        // Views whose X axes are less than about 72.5 degrees apart are blended; a wider turn cuts
        // straight to the new matrix. Either way the result is stored as the start of the next
        // frame's blend.
        if (Dot(m.GetXAxis(), linearMatrix.GetXAxis()) > 0.3f) {
            // The blend slows as the shown view turns away from the box's Z axis: with a smoothing
            // value of 1, k is 2 x dt when they are aligned and dt when their dot product is 0.5.
            const float speed = overrideSmooth * 4.0f *
                                std::fabs(Dot(customMatrix.GetZAxis(), cameraMatrix.GetZAxis()));
            const float k = 0.5f * speed * gUpdateTimeDelta;
            // Blending two unit axes gives a shorter one, so each is normalised again.
            m.SetXAxis(Unit(GameCamera_DoubleEase(linearMatrix.GetXAxis(), m.GetXAxis(), k)));
            m.SetYAxis(Unit(GameCamera_DoubleEase(linearMatrix.GetYAxis(), m.GetYAxis(), k)));
            m.SetZAxis(Unit(GameCamera_DoubleEase(linearMatrix.GetZAxis(), m.GetZAxis(), k)));
            m.SetTranslation(GameCamera_DoubleEase(linearMatrix.GetTranslation(), p, k));
        }
        linearMatrix = m;
    }
    SendCustomMatrix(m, overrideFOV);
    // The custom matrix is what gets shown, but the two points are kept current for code that
    // reads them.
    pSource->pos = p;
    pTarget->pos = GetUpdatedTarget();
}

// Leaves the eye and target where the next state can take over. After a blended custom matrix the
// eye is rebuilt 300 units from the focus at the matrix's height; after a snap it is recomputed
// from the target; otherwise the eased points stay as they are.
void GameCamera::OverrideExit() {
    if (bUseCustomMatrix && !bOverrideSnap) {
        pTarget->pos = GetUpdatedTarget();
        OrnVector3 focus = pHeroData->Position();
        const OrnProp* hero = gb.HeroCharacter();
        if (hero && hero->matrix) focus = hero->matrix->GetTranslation();
        // The duplicate is read only when it exists and is active. (The companion, which the
        // player may steer instead, has no prop class yet; its turn comes with it.)
        const OrnProp* duplicate = Hero_ActiveDuplicate();
        if (duplicate && duplicate->matrix) focus = duplicate->matrix->GetTranslation();
        const Matrix& view = gb.camera ? gb.camera->customMatrix : customMatrix;
        // A view tilted 30 degrees or more from the horizontal has a short ground part in its Z
        // axis, so the Y axis gives the direction instead.
        const OrnVector3 axis = std::fabs(view.GetZAxis().y) >= 0.5f ? customMatrix.GetYAxis()
                                                                     : customMatrix.GetZAxis();
        pSource->pos = OrnVector3(focus.x - kExitBehind * axis.x, customMatrix.GetTranslation().y,
                                  focus.z - kExitBehind * axis.z);
    } else if (bOverrideSnap) {
        pTarget->pos = GetUpdatedTarget();
        pSource->pos =
            GetUpdatedSource(pSource->pos, pTarget->pos, GetForceDirectionPtr(), GetAngleOffset());
    }
    // Has to wait until here: the branches above read the snap flag, and they need the custom
    // matrix that the message below drops.
    ClearOverrideData();
    splineParam = -1.0f;
    bSplineFirstFrame = true;
    bSplineTrailsStart = true;
    SendActiveCamera(kMsgCameraDropCustomMatrix);
    bLinearMatrixStarted = false;
}

// ---- locked chase ----

void GameCamera::LockedChaseEnter() {
    const OrnVector3 p = LockedChasePlacement();
    // If the place is unsafe nothing jumps, and LockedChaseUpdate eases there from the present
    // view.
    if (IsPointSafe(p)) PopGameCamera(kLockedChaseTime, kLockedChaseFOV, p, GetUpdatedTarget());
    bPlayerControls = false;
}

// The placement reads the delta time and the target, so those are moved first and the eye last.
// The eye is the quickest: at 60 frames a second its k is 0.83, and the double ease leaves about 3
// percent of the gap after one frame.
void GameCamera::LockedChaseUpdate() {
    const float dt = gUpdateTimeDelta;
    pDelta->SetTime(GameCamera_DoubleEase(pDelta->time, kLockedChaseTime, 0.5f * 2.0f * dt), true);
    NyxCameraDescriptor* d = GetDesc();
    d->fieldOfView = GameCamera_DoubleEase(d->fieldOfView, kLockedChaseFOV, 0.5f * 10.0f * dt);
    pTarget->pos = GameCamera_DoubleEase(pTarget->pos, GetUpdatedTarget(), 0.5f * 10.0f * dt);
    pSource->pos = GameCamera_DoubleEase(pSource->pos, LockedChasePlacement(), 0.5f * 100.0f * dt);
}

void GameCamera::LockedChaseExit() {
    const OrnVector3 s =
        GetUpdatedSource(pSource->pos, pTarget->pos, GetForceDirectionPtr(), GetAngleOffset());
    const float z = pDelta->GetCurrentZDelta(pDelta->time, true);
    const float z0 = pDelta->CurrentAt(0.0f).x, z1 = pDelta->CurrentAt(1.0f).x;
    // Equal nearest and furthest distances give no range: the nearest field of view.
    const float f = z1 != z0 ? Clamp01((z - z0) / (z1 - z0)) : 0.0f;
    if (IsPointSafe(s)) PopGameCamera(GetDeltaTime(), FieldOfViewAt(f), s, GetUpdatedTarget());
    bPlayerControls = true;
}

// ---- locked and fixed ----

void GameCamera::LockedUpdate() {
    // While a custom matrix is shown, the eye point follows it; without one both points stay
    // untouched.
    if (!bUseCustomMatrix) return;
    pSource->pos = customMatrix.GetTranslation();
    pTarget->pos = GetUpdatedTarget();
}

void GameCamera::FixedUpdate() {
    // The target alone moves; the eye keeps the place it had when the state began.
    pTarget->pos =
        GameCamera_DoubleEase(pTarget->pos, GetUpdatedTarget(), 0.5f * 4.0f * gUpdateTimeDelta);
}

// ---- the boss camera ----

void GameCamera::BossCamEnter() {
    if (NyxCameraDebug* debug = GetDebug()) debug->bCameraCollision = false;
    pDelta->SetTime(1.0f, true);
    GetDesc()->fieldOfView = GetGameDesc()->GetMaxFieldOfView();
    const OrnVector3 h = PropPosition(pBossHero), b = PropPosition(pBoss);
    pTarget->pos = (h + b) * 0.5f;
    const OrnVector3 d = FlatUnit(b.x - h.x, b.z - h.z);
    pSource->pos =
        OrnVector3(h.x - kBossBehind * d.x, pTarget->pos.y + kBossAbove, h.z - kBossBehind * d.z);
    bossSourceSpeed = 3.0f;
}

void GameCamera::BossCamUpdate() {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 h = PropPosition(pBossHero), b = PropPosition(pBoss);
    // A boss higher than the hero lowers the eye a little: the rise counts up to 400, and 400 / 50
    // takes 8 units off the height of 200.
    const float rise = std::fmin(std::fmax(b.y - h.y, 0.0f), 400.0f);
    pTarget->pos = GameCamera_DoubleEase(pTarget->pos, (h + b) * 0.5f, 0.5f * 3.0f * dt);
    const float d2 = (b.x - h.x) * (b.x - h.x) + (b.z - h.z) * (b.z - h.z);
    // Within 300 units a small step turns the hero-to-boss direction a long way, so the eye's
    // speed drops to 1 at once; further out it climbs back to 3 slowly, which avoids a lurch.
    if (d2 <= kBossNearSquared)
        bossSourceSpeed = 1.0f;
    else
        bossSourceSpeed = GameCamera_DoubleEase(bossSourceSpeed, 3.0f, 0.5f * 0.4f * dt);
    const OrnVector3 d = FlatUnit(b.x - h.x, b.z - h.z);
    const OrnVector3 goal(h.x - kBossBehind * d.x, h.y + kBossAbove - rise / 50.0f,
                          h.z - kBossBehind * d.z);
    pSource->pos = GameCamera_DoubleEase(pSource->pos, goal, 0.5f * bossSourceSpeed * dt);
}

void GameCamera::BossCamExit() {
    // Turns collision on whatever the flag was before the state was entered.
    if (NyxCameraDebug* debug = GetDebug()) debug->bCameraCollision = true;
}
