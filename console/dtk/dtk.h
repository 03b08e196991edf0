// The disc-track streamer: plays queued tracks of the disc's streamed ADPCM format (adp.h)
// through the audio interface's stream, one after the other, with a repeat mode. The state
// changes complete at once; a flush reports through its callback when the layer is next
// polled (at a wait point).
#pragma once
#include "console/types.h"

#define DTK_STATE_STOP 0
#define DTK_STATE_RUN 1
#define DTK_STATE_PAUSE 2
#define DTK_STATE_BUSY 3

#define DTK_MODE_NOREPEAT 0
#define DTK_MODE_ALLREPEAT 1
#define DTK_MODE_REPEAT1 2

#define DTK_QUEUE_SUCCESS 0
#define DTK_QUEUE_CANNOT_OPEN 1
#define DTK_QUEUE_BAD_FILE 2

#define DTK_EVENT_TRACK_QUEUED 0x1
#define DTK_EVENT_TRACK_STARTED 0x2
#define DTK_EVENT_TRACK_ENDED 0x4
#define DTK_EVENT_PLAYBACK_STOPPED 0x8

typedef void (*DTKCallback)(u32 event);
typedef void (*DTKFlushCallback)();

// A queued track. startAddress and length place it on the disc: positions reported by
// DTKGetPosition lie in [startAddress, startAddress + length).
struct DTKTrack {
    DTKTrack* prev;
    DTKTrack* next;
    char* fileName;
    u32 eventMask;
    DTKCallback callback;
    u32 startAddress;
    u32 length;
    s32 streamError; // non-zero while the drive reports a streaming error for the track
};

void DTKInit();
void DTKShutdown();
void DTKSetInterruptFrequency(u32 samples);
// Queues a track read from the disc; fails for a missing file or one shorter than a block.
u32 DTKQueueTrack(const char* fileName, DTKTrack* track, u32 eventMask, DTKCallback callback);
u32 DTKRemoveTrack(DTKTrack* track);
void DTKFlushTracks(DTKFlushCallback callback);
void DTKSetRepeatMode(u32 mode);
u32 DTKGetRepeatMode();
u32 DTKSetState(u32 state);
u32 DTKGetState();
void DTKNextTrack();
void DTKPrevTrack();
u32 DTKGetPosition();
DTKTrack* DTKGetCurrentTrack();
void DTKSetVolume(u8 left, u8 right);
u16 DTKGetVolume();

// ---- Host side ----
// Runs pending flush callbacks (the layer's wait poller).
void DTK_Poll();
