/*
 * Draws two kinds of light beam as triangle strips in world space. The search light is set up once
 * with Init; after that its owner writes the origin and direction, calls RayTest to fix the end
 * and the current length, and then calls Draw, which reads both. The laser batch fills its buffer
 * backwards through Add, from limit down towards beams, and its Draw walks from top up to limit
 * and then empties it. A batch that got no buffer ignores Add and Draw alike.
 */
#include "game/props/hazards/laserlight.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"
#include "game/physics/gametools.h"

namespace {

const float kRibbonHalfWidth = 4.0f;
const int kTubeVertices = 14;
const OrnVector4 kLaserRed(1.0f, 0.0f, 0.0f, 1.0f);

// The vertices given below are already in world coordinates, so a local matrix left by an earlier
// draw has to be cleared first or it would shift the beams.
void WorldSpace() {
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
}

} // namespace

const OrnVector4 SearchLightObject::green(0.0f, 0.2f, 0.0f, 1.0f);
const OrnVector4 SearchLightObject::red(0.2f, 0.0f, 0.0f, 1.0f);
const OrnVector4 SearchLightObject::white(0.2f, 0.2f, 0.2f, 1.0f);

void SearchLightObject::Init(float fullRange, float widthAtStart, float widthAtEnd) {
    length = fullRange;
    range = fullRange;
    colour = green;
    startWidth = widthAtStart;
    endWidth = widthAtEnd;
}

bool SearchLightObject::RayTest(OrnProp* prop, float radius) {
    length = range;
    const OrnVector3 from = Tools_Xyz(origin);
    const OrnVector3 to = from + Tools_Xyz(direction) * range;
    end = Tools_Xyzw(to, end.w);
    if (!prop || !prop->matrix) return false;
    GameCollisionResult hit;
    if (!Tools_RayToSphere(from, to, prop->matrix->GetTranslation(), radius, &hit)) return false;
    // hit.t is the fraction of the full ray, so a range of 1000 with a hit at 0.4 leaves a length
    // of 400.
    length *= hit.t;
    end = Tools_Xyzw(hit.point, end.w);
    return true;
}

void SearchLightObject::Draw(Material* material) {
    if (material) material->Use();
    WorldSpace();
    const OrnVector3 d = Tools_Xyz(direction);
    const OrnVector3 side = Tools_NormaliseOrZero(OrnVector3(d.z, 0.0f, -d.x));
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    const float w0 = startWidth;
    // The end width shrinks with the current length: with an endWidth of 50 and a range of 1000, a
    // beam stopped at 400 gets a factor of 20. A zero range gives 0 instead of a division by zero.
    const float w1 = range != 0.0f ? endWidth * length / range : 0.0f;
    auto corner = [&](int k, float w) {
        switch (k) {
        case 0:
            return side * w + up * (1.5f * w);
        case 1:
            return side * -w + up * (1.5f * w);
        case 2:
            return side * (-1.8f * w);
        case 3:
            return side * -w - up * (1.5f * w);
        case 4:
            return side * w - up * (1.5f * w);
        default:
            return side * (1.8f * w);
        }
    };
    const OrnVector3 from = Tools_Xyz(origin);
    const OrnVector3 to = Tools_Xyz(end);
    OrnPrimitive(kOrnPrimStrip, 0x10);
    OrnBegin(kTubeVertices);
    // Seven pairs of vertices make six faces: the last pair, i = 6, comes back to corner 0 and
    // closes the tube, with the same u of 1 as the first pair.
    for (int i = 0; i < kTubeVertices / 2; i++) {
        const int k = i % 6;
        const float u = (i & 1) ? 0.0f : 1.0f;
        OrnSetColour(colour);
        OrnSetTexCoord1(u, 0.0f);
        OrnSetPosition(from + corner(k, w0));
        OrnSetColour(0.0f, 0.0f, 0.0f, 0.0f);
        OrnSetTexCoord1(u, 1.0f);
        OrnSetPosition(to + corner(k, w1));
    }
    OrnEnd();
}

