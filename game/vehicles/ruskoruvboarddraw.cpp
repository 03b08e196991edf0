// What the ruv board shows and plays: its chase camera, its three loops and the music's ducking
// in high jumps, the trail under it with dust and the smoke behind its jets, and its drawing: the
// drop shadow, the trail, the model blinking with the hero, the flames and the smoke.
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/renderstate.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/vehicles/ruskoruvboard.h"

namespace {

// Turns the state that the update leaves behind (onGround, height, throttle, surfaceFlags and the
// class-wide boost time and acceleration) into sound, trails, a camera and a picture. Sounds,
// Trails and DuckMusic are update steps, and DuckMusic has to follow Sounds because it reads the
// air loop's voice. UpdateCamera smooths a frame after the model, sets the eye above and behind
// it, and sweeps twice against the world. Draw lays the shadow and the trail first, then the
// model, the flames and the smoke.
const int kSoundEngine = 56;
const int kSoundAir = 454;
const int kSoundGrind = 377;
const float kAirSoundHeight = 300.0f;
const float kDuckHeight = 400.0f;
const float kDuckLevel = 0.6f;
const float kDuckTime = 0.25f;
const u32 kSurfaceSink = 2;
const float kCameraAbove = 300.0f;
const float kCameraBehind = 700.0f;
const float kSightAbove = 100.0f;
const float kSightRadius = 50.0f;
const float kSightMin = 200.0f;
const float kSweepAbove = 150.0f;
const u32 kSightMask = 0xFFE3FFFCu;
const float kCameraField = 1.4f;
const float kHalfPi = 1.57079633f;
const float kShadowAbove = 50.0f;
const float kShadowReach = 300.0f;
const float kShadowMaxAlpha = 0.75f;
const float kShadowHalf = 80.0f;
const u32 kShadowCornerMask = 0xFFFFFFFEu;

// All four colour channels take the same value, so a vertex at 0 carries neither colour nor alpha
// and the fan fades out towards it.
void Vertex(Blitter_TriFan* v, const OrnVector3& p, float a, float u, float w) {
    v->position[0] = p.x;
    v->position[1] = p.y;
    v->position[2] = p.z;
    v->colour[0] = v->colour[1] = v->colour[2] = v->colour[3] = a;
    v->u = u;
    v->v = w;
}

} // namespace

// The node index comes from a class-wide table, so it is checked against this model before the
// lookup. On false the output is left unwritten; callers must test the result before using the
// point.
bool RuskoRuvBoard::JetPoint(int jet, OrnVector3* at) {
    const int node = nRuvNode[jet];
    if (!model || node < 0 || node >= model->GetNmbrOfRefPoints()) {
        if (!warnedJet[jet]) {
            OSReport("Warning: RuskoRuvBoard %d: the model has no \"r_Ruv0%d\"; that jet has no "
                     "flames or smoke\n",
                     id, jet + 1);
            warnedJet[jet] = true;
        }
        return false;
    }
    *at = model->GetRefPointWorldPosition(node);
    return true;
}

// ---- sounds, trails and ducking (update steps) ----

void RuskoRuvBoard::Sounds() {
    const bool grinding = fsm.GetState() == kRuvGrinding;
    // Grinding counts as contact by itself: Probes sets onGround, and GrindingUpdate does not call
    // it, so the flag can be out of date on a rail.
    const bool a = onGround || grinding;
    // Throttle runs from 0 to 0.5, so the volume goes from 255 * 0.2 = 51 to about 178, and the
    // pitch below from 1 to 1.5.
    const int volume = int(255.0f * std::fmin(1.0f, 0.2f + throttle));
    engineSound.Update(kSoundEngine, true, a, this, nullptr, 0, volume);
    // Update leaves height at 0 when there is no ground below, so the air loop stays silent over a
    // bottomless drop.
    airSound.Update(kSoundAir, true, !a && height > kAirSoundHeight, this, nullptr, 0, -1);
    grindSound.Update(kSoundGrind, true, grinding, this, nullptr, 0, -1);
    if (engineSound.voice) NyxSound_SetPitch(engineSound.voice, 1.0f + throttle);
}

