// The pirate shooting's water cannon: a turret of fixed limits whose one shown part is the
// pirate cannon, firing its own five water cannonballs on a fresh press of button 6.
#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/minigames/pirateshooting.h"
#include "game/vehicles/watercannonball.h"

namespace {

// A Turret is fitted out here for the minigame. The descriptor finds the skeleton nodes and sets
// the limits, and the cannon adds a pool of balls made in LoadDone, the firing and the drawing.
// Enter and leave messages switch it between mounted and idle; only the mounted update looks at
// the fire button. Fire takes a ball whose state is free, so a shot depends on an earlier one
// having finished once the pool is in use.
const char* const kNozzleNode = "z_PirateCannon_nossle";
const char* const kMuzzleNode = "z_Cannon_Node";
const char* const kCannonPart = "m_prop_Cannon_Pirate";
const char* const kBallType = "WaterCannonBall";
const int kFireButton = 6;
const float kBallSpeed = 4000.0f;

// Every sub-object hidden but the cannon's own part.
void ShowOnlyCannon(Model* model) {
    if (!model) return;
    // When the model has no such part the index is negative and everything stays hidden.
    const int part = model->GetSubObjectIndex(kCannonPart);
    for (int k = 0; k < model->GetNmbrOfSubObjects(); k++)
        model->EnableSubObject(k, false);
    if (part >= 0) model->EnableSubObject(part, true);
}

} // namespace

void MGPirateCannonDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    turretNode = animation ? animation->GetNodeIndex(kNozzleNode) : -1;
    targetNode = animation ? animation->GetNodeIndex(kMuzzleNode) : -1;
    turnRate = 1.0f;
    // The limits are in radians: pitch from -36 to about 25.7 degrees, yaw 72 degrees to either
    // side.
    minPitch = -0.6283185f;
    maxPitch = 0.4487990f;
    minYaw = -1.2566371f;
    maxYaw = 1.2566371f;
    ShowOnlyCannon(model);
    if (turretNode < 0 || targetNode < 0)
        OSReport("Warning: MGPirateCannon %s: the model's skeleton has no \"%s\" or \"%s\"; the "
                 "cannon does not turn, and fires from its own place\n",
                 name ? name : "?", kNozzleNode, kMuzzleNode);
}

void MGPirateCannon::Init() {
    Turret::Init();
    // The slots are null until LoadDone fills them, and a slot whose ball could not be made stays
    // null, so each use of a ball tests for it.
    for (WaterCannonBall*& b : balls)
        b = nullptr;
}

void MGPirateCannon::LoadDone() {
    Turret::LoadDone();
    OrnSceneManager* scene = gb.sceneManager;
    bool missing = false;
    for (WaterCannonBall*& b : balls) {
        b = OrnPropCreation_AsBuilt<WaterCannonBall>(scene ? scene->CreateProp(kBallType)
                                                           : nullptr);
        missing = missing || !b;
    }
    if (missing)
        OSReport("Warning: MGPirateCannon: no %s type; the cannon fires fewer balls\n", kBallType);
    // The cannon runs on while a cutscene plays.
    groupMask &= ~u32(kMountCutsceneRestGroup);
}

void MGPirateCannon::Reset() {
    Turret::Reset();
}

void MGPirateCannon::Update() {
    Turret::Update();
}

void MGPirateCannon::ShowCannonPart() {
    ShowOnlyCannon(model);
}

void MGPirateCannon::Draw() {
    // The sub-objects are set again before each draw, so a change made to them since the last one
    // does not show.
    ShowCannonPart();
    if (model) model->Draw(nullptr);
    for (WaterCannonBall* b : balls)
        if (b) b->Draw();
}

void MGPirateCannon::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgEnterMountable:
        // Entering and leaving are handled here alone; these two messages are not passed on to
        // Turret.
        fsm.SetState(this, kTurretMounted);
        break;
    case kMsgLeaveMountable:
        fsm.SetState(this, kTurretIdle);
        break;
    default:
        Turret::Message(msg);
        break;
    }
}

void MGPirateCannon::Init_Idle() {
    Turret::Init_Idle();
}

void MGPirateCannon::Update_Idle() {
    Turret::Update_Idle();
}

void MGPirateCannon::Deinit_Idle() {
    Turret::Deinit_Idle();
}

void MGPirateCannon::Init_Mounted() {
    Turret::Init_Mounted();
}

void MGPirateCannon::Deinit_Mounted() {
    Turret::Deinit_Mounted();
}

void MGPirateCannon::Update_Mounted() {
    Turret::Update_Mounted();
    // While the player has no control the null input is read instead, so the button cannot fire
    // during the start or the countdown.
    const NyxInput* pad = gb.playerControlEnabled ? gb.input : gb.nullInput;
    // A shot needs the button down now and up in the frame before: readings of 0, 1, 1, 0 fire
    // once.
    if (pad && pad->current[kFireButton] != 0.0f && pad->previous[kFireButton] == 0.0f) Fire();
}

// The first free ball leaves the muzzle node along its direction at 4000 units a second. With none
// free the result is false and the press is lost, not kept for later.
bool MGPirateCannon::Fire() {
    const OrnVector3 from = GetTargetNodePos();
    const OrnVector3 speed = GetTargetNodeDir() * kBallSpeed;
    for (WaterCannonBall* b : balls) {
        if (!b || b->state != kBallFree) continue;
        b->Spawn(from, speed, nullptr);
        return true;
    }
    return false;
}