void LaserLight::Init() {
    OrnProp::Init();
    material = nullptr;
    const int bytes = int(sizeof(LaserBeam)) * kLaserLightBeams;
    OrnHeap* heap = OrnHeap::Current();
    // Remembers which allocator gave the block, since Deinit must hand it back to the same one.
    systemBlock = heap == nullptr;
    beams = static_cast<LaserBeam*>(heap ? heap->Alloc(bytes, nullptr, 0)
                                         : Orn_SysAlloc(size_t(bytes)));
    if (!beams) {
        // Without its buffer the batch takes no beam at all.
        OSReport("Warning: LaserLight: no memory for %d beams; no laser beam is drawn\n",
                 int(kLaserLightBeams));
        systemBlock = false;
        top = limit = nullptr;
        return;
    }
    limit = beams + kLaserLightBeams;
    // top equal to limit means an empty batch.
    top = limit;
}

void LaserLight::LoadDone() {
    OrnProp::LoadDone();
    static bool warned = false;
    material = Effects_CreateMaterial("fx_killerwhale", "LaserLight", &warned);
}

void LaserLight::Deinit() {
    OrnProp::Deinit();
    if (material) material->Destroy();
    material = nullptr;
    if (beams) {
        if (systemBlock)
            Orn_SysFree(beams);
        else
            OrnHeap::FreeFromAnyHeap(beams, nullptr, 0);
    }
    beams = top = limit = nullptr;
    systemBlock = false;
}

void LaserLight::Reset() {
    OrnProp::Reset();
    top = limit;
}

void LaserLight::Add(const OrnVector3& start, const OrnVector3& direction, float length) {
    Add(start, direction, length, kLaserRed);
}

void LaserLight::Add(const OrnVector3& start, const OrnVector3& direction, float length,
                     const OrnVector4& colour) {
    // The buffer is full once top has come down to beams, so the 111th beam of a frame is dropped
    // and nothing is written in front of the buffer.
    if (!beams || top <= beams) return;
    top--;
    top->start = Tools_Xyzw(start, 1.0f);
    top->direction = Tools_Xyzw(direction, 0.0f);
    top->end = Tools_Xyzw(start + direction * length, 1.0f);
    top->colour = colour;
}

void LaserLight::Draw() {
    if (!beams) return;
    Effects_UseMaterial(material);
    WorldSpace();
    OrnPrimitive(kOrnPrimStrip, 0x10);
    const OrnVector3 xAxis(1.0f, 0.0f, 0.0f);
    for (const LaserBeam* b = top; b < limit; b++) {
        const OrnVector3 s = Tools_Xyz(b->start);
        const OrnVector3 e = Tools_Xyz(b->end);
        const OrnVector3 d = Tools_Xyz(b->direction);
        // The two ribbons' axes, A = x cross d and B = A cross d (the engine's Cross is
        // the negated product, so its operands are swapped).
        const OrnVector3 unitA = Tools_NormaliseOrZero(Cross(d, xAxis));
        const OrnVector3 a = unitA * kRibbonHalfWidth;
        const OrnVector3 c = Tools_NormaliseOrZero(Cross(d, unitA)) * kRibbonHalfWidth;
        OrnBegin(8);
        OrnSetColour(b->colour);
        const struct {
            OrnVector3 p;
            float u, v;
        } strip[8] = {{e + c, 0.0f, 0.0f},  {e - c, 0.25f, 0.0f}, {s + c, 0.0f, 1.0f},
                      {s - c, 0.25f, 1.0f}, {e + a, 0.75f, 1.0f}, {e - a, 1.0f, 1.0f},
                      {s + a, 0.75f, 1.0f}, {s - a, 1.0f, 1.0f}};
        for (const auto& v : strip) {
            OrnSetTexCoord1(v.u, v.v);
            OrnSetPosition(v.p);
        }
        OrnEnd();
    }
    // Emptying the batch makes room for the next frame; without this, old beams would be drawn
    // again and Add would refuse new ones once 110 were stored.
    top = limit;
}
