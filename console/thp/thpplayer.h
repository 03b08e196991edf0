// The movie player: streams one movie of the console's container (thpfile.h) from the disc,
// decodes its pictures into I8 planes (thpjpeg.h) and mixes its sound into the audio output.
// The console's reading and decoding threads become work done at the layer's wait points on
// the main thread; frames advance by the retrace clock (a 30 frames a second movie shows a new
// frame every second retrace at 60 Hz) and the sound is taken by the audio frames that the
// same clock drives, so pictures and sound stay in step and fixed-step runs repeat exactly.
// No frame is shown before it is decoded. All read, picture and sound buffers live in the
// buffer the caller gives (THPPlayerCalcNeedMemory bytes).
#pragma once
#include "console/thp/thpfile.h"
#include "console/types.h"

// Player states.
#define THP_PLAYER_STOP 0
#define THP_PLAYER_PREPARE 1
#define THP_PLAYER_PLAY 2
#define THP_PLAYER_PLAYED 3
#define THP_PLAYER_ERROR 5

// The frame on display.
struct THPDisplayedFrame {
    u8* y;
    u8* u;
    u8* v;
    s32 frameNumber; // frames decoded before it since the movie started (not wrapped)
};

// Starts the player; with `audioSystem` non-zero its sound is mixed into the output.
BOOL THPPlayerInit(s32 audioSystem);
void THPPlayerQuit();
// Opens a movie of the disc and reads its header and components. FALSE (state 5) when the
// file is missing or unreadable or its header is not a movie this player can show.
// `onMemory` (the whole movie in memory) is not offered: FALSE.
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory);
BOOL THPPlayerClose();
// Bytes the open movie needs; 0 when none is open.
u32 THPPlayerCalcNeedMemory();
BOOL THPPlayerSetBuffer(u8* buffer);
BOOL THPPlayerGetVideoInfo(THPVideoInfo* info);
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info);
f32 THPPlayerGetFrameRate();
u32 THPPlayerGetTotalFrame();
// From frame `frameNum`, once (`playFlag` 0), with sound track `audioTrack` (a track the file
// lacks plays no sound). Only frame 0 and no looping are offered (the engine asks for nothing
// else): FALSE otherwise. Without a buffer the movie cannot play: state 5. Reading and
// decoding start; the state becomes 1.
BOOL THPPlayerPrepare(s32 frameNum, s32 playFlag, s32 audioTrack);
// Playback starts at the first retrace that finds the first frame decoded (state 2).
BOOL THPPlayerPlay();
void THPPlayerStop();
s32 THPPlayerGetState();
// Volume 0..127, reached linearly over `time` milliseconds.
void THPPlayerSetVolume(s32 volume, s32 time);
s32 THPPlayerGetVolume();
// The frame on display: FALSE when none is.
BOOL THPPlayerGetDisplayedFrame(THPDisplayedFrame* frame);
// The frame on display has been drawn: the buffers of frames replaced since may be reused.
void THPPlayerDrawDone();

// ---- Host side ----
// Reads and decodes what it can (registered as a wait poller; tests call it directly).
void THP_Poll();
// Advances the picture clock to the retrace count (registered as a retrace listener).
void THP_OnRetrace(u32 retraceCount);
// Adds one audio frame of the movie's sound (registered with the audio interface).
void THP_MixAudio(s16* out);
