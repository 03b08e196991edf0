// The ruv board's update in every state (gravity, the sweep against the world and its impacts,
// the stuck recovery, the move) and its driving: thrust, brake, steering, righting in the air, the
// three ground probes, the frame and the hover, the grip, the boost pads and the clips.
#include <cmath>
#include <cstring>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/shatterable.h"
#include "game/vehicles/ruskoruvboard.h"

namespace {

// Moves the board by its own physics: Update adds gravity, runs the base update, then sweeps the
// velocity against the world and only afterwards applies it to the position. DrivingUpdate turns
// input into acceleration and yaw, and lets Probes rebuild the frame from three ground points
// before the model, the grip and the camera use it. The physics frame and movement.pos hold the
// same place and must be changed together. onGround and surfaceFlags come from Probes, so steps
// that run before it act on the previous update's ground.
const int kButtonThrust = 5;
const int kButtonBrake = 7;
const float kBoostThrust = 1.65f;
const float kThrottleRate = 2.0f;
// Reached from 0 in a quarter of a second at the rate above.
const float kThrottleMax = 0.5f;
const u32 kSurfaceSink = 2; // no thrust there, and the board is pulled down
const float kSinkPull = 3920.0f;
const float kSinkFloor = -800.0f;
const float kRightingRate = 3.0f;
const float kUpsideDownSpin = 1.04719758f; // pi / 3 a second
const float kProbeRise = 200.0f;
const float kProbeSphere = 10.0f;
const float kGroundReach = 20.0f;
const u32 kProbeMask = 0xFFE3FFFCu;
const float kHardLanding = 1000.0f;
const float kSoftLanding = 500.0f;
const float kLandBlend = 0.25f;
const float kGripRate = 3.0f;
const float kHover = 30.0f;
const float kBob = 10.0f;
const float kBobRate = 6.28318548f;
const float kModelUpRate = 10.0f;
const float kPadSpeed = 100.0f;
// 150 units, squared to spare the square root.
const float kPadReachSquared = 22500.0f;
const float kPadAnimSpeed = 400.0f;
const float kBoostSeconds = 3.0f;
const float kTurnRate = 1.0f;
const float kAnimBlend = 0.25f;
const float kSweepAbove = 150.0f;
const float kContactBack = 5.0f;
const float kImpactSpeed = 500.0f;
const int kStuckUpdates = 10;
const float kStuckLift = 100.0f;
const int kDustParticles = 30;
const int kMsgShatterNow = 13;
const int kSoundPad = 60;
const int kSoundBump = 62;
const int kSoundCactus = 473;
const int kSoundRail = 474;
const int kSoundRock = 475;
const char* const kSkierModel = "a_SecurityBotSki";

bool NameIs(const char* name, const char* want) {
    return name && Str_CompareIgnoreCase(name, want) == 0;
}

bool StartsWith(const char* name, const char* prefix) {
    return name && strnicmp(name, prefix, int(strlen(prefix))) == 0;
}

const char* ModelName(const OrnProp* p) {
    return p && p->model ? p->model->GetName() : nullptr;
}

const char* TypeNameOf(const OrnProp* p) {
    return p && p->descriptor ? p->descriptor->name : nullptr;
}

// Frame rows turned by R (rows times R), the translation kept.
void TurnAxes(Matrix* m, const OrnVector3& axis, float angle) {
    Matrix r;
    r.SetRotateAroundAxis(axis, angle);
    Matrix turned;
    turned.Multiply3x3(m, &r);
    const OrnVector3 t = m->GetTranslation();
    *m = turned;
    m->SetTranslation(t);
}

} // namespace

// With player control off the null input is read instead; no input at all counts as not pressed.
bool RuskoRuvBoard::ThrustDown() const {
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    return in && in->current[kButtonThrust] != 0.0f;
}

// ---- the update, every state ----

