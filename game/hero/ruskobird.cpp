// The companion's bird chase: the player flies it like a small rocket craft through the
// minigame's circular play area, with a chase camera hung behind it, four burning foot jets,
// and a drop out of the sky when the minigame's time runs out. The minigame drives the state
// through the four Enable and Set calls.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/water.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/birdchasearea.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"

namespace {

// Tuning of the flight.
const float kMaxSpeed = 5000.0f;
const float kBounce = 0.6f;
const float kAngularDrag = 6.0f;
const float kRadius = 150.0f;
const float kSteerRate = 0.6f;
const float kTurnRate = 17.453293f;      // 1000 degrees per second per second, in radians
const float kPitchLimit = 1.0471976f;    // pi / 3
const float kPitchSnapUp = 1.0371976f;   // just inside the limit
const float kPitchSnapDown = 5.2359877f; // 5 pi / 3
const float kForwardThrust = 6000.0f;
const float kBackThrust = 3000.0f;
const float kDampSide = 2.0f;
const float kDampUp = 1.1f;
const float kDropPull = -1900.0f;
const float kDropDamp = 2.0f;
const int kButtonForward = 5;
const int kButtonBack = 6;
// The chase camera.
const float kCameraBehind = 180.0f;
const float kCameraSpeedShare = 0.04f;
const float kCameraAbove = 80.0f;
const float kCameraKeep = 0.8f;
const float kCameraField = 1.4f;
// The jets and the puff at each thrust.
const float kJetRaise = 22.5f;
const float kPuffSize = 3.0f;
const float kPuffAge = 0.75f;
// Sounds.
const int kSoundRuv = 57;
const int kSoundBump = 58;
const int kSoundBumpVoice = 53;
const int kSoundSplash = 8;
const int kSplashCount = 20;

// Brings an angle from one turn, 0 to 2 pi, into the range above -pi up to pi, so that a value
// just under a full turn reads as a small negative one: 5 pi / 3 becomes -pi / 3. It subtracts at
// most one turn and leaves negative input as it is.
float Wrap(float a) {
    return a > kPi ? a - 2.0f * kPi : a;
}

} // namespace

// Scales a pitch step by the room left before the limit, but just when the step leads away from
// level. At a pitch of pi / 6 an upward step is halved and at pi / 3 it is zero, while a step back
// towards level keeps its full size. Past the limit the factor turns negative and pushes back.
float Rusko_BirdChasePitchStep(float d, float pitch) {
    const float p = Wrap(pitch);
    if ((d >= 0.0f) == (p >= 0.0f)) d *= (kPitchLimit - std::fabs(p)) / kPitchLimit;
    return d;
}

void Rusko::EnableBirdChase(bool on) {
    SetState(on ? kRuskoBirdChase : kRuskoIdle, false);
}

// The area is kept by pointer and read on every chase update outside the drop, so it has to
// outlive the chase; null means no boundary. The start point is read by State_BirdChaseInit and
// must be set before that runs.
void Rusko::SetBirdChaseRegion(const OrnVector3& start, BirdChasePlayArea* area) {
    playArea = area;
    birdChaseCentre = start;
}

// State_BirdChaseInit clears this flag, so it has to be raised after the state has been entered.
void Rusko::EnableBirdChaseControls(bool on) {
    controlsEnabled = on ? 1 : 0;
}

// Each call with true restarts the drop clock and moves the anchor that BirdChaseCameraMatrix
// uses, so call it once when the drop begins.
void Rusko::EnableBirdChaseDrop(bool on) {
    dropEnabled = on ? 1 : 0;
    if (!on) return;
    dropStart = movement.pos;
    dropTime = 0.0f;
}

void Rusko::State_BirdChaseInit() {
    PlayAnim(kRuskoAnimFlyLoop02, 1.0f, 0.25f);
    // Target and current fade are set together, so a fade left over from an earlier state does not
    // carry on into the chase.
    fadeTarget = fade = 1.0f;
    if (model) model->colour.w = 1.0f;
    movement.gravity = 0.0f;
    movement.maxSpeed = kMaxSpeed;
    movement.drag = 0.0f;
    movement.bounce = kBounce;
    movement.angularDrag = kAngularDrag;
    movement.radius = kRadius;
    movement.pos = birdChaseCentre;
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.rot = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.motionFlags &= ~u32(kMotionSmoothYaw);
    movement.steerRate = kSteerRate;
    movement.Update();
    controlsEnabled = dropEnabled = touching = 0;
    // Makes the first camera update take its place at once; otherwise it would blend from whatever
    // view came before the chase.
    firstCameraFrame = 1;
    birdChaseActive = 1;
    ruvSound.StopVoice();
}

void Rusko::State_BirdChaseDeinit() {
    birdChaseActive = 0;
    Restart();
    ruvSound.StopVoice();
}

