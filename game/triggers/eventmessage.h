// Event messages: the level designers' wiring between props. A prop holds one EventMessage
// per event it has (a trigger entered, a relay fired, ...), read from a nested block of its
// instance section: the message by name ("Message") and the receiver by its level-file ID
// ("TargetID"). When the event happens the owner calls Send, which hands the receiver a bare
// message carrying only the id.
#pragma once

class OrnIniLine;
class OrnProp;

// The message ids the framework's own props send and handle; they share the game's one
// message-id space.
enum {
    kMsgActivate = 51,
    kMsgDeactivate = 52,
    kMsgScriptTrigger = 59,
    kMsgFallDieEnter = 62,   // to the hero: he entered a fall-death volume
    kMsgFallDieExit = 63,    // to the hero: he left it
    kMsgTeleport = 144,      // Message_Teleport: move to the destination
    kMsgTeleportBlock = 145, // Message_Teleport to the partner: stay silent until left
};

struct EventMapString {
    const char* name;
    int id;
};

enum { kEventMapStrings = 53 };

// The designers' vocabulary: 53 rows, then a row with a null name.
extern const EventMapString EventMapStringTable[kEventMapStrings + 1];

// The id of the row whose name equals `name` without regard to case; -1 for a null name,
// for "none" in any case and for a name that is not in the table.
int GetMessageIdFromString(const char* name);

// One event's wiring. The loaded "TargetID" and the prop it resolves to are kept apart, so
// no ID is ever read as a pointer.
class EventMessage {
  public:
    OrnProp* target; // the receiver after Resolve, or none
    int id;          // the message id; -1: no message
    int targetId;    // "TargetID" as loaded; 0 when the block gives none

    void Init();
    // When the line's field is `key`: reads the block's "Message" (a later one wins) and
    // "TargetID" children, puts the ini's current line back on the key line and answers
    // true. Any other line: false, nothing changed.
    bool LoadLine(OrnIniLine* line, const char* key);
    // After all props of the level exist, while the prop resolver is valid. A TargetID of -1
    // gives no target without asking the resolver.
    void Resolve();
    // Delivers a bare message with the id to the target; false (nothing sent) without a
    // target or an id.
    bool Send();
    // For owners that pick the receiver at run time; a null prop changes nothing.
    void SetTarget(OrnProp* prop, const char* messageName);
};