void RuskoRuvBoard::Update() {
    const float dt = gUpdateTimeDelta;
    const RuskoRuvBoardDescriptor* t = Type();
    const bool ownCollision = collisionInfo.enabled;
    // The board's own collision is off until the end, so that the probes, rays and sweeps below do
    // not hit the board itself. The old value is put back, not simply true, so a board that was
    // disabled stays so; an early return in between would leave it off.
    collisionInfo.enabled = false;
    if (snapCamera) safeFrame = frame;
    movement.vel.y += dt * (onGround ? t->gravityGround : t->gravityAir);
    Mountable::Update();
    // Measured before Sounds and DuckMusic, which both read it.
    height = 0.0f;
    if (!movement.GetHeightAboveGround(&height)) height = 0.0f;
    Sounds();
    Trails();
    RestartCountdown(dt);
    // The sweep corrects the velocity before the position takes it, otherwise the board would move
    // into what it touched.
    Sweep(dt);
    // After more than ten contact updates in a row the board goes back to the last place where a
    // sweep was clear, with a small lift to free it. Only the position is restored; the frame
    // keeps its rotation.
    if (contactFrames > kStuckUpdates) {
        frame.SetTranslation(safeFrame.GetTranslation());
        movement.pos = safeFrame.GetTranslation();
        movement.vel = OrnVector3(0.0f, kStuckLift, 0.0f);
    } else {
        movement.pos += movement.vel * dt;
    }
    DuckMusic();
    collisionInfo.enabled = ownCollision;
    TraceChange();
}

// Tests this update's move with a sphere that starts 150 above the board, so ordinary ground under
// it is not taken for an obstacle. A clear sweep, or grinding, ends the contact and makes the
// present position the safe one.
void RuskoRuvBoard::Sweep(float dt) {
    const OrnVector3 start = frame.GetTranslation() + frame.GetYAxis() * kSweepAbove;
    OrnVector3 move = movement.vel * dt;
    OrnCollisionResult hit;
    hit.Init();
    const bool touched = OrnCollision_SweepSphereCollide(start, start + move, movement.radius, &hit,
                                                         ORN_COLLISION_ALL, 0);
    if (!touched || fsm.GetState() == kRuvGrinding) {
        lastHitProp = nullptr;
        contactFrames = 0;
        safeFrame.SetTranslation(frame.GetTranslation());
        return;
    }
    const OrnVector3 d = Normalise(hit.point - start);
    // Takes out the part of the move towards the contact and backs off 5 more. At 1/60 s, 600
    // units a second straight at a wall is a move of 10, which becomes -5, or 300 a second
    // backwards.
    move = move - d * Dot(move, d) - d * kContactBack;
    // Without a frame time there is no velocity to recover: it stays.
    if (dt > 0.0f) movement.vel = move * (1.0f / dt);
    OrnProp* prop = hit.info ? hit.info->owner : nullptr;
    // A lasting contact with the same prop, or with plain world geometry, is only counted, so one
    // crash causes one impact. The skier model is the exception and can be struck at every update.
    if (prop == lastHitProp && (!prop || !NameIs(ModelName(prop), kSkierModel))) {
        contactFrames++;
        return;
    }
    lastHitProp = prop;
    // movement.speed has not been refreshed since the velocity was cut above, so this still judges
    // the speed of the approach.
    if (prop && movement.speed > kImpactSpeed) Impact(prop);
    // Counted after Impact, which takes a count of 0 as the first touch for the bump sound.
    contactFrames++;
}

