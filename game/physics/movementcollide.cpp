// The movement object's collision response: bounces the sphere off surfaces, sets it down on
// the ground below, slides it along walls, pushes it out of contacts it cannot slide out of,
// and records what it touched. Every threshold is per frame (one call), not per second.
#include <algorithm>
#include <cmath>

#include "engine/collision/collision.h"
#include "game/physics/movementobject.h"

namespace {

const u32 kNeverGround = 0x40000000;
const float kStandNormalY = 0.6f;
const float kNoSweepSquared = 0.01f;
const float kBounceDamping = 10.0f;
const float kCeilingNormalY = -0.5f;
const float kProbeDepth = 100.0f;
const float kProbeSphereRadius = 12.0f;
const float kStepUp = 50.0f, kStepDown = -5.0f;
const float kSetDownGap = 0.1f;
const float kLandingFallLimit = -100.0f;
const float kSlideStopSquared = 0.001f;
const float kSweepBackOff = 0.05f;
const float kContactGap = 1.0f;
const float kPushExtra = 5.0f;
const float kFallingY = -3.0f;
const float kBlockedSquared = 1.5f;
const int kBlockedFrames = 2;

bool Standable(const OrnCollisionResult& h) {
    return h.normal.y > kStandNormalY && !(h.flags & kNeverGround);
}

OrnProp* Owner(const OrnCollisionResult& h) {
    return h.info ? h.info->owner : nullptr;
}

bool Same(const OrnVector3& a, const OrnVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

bool MovementObject::DoCollide(const OrnVector3& centre, const OrnVector3& d,
                               OrnCollisionResult* hit, bool* swept) {
    *swept = false;
    const int skip = int(skipMask);
    if (collisionFlags & kMoveWallRay)
        return OrnCollision_RayCollide(centre, centre + d, hit, ORN_COLLISION_ALL, skip);
    if ((collisionFlags & kMoveWallSweep) && d.MagnitudeSquared() > kNoSweepSquared &&
        OrnCollision_SweepSphereCollide(centre, centre + d, radius, hit, ORN_COLLISION_ALL, skip)) {
        *swept = true;
        return true;
    }
    return OrnCollision_SphereCollide(centre + d, radius, hit, 1, ORN_COLLISION_ALL, skip) > 0;
}

void MovementObject::RecordSlideContact(const OrnCollisionResult& hit, const OrnVector3& centre,
                                        bool groundByProbe) {
    contactFlags |= kContactWall;
    if (!groundByProbe) surfaceFlags = hit.flags;
    if (hit.info) wallProp = hit.info->owner;
    if (hit.point.y > centre.y) {
        contactFlags |= kContactCeiling;
        if (hit.info) ceilingProp = hit.info->owner;
    }
}

bool MovementObject::UpdateCollisions(OrnVector3& d) {
    ceilingProp = nullptr;
    wallProp = nullptr;
    OrnCollisionResult h;
    h.Init();
    contactFlags &= ~(kContactGround | kContactWall | kContactCeiling | kContactBounced);
    ground = nullptr;
    if (!(collisionFlags & kMoveCollide)) return false;

    const OrnVector3 d0 = d;
    const OrnVector3 q = pos + OrnVector3(0, centreHeight, 0);
    const float r = radius;
    const int skip = int(skipMask);
    OrnCollisionResult h2;
    h2.Init();
    bool groundByProbe = false, fallback = false, fallbackHit = false;
    float maxUp = 0.0f;
    // Set when the probe sets the object down on standable ground: the displacement's y of
    // that set-down, below which no later part of this response takes the object.
    bool setDown = false;
    float setDownY = 0.0f;

    // Bounce passes: reflect off what the sphere meets, damp a fast separation, and classify
    // the surface by its normal (ground) or by the contact direction (wall or ceiling).
    for (int pass = 0; bounce > 0.0f && pass < 2; pass++) {
        OrnVector3 n;
        bool found = false;
        if (d.MagnitudeSquared() > kNoSweepSquared &&
            OrnCollision_SweepSphereCollide(q, q + d, r, &h, ORN_COLLISION_ALL, skip)) {
            OrnVector3 p = q + d * h.t;
            n = Normalise(p - h.point);
            found = true;
        }
        if (!found) {
            if (OrnCollision_SphereCollide(q + d, r, &h, 1, ORN_COLLISION_ALL, skip) <= 0) break;
            n = h.normal;
        }
        d = d - n * (2.0f * Dot(d, n));
        if (Dot(d, n) > kBounceDamping) {
            d *= bounce;
            contactFlags |= kContactBounced;
        }
        if (d.y < kBounceDamping) d.y = 0.0f;

        if ((contactFlags & kContactGround) || h.normal.y <= kStandNormalY ||
            (h.flags & kNeverGround)) {
            if (!h.info) continue;
            if (n.y >= kCeilingNormalY) {
                contactFlags |= kContactWall;
                wallProp = h.info->owner;
                surfaceFlags = h.flags;
            } else {
                contactFlags |= kContactCeiling;
                ceilingProp = h.info->owner;
            }
        } else {
            contactFlags |= kContactGround;
            vel.y = std::max(vel.y, kLandingFallLimit);
            groundResult = h;
            ground = &groundResult;
            surfaceFlags = h.flags;
        }
    }

    // Ground probe below the end of the move; it sets the object down on a step within the
    // window, unless it is rising.
    const bool skipProbe = (collisionFlags & kMoveSkipProbeWhenBounced) && speed == 0.0f &&
                           (contactFlags & kContactGround);
    if ((collisionFlags & (kMoveGroundRay | kMoveGroundSphere)) && !skipProbe) {
        if (bounce == 0.0f) {
            contactFlags &= ~kContactGround;
            ground = nullptr;
            fallback = (collisionFlags & kMovePushProps) != 0;
        }
        OrnVector3 e = q + d - OrnVector3(0, kProbeDepth + r, 0);
        bool hit = (collisionFlags & kMoveGroundSphere)
                       ? OrnCollision_SweepSphereCollide(q, e, kProbeSphereRadius, &h,
                                                         ORN_COLLISION_ALL, skip)
                       : OrnCollision_RayCollide(q, e, &h, ORN_COLLISION_ALL, skip);
        if (hit) {
            float dy = h.point.y - pos.y;
            bool taken = (collisionFlags & kMoveAnyGroundHit) ||
                         (dy < kStepUp && dy > kStepDown && d.y <= 0.0f);
            if (taken) {
                if (Standable(h)) {
                    fallback = false;
                    d.y = dy + kSetDownGap;
                    setDown = true;
                    setDownY = d.y;
                    vel.y = 0.0f;
                    contactFlags |= kContactGround;
                    blockedFrames = std::max(blockedFrames - 1, 0);
                }
                groundByProbe = true;
                groundResult = h;
                ground = &groundResult;
                surfaceFlags = h.flags;
            }
        }
    }

    if (fallback)
        fallbackHit = OrnCollision_SweepSphereCollide(q, q + d - OrnVector3(0, kProbeDepth + r, 0),
                                                      r, &h2, ORN_COLLISION_ALL, skip);

    // Wall sliding: keep the part of the move before the contact and the part along the
    // surface; push props the object is stuck on.
    if (collisionFlags & (kMoveWallSweep | kMoveWallOverlap | kMoveWallRay)) {
        bool stillHit = true;
        OrnVector3 prev = d;
        const float upLimit = d.y;
        const int slides = descriptor ? descriptor->slideIterations : 0;
        bool swept = false;
        for (int i = 0; i < slides; i++) {
            if (!DoCollide(q, d, &h, &swept)) {
                stillHit = false;
                break;
            }
            RecordSlideContact(h, q, groundByProbe);
            if (d.MagnitudeSquared() < kSlideStopSquared) break;
            const OrnVector3 before = d;
            OrnVector3 n = Normalise(q - h.point);
            if (swept) {
                float f = std::max(h.t - kSweepBackOff, 0.0f);
                OrnVector3 keep = d * f;
                OrnVector3 rest = d * (1.0f - f);
                rest = rest - n * std::min(Dot(rest, n), 0.0f);
                d = keep + rest;
            } else {
                float dist = (h.point - q).Magnitude();
                float k = dist - r - kContactGap;
                OrnVector3 slide = d - n * std::min(Dot(d, n), 0.0f);
                d = Normalise(d) * k + slide;
            }
            // A contact above the centre (an edge met at the end of the move) tilts n
            // downwards, and taking away the part of the move into it would carry the object
            // into the ground it was just set on.
            if (setDown) d.y = std::max(d.y, setDownY);
            // The contact of the sphere at the end of a fall lies as far below the centre as
            // the fall reaches, which tilts n upwards; when the move into a wall is longer than
            // the gap to it, taking away the part into that tilted n lifts the object, and
            // frame after frame it climbs the wall. An object that was falling and would rise
            // from sliding on a surface it cannot stand on rises no more than taking away the
            // part into the surface itself would lift it: along a vertical wall it keeps
            // falling.
            if (upLimit < 0.0f && d.y > 0.0f && !(contactFlags & kContactGround) && !Standable(h)) {
                const OrnVector3 sn = Dot(h.normal, n) < 0.0f ? h.normal * -1.0f : h.normal;
                d.y = std::min(d.y, before.y - sn.y * std::min(Dot(before, sn), 0.0f));
            }
            maxUp = std::max(maxUp, n.y);
            if ((collisionFlags & kMovePushProps) && blockedFrames != 0 && Owner(h)) {
                float m = std::fabs(r - (q - h.point).Magnitude() + kPushExtra);
                Message_Move msg;
                msg.id = kMsgMove;
                msg.move = Normalise(OrnVector3(-n.x, 0.0f, -n.z)) * m;
                msg.done = false;
                Owner(h)->Message(&msg);
            }
            if ((collisionFlags & kMoveLimitSlideRise) && !(contactFlags & kContactGround) &&
                d.y > 0.0f)
                d.y = std::min(d.y, upLimit);
            if (Same(d, prev)) break;
            prev = d;
        }

        if (stillHit) {
            bool contact = DoCollide(q, d, &h, &swept);
            if (contact) RecordSlideContact(h, q, groundByProbe);
            // Push out along the mean of the contact normals met so far, by the distance that
            // leaves the gap between the sphere and the contact point. A centre inside the
            // solid (behind the contact point along its normal, as in another body's sphere)
            // is that far short of the surface: measured as a plain distance it would be
            // pushed too little, every time, and never get free.
            OrnVector3 sum(0, 0, 0);
            const int unsticks = descriptor ? descriptor->unstickIterations : 0;
            for (int j = 0; contact && j < unsticks; j++) {
                sum += h.normal;
                OrnVector3 a = Normalise(sum * (1.0f / float(j + 1)));
                float clear = (h.point - q).Magnitude();
                if (Dot(q - h.point, h.normal) < 0.0f) clear = -clear;
                d = a * (kContactGap + r - clear);
                if (setDown) d.y = std::max(d.y, setDownY);
                contact = DoCollide(q, d, &h, &swept);
            }
            if (contact) {
                // The object stays where it is: it does not gather fall speed while it cannot
                // fall, which would carry it through the floor in one move once it is freed.
                vel.y = std::max(vel.y, kLandingFallLimit);
                d = OrnVector3(0, 0, 0);
                blockedFrames = kBlockedFrames;
                return false;
            }
        }
    }

    // A fall that hardly moves and is not on ground is blocked; upward-facing slide contacts
    // over standable ground found by the fallback probe count as standing on it.
    if (d0.y < kFallingY && d.MagnitudeSquared() < kBlockedSquared &&
        !(contactFlags & kContactGround)) {
        blockedFrames = kBlockedFrames;
        if (fallbackHit && maxUp > kStandNormalY && !(h2.flags & kNeverGround)) {
            contactFlags |= kContactGround;
            groundResult = h2;
            ground = &groundResult;
            vel.y = std::max(vel.y, kLandingFallLimit);
        }
    } else {
        blockedFrames = std::max(blockedFrames - 1, 0);
    }
    return true;
}
