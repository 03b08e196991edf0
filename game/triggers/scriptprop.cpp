/*
 * Fans one incoming script trigger out to a list of event messages. ScriptProp passes loading,
 * resolving, resetting and messages on to its ScriptObject after the base class has had its turn.
 */
#include "game/triggers/scriptprop.h"

#include <cstdio>

#include "engine/core/ini.h"

void ScriptObject::Init() {
    for (EventMessage& m : messages)
        m.Init();
    active = true;
    bActive = true;
}

bool ScriptObject::LoadLine(OrnIniLine* line) {
    for (int i = 0; i < kScriptMessages; i++) {
        char key[16];
        snprintf(key, sizeof(key), "Message%d", i);
        if (messages[i].LoadLine(line, key)) return true;
    }
    // This changes only the stored setting; the relay itself follows it at the next Reset.
    return line->LoadBool("bActive", &bActive);
}

void ScriptObject::Resolve() {
    for (EventMessage& m : messages)
        m.Resolve();
}

void ScriptObject::Reset() {
    active = bActive;
}

void ScriptObject::Message(OrnMessage* message) {
    if (!message) return;
    switch (message->id) {
    case kMsgActivate:
        active = true;
        break;
    case kMsgDeactivate:
        active = false;
        break;
    case kMsgScriptTrigger:
        if (!active) break;
        // With Message0, Message1 and Message3 wired, only the first two are sent, because the
        // empty Message2 ends the loop. A target that did not resolve ends it in the same way.
        for (EventMessage& m : messages)
            if (!m.Send()) break;
        break;
    default:
        break;
    }
}

void ScriptProp::Init() {
    OrnProp::Init();
    script.Init();
}

bool ScriptProp::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return script.LoadLine(line);
}

void ScriptProp::Resolve() {
    OrnProp::Resolve();
    script.Resolve();
}

void ScriptProp::Reset() {
    OrnProp::Reset();
    script.Reset();
}

void ScriptProp::Message(OrnMessage* message) {
    OrnProp::Message(message);
    script.Message(message);
}
