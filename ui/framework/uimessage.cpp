/*
 * Maps message names to ids and argument kinds, and carries events from layout text to delivery.
 * Both tables are indexed by message id and must stay in step with the enum. An event goes through
 * LoadLine, which pools names, then Resolve, which trades them for elements, and can then be sent;
 * Release gives back the names of an event that never got as far as Resolve.
 */
#include "ui/framework/uimessage.h"

#include <cstring>

#include "engine/core/str.h"
#include "ui/framework/uiobject.h"

const char* const UIMessageStrings[kUIMessageCount] = {
    "None",         "Reset",        "Show",       "Hide",      "Enable",     "Disable",
    "Activate",     "Deactive",     "Select",     "Deselect",  "SelectNext", "SelectPrevious",
    "SetSelection", "ChangeScreen", "PushScreen", "PopScreen",
};

const UIMessageArgType UIMessageArgTypes[kUIMessageCount] = {
    kUIArgNone, kUIArgNone,   kUIArgNone,   kUIArgNone, kUIArgNone, kUIArgNone,
    kUIArgNone, kUIArgNone,   kUIArgNone,   kUIArgNone, kUIArgNone, kUIArgNone,
    kUIArgInt,  kUIArgObject, kUIArgObject, kUIArgNone,
};

int UIMessage_FromName(const char* name) {
    if (!name) return 0;
    // An unknown word and "None" both end as 0, which Send treats as nothing to send.
    for (int i = 0; i < kUIMessageCount; i++)
        if (Str_CompareIgnoreCase(name, UIMessageStrings[i]) == 0) return i;
    return 0;
}

UIMessageArgType UIMessage_ArgType(int id) {
    return id >= 0 && id < kUIMessageCount ? UIMessageArgTypes[id] : kUIArgNone;
}

// A pooled name replacing an earlier one.
static void SetName(const char** field, const char* name) {
    if (*field) menuStrings.Remove(*field);
    *field = menuStrings.Add(name);
}

bool UIEvent::LoadLine(const char* eventName, OrnIniLine* line) {
    if (!line || !line->IsField(eventName)) return false;
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine(l)) {
        if (l->IsField("target")) {
            SetName(&targetName, l->GetString(0));
        } else if (l->IsField("message")) {
            // Has to come before "argument" in the block: while message is still 0 the kind is
            // none and an argument is dropped.
            message = UIMessage_FromName(l->GetString(0));
        } else if (l->IsField("argument")) {
            // Read by the kind of the message read so far.
            switch (UIMessage_ArgType(message)) {
            case kUIArgObject:
                SetName(&objectName, l->GetString(0));
                break;
            case kUIArgInt:
                intArg = l->GetInt(0);
                break;
            case kUIArgFloat: {
                float f = l->GetFloat(0);
                // The float travels as its bits in the integer field: 1.0 is stored as 0x3F800000,
                // not as 1.
                memcpy(&intArg, &f, sizeof(f));
                break;
            }
            default:
                break;
            }
        }
    }
    return true;
}

void UIEvent::Resolve(UIObject* owner) {
    if (targetName) {
        target = owner ? owner->Find(targetName) : nullptr;
        menuStrings.Remove(targetName);
        targetName = nullptr;
    }
    if (objectName) {
        // The name can be a leftover when a later "message" line changed the kind; it is then
        // released without being looked up.
        if (UIMessage_ArgType(message) == kUIArgObject)
            object = owner ? owner->Find(objectName) : nullptr;
        menuStrings.Remove(objectName);
        objectName = nullptr;
    }
}

int UIEvent::Send() {
    if (!target || message == 0) return -1;
    UIMessage m = {message, intArg, object};
    return target->Message(&m);
}

void UIEvent::Release() {
    if (targetName) menuStrings.Remove(targetName);
    if (objectName) menuStrings.Remove(objectName);
    targetName = objectName = nullptr;
}
