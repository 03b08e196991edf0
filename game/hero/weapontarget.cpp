/*
 * Judges the points offered to an aiming query and keeps the best one. InitHero resets the result
 * and sets the limits, so it has to run first. Each offer then goes through Check or CheckEnemy,
 * which measure it from the aimer, test it against a cone and a height window, and on success
 * overwrite the chosen prop, point and squared distance together. Both methods share that squared
 * distance, so a later offer wins only by being strictly nearer.
 */
#include "game/hero/weapontarget.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/propdescriptor.h"
#include "game/framework/gamecodes.h"

namespace {
// The cone's apex lies this far behind the aimer.
const float kApexBack = 200.0f;
const float kShortest = 0.001f;
const float kShortestSq = 0x1.0c6f7ap-20f; // 1e-6

// A null prop or descriptor yields 0, so it counts as a plain prop and cannot displace an enemy.
u32 GroupMaskOf(const OrnProp* prop) {
    return prop && prop->descriptor ? prop->descriptor->classMask : 0u;
}
} // namespace

void Message_AquireWeaponTarget::InitHero(const OrnVector3* from, const OrnVector3& aim) {
    id = kMsgAquireWeaponTarget;
    bestProp = nullptr;
    // Only the pointer is kept, so the vector has to stay alive until the last offer is judged.
    origin = from;
    bestDistanceSq = FLT_MAX;
    bestPosition = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    aimDirection = OrnVector4(aim.x, aim.y, aim.z, 0.0f);
    cone = 0.6f;
    nearCone = 0.6f;
    farCone = 0.94f;
    nearDistance = 300.0f;
    farDistance = 600.0f;
    heightLow = -0.4f;
    heightHigh = 0.4f;
}

bool Message_AquireWeaponTarget::Check(OrnProp* prop, const OrnVector3& point, float heightLimit) {
    if (!origin) return false;
    const bool level = aimDirection.y == 0.0f;
    const OrnVector3 aim(aimDirection.x, aimDirection.y, aimDirection.z);
    OrnVector3 d = point - *origin;
    const OrnVector3 full = d;
    // With a level aim, height is left out of the distance and judged by the window instead.
    if (level) d.y = 0.0f;
    const float distSq = d.MagnitudeSquared();
    // An enemy once chosen is not replaced by a plain prop.
    if (bestProp && (GroupMaskOf(bestProp) & kPropClassEnemy) &&
        !(GroupMaskOf(prop) & kPropClassEnemy))
        return false;
    if (!(distSq < bestDistanceSq)) return false;
    // Seen from 200 behind the aimer, near targets well to the side still pass: one 100 ahead and
    // 200 aside gives 300 / 360.6 = 0.83, above 0.6, where the aimer's own position would give
    // 0.45.
    OrnVector3 v = full + aim * kApexBack;
    const float len = v.Magnitude();
    const OrnVector3 n = len < kShortest ? OrnVector3(0.0f, 0.0f, 0.0f)
                                         : OrnVector3(v.x / len, v.y / len, v.z / len);
    if (!(Dot(aim, d) > 0.0f) || !(Dot(aim, n) > cone)) return false;
    if (level) {
        const float lo = heightLimit == 0.0f ? heightLow : -heightLimit;
        const float hi = heightLimit == 0.0f ? heightHigh : heightLimit;
        if (!(lo < n.y && n.y < hi)) return false;
    }
    bestProp = prop;
    // The point has three values: the fourth is 0, as before the broadcast.
    bestPosition = OrnVector4(point.x, point.y, point.z, 0.0f);
    bestDistanceSq = distSq;
    return true;
}

bool Message_AquireWeaponTarget::CheckEnemy(OrnProp* prop, const OrnVector3& point) {
    if (!origin) return false;
    const bool level = aimDirection.y == 0.0f;
    const OrnVector3 aim(aimDirection.x, aimDirection.y, aimDirection.z);
    const OrnVector3 full = point - *origin;
    OrnVector3 d = full;
    if (level) d.y = 0.0f;
    const float distSq = d.MagnitudeSquared();
    const float dist = std::sqrt(distSq);
    OrnVector3 n = d;
    if (distSq > kShortestSq) n = d * (1.0f / dist);
    const float dot = Dot(aim, n);
    // An enemy once chosen is not replaced by a plain prop.
    const bool mayReplace = !(bestProp && (GroupMaskOf(bestProp) & kPropClassEnemy) &&
                              !(GroupMaskOf(prop) & kPropClassEnemy));
    // With InitHero's limits the cosine needed is 0.6 up to 300, then 0.6 + 450 / 600 * 0.34 =
    // 0.855 at 450 and 0.94 at 600.
    if (!(dist <= farDistance && dot >= nearCone && mayReplace && distSq < bestDistanceSq))
        return false;
    // Beyond the near distance the cone narrows towards the far cone at the far distance.
    if (dist > nearDistance && farDistance > 0.0f &&
        dot < nearCone + (dist / farDistance) * (farCone - nearCone))
        return false;
    if (level) {
        const float length = full.Magnitude();
        const float sine = length > 0.0f ? full.y / length : 0.0f;
        if (!(heightLow < sine && sine < heightHigh)) return false;
    }
    bestProp = prop;
    bestPosition = OrnVector4(point.x, point.y, point.z, 0.0f);
    bestDistanceSq = distSq;
    return true;
}