void Rusko::State_BirdChaseUpdate() {
    const float dt = gUpdateTimeDelta;
    // Without player control the null input is read instead. A null pointer also works: the sticks
    // count as centred and the buttons as up.
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    const bool forward = in && in->current[kButtonForward] != 0.0f;
    const bool back = in && in->current[kButtonBack] != 0.0f;
    OrnVector3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    if (matrix) {
        x = matrix->GetXAxis();
        y = matrix->GetYAxis();
        z = matrix->GetZAxis();
    }
    // The drop overrides the controls, so steering and thrust are ignored while it runs.
    if (controlsEnabled && !dropEnabled) {
        movement.angVel.y -= dt * sx * kTurnRate;
        // The pitch step goes through the limiter with the pitch from before this frame's
        // movement, which softens the approach to the limit; the hard stop comes further down.
        movement.angVel.x += Rusko_BirdChasePitchStep(dt * sy * kTurnRate, movement.rot.x);
        // The nose points along -z, so forward thrust is negative. The acceleration is assigned
        // and not added, so it ends with the button; with both buttons held the result is 3000 -
        // 6000 = -3000, still forward.
        movement.accel = z * ((back ? kBackThrust : 0.0f) - (forward ? kForwardThrust : 0.0f));
        // The damping works on world axes, not the craft's. It takes the place of movement.drag,
        // which the init sets to zero: in level flight a thrust of 6000 balances a damping of 2 at
        // a speed of 3000.
        movement.vel.x -= kDampSide * movement.vel.x * dt;
        movement.vel.z -= kDampSide * movement.vel.z * dt;
        movement.vel.y -= kDampUp * movement.vel.y * dt;
    }
    if (dropEnabled) {
        // The pull replaces any thrust left from the last steered frame. Against a damping of 2
        // the fall levels out near 1900 / 2 = 950 a second.
        movement.accel = OrnVector3(0.0f, kDropPull, 0.0f);
        movement.vel = movement.vel - movement.vel * (kDropDamp * dt);
        dropTime += dt;
    }
    // Banks into the turn. Each frame halves the old roll and adds a tenth of the yaw rate, so it
    // settles at a fifth of that rate: a yaw rate of 2 gives a roll of 0.4. The wrap lets a roll
    // just under a full turn shrink to zero instead of being halved to about pi.
    movement.rot.z = 0.5f * Wrap(movement.rot.z) + 0.1f * movement.angVel.y;
    // Pitch counts from 0 to 2 pi here, so the band between pi / 3 and 5 pi / 3 is the forbidden
    // part. The nearer half decides which edge it returns to, and the strict comparisons keep both
    // snap values outside the band.
    if (movement.rot.x > kPitchLimit && movement.rot.x < kPitchSnapDown) {
        movement.angVel.x = 0.0f;
        movement.rot.x = movement.rot.x < kPi ? kPitchSnapUp : kPitchSnapDown;
    }
    movement.Update();
    // The limits apply after the movement step, which may have carried the craft out. The drop
    // skips them so that it can fall through the floor of the area.
    if (!dropEnabled && playArea) {
        const OrnVector4& c = playArea->pos;
        // The area's own height is its floor. It must not lie above maxY, since std::clamp needs
        // ordered bounds.
        movement.pos.y = std::clamp(movement.pos.y, c.y, playArea->maxY);
        const float dx = movement.pos.x - c.x, dz = movement.pos.z - c.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // Outside the circle the craft is put back one unit inside the rim along the same bearing.
        // With a radius of 1000 and a distance of 1250, keep is 999 / 1250 and the new distance
        // 999. The second test guards the division.
        if (d >= playArea->radius && d > 0.0f) {
            const float keep = (playArea->radius - 1.0f) / d;
            movement.pos.x = c.x + dx * keep;
            movement.pos.z = c.z + dz * keep;
        }
    }
    UpdateBirdChaseCamera();
    // The exhaust is a prop of the scene, which updates it every frame, dropping included: a
    // second update here would age its particles twice as fast.
    if (!dropEnabled) EmitBirdChaseJets(in, forward);
    OrnVector3 at = movement.pos;
    ruvSound.Update(kSoundRuv, true, true, this, &at, 0, -1);
    const u8 contact =
        (movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) ? 1 : 0;
    // Sounds on the first frame of a contact, so sliding along a wall does not repeat the bump.
    if (contact && !touching) {
        NyxSound_Play3d(kSoundBump, &at, 0, -1, 0.0f, 0.0f);
        NyxSound_Play3d(kSoundBumpVoice, &at, 0, -1, 0.0f, 0.0f);
    }
    touching = contact;
    float h = 0.0f;
    OrnWater_GetHeight(movement.pos, &h, 1000.0f, 1000.0f, nullptr);
    // A height of exactly zero counts as no water, which is also the value h keeps when the query
    // writes nothing.
    const u8 below = movement.pos.y < h && h != 0.0f ? 1 : 0;
    if (below && !inWater) Splash();
    inWater = below;
}

