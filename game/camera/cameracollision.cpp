// The camera's collision queries and its collision update. Until the collision sphere's sweep,
// the snap to safety, the wall slide and the visibility tests are built, the update keeps the
// eye inside the walls by pulling it in along the line from the followed character's focus
// point: it stops "collisionRadius" short of the first level surface on that line.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "game/camera/nyxcamera.h"
#include "game/demo/demonyx.h"

bool NyxCamera::IgnoreCollision(OrnCollisionResult& result) {
    return (result.flags & u32(GetDesc()->noCollideMaterialID)) != 0;
}

bool NyxCamera::IsPointSafe(const OrnVector3& point, OrnCollisionResult* result) {
    NyxCameraDescriptor* d = GetDesc();
    return OrnCollision_SphereCollide(point, d->collisionRadius, result, 1,
                                      OrnCollisionMode(d->collisionMode),
                                      d->noCollideMaterialID) == 0;
}

bool NyxCamera::IsPointSafeAndViewClear(const OrnVector3& from, const OrnVector3& to,
                                        OrnCollisionResult* result) {
    NyxCameraDescriptor* d = GetDesc();
    if (OrnCollision_RayCollide(from, to, result, OrnCollisionMode(d->collisionMode),
                                d->noCollideMaterialID))
        return false;
    return IsPointSafe(to, result);
}

bool NyxCamera::IsPointSafeAndViewClearSweep(const OrnVector3& from, const OrnVector3& to,
                                             float radius, OrnCollisionResult* result) {
    if (!IsPointSafe(to, nullptr)) return false;
    NyxCameraDescriptor* d = GetDesc();
    return !OrnCollision_SweepSphereCollide(
        from, to, radius, result, OrnCollisionMode(d->collisionMode), d->noCollideMaterialID);
}

bool NyxCamera::RayCollide(const OrnVector3& from, const OrnVector3& to, OrnCollisionResult* result,
                           OrnCollisionMode mode, int skipMask, bool enableItems) {
    if (enableItems) SetCameraItemsEnabled(true);
    const bool hit = OrnCollision_RayCollide(from, to, result, mode, skipMask);
    if (enableItems) SetCameraItemsEnabled(false);
    return hit;
}

void NyxCamera::CollisionUpdate() {
    NyxCameraDescriptor* d = GetDesc();
    NyxCameraDebug* debug = NyxCameraCommon::GetDebug();
    const OrnVector3 focus = GetHeroFocusPoint();
    if (TestUserStateFlag(UpdateCollision) && (!debug || debug->bCameraCollision)) {
        OrnVector3 wanted = pSource->pos;
        OrnCollisionResult hit;
        hit.Init();
        if (OrnCollision_RayCollide(focus, wanted, &hit, OrnCollisionMode(d->collisionMode),
                                    d->noCollideMaterialID)) {
            const OrnVector3 line = wanted - focus;
            const float length = line.Magnitude();
            float keep = (hit.point - focus).Magnitude() - d->collisionRadius;
            if (keep < 0.0f) keep = 0.0f;
            if (length > 0.0f) wanted = focus + line * (keep / length);
        }
        OrnVector3 displacement = wanted - pCollisionObject->position;
        const int r = pCollisionObject->Update(&displacement, 0.0f);
        pSource->pos = pCollisionObject->position;
        collisionHitTime = r == 7 ? collisionHitTime + gUpdateTimeDelta : 0.0f;
    }
    const bool blocked = FadeOutPropsUpdate(pSource->pos, focus);
    if (TestUserStateFlag(UpdateStoredCollisionData)) {
        if (!blocked) {
            viewBlockedTime = 0.0f;
            pSource->storedPos = pSource->pos;
            pTarget->storedPos = pTarget->pos;
        } else {
            viewBlockedTime += gUpdateTimeDelta;
        }
    }
}

// Keeping the character visible is not built yet: nothing turns the camera.
void NyxCamera::VisibleTargetUpdate() {}

// Until the fade rays are built: every NyxProp of the demo's scene whose bounding sphere meets
// the line from the eye to the target is sent "in the way"; the view never counts as blocked.
bool NyxCamera::FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target) {
    DemoNyx_CameraInTheWay(source, target);
    return false;
}
