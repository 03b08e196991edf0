/*
 * Gives a prop that can be landed on and pushed its answers to messages. The type holds four
 * bounce speeds, which Init fills and a valid line replaces as a set; a bounce message carries
 * them back to its sender. A move message goes to TryMove, which sweeps a sphere ahead of the
 * prop, then shifts it by the full vector or not at all and reports which. Messages it doesn't
 * know go on to the base class.
 */
#include "game/props/moveableprop.h"

#include <algorithm>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "game/physics/movementobject.h"

void MoveablePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    bounceSettings[0] = -50.0f;
    bounceSettings[1] = 300.0f;
    bounceSettings[2] = 400.0f;
    bounceSettings[3] = 1080.0f;
}

bool MoveablePropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (!line->IsField("bounceSettings")) return false;
    float v[4];
    bool whole = line->dataCount == 4;
    for (int i = 0; whole && i < 4; i++)
        whole = line->AsFloat(i, &v[i]);
    if (!whole) {
        OSReport("Warning: MoveableProp: \"bounceSettings\" takes four numbers; the line is "
                 "skipped\n");
        return true;
    }
    for (int i = 0; i < 4; i++)
        bounceSettings[i] = v[i];
    return true;
}

void MoveableProp::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgBounce: {
        Message_Bounce* bounce = static_cast<Message_Bounce*>(msg);
        const MoveablePropDescriptor* type = static_cast<const MoveablePropDescriptor*>(descriptor);
        if (!type) return;
        bounce->accepted = true;
        bounce->boost = type->bounceSettings[0];
        bounce->trickBoost = type->bounceSettings[1];
        bounce->minSpeed = type->bounceSettings[2];
        bounce->maxSpeed = type->bounceSettings[3];
        return;
    }
    case kMsgMove: {
        Message_Move* m = static_cast<Message_Move*>(msg);
        m->done = TryMove(m->move);
        return;
    }
    case kMsgAttached:
        attached = static_cast<Message_Attached*>(msg)->attached;
        return;
    case kMsgIsDangerous:
        static_cast<Message_IsDangerous*>(msg)->answer = false;
        return;
    default:
        NyxProp::Message(msg);
    }
}

bool MoveableProp::TryMove(const OrnVector3& v) {
    // A zero vector has no direction, and 1 / len below would divide by zero.
    if (!matrix || v.MagnitudeSquared() == 0.0f) return false;
    // The box's horizontal half size from the model's bounds; without a model, a point.
    float half = 0.0f, high = 0.0f;
    if (model && model->Data()) {
        const BoundingVolume& bv = model->Data()->bv;
        half = 0.5f * std::min(bv.size[0], bv.size[2]);
        high = 0.5f * bv.size[1];
    }
    // A sphere as wide as the box, swept from its middle by v plus the half size ahead, with
    // the block's own collision off and lifted clear of the floor it stands on.
    const OrnVector3 at = matrix->GetTranslation();
    const float len = v.Magnitude();
    const OrnVector3 dir = v * (1.0f / len);
    const float radius = std::max(1.0f, half * 0.9f);
    const OrnVector3 centre = at + OrnVector3(0.0f, std::max(high, radius + 2.0f), 0.0f);
    const bool was = collisionInfo.enabled;
    collisionInfo.enabled = false;
    OrnCollisionResult hit;
    hit.Init();
    // The extra length makes up for the sphere being narrower than the box. With half at 50 the
    // radius is 45, so a move of 10 sweeps 15 and the front ends at 15 + 45 = 60, just where the
    // box's face would be.
    const bool blocked = OrnCollision_SweepSphereCollide(centre, centre + v + dir * (half - radius),
                                                         radius, &hit, ORN_COLLISION_ALL, 0);
    collisionInfo.enabled = was;
    if (blocked) return false;
    SetPos(at + v);
    return true;
}
