// The submarine's Driving state, the living update's propellers, fins, bubbles, head light,
// keel, hero glue and sounds, and its chase camera.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/prop.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/character.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/bubbles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/vehicles/boat.h"
#include "game/vehicles/submarine.h"

namespace {

// Indices into the pad's current array, where Update_Driving takes a value other than zero as
// pressed.
const int kButtonThrust = 5;
const int kButtonReverse = 7;
const float kThrust = 2880.0f;
const float kReverse = 2000.0f;
// SpinFansAndFins damps the fan speed by pi times itself a second, so a held button settles it
// near 10 pi / pi = 10 radians a second.
const float kFanKick = 31.4159279f; // 10 pi
const float kFanIdle = 2.0f;
const float kFinRate = 5.0f;
// Bubbles start above this speed; from about 10 the damping needs roughly 0.6 s to fall back to
// 1.5, so they trail on briefly after the button is released.
const float kBubbleFanSpeed = 1.5f;
const float kBubbleJitter = 20.0f;
const float kBubbleSpeed = 500.0f;
const float kAbove = 50.0f;
const float kLightReach = 2500.0f;
const float kLightShort = 500.0f;
const float kLightOpen = 2000.0f;
const float kKeelRate = 1.5f;
const int kSoundEngine = 290;
const int kScrapeEvents[kSubScrapeSounds] = {299, 296, 297, 298};
// The complement of the three bits in kScrapeBits (0x10000, 0x8 and 0x4). Sound 0 tests this mask,
// so its own zero entry in kScrapeBits is not used; a bit added there must be cleared here too.
const u32 kScrapeOther = 0xFFFEFFF3u;
const u32 kScrapeBits[kSubScrapeSounds] = {0, 0x10000u, 0x8u, 0x4u};
const float kStateBlend = 1.0f / 12.0f;

const float kCameraUpRate = 3.0f;
const float kCameraFollowRate = 8.0f;
const float kCameraAbove = 400.0f;
const float kCameraBehind = 800.0f;
const float kCameraSweepRadius = 130.0f;
const u32 kCameraSweepMask = 0xFFFEFFF0u;
// 350 squared, compared with a squared distance to save the root.
const float kCloseSquared = 122500.0f;
const float kFadeRate = 12.0f;
// 8 degrees in radians.
const float kCameraTilt = 0.1396263f;
const float kCameraField = 1.4f;

// Caps the step at the whole gap, so a long frame lands on the target instead of passing it.
float Ease(float k) {
    return k > 1.0f ? 1.0f : k;
}

// Eases from toward to by k, twice.
template <typename T> T EaseTwice(T from, const T& to, float k) {
    // Two steps cover 1 - (1 - k)^2 of the gap: from 0 to 1 with k = 0.25 the first gives 0.25 and
    // the second 0.4375. Callers therefore pass half their rate times dt.
    from = from + (to - from) * k;
    return from + (to - from) * k;
}

// The node turns about its own rest origin by the rotation r.
void TurnNode(Animation* anim, int node, const Matrix& r) {
    // A node index below zero marks a node the model lacks, and is skipped.
    if (!anim || node < 0) return;
    const OrnVector4 o = anim->GetNodeOrigin(node);
    Matrix m = Matrix::identity;
    // The rest origin is moved to zero, the turn applied and the origin moved back; without the
    // two shifts the node would swing around the model's origin.
    m.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
    Matrix turn = r;
    m.Multiply4x4(&m, &turn);
    Matrix back = Matrix::identity;
    back.SetTranslation(OrnVector3(o.x, o.y, o.z));
    m.Multiply4x4(&m, &back);
    anim->SetNodeMatrix(node, &m, true);
}

} // namespace

