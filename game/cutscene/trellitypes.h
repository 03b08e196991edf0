// The records a cutscene script is read into: sound bars, camera nodes and bars, events, and
// the actors with their paths and their six kinds of timed bars. Every table is allocated
// from the current heap (or the system allocator when there is none) and owned by the
// cutscene-script player; strings point into the player's parsed script.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "game/cutscene/envelope.h"
#include "game/framework/dropshadow.h"

class OrnAnimScript;
struct OrnAnim;

// A "MEM_SFX" or "DYNAMIC_SFX" line.
struct NyxTP_SoundBar {
    int start;
    int length;
    char* name;  // the line's field name as written
    int soundId; // memory sounds: the id in the loaded banks; dynamic sounds: -1
    int voice;   // memory sounds: the playing voice, -1 when none
};

// One block of "CAMERA_NODES": an eye path and a target path travelled under an envelope.
struct NyxTP_CameraNode {
    char* name;
    float fromFOV; // radians
    float toFOV;
    float nearPlane;
    float farPlane;
    NyxBasicEnvelope envelope;
    NyxUniformSpline eyeSpline;
    NyxUniformSpline targetSpline;
};

struct NyxTP_CameraBar {
    int start;
    int length;
    NyxTP_CameraNode* node; // null when "BarName" names no node
};

struct NyxTP_EventData {
    char* name;
    char* text; // cleaned in place
};

struct NyxTP_Event {
    int start;
    int length;
    NyxTP_EventData* data; // null when "BarName" names nothing
    bool breaker;
    bool fired;
};

// A path an actor can walk: position and rotation (pitch, yaw, roll) splines.
struct NyxTP_Path {
    char* name;
    float stride;
    bool aimAtPath;
    NyxBasicEnvelope envelope;
    NyxUniformSpline posSpline;
    NyxUniformSpline rotSpline;
};

// A bar as read, before its kind's resolver turns it into a record.
struct NyxTP_GenericBar {
    char* name;
    char* string;
    bool breaker;
    int start;
    int length;
};

struct NyxTP_VoiceBar {
    int start;
    int length;
    char* line; // the subtitle line
    bool breaker;
    int amplitudeCount;
    u8* amplitudes; // one loudness byte per frame from the bar's start; owned
    int subtitleSlot;
};

// A lips, head or body bar.
struct NyxTP_AnimBar {
    int start;
    int length;
    OrnAnim* anim; // null when the actor's script has no such animation
    float weight;
    bool breaker;
};

struct NyxTP_PosBar {
    int start;
    int length;
    NyxTP_Path* path; // null when the actor has no such path
};

struct NyxTP_Actor;

struct NyxTP_LookBar {
    int start;
    int length;
    char* name;
    NyxTP_Actor* target; // the actor named by the bar's name up to its first "_"
};

// The six bar kinds, in the order of the running indices and the resolver table.
enum {
    kTPVoice = 0,
    kTPLips,
    kTPHead,
    kTPBody,
    kTPPos,
    kTPLook,
    kTPBarKinds,
};

enum : u32 {
    kTPActorLitFromGround = 1,
    kTPActorDropShadow = 2,
};

struct NyxTP_Actor {
    char* name;
    int pathCount;
    NyxTP_Path* paths;
    OrnAnimScript* animScript; // null when the script failed to load: never posed or drawn
    int headAnimNode;
    int lipNode;
    int headNode;
    NyxTP_VoiceBar* voiceBars;
    int voiceBarCount;
    u8 lipLevel;
    NyxTP_AnimBar* lipsBars;
    int lipsBarCount;
    NyxTP_AnimBar* headBars;
    int headBarCount;
    NyxTP_AnimBar* bodyBars;
    int bodyBarCount;
    NyxTP_PosBar* posBars;
    int posBarCount;
    NyxTP_LookBar* lookBars;
    int lookBarCount;
    int running[kTPBarKinds]; // index of the running bar of each kind, -1 for none
    OrnVector3 lookDirection; // in model space
    OrnAnim* lastBodyAnim;
    float bodyBlend;
    u32 flags;
    DropShadowNodeList shadowList; // in use when its count is not 0

    // Sets the six running indices for a frame: the first bar containing it, except for
    // position bars, where the last one wins.
    void UpdateBars(int frame);
};

// Blocks of the cutscene tables: zero-filled, from the current heap or the system allocator.
void* TP_Alloc(int bytes);
void TP_Free(void* block);
