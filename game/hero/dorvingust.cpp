// The gust-buster state, in which the hero stands on a wind-driven raft or platform blowing
// his wind gadget and can only turn, and the cheat flight, which switches the camera's
// collision off while it lasts and carries a ridden mount along.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "game/camera/cameradebug.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

namespace {

const int kAnimIdle = 0;
const int kSecondaryFire = 7;
const float kSlipUphillShare = 0.1f;
const float kTurnMinWish = 0.01f;

} // namespace

void Dorvin::GustBusterInit() {
    SetAnim(&anm[kAnimIdle], 1.0f, 0.2f, 0);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Dorvin::GustBusterUpdate() {
    const NyxInput* in = GetInput();
    if (!in || in->current[kSecondaryFire] == 0.0f) SetState(kDorvinIdle);
    // The stick's wish relative to the camera only turns him.
    OrnVector3 v = GetDesiredVelocity();
    OrnVector3 slide;
    if (IsSurfaceSlippery(&slide)) {
        const float along = Dot(v, slide);
        v -= slide * (kSlipUphillShare * std::min(0.0f, along));
    } else if (movement.contactFlags & kContactGround) {
        v = v * movement.groundResult.normal.y;
    }
    if (v.Magnitude() > kTurnMinWish) movement.targetYaw = NyxMath_GetYaw(v);
    movement.Update();
    if (gadget.currentWeapon >= 0 && gadget.currentWeapon < 5 &&
        gadget.weapons[gadget.currentWeapon])
        gadget.weapons[gadget.currentWeapon]->Update();
}

void Dorvin::CheatFlightInit() {
    if (NyxCameraDebug* debug = NyxCameraCommon::GetDebug()) debug->bCameraCollision = false;
}

void Dorvin::CheatFlightUpdate() {
    if (!ride.mount) return;
    // The mount's matrix is its own, not a constant: the flight carries it along.
    if (Matrix* m = const_cast<Matrix*>(ride.mount->GetMatrix())) m->SetTranslation(GetPosition());
}

void Dorvin::CheatFlightDeinit() {
    if (NyxCameraDebug* debug = NyxCameraCommon::GetDebug()) debug->bCameraCollision = true;
}