void RuskoRuvBoard::Impact(OrnProp* hit) {
    const char* model = ModelName(hit);
    if (NameIs(model, "prop_rock_valley01") || NameIs(model, "prop_rock_valley02")) {
        // A prop without a matrix puts its dust around the world's origin.
        const OrnVector3 at = hit->matrix ? hit->matrix->GetTranslation() : OrnVector3(0, 0, 0);
        FootDustParticleSystem* dust = gb.footDustParticleSystem;
        for (int i = 0; i < kDustParticles; i++) {
            OrnParticle* p = dust ? dust->CreateParticle() : nullptr;
            if (!p) continue;
            const float x = OrnRand_Float(-200.0f, 200.0f);
            const float y = OrnRand_Float(0.0f, 200.0f);
            const float z = OrnRand_Float(-200.0f, 200.0f);
            p->position.x = at.x + x;
            p->position.y = at.y + y;
            p->position.z = at.z + z;
            p->angle = OrnRand_Float(-kPi, kPi);
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            p->colour.x = 1.0f;
            p->colour.y = 0.8f;
            p->colour.z = 0.1f;
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->velocity.x = OrnRand_Float(-200.0f, 200.0f);
            d->velocity.y = OrnRand_Float(0.0f, 200.0f);
            d->velocity.z = OrnRand_Float(-200.0f, 200.0f);
            d->spin = OrnRand_Float(-0.628318548f, 0.628318548f);
            d->alphaScale = 1.4f;
            d->sizeScale = 0.1f;
        }
    }
    // Asked before the break: the sounds below are for a prop that was still whole.
    const Shatterable* breakable = dynamic_cast<const Shatterable*>(hit);
    // A prop that is no Shatterable counts as whole.
    const bool whole = !breakable || breakable->shatterState != kShatterGone;
    OrnMessage shatter{kMsgShatterNow};
    hit->Message(&shatter);
    const char* type = TypeNameOf(hit);
    int sound = -1;
    if (StartsWith(type, "TREE_CACTFRAG"))
        sound = whole ? kSoundCactus : -1;
    else if (StartsWith(type, "GRINDRAIL"))
        sound = whole ? kSoundRail : -1;
    else if (StartsWith(type, "ROCK_VALLEY"))
        sound = whole ? kSoundRock : -1;
    else if (contactFrames == 0)
        sound = kSoundBump;
    // -1 means silence: a breakable already gone, or a prop of another type that is not the first
    // thing touched in this contact.
    if (sound < 0) return;
    OrnVector3 at = matrix ? matrix->GetTranslation() : movement.pos;
    NyxSound_Play3d(sound, &at, 0, -1, 0.0f, 0.0f);
}

// ---- driving ----

void RuskoRuvBoard::Thrust(float dt) {
    const RuskoRuvBoardDescriptor* t = Type();
    // There is no ground test, so thrust works in the air as well. It acts in full at once, 1.65
    // times as strong during a boost; throttle ramps separately and feeds the engine sound.
    if (ThrustDown() && !(surfaceFlags & kSurfaceSink) && !exploded) {
        const float a = fSpeedBoostTime > 0.0f ? t->acceleration * kBoostThrust : t->acceleration;
        // Class-wide, because DrawFlames sizes the flames by it.
        fAcceleration = a;
        movement.accel = frame.GetZAxis() * -a;
        throttle = std::fmin(throttle + kThrottleRate * dt, kThrottleMax);
    } else {
        fAcceleration = 0.0f;
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        throttle = std::fmax(throttle - kThrottleRate * dt, 0.0f);
    }
}

void RuskoRuvBoard::Righting(float dt) {
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    const OrnVector3 y = frame.GetYAxis();
    const OrnVector3 c = RuvBoard_Cross(y, up);
    // The length of the cross product is the sine of the tilt. A tilt of 30 degrees gives 0.5, so
    // the board turns back at 3 * 0.524 = 1.57 radians a second, slowing as it levels; the cap at
    // 1 keeps rounding from feeding asin an invalid value.
    const float tilt = c.Magnitude();
    if (tilt > 0.01f) {
        TurnAxes(&frame, Normalise(c), kRightingRate * std::asin(std::fmin(tilt, 1.0f)) * dt);
    } else if (Dot(y, up) < 0.0f) {
        TurnAxes(&frame, frame.GetZAxis(), kUpsideDownSpin * dt);
    }
}

