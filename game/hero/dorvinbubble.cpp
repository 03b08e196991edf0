// The bubble roll: the gum gadget's second mode wraps the hero in a bubble that rolls under
// the stick relative to the camera, bounces off walls, hops, and pops on a button, on
// anything that bursts it or when the state is left; the pop swells and dissolves the bubble,
// tells the props around, and gives the hero his movement back.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/collision/collision.h"
#include "engine/input/nyxinput.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

namespace {

const int kAnimBindPose = 49;
// The bubble: its centre above the feet and its scale at full size.
const float kBubbleCentre = 70.0f;
const float kBubbleScale = 0.8f;
// Growth per second of bubble.time, so the bubble reaches full size, 1, after a third of a second.
const float kGrowRate = 3.0f;
const float kGrowAlphaRef = 0.1f;
// The pop runs bubble.time on from 1 to kPopSize, 4, at 10 per second: about 0.3 seconds.
const float kPopRate = 10.0f;
const float kPopSize = 4.0f;
// The rolling movement.
const float kRollMaxSpeed = 1200.0f;
const float kRollDrag = 0.35f;
const float kRollBounce = 0.6f;
const float kRollDriveScale = 1.5f; // 750 per full stick, where walking asks 500
const float kGroundGravity = -1000.0f;
const float kAirGravity = -1900.0f;
const float kSlipBounce = 500.0f;
// The hop: a ray 80 down from the centre, ground within 10 below the bubble.
const float kHopRay = 80.0f;
const float kHopReach = 10.0f;
const float kHopSpeed = 500.0f;
// Small bounces die out.
const float kDampBelow = 150.0f;
const float kDamp = 0.75f;
const float kRollSoundSpeed = 10.0f;
const float kRollSoundStill = 1.0f;
const int kSecondaryFire = 7;
// Sounds.
const int kSoundBubbleStart = 81;
const int kSoundBubbleRoll = 82;
const int kSoundPop = 386;
const int kSoundHop = 446;
const int kSoundBounce = 447;
// The gum burst.
const int kPopParticles = 15;
const OrnVector4 kGumColour(1.0f, 0.5f, 1.0f, 1.0f);

} // namespace

// Writes the hero's own axes, scaled, straight into the model's placement. bubble.time is the size
// as well as the clock: 0.5 while growing gives a scale of 0.4, and the pop's final 4 gives 3.2.
void Dorvin::PlaceBubble() {
    if (!bubble.model) return;
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    const float s = kBubbleScale * bubble.time;
    Matrix& m = bubble.model->placement;
    m.SetIdentity();
    m.SetXAxis(x * s);
    m.SetYAxis(y * s);
    m.SetZAxis(z * s);
    m.SetTranslation(GetPosition() + OrnVector3(0.0f, kBubbleCentre, 0.0f));
    bubble.model->SetLocalToWorldDirty();
}

// Swaps the movement figures for those of the roll. What is changed here is put back by
// BubblePopUpdate, so a new setting needs its counterpart there.
void Dorvin::BubbleRollInit() {
    bubble.time = 0.0f;
    movement.maxSpeed = kRollMaxSpeed;
    movement.drag = kRollDrag;
    movement.bounce = kRollBounce;
    movement.steerRate = 0.0f;
    // Cleared for the roll only; the pop sets this bit again.
    movement.collisionFlags &= ~u32(kMoveLimitSlideRise);
    movement.vel.y = 0.0f;
    movement.EnableRolling(true);
    SetAnim(&anm[kAnimBindPose], 1.0f, 0.1f, 0);
    bubble.state = Bubble::kRolling;
    bubble.growing = 1;
    PlaceBubble();
    bubbleRollSound.Init(0.5f);
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kSoundBubbleStart, &at, 0, -1, 0.0f, 0.0f);
}

// Null is allowed, so callers can pass a contact's prop without testing it first.
void Dorvin::SendBurstQuestion(OrnProp* to, Message_BurstBubble* m) {
    if (to) to->Message(m);
}

