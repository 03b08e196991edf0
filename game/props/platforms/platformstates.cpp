// The moving platform's frame: the rider bracket round the state's operation, the states
// (moving along the path or between waypoints, pausing, collapsing, sinking, the gust-driven
// raft), the rocket jets, the conveyor and the lift's wheel.
#include <cmath>

#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/props/platforms/platform.h"

namespace {

const int kSoundConveyor = 151;
const int kSoundJets = 159;
const int kSoundMoving = 517;
const int kGustSlot = 2;
const int kGustHeldButton = 6;
const int kGustShotButton = 7;
const float kGustHeldPush = 6500.0f;
// Thirty times the held push, because a shot pushes for a single update while the held button
// pushes again in each one.
const float kGustShotPush = 195000.0f;
const float kDriftSpeed = 6500.0f;
const float kCollapsePush = 980.0f;
const float kCollapseHold = 10.0f;
const float kSinkRate = 10.0f;
const float kBob = 0.25f;
const float kJetRangeSquared = 6250000.0f; // 2500 units
const float kRumbleSeconds = 0.5f;

Character* Hero() {
    return gb.HeroCharacter();
}

bool HeroDying() {
    return Hero_IsInDieState();
}

float DistanceSquared(const OrnVector3& a, const OrnVector3& b) {
    return (a - b).MagnitudeSquared();
}

} // namespace

// The state's work runs between BeginUpdate and EndUpdate, so anything that moves the platform
// belongs inside that pair. A flying platform leaves before it, and so also goes without the jets,
// the conveyor, the forced collision update and the moving sound.
void Platform::Update() {
    NyxProp::Update();
    if (state == kPlatformGustBusterFlying) return;
    platformObject.BeginUpdate();
    // Left out during a collapse, when UpdateCollapse drives platformObject's roll itself.
    if (state != kPlatformCollapse) platformObject.UpdateTilt();
    switch (state) {
    case kPlatformIdle:
        UpdateIdle();
        break;
    case kPlatformMoving:
        UpdateMoving();
        break;
    case kPlatformPaused:
        UpdatePaused();
        break;
    case kPlatformCollapse:
        UpdateCollapse();
        break;
    case kPlatformSinking:
        UpdateSinking();
        break;
    case kPlatformGustBusterControl:
        UpdateGustBusterControl();
        break;
    default:
        break;
    }
    platformObject.angles.y = movement.rot.y;
    platformObject.EndUpdate();
    UpdateJets();
    UpdateConveyor();
    if (gb.collisionManager && collisionInfo.item)
        gb.collisionManager->ForceUpdate(collisionInfo.item);
    // The state is tested after the switch, so a platform that stopped or started in this update
    // is already heard as such.
    movingSound.Update(kSoundMoving, false, domeCollision && state == kPlatformMoving, this,
                       nullptr, 0, 127);
}

void Platform::UpdateIdle() {
    if (Subtype() == kPlatformFloating) {
        if (platformObject.HasRiders()) {
            SetState(kPlatformSinking);
        } else {
            bobPhase += gUpdateTimeDelta;
            // The sine is a step added to the height, not an offset from a rest height: at a phase
            // of pi/2 the platform rises 0.25 in that update, and at 3pi/2 it drops 0.25.
            movement.pos.y += kBob * std::sin(bobPhase);
            if (matrix) matrix->SetTranslation(movement.pos);
        }
    }
    if (moveOnlyWhenRiderAttached && platformObject.HasRiders()) SetState(kPlatformMoving);
}

// True while the hero is within 200 of the platform on x and z and from 0 to 200 below it. For a
// platform at height 500 that means heights 300 to 500. A null platform gives false, so callers
// can pass linkedPlatform unchecked.
bool Platform::DorvinCollideWithElevator(Platform* p) const {
    if (!p || !Hero()) return false;
    const OrnVector3 h = Hero()->GetPosition();
    const OrnVector3& at = p->movement.pos;
    return std::fabs(h.x - at.x) <= 200.0f && std::fabs(h.z - at.z) <= 200.0f &&
           at.y - 200.0f <= h.y && h.y <= at.y;
}

// Past the last waypoint, the first path wraps to waypoint 1 and the second to the one after
// loopStart. With 5 waypoints and loopStart 2, waypoint 4 is followed by 1 on path 0 and by 3 on
// path 1.
void Platform::AdvanceWaypoint() {
    const int count = waypoints.count;
    int next = waypoints.current + 1;
    if (pathIndex == 1) {
        if (next >= count) next = loopStart + 1;
    } else if (next >= count) {
        next = 1;
    }
    waypoints.SetCurr(next);
}