// The flag makes the calls go out on a change only, not at every update of a long jump. In a
// cutscene neither call is made, and a music level still ducked waits until it is over.
void RuskoRuvBoard::DuckMusic() {
    const bool high = height > kDuckHeight && airSound.voice;
    if (Cutscene::IsActive(-1)) return;
    if (high && !musicDucked) {
        musicDucked = true;
        NyxSound_DuckMusic(kDuckLevel, kDuckTime);
    } else if (!high && musicDucked) {
        musicDucked = false;
        NyxSound_UnDuckMusic(kDuckTime);
    }
}

void RuskoRuvBoard::Trails() {
    const OrnVector3 d = Normalise(movement.vel);
    const OrnVector3 x = frame.GetXAxis(), y = frame.GetYAxis();
    // The trail is 50 wide running straight and widens with the slip, to 150 when the board moves
    // fully sideways.
    surfaceTrail.width = 50.0f + std::fabs(100.0f * Dot(d, x));
    const OrnVector3 pos = movement.pos;
    OrnCollisionResult hit;
    hit.Init();
    const OrnVector3 p =
        OrnCollision_RayCollide(pos + y * 20.0f, pos - y * 100.0f, &hit, ORN_COLLISION_ALL, 0)
            ? hit.point
            : pos;
    OrnVector4 c(0.14f, 0.15f, 0.0f, 0.0f);
    if (onGround) {
        c.w = 0.4f;
        if (gb.footDustParticleSystem)
            gb.footDustParticleSystem->EmitStep(1, 1.0f, p, movement.vel * 0.25f);
    }
    // Everything fades with the share of top speed; a top speed of 0 gives 0 instead of a division
    // by zero.
    float r = movement.maxSpeed > 0.0f ? movement.speed / movement.maxSpeed : 0.0f;
    if (surfaceFlags & kSurfaceSink) r = 0.0f;
    c = OrnVector4(c.x * r, c.y * r, c.z * r, c.w * r);
    // The trail is fed in the air too, but with alpha 0, since c.w is raised only on the ground.
    surfaceTrail.Update(p + y * 10.0f, y, c);
    const OrnVector3 my = matrix ? matrix->GetYAxis() : y;
    for (int i = 0; i < kRuvJets; i++) {
        OrnVector3 at;
        if (JetPoint(i, &at)) smokeTrail[i].Update(at, my, OrnVector4(1.0f, 1.0f, 1.0f, r));
    }
}

// ---- the camera ----

