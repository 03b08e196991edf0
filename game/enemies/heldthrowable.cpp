/*
 * Lets an enemy carry a throwable prop, lay it at a skeleton node, send it off and fade it. The
 * functions keep no state of their own; everything they change is in the prop. Nothing attaches
 * the prop to the node, so holding it must be repeated for as long as it should follow.
 */
#include "game/enemies/heldthrowable.h"

#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "game/enemies/enemy.h"
#include "game/enemies/pirate.h"
#include "game/framework/gameglobals.h"
#include "game/props/movers/throwableprop.h"

namespace {
const float kAlphaRate = 5.0f;
} // namespace

ThrowableProp* Enemy_MakeThrowable(const char* type, const char* owner) {
    return Pirate_MakeProp<ThrowableProp>(gb.sceneManager, type, owner);
}

bool Enemy_HoldAtNode(Enemy* holder, ThrowableProp* prop, int node) {
    if (!prop || !prop->model) return false;
    Matrix m;
    if (!holder->NodeMatrix(node, &m)) return false;
    // The node's matrix moves the holder's own points; the prop's origin goes to the node.
    const OrnVector3 at = holder->model->GetNodeWorldPosition(node);
    m.SetTranslation(at);
    prop->model->placement = m;
    prop->model->SetLocalToWorldDirty();
    prop->movement.pos = at;
    return true;
}

void Enemy_Throw(ThrowableProp* prop, const OrnVector3& direction, const OrnVector3& second,
                 float speed, bool secondIsPoint) {
    if (!prop) return;
    OrnVector4 aim(direction.x, direction.y, direction.z, 0.0f);
    OrnVector4 other(second.x, second.y, second.z, secondIsPoint ? 1.0f : 0.0f);
    Message_ThrowableProp m;
    // The message carries pointers to these local vectors, so they are good only until Message
    // returns.
    m.aim = &aim;
    m.second = &other;
    m.speed = speed;
    prop->Message(&m);
}

void Enemy_ThrowableAlpha(ThrowableProp* prop, float holderAlpha, bool holderDead) {
    if (!prop) return;
    const int state = prop->GetState();
    const bool free =
        state == kThrowableThrow ||
        ((state == kThrowableDeath || state == kThrowableDieAndDisable) && !holderDead);
    if (!free) {
        prop->alpha = holderAlpha;
        return;
    }
    float f = kAlphaRate * gUpdateTimeDelta;
    // Without the cap a frame longer than 0.2 s would overshoot 1: at 0.3 s the factor would be
    // 1.5.
    if (f > 1.0f) f = 1.0f;
    prop->alpha += (1.0f - prop->alpha) * f;
}
