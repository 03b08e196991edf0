// What the well's wheels and the bridge's levers share: the magnet's shots that turn them, the
// two lights, the turning node and the plain draw.
#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/math/matrix.h"
#include "engine/render/model.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/core/globals.h"
#include "game/framework/gamecodes.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/levelscripts/wellbridge.h"

namespace {
// Kinds 2 and 3: the magnet's shots.
bool IsMagnetShot(int kind) {
    return kind == kProjectileSpiral || kind == kProjectileWarpBall;
}
} // namespace

void WellBridgeLightsDescriptor::Init() {
    NyxPropDescriptor::Init();
    // -1 stands for "no such light"; ShowLight passes over it.
    redLight = greenLight = -1;
}

void WellBridgeLightsDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Found once here and kept in the descriptor, where ShowLight reads them for each prop.
    redLight = model ? model->GetSubObjectIndex("m_prop_wtrwllighr_red") : -1;
    greenLight = model ? model->GetSubObjectIndex("m_prop_wtrwllighr_green") : -1;
    if (model && (redLight < 0 || greenLight < 0))
        OSReport("Warning: %s: the model lacks a light (\"m_prop_wtrwllighr_red\" or "
                 "\"_green\"); it is left out\n",
                 name ? name : "?");
}

void WellBridgeTurner::Init() {
    NyxProp::Init();
    // Area messages of the shots' class reach it.
    if (descriptor) descriptor->classMask = kPropClassTarget;
    turning = 0;
    currentAngle = targetAngle = 0.0f;
    position = 0;
    index = -1;
    bone = -1;
    solved = 0;
    red = true;
}

void WellBridgeTurner::LoadDone() {
    OrnProp::LoadDone();
    Animation* anim = model ? model->animation : nullptr;
    // -1 means there is nothing to turn. RotateNode then does nothing, but shots are still counted
    // and passed on to the objective.
    bone = anim ? anim->GetNodeIndex("z_bone1") : -1;
    if (bone >= 0)
        anim->EnableCustomMatrices(true);
    else if (model)
        OSReport("Warning: %s %d: the model has no node \"z_bone1\"; it does not turn\n",
                 descriptor && descriptor->name ? descriptor->name : "?", id);
    ShowLight(true);
}

void WellBridgeTurner::Reset() {
    OrnProp::Reset();
    currentAngle = targetAngle = 0.0f;
    position = 0;
    turning = 0;
    // The light follows the flag: red while unsolved, green once solved.
    solved = StartsSolved() ? 1 : 0;
    ShowLight(!solved);
    RotateNode();
}

// Exactly one of red and green is shown. The wish is noted in red even when there is no model to
// show it on. The indices come from the descriptor, so they are checked against this model's own
// count before use.
void WellBridgeTurner::ShowLight(bool redOn) {
    red = redOn;
    const auto* d = static_cast<const WellBridgeLightsDescriptor*>(descriptor);
    if (!model || !d) return;
    const int count = model->GetNmbrOfSubObjects();
    if (d->redLight >= 0 && d->redLight < count) model->EnableSubObject(d->redLight, redOn);
    if (d->greenLight >= 0 && d->greenLight < count) model->EnableSubObject(d->greenLight, !redOn);
}

void WellBridgeTurner::RotateNode() {
    Animation* anim = model ? model->animation : nullptr;
    if (bone < 0 || !anim) return;
    // Starts from identity each time, so the node's turn depends on currentAngle alone and not on
    // earlier frames.
    Matrix roll = Matrix::identity;
    roll.SetRotationRoll(currentAngle);
    anim->SetNodeMatrix(bone, &roll, false);
}

void WellBridgeTurner::Update() {
    NyxProp::Update();
    if (currentAngle == targetAngle) return;
    currentAngle += Rate() * gUpdateTimeDelta;
    // Turns run forwards only, so passing the target from below is the one way to finish. Nothing
    // is sent here: the objective was told when the turn began.
    if (currentAngle >= targetAngle) {
        currentAngle = targetAngle;
        turning = 0;
    }
    RotateNode();
}

// As a plain prop's draw without its level-of-detail switching: the model whole at the prop's
// alpha, near when within its type's draw distance.
void WellBridgeTurner::Draw() {
    OrnProp::Draw();
    if (!model || !descriptor) return;
    const OrnSceneManager* const* scene = NyxProp_Module().sceneManager;
    const float range =
        descriptor->maxDrawDist * (scene && *scene ? (*scene)->distanceScale : 1.0f);
    // Compares squares, which spares a square root.
    if (distanceSquared < range * range)
        model->flags |= Model::kNearCamera;
    else
        model->flags &= u8(~Model::kNearCamera);
    model->colour.w = alpha;
    OrnScene_ModelDraw(model, nullptr);
}

void WellBridgeTurner::OfferAim(Message_AquireWeaponTarget* aim) {
    aim->Check(this, matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f), 0.0f);
}

void WellBridgeTurner::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    if (msg->id == kMsgAquireWeaponTarget) {
        OfferAim(checked_cast<Message_AquireWeaponTarget*>(msg));
        return;
    }
    if (msg->id != kMsgProjectileCollision) return;
    auto* hit = checked_cast<Message_ProjectileCollision*>(msg);
    if (!IsMagnetShot(hit->projectileKind)) return;
    // Set before the turning test, so a shot that comes during a turn is absorbed too, though it
    // has no other effect.
    hit->handled = kProjectileAbsorbed;
    if (turning) return;
    const float step = 2.0f * kPi / float(Positions());
    turning = 1;
    position = (position + 1) % Positions();
    targetAngle = float(position) * step;
    // Starts one step below the target instead of at the old angle, so the wrap needs no special
    // case. With five positions the step is 1.2566; going from 4 to 0, the target is 0 and the
    // turn runs from -1.2566 up to it, still forwards.
    currentAngle = targetAngle - step;
    OrnProp* to = Objective();
    // From here on a solved puzzle hears nothing, though the wheel or lever has already begun to
    // turn.
    if (solved || !to) return;
    Message_TurnWheelPipes turn;
    turn.id = kMsgTurnWheelPipes;
    turn.index = index;
    to->Message(&turn);
}

// A null receiver is allowed, so callers needn't test for missing props. The message lives on the
// stack and is handled before the call returns, so the receiver must not keep the pointer.
void WellBridge_Send(OrnProp* to, int id) {
    if (!to) return;
    OrnMessage m{id};
    to->Message(&m);
}
