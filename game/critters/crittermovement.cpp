/*
 * Steers critters towards a target point, moves them along jump arcs and keeps the list of pending
 * ground queries. A descriptor goes through Init, LoadLine for its ini lines and then LoadDone,
 * which derives the inverse smooth time from the final value. Both steering modes share the
 * smoothing in CritterMovement: SetNextPoint drops it to 0 and each step raises it towards 1, so a
 * new target takes hold gradually. The queries are linked through their own next pointers, so a
 * record has to leave the list before its memory goes.
 */
#include "game/critters/crittermovement.h"

#include <cmath>
#include <cstdlib>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "game/physics/gametools.h"

CritterGroundQuery* pQueryList = nullptr;

namespace {

// Reads a float key; a value that does not read as a finite float (no number, "nan", "inf",
// beyond the float range) is refused, but the line is still the key's.
bool LoadFiniteFloat(OrnIniLine* line, const char* key, float* out) {
    float v;
    if (!line->LoadFloat(key, &v)) return false;
    const char* text = line->GetString(0);
    char* end = nullptr;
    // Parsed again to tell a real number from an unreadable value: strtod leaves end at text when
    // it finds none, and 1e39 is finite as a double but infinite as a float.
    const double d = text ? strtod(text, &end) : 0.0;
    if (text && end != text && std::isfinite(float(d)) && std::isfinite(v)) *out = v;
    return true;
}

// The same for a key whose unreadable value is 0.
bool LoadFloatOrZero(OrnIniLine* line, const char* key, float* out, const char* type) {
    if (!line->IsField(key)) return false;
    float v = 0.0f;
    if (!LoadFiniteFloat(line, key, &v) || !std::isfinite(v)) v = 0.0f;
    const char* text = line->GetString(0);
    char* end = nullptr;
    const double d = text ? strtod(text, &end) : 0.0;
    if (!text || end == text || !std::isfinite(float(d)))
        OSReport("%s: %s \"%s\" is not a finite number; it is 0\n", type, key, text ? text : "");
    *out = v;
    return true;
}

void SetXyz(OrnVector4* v, const OrnVector3& p) {
    v->x = p.x;
    v->y = p.y;
    v->z = p.z;
}

} // namespace

void CritterMovementDescriptor::Init() {
    maxSpeed = 100.0f;
    yDampeningFactor = 1.0f;
    turnSpeed = 1.0f;
    maxRoll = 0.785398f;
    smoothTime = 1.0f;
    inverseSmoothTime = 1.0f;
}

bool CritterMovementDescriptor::LoadLine(OrnIniLine* line) {
    return LoadFiniteFloat(line, "maxSpeed", &maxSpeed) ||
           LoadFiniteFloat(line, "yDampeningFactor", &yDampeningFactor) ||
           LoadFiniteFloat(line, "turnSpeed", &turnSpeed) ||
           LoadFiniteFloat(line, "maxRoll", &maxRoll) ||
           LoadFiniteFloat(line, "smoothTime", &smoothTime);
}

void CritterMovementDescriptor::LoadDone() {
    inverseSmoothTime = smoothTime > 0.0f ? 1.0f / smoothTime : 0.0f;
}

float CritterMovementDescriptor::StepSmoothing(float s, float dt) const {
    if (!(smoothTime > 0.0f)) return 1.0f;
    // With a smoothTime of 4 the inverse is 0.25: a step of 0.1 s adds 0.025, and the ramp is full
    // after 4 s.
    s += dt * inverseSmoothTime;
    return s < 1.0f ? s : 1.0f;
}

void CritterJumpTuning::Init() {
    distance = 0.0f;
    turnAmount = 0.0f;
    height = 0.0f;
    time = 0.0f;
}

bool CritterJumpTuning::LoadLine(OrnIniLine* line, const char* type) {
    return LoadFloatOrZero(line, "jumpDistance", &distance, type) ||
           LoadFloatOrZero(line, "jumpTurnAmount", &turnAmount, type) ||
           LoadFloatOrZero(line, "jumpHeight", &height, type) ||
           LoadFloatOrZero(line, "jumpTime", &time, type);
}

