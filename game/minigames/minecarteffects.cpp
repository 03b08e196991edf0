// What the mine-cart ride shows besides the cart's motion: its camera, handed to the game camera
// as a custom matrix each frame; the head light; sparks from the wheels while the cart tips or
// brakes; the glowing guide strip along the track near the camera; the junction sign; the cart.
#include <algorithm>
#include <cmath>

#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/minecart.h"
#include "game/physics/gametools.h"

namespace {

const float kCameraBehind = 400.0f;
const float kExtensionStep = 0.01f;
const float kExtensionScale = 200.0f * 172.0f;
const float kCameraHeight = 150.0f;
const float kChaseBehind = 300.0f, kChaseAbove = 150.0f;
const float kFieldOfView = 1.4f;
const float kSameAsCart = 0.001f;
const float kGuideHalfWidth = 70.0f;
const float kGuideSpacing = 50.0f;
// The guide texture repeats once every 400 units of track, so a fold of 14 repeats comes after
// 5600 units.
const float kGuideRepeat = 400.0f;
// A whole number of repeats, so taking it off v leaves the pattern unbroken where two strips meet.
const float kGuideFold = 14.0f;
const int kGuideVertices = 40;

struct GuideVertex {
    OrnVector3 position;
    float colour[4];
    float u, v;
};

void DrawStrip(const GuideVertex* vertices, int count) {
    // One cross-section gives two vertices, which make no triangle.
    if (count <= 2) return;
    OrnBegin(count);
    for (int i = 0; i < count; i++) {
        const GuideVertex& g = vertices[i];
        OrnSetColour(g.colour[0], g.colour[1], g.colour[2], g.colour[3]);
        OrnSetTexCoord1(g.u, g.v);
        OrnSetPosition(g.position);
    }
    OrnEnd();
}

} // namespace

// The camera normally rides the track 400 units behind the cart and looks at it. On a segment of
// 2000 units with segmentT 0.5 it sits at t 0.5 - 0.2 = 0.3. Without a valid segment it keeps its
// last matrix and sends nothing.
void MineCartRide::UpdateCamera() {
    const TrackSegment* s = track.Segment(currentSegment);
    if (!s) return;
    const Matrix cart = CartMatrix();
    const float back = segmentT - kCameraBehind / s->length;
    const float u = std::max(back, 0.0f);
    OrnVector3 k = MineCart_At(s->positionSpline, u);
    // Within 400 units of the segment's start the wanted point lies before t 0. It is then placed
    // on a straight line run back from the start; back is negative, so adding along dir moves it
    // backwards.
    if (back < 0.0f) {
        const OrnVector3 dir =
            MineCart_Unit(MineCart_At(s->positionSpline, u + kExtensionStep) - k);
        k = k + dir * (kExtensionScale * back);
    }
    const OrnVector3 offset = cart.GetTranslation() - k;
    OrnVector3 x, y, z, at;
    // In a jump segmentT is the fraction of the jump done, not a place on the rail, so the spline
    // point can't be used. A camera point practically on the cart would give no viewing direction.
    // Both cases use a chase view instead.
    if (State() == kCartJumping || offset.MagnitudeSquared() < kSameAsCart) {
        const OrnVector3 eye =
            cart.GetTranslation() - cart.GetZAxis() * kChaseBehind + cart.GetYAxis() * kChaseAbove;
        // The new axes keep three quarters of the last camera matrix and the position keeps half,
        // which softens the change from the rail view. The old matrix must therefore be read in
        // full before the setters below overwrite it.
        y = MineCart_Unit(cameraMatrix.GetYAxis() * 0.75f + cart.GetYAxis() * 0.25f);
        const OrnVector3 z0 = cameraMatrix.GetZAxis() * 0.75f + cart.GetZAxis() * 0.25f;
        x = MineCart_Unit(Cross(y, z0));
        // z is rebuilt from x and y because the blended z0 need not be at right angles to y.
        z = MineCart_Unit(Cross(x, y));
        at = eye * 0.5f + cameraMatrix.GetTranslation() * 0.5f;
    } else {
        z = MineCart_Unit(offset);
        y = MineCart_Unit(Cross(z, MineCart_At(s->sideSpline, u)));
        x = MineCart_Unit(Cross(y, z));
        // A hop lowers the camera towards the rail: with hopHeight 30 it sits 120 above the track
        // point instead of 150.
        at = k + y * (kCameraHeight - hopHeight);
    }
    cameraMatrix.SetXAxis(x);
    cameraMatrix.SetYAxis(y);
    cameraMatrix.SetZAxis(z);
    cameraMatrix.SetTranslation(at);
    SetCustomCameraMatrixMessage msg;
    msg.Init(&cameraMatrix);
    Tools_SendMessage(gb.camera, &msg);
    if (gb.camera)
        if (NyxCameraDescriptor* d = gb.camera->GetDesc()) d->fieldOfView = kFieldOfView;
}