// Grows the bubble, steers and moves it, then places the model and feeds the rolling sound. A pop
// is only requested here through bubble.pop; BubblePopUpdate carries it out.
void Dorvin::BubbleRollUpdate() {
    const float dt = gUpdateTimeDelta;
    if (bubble.growing) {
        // A finished pop leaves the threshold at 1, so it is lowered again for the next bubble.
        if (bubble.material) bubble.material->alphaRef = kGrowAlphaRef;
        bubble.time = std::min(1.0f, bubble.time + kGrowRate * dt);
        // The exact comparison holds because std::min returns 1.0f itself once the sum passes it.
        if (bubble.time == 1.0f) bubble.growing = 0;
    }
    const NyxInput* in = GetInput();
    if (bubble.state == Bubble::kRolling) {
        // Read before movement.Update() below, so these are the contacts from before this update's
        // move.
        const bool onGround = (movement.contactFlags & kContactGround) != 0;
        if (onGround) {
            OrnProp* under =
                movement.groundResult.info ? movement.groundResult.info->owner : nullptr;
            if (under) {
                // Sent on every update with ground contact, not just on the first touch.
                OrnMessage landed{kMsgLandingNotice};
                under->Message(&landed);
            }
            if (IsSurfaceSlippery(nullptr)) {
                // Three separate draws keep x, y and z in a fixed order; as arguments of one call
                // their order would be unspecified.
                const float rx = OrnRand_Float(-1.0f, 1.0f);
                const float ry = OrnRand_Float(-1.0f, 1.0f);
                const float rz = OrnRand_Float(-1.0f, 1.0f);
                // Adding the normal tilts the random direction away from the ground: on a flat
                // floor y lies between 0 and 2, never downwards.
                const OrnVector3 r = OrnVector3(rx, ry, rz) + movement.groundResult.normal;
                const float len = r.Magnitude();
                // Replaces the whole velocity with one of length 500; the test avoids dividing by
                // zero when the random part cancels the normal.
                movement.vel = len > 0.0f ? r * (kSlipBounce / len) : OrnVector3(0, 0, 0);
            }
        }
        const OrnVector3 drive = GetDesiredVelocity() * kRollDriveScale;
        movement.accel = drive;
        if (onGround) {
            // No drag while he still moves up or down, so bouncing along the ground does not cost
            // him rolling speed.
            movement.drag = movement.vel.y != 0.0f ? 0.0f : kRollDrag;
            movement.gravity = kGroundGravity;
        } else {
            movement.drag = 0.0f;
            movement.gravity = kAirGravity;
        }
        if (Dorvin_ButtonNewlyPressed(in, kDorvinJumpButton)) {
            const OrnVector3 centre = GetPosition() + OrnVector3(0.0f, kBubbleCentre, 0.0f);
            OrnCollisionResult hit;
            hit.Init();
            // A ray rather than the contact flag, so a hop also works just off the ground. It
            // starts 70 above the feet: ground 75 below the centre leaves a gap of 5, within the
            // 10 allowed.
            if (OrnCollision_RayCollide(centre, centre - OrnVector3(0.0f, kHopRay, 0.0f), &hit,
                                        ORN_COLLISION_ALL, 0) &&
                (hit.point - centre).Magnitude() - kBubbleCentre <= kHopReach) {
                movement.vel.y = kHopSpeed;
                OrnVector3 at = GetPosition();
                NyxSound_Play3d(kSoundHop, &at, 0, -1, 0.0f, 0.0f);
            }
        }
        // Applied once per update, not scaled by time: 100 becomes 75, then about 56. A fresh hop
        // of 500 is above the limit and keeps its full speed.
        if (std::fabs(movement.vel.y) <= kDampBelow) movement.vel.y *= kDamp;
        movement.Update();
        if (movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) {
            // One message goes round the wall, ceiling and ground props, and its burst answer is
            // read once after the last of them.
            Message_BurstBubble m;
            m.id = kMsgBurstBubble;
            SendBurstQuestion(movement.wallProp, &m);
            SendBurstQuestion(movement.ceilingProp, &m);
            if (movement.contactFlags & kContactGround)
                SendBurstQuestion(
                    movement.groundResult.info ? movement.groundResult.info->owner : nullptr, &m);
            if (m.burst) {
                bubble.pop = 1;
                EmitBubblePopParticles();
            }
        }
        if (Dorvin_ButtonNewlyPressed(in, kSecondaryFire)) {
            bubble.pop = 1;
            EmitBubblePopParticles();
        }
    }
    if (movement.contactFlags & kContactBounced) {
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(kSoundBounce, &at, 0, -1, 0.0f, 0.0f);
    }
    // After the move, so that the model sits at this update's position.
    PlaceBubble();
    const bool rolling = bubble.state == Bubble::kRolling && movement.speed > kRollSoundSpeed &&
                         std::fabs(movement.vel.y) < kRollSoundStill;
    bubbleRollSound.Update(kSoundBubbleRoll, true, rolling, this, nullptr, 0, -1);
}

