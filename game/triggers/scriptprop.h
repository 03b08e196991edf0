// The script relay: one incoming "ScriptTrigger" (59) becomes up to eight outgoing event
// messages, "Message0" to "Message7", sent in order, so that one event drives several props.
// `ScriptProp` ("CLS_ScriptProp", plain OrnPropDescriptor) places one relay in a level; it has
// no model and no update of its own.
#pragma once
#include "engine/scene/prop.h"
#include "game/triggers/eventmessage.h"

enum { kScriptMessages = 8 };

class ScriptObject {
  public:
    EventMessage messages[kScriptMessages];
    bool active;  // forwards ScriptTrigger
    bool bActive; // "bActive": what Reset restores

    virtual ~ScriptObject() = default;
    virtual void Init();
    // "Message0" .. "Message7" blocks, then "bActive"; true when the line was one of them.
    virtual bool LoadLine(OrnIniLine* line);
    virtual void Resolve();
    virtual void Reset();
    // 51 and 52 switch the relay on and off. 59, while on, sends Message 0, 1, ... and stops
    // after the first that is not sent, so a gap ends the chain.
    virtual void Message(OrnMessage* message);
};

class ScriptProp : public OrnProp {
  public:
    ScriptObject script;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Reset() override;
    void Message(OrnMessage* message) override;
};
