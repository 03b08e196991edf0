// The hero's health rules: a hit, the two death states, the smoke of a lava death, the
// restart at the last restart point and the placing of the hero anywhere.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/input/rumble.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/collectable.h"
#include "game/hero/herohudface.h"
#include "game/hero/herominigameface.h"
#include "game/hero/rusko.h"

namespace {

const int kFullHealth = 3;
const float kInvulnerableAfterHit = 2.5f;
// Counts down through both death states: DieUpdate hands over once less than kDieWaitTime is left,
// and DieWaitUpdate uses up the rest. A fall starts at 1.5 and so leaves the first state on its
// first update.
const float kDieTime = 3.0f;
const float kDieWaitTime = 1.5f;
const int kBatteryFloor = 50;
// The camera point of a restart without one stored: behind, beside and above the hero.
const float kRestartBack = 200.0f;
const float kRestartSide = 120.00001f;
const float kRestartUp = 200.0f;
// The camera point of SetPosition without one: behind and above.
const float kPlaceBack = 100.0f;
const float kPlaceUp = 100.0f;
// Sounds.
const int kSoundHitImpact = 6;
const int kSoundHitOther = 20;
const int kSoundSlowTurn = 10;
const int kSoundKnockDown = 198;
// Animation events of the death clips.
const int kEventSlowTurn = 3;
const int kEventKnockDown = 4;
// Hit rumbles.
const float kRumbleFrames = 3.0f;
const char kRumblePattern = 16;
const float kRumbleFrequency = 4.0f;
const float kRumbleShielded = 0.3f;
// The lava smoke.
const int kSmokeChance = 400;
const int kSmokeRange = 1024;
const int kAnimDeath = 20;

void TellEveryProp(int id) {
    if (!gb.sceneManager) return;
    OrnMessage m{id};
    gb.sceneManager->SendMessage(&m, kPropClassAny, false, nullptr, 0.0f);
}

} // namespace

// Ends whatever the hit interrupts first, then decides whether it costs health. A hit during
// invincibility therefore still pops a rolling bubble, returns control from the companion and
// switches the duplicate off.
void Dorvin::DamageDorvin(bool impact, bool shieldable) {
    // 1 to 3 happen whatever protects him.
    if (bubble.state == Bubble::kRolling && bubble.pop == 0) bubble.pop = 1;
    if (controllingRusko) {
        FrontEnd_Hud_SlideOn(HudSliders(2), true);
        controllingRusko = 0;
        if (gb.companion) {
            OrnMessage end{kMsgRuskoControlEnd};
            gb.companion->Message(&end);
        }
        ReturnCameraToHero();
    }
    DuplicateEnable(false);
    // From here on a protected hero feels nothing. A running cutscene protects him too, unless it
    // is windowed.
    if (IsInvincible()) return;
    if (Cutscene::IsActive(-1) && !Cutscene::bWindowed) return;
    // An active shield absorbs the hit only if the hit is shieldable; others go through it.
    if (!shield.active || !shieldable) {
        invulnerableTime = kInvulnerableAfterHit;
        gb.gameStateData.DecDorvinHealth();
        FrontEnd_Hud_SlideOn(HudSliders(1), true);
        FlingZorVans();
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(impact ? kSoundHitImpact : kSoundHitOther, &at, 0, -1, 0.0f, 0.0f);
        // The length is three frames of the current update step, so 0.05 at a step of 1/60.
        OrnRumble_Play(InputDevices(0), 1.0f, 1.0f, kRumbleFrames * gUpdateTimeDelta,
                       kRumblePattern, kRumbleFrequency);
    } else {
        // An absorbed hit takes no health and starts no invulnerable time; it flashes the shield
        // and rumbles at 0.3 strength.
        shield.flashTime = Shield::kFlashTime;
        OrnRumble_Play(InputDevices(0), kRumbleShielded, kRumbleShielded,
                       kRumbleFrames * gUpdateTimeDelta, kRumblePattern, kRumbleFrequency);
    }
}