void RuskoRuvBoard::UpdateCamera() {
    if (exploded) return;
    const float dt = gUpdateTimeDelta;
    const Matrix mm = matrix ? *matrix : frame;
    const OrnVector3 mx = mm.GetXAxis(), my = mm.GetYAxis(), mz = mm.GetZAxis();
    const OrnVector3 mt = mm.GetTranslation();
    const bool grinding = fsm.GetState() == kRuvGrinding;
    // Up follows slowly (rate 0.5) and the heading faster, so bumps and tilts under the board
    // barely rock the view while turns are still followed.
    const OrnVector3 up = NyxMath_Smooth(cameraFrame.GetYAxis(), my, 0.5f, dt);
    cameraFrame.SetYAxis(up);
    const OrnVector3 zs = NyxMath_Smooth(cameraFrame.GetZAxis(), mz, grinding ? 3.0f : 5.0f, dt);
    NyxMath_BuildMatrixFromUp(&cameraFrame, up, zs * -1.0f);
    // After a jump in position smoothing would drag the camera across the level, so the frame
    // takes the model's axes and place at once.
    if (snapCamera) {
        cameraFrame.SetYAxis(my);
        NyxMath_BuildMatrixFromUp(&cameraFrame, my, mz * -1.0f);
        cameraFrame.SetTranslation(mt);
    } else {
        cameraFrame.SetTranslation(NyxMath_Smooth(cameraFrame.GetTranslation(), mt, 10.0f, dt));
    }
    Matrix v = cameraFrame;
    // Negating both X and Z is a half turn about Y, which keeps the matrix a proper rotation. The
    // board faces -Z, so +Z times 700 lies behind it.
    v.SetXAxis(cameraFrame.GetXAxis() * -1.0f);
    v.SetZAxis(cameraFrame.GetZAxis() * -1.0f);
    v.SetTranslation(cameraFrame.GetTranslation() + cameraFrame.GetYAxis() * kCameraAbove +
                     cameraFrame.GetZAxis() * kCameraBehind);
    const OrnVector3 s = mt + my * kSightAbove;
    const OrnVector3 d = v.GetTranslation() - s;
    const float reach = d.Magnitude();
    OrnVector3 offset = d;
    float target = 0.0f;
    OrnCollisionResult hit;
    hit.Init();
    if (OrnCollision_SweepSphereCollide(s, v.GetTranslation(), kSightRadius, &hit,
                                        ORN_COLLISION_ALL, int(kSightMask))) {
        // A blocked view pulls the eye in, but not below 200, and pitches it in proportion: with a
        // reach of 728 and a hit at 364 the target is -pi/2 * 0.5, or -45 degrees.
        float dist = std::fmin((hit.point - s).Magnitude(), reach);
        dist = std::fmax(dist, kSightMin);
        offset = Normalise(d) * dist;
        target = reach > 0.0f ? -kHalfPi * (1.0f - dist / reach) : 0.0f;
    }
    // In the air, speed along the board's up adds pitch: half of top speed adds another -45
    // degrees, and the sum is held between -90 and 0.
    if (!onGround) {
        const float top = movement.maxSpeed;
        if (top > 0.0f) target -= kHalfPi * std::fabs(Dot(movement.vel, my)) / top;
        target = std::fmin(std::fmax(target, -kHalfPi), 0.0f);
    }
    // Two half steps make the easing depend less on the frame time. At 1/60 s, k is 0.025 and
    // about 4.9% of the gap closes; the cap at 1 stops a long frame from overshooting.
    const float k = std::fmin(0.5f * 3.0f * dt, 1.0f);
    const float q = cameraPitch + (target - cameraPitch) * k;
    cameraPitch = q + (target - q) * k;
    Matrix r;
    r.SetRotateAroundAxis(mx, cameraPitch);
    Matrix turned;
    turned.Multiply3x3(&v, &r);
    // Axes and offset turn by the same rotation, so the eye orbits the sight point and keeps its
    // aim.
    turned.SetTranslation(s + r.TransformDirection(offset));
    v = turned;
    // The pitch has moved the eye since the first sweep, so the final place is swept again and cut
    // short at the hit.
    const OrnVector3 from = frame.GetTranslation() + frame.GetYAxis() * kSweepAbove;
    hit.Init();
    if (OrnCollision_SweepSphereCollide(from, v.GetTranslation(), kSightRadius, &hit,
                                        ORN_COLLISION_ALL, int(kSightMask)))
        v.SetTranslation(from + (v.GetTranslation() - from) * hit.t);
    SetCustomCameraMatrixMessage msg;
    msg.Init(&v);
    Tools_SendMessage(gb.camera, &msg);
    if (gb.camera)
        if (NyxCameraDescriptor* type = gb.camera->GetDesc()) type->fieldOfView = kCameraField;
    // The request is used up here; while exploded the early return leaves it pending.
    snapCamera = false;
}

// ---- drawing ----

void RuskoRuvBoard::Draw() {
    const bool shown = Hero_IsShownByBlink();
    DrawShadow();
    surfaceTrail.Draw();
    if (shown && model) {
        // The alpha test is a global render state, so it is put back for whatever draws next.
        const s32 alphaTest = gRenderState.alphaTestOff;
        gRenderState.alphaTestOff = 1;
        model->colour.w = alpha * cameraAlpha;
        OrnScene_ModelDraw(model, nullptr);
        gRenderState.alphaTestOff = alphaTest;
    }
    // Outside the blink test: flames, smoke and shadow stay visible while the model is blinked
    // off.
    DrawFlames(model, frame);
    smokeTrail[0].Draw();
    smokeTrail[1].Draw();
}

