#include "game/vehicles/ropeprop.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/render/blitter.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"

namespace {

// The swing: the speed limit of the rope direction, its pull back to the vertical, the damping
// that grows as it leaves the vertical, and the share of a push it takes.
const float kMaxSwingSquared = 160000.0f;
const float kMaxSwing = 400.0f;
const float kPull = 0.1f;
const float kPullThreshold = 1e-7f;
const float kDamping = 1000.0f;
const float kPushShare = 0.04f;
// Each ribbon is 2 x this wide; its texture repeats every five points.
const float kRibbonHalfWidth = 20.0f;
const float kRibbonTextureStep = 0.2f;
const char* const kNotifyName = "cs3a_20";

// Textbook a x b (the engine's Cross is its negation).
OrnVector3 CrossOf(const OrnVector3& a, const OrnVector3& b) {
    return Cross(b, a);
}

// The matrix's three axes normalised (zero when too short), its translation kept.
Matrix Unscaled(const Matrix& m) {
    Matrix out = m;
    out.SetXAxis(Normalise(m.GetXAxis()));
    out.SetYAxis(Normalise(m.GetYAxis()));
    out.SetZAxis(Normalise(m.GetZAxis()));
    return out;
}

} // namespace

// ---- the type ----

void RopePropDescriptor::Init() {
    OrnPropDescriptor::Init();
    ropeBounds = BoundingVolume{};
    ropeBounds.min[0] = -100.0f;
    ropeBounds.min[1] = 0.0f;
    ropeBounds.min[2] = -100.0f;
    ropeBounds.size[0] = 200.0f;
    ropeBounds.size[1] = 100.0f;
    ropeBounds.size[2] = 200.0f;
    swingNotifyProp = nullptr;
    warnedNoMaterial = false;
}

void RopePropDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
    swingNotifyProp = nullptr;
}

// ---- the rope ----

void RopeProp::Init() {
    OrnProp::Init();
    points = nullptr;
    pointCount = kPointCount;
    segmentLength = 0.0f;
    swing = Matrix::identity;
    swingVelocity = OrnVector3(0.0f, 0.0f, 0.0f);
    drawMatrix = Matrix::identity;
    placement = Matrix::identity;
}

void RopeProp::LoadDone() {
    OrnProp::LoadDone();
    RopePropDescriptor* type = static_cast<RopePropDescriptor*>(descriptor);
    if (type) type->boundingVolume = &type->ropeBounds;
    placement = loadInfo.matrix;
    matrix = &placement;
    // The anchor lies at the top of the bounds' centre line, the free end at its foot; the
    // length is their difference in world height.
    const OrnVector3 top = placement.TransformPoint(OrnVector3(0.0f, 100.0f, 0.0f));
    const OrnVector3 bottom = placement.TransformPoint(OrnVector3(0.0f, 0.0f, 0.0f));
    const float length = top.y - bottom.y;
    pointCount = kPointCount;
    segmentLength = length / float(kPointCount - 1);
    drawMatrix = Unscaled(placement);
    points = nullptr;
    if (gb.lineManager) {
        NyxLineProp* r = gb.lineManager->AddLine(this, kPointCount, kLineRope,
                                                 type ? &type->ropeBounds : nullptr, &drawMatrix);
        if (r && r->set && r->set->lines) {
            r->set->lines->length = length;
            points = r->set->lines->points;
        }
    }
    if (points) {
        points[0] = NyxLinePoint{};
        points[0].position = OrnVector3(0.0f, length, 0.0f);
        points[0].faceNormal = OrnVector3(0.0f, 0.0f, 1.0f);
        for (int i = 1; i < kPointCount; i++) {
            points[i] = NyxLinePoint{};
            points[i].position = points[i - 1].position - OrnVector3(0.0f, segmentLength, 0.0f);
        }
    }
    swing = Matrix::identity;
    swingVelocity = OrnVector3(0.0f, 0.0f, 0.0f);
    // Uniformly scaled by the length of its Y axis.
    const float s = placement.GetYAxis().Magnitude();
    placement.SetXAxis(Normalise(placement.GetXAxis()) * s);
    placement.SetYAxis(Normalise(placement.GetYAxis()) * s);
    placement.SetZAxis(Normalise(placement.GetZAxis()) * s);
    if (type && !type->material && !type->warnedNoMaterial) {
        type->warnedNoMaterial = true;
        OSReport("Warning: RopeProp: the type %s has no \"Material\"; its ropes are not drawn\n",
                 type->name ? type->name : "?");
    }
}

