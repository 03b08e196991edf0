// Movie playback: one movie at a time streamed from "video/NAME.thp" through the console's
// movie player into a movie material, drawn full screen or as any quad in the 2D view. While
// a movie is open the engine's sound state is 1 (the movie player mixes its sound).
#pragma once
#include "console/thp/thpplayer.h"
#include "console/types.h"

class Material;

struct Video {
    u8 active;        // a movie is open
    u8* playerBuffer; // the memory the movie player works in, or null
    THPVideoInfo videoInfo;
    THPAudioInfo audioInfo;
    Material* target; // the movie material whose texture takes the frame's planes
};

enum sound_state {
    kSoundStateNormal = 0,
    kSoundStateMovie = 1,
};

extern Video currentVideo;
// The texture got the current frame's planes since the last draw.
extern u8 bRenderTargetUpdated;
// The movie volume taken when the movie state was entered.
extern int videoVolume;

void Video_InitModule();
void Video_DeinitModule();
// Starts "video/NAME.thp". A movie that cannot play still returns the movie: its first
// Video_Update returns 0 and the caller destroys it. The bool is not used; without a target
// a movie material of the movie's name and size is made.
Video* Video_CreateStreaming(const char* name, Material* target, bool unused, int audioTrack);
// Once per frame: 1 while the movie plays, 0 once it has ended or failed.
int Video_Update(Video* video);
void Video_Draw(Video* video, float x0, float y0, float x1, float y1, float z);
// Over the whole 640 x 512 screen, enlarged by `zoom` about the centre.
void Video_Draw(Video* video, float z, float zoom);
float Video_GetRemainingTime(Video* video);
// The displayed frame's planes and its number (wrapped at the frame count); -1 and nothing
// written unless the player is open, playing and has a frame on display.
int Video_GetYUVData(void** y, void** u, void** v);
void Video_SwitchSoundState(sound_state state);
void Video_Destroy(Video* video);

// Retraces the start waits at most for the first decoded frame (one second).
u32 Video_FirstFrameWaitRetraces();