// Builds the view from the craft's axes with x and z reversed, a half turn about y that keeps the
// handedness. Since mz is -z, subtracting it moves the camera along +z, behind the tail: at speed
// 3000 it hangs 120 + 180 = 300 back and 80 up.
Matrix Rusko::BirdChaseCameraMatrix() const {
    Matrix m;
    m.SetIdentity();
    OrnVector3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f), t = movement.pos;
    if (matrix) {
        x = matrix->GetXAxis();
        y = matrix->GetYAxis();
        z = matrix->GetZAxis();
        t = matrix->GetTranslation();
    }
    // In the drop the camera holds the place where the drop began while the craft falls away from
    // it.
    const OrnVector3 base = dropEnabled ? dropStart : t;
    const OrnVector3 mz = z * -1.0f;
    m.SetXAxis(x * -1.0f);
    m.SetYAxis(y);
    m.SetZAxis(mz);
    m.SetTranslation(base - mz * (kCameraSpeedShare * movement.speed + kCameraBehind) +
                     y * kCameraAbove);
    return m;
}

// Blends the orientation by a fixed share per frame, four fifths old view and one fifth new; the
// position is taken over unblended. Two axes are mixed and normalised, and the third is their
// cross product.
void Rusko::UpdateBirdChaseCamera() {
    Matrix m = BirdChaseCameraMatrix();
    if (!firstCameraFrame && gb.view) {
        const Matrix& v = gb.view->cameraMatrix;
        const float give = 1.0f - kCameraKeep;
        const OrnVector3 mx =
            Tools_NormaliseOrZero(v.GetXAxis() * kCameraKeep + m.GetXAxis() * give);
        const OrnVector3 my =
            Tools_NormaliseOrZero(v.GetYAxis() * kCameraKeep + m.GetYAxis() * give);
        m.SetXAxis(mx);
        m.SetYAxis(my);
        m.SetZAxis(OrnVector3(mx.y * my.z - mx.z * my.y, mx.z * my.x - mx.x * my.z,
                              mx.x * my.y - mx.y * my.x));
    }
    firstCameraFrame = 0;
    GameCamera* camera = gb.camera;
    if (!camera) return;
    SetCustomCameraMatrixMessage msg;
    msg.Init(&m);
    camera->Message(&msg);
    if (NyxCameraDescriptor* type = camera->GetDesc()) type->fieldOfView = kCameraField;
}

// Points 0 and 1 are the front jets and burn downwards, 2 and 3 the rear ones and burn backwards.
// A negative index marks a point the model lacks, which is skipped. Thrust lengthens the rear
// flames from 35 to 75.
void Rusko::EmitBirdChaseJets(const NyxInput* in, bool forward) {
    if (!rocketParticles || !model) return;
    const OrnVector3 front(0.0f, forward ? -40.0f : -35.0f, 0.0f);
    const OrnVector3 back(0.0f, 0.0f, forward ? 75.0f : 35.0f);
    const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    OrnVector3 jet[4];
    for (int i = 0; i < 4; i++) {
        jet[i] = ruvPoints[i] >= 0 ? model->GetRefPointOrigin(ruvPoints[i])
                                   : OrnVector3(0.0f, 0.0f, 0.0f);
        jet[i].y += kJetRaise;
        if (ruvPoints[i] >= 0) rocketParticles->Emit(jet[i], i < 2 ? front : back, white, 0.5f);
    }
    // True just on the frame the button goes down, so holding it gives a single puff from each
    // rear jet.
    const bool pressed = forward && in && in->previous[kButtonForward] == 0.0f;
    if (!pressed) return;
    for (int i = 2; i < 4; i++) {
        if (ruvPoints[i] < 0) continue;
        OrnParticle* p = rocketParticles->CreateParticle();
        if (!p) continue;
        p->position = OrnVector4(jet[i].x, jet[i].y, jet[i].z, 1.0f);
        p->size = kPuffSize;
        p->colour = white;
        RocketParticleSystemRelative::Motion* motion = RocketParticleSystemRelative::MotionOf(p);
        motion->position = jet[i];
        motion->velocity = back;
        motion->age = kPuffAge;
    }
}

void Rusko::Splash() {
    OrnVector3 at = movement.pos;
    NyxSound_Play3d(kSoundSplash, &at, 0, -1, 0.0f, 0.0f);
    OrnParticleSystem* splash = gb.waterSplashParticleSystem;
    if (!splash) return;
    for (int i = 0; i < kSplashCount; i++) {
        OrnParticle* p = splash->CreateParticle();
        if (!p) continue;
        // One draw per statement fixes the order in which viewSeed is used; inside one argument
        // list the language leaves that order open.
        const float ox = OrnRand_Float(&viewSeed, -30.0f, 30.0f);
        const float oy = OrnRand_Float(&viewSeed, 0.0f, 30.0f);
        const float oz = OrnRand_Float(&viewSeed, -30.0f, 30.0f);
        p->position = OrnVector4(at.x + ox, at.y + oy, at.z + oz, 1.0f);
        p->colour.x = p->colour.y = p->colour.z = 1.0f;
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        const float vx = OrnRand_Float(&viewSeed, -250.0f, 250.0f);
        const float vy = OrnRand_Float(&viewSeed, 250.0f, 400.0f);
        const float vz = OrnRand_Float(&viewSeed, -250.0f, 250.0f);
        d->velocity = OrnVector3(vx, vy, vz);
        d->spin = OrnRand_Float(&viewSeed, -kPi, kPi);
        d->sizeScale = 2.0f;
    }
}