const NyxInput* Submarine_Input() {
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

void Submarine::Init_Driving() {
    Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
    // The animation changes only when both the idle and the driving one exist. The camera lock
    // pushed above is popped by Deinit_Driving, so the two must stay paired.
    if (animScript && Type()->idleAnim && Type()->drivingAnim)
        animScript->SetAnim(Type()->drivingAnim, 1.0f, kStateBlend, 0);
}

void Submarine::Deinit_Driving() {
    Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
}

void Submarine::Update_Driving() {
    const float dt = gUpdateTimeDelta;
    const NyxInput* in = Submarine_Input();
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    const bool thrust = in && in->current[kButtonThrust] != 0.0f;
    const bool reverse = in && in->current[kButtonReverse] != 0.0f;
    if (thrust) {
        // Forward is -Z, hence the minus sign. Thrust is tested first and wins when both buttons
        // are held.
        movement.accel = z * -kThrust;
        fanSpeed -= kFanKick * dt;
    } else if (reverse) {
        movement.accel = z * kReverse;
        fanSpeed += kFanKick * dt;
    } else {
        // The acceleration is assigned, not summed, so it has to be cleared here or the last
        // thrust would go on after release.
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    movement.angVel.y -= kPi * sx * dt;
    movement.angVel.x += kPi * sy * dt;
    // Banks with the turn rate. PlaceModel does not read this roll; it leans the drawn model by
    // the tail fin's angle instead.
    movement.rot.z = 0.25f * movement.angVel.y;
    if (!exploding && FirePressed()) FirePulse(Forward());
    const float s = reverse ? -1.0f : 1.0f;
    // Pitch moves both side fins together and turning moves them apart: full stickX alone gives -1
    // and +1 radian, full stickY alone pi/4 on both. Reverse flips the pitch share and the tail
    // fin, but not the turning share.
    finLeftTarget = kPi * s * sy * 0.25f - sx;
    finRightTarget = kPi * s * sy * 0.25f + sx;
    finBackTarget = s * kPi * sx * 0.25f;
    UpdateCamera(dt);
}

void Submarine::SpinFansAndFins(float dt) {
    // With no drive the fans still turn at -2 radians a second; at full forward speed that adds up
    // to about -12, and in reverse to about +8.
    fanAngle += (fanSpeed - kFanIdle) * dt;
    fanSpeed -= kPi * fanSpeed * dt;
    finLeft += kFinRate * dt * (finLeftTarget - finLeft);
    finRight += kFinRate * dt * (finRightTarget - finRight);
    finBack += kFinRate * dt * (finBackTarget - finBack);
    Animation* anim = model ? model->animation : nullptr;
    // The angles above are advanced even without an animation, as PlaceModel still needs finBack
    // for its roll.
    if (!anim) return;
    Matrix r = Matrix::identity;
    r.SetRotationRoll(fanAngle);
    TurnNode(anim, fanNodes[0], r);
    TurnNode(anim, fanNodes[1], r);
    r.SetIdentity();
    r.SetRotationYaw(finBack);
    TurnNode(anim, finBackNode, r);
    r.SetIdentity();
    r.SetRotationPitch(finLeft);
    TurnNode(anim, finLeftNode, r);
    r.SetIdentity();
    r.SetRotationPitch(finRight);
    TurnNode(anim, finRightNode, r);
}

void Submarine::PlaceModel() {
    Matrix* m = ModelMatrix();
    if (!m) return;
    m->SetIdentity();
    // Roll is applied first, then pitch, then yaw, so the lean stays about the hull's own long
    // axis. A tail fin at pi/4 leans the model by about 0.39 radians the other way.
    m->SetRotationRoll(-0.5f * finBack);
    m->RotatePitch(m, movement.rot.x);
    m->RotateYaw(m, movement.rot.y);
    m->SetTranslation(movement.pos);
    MarkModelDirty();
}

void Submarine::EmitFanBubbles() {
    BubbleParticleSystem* bubbles = gb.bubbleParticleSystem;
    if (!bubbles || !model || !matrix) return;
    if (!(fanSpeed < -kBubbleFanSpeed || fanSpeed > kBubbleFanSpeed)) return;
    // Forward drive makes fanSpeed negative and sends the bubbles along +Z, behind the hull;
    // reverse sends them ahead. The hull's velocity is added so that they start out moving with
    // it.
    const float d = fanSpeed <= 0.0f ? 1.0f : -1.0f;
    const OrnVector3 dir = matrix->GetZAxis() * (kBubbleSpeed * d) + movement.vel;
    for (int node : fanNodes) {
        if (node < 0) continue;
        OrnVector3 at = model->GetNodeWorldPosition(node);
        at.x += OrnRand_Float(-kBubbleJitter, kBubbleJitter);
        at.y += OrnRand_Float(-kBubbleJitter, kBubbleJitter);
        at.z += OrnRand_Float(-kBubbleJitter, kBubbleJitter);
        bubbles->Emit(at, dir, matrix, 3.0f * fanSpeed, 1.0f, 400.0f);
    }
}

void Submarine::PlaceHeadLight() {
    const OrnVector3 s = HullPosition() + OrnVector3(0.0f, kAbove, 0.0f);
    const OrnVector3 forward = Forward();
    OrnCollisionResult hit;
    hit.Init();
    float d = kLightOpen;
    // A hit at 1200 gives 700. One at the full 2500 gives 2000, the same as no hit, so the light
    // does not jump when a wall comes into reach. Below 500 the distance turns negative and puts
    // the light behind the start point.
    if (OrnCollision_RayCollide(s, s + forward * kLightReach, &hit, ORN_COLLISION_ALL, 0))
        d = (hit.point - s).Magnitude() - kLightShort;
    // Closes a tenth of the gap each update, whatever dt is: from 2000 toward 700 the first step
    // gives 1870.
    lightDistance = 0.9f * lightDistance + 0.1f * d;
    if (headLight) headLight->position = s + forward * lightDistance;
}

void Submarine::GlueHero() {
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    hero->movement.pos = movement.pos;
    hero->movement.rot = movement.rot;
    // Cleared so that the hero's own movement does not carry him off the submarine between two
    // calls.
    hero->movement.vel = hero->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (hero->matrix) hero->matrix->SetTranslation(movement.pos);
}

void Submarine::UpdateSounds() {
    const float top = movement.maxSpeed;
    const float share = top > 0.0f ? movement.speed / top : 0.0f;
    enginePitch = 1.0f + Tools_Clamp(share, 0.0f, 1.0f);
    engineSound.Update(kSoundEngine, true, true, this, nullptr, 0, -1);
    if (engineSound.voice) NyxSound_SetPitch(engineSound.voice, enginePitch);
    // Reaches the full 255 at a fifth of top speed and stays there; a tenth of top speed gives
    // 127.
    const int volume = int(255.0f * 5.0f * Tools_Clamp(share, 0.0f, 0.2f));
    // Surface flags count only during a contact; otherwise zero switches all the scrapes off.
    const u32 surface = (movement.contactFlags & (kContactGround | kContactWall | kContactCeiling))
                            ? movement.surfaceFlags
                            : 0u;
    for (int i = 0; i < kSubScrapeSounds; i++) {
        // The tests are independent, so several scrapes can sound at once: flags 0x18 turn on
        // sound 0 through 0x10 and sound 2 through 0x8.
        const bool on = i == 0 ? (surface & kScrapeOther) != 0 : (surface & kScrapeBits[i]) != 0;
        scrapeSounds[i].Update(kScrapeEvents[i], true, on, this, nullptr, 0, volume);
    }
}

// The order matters: the fins are eased before PlaceModel takes its roll from finBack, and the
// model is placed before the aim ray and head light use its forward direction.
void Submarine::LivingUpdate(float dt) {
    CollideWithEnemies();
    CollideWithIceBergs();
    SpinFansAndFins(dt);
    PlaceModel();
    EmitFanBubbles();
    CastAimRay();
    PlaceHeadLight();
    // The giant-squid mode is left out, so there the velocity passes through unchanged.
    if (fsm.GetState() != kSubGiantSquid && matrix)
        movement.vel = Boat_Keel(movement.vel, matrix->GetZAxis(), kKeelRate * dt);
    GlueHero();
    UpdateSounds();
    RecoverFromInk();
    UpdateShield(dt);
    LookAtTargets(dt);
}

void Submarine::UpdateCamera(float dt) {
    const Matrix* m = matrix;
    if (!m) return;
    const OrnVector3 y = m->GetYAxis(), t = m->GetTranslation(), z = m->GetZAxis();
    if (cameraSnap) {
        cameraFrame.SetYAxis(y);
        NyxMath_BuildMatrixFromUp(&cameraFrame, y, z);
        cameraFrame.SetTranslation(t);
    } else {
        // Only the up axis and the position lag behind; the Z axis comes straight from the hull.
        // At 60 updates a second the up axis closes about 5% of its gap each time and the position
        // about 13%.
        const OrnVector3 up = EaseTwice(cameraFrame.GetYAxis(), y, Ease(0.5f * kCameraUpRate * dt));
        cameraFrame.SetYAxis(up);
        NyxMath_BuildMatrixFromUp(&cameraFrame, up, z);
        cameraFrame.SetTranslation(
            EaseTwice(cameraFrame.GetTranslation(), t, Ease(0.5f * kCameraFollowRate * dt)));
    }
    Matrix view = cameraFrame;
    view.SetTranslation(cameraFrame.GetTranslation() + cameraFrame.GetYAxis() * kCameraAbove -
                        cameraFrame.GetZAxis() * kCameraBehind);
    OrnVector3 offset = view.GetTranslation() - t;
    OrnCollisionResult hit;
    hit.Init();
    float target = 1.0f;
    // The sphere is swept from the hull out to the wanted camera place, and a hit shortens the
    // offset by hit.t, keeping the camera on the hull's side of the obstacle.
    if (OrnCollision_SweepSphereCollide(t, view.GetTranslation(), kCameraSweepRadius, &hit,
                                        ORN_COLLISION_ALL, int(kCameraSweepMask))) {
        offset = offset * hit.t;
        // An obstacle within 350 of the hull leaves the camera very close, so the submarine fades
        // out instead of filling the view.
        if ((hit.point - HullPosition()).MagnitudeSquared() <= kCloseSquared) target = 0.0f;
    }
    // Starts from the model's present alpha, so a change made to it elsewhere is carried on from;
    // fadeAlpha serves only without a model.
    const float a = model ? model->colour.w : fadeAlpha;
    fadeAlpha = EaseTwice(a, target, Ease(0.5f * kFadeRate * dt));
    if (fadeAlpha >= 1.0f)
        flags &= ~u32(kPropVeryLast);
    else
        flags |= kPropVeryLast;
    Matrix tilt = Matrix::identity;
    tilt.SetRotateAroundAxis(view.GetXAxis(), kCameraTilt);
    // The view's axes and its offset from the hull are turned by the same tilt, which swings the
    // camera around the hull and keeps the hull at the same place in the picture.
    view.Multiply3x3(&view, &tilt);
    view.SetTranslation(t + tilt.TransformDirection(offset));
    SetCustomCameraMatrixMessage msg;
    msg.Init(&view);
    Tools_SendMessage(gb.camera, &msg);
    if (gb.camera)
        if (NyxCameraDescriptor* type = gb.camera->GetDesc()) type->fieldOfView = kCameraField;
    // The early return for a missing matrix comes before this, so a requested snap waits until it
    // can be carried out.
    cameraSnap = false;
}