void Platform::UpdateMoving() {
    NyxUniformSpline* path = CurrentPath();
    if (!path) {
        SetState(kPlatformIdle);
        return;
    }
    // The platform stays where it is, still in the moving state, while the hero dies.
    if (HeroDying()) return;
    const bool riders = platformObject.HasRiders();
    bool forward = true;
    // A platform that moves only under a rider runs its path backward once it is empty.
    // moveToStart sends it back even with riders aboard.
    if (moveOnlyWhenRiderAttached && !riders) forward = false;
    if (moveToStart) forward = false;
    PlatformDescriptor* d = Descriptor();
    if (d && d->stopWhenCollideWithDorvin) {
        // The hero under either lift holds this one still for the update, with the linked lift
        // brought level.
        if (DorvinCollideWithElevator(this) || DorvinCollideWithElevator(linkedPlatform)) {
            if (linkedPlatform) linkedPlatform->movement.pos.y = movement.pos.y;
            // The return comes before pathT is advanced, so the ride resumes from the same point
            // once the hero is clear.
            return;
        }
    } else if (linkedPlatform && descriptor && descriptor->firstInstance == this) {
        // Only the descriptor's first instance copies its height across, so two lifts linked to
        // each other do not both write.
        linkedPlatform->movement.pos.y = movement.pos.y;
    }
    if (domeCollision && riders) {
        SetCageActive(true);
        // The cage opens again for a hero more than 120 above the platform, even though riders are
        // still attached.
        if (Hero() && Hero()->GetPosition().y > movement.pos.y + 120.0f) SetCageActive(false);
    }
    if (!stopAtEveryWaypoint && !stopAtNextWaypoint) {
        pathT += (forward ? 1.0f : -1.0f) * steps[pathIndex] * gUpdateTimeDelta;
        // The backward run has reached the start. From idle, UpdateIdle sets a rider-driven
        // platform moving again when someone boards.
        if (pathT <= 0.0f) {
            if (gb.levelNumber == kLevelW6c) waypoints.SetCurr(2);
            moveToStart = false;
            SetState(kPlatformIdle);
            return;
        }
        if (pathT >= 1.0f) {
            pathT -= 1.0f;
            // With a loopStart, path 0 is a lead-in that is run once; from here on steps and
            // waypoints go by path 1.
            if (loopStart > 0 && pathIndex == 0) {
                waypoints.SetCurr(loopStart);
                pathIndex = 1;
            }
            if (!loop) {
                // Held at the far end: with a rider aboard each update passes 1 and is put back to
                // 1, and when the rider leaves the platform runs backward from there.
                if (moveOnlyWhenRiderAttached)
                    pathT = 1.0f;
                else
                    SetState(kPlatformIdle);
            }
            return;
        }
        movement.pos = PathPosition();
        // Within 3 units of the waypoint counts as reaching it. The next waypoint is chosen before
        // pausing; otherwise the platform would pause at the same one again as soon as it set off.
        if (pauseAtWaypointTime > 0.0f && waypoints.count >= 2 &&
            DistanceSquared(movement.pos, *waypoints.GetCurr()) < 9.0f) {
            AdvanceWaypoint();
            SetState(kPlatformPaused);
        }
    } else {
        // Stopping platforms ease straight to the waypoint and leave pathT alone. At speed 50 and
        // an update of 0.1, f is 0.025, so a gap of 100 becomes 97.5 and then 95.06. Easing never
        // quite arrives, so 5 units away is taken as there.
        float f = 0.005f * speed * gUpdateTimeDelta;
        if (f > 1.0f) f = 1.0f;
        const OrnVector3 target = *waypoints.GetCurr();
        movement.pos = movement.pos + (target - movement.pos) * f;
        movement.pos = movement.pos + (target - movement.pos) * f;
        if (DistanceSquared(movement.pos, target) <= 25.0f) {
            AdvanceWaypoint();
            // stopAtEveryWaypoint is left set, so such a platform also eases to its next waypoint
            // when it is started again.
            stopAtNextWaypoint = false;
            SetState(kPlatformIdle);
        }
    }
    if (createCircle) {
        float inverse;
        // The yaw follows the path's own direction at pathT, not the motion, so a platform running
        // backward does not turn round.
        const OrnVector3 v = path->GetMeasure(pathT, &NyxSpline_VelocityMixer, &inverse);
        const float target = NyxMath_GetYaw(v);
        movement.rot.y = NyxMath_SmoothToAngle(movement.rot.y, target, 9.0f, gUpdateTimeDelta);
    }
    PlaceMatrix();
    TreeHouseLift(forward);
}

