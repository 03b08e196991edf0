// The camera's collision queries, its collision update with the snap to safety, the wall slide,
// keeping the followed character visible and fading the props in the way.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/nyxprop.h"
#include "game/camera/nyxcamera.h"

namespace {
// A squared length at or below this counts as no direction, which means vectors of about 0.001 or
// shorter.
constexpr float kTiny = 0.000001f;
constexpr float kRestTolerance = 30.000002f; // the smallest float above 30
// Seconds for which the slide must keep moving away from the focus point, with the other side
// favoured, before it changes side.
constexpr float kSideFlipTime = 0.2f;
// The hero has to be 50 units from where the player last rotated the camera: 50 * 50 = 2500.
constexpr float kReleaseDistanceSquared = 2500.0f;
constexpr float kSearchStep = 0.31415927f; // 18 degrees
// Four steps of 18 degrees search up to 72 degrees to each side.
constexpr int kSearchSteps = 4;
constexpr float kLowerRayDrop = 60.0f;
constexpr float kTurnRate = 0.5f;
constexpr float kTurnDecay = 13.1f;
constexpr int kMaxFadeSurfaces = 8;

// Drops the height and normalises the rest, so (3, 7, 4) becomes (0.6, 0, 0.8). A vertical or zero
// vector gives zero instead of a division by zero.
OrnVector3 Horizontal(const OrnVector3& v) {
    OrnVector3 h(v.x, 0.0f, v.z);
    const float sq = h.MagnitudeSquared();
    return sq > kTiny ? h * (1.0f / std::sqrt(sq)) : OrnVector3(0, 0, 0);
}

// A horizontal direction along a wall with this normal.
OrnVector3 WallTangent(const OrnVector3& n) {
    // Turns the normal a quarter turn about the vertical, so (1, 0, 0) gives (0, 0, 1). A floor or
    // ceiling normal has no horizontal part and gives zero.
    return Horizontal(OrnVector3(-n.z, 0.0f, n.x));
}

// The comparison is exact because a zero vector stands for "not set", both in wallSlidePos and in
// the candidate of SnapToSafetyTryIdealPos.
bool IsZero(const OrnVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

// Keeps the camera items switched on for the life of the object, so its scope must cover just the
// query that needs them. With enable false, neither the constructor nor the destructor touches
// them.
NyxCameraEnableCollisionItemsHelper::NyxCameraEnableCollisionItemsHelper(NyxCamera* camera,
                                                                         bool enable)
    : pCamera(camera), bEnabled(enable) {
    if (bEnabled && pCamera) pCamera->SetCameraItemsEnabled(true);
}

NyxCameraEnableCollisionItemsHelper::~NyxCameraEnableCollisionItemsHelper() {
    if (bEnabled && pCamera) pCamera->SetCameraItemsEnabled(false);
}

// ---- the queries ----

bool NyxCamera::IgnoreCollision(OrnCollisionResult& result) {
    return (result.flags & u32(GetDesc()->noCollideMaterialID)) != 0;
}

// The point is safe when a sphere of the collision radius placed there reports no hits. The result
// may be null, as the sweep version below passes it.
bool NyxCamera::IsPointSafe(const OrnVector3& point, OrnCollisionResult* result) {
    NyxCameraDescriptor* d = GetDesc();
    NyxCameraEnableCollisionItemsHelper items(this, true);
    return OrnCollision_SphereCollide(point, d->collisionRadius, result, 1,
                                      OrnCollisionMode(d->collisionMode),
                                      d->noCollideMaterialID) == 0;
}

// The ray has no width, so this accepts a gap the camera's sphere could not travel through; the
// sweep version tests the width too. On failure the result describes whichever test failed, the
// ray being tried first.
bool NyxCamera::IsPointSafeAndViewClear(const OrnVector3& from, const OrnVector3& to,
                                        OrnCollisionResult* result) {
    NyxCameraDescriptor* d = GetDesc();
    if (RayCollide(from, to, result, OrnCollisionMode(d->collisionMode), d->noCollideMaterialID,
                   true))
        return false;
    return IsPointSafe(to, result);
}

// The end point is tested first and its hit is not reported, so the result is filled by the sweep
// alone.
bool NyxCamera::IsPointSafeAndViewClearSweep(const OrnVector3& from, const OrnVector3& to,
                                             float radius, OrnCollisionResult* result) {
    if (!IsPointSafe(to, nullptr)) return false;
    NyxCameraDescriptor* d = GetDesc();
    NyxCameraEnableCollisionItemsHelper items(this, true);
    return !OrnCollision_SweepSphereCollide(
        from, to, radius, result, OrnCollisionMode(d->collisionMode), d->noCollideMaterialID);
}

bool NyxCamera::RayCollide(const OrnVector3& from, const OrnVector3& to, OrnCollisionResult* result,
                           OrnCollisionMode mode, int skipMask, bool enableItems) {
    NyxCameraEnableCollisionItemsHelper items(this, enableItems);
    return OrnCollision_RayCollide(from, to, result, mode, skipMask);
}

// Returns the eye unchanged when the line from the target is clear, and otherwise a point held off
// the surface that was hit.
OrnVector3 NyxCamera::InFrontOfWalls(const OrnVector3& target, const OrnVector3& eye) {
    NyxCameraDescriptor* d = GetDesc();
    OrnCollisionResult hit;
    hit.Init();
    if (!RayCollide(target, eye, &hit, OrnCollisionMode(d->collisionMode), d->noCollideMaterialID,
                    true))
        return eye;
    // Off the plane, not back along the line: on a slanted line a point the radius back along
    // it still has the sphere in the wall.
    const float clearance = d->collisionRadius + 1.0f;
    // The normal may point to either side of the surface, so the side the target is on decides the
    // sign. With a radius of 20, a wall at x = 0 and the target at x = 100, the eye ends at x = 21
    // whichever way the normal points.
    if (hit.normal.MagnitudeSquared() > kTiny) {
        const bool facesTarget = Dot(target - hit.point, hit.normal) >= 0.0f;
        return hit.point + hit.normal * (facesTarget ? clearance : -clearance);
    }
    // Without a usable normal the point can only be pulled back along the line. A line no longer
    // than the clearance has no room for that, so the target itself is returned.
    const OrnVector3 line = eye - target;
    const float length = line.Magnitude();
    if (length <= clearance) return target;
    return hit.point - line * (clearance / length);
}

// ---- the collision update and the snap to safety ----

void NyxCamera::CollisionUpdate() {
    // With no debug controller the collision runs as usual; a controller can only switch it off.
    NyxCameraDebug* debug = GetDebug();
    if (TestUserStateFlag(UpdateCollision) && (!debug || debug->bCameraCollision)) {
        // The eye comes in as the wanted position and is overwritten below with the place the
        // sphere reached. The snap and the wall slide need the wanted one, so it is kept here.
        const OrnVector3 desired = pSource->pos;
        int r;
        {
            NyxCameraEnableCollisionItemsHelper items(this, true);
            OrnVector3 displacement = desired - pCollisionObject->position;
            r = pCollisionObject->Update(&displacement, 0.0f);
        }
        pSource->pos = pCollisionObject->position;
        // Seconds of unbroken contact: any result other than kTouched starts the count again from
        // zero.
        collisionHitTime =
            r == NyxCollisionObject::kTouched ? collisionHitTime + gUpdateTimeDelta : 0.0f;
        SnapToSafetyUpdate(desired);
        WallSlideUpdate(desired);
    }
    const OrnVector3 focus = GetHeroFocusPoint();
    // Runs even when collision is off, since it also sends the fade messages.
    const bool blocked = FadeOutPropsUpdate(pSource->pos, focus);
    if (TestUserStateFlag(UpdateStoredCollisionData)) {
        // The stored positions are the last pair with a clear view. The blocked time is read by
        // SnapToSafetyTryForceSnap, which ran earlier in this update and so sees the value from
        // the previous one.
        if (!blocked) {
            viewBlockedTime = 0.0f;
            pSource->storedPos = pSource->pos;
            pTarget->storedPos = pTarget->pos;
        } else {
            viewBlockedTime += gUpdateTimeDelta;
        }
    }
}

void NyxCamera::SnapToSafetyUpdate(const OrnVector3& desired) {
    if (!bSnapToSafety) return;
    const float reach = GetDesc()->snapToSafetyDistance;
    const bool custom = pDelta->customMode == 1 || pDelta->customMode == 2;
    // A snap is tried when the sphere was held at least snapToSafetyDistance from the wanted
    // position, or at any distance while a custom delta is held or being released.
    if ((desired - pSource->pos).MagnitudeSquared() < reach * reach && !custom) return;
    TempDisableAdjustTarget noAdjust(pDelta);
    const OrnVector3 focus = GetHeroFocusPoint();
    switch (snapToSafetyAttempt) {
    case 0:
        SnapToSafetyTryDesiredPos(desired, focus);
        break;
    case 1:
        SnapToSafetyTryIdealPos(desired, focus);
        break;
    default:
        SnapToSafetyTryForceSnap(desired, focus);
        break;
    }
    // One attempt is made per call, and the next call takes the next kind whether or not this one
    // worked: 0, 1, 2, then 0 again.
    snapToSafetyAttempt = (snapToSafetyAttempt + 1) % 3;
}

// Jumps to the wanted position when the sphere could travel there from the focus point, which
// passes over whatever held it back on its own path.
void NyxCamera::SnapToSafetyTryDesiredPos(const OrnVector3& desired, const OrnVector3& focus) {
    if (!IsPointSafeAndViewClearSweep(focus, desired, GetDesc()->collisionRadius)) return;
    pDelta->adjustTarget.Set(0.0f, true);
    if (pCollisionObject->Teleport(desired, 10.0f, 10, nullptr)) CameraWasTeleported();
}

void NyxCamera::SnapToSafetyTryIdealPos(const OrnVector3& desired, const OrnVector3& focus) {
    const float reach = GetDesc()->snapToSafetyDistance;
    // Both branches keep the wanted horizontal bearing and change only the distance and the
    // height.
    const OrnVector3 u = Horizontal(desired - focus);
    OrnVector3 c(0.0f, 0.0f, 0.0f);
    if (pDelta->customMode == 1 || pDelta->customMode == 2) {
        const OrnVector3 a = pDelta->GetIdealDeltaVector(false);
        const OrnVector3 b = pDelta->GetIdealDeltaVector(true);
        // The ideal place is used only if the custom delta is at least the snap distance away from
        // it and also longer; otherwise c stays zero and the attempt ends.
        if ((b - a).MagnitudeSquared() >= reach * reach &&
            b.MagnitudeSquared() > a.MagnitudeSquared())
            c = OrnVector3(focus.x + u.x * a.z, focus.y + a.y, focus.z + u.z * a.z);
    } else {
        const float d = pDelta->GetCurrentZDelta(pDelta->time, true);
        const float h = pDelta->GetCurrentYDelta(pDelta->time, true);
        // With the focus at the origin, a bearing of (0.6, 0, 0.8), a distance of 300 and a height
        // of 50, the candidate is (180, 50, 240).
        c = OrnVector3(focus.x + u.x * d, focus.y + h, focus.z + u.z * d);
    }
    if (IsZero(c)) return;
    if (!IsPointSafeAndViewClearSweep(focus, c, GetDesc()->collisionRadius)) return;
    // The height offset, the curve and the custom delta are all reset at once, so that the deltas
    // of the next update do not lead away from the new place.
    pDelta->adjustTarget.Set(0.0f, true);
    pDelta->UseIdealSpline(true);
    pDelta->DisableCustomDelta(false);
    if (pCollisionObject->Teleport(c, 10.0f, 10, nullptr)) CameraWasTeleported();
}

void NyxCamera::SnapToSafetyTryForceSnap(const OrnVector3& desired, const OrnVector3& focus) {
    // The last resort waits until the view has been blocked for more than a second.
    if (viewBlockedTime <= 1.0f) return;
    const OrnVector3 current = pDelta->GetCurrentDeltaVector(false);
    const OrnVector3 v = desired - focus;
    // The difference is between squared lengths, so 200 is a small margin at a distance: a wanted
    // 300 against a current 299.6 gives about 240 and passes, while 299.7 gives about 180 and does
    // not.
    if (v.MagnitudeSquared() - current.MagnitudeSquared() <= 200.0f) return;
    const float kept = pDelta->time;
    // The zoom from before the snap is restored as a target only, so NyxCameraDelta::Update eases
    // towards it. SetTime ignores the request while a custom delta is active.
    if (SnapToDirectionForce(v)) pDelta->SetTime(kept, false);
}

// ---- wall slide ----

bool NyxCamera::WallSlideConfigured() const {
    // Either value being nonzero turns the wall slide on.
    const NyxCameraDescriptor* d = GetDesc();
    return d->wallSlideMinDistance != 0.0f || d->wallSlideSpeed != 0.0f;
}

void NyxCamera::WallSlideUpdate(const OrnVector3& desired) {
    NyxCameraDescriptor* d = GetDesc();
    const bool configured = WallSlideConfigured();
    const bool suspended = WallSlideTempDisable();
    // Sliding needs the player to have rotated the camera while still, and a wall that the sphere
    // has been touching. Otherwise any slide in progress is wound down here.
    if (!bPlayerRotatedStill || !configured || collisionHitTime == 0.0f ||
        pCollisionObject->wallContacts.count == 0 || suspended) {
        if ((configured && WallSlideShouldDisableCustomDelta()) ||
            (suspended && pDelta->customMode == 1)) {
            wallSlideSide = 0.0f;
            wallSlideFlipTime = 0.0f;
            // The smooth release sets mode 2, for which neither condition above holds, so it is
            // started just once.
            pDelta->DisableCustomDelta(true);
        }
        // Zero makes the next slide start from wherever the eye is then.
        wallSlidePos = OrnVector3(0, 0, 0);
        return;
    }
    const OrnVector3 f = GetHeroFocusPoint();
    OrnCollisionResult hit;
    hit.Init();
    {
        NyxCameraEnableCollisionItemsHelper items(this, true);
        if (!OrnCollision_SweepSphereCollide(f, desired, d->collisionRadius, &hit,
                                             OrnCollisionMode(d->collisionMode),
                                             d->noCollideMaterialID))
            return;
    }
    // Keeps to upright surfaces: with a limit of 0.5, a slope with normal (0.8, 0.6, 0) is left
    // alone.
    if (hit.normal.y < -d->wallSlideActivateDot || hit.normal.y > d->wallSlideActivateDot) return;
    const OrnVector3 v = desired - f;
    // The hit is a fraction of the way from focus to wanted position, and the eye stops a
    // hundredth of that way short of it. A hit at 0.6 on a line of 400 gives 0.59, or 236 units
    // from the focus.
    const float t = std::fmax(hit.t - 0.01f, 0.0f);
    const OrnVector3 p = f + v * t;
    if (t != 0.0f && t * v.Magnitude() > d->wallSlideMinDistance && IsPointSafe(p)) {
        const float z = pDelta->GetCurrentZDelta(pDelta->time, true);
        const float y = pDelta->GetCurrentYDelta(pDelta->time, true);
        // The point is taken only if its distance is close to the present delta's, so the camera
        // does not jump in or out. A delta of 240 back and 70 up is 250 long, and a point at 236
        // is within the tolerance.
        if (std::fabs((p - f).Magnitude() - std::sqrt(z * z + y * y)) < kRestTolerance) {
            WallSlideSetNewSource(p);
            return;
        }
    }
    NyxInput* input = GetInput();
    const float stick = input ? input->subStickX : 0.0f;
    // Only whether the stick is moved matters here; the direction comes from the side chosen in an
    // earlier update.
    if (wallSlideSide != 0.0f && stick != 0.0f) {
        NyxContextInfo& walls = pCollisionObject->wallContacts;
        // The slide continues from its own last position, because the eye in pSource is recomputed
        // by each update.
        if (IsZero(wallSlidePos)) wallSlidePos = pSource->pos;
        const OrnVector3 u = WallTangent(walls.contacts[walls.count - 1].normal);
        // The step is subtracted below, so a side of -1 moves along the tangent and +1 against it.
        // At a speed of 200 and an update of 0.05 seconds it is 10 units.
        const OrnVector3 step = u * (d->wallSlideSpeed * gUpdateTimeDelta) * wallSlideSide;
        const float before = (pSource->pos - f).MagnitudeSquared();
        WallSlideSetNewSource(wallSlidePos - step);
        const float after = (pSource->pos - f).MagnitudeSquared();
        // The contacts are held by reference and the move may have changed them, so the count is
        // tested again before the last one is read.
        if (after > before && walls.count > 0) {
            const float s = WallSlideGetAdjustSide(walls.contacts[walls.count - 1].normal);
            if (s != wallSlideSide) {
                // The time must build up over consecutive updates, which stops the slide from
                // jittering between sides in a corner. At 0.0625 seconds an update, the fourth one
                // reaches 0.25 and flips.
                wallSlideFlipTime += gUpdateTimeDelta;
                if (wallSlideFlipTime > kSideFlipTime) {
                    wallSlideSide = -wallSlideSide;
                    wallSlideFlipTime = 0.0f;
                }
            } else {
                wallSlideFlipTime = 0.0f;
            }
        } else {
            wallSlideFlipTime = 0.0f;
        }
        // Takes the place actually reached, which may fall short of the requested one.
        wallSlidePos = pSource->pos;
    } else if (wallSlideSide == 0.0f) {
        // The first update only picks a side; the movement starts in a later one.
        wallSlideSide = WallSlideGetUpdatedAdjustSide();
        wallSlideFlipTime = 0.0f;
    }
}

// Tries to jump to the point and, if that fails, pushes the sphere towards it through ordinary
// collision. Wherever the eye ends up becomes the custom delta, which makes the later distance and
// height follow the slide.
void NyxCamera::WallSlideSetNewSource(const OrnVector3& point) {
    if (pCollisionObject->Teleport(point, 10.0f, 10, nullptr)) {
        CameraWasTeleported();
    } else {
        int r;
        {
            NyxCameraEnableCollisionItemsHelper items(this, true);
            OrnVector3 displacement = point - pCollisionObject->position;
            r = pCollisionObject->Update(&displacement, 0.0f);
        }
        pSource->pos = pCollisionObject->position;
        collisionHitTime =
            r == NyxCollisionObject::kTouched ? collisionHitTime + gUpdateTimeDelta : 0.0f;
    }
    const OrnVector3 f = GetHeroFocusPoint();
    const OrnVector3 eye = pSource->pos;
    // The delta is a horizontal distance and a height: an eye (30, 20, 40) from the focus is
    // stored as 50 and 20.
    pDelta->EnableCustomDelta(OrnVector3(eye.x - f.x, 0.0f, eye.z - f.z).Magnitude(), eye.y - f.y);
}

// Picks the side that brings the eye nearer to the focus point, by comparing points 100 units each
// way along the wall. With normal (1, 0, 0) and the focus 50 further along z, the tangent end is
// 50 away and the other 150, so the side is -1. A tie gives 1.
float NyxCamera::WallSlideGetAdjustSide(const OrnVector3& normal) {
    const OrnVector3 u = WallTangent(normal) * 100.0f;
    const OrnVector3 a = pSource->pos + u, b = pSource->pos - u;
    const OrnVector3 f = GetHeroFocusPoint();
    return (f - a).MagnitudeSquared() < (f - b).MagnitudeSquared() ? -1.0f : 1.0f;
}

float NyxCamera::WallSlideGetUpdatedAdjustSide() {
    const NyxContextInfo& walls = pCollisionObject->wallContacts;
    // Zero means that no side is chosen, and WallSlideUpdate asks again.
    if (walls.count == 0) return 0.0f;
    return WallSlideGetAdjustSide(walls.contacts[walls.count - 1].normal);
}

// The custom delta is let go once the hero has moved far enough, or once there is open room behind
// him on three bearings.
bool NyxCamera::WallSlideShouldDisableCustomDelta() {
    if (pDelta->customMode != 1) return false;
    if ((pHeroData->Position() - lastPlayerRotatePos).MagnitudeSquared() >= kReleaseDistanceSquared)
        return true;
    const float t = pDelta->time;
    const float z = pDelta->GetCurrentZDelta(t, true), y = pDelta->GetCurrentYDelta(t, true);
    // The extra 100 units demand more room than the camera uses now, so it is not released
    // straight back into the wall.
    const float length = std::sqrt(z * z + y * y) + 100.0f;
    OrnVector3 n(0.0f, pDelta->GetIdealYDelta(t, true), pDelta->GetIdealZDelta(t, true));
    const float sq = n.MagnitudeSquared();
    n = sq > kTiny ? n * (1.0f / std::sqrt(sq)) : OrnVector3(0, 0, 0);
    const OrnVector3 h0 = Horizontal(pSource->pos - pTarget->pos);
    // The current bearing and 22.5 degrees to each side of it.
    const OrnVector3 bearings[3] = {h0, Horizontal(NyxMath_RotateVectorByYaw(h0, 0.39269909f)),
                                    Horizontal(NyxMath_RotateVectorByYaw(h0, -0.39269909f))};
    const OrnVector3 f = GetHeroFocusPoint();
    for (const OrnVector3& h : bearings) {
        // With a delta of 240 back and 70 up, the length is 350 and the tested point lies 336 back
        // and 98 up.
        const OrnVector3 p(f.x + h.x * n.z * length, f.y + n.y * length, f.z + h.z * n.z * length);
        if (!IsPointSafeAndViewClear(f, p)) return false;
    }
    return true;
}

// ---- keeping the target visible ----

void NyxCamera::VisibleTargetUpdate() {
    // A player turning the camera beside a standing hero takes precedence and cancels the
    // automatic turn.
    const bool playerControl = PlayerRotatedCamera() && !pHeroData->IsMoving();
    if (!TestUserStateFlag(KeepTargetVisible) || playerControl) {
        bVisibleTargetActive = false;
        return;
    }
    NyxCameraDescriptor* d = GetDesc();
    const OrnVector3 f = GetHeroFocusPoint();
    const OrnVector3 e = pSource->pos;
    const OrnCollisionMode mode = OrnCollisionMode(d->collisionMode);
    bool hidden = false;
    OrnCollisionResult hit;
    hit.Init();
    // The target counts as hidden only if a second ray from lower on the hero is blocked too, so
    // an obstacle covering just one of the two points does not turn the camera.
    if (RayCollide(f, e, &hit, mode, d->noCollideMaterialID, true)) {
        OrnCollisionResult low;
        low.Init();
        hidden = RayCollide(f - OrnVector3(0.0f, kLowerRayDrop, 0.0f), e, &low, mode,
                            d->noCollideMaterialID, true) &&
                 !IgnoreCollision(low);
    }
    // The search runs only when a turn begins; after that the side is kept, so the camera cannot
    // waver between two openings.
    if (!bVisibleTargetActive && hidden) {
        bVisibleTargetActive = true;
        int found = 0; // -1 or +1: the side of the first clear bearing
        OrnVector3 r = e - pTarget->pos;
        const float rs = r.MagnitudeSquared();
        r = rs > kTiny ? r * (1.0f / std::sqrt(rs)) : OrnVector3(0, 0, 0);
        const float dist = pDelta->GetCurrentZDelta(pDelta->time, true);
        const float h = pDelta->GetCurrentYDelta(pDelta->time, true);
        // Works outwards at 18, 36, 54 and 72 degrees and stops at the first step with a clear
        // bearing. If both sides are clear at the same step, the negative one wins.
        for (int i = 1; i <= kSearchSteps && found == 0; i++) {
            bool ok[2];
            for (int side = 0; side < 2; side++) {
                const float a = (side == 0 ? -1.0f : 1.0f) * float(i) * kSearchStep;
                const OrnVector3 u = Horizontal(NyxMath_RotateVectorByYaw(r, a));
                const OrnVector3 p(f.x + u.x * dist, f.y + h, f.z + u.z * dist);
                ok[side] = IsPointSafeAndViewClear(f, p);
            }
            if (ok[0])
                found = -1;
            else if (ok[1])
                found = 1;
        }
        if (found == 0) {
            NyxCameraCommon::LogWarning("No safe point");
            // Without a clear bearing no turn starts, and the search is repeated in the next
            // update if the target is still hidden.
            bVisibleTargetActive = false;
        } else {
            visibleTargetTurnSide = float(found);
        }
    }
    if (!bVisibleTargetActive) return;
    if (hidden) {
        visibleTargetTurnRate = kTurnRate * visibleTargetTurnSide;
    } else {
        // Once the target is visible the turn fades out in two half steps. At 0.02 seconds k is
        // 0.131, leaving about 0.755 of the rate; the cap keeps a long update from reversing the
        // turn.
        const float k = std::fmin(0.5f * kTurnDecay * gUpdateTimeDelta, 1.0f);
        visibleTargetTurnRate *= 1.0f - k;
        visibleTargetTurnRate *= 1.0f - k;
        if (visibleTargetTurnRate >= -0.01f && visibleTargetTurnRate <= 0.01f) {
            visibleTargetTurnRate = 0.0f;
            bVisibleTargetActive = false;
        }
    }
    // A full automatic turn runs at half the player's default rotation speed.
    angleOffset += visibleTargetTurnRate * d->playerRotateDefaultSpeed * gUpdateTimeDelta;
}

// ---- fading the props in the way ----

bool NyxCamera::FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target) {
    // Walks a ray from the eye to the target through up to eight surfaces, and returns true if one
    // of them blocks the view. With fading off it reports the view as clear.
    if (!TestUserStateFlag(FadeOutProps)) return false;
    const u32 fadeBits = u32(GetDesc()->fadeMaterialID);
    bool clear = true;
    OrnVector3 start = source;
    OrnCollisionTempDisableHelperVect<kMaxFadeSurfaces> passed;
    for (int i = 0; i < kMaxFadeSurfaces; i++) {
        OrnCollisionResult hit;
        hit.Init();
        // This ray skips no materials, unlike the camera's own queries, so IgnoreCollision has to
        // sort out the ones that do not count as blocking.
        if (!RayCollide(start, target, &hit, ORN_COLLISION_ALL, 0, false)) break;
        start = hit.point;
        if (!hit.info) { // level geometry
            clear = false;
            break;
        }
        // The next ray starts on this surface and would hit it again if it were not disabled
        // first.
        passed.Add(hit.info);
        // A blocking prop does not end the walk, so props behind it still get their fade message.
        clear = clear && IgnoreCollision(hit);
        if (hit.info->owner && (hit.flags & fadeBits)) {
            OrnMessage fade{kMsgCameraInTheWay};
            hit.info->owner->Message(&fade);
        }
    }
    return !clear;
}