// Sets the pop going however the roll ends. The pop's sound is played here and not where the roll
// requests the pop.
void Dorvin::BubbleRollDeinit() {
    bubble.pop = 1;
    EmitBubblePopParticles();
    bubbleRollSound.StopVoice();
    OrnVector3 at = GetPosition();
    NyxSound_Play3d(kSoundPop, &at, 0, -1, 0.0f, 0.0f);
}

// Does nothing until a pop is requested, then repeats on each update until the bubble has swollen
// to full pop size.
void Dorvin::BubblePopUpdate() {
    if (!bubble.pop) return;
    PlaceBubble();
    bubble.time = std::min(kPopSize, bubble.time + kPopRate * gUpdateTimeDelta);
    // Stays 0 up to normal size, then climbs: 2.5 gives 0.5 and 4 gives 1. The clamp covers a
    // bubble popped while still growing, whose time is below 1.
    if (bubble.material)
        bubble.material->alphaRef = std::clamp((bubble.time - 1.0f) / 3.0f, 0.0f, 1.0f);
    if (gb.sceneManager) {
        OrnMessage popped{kMsgBubblePopped};
        OrnVector3 at = GetPosition();
        // The pop's notice reaches enemies and targets within 70 x the size.
        gb.sceneManager->SendMessage(&popped, kPropClassEnemyTarget, false, &at,
                                     kBubbleCentre * bubble.time);
    }
    // The movement as the type has it.
    if (const MovementObjectDescriptor* d = movement.descriptor) {
        // Without a descriptor these four keep their rolling values.
        movement.gravity = d->gravity;
        movement.maxSpeed = d->maxSpeed;
        movement.drag = d->drag;
        movement.steerRate = d->steerRate;
    }
    movement.bounce = 0.0f;
    movement.collisionFlags |= kMoveLimitSlideRise;
    movement.EnableRolling(false);
    const int s = GetState();
    // A dying hero keeps his state, and so does a paralysed one below, though both get their
    // movement back.
    if (s != kDorvinDie && s != kDorvinDieWait) {
        const bool onGround = (movement.contactFlags & kContactGround) != 0;
        const int to = onGround ? kDorvinWalking : kDorvinJumping;
        // The comparison with the present state keeps him from entering the same state anew on
        // each update of the pop.
        if (s != to && s != kDorvinParalyzed) SetState(to);
    }
    // Only now does the bubble stop counting as rolling; std::min makes the equality exact.
    if (bubble.time == kPopSize) {
        bubble.time = 0.0f;
        bubble.state = Bubble::kNone;
        bubble.pop = 0;
    }
}

// Throws up to 15 pieces of gum from random heights within 100 above the feet, outwards and never
// downwards at the start.
void Dorvin::EmitBubblePopParticles() {
    SparkParticleSystem* goop = gb.goopParticleSystem;
    if (!goop) return;
    const OrnVector3 at = GetPosition();
    for (int i = 0; i < kPopParticles; i++) {
        OrnParticle* p = goop->CreateParticle();
        // No particle to be had: this piece is skipped and the rest are still tried.
        if (!p) continue;
        SparkParticleSystem::Motion* m = SparkParticleSystem::MotionOf(p);
        const OrnVector3 start = at + OrnVector3(0.0f, OrnRand_Float(0.0f, 100.0f), 0.0f);
        p->position = OrnVector4(start.x, start.y, start.z, 1.0f);
        p->size = OrnRand_Float(0.4f, 0.7f);
        p->colour = kGumColour;
        m->position = start;
        const float vx = OrnRand_Float(-400.0f, 400.0f);
        const float vy = OrnRand_Float(0.0f, 400.0f);
        const float vz = OrnRand_Float(-400.0f, 400.0f);
        m->velocity = OrnVector3(vx, vy, vz);
        p->angle = OrnRand_Float(0.0f, 2.0f * float(M_PI));
        // Stored beside the angle, so the three must be changed together.
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        // The spin and the spark's life value are drawn as for every spark; this system
        // turns its sparks by their flight and keeps its own life, so neither is stored.
        (void)OrnRand_Float(&viewSeed, -float(M_PI), float(M_PI));
        (void)OrnRand_Float(5.0f, 20.0f);
        m->baseSize = OrnRand_Float(1.0f, 2.0f);
        m->sizeJitter = 0.0f;
        m->surface = true;
    }
}
