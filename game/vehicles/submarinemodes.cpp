// The submarine's two minigame modes: the giant-squid fight, where the minigame aims and
// drives the camera while the pad fires, and the ice-crystal gallery, where it stands still.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/hero/herominigameface.h"
#include "game/physics/gametools.h"
#include "game/vehicles/submarine.h"

namespace {

const float kFanKick = 31.4159279f;
// The aim point lies this far ahead of the hull before the minigame's offset is added.
const float kAimReach = 2500.0f;
const float kAimRate = 1.4f;
const float kQuarterTurn = 0.7853982f;
const float kShake = 50.0f;

} // namespace

void Submarine::Init_GiantSquidMiniGame() {
    // Drops the matrix that Driving's UpdateCamera set, so the chase view does not linger. The
    // lock pushed next is popped in the matching Deinit.
    Tools_SendMessage(gb.camera, kMsgCameraDropCustomMatrix);
    Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Submarine::Deinit_GiantSquidMiniGame() {
    Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
}

void Submarine::Init_MissileCommandMiniGame() {
    Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
    // Speed left from driving is cleared once here; this mode's update is empty and adds none.
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Submarine::Deinit_MissileCommandMiniGame() {
    Tools_SendMessage(gb.camera, kMsgCameraPopLocked);
}

void Submarine::Update_GiantSquidMiniGame() {
    const float dt = gUpdateTimeDelta;
    Tools_SendMessage(gb.camera, kMsgCameraDropCustomMatrix);
    // The same kick as forward thrust, so the propellers spin and bubble although the pad gives no
    // drive here.
    fanSpeed -= kFanKick * dt;
    // The minigame writes its aiming offset into the acceleration each frame.
    const OrnVector3 desired = movement.pos + Forward() * kAimReach + movement.accel;
    // At 60 updates a second k is about 0.012, and the two steps close some 2.3% of the gap, so
    // the aim trails the minigame's offset.
    const float k = std::fmin(1.0f, 0.5f * kAimRate * dt);
    OrnVector3 aim = Tools_Xyz(targetPoint);
    aim = aim + (desired - aim) * k;
    aim = aim + (desired - aim) * k;
    targetPoint = OrnVector4(aim.x, aim.y, aim.z, targetPoint.w);
    // The shot goes from the gun to the eased aim point, not straight ahead as in Driving, and is
    // held back during a cutscene.
    if (FirePressed() && !Cutscene::IsActive(-1))
        FirePulse(Tools_NormaliseOrZero(aim - FireOrigin()));
    // Touching bare level geometry does no harm: a wall or ceiling contact must have a prop, and
    // the ground must have an owner, reached through pointers that may be null.
    if ((movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) &&
        (movement.wallProp || movement.ceilingProp ||
         (movement.ground && movement.ground->info && movement.ground->info->owner))) {
        ShakeCameraMessage shake;
        shake.id = kMsgCameraShake;
        shake.Init(OrnVector3(kShake, kShake, kShake), false);
        Tools_SendMessage(gb.camera, &shake);
        Hero_Hurt(kHeroHurtImpact);
        MiniGameFace* games = MiniGame_Face();
        // Health is read after the hurt above. Below 1 the current minigame is told that it is
        // lost; with no current one, nothing is sent.
        if (games && gb.gameStateData.GetDorvinCurrentHealth() < 1) {
            if (OrnProp* current = games->CurrentProp()) {
                OrnMessage lost{kMsgSubMiniGameLost};
                current->Message(&lost);
            }
        }
        PlayHitSound();
    }
    const NyxInput* in = Submarine_Input();
    // The stick does not steer here; it swings the tail fin up to 45 degrees, and through it
    // PlaceModel leans the model.
    finBackTarget = (in ? in->stickX : 0.0f) * kQuarterTurn;
}

void Submarine::PutBack(const OrnVector3& at, float yaw) {
    const OrnVector3 rotation(0.0f, yaw, 0.0f);
    movement.pos = at;
    movement.rot = rotation;
    // Velocity and acceleration are zeroed before movement.Update, so that the step does not carry
    // the hull away from its new place. The matrix is then written from the same position and
    // heading, with pitch and roll at zero.
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.Update();
    if (matrix) {
        matrix->SetRotationPYR(rotation);
        matrix->SetTranslation(at);
    }
    if (model) model->SetLocalToWorldDirty();
}