// The lift's cable or wheel runs with the platform's speed and backward on the way back to the
// first waypoint. A looping lift is on its way back while it heads for waypoint 1; one that does
// not loop goes back by running its path backward, which the waypoint it heads for does not
// show: a fast lift never comes within 2 of the top waypoint, and one that moves only under a
// rider stops short of it.
void Platform::TreeHouseLift(bool travellingForward) {
    PlatformDescriptor* d = Descriptor();
    if (!animScript || !d || !d->forward || waypoints.count < 2) return;
    NyxUniformSpline* path = CurrentPath();
    if (!path) return;
    float inverse;
    const OrnVector3 v = path->GetMeasure(pathT, &NyxSpline_VelocityMixer, &inverse);
    const bool back = loop ? waypoints.current == 1 : !travellingForward;
    const float rate = back ? -0.2f : 0.2f;
    animScript->speed = v.Magnitude() * rate;
    // Moves the waypoint on after the speed has been set, so a change of direction shows from the
    // next update.
    if (DistanceSquared(movement.pos, *waypoints.GetCurr()) < 4.0f) {
        int next = waypoints.current + 1;
        if (next >= waypoints.count) next = 1;
        waypoints.SetCurr(next);
    }
}

void Platform::UpdatePaused() {
    // A negative time means a pause that does not end by itself.
    if (pauseAtWaypointTime < 0.0f) return;
    pauseTimer += gUpdateTimeDelta;
    if (pauseTimer < pauseAtWaypointTime) return;
    if (domeCollision) {
        // The cage is switched on just to test whether the hero would be caught in it. If so, the
        // platform stays paused and tests again next update, since the timer has already run out.
        // The cage goes off in both cases, and UpdateMoving raises it again for riders.
        SetCageActive(true);
        const bool caught = Hero() && Hero()->movement.IsInCollision(nullptr);
        if (!caught) SetState(kPlatformMoving);
        SetCageActive(false);
        return;
    }
    SetState(kPlatformMoving);
}

// Rocks the platform one way, then the other, then tips it over. The roll changes by a fixed angle
// per update, not by elapsed time: from level, the first tilt takes 6 updates of pi/64 to pass
// pi/12, and the swing back takes 12 more.
void Platform::UpdateCollapse() {
    float& roll = platformObject.angles.z;
    if (!collapseStarted) {
        collapseStarted = true;
        collapsePhase = kCollapseTilt;
        pauseTimer = 0.0f;
    }
    if (collapsePhase == kCollapseTilt) {
        roll += kPi / 64.0f;
        if (roll >= kPi / 12.0f) collapsePhase = kCollapseTiltBack;
    } else if (collapsePhase == kCollapseTiltBack) {
        roll -= kPi / 64.0f;
        if (roll <= -kPi / 12.0f) collapsePhase = kCollapseTipOver;
    } else if (roll <= kPi / 2.0f) {
        roll += kPi / 32.0f;
    }
    // The rocking stays near pi/12, so pi/4 is passed only while tipping over. Riders found then
    // start the hold, after which the platform returns to previousState; if there were none,
    // pauseTimer stays at 0 and this method does not end the collapse.
    if (roll > kPi / 4.0f && platformObject.HasRiders()) {
        // The hero is thrown off without being told; nobody is pushed without a hero.
        if (Hero()) {
            platformObject.Detach(Hero());
            Hero()->movement.vel.x += kCollapsePush;
        }
        pauseTimer = kCollapseHold;
    }
    if (pauseTimer > 0.0f) {
        pauseTimer -= gUpdateTimeDelta;
        if (pauseTimer <= 0.0f) SetState(previousState);
    }
}

void Platform::UpdateSinking() {
    if (platformObject.HasRiders()) {
        movement.pos.y -= kSinkRate * gUpdateTimeDelta;
    } else {
        movement.pos.y += kSinkRate * gUpdateTimeDelta;
        // An empty platform rises at the rate it sank and is set exactly to its starting height,
        // so repeated rides do not shift it.
        if (movement.pos.y >= movement.startPos.y) {
            movement.pos.y = movement.startPos.y;
            SetState(kPlatformIdle);
        }
    }
    if (matrix) matrix->SetTranslation(movement.pos);
}

