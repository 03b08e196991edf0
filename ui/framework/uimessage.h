// UI messages and events. A message is an id with an argument, delivered synchronously
// through the receiver's Message; an event is a message prepared in a layout file with a
// target element, sent when something happens to its owner. UI message ids are a number
// space of their own, apart from the messages between props.
#pragma once
#include "console/types.h"
#include "engine/core/ini.h"

class UIObject;

enum UIMessageId {
    kUIMessageNone = 0,
    kUIMessageReset = 1,
    kUIMessageShow = 2,
    kUIMessageHide = 3,
    kUIMessageEnable = 4,
    kUIMessageDisable = 5,
    kUIMessageActivate = 6,
    kUIMessageDeactive = 7,
    kUIMessageSelect = 8,
    kUIMessageDeselect = 9,
    kUIMessageSelectNext = 10,
    kUIMessageSelectPrevious = 11,
    kUIMessageSetSelection = 12,
    kUIMessageChangeScreen = 13,
    kUIMessagePushScreen = 14,
    kUIMessagePopScreen = 15,
    kUIMessageCount = 16,
    // A screen tells its UI system that it has finished leaving. It has no name.
    kUIMessageExitDone = 0x8001,
};

// The argument kind of each message.
enum UIMessageArgType { kUIArgNone = 0, kUIArgObject = 1, kUIArgInt = 2, kUIArgFloat = 3 };

extern const char* const UIMessageStrings[kUIMessageCount];
extern const UIMessageArgType UIMessageArgTypes[kUIMessageCount];

// The message's id from its layout name (without regard to case); 0 for an unknown word.
int UIMessage_FromName(const char* name);
// The argument kind of an id; none for ids outside the table.
UIMessageArgType UIMessage_ArgType(int id);

// An integer argument and an element argument are kept apart (never a pointer in 32 bits).
struct UIMessage {
    int id;
    int intArg;       // integer arguments (a float's bits for the float kind)
    UIObject* object; // element arguments
};

// A message prepared in a layout file. Until Resolve the target and an element argument
// are names pooled in the UI string table; after it they are elements (or null).
struct UIEvent {
    UIObject* target;
    const char* targetName;
    int message;
    int intArg;
    UIObject* object;
    const char* objectName;

    // False when the line's key is not eventName; otherwise reads the line's block.
    bool LoadLine(const char* eventName, OrnIniLine* line);
    // Looks the names up from the owner and releases them from the string table.
    void Resolve(UIObject* owner);
    // -1 and nothing sent without a target or with message 0; else the receiver's result.
    int Send();
    // Releases names that were never resolved (the owner is going away).
    void Release();
};
