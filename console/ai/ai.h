// The audio interface: the DSP's output rate, the disc stream's rate, volume and play state,
// and the output of the mixed sound. Audio frames (5 ms, see ax.h) are produced on the main
// thread:
// - in fixed-step runs from the retrace clock, exactly 1/60 s (1/50 s on PAL) of sound per
//   retrace, so that runs repeat sample for sample;
// - otherwise as the output needs them: to keep the sound device's queue filled, or, with no
//   device, by the console's time base.
// The sound goes to the SDL device in a window run and, with --audio-out, to a WAV file.
#pragma once
#include "console/types.h"

#define AI_SAMPLERATE_32KHZ 0
#define AI_SAMPLERATE_48KHZ 1

#define AI_STREAM_STOP 0
#define AI_STREAM_START 1

typedef void (*AIStreamCallback)(u32 count);

void AIInit(u8* stack);
BOOL AICheckInit();
void AIReset();
void AISetDSPSampleRate(u32 rate);
u32 AIGetDSPSampleRate();
void AISetStreamSampleRate(u32 rate);
u32 AIGetStreamSampleRate();
void AISetStreamVolLeft(u8 volume);
void AISetStreamVolRight(u8 volume);
u8 AIGetStreamVolLeft();
u8 AIGetStreamVolRight();
void AISetStreamPlayState(u32 state);
u32 AIGetStreamPlayState();
// Stream samples played since the stream started, and the count at which the stream
// callback is called (then counted again from 0).
u32 AIGetStreamSampleCount();
void AIResetStreamSampleCount();
void AISetStreamTrigger(u32 count);
AIStreamCallback AIRegisterStreamCallback(AIStreamCallback callback);

// ---- Host side ----
// The disc stream's decoder: fills `frames` stereo samples at the stream's own rate and
// returns how many it had (the rest is silence).
typedef u32 (*AIStreamSource)(s16* out, u32 frames);
void AI_SetStreamSource(AIStreamSource source);
// The movie player's sound: adds one audio frame (AX_FRAME_SAMPLES stereo samples) of its
// own into `out`. Null removes it.
typedef void (*AIMovieMixer)(s16* out);
void AI_SetMovieMixer(AIMovieMixer mixer);
// Mixes one audio frame: the voices (AXRunFrame), the stream at its volume and a movie's
// sound.
void AI_MixFrame(s16* out);
// Produces exactly `frames` stereo samples of output (whole audio frames are mixed as
// needed; the rest waits for the next call) and hands them to the device and the WAV file.
void AI_Produce(u32 frames);
u64 AI_FramesProduced();
// Tests drive the output by hand: no automatic pacing.
void AI_SetManualPacing(BOOL manual);