void RuskoRuvBoard::Probes() {
    onGround = false;
    surfaceFlags = 0;
    int hits = 0;
    const OrnVector3 x = frame.GetXAxis(), y = frame.GetYAxis(), z = frame.GetZAxis();
    for (int i = 0; i < kRuvProbes; i++) {
        const OrnVector3& o = probeOffsets[i];
        const OrnVector3 p = movement.pos + x * o.x + y * o.y + z * o.z;
        const OrnVector3 a = p + y * kProbeRise;
        OrnCollisionResult hit;
        hit.Init();
        // Each probe comes down from 200 above, so ground that has risen through the board is
        // still found. A probe that hits nothing keeps its own point, and in the air the frame
        // therefore holds its shape.
        if (OrnCollision_SweepSphereCollide(a, p, kProbeSphere, &hit, ORN_COLLISION_ALL,
                                            int(kProbeMask))) {
            hits++;
            probePoints[i] = hit.point;
            surfaceFlags |= hit.flags;
        } else {
            probePoints[i] = p;
        }
        // The ray reaches 20 below the probe, and a single hit is enough for onGround; landing
        // needs all three spheres.
        if (!onGround) {
            OrnCollisionResult ray;
            ray.Init();
            if (OrnCollision_RayCollide(a, p - y * kGroundReach, &ray, ORN_COLLISION_ALL, 0))
                onGround = true;
        }
    }
    movement.pos = (probePoints[0] + probePoints[1] + probePoints[2]) * (1.0f / 3.0f);
    if (hits == kRuvProbes) {
        // Speed into the ground is removed, but the clip is chosen by its value from before: -600
        // plays the soft landing, -1200 the hard one.
        const float vn = Dot(movement.vel, y);
        if (vn <= 0.0f) movement.vel -= y * vn;
        if (std::fabs(vn) > kHardLanding)
            PlayAnim(kRuvAnimHardLand, 1.0f, kLandBlend, true);
        else if (std::fabs(vn) > kSoftLanding)
            PlayAnim(kRuvAnimSoftLand, 1.0f, kLandBlend, true);
    }
    // The frame comes from the triangle: Z runs from the middle of probes 1 and 2 to probe 0, and
    // X is rebuilt last to be square to both. The order of the operands matters, since the
    // engine's negated Cross would point Y down.
    const OrnVector3 m = (probePoints[1] + probePoints[2]) * 0.5f;
    OrnVector3 nx = Normalise(probePoints[1] - m);
    const OrnVector3 nz = Normalise(probePoints[0] - m);
    const OrnVector3 ny = Normalise(RuvBoard_Cross(nz, nx));
    nx = Normalise(RuvBoard_Cross(ny, nz));
    frame.SetXAxis(nx);
    frame.SetYAxis(ny);
    frame.SetZAxis(nz);
    frame.SetTranslation(movement.pos);
}

void RuskoRuvBoard::PlaceModel(float smoothRate) {
    Matrix* m = ModelMatrix();
    if (!m) return;
    const float dt = gUpdateTimeDelta;
    const OrnVector3 y = frame.GetYAxis();
    // Only the up axis is smoothed, which softens bumps; heading and place follow the frame at
    // once. The bob keeps the model 20 to 40 above the frame.
    const OrnVector3 up = NyxMath_Smooth(m->GetYAxis(), y, smoothRate, dt);
    m->SetYAxis(up);
    NyxMath_BuildMatrixFromUp(m, up, frame.GetZAxis() * -1.0f);
    m->SetTranslation(frame.GetTranslation() + y * (kHover + kBob * std::sin(bobPhase)));
    MarkModelDirty();
}

void RuskoRuvBoard::Grip(float dt) {
    if (!onGround) return;
    const OrnVector3 z = frame.GetZAxis();
    OrnVector3 f = z * Dot(movement.vel, z);
    OrnVector3 s = movement.vel - f;
    // What the slide loses is added to the speed along Z, so a drift turns into forward motion. At
    // 1/60 s a slide of 100 gives q = 5: 95 sideways and 5 more along Z.
    const float q = kGripRate * s.Magnitude() * dt;
    f = f + Normalise(f) * q;
    s = s - Normalise(s) * q;
    movement.vel = f + s;
    movement.vel -= movement.vel * Type()->drag * dt;
}