void Dorvin::DieInit() {
    Cutscene::StopAll();
    // The range is checked before indexing, as the current weapon can lie outside the five slots
    // or its slot can be empty.
    if (gadget.currentWeapon >= 0 && gadget.currentWeapon < 5 &&
        gadget.weapons[gadget.currentWeapon])
        gadget.weapons[gadget.currentWeapon]->ResetWeaponAfterDeath();
    // A plain fall keeps the clip he was already playing. A fall that is also a hazard death does
    // play the death clip.
    if (!(fallDeath && !hazardDeath)) SetAnim(&anm[kAnimDeath], 0.5f, 0.0f, 0);
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    FlingZorVans();
    // Invincibility spares the life and the HUD change, but the rest of the death and the restart
    // still run.
    if (!gb.invincible) {
        gb.gameStateData.DecDorvinLife();
        FrontEnd_Hud_UpdateValue(HudSliders(0));
        FrontEnd_Hud_SlideOn(HudSliders(1), true);
        FrontEnd_Hud_SlideOn(HudSliders(2), false);
    }
    TellEveryProp(kMsgHeroDied);
    dieTime = fallDeath ? kDieWaitTime : kDieTime;
    DuplicateEnable(false);
    controllingRusko = 0;
}

void Dorvin::DieUpdate() {
    Cutscene::StopAll();
    // A hazard death holds him where he is: without movement.Update neither gravity nor velocity
    // is applied.
    if (!hazardDeath) {
        movement.Update();
        if (animScript.CheckEvent(kEventSlowTurn)) {
            OrnVector3 at = GetPosition();
            NyxSound_Play3d(kSoundSlowTurn, &at, 0, -1, 0.0f, 0.0f);
        }
    }
    CheckOnLavaDeath();
    dieTime -= gUpdateTimeDelta;
    // The mask starts closing at the same moment as the state changes, so the remaining time
    // covers the closing before he is moved.
    if (fallDeath || dieTime < kDieWaitTime) {
        ScreenEffect::screenMask.SetState(ScreenMask::kClosing);
        SetState(kDorvinDieWait);
    }
}

void Dorvin::DieWaitUpdate() {
    Cutscene::StopAll();
    if (!hazardDeath) {
        movement.Update();
        if (animScript.CheckEvent(kEventKnockDown)) {
            OrnVector3 at = GetPosition();
            NyxSound_Play3d(kSoundKnockDown, &at, 0, -1, 0.0f, 0.0f);
        }
    }
    CheckOnLavaDeath();
    // Carries on from what DieUpdate left and does not start afresh. Everything below runs once,
    // on the frame the time reaches 0.
    dieTime -= gUpdateTimeDelta;
    if (dieTime > 0.0f) return;
    // Health and battery are put right before Restart, which refreshes the HUD values.
    gb.gameStateData.SetDorvinCurrentHealth(kFullHealth);
    MiniGameFace* game = MiniGame_Face();
    if (game && game->GetStatus() == kMiniGameStatusReady) game->Reset();
    ScreenEffect::screenMask.SetState(ScreenMask::kOpening);
    if (fallDeath && gb.camera) {
        OrnMessage pop{kMsgCameraPopLocked};
        gb.camera->Message(&pop);
    }
    // A floor and not a refill: 20 becomes 50, while 80 stays 80.
    if (gb.gameStateData.GetBatteryPower() < kBatteryFloor)
        gb.gameStateData.SetBatteryPower(kBatteryFloor);
    Restart();
}

// Smokes only while the ground under him is lava. It is called once per update of either death
// state, and about 39 percent of the calls (400 in 1024) try to make a particle.
void Dorvin::CheckOnLavaDeath() {
    if (!movement.ground || !(movement.groundResult.flags & kSurfaceLava)) return;
    if (OrnRand_Int(0, kSmokeRange) >= kSmokeChance) return;
    FootDustParticleSystem* dust = gb.footDustParticleSystem;
    // Either the system or a particle may be missing, and the smoke is then simply skipped.
    OrnParticle* p = dust ? dust->CreateParticle() : nullptr;
    if (!p) return;
    const OrnVector3 at = GetPosition();
    // One draw a statement (several in one call's arguments come in the compiler's order): the
    // last component first, as the stored runs were made.
    const float dz = OrnRand_Float(-10.0f, 10.0f);
    const float dx = OrnRand_Float(-10.0f, 10.0f);
    p->position = OrnVector4(at.x + dx, at.y, at.z + dz, 1.0f);
    p->colour = OrnVector4(0.4f, 0.3f, 0.3f, 1.0f);
    p->angle = OrnRand_Float(-ORN_PI, ORN_PI);
    // The sine and cosine are stored beside the angle and must be set with it.
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    const float vz = OrnRand_Float(-20.0f, 20.0f);
    // The upward range is well above the sideways one of 20 either way, so the smoke rises in a
    // narrow column.
    const float vy = OrnRand_Float(50.0f, 200.0f);
    const float vx = OrnRand_Float(-20.0f, 20.0f);
    d->velocity = OrnVector3(vx, vy, vz);
    d->spin = OrnRand_Float(-2.0f * ORN_PI, 2.0f * ORN_PI);
    d->sizeScale = OrnRand_Float(0.5f, 0.75f);
    d->alphaScale = OrnRand_Float(0.5f, 1.0f);
}