void RuskoRuvBoard::DrawShadow() {
    const OrnVector3 mt = matrix ? matrix->GetTranslation() : movement.pos;
    const OrnVector3 start = mt + OrnVector3(0.0f, kShadowAbove, 0.0f);
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_RayCollide(start, mt - OrnVector3(0.0f, kShadowReach - kShadowAbove, 0.0f),
                                 &hit, ORN_COLLISION_ALL, 0))
        return;
    // The ray starts 50 above the board and is 300 long. With the ground 100 below the board the
    // drop is 150 and alpha 0.5; near the ground it is capped at 0.75.
    float a = 1.0f - (start.y - hit.point.y) / kShadowReach;
    a = std::fmin(std::fmax(a, 0.0f), kShadowMaxAlpha);
    Blitter_TriFan fan[6];
    const OrnVector3 centre(hit.point.x, hit.point.y + 10.0f, hit.point.z);
    Vertex(&fan[0], centre, a, 0.5f, 0.5f);
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 1; i <= 4; i++) {
        // The angles run 360, 270, 180, 90 degrees, giving corners 80 out on +X, -Z, -X and +Z.
        // Each is dropped onto the ground by itself, so the shadow bends over slopes; a corner
        // over nothing gets alpha 0.
        const float angle = kHalfPi * float(5 - i);
        const OrnVector3 c(centre.x + kShadowHalf * std::cos(angle), centre.y + 200.0f,
                           centre.z + kShadowHalf * std::sin(angle));
        OrnCollisionResult down;
        down.Init();
        if (OrnCollision_RayCollide(c, c - OrnVector3(0.0f, 400.0f, 0.0f), &down, ORN_COLLISION_ALL,
                                    int(kShadowCornerMask)))
            Vertex(&fan[i], down.point + OrnVector3(0.0f, 15.0f, 0.0f), a, us[i - 1], vs[i - 1]);
        else
            Vertex(&fan[i], OrnVector3(c.x, centre.y, c.z), 0.0f, us[i - 1], vs[i - 1]);
    }
    // The first corner again closes the fan.
    fan[5] = fan[1];
    fan[5].u = fan[5].v = 0.0f;
    Effects_UseMaterial(shadowMaterial);
    OrnSetMatrix(Matrix::identity);
    fan[0].Draw(6, 1.0f);
}

void RuskoRuvBoard::DrawFlames(Model* m, const Matrix& at) {
    if (!m) return;
    const OrnVector3 mx = at.GetXAxis(), my = at.GetYAxis(), mz = at.GetZAxis();
    // A fresh boost of 3 seconds adds 50 to the flames and shrinks to 0 as the time runs out.
    const float b = 50.0f * fSpeedBoostTime / 3.0f;
    const float thrust = 0.003f * fAcceleration;
    OrnVector3 jets[kRuvJets];
    bool has[kRuvJets];
    for (int i = 0; i < kRuvJets; i++)
        has[i] = JetPoint(i, &jets[i]);
    Effects_UseMaterial(pMatFlame);
    OrnSetMatrix(Matrix::identity);
    for (int i = 0; i < kRuvJets; i++) {
        if (!has[i]) continue;
        // A flat glow across each jet, 2.5 behind it, with new random sizes at every draw for the
        // flicker.
        const OrnVector3 c = jets[i] + mz * 2.5f;
        const OrnVector3 u = mx * (OrnRand_Float(2.5f, 7.5f) + thrust + 0.5f * b);
        const OrnVector3 v = my * (OrnRand_Float(2.5f, 7.5f) + thrust + 0.5f * b);
        Mount_DrawFlameQuad(c - u + v, c + u + v, c - u - v, c + u - v);
    }
    // Two crossed sheets per jet, one spread along X and one along Y, so the flame has a face from
    // the side as well as from above.
    for (int pass = 0; pass < 2; pass++) {
        const OrnVector3 side = pass == 0 ? mx : my;
        for (int i = 0; i < kRuvJets; i++) {
            if (!has[i]) continue;
            const OrnVector3& j = jets[i];
            const OrnVector3 u = side * (OrnRand_Float(5.0f, 10.0f) + thrust + b);
            // Length grows ten times as fast with thrust as width: an acceleration of 1000 gives
            // thrust 3, so 40 to 50 long without a boost.
            const OrnVector3 w = mz * (OrnRand_Float(10.0f, 20.0f) + 10.0f * thrust + b);
            Mount_DrawFlameQuad(j - u, j + u, j - u + w, j + u + w);
        }
    }
}