void RuskoRuvBoard::BoostPads(float dt) {
    // Runs before the speed test so that a boost also expires on a slow board. Clamping to exactly
    // 0 matters, because the test for a new boost below compares with 0.
    if (fSpeedBoostTime > 0.0f) fSpeedBoostTime = std::fmax(fSpeedBoostTime - dt, 0.0f);
    if (!(movement.speed > kPadSpeed)) return;
    const OrnVector3 at = matrix ? matrix->GetTranslation() : movement.pos;
    for (int i = 0; i < speedBoostPadCount; i++) {
        OrnProp* pad = speedBoostPads[i];
        if (!pad || !pad->matrix) continue;
        const OrnVector3 padAt = pad->matrix->GetTranslation();
        if ((padAt - at).MagnitudeSquared() >= kPadReachSquared) continue;
        if (fSpeedBoostTime == 0.0f) {
            if (movement.speed > kPadAnimSpeed) {
                PlayAnim(kRuvAnimSpeedUp, 0.5f, kAnimBlend, true);
                OrnVector3 where = padAt;
                NyxSound_Play3d(kSoundPad, &where, 0, -1, 0.0f, 0.0f);
            }
        }
        // Renewed on every update within reach, even at speeds too low for the clip and sound;
        // those play only when no boost was running.
        fSpeedBoostTime = kBoostSeconds;
    }
}

void RuskoRuvBoard::Animations() {
    if (!animScript) return;
    OrnAnim* const* a = Type()->anims;
    OrnAnim* now = animScript->current.anim;
    const bool ended = (animScript->current.state & kAnimStateEnded) != 0;
    if (now && ended) {
        if (now == a[kRuvAnimTurnLeft]) PlayAnim(kRuvAnimTurningLeft, 1.0f, kAnimBlend, true);
        if (now == a[kRuvAnimTurnRight]) PlayAnim(kRuvAnimTurningRight, 1.0f, kAnimBlend, true);
        // Read again because PlayAnim may have changed the clip.
        now = animScript->current.anim;
    }
    if (now &&
        (now == a[kRuvAnimSpeedUp] || now == a[kRuvAnimSoftLand] || now == a[kRuvAnimHardLand])) {
        if (animScript->current.state & kAnimStateEnded)
            PlayAnim(kRuvAnimIdle, 1.0f, kAnimBlend, true);
        // Boost and landing clips play to their end; steering clips must not cut them off.
        return;
    }
    const float yawRate = movement.angVel.y;
    if (yawRate < -kTurnRate) {
        if (a[kRuvAnimTurnLeft] && now != a[kRuvAnimTurningLeft])
            PlayAnim(kRuvAnimTurnLeft, 1.0f, kAnimBlend, false);
    } else if (yawRate > kTurnRate) {
        if (a[kRuvAnimTurnRight] && now != a[kRuvAnimTurningRight])
            PlayAnim(kRuvAnimTurnRight, 1.0f, kAnimBlend, false);
    } else {
        PlayAnim(kRuvAnimIdle, 1.0f, kAnimBlend, false);
    }
}

void RuskoRuvBoard::DrivingUpdate() {
    const float dt = gUpdateTimeDelta;
    const RuskoRuvBoardDescriptor* t = Type();
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    Thrust(dt);
    if (onGround && in && in->current[kButtonBrake] != 0.0f && !exploded)
        movement.vel -= movement.vel * t->brakeSpeed * dt;
    if (surfaceFlags & kSurfaceSink) {
        // The pull stops once the fall is faster than 800, though one step can pass it: at 1/60 s,
        // -799 becomes about -864 before the damping.
        if (movement.vel.y > kSinkFloor) movement.vel.y -= kSinkPull * dt;
        movement.vel -= movement.vel * dt;
    }
    if (!exploded && in) movement.angVel.y += dt * t->rotationSpeed * in->stickX;
    movement.Update();
    if (!onGround) Righting(dt);
    // The turn comes before Probes, which places its points by the frame's axes.
    TurnAxes(&frame, frame.GetYAxis(), movement.angVel.y * dt);
    Probes();
    PlaceModel(kModelUpRate);
    Grip(dt);
    // A found rail has already switched the state, so the remaining driving steps are skipped for
    // this update.
    if (movement.speed > t->minGrindEntrySpeed && FindRail()) return;
    BoostPads(dt);
    bobPhase += kBobRate * dt;
    Animations();
    UpdateCamera();
}
