/*
 * Turns the event blocks of a level file into messages between props. LoadLine stores a message id
 * and a numeric target, Resolve turns that number into a prop once the level's props exist, and
 * Send delivers the message directly. An id of -1 or a null target is the common "not wired"
 * state, and Send answers false for either.
 */
#include "game/triggers/eventmessage.h"

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"

// The lookup stops at the null name, so that row must stay last, and a new row needs
// kEventMapStrings raised with it. Ids follow no order here: "LaserOn" is 167 and "LaserOff" 166.
const EventMapString EventMapStringTable[kEventMapStrings + 1] = {
    {"Activate", 51},
    {"Deactivate", 52},
    {"UpdateOn", 43},
    {"UpdateOff", 44},
    {"Open", 53},
    {"Close", 54},
    {"Opened", 55},
    {"Closed", 56},
    {"ZorVanSpawn", 24},
    {"PlatformStart", 119},
    {"PlatformStop", 120},
    {"PlatformStopAtWaypoint", 121},
    {"PlatformCollapse", 122},
    {"PlatformTeleportToStart", 125},
    {"PlatformMoveToStart", 126},
    {"LeverFunctional", 135},
    {"LeverNotFunctional", 136},
    {"ScriptTrigger", 59},
    {"PlatformEnterTriggerArea", 123},
    {"PlatformExitTriggerArea", 124},
    {"EnterTriggerArea01", 128},
    {"ExitTriggerArea01", 129},
    {"TutorialOnCrate", 141},
    {"TutorialOnLadder", 142},
    {"TutorialNearGlorb", 143},
    {"Reset", 42},
    {"Pickup", 58},
    {"WaterPipeBlocked", 150},
    {"WaterPipeUnblocked", 151},
    {"SteamOn", 152},
    {"SteamOff", 153},
    {"WaterValveOff", 156},
    {"LaserOn", 167},
    {"LaserOff", 166},
    {"EnterShuttleTriggerArea01", 169},
    {"ExitShuttleTriggerArea01", 170},
    {"EnterShuttleTriggerArea02", 171},
    {"ExitShuttleTriggerArea02", 172},
    {"EnterShuttleTriggerArea03", 173},
    {"ExitShuttleTriggerArea03", 174},
    {"EnterShuttleTriggerArea04", 175},
    {"ExitShuttleTriggerArea04", 176},
    {"EnterShuttleTriggerArea05", 177},
    {"ExitShuttleTriggerArea05", 178},
    {"EnterShuttleTriggerArea06", 179},
    {"ExitShuttleTriggerArea06", 180},
    {"EnemyEnterShuttleTriggerArea01", 181},
    {"EnemyEnterShuttleTriggerArea02", 182},
    {"EnemyEnterShuttleTriggerArea03", 183},
    {"EnemyEnterShuttleTriggerArea04", 184},
    {"EnemyEnterShuttleTriggerArea05", 185},
    {"EnemyEnterShuttleTriggerArea06", 186},
    {"SetShield", 164},
    {nullptr, 0},
};

int GetMessageIdFromString(const char* name) {
    if (!name) return -1;
    if (Str_CompareIgnoreCase(name, "none") == 0) return -1;
    for (const EventMapString* row = EventMapStringTable; row->name; row++)
        if (Str_CompareIgnoreCase(row->name, name) == 0) return row->id;
    // A misspelt name in a level file leaves an event unwired: say so, and send nothing.
    if (name[0]) OSReport("EventMessage: unknown message name \"%s\"\n", name);
    return -1;
}

void EventMessage::Init() {
    target = nullptr;
    id = -1;
    targetId = 0;
}

// A later block with the same key overwrites only the fields it contains. A line without an owner
// is still claimed, but nothing is read from it.
bool EventMessage::LoadLine(OrnIniLine* line, const char* key) {
    if (!line || !key || !line->IsField(key)) return false;
    OrnIni* ini = line->owner;
    if (!ini) return true;
    for (OrnIniLine* child = ini->GetSubLine(line); child; child = ini->PeekNextLine(child)) {
        if (child->IsField("Message"))
            id = GetMessageIdFromString(child->GetString(0));
        else if (child->IsField("TargetID"))
            targetId = child->GetInt(0);
    }
    ini->currentLine = line;
    return true;
}

// This overwrites target from targetId, so a receiver chosen with SetTarget has to be set after
// it; otherwise it is lost.
void EventMessage::Resolve() {
    target = targetId == -1 ? nullptr : OrnSceneManager::PropResolver_Resolve(targetId);
}

// The receiver handles the message before this returns, and the message lives on this stack frame,
// so a receiver must not keep the pointer. True means delivered, not that the receiver acted on
// it.
bool EventMessage::Send() {
    if (!target || id == -1) return false;
    OrnMessage message{id};
    target->Message(&message);
    return true;
}

// An unknown name still replaces the target but leaves the id at -1, so Send then sends nothing.
void EventMessage::SetTarget(OrnProp* prop, const char* messageName) {
    if (!prop) return;
    id = GetMessageIdFromString(messageName);
    target = prop;
}