void RopeProp::Deinit() {
    // The line stays with the line manager until it frees all its lines.
    points = nullptr;
    matrix = nullptr;
    OrnProp::Deinit();
}

void RopeProp::Resolve() {
    RopePropDescriptor* type = static_cast<RopePropDescriptor*>(descriptor);
    if (type && gb.levelNumber == kLevelW3a && !type->swingNotifyProp)
        type->swingNotifyProp = OrnSceneManager::PropResolver_Resolve(kNotifyName);
}

void RopeProp::Update() {
    OrnProp::Update();
    const float dt = gUpdateTimeDelta;
    OrnVector3& v = swingVelocity;
    const OrnVector3 y = swing.GetYAxis();
    const OrnVector3 z = swing.GetZAxis();
    if (v.MagnitudeSquared() > kMaxSwingSquared) v = v * (kMaxSwing / v.Magnitude());
    const OrnVector3 delta = OrnVector3(0.0f, 1.0f, 0.0f) - y;
    if (delta.MagnitudeSquared() > kPullThreshold) v = v + Normalise(delta) * (kPull * dt);
    v = v - v * ((1.0f - y.y) * kDamping * dt);
    const OrnVector3 y2 = Normalise(y + v * dt);
    const OrnVector3 x2 = Normalise(CrossOf(y2, z));
    const OrnVector3 z2 = CrossOf(x2, y2);
    swing.SetXAxis(x2);
    swing.SetYAxis(y2);
    swing.SetZAxis(z2);
    if (!points) return;
    // Each segment turned once more than the one above it; the anchor stays.
    points[0].faceNormal = OrnVector3(0.0f, 0.0f, 1.0f);
    OrnVector3 s(0.0f, -segmentLength, 0.0f);
    for (int i = 1; i < kPointCount; i++) {
        s = x2 * s.x + y2 * s.y + z2 * s.z;
        points[i].position = points[i - 1].position + s;
    }
    OrnVector3 p(0.0f, -1.0f, 0.0f);
    for (int i = 1; i < kPointCount - 1; i++) {
        const OrnVector3 d = points[i + 1].position - points[i].position;
        points[i].faceNormal = Normalise(CrossOf(d, CrossOf(d, p)));
        p = d;
    }
    points[kPointCount - 1].faceNormal = points[kPointCount - 2].faceNormal;
}

void RopeProp::Draw() {
    const Material* material = descriptor ? descriptor->material : nullptr;
    if (!points || !material) return;
    OrnScene_ViewSetLocalToWorld(&drawMatrix);
    Effects_UseMaterial(descriptor->material);
    const OrnVector3 offsets[3] = {OrnVector3(kRibbonHalfWidth, 0.0f, 0.0f),
                                   OrnVector3(0.0f, 0.0f, kRibbonHalfWidth),
                                   OrnVector3(0.0f, kRibbonHalfWidth, 0.0f)};
    Blitter_TriStrip strip[2 * kPointCount];
    for (const OrnVector3& o : offsets) {
        for (int i = 0; i < kPointCount; i++) {
            for (int k = 0; k < 2; k++) {
                Blitter_TriStrip& out = strip[2 * i + k];
                const OrnVector3 at = k == 0 ? points[i].position - o : points[i].position + o;
                out.position[0] = at.x;
                out.position[1] = at.y;
                out.position[2] = at.z;
                for (float& c : out.colour)
                    c = 1.0f;
                out.u = float(k);
                out.v = kRibbonTextureStep * float(i);
            }
        }
        strip[0].Draw(2 * kPointCount, 0.0f);
    }
    OrnScene_ViewSetLocalToWorld(nullptr);
}

void RopeProp::Message(OrnMessage* msg) {
    if (msg->id == kMsgApplySwingForce) {
        // The push in the rope's own frame; the rope direction points up, so taking it away
        // sends the free end along the push.
        Matrix r = Unscaled(placement);
        r.SetTranslation(OrnVector3(0.0f, 0.0f, 0.0f));
        Matrix inverse;
        inverse.InverseSimple(&r);
        const OrnVector3 local =
            inverse.TransformDirection(static_cast<Message_ApplySwingForce*>(msg)->force);
        swingVelocity = swingVelocity - local * kPushShare;
        const RopePropDescriptor* type = Type();
        OrnProp* notify = type ? type->swingNotifyProp : nullptr;
        if (notify && gb.sceneManager && gb.sceneManager->IsActive(notify->groupMask))
            notify->Disable();
    } else if (msg->id == kMsgHeroRestarted) {
        swing = Matrix::identity;
        swingVelocity = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    OrnProp::Message(msg);
}