void CritterJumpTuning::LoadDone(const char* type) {
    const struct {
        const char* key;
        float* value;
    } keys[] = {{"jumpDistance", &distance},
                {"jumpTurnAmount", &turnAmount},
                {"jumpHeight", &height},
                {"jumpTime", &time}};
    for (const auto& k : keys)
        if (*k.value < 0.0f)
            OSReport("%s: %s %g is below 0; it is kept\n", type, k.key, double(*k.value));
    // The sign check above sees the values as the ini lines gave them. A second call would scale
    // again: 2.5 becomes 250, then 25000.
    distance *= 100.0f;
    turnAmount *= 100.0f;
    height *= 100.0f;
}

void CritterMovement::Init(CritterMovementDescriptor* d) {
    nextPoint = OrnVector4(0, 0, 0, 0);
    velocity = OrnVector4(0, 0, 0, 0);
    smoothing = 0.0f;
    verticalSpeed = 0.0f;
    yaw = 0.0f;
    roll = 0.0f;
    descriptor = d;
}

// Velocity, vertical speed and roll carry over from the old target. Without m the stored yaw
// stays, and Update writes that yaw to the matrix, replacing a heading set there by other means.
void CritterMovement::SetNextPoint(const OrnVector3& point, Matrix* m) {
    SetXyz(&nextPoint, point);
    smoothing = 0.0f;
    if (m) yaw = NyxMath_GetYaw(m);
}

void CritterMovement::Update(Matrix* m, float speedScale) {
    const float dt = gUpdateTimeDelta;
    const CritterMovementDescriptor& t = *descriptor;
    const OrnVector3 p = m->GetTranslation();
    const OrnVector3 d = Tools_Xyz(nextPoint) - p;
    const OrnVector3 f = NyxMath_GetDirection(m);

    // k is the squared sine of the angle off the heading: no turning with the target ahead.
    const float a = Dot(d, f);
    float k = 1.0f;
    // a * a over the squared distance is the squared cosine: at 60 degrees off, k is 1 - 0.25 =
    // 0.75. A target abeam or behind keeps the full 1. When d is zero, a is 0 and the division is
    // skipped.
    if (a > 0.0f) k = Tools_Clamp(1.0f - a * a / d.MagnitudeSquared(), 0.0f, 1.0f);
    const float s = std::signbit(Dot(d, m->GetXAxis())) ? -1.0f : 1.0f;
    const float turn = smoothing * k * t.turnSpeed * s;
    yaw += turn * dt;

    const OrnVector3 v = f * (speedScale * t.maxSpeed);
    velocity = OrnVector4(v.x, verticalSpeed, v.z, velocity.w);
    // A critically damped spring towards the target's height.
    const float k1 = t.yDampeningFactor;
    // With k1 = 1, a target 10 above, no vertical speed and dt = 0.1, the speed becomes 1.
    // velocity already holds the old value, so the change moves the critter from the next step on.
    verticalSpeed += dt * ((nextPoint.y - p.y) * k1 * k1 - 2.0f * verticalSpeed * k1);
    m->SetTranslation(p + Tools_Xyz(velocity) * dt);
    smoothing = t.StepSmoothing(smoothing, dt);

    const float r = t.maxRoll;
    if (r > 0.0f) {
        const float bank = Tools_Clamp(turn * r, -r, r);
        roll += dt * (bank - roll);
        m->SetRotationRoll(roll);
        Matrix yawMatrix;
        yawMatrix.SetIdentity();
        yawMatrix.SetRotationYaw(yaw);
        m->Multiply3x3(m, &yawMatrix);
    } else {
        m->SetRotationYaw(yaw);
    }
}