void MineCartRide::GenerateSparks() {
    // In the air the wheels don't touch the rail, so they throw no sparks.
    if (hopHeight > 0.0f) return;
    // Braking gives full strength; otherwise the lean sets it. A lean of -0.5 gives int(1.5) = 1
    // spark at the front wheel and int(2.5) = 2 at the rear, on the negative X side only.
    const float k = resetRequested ? 1.0f : std::min(std::fabs(lean), 1.0f);
    const Matrix cart = CartMatrix();
    const OrnVector3 x = cart.GetXAxis(), z = cart.GetZAxis(), q = cart.GetTranslation();
    // A braking cart that is nearly upright sparks on both sides, 3 and 5 a side, 16 in all.
    const bool level = std::fabs(lean) < 0.25f && resetRequested;
    if (lean < -0.25f || level) {
        GenerateSparksAt(q - x * 40.0f + z * 40.0f, x * -1.0f, int(3.0f * k));
        GenerateSparksAt(q - x * 40.0f - z * 42.0f, x * -1.0f, int(5.0f * k));
    }
    if (lean > 0.25f || level) {
        GenerateSparksAt(q + x * 40.0f + z * 40.0f, x, int(3.0f * k));
        GenerateSparksAt(q + x * 40.0f - z * 42.0f, x, int(5.0f * k));
    }
}

void MineCartRide::GenerateSparksAt(const OrnVector3& at, const OrnVector3& direction, int count) {
    LightParticleSystem* sparks = gb.lightParticleSystem;
    if (!sparks) return;
    const Matrix cart = CartMatrix();
    const OrnVector3 fwd = cart.GetZAxis(), up = cart.GetYAxis();
    for (int i = 0; i < count; i++) {
        OrnParticle* p = sparks->CreateParticle();
        // No particle was available; the loop still tries the remaining ones.
        if (!p) continue;
        const OrnVector3 pos = at + fwd * OrnRand_Float(-10.0f, 10.0f);
        p->position = OrnVector4(pos.x, pos.y, pos.z, 1.0f);
        p->colour = OrnVector4(1.0f, 1.0f, 0.5f, 1.0f);
        OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
        const float size = OrnRand_Float(&viewSeed, 0.01f, 0.5f);
        // One draw a statement, in the order of the sum.
        const float out = OrnRand_Float(100.0f, 200.0f);
        const float rise = OrnRand_Float(0.0f, 100.0f);
        const float carry = OrnRand_Float(0.6f, 0.9f);
        if (!data) continue;
        data->sizeScale = size;
        // Sparks fly outwards and up but keep only 0.6 to 0.9 of the cart's speed, so they fall
        // behind it: at speed 1000 they travel forward at 600 to 900.
        data->velocity = direction * out + up * rise + fwd * (speed * carry);
        data->spin = 0.0f;
    }
}

void MineCartRide::Draw() {
    MiniGameProp::Draw();
    DrawTrack();
    DrawCart();
    DrawSign();
}

