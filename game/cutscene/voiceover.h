// Voice-over: single spoken lines outside cutscenes (hints, reactions, taunts, commentary).
// A line is a voice-over id, a row of voTable naming one part of a cutscene's recorded
// dialogue; its small sound bank is loaded from disc when the line is requested and unloaded
// when it has finished, so only one line's audio is ever in memory. At most one line speaks at
// a time and none while a cutscene is active; a second request is dropped (Play) or waits in
// a queue (PlayQueue).
#pragma once
#include "engine/core/math/vector.h"
#include "game/cutscene/ringqueue.h"

struct VoiceOverRow {
    int scene;
    int part;
    char speaker[3];
    u8 global; // the line belongs to the global cutscene set
};

enum { kVoiceOverRows = 81, kVoiceOverQueueSize = 5 };
extern const VoiceOverRow voTable[kVoiceOverRows];

// A position is copied when the line is asked for: callers pass vectors of their own stack
// frames, gone by the time the line's file has loaded.
struct VoiceOverQueueEntry {
    int id;
    bool placed; // pos holds the line's position; otherwise the line plays plain
    OrnVector3 pos;
};

class VoiceOver {
  public:
    static int iVoiceOver;    // the line whose file is loading, -1 none
    static int voice;         // the speaking line's voice, -1 none
    static int currentBankNr; // the current line's bank, -1 none
    static bool bPlaced;      // the line plays in 3D, at pos
    static OrnVector3 pos;    // a 3D line's position, copied from the caller's
    static bool bStopRequested;
    static RingQueue<VoiceOverQueueEntry> queue;

    static void Init();
    static void Deinit();
    static void Update();
    static void Play(int id, OrnVector3* position);
    static void PlayQueue(int id, OrnVector3* position);
    static void PlayRndRange(int first, int last, OrnVector3* position, int* lastId,
                             unsigned int* usedMask);
    static bool IsActive();
    static void Stop();
    // The line's file name (in a shared text buffer); empty for an id outside the table.
    static const char* GetNameFromId(int id, bool withExtension);

  private:
    static void PlayInternal(int id, const OrnVector3* position);
    static void StopInternal();
};

// A random id from [first, last] that is neither the last pick nor marked in the mask (bit k
// marks first + k, for offsets below 32); when every id is refused, the mask restarts with
// the new pick alone. Either pointer may be null.
int GetRandRoundRobinVON(int first, int last, unsigned int* usedMask, int* lastId);
