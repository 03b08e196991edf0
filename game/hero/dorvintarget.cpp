// What the hero aims at: each frame he asks the targetable props around him for the best aim
// point (message 41), turns his gadget arm and his head towards it and sets the direction his
// gadget fires in. Enemies ask the reverse: whether to attack the hero or his duplicate.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/math/matrix.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"

namespace {

// The query: to the targets within this range.
const float kTargetRange = 1300.0f;
// The bubble-gum gun lobs: it aims above the target's point.
const int kSlotBubbleGum = 3;
const int kSlotDuplicator = 4;
const float kBubbleGumAimRise = 50.0f;
// Straight ahead in the hero's model space, as seen from a target ahead of him.
const OrnVector3 kModelAhead(0.0f, 0.0f, 1.0f);

// The rotation of the frame with no translation, about the node's origin, as the node's
// custom matrix.
void SetNodeFrame(Animation* anim, int node, Matrix* frame) {
    Tools_TurnNodeAboutOrigin(anim, node, *frame, false);
}

} // namespace

void Dorvin_ArmFrame(const OrnVector3& lookDir, Matrix* out) {
    const OrnVector3 a(lookDir.z, lookDir.y, -lookDir.x);
    OrnVector3 y, z;
    if (a.y < 0.99f) {
        z = Tools_NormaliseOrSame(Dorvin_Cross(a, OrnVector3(0.0f, 1.0f, 0.0f)));
        y = Tools_NormaliseOrSame(Dorvin_Cross(z, a));
    } else {
        y = Tools_NormaliseOrSame(Dorvin_Cross(OrnVector3(1.0f, 0.0f, 0.0f), a));
        z = Tools_NormaliseOrSame(Dorvin_Cross(a, y));
    }
    out->SetIdentity();
    out->SetXAxis(a);
    out->SetYAxis(y);
    out->SetZAxis(z);
}

void Dorvin_HeadFrame(const OrnVector3& lookTargetDir, Matrix* out) {
    const OrnVector3 z = lookTargetDir;
    const OrnVector3 x = Tools_NormaliseOrZero(Dorvin_Cross(OrnVector3(0.0f, 1.0f, 0.0f), z));
    out->SetIdentity();
    out->SetXAxis(x);
    out->SetYAxis(Dorvin_Cross(z, x));
    out->SetZAxis(z);
}

OrnVector3 Dorvin_HeadLook(const OrnVector3& h) {
    if (h.z < 0.2f || h.y < -0.5f || h.y > 0.7f) return kModelAhead;
    return h;
}

OrnVector3 Dorvin_SmoothLook(const OrnVector3& previous, const OrnVector3& h) {
    return Tools_NormaliseOrZero(previous * 0.8f + h * 0.2f);
}

void Dorvin::LookAtTargets() {
    if (specialModel || !model || !model->animation || !matrix) return;
    Animation* anim = model->animation;
    const OrnVector3 forward = GetFacing();
    OrnVector3 origin = GetPosition();
    Message_AquireWeaponTarget query;
    query.InitHero(&origin, forward);
    OrnVector3 centre = origin;
    if (gb.sceneManager)
        gb.sceneManager->SendMessage(&query, kPropClassTarget, false, &centre, kTargetRange);
    if (!query.bestProp) {
        anim->SetNodeMatrix(weaponNode, nullptr, false);
        anim->SetNodeMatrix(headNode, nullptr, false);
        aimDir = OrnVector4(forward.x, forward.y, forward.z, 0.0f);
    } else {
        // World directions into the hero's model space.
        Matrix toModel;
        toModel.Inverse(matrix);
        const OrnVector3 target(query.bestPosition.x, query.bestPosition.y, query.bestPosition.z);
        Weapon* w = WeaponInHand();
        if (w && gadget.currentWeapon != kSlotDuplicator && weaponNode >= 0) {
            const OrnVector3 p = w->GetFirePos(0);
            OrnVector3 t = target;
            if (gadget.currentWeapon == kSlotBubbleGum) t.y += kBubbleGumAimRise;
            OrnVector3 aim = Tools_NormaliseOrZero(t - p);
            OrnVector3 h = toModel.TransformDirection(
                Tools_NormaliseOrZero(model->GetNodeWorldPosition(weaponNode) - target));
            // More than 60 degrees off his forward, as seen from the arm: straight ahead.
            if (Dot(h, kModelAhead) < 0.5f) {
                h = kModelAhead;
                aim = forward;
            }
            aimDir = OrnVector4(aim.x, aim.y, aim.z, 0.0f);
            lookDir = OrnVector4(h.x, h.y, h.z, 0.0f);
            Matrix frame;
            Dorvin_ArmFrame(h, &frame);
            SetNodeFrame(anim, weaponNode, &frame);
        }
        if (!faceAnimsBlocked && headNode >= 0) {
            const OrnVector3 h = Dorvin_HeadLook(toModel.TransformDirection(
                Tools_NormaliseOrZero(model->GetNodeWorldPosition(headNode) - target)));
            const OrnVector3 look =
                Dorvin_SmoothLook(OrnVector3(lookTargetDir.x, lookTargetDir.y, lookTargetDir.z), h);
            lookTargetDir = OrnVector4(look.x, look.y, look.z, 0.0f);
            Matrix frame;
            Dorvin_HeadFrame(look, &frame);
            SetNodeFrame(anim, headNode, &frame);
        }
    }
    // The arm layer plays over the body from the upper arm down until it ends.
    if (armAnimActive) {
        if ((armAnimScript.current.state & 3u) != 0)
            armAnimActive = 0;
        else if (bicepNode >= 0)
            armAnimScript.Animate(anim, bicepNode);
    }
}

Character* Dorvin::GetClosestTarget(const OrnVector3& pos) {
    if (!duplicate || (duplicate->groupMask & kGroupDisabled)) return this;
    if (duplicateActive) return duplicate;
    const float hero = (GetPosition() - pos).MagnitudeSquared();
    const float copy = (duplicate->GetPosition() - pos).MagnitudeSquared();
    return copy < hero ? static_cast<Character*>(duplicate) : this;
}
