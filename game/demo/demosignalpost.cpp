/*
 * Turns incoming messages into a lamp state, which lit records even when there is no model or lamp
 * to switch.
 */
#include "game/demo/demosignalpost.h"

#include "console/os/os.h"
#include "engine/render/model.h"
#include "game/triggers/eventmessage.h"

void DemoSignalPost::Init() {
    NyxProp::Init();
    lamp = -1;
    lit = false;
}

void DemoSignalPost::LoadDone() {
    NyxProp::LoadDone();
    lamp = model ? model->GetSubObjectIndex("lamp") : -1;
    // Must follow the lookup above, since ShowLamp switches nothing while lamp is -1.
    ShowLamp(false);
}

void DemoSignalPost::Reset() {
    NyxProp::Reset();
    ShowLamp(false);
}

void DemoSignalPost::Message(OrnMessage* msg) {
    // The base class gets every message, including those ignored below.
    NyxProp::Message(msg);
    if (msg->id < 0 || msg->id == kMsgCameraInTheWay) return;
    OSReport("signal: %s got %d\n", descriptor && descriptor->name ? descriptor->name : "?",
             msg->id);
    ShowLamp(msg->id != kMsgDeactivate);
}

void DemoSignalPost::ShowLamp(bool on) {
    lit = on;
    if (model && lamp >= 0) model->EnableSubObject(lamp, on);
}