void CritterMovement::UpdateIntercept(Matrix* m, float speedScale, bool alongVelocity) {
    const float dt = gUpdateTimeDelta;
    const CritterMovementDescriptor& t = *descriptor;
    const OrnVector3 p = m->GetTranslation();
    m->SetTranslation(p + Tools_Xyz(velocity) * (speedScale * dt));

    const OrnVector3 d = Tools_Xyz(nextPoint) - p;
    const float dd = d.MagnitudeSquared();
    const OrnVector3 u = dd > 1e-6f ? d * (1.0f / std::sqrt(dd)) : OrnVector3(0, 0, 0);
    const OrnVector3 desired = u * (speedScale * t.maxSpeed);
    // Asks for the whole change of velocity within a thirtieth of a second, capped at a length of
    // 980, whose square is 960400. A difference of 100 asks for 3000 and is cut to 980.
    OrnVector3 acceleration = (desired - Tools_Xyz(velocity)) * 30.0f;
    const float aa = acceleration.MagnitudeSquared();
    if (aa > 960400.0f) acceleration = acceleration * (980.0f / std::sqrt(aa));
    // Smoothing is 0 on the first step after SetNextPoint, so that step leaves the old velocity
    // unchanged.
    SetXyz(&velocity, Tools_Xyz(velocity) + acceleration * (dt * smoothing));

    const OrnVector3 heading = Tools_Xyz(velocity);
    if (alongVelocity)
        NyxMath_BuildMatrixFromFwd(m, heading, nullptr);
    else
        NyxMath_BuildMatrixFromUp(m, OrnVector3(0, 1, 0), heading);
    smoothing = t.StepSmoothing(smoothing, dt);
}

void CritterJumping::Init() {
    start = OrnVector4(0, 0, 0, 0);
    end = OrnVector4(0, 0, 0, 0);
    elapsed = 0.0f;
}

void CritterJumping::Set(const OrnVector3& from, const OrnVector3& to) {
    SetXyz(&start, from);
    SetXyz(&end, to);
    elapsed = 0.0f;
}

bool CritterJumping::Update(Matrix& m, float height, float duration) {
    elapsed += gUpdateTimeDelta;
    if (!(duration > 0.0f)) {
        m.SetTranslation(Tools_Xyz(end));
        return true;
    }
    const float t = elapsed / duration;
    const float c = Tools_Clamp(t, 0.0f, 1.0f);
    OrnVector3 pos = Tools_Xyz(start) + (Tools_Xyz(end) - Tools_Xyz(start)) * c;
    // A parabola that is 0 at t = 0 and t = 1 and full at t = 0.5: a height of 40 adds 30 at t =
    // 0.25.
    pos.y += height * (1.0f - 4.0f * (t - 0.5f) * (t - 0.5f));
    m.SetTranslation(pos);
    return t >= 1.0f;
}

// Only for a record outside the list: clearing next on a linked one would cut off the records
// behind it.
void CritterGroundQuery::Init(CritterField* f) {
    next = nullptr;
    queryPoint = nullptr;
    field = f;
    height = 0.0f;
    linked = false;
}

void CritterGroundQuery::SetQueryPoint(OrnVector3* point) {
    // The flag prevents a second insertion, which could close the list into a loop. The point is
    // kept by address, so it has to stay alive while the record refers to it.
    if (!linked) {
        next = pQueryList;
        pQueryList = this;
        linked = true;
        height = point ? point->y : 0.0f;
    }
    queryPoint = point;
}

void CritterGroundQuery_UnlinkRange(const void* lo, const void* hi) {
    const char* l = static_cast<const char*>(lo);
    const char* h = static_cast<const char*>(hi);
    // link is the address of the pointer leading to the current record, so the head needs no
    // special case. After a removal it stays put, as it already leads to the next record.
    CritterGroundQuery** link = &pQueryList;
    while (*link) {
        const char* at = reinterpret_cast<const char*>(*link);
        if (at >= l && at < h) {
            (*link)->linked = false;
            *link = (*link)->next;
        } else {
            link = &(*link)->next;
        }
    }
}