// Walks each built segment from t 0 to 1, storing a left and right vertex at each step, and draws
// them as one or more strips. Steps widen and the colour darkens with distance from the camera.
void MineCartRide::DrawTrack() {
    const MineCartRideDescriptor* d = static_cast<const MineCartRideDescriptor*>(descriptor);
    const View* view = View::pCurrentView;
    const OrnVector3 eye = view ? view->cameraMatrix.GetTranslation() : OrnVector3(0, 0, 0);
    if (d && d->trackMaterial) d->trackMaterial->Use();
    OrnPrimitive(kOrnPrimStrip, 0);
    GuideVertex buffer[kGuideVertices];
    for (int n = 0; n < track.numSegments; n++) {
        const TrackSegment* s = track.Segment(n);
        if (!s) continue;
        // The step of 50 units expressed in t. Segments without length are never built, so the
        // division holds.
        const float step = kGuideSpacing / s->length;
        float t = 0.0f, vOffset = 0.0f;
        int count = 0;
        bool done = false;
        while (!done) {
            const float v = t * s->length / kGuideRepeat - vOffset;
            const OrnVector3 pt = MineCart_At(s->positionSpline, t);
            // Works on squared distance: 0 up to 1000 units away, 2 from about 5745.
            const float fade =
                Tools_Clamp(((pt - eye).MagnitudeSquared() - 1000000.0f) / 16000000.0f, 0.0f, 2.0f);
            // From 1 step near the camera up to 17 far away, that is 50 to 850 units.
            const float tStep = (8.0f * fade + 1.0f) * step;
            // Reaches black at fade 0.25, about 2236 units from the camera.
            const float c = Tools_Clamp(1.0f - 4.0f * fade, 0.0f, 1.0f);
            const OrnVector3 w = MineCart_At(s->sideSpline, t) * kGuideHalfWidth;
            // Taking 7 off centres v around zero, about -7 to 7 across a fold, which keeps texture
            // coordinates small on long segments.
            buffer[count++] = {pt - w, {c, c, c, 1.0f}, 0.0f, v - 7.0f};
            buffer[count++] = {pt + w, {c, c, c, 1.0f}, 1.0f, v - 7.0f};
            // Flushes when the buffer holds its 40 vertices or v passes the fold. t isn't
            // advanced, so the same cross-section opens the next strip and leaves no gap: a v of
            // 14.1 ends one strip at 7.1 and begins the next at -6.9.
            if (count > kGuideVertices - 2 || v > kGuideFold) {
                DrawStrip(buffer, count);
                count = 0;
                if (v > kGuideFold) vOffset += kGuideFold;
                continue; // the next strip starts where this one ended
            }
            // Tested before t moves on, so the cross-section at the very end is stored before the
            // loop stops. The exact comparison works because std::min returns 1.0f itself.
            if (t == 1.0f) done = true;
            t = std::min(t + tStep, 1.0f);
        }
        DrawStrip(buffer, count);
    }
}

void MineCartRide::DrawCart() {
    Model* cart = cartAnim ? cartAnim->model : nullptr;
    if (!cart) return;
    // The cart is hidden while a cutscene plays, unless that cutscene is active and windowed.
    if (Cutscene::IsPlaying(-1) && !(Cutscene::IsActive(-1) && Cutscene::bWindowed)) return;
    cart->Draw(nullptr);
}

// While a choice of track is open (the last 3000 of a switch, none made yet).
void MineCartRide::DrawSign() {
    if (!JunctionOpen()) return;
    const MineCartRideDescriptor* d = static_cast<const MineCartRideDescriptor*>(descriptor);
    if (!d || !d->signMaterial) return;
    d->signMaterial->Use();
    Blitter_Image image{256.0f, 36.0f, 384.0f, 164.0f, 0.0f,
                        0.0f,   0.0f,  1.0f,   1.0f,   {1.0f, 1.0f, 1.0f, 1.0f}};
    image.Draw(1, 1.0f);
}
