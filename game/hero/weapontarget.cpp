#include "game/hero/weapontarget.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/propdescriptor.h"

namespace {
// The cone's apex lies this far behind the aimer.
const float kApexBack = 200.0f;
const float kShortest = 0.001f;
const u32 kEnemyGroupBit = 0x2;

u32 GroupMaskOf(const OrnProp* prop) {
    return prop && prop->descriptor ? prop->descriptor->classMask : 0u;
}
} // namespace

void Message_AquireWeaponTarget::InitHero(const OrnVector3* from, const OrnVector3& aim) {
    id = kMsgAquireWeaponTarget;
    bestProp = nullptr;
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
    if (level) d.y = 0.0f;
    const float distSq = d.MagnitudeSquared();
    // An enemy once chosen is not replaced by a plain prop.
    if (bestProp && (GroupMaskOf(bestProp) & kEnemyGroupBit) &&
        !(GroupMaskOf(prop) & kEnemyGroupBit))
        return false;
    if (!(distSq < bestDistanceSq)) return false;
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
