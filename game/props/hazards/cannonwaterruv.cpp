/*
 * Runs a jet of water as a small state machine over a curve that every Update rebuilds from the
 * nozzle, aim point and target. Start and Stop only change the state; Update then moves head, tail
 * and flow, and Draw shows the stretch between tail and head. At reads the curve for drawing,
 * splashing and the clear-path sweep, so all three work with the positions of the last Update.
 * Reset has to follow Init before the first Update, because Init sets neither the state nor the
 * fractions.
 */
#include "game/props/hazards/cannonwaterruv.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"

namespace {

// Compared with a squared length, so vectors up to 0.001 long count as zero.
const float kTiny = 0.000001f;
const float kMiddleDrop = 0.75f; // the middle node keeps this much of its height over the target
const float kFlowRate = 0.5f;
const float kSweepRadius = 20.0f;
const float kSweepStep = 0.2f;
const float kSweepRise = 50.0f;
const float kDrawTailLimit = 0.95f;
const float kDrawHeadLimit = 0.05f;
const int kColumnSteps = 20;
bool gStreamMaterialWarned = false;
bool gSplatMaterialWarned = false;
bool gNoDirectionWarned = false;

OrnVector3 Normalised(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    return sq > kTiny ? v * (1.0f / sqrtf(sq)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

} // namespace

void CannonWaterRuv::Init() {
    spline.Init(3, true);
    streamMaterial =
        Effects_CreateMaterial("fx_waterstream", "CannonWaterRuv", &gStreamMaterialWarned);
    splatMaterial =
        Effects_CreateMaterial("fx_watersplat", "CannonWaterRuv", &gSplatMaterialWarned);
    sound.Init(0.5f);
}

void CannonWaterRuv::Deinit() {
    spline.Deinit();
    if (streamMaterial) streamMaterial->Destroy();
    if (splatMaterial) splatMaterial->Destroy();
    streamMaterial = splatMaterial = nullptr;
    sound.StopVoice();
}

void CannonWaterRuv::Reset() {
    flow = time = tail = head = 0.0f;
    // A speed set by the owner is lost here and has to be set again after a reset.
    speed = 1.0f;
    state = kRuvOff;
    spline.numNodes = 0;
    spline.length = 0.0f;
    spline.AddNode(OrnVector3(0.0f, 0.0f, 0.0f));
    spline.AddNode(OrnVector3(1.0f, 0.0f, 0.0f));
    spline.AddNode(OrnVector3(0.0f, 0.0f, 0.0f));
    for (WaterSplat& s : splats)
        s.vertex[0].colour[3] = 0.0f;
    sound.StopVoice();
}

void CannonWaterRuv::Start() {
    // Only a jet that is off can start: a Start during kRuvStopping is dropped, and the column
    // first has to run out.
    if (state == kRuvOff) state = kRuvStarting;
}

void CannonWaterRuv::Stop() {
    if (state != kRuvOff) state = kRuvStopping;
}

OrnVector3 CannonWaterRuv::Direction() const {
    return Normalised(aimPoint - nozzle);
}

OrnVector3 CannonWaterRuv::At(float t) {
    return spline.GetMeasure(t, &NyxSpline_PositionMixer, nullptr);
}

int CannonWaterRuv::LiveSplats() const {
    int n = 0;
    for (const WaterSplat& s : splats)
        n += s.Live() ? 1 : 0;
    return n;
}

void CannonWaterRuv::GenerateSpline(const OrnVector3& from, const OrnVector3& aim,
                                    const OrnVector3& to) {
    spline.numNodes = 0;
    spline.length = 0.0f;
    const OrnVector3 d = Normalised(aim - from);
    if (d.MagnitudeSquared() == 0.0f && !gNoDirectionWarned) {
        // The first ruv aimed so says so once; the water then leaves with no direction.
        OSReport("Warning: CannonWaterRuv: the aim point lies on the nozzle; the water leaves "
                 "without a direction\n");
        gNoDirectionWarned = true;
    }
    spline.AddNode(from);
    // The middle node lies half the straight distance out along the aim, then loses a quarter of
    // its height over the target. With the target at height 20 and the node at 100, it ends at 20
    // + 0.75 * 80 = 80.
    const float half = 0.5f * sqrtf((to - from).MagnitudeSquared());
    OrnVector3 m = from + d * half;
    m.y = to.y + kMiddleDrop * (m.y - to.y);
    spline.AddNode(m);
    spline.AddNode(to);
}

void CannonWaterRuv::Splash() {
    const OrnVector3 end = At(1.0f);
    OrnParticleSystem* spray = gb.waterSplashParticleSystem;
    for (int i = 0; i < kSpray; i++) {
        OrnParticle* p = spray ? spray->CreateParticle() : nullptr;
        if (!p) continue;
        // Each draw has its own statement because C++ leaves the order of evaluating call
        // arguments open, and all of them take from the same seed.
        const float ox = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        const float oy = OrnRand_Float(&viewSeed, 0.0f, 20.0f);
        const float oz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        p->position = OrnVector4(end.x + ox, end.y + oy, end.z + oz, p->position.w);
        p->colour.x = p->colour.y = p->colour.z = 1.0f;
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = sinf(p->angle);
        p->cosAngle = cosf(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        const float vx = OrnRand_Float(&viewSeed, -100.0f, 250.0f);
        const float vy = OrnRand_Float(&viewSeed, 100.0f, 150.0f);
        const float vz = OrnRand_Float(&viewSeed, -100.0f, 250.0f);
        d->velocity = OrnVector3(vx, vy, vz);
        d->spin = OrnRand_Float(&viewSeed, -kPi, kPi);
    }
    // The splat's centre is the end raised by 5 (Start raises it), at most one per update.
    WaterSplat_StartFirstFree(splats, kSplats, end);
}

void CannonWaterRuv::Update() {
    const float dt = gUpdateTimeDelta;
    GenerateSpline(nozzle, aimPoint, target);
    time += dt;
    // Uses head and tail as the last update left them: the water splashes on each update from the
    // head's arrival until the tail arrives too.
    if (tail < 1.0f && head >= 1.0f) Splash();
    for (WaterSplat& s : splats)
        if (s.Live()) s.Update();
    switch (state) {
    case kRuvStarting:
        // At speed 1 the head takes one second to arrive and flow two more to fill, so the jet is
        // fully on after about three.
        head += speed * dt;
        if (head >= 1.0f) {
            head = 1.0f;
            flow += kFlowRate * dt;
            if (flow > 1.0f) {
                flow = 1.0f;
                state = kRuvOn;
            }
        }
        break;
    case kRuvStopping:
        flow -= kFlowRate * dt;
        // Flow has to run dry before the column moves. It is put back to 0 each time, so the next
        // update takes it below 0 again and both ends keep advancing.
        if (flow < 0.0f) {
            flow = 0.0f;
            tail += speed * dt;
            head += speed * dt;
            if (tail > 1.0f) tail = 1.0f;
            if (head > 1.0f) head = 1.0f;
            if (tail == 1.0f && head == 1.0f) {
                state = kRuvOff;
                tail = head = 0.0f;
            }
        }
        break;
    default:
        break;
    }
    sound.UpdateSource(kSound, true, state != kRuvOff, nullptr, 0.0f, &aimPoint, 0, -1);
}

bool CannonWaterRuv::CheckForClearPath(OrnVector3* hit) {
    // The whole curve is swept as five straight chords, wherever head and tail are. The raise of a
    // chord's end is 0 on the first and 40 on the last, which starts at 0.8.
    for (int i = 0; i < 5; i++) {
        const float t = float(i) * kSweepStep;
        const OrnVector3 a = At(t);
        float tb = t + kSweepStep;
        if (tb > 1.0f) tb = 1.0f;
        OrnVector3 b = At(tb);
        b.y += kSweepRise * t;
        OrnCollisionResult result;
        result.Init();
        if (OrnCollision_SweepSphereCollide(a, b, kSweepRadius, &result, ORN_COLLISION_ALL, 0)) {
            if (hit) *hit = result.point;
            return false;
        }
    }
    return true;
}

void CannonWaterRuv::Draw() {
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    const OrnVector3 d = Direction();
    const OrnVector3 side = Cross(d, OrnVector3(0.0f, 1.0f, 0.0f));
    // Splats can outlast the column, so they are drawn before the return below.
    for (WaterSplat& s : splats)
        if (s.Live()) s.Draw(splatMaterial);
    if (tail > kDrawTailLimit || head < kDrawHeadLimit) return;
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    const float scroll = fmodf(10.0f * time, 1.0f);
    Effects_UseMaterial(streamMaterial);
    // Two strips cross along the column, one sideways and one upright. The 20 steps of two
    // vertices make the 40 of kStripVertices, so both constants have to change together.
    for (int strip = 0; strip < 2; strip++) {
        const OrnVector3& across = strip == 0 ? side : up;
        OrnPrimitive(kOrnPrimStrip, 0);
        OrnBegin(kStripVertices);
        for (int i = 0; i < kColumnSteps; i++) {
            const float t = float(i) / float(kColumnSteps - 1);
            const bool edge = i == 0 || i >= kColumnSteps - 2;
            const float a = strip == 0 ? (edge ? 0.8f : 1.0f) : (edge ? 0.0f : 0.8f);
            OrnVector3 p = At(tail + t * (head - tail));
            // The ripple grows with t: none at the tail end, up to 2.5 at the head.
            p.y += t * 2.5f * sinf(6.0f * kPi * t - 19.0f * time);
            const float v = 8.0f * t - scroll;
            // Half the strip's width: 5 at the tail end and 30 at the head.
            const float w = 5.0f * (1.0f + 5.0f * t);
            OrnSetColour(1.0f, 1.0f, 1.0f, a);
            OrnSetTexCoord1(0.0f, v);
            OrnSetPosition(p + across * w);
            OrnSetColour(1.0f, 1.0f, 1.0f, a);
            OrnSetTexCoord1(1.0f, v);
            OrnSetPosition(p - across * w);
        }
        OrnEnd();
    }
}