// Ridden, the raft is pushed by the hero's gadget; left alone, it waits and then drifts back
// through its waypoints to the first. wasRidden carries over from the last update, so that
// boarding and leaving are each handled once.
void Platform::UpdateGustBusterControl() {
    if (platformObject.HasRiders()) {
        if (!wasRidden) {
            movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
            movement.drag = 0.8f;
            TraceNow(); // boarded
        }
        const bool was = collisionInfo.enabled;
        // The raft's own collision is off during its move, then returns to whatever it was before.
        collisionInfo.enabled = false;
        movement.Update();
        collisionInfo.enabled = was;
        Character* hero = Hero();
        // movement.Update has already used the last push, so it is cleared here and any new one
        // takes effect in the next update. Without this a single shot would go on pushing.
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        if (hero && Hero_WeaponSlot() == kGustSlot && hero->matrix) {
            const OrnVector3 facing = hero->matrix->GetZAxis();
            const NyxInput* in = Hero_Input();
            const bool held = in && in->current[kGustHeldButton] != 0.0f;
            if (held) {
                movement.accel = facing * (kGustHeldPush * gUpdateTimeDelta);
                movement.vel.y = 0.0f;
            } else {
                // A shot needs the button to have been up in the previous update, so holding it
                // down pushes once. It is looked at only while the held-push button is up.
                const bool pressed = in && in->current[kGustShotButton] != 0.0f &&
                                     in->previous[kGustShotButton] == 0.0f;
                Weapon* gadget = Hero_WeaponInHand();
                if (pressed && gadget && gadget->EnoughBatteryPowerToFire(1) &&
                    gadget->CanFire(1)) {
                    movement.accel = facing * (kGustShotPush * gUpdateTimeDelta);
                    movement.vel.y = 0.0f;
                }
            }
        }
        wasRidden = true;
        return;
    }
    if (waypoints.count < 2 || inTriggerArea) return;
    // The raft stands still during the wait, as movement.Update is not reached. Boarding freezes
    // the timer: leaving again first uses up the rest, then the block below starts a new wait of
    // 1.
    if (gustWaitTimer > 0.0f) {
        gustWaitTimer -= gUpdateTimeDelta;
        if (gustWaitTimer > 0.0f) return;
        if (!wasRidden) TraceNow(); // the wait is over: the drift home starts
    }
    if (wasRidden) {
        wasRidden = false;
        waypoints.SetNearest(movement.pos, false);
        movement.vel = Tools_NormaliseOrZero(*waypoints.GetCurr() - movement.pos) *
                       (kDriftSpeed * gUpdateTimeDelta);
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        // Boarding set a drag of 0.8; the drift home runs at a set speed and needs none.
        movement.drag = 0.0f;
        gustWaitTimer = 1.0f;
        TraceNow(); // left alone
        return;
    }
    const OrnVector3 target = *waypoints.GetCurr();
    if (DistanceSquared(movement.pos, target) <= 2500.0f) {
        // Within 50 units of the target, the raft stops if that is home, and otherwise heads for
        // the waypoint before it.
        if (SamePointAsFirst(target)) {
            if (movement.vel.MagnitudeSquared() > 0.0f) TraceNow(); // home
            movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
            movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            return;
        }
        waypoints.SetPrev();
    }
    const OrnVector3 to = *waypoints.GetCurr() - movement.pos;
    // A target practically at the raft's position gives no direction to head in, so it gets no
    // velocity.
    movement.vel = to.MagnitudeSquared() <= 1e-6f
                       ? OrnVector3(0.0f, 0.0f, 0.0f)
                       : Tools_NormaliseOrZero(to) * (kDriftSpeed * gUpdateTimeDelta);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    const u32 flags = movement.collisionFlags;
    // Bit 0 is cleared for this move alone, so flags of 5 become 4 and are then restored.
    movement.collisionFlags &= ~u32(1);
    movement.Update();
    movement.collisionFlags = flags;
}

// Compares positions, not indices, so a last waypoint placed exactly on the first also counts as
// home.
bool Platform::SamePointAsFirst(const OrnVector3& p) {
    const OrnVector3 first = *waypoints.GetFirst();
    return p.x == first.x && p.y == first.y && p.z == first.z;
}

