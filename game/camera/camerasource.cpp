// Where the look-at point and the eye want to be, snapping to a bearing round the followed
// character, and the view queries other objects steer by.
#include <cmath>

#include "engine/core/math/nyxmath.h"
#include "game/camera/nyxcamera.h"

namespace {
// Compared with squared lengths, so vectors shorter than about 0.001 count as having no direction.
constexpr float kTiny = 0.000001f;

// Unit heading in the ground plane. A vertical vector has none and gives the default vector
// instead of a division by almost zero.
OrnVector3 Horizontal(const OrnVector3& v) {
    OrnVector3 h(v.x, 0.0f, v.z);
    const float sq = h.MagnitudeSquared();
    return sq > kTiny ? h * (1.0f / std::sqrt(sq)) : OrnVector3();
}

OrnVector3 Unit(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    return sq > kTiny ? v * (1.0f / std::sqrt(sq)) : OrnVector3();
}
} // namespace

OrnVector3 NyxCamera::GetHeroFocusPoint() {
    const NyxCameraDeltaAdjustTarget& a = pDelta->adjustTarget;
    // The curve's z is the look-at height: 1.5 there plus an enabled adjustment of 0.5 aims 2
    // above the character's position.
    const float h = (a.bEnabled ? a.current : 0.0f) + pDelta->CurrentAt(pDelta->time).z;
    return pHeroData->Position() + OrnVector3(0.0f, h, 0.0f);
}

OrnVector3 NyxCamera::GetUpdatedTarget() {
    return GetHeroFocusPoint() + pHeroData->targetOffset;
}

OrnVector3 NyxCamera::GetUpdatedSource(const OrnVector3& source, const OrnVector3& target,
                                       const OrnVector3* forceDirection, float offsetAngle) {
    const float d = pDelta->GetCurrentZDelta(pDelta->time, true);
    // A forced direction is the way the camera looks, so the eye goes d behind it; otherwise the
    // eye keeps its present bearing. With the target at the origin, the source at (0, 5, 8) and d
    // = 4, the offset is (0, 0, 4); the old height of 5 plays no part.
    OrnVector3 offset =
        forceDirection ? Horizontal(*forceDirection) * -d : Horizontal(source - target) * d;
    if (offsetAngle != 0.0f) offset = NyxMath_RotateVectorByYaw(offset, offsetAngle);
    const float h = pDelta->GetCurrentYDelta(pDelta->time, true);
    return OrnVector3(target.x + offset.x, target.y + h, target.z + offset.z);
}

bool NyxCamera::SnapToDirection(const OrnVector3& direction, bool allowRetry) {
    NyxCameraDeltaAdjustTarget& adjust = pDelta->adjustTarget;
    const float keptDistance = pDelta->distanceAdjust;
    const float keptAdjust = adjust.bEnabled ? adjust.current : 0.0f;
    // Cleared before the focus point is computed, since that reads the height adjustment; the kept
    // values come back if the snap fails.
    pDelta->distanceAdjust = 0.0f;
    pDelta->distanceAdjustSpeed = 0.0f;
    adjust.Set(0.0f, true);
    const OrnVector3 ideal = pDelta->GetIdealDeltaVector(true);
    const OrnVector3 t = GetHeroFocusPoint();
    const OrnVector3 s = t + Horizontal(direction) * ideal.z + OrnVector3(0.0f, ideal.y, 0.0f);
    // Tested before anything moves, so a refused spot leaves the eye and the look-at point where
    // they were.
    if (IsPointSafeAndViewClear(pHeroData->targetPos, s, nullptr)) {
        pTarget->pos = t;
        if (pCollisionObject->Teleport(s, 10.0f, 10, nullptr)) CameraWasTeleported();
        // The eye was placed by the ideal curve, so a current curve that still differs is switched
        // over at once.
        const OrnVector3 current = pDelta->GetCurrentDeltaVector(true);
        if (current.x != ideal.x || current.y != ideal.y || current.z != ideal.z)
            pDelta->UseIdealSpline(true);
        return true;
    }
    bool retried = false;
    float keptTime = 0.0f;
    if (allowRetry) {
        retried = true;
        keptTime = pDelta->time;
        // A second try at time 0.1, one level deep because it passes false. On success the time
        // stays at 0.1; on failure the inner call restores the zeroed adjustments and this one
        // then restores the real ones.
        pDelta->SetTime(0.1f, true);
        if (SnapToDirection(direction, false)) return true;
    }
    if (retried) pDelta->SetTime(keptTime, true);
    pDelta->distanceAdjust = keptDistance;
    pDelta->distanceAdjustSpeed = 0.0f;
    adjust.Set(keptAdjust, true);
    NyxCameraCommon::LogWarning("SnapToDirection failed");
    return false;
}

bool NyxCamera::SnapToDirectionForce(const OrnVector3& direction) {
    if (SnapToDirection(direction, true)) return true;
    const float b = NyxMath_GetYaw(direction);
    // Steps of 18 degrees (pi / 10) to alternating sides, nearest first: -18, +18, -36, and so on
    // to +162.
    for (int i = 1; i <= 9; i++)
        for (int s = -1; s <= 1; s += 2)
            if (SnapToDirection(NyxMath_GetDirection(b + float(i * s) * 0.31415927f), true))
                return true;
    NyxCameraCommon::LogWarning("Failed to snap behind hero!");
    return false;
}

OrnVector3 NyxCamera::GetDir() const {
    return Unit(GetTarget() - GetPos());
}

OrnVector3 NyxCamera::GetXZDir() const {
    return Horizontal(GetDir());
}

float NyxCamera::GetYaw() const {
    const OrnVector3 d = GetDir();
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return 0.0f;
    return NyxMath_NormaliseAngle(NyxMath_GetYaw(d));
}

float NyxCamera::GetPitch() const {
    return NyxMath_GetPitch(GetTarget() - GetPos());
}
