// The companion's flight on its four foot jets, its teleport back beside its target (fade out,
// placement, fade in) and the minigame walk that only shows it; the jet, dust and teleport
// particles.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/render/model.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/rusko.h"
#include "game/physics/watervolume.h"

namespace {

const float kFlySpeed = 500.0f;
const float kFlightTime = 5.0f;
const float kGravity = -980.0f;

// Direction on the ground plane with length one. Vectors shorter than 0.001 give zero, which
// avoids a division by nearly nothing and makes the callers stand still when the target is
// straight above or below.
OrnVector3 HorizontalDir(const OrnVector3& v) {
    const OrnVector3 h(v.x, 0.0f, v.z);
    const float m2 = h.MagnitudeSquared();
    return m2 > 0.000001f ? h * (1.0f / std::sqrt(m2)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

// The comparison is exact because TestForGroundCollision reports a miss as a literal zero vector.
bool IsZero(const OrnVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

// ---- flying ----

void Rusko::State_FlyingInit() {
    flyTime = kFlightTime;
    airborne = 1;
    PlayAnim(kRuskoAnimFlyEntry, 0.5f, 0.25f);
    // Height is steered through hoverHeight during flight, and gravity would pull against it;
    // State_FlyingDeinit turns it on again.
    movement.gravity = 0.0f;
}

void Rusko::State_FlyingDeinit() {
    ruvSound.StopVoice();
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.gravity = kGravity;
}

// Sets the horizontal speed from the heading, then either cruises at hoverHeight or looks for a
// place to land, depending on flyTime. Animation, sound and particles follow the movement step,
// and the teleport test comes last.
void Rusko::State_FlyingUpdate() {
    // With an override target it comes in to 100 before stopping, otherwise it keeps 200 away.
    const float start = followOverride ? 100.0f : 200.0f;
    const float d = HeadingLength();
    const float s = d <= start ? 0.0f : SpeedFactor(d, start, 0.0f);
    const OrnVector3 dir = HorizontalDir(heading);
    movement.vel.x = dir.x * kFlySpeed * s;
    movement.vel.z = dir.z * kFlySpeed * s;
    flyTime -= gUpdateTimeDelta;
    const OrnVector3 pos = movement.pos;
    if (flyTime > 0.0f) {
        // Cruising: the wobble phases step per frame, not per second.
        wobble[0] += 0.1f;
        wobble[1] += 0.4f;
        wobble[2] += 0.2f;
        movement.accel = OrnVector3(1000.0f * std::sin(wobble[0]), std::sin(wobble[1]),
                                    1000.0f * std::sin(wobble[2]));
        // Something ahead: climb 5 a frame until the way is clear.
        if (RayCollide(pos, pos + dir * 100.0f))
            hoverHeight += 5.0f;
        else
            hoverHeight = followTarget->y + (followOverride ? 0.0f : 140.0f);
        // The height still missing is used as the wanted climb speed, approached in two half
        // steps. With 120 to climb from rest at 60 frames a second, k is 1 / 120 and vy becomes 1,
        // then about 1.99. The cap keeps a very long frame from overshooting.
        float k = 0.5f * gUpdateTimeDelta;
        if (k > 1.0f) k = 1.0f;
        float vy = movement.vel.y;
        vy += (hoverHeight - pos.y - vy) * k;
        vy += (hoverHeight - pos.y - vy) * k;
        movement.vel.y = vy;
    } else {
        // Landing: draw down to ground within 140 below, or cruise five seconds more.
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        const OrnVector3 g = TestForGroundCollision(140.0f);
        hoverHeight = g.y + 10.0f;
        // No ground is the zero vector; ground at height 0 (a floor there) is landed on.
        if (IsZero(g)) {
            flyTime = kFlightTime;
        } else if (pos.y != hoverHeight) {
            // A steady pull of 50 towards the ground point, whatever the distance; the length test
            // guards the division.
            OrnVector3 down = g - pos;
            const float len = down.Magnitude();
            if (len > 0.0f) movement.accel += down * (50.0f / len);
        }
    }
    movement.Update();
    // Clips change just at their end or loop point, so the entry is played out and the two loops
    // do not flicker when s hovers around 0.5.
    if (AnimEndedOrLooped()) {
        if (IsAnim(kRuskoAnimFlyEntry)) {
            PlayAnim(kRuskoAnimFlyLoop01, 1.0f, 0.25f);
        } else if (movement.contactFlags & kContactGround) {
            // Touching the ground ends the flight, whether or not the five seconds are over.
            // UpdateState then chooses what follows.
            wobble[0] = wobble[1] = wobble[2] = 0.0f;
            UpdateState();
        } else if (s >= 0.5f && IsAnim(kRuskoAnimFlyLoop01)) {
            PlayAnim(kRuskoAnimFlyLoop02, 1.0f, 0.25f);
        } else if (s < 0.5f && IsAnim(kRuskoAnimFlyLoop02)) {
            PlayAnim(kRuskoAnimFlyLoop01, 1.0f, 0.25f);
        }
    }
    // The state is asked again because UpdateState above may already have left flying, and the
    // sound must not start up afresh then.
    const bool play = !inCutscene && GetState() == kRuskoFlying &&
                      (IsAnim(kRuskoAnimFlyLoop01) || IsAnim(kRuskoAnimFlyLoop02));
    ruvSound.Update(31, true, play, this, nullptr, 0, -1);
    State_FlyingParticlesUpdate();
    if (GetState() != kRuskoTeleport && ShouldTeleport()) SetState(kRuskoTeleport, false);
}

// Shared with the teleport and play dead states whenever they hover. It burns a flame at each foot
// the model has and blows dust from the ground beneath.
void Rusko::State_FlyingParticlesUpdate() {
    for (int i = 0; i < 4; i++)
        if (model && footNodes[i] >= 0) EmitRocketFlames(model->GetNodeWorldPosition(footNodes[i]));
    const OrnVector3 start = movement.pos + OrnVector3(0.0f, 10.0f, 0.0f);
    OrnCollisionResult hit;
    hit.Init();
    // The ray starts 10 above the position and so reaches 190 below it; over anything deeper there
    // is no dust.
    if (!OrnCollision_RayCollide(start, start - OrnVector3(0.0f, 200.0f, 0.0f), &hit,
                                 ORN_COLLISION_ALL, 0))
        return;
    // Dust thins with height: 1.2 at the ground, 0.6 at 100 up, and from about 133 up the floor of
    // 0.4 holds.
    float strength = 1.2f * (1.0f - (movement.pos.y - hit.point.y) / 200.0f);
    strength = strength < 0.4f ? 0.4f : (strength > 1.2f ? 1.2f : strength);
    EmitDustKickUp(1, strength, hit.point);
}

void Rusko::EmitRocketFlames(const OrnVector3& p) {
    OrnParticleSystem* system = gb.rocketParticleSystem;
    if (!system) return;
    const float alpha = ModelAlpha();
    for (int i = 0; i < 2; i++) {
        OrnParticle* particle = system->CreateParticle();
        if (!particle) continue;
        particle->position = OrnVector4(p.x, p.y, p.z, 1.0f);
        particle->angle = OrnRand_Float(-kPi, kPi);
        OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(particle);
        // One draw a statement (several in one call's arguments come in the compiler's order): the
        // last component first, as the stored runs were made.
        const float vz = OrnRand_Float(-10.0f, 10.0f);
        const float vx = OrnRand_Float(-10.0f, 10.0f);
        data->velocity = OrnVector3(vx, -40.0f, vz);
        // A model that is fading at all gets far weaker flames: alpha 1 stays 1, but 0.9 already
        // gives 0.27.
        data->alphaScale = alpha < 1.0f ? alpha * 0.3f : alpha;
        data->spin = OrnRand_Float(-0.6283185f, 0.6283185f);
    }
}

// ---- teleport ----

void Rusko::State_TeleportInit() {
    // The companion's frame counts this down without resetting it here: after a second the
    // camera test fades the model out.
    lostSightTime = 1.0f;
    PlayAnim(kRuskoAnimIdle01, 1.0f, 0.25f);
}

// Gravity stays off when the companion leaves in the air, since flight needs it so. The model is
// made fully opaque in case the state ends in the middle of a fade, and -1 marks the lost-sight
// countdown as stopped.
void Rusko::State_TeleportDeinit() {
    if (!airborne) movement.gravity = kGravity;
    fadeTarget = fade = 1.0f;
    if (model) model->colour.w = 1.0f;
    lostSightTime = -1.0f;
}

// Runs in three phases told apart by the model's alpha and lostSightTime: hover or stand while
// fading out, search for a place once invisible, then leave the state when opaque again.
void Rusko::State_TeleportUpdate() {
    movement.Update();
    float water = 0.0f;
    if (WaterVolume::IsWithin(movement.pos, &water, nullptr)) {
        airborne = 1;
        hoverHeight = water + 50.0f;
        PlayAnim(kRuskoAnimFlyLoop01, 1.0f, 0.25f);
    }
    // With no ground within 280 below it takes to the air. A height of exactly zero is exempt and
    // counts as standing, even if the ray finds nothing.
    if (IsZero(TestForGroundCollision(280.0f)) && !airborne && movement.pos.y != 0.0f) {
        airborne = 1;
        hoverHeight = movement.pos.y + 50.0f;
        PlayAnim(kRuskoAnimFlyLoop01, 1.0f, 0.25f);
    }
    if (airborne) {
        movement.gravity = 0.0f;
        hoverHeight = followTarget->y + 200.0f;
        State_FlyingParticlesUpdate();
        if (!IsAnim(kRuskoAnimFlyLoop01)) PlayAnim(kRuskoAnimFlyLoop01, 0.5f, 0.25f);
    } else if (turning) {
        PlayAnim(kRuskoAnimWalk, 0.5f, 0.25f);
    } else {
        PlayAnim(kRuskoAnimIdle01, 1.0f, 0.25f);
    }
    EmitTeleportParticles();
    // The search waits until nothing can be seen, so the jump in position does not show. It tries
    // rings at one to four times the offsets and takes the first safe spot, which prefers places
    // close to the target.
    if (ModelAlpha() <= 0.0f) {
        for (int k = 1; k <= 4; k++)
            for (int i = 0; i < 9; i++) {
                // The last offset, straight up and aside, is not scaled by the ring.
                OrnVector3 c = *followTarget + kRuskoPlaceOffsets[i] * (i == 8 ? 1.0f : float(k));
                // Lifts the candidate by the body radius so that the test is made for the body's
                // centre and not for a point at the target's height.
                c.y += movement.radius;
                if (!IsPosSafe(c)) continue;
                heading = OrnVector3(0.0f, 0.0f, 0.0f);
                movement.pos = c;
                movement.Update();
                // Stops the countdown, which is also the condition for leaving the state below
                // once the model has faded in.
                lostSightTime = -1.0f;
                float height = 0.0f;
                // The overhead spot has nothing under it by design, and a spot more than 20 above
                // ground would start with a fall, so both begin airborne.
                if (i == 8 || (movement.GetHeightAboveGround(&height) && height > 20.0f))
                    airborne = 1;
                return;
            }
    }
    // Not yet faded out, or no safe spot (searched again next frame).
    if (lostSightTime == -1.0f && ModelAlpha() >= 1.0f) {
        movement.gravity = kGravity;
        // A bird chase that has taken over in the meantime is left alone.
        if (GetState() != kRuskoBirdChase) SetState(airborne ? kRuskoFlying : kRuskoIdle, true);
    }
}

// Scatters ten lights a frame over a sphere of radius 60 around a point 30 above the position.
// Angle a is measured from the z axis and b turns around it, and the opacity follows the model's
// fade.
void Rusko::EmitTeleportParticles() {
    OrnParticleSystem* system = gb.lightParticleSystem;
    if (!system) return;
    const OrnVector3 p = movement.pos;
    const float alpha = ModelAlpha();
    for (int i = 0; i < 10; i++) {
        const float a = OrnRand_Float(0.0f, 2.0f * kPi);
        const float b = OrnRand_Float(0.0f, 2.0f * kPi);
        OrnParticle* particle = system->CreateParticle();
        if (!particle) continue;
        const float r = 60.000004f;
        particle->position = OrnVector4(p.x + r * std::sin(a) * std::cos(b),
                                        p.y + r * std::sin(a) * std::sin(b) + 30.000002f,
                                        p.z + r * std::cos(a), 1.0f);
        particle->angle = OrnRand_Float(-kPi, kPi);
        particle->colour = OrnVector4(0.5f, 0.5f, 1.0f, 1.0f);
        OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(particle);
        data->sizeScale = OrnRand_Float(1.0f, 2.5f);
        data->alphaScale = 0.5f * alpha;
        data->spin = OrnRand_Float(-12.566371f, 12.566371f);
    }
}

// ---- minigame walk ----

void Rusko::State_MiniGameWalkInit() {
    // Stops the lost-sight countdown, so the companion is not faded out while the minigame shows
    // it.
    lostSightTime = -1.0f;
}

// There is no movement step here: position and yaw are taken as they stand and written into the
// matrix. Starting from identity drops any pitch or roll an earlier state left in it.
void Rusko::State_MiniGameWalkUpdate() {
    if (!matrix) return;
    matrix->SetIdentity();
    matrix->SetRotationYaw(movement.rot.y);
    matrix->SetTranslation(movement.pos);
    if (model) model->SetLocalToWorldDirty();
}

// The animation is chosen after the state change because the state's init picks none, and calling
// this again switches between walking and standing.
void Rusko::SetMiniGameWalk(bool walking) {
    SetState(kRuskoMiniGameWalk, false);
    PlayAnim(walking ? kRuskoAnimWalk : kRuskoAnimIdle01, 1.0f, 0.25f);
}
