/*
 * Collects electric-fence pulses during a frame and draws them as textured strips, one strip a
 * pulse. The queue is a fixed array filled from its end towards its start, so drawing runs from
 * the newest pulse to the oldest. Either draw path then empties it by moving top back to end.
 */
#include "game/effects/electricfence.h"

#include <cmath>

#include "engine/core/heap.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {
const float kCurtainDepth = 20.0f;
const float kUnderWaterHeight = 430.0f;
const float kTiny = 0.000001f;
bool gMaterialWarned = false;

void BeginBatch(Material* material) {
    Effects_UseMaterial(material);
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    OrnPrimitive(kOrnPrimStrip, 16);
}
} // namespace

void ElectricFenceEffect::Init() {
    OrnProp::Init();
    material = nullptr;
    start = ORN_NEW ElectricFencePulse[kMaxPulses];
    // A failed allocation leaves all three pointers null, which Add and both draw paths accept as
    // nothing to do.
    end = start ? start + kMaxPulses : nullptr;
    top = end;
}

void ElectricFenceEffect::LoadDone() {
    OrnProp::LoadDone();
    material = Effects_CreateMaterial("prop_elec_pulse", "ElectricFenceEffect", &gMaterialWarned);
}

void ElectricFenceEffect::Reset() {
    OrnProp::Reset();
}

void ElectricFenceEffect::Deinit() {
    OrnProp::Deinit();
    if (material) material->Destroy();
    material = nullptr;
    if (start) OrnHeap::FreeFromAnyHeap(start, nullptr, 0);
    start = top = end = nullptr;
}

void ElectricFenceEffect::Add(OrnVector3 from, OrnVector3 to, OrnVector4 colour) {
    // When the array is full, further pulses are dropped until a draw empties it.
    if (!start || top <= start) return;
    top--;
    top->from = from;
    top->to = to;
    top->colour = colour;
}

void ElectricFenceEffect::Draw() {
    if (gb.levelNumber == kLevelW5b) {
        DrawUnderWater();
        return;
    }
    if (!start) return;
    if (top == end) return;
    BeginBatch(material);
    for (ElectricFencePulse* p = top; p < end; p++) {
        OrnVector3 d = p->to - p->from;
        const float sq = d.MagnitudeSquared();
        const float length = sqrtf(sq);
        // Posts closer than about 0.001 get a zero direction, which avoids dividing by zero; the
        // band then collapses onto the first post.
        const OrnVector3 e = sq > kTiny ? d * (1.0f / length) : OrnVector3(0.0f, 0.0f, 0.0f);
        OrnBegin(8);
        OrnSetColour(1.0f, 1.0f, 1.0f, 1.0f);
        for (int k = 0; k < 4; k++) {
            // Four points, two vertices each, make the eight announced. For posts 90 apart they
            // lie at 0, 30, 60 and 90, with the texture coordinate running 0, 1, 0, 1.
            const OrnVector3 q = p->from + e * (length / 3.0f * float(k));
            const float c = (k & 1) ? 1.0f : 0.0f;
            OrnSetTexCoord1(c, 0.0f);
            OrnSetPosition(q);
            OrnSetTexCoord1(c, 1.0f);
            OrnSetPosition(q.x, q.y - kCurtainDepth, q.z);
        }
        OrnEnd();
    }
    top = end;
}

void ElectricFenceEffect::DrawUnderWater() {
    if (!start) return;
    if (top == end) return;
    BeginBatch(material);
    for (ElectricFencePulse* p = top; p < end; p++) {
        OrnBegin(4);
        OrnSetColour(p->colour);
        OrnSetTexCoord1(0.0f, 0.0f);
        OrnSetPosition(p->from);
        OrnSetTexCoord1(0.0f, 1.0f);
        OrnSetPosition(p->from.x, p->from.y + kUnderWaterHeight, p->from.z);
        OrnSetTexCoord1(1.0f, 0.0f);
        OrnSetPosition(p->to);
        OrnSetTexCoord1(1.0f, 1.0f);
        OrnSetPosition(p->to.x, p->to.y + kUnderWaterHeight, p->to.z);
        OrnEnd();
    }
    top = end;
}
