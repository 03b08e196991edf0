// The ruv board's rail grinding: the search for a rail ahead while driving fast, the ride along
// it at the grind speed, the chain onto the next rail at its end, and the ways off it (flying off
// the end, a jump, a rail covered from above).
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/shatterable.h"
#include "game/vehicles/ruskoruvboard.h"

namespace {

// Takes the board from driving onto a rail and back. FindRail leaves the chosen rail in
// railTraverser, GrindingInit fixes the speed, and GrindingUpdate places the board at the
// traverser's point and then moves the traverser on for the next update. The last two rail props
// are remembered so that the board is not caught again by a rail it has just left. Both exits set
// the velocity themselves before returning to driving.
const float kSearchSquared = 40000.0f;
// The next rail of a chain must begin within 50 units, while the first search reaches 200.
const float kChainSquared = 2500.0f;
const float kMaxAcross = 0.3f; // |cos| of the widest angle between rail and travel (72.5 deg)
const float kCoverAbove = 150.0f;
const float kEntryGain = 1.2f;
const float kFlyOffLift = 700.0f;
const float kJumpLift = 2000.0f;
const float kAnimBlend = 0.25f;
const int kButtonThrust = 5;

OrnProp* OwnerOf(const NyxLineTraverser& t) {
    return t.prop ? t.prop->prop : nullptr;
}

// A rail whose prop is a breakable still standing (not gone, not flying apart).
bool Whole(const OrnProp* p) {
    const Shatterable* s = dynamic_cast<const Shatterable*>(p);
    return s && s->shatterState != kShatterGone && s->shatterState != kShatterShattering;
}

// Looks straight down from 150 above the point; anything hit on the way means there is no room for
// the board.
bool Covered(const OrnVector3& at) {
    OrnCollisionResult hit;
    hit.Init();
    return OrnCollision_RayCollide(at + OrnVector3(0.0f, kCoverAbove, 0.0f), at, &hit,
                                   ORN_COLLISION_ALL, -2);
}

// 0 counts as forward, so the result can be used as a factor without stopping the ride.
float Sign(float d) {
    return d >= 0.0f ? 1.0f : -1.0f;
}

} // namespace

bool RuskoRuvBoard::FindRail() {
    NyxLineManager* lines = gb.lineManager;
    const OrnVector3 z = frame.GetZAxis();
    if (!lines || !lines->FindLine(movement.pos, kSearchSquared, z * -1.0f, -1.0f, &railTraverser,
                                   kLineGrind, lastRailLine))
        return false;
    OrnProp* owner = OwnerOf(railTraverser);
    if (!Whole(owner)) return false;
    const OrnVector3 r = railTraverser.GetPos();
    // The board faces -Z, so a positive result means that the rail point lies ahead of it.
    if (!(Dot(Normalise(movement.pos - r), z) > 0.0f)) return false;
    if (Covered(r)) return false;
    if (owner == lastRailProp || owner == prevRailProp) return false;
    prevRailProp = lastRailProp;
    lastRailProp = owner;
    lastRailLine = railTraverser.line;
    railDirection = railTraverser.GetDir();
    const float d = Dot(railDirection, z * -1.0f);
    grindDirection = Sign(d);
    // Only a rail running the board's way is entered: 60 degrees off gives 0.5 and passes, 80
    // degrees gives 0.17 and fails, and a rail pointing backwards is refused.
    if (grindDirection > 0.0f && std::fabs(d) > kMaxAcross) {
        fsm.SetState(this, kRuvGrinding);
        return true;
    }
    return false;
}

void RuskoRuvBoard::GrindingInit() {
    const RuskoRuvBoardDescriptor* t = Type();
    grindSpeed =
        std::fmin(std::fmax(kEntryGain * movement.speed, t->minGrindSpeed), t->maxGrindSpeed);
    PlayAnim(kRuvAnimGrindLoop, 1.0f, kAnimBlend, true);
    Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
}

void RuskoRuvBoard::GrindingDeinit() {
    PlayAnim(kRuvAnimIdle, 1.0f, kAnimBlend, true);
    // Undoes the push made in GrindingInit; the two must stay paired.
    Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
}

void RuskoRuvBoard::GrindingUpdate() {
    const float dt = gUpdateTimeDelta;
    // A rail that went away under the board (its line unregistered) ends the grind.
    if (!railTraverser.prop || !railTraverser.line) {
        fsm.SetState(this, kRuvDriving);
        return;
    }
    movement.pos = railTraverser.GetPos();
    frame.SetTranslation(movement.pos);
    // Z points against the travel, as in driving, whichever way the rail's own direction runs.
    const OrnVector3 z = railTraverser.GetDir() * -grindDirection;
    const OrnVector3 y = railTraverser.GetNormal();
    frame.SetZAxis(z);
    frame.SetYAxis(y);
    frame.SetXAxis(RuvBoard_Cross(y, z));
    const bool covered = Covered(railTraverser.GetPos());
    PlaceModel(1.0f);
    const float rest = railTraverser.Move(grindSpeed * grindDirection * dt);
    railDirection = railTraverser.GetDir();
    // The line may bend or run the other way after the move, so the sign is chosen again to keep
    // going the way the board was facing.
    grindDirection = Sign(Dot(railDirection, z * -1.0f));
    // A remainder means that the rail ended before the whole distance was used.
    if (rest != 0.0f) {
        const OrnVector3 end = railTraverser.GetPos();
        NyxLineManager* lines = gb.lineManager;
        const bool found = lines && lines->FindLine(end, kChainSquared, z * -1.0f, -1.0f,
                                                    &railTraverser, kLineGrind, lastRailLine);
        if (found && Whole(OwnerOf(railTraverser)) && !covered) {
            prevRailProp = lastRailProp;
            lastRailProp = OwnerOf(railTraverser);
            lastRailLine = railTraverser.line;
            railDirection = railTraverser.GetDir();
            grindDirection = Sign(Dot(railDirection, z * -1.0f));
            // The distance left over, along the new rail's way of travel.
            railTraverser.Move(std::fabs(rest) * grindDirection);
        } else {
            // railDirection still belongs to the old rail here, even if the search has changed the
            // traverser. At 1200 on a level rail the board leaves with 1200 along it and 700 up.
            movement.vel = railDirection * (grindDirection * grindSpeed);
            movement.vel.y += kFlyOffLift;
            prevRailProp = lastRailProp;
            lastRailProp = OwnerOf(railTraverser);
            lastRailLine = railTraverser.line;
            fsm.SetState(this, kRuvDriving);
            return;
        }
    }
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    // Needs a fresh press, because thrust is often still held from the approach and would
    // otherwise throw the board off at once.
    const bool pressed =
        in && in->current[kButtonThrust] != 0.0f && in->previous[kButtonThrust] == 0.0f;
    // A covered rail throws the board off with the same lift as a jump.
    if (pressed || covered) {
        prevRailProp = lastRailProp;
        lastRailProp = OwnerOf(railTraverser);
        lastRailLine = railTraverser.line;
        movement.vel = railDirection * (grindDirection * grindSpeed);
        movement.vel.y += kJumpLift;
        fsm.SetState(this, kRuvDriving);
    }
    UpdateCamera();
}
