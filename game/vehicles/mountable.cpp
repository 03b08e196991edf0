#include "game/vehicles/mountable.h"

#include "engine/scene/propdescriptor.h"
#include "game/triggers/eventmessage.h"

MountableFace* Mountable_Face(Mountable* mount) {
    return mount;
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