void Platform::UpdateJets() {
    PlatformDescriptor* d = Descriptor();
    if (!d || !d->hasJets || !model || !matrix) return;
    // Comes before the distance test, so the sound is kept up to date even when the jets are too
    // far away to emit.
    jetsSound.Update(kSoundJets, false, true, this, nullptr, 0, 127);
    const OrnVector3 at = matrix->GetTranslation();
    if (!gb.sceneManager || DistanceSquared(at, gb.sceneManager->activePoint) > kJetRangeSquared)
        return;
    for (int i = 0; i < PlatformDescriptor::kJets; i++) {
        const int ref = d->jetRefPoints[i];
        if (ref < 0) continue;
        const OrnVector3 jet = model->GetRefPointWorldPosition(ref);
        // Collapsing, jets 1 and 3 smoke as it tilts back and tips over, jets 2 and 4 as it
        // first tilts and tips over.
        const bool odd = (i % 2) == 0;
        // i counts from 0 and the jets from 1, so i = 0 and i = 2 are the odd jets.
        const bool smoke =
            state == kPlatformCollapse &&
            (odd ? (collapsePhase == kCollapseTiltBack || collapsePhase == kCollapseTipOver)
                 : (collapsePhase == kCollapseTilt || collapsePhase == kCollapseTipOver));
        if (smoke)
            EmitRocketSmoke(jet);
        else
            EmitRocketFlames(jet);
    }
}

namespace {

// One jet's particles: the shared clock advances by the frame time on each call.
void EmitJet(OrnParticleSystem* system, const OrnVector3& at, float sizeFactor, float* clock,
             float* next, float interval) {
    if (!system || interval < 0.0f) return;
    *clock += gUpdateTimeDelta;
    // A long frame can owe several particles, and the loop makes them all. The due time moves on
    // before the particle is created, so one that cannot be had uses up its turn and is not
    // retried.
    while (*clock >= *next) {
        *next += interval;
        OrnParticle* p = system->CreateParticle();
        if (!p) continue;
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity.x = OrnRand_Float(&viewSeed, -10.0f, 10.0f);
        d->velocity.y = -60.0f;
        d->velocity.z = OrnRand_Float(&viewSeed, -10.0f, 10.0f);
        d->spin = OrnRand_Float(&viewSeed, -0.2f * kPi, 0.2f * kPi);
        d->sizeScale = sizeFactor;
    }
}

} // namespace

void Platform::EmitRocketFlames(const OrnVector3& at) {
    EmitJet(gb.rocketParticleSystem, at, 2.0f, &ruvClock, &ruvNext, ruvInterval);
}

void Platform::EmitRocketSmoke(const OrnVector3& at) {
    EmitJet(gb.smokePuffParticleSystem, at, 0.15f, &ruvClock, &ruvNext, ruvInterval);
}

void Platform::UpdateConveyor() {
    if (conveyorSpeed <= 0.0f) return;
    conveyorSound.Update(kSoundConveyor, false, true, this, nullptr, 0, 127);
    if (!platformObject.HasRiders() || !platformObject.IsDorvinAttached()) return;
    // Counts only while Dorvin is on the belt. Stepping off keeps the time so far, so the next
    // rumble may come sooner after he returns.
    conveyorRumbleTimer += gUpdateTimeDelta;
    if (conveyorRumbleTimer >= kRumbleSeconds) {
        conveyorRumbleTimer = 0.0f;
        OrnRumble_Play(InputDevices(0), 0.3f, 0.1f, 0.27f, 0, 4.0f);
    }
}

// Puts the platform where its current pathT says, which need not be the start: FindLowestPoint
// sets pathT to the lowest sample and then calls this.
void Platform::TeleportPlatformToSplineStartPos() {
    if (!CurrentPath()) return;
    movement.pos = PathPosition();
    PlaceMatrix();
}

// Samples the path at 41 points, from 0 to 1 in steps of 0.025, so the result is the lowest sample
// and a dip between two of them can be missed. On a level path the tie rule gives 1.
void Platform::FindLowestPoint() {
    NyxUniformSpline* path = CurrentPath();
    if (!path) return;
    float best = 0.0f, lowest = 0.0f;
    for (int i = 0; i <= 40; i++) {
        const float t = 0.025f * float(i);
        float inverse;
        const OrnVector3 p = path->GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
        // A later sample wins a tie.
        if (i == 0 || p.y <= lowest) {
            lowest = p.y;
            best = t;
        }
    }
    pathT = best;
    TeleportPlatformToSplineStartPos();
}