// A stored point of exactly (0, 0, 0) means that none was stored. The fallback is worked out from
// the restart direction: at the origin facing (0, 0, 1) it gives about (120, 200, -200), which is
// 200 behind, 120 beside and 200 above.
OrnVector3 Dorvin::RestartCameraPoint() const {
    const OrnVector3 stored(restartCameraPos.x, restartCameraPos.y, restartCameraPos.z);
    if (stored.x != 0.0f || stored.y != 0.0f || stored.z != 0.0f) return stored;
    const OrnVector3 f(restartDir.x, restartDir.y, restartDir.z);
    return OrnVector3(restartPos.x, restartPos.y, restartPos.z) +
           OrnVector3(-kRestartBack * f.x + kRestartSide * f.z, kRestartUp,
                      -kRestartBack * f.z - kRestartSide * f.x);
}

// The hero is put in place before the camera, the companion and the props are told, so that
// whoever looks at him while handling the restart finds him at the restart point.
void Dorvin::Restart() {
    SetState(kDorvinIdle);
    movement.Reset();
    movement.accel = movement.vel = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    const OrnVector3 pos(restartPos.x, restartPos.y, restartPos.z);
    const OrnVector3 dir(restartDir.x, restartDir.y, restartDir.z);
    movement.pos = pos;
    const float yaw = NyxMath_GetYaw(dir);
    movement.rot = OrnVector3(0.0f, yaw, 0.0f);
    // The target must match the new yaw, or he would begin turning back towards the old one.
    movement.targetYaw = yaw;
    if (matrix) {
        // Must come before the Z axis is set, because setting the rotation afterwards would
        // replace that axis.
        matrix->SetRotationPYR(OrnVector3(0.0f, yaw, 0.0f));
        // The Z axis is exactly the negated restart direction, tilt included.
        matrix->SetZAxis(dir * -1.0f);
        matrix->SetTranslation(pos);
    }
    if (model) model->SetLocalToWorldDirty();
    UpdateGameCamera();
    if (gb.camera) gb.camera->Restart(RestartCameraPoint());
    if (gb.companion) gb.companion->Restart();
    Collectable::RestartCollectables("HealthBonus");
    TellEveryProp(kMsgHeroRestarted);
    ReattachWeapon();
    FrontEnd_Hud_UpdateValue(HudSliders(1));
    FrontEnd_Hud_SlideOn(HudSliders(1), false);
    FrontEnd_Hud_UpdateValue(HudSliders(2));
    FrontEnd_Hud_SlideOn(HudSliders(2), false);
    actionIconTime = 0.0f;
}

// Places him without the effects of a restart: no message to the props, no collectables brought
// back and no HUD change. Clip 0 is restarted so that no pose carries over.
void Dorvin::SetPosition(const OrnVector3& pos, float yaw, OrnVector3* cameraPos) {
    SetState(kDorvinIdle);
    SetAnim(&anm[0], 1.0f, 0.0f, kSetAnimRestart);
    movement.pos = pos;
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.rot.y = movement.targetYaw = yaw;
    if (matrix) {
        matrix->SetRotationPYR(OrnVector3(0.0f, yaw, 0.0f));
        matrix->SetTranslation(pos);
    }
    if (model) model->SetLocalToWorldDirty();
    ReattachWeapon();
    UpdateGameCamera();
    if (!gb.camera) return;
    // A camera point from the caller is used as it is. Otherwise the point is derived from his Z
    // axis, which points behind him: at yaw 0 and the origin it is (0, 100, 100).
    if (cameraPos) {
        gb.camera->Restart(*cameraPos);
        return;
    }
    // The same yaw formula as in Dorvin_Frame, for a hero without a matrix.
    const OrnVector3 z =
        matrix ? matrix->GetZAxis() : OrnVector3(-std::sin(yaw), 0.0f, std::cos(yaw));
    gb.camera->Restart(pos + OrnVector3(kPlaceBack * z.x, kPlaceUp, kPlaceBack * z.z));
}
