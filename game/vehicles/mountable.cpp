/*
 * Carries a prop's life cycle through two layers. The mount layer ticks the subclass's state
 * machine after the prop's own update and turns two message ids into enable and disable. The
 * vehicle layer adds a movement object, which reads the lines the mount refuses, resets with it
 * and takes its place directly from the pop message. The shared matrix pointer comes from the
 * prop, or from the vehicle's own member when the prop has none.
 */
#include "game/vehicles/mountable.h"

#include "engine/render/blitter.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

MountableFace* Mountable_Face(Mountable* mount) {
    return mount;
}

static void FlameCorner(Blitter_TriStrip* v, const OrnVector3& p, float u, float w) {
    v->position[0] = p.x;
    v->position[1] = p.y;
    v->position[2] = p.z;
    v->colour[0] = v->colour[1] = v->colour[2] = v->colour[3] = 1.0f;
    v->u = u;
    v->v = w;
}

void Mount_DrawFlameQuad(const OrnVector3& a, const OrnVector3& b, const OrnVector3& c,
                         const OrnVector3& d) {
    // The corners zigzag: the triangles are a, b, c and b, c, d, so d lies opposite a. Passing
    // them in order round the edge would fold the quad.
    Blitter_TriStrip strip[4];
    FlameCorner(&strip[0], a, 0.0f, 0.0f);
    FlameCorner(&strip[1], b, 1.0f, 0.0f);
    FlameCorner(&strip[2], c, 0.0f, 1.0f);
    FlameCorner(&strip[3], d, 1.0f, 1.0f);
    strip[0].Draw(4, 1.0f);
}

void MountableDescriptor::Init() {
    NyxPropDescriptor::Init();
}

void MountableDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
}

void Mountable::Init() {
    NyxProp::Init();
    // No state until the subclass starts the machine on its table.
    fsm = ImmediateFSM<Mountable>();
    active = false;
}

bool Mountable::LoadLine(OrnIniLine* line) {
    return NyxProp::LoadLine(line);
}

void Mountable::LoadDone() {
    OrnProp::LoadDone();
    // After the instance's own lines have set the zone word.
    groupMask |= kMountCutsceneRestGroup;
}

void Mountable::Reset() {
    OrnProp::Reset();
    // No far mode for the type's props.
    if (descriptor) descriptor->cullRadius = 0.0f;
}

// The state's own update comes second, so it works on what NyxProp has already updated this frame.
void Mountable::Update() {
    NyxProp::Update();
    fsm.Update(this);
}

void Mountable::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgActivate:
        Enable();
        break;
    case kMsgDeactivate:
        Disable();
        break;
    default:
        NyxProp::Message(msg);
        break;
    }
}

void Vehicle::Init() {
    Mountable::Init();
    cameraFrame.SetIdentity();
    placed.SetIdentity();
}

bool Vehicle::LoadLine(OrnIniLine* line) {
    if (Mountable::LoadLine(line)) return true;
    return movement.LoadLine(line);
}

// Needs a descriptor that is a VehicleDescriptor; the cast does not check it.
MovementObjectDescriptor* Vehicle::MovementType() const {
    return &static_cast<VehicleDescriptor*>(descriptor)->movement;
}

void Vehicle::LoadDone() {
    Mountable::LoadDone();
    // A type without a model still has a matrix for the rider and the camera to follow.
    if (!matrix) matrix = &placed;
}

void Vehicle::Deinit() {
    Mountable::Deinit();
    movement.Deinit();
    // Cleared only when it points at this object's own member; a matrix from elsewhere is not
    // touched.
    if (matrix == &placed) matrix = nullptr;
}

void Vehicle::Reset() {
    Mountable::Reset();
    movement.Reset();
}

void Vehicle::MarkModelDirty() {
    if (model) model->SetLocalToWorldDirty();
}

void Vehicle::Message(OrnMessage* msg) {
    if (msg->id != kMsgPopMountable) {
        Mountable::Message(msg);
        return;
    }
    // The id alone vouches for the type, so 30 must only be sent with a Message_PopMountable.
    const Message_PopMountable* pop = static_cast<const Message_PopMountable*>(msg);
    movement.pos = Tools_Xyz(pop->position);
    movement.rot = Tools_Xyz(pop->rotation);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.Update();
}
