// The voice library: 64 voices that play samples from ARAM (the console's 4-bit DSP-ADPCM,
// 16-bit PCM and 8-bit PCM), with loops, a volume envelope, a sample-rate ratio and per-voice
// left/right mix gains, mixed into audio frames of 5 ms (160 stereo samples at 32 kHz).
// The audio-frame callback runs once at the start of every frame, before the voices are
// mixed, so that the mixer and the 3D articulation can set the frame's parameters.
//
// Addresses are in the units of the voice's format: nibbles for ADPCM (every 8-byte frame
// starts with a one-byte header: predictor index in the high nibble, scale in the low),
// 16-bit samples for PCM16 and bytes for PCM8. Samples in ARAM are big-endian.
#pragma once
#include "console/types.h"

#define AX_MAX_VOICES 64
#define AX_SAMPLE_RATE 32000
#define AX_FRAME_SAMPLES 160 // stereo samples per audio frame (5 ms)

#define AX_PRIORITY_STACKS 32
#define AX_PRIORITY_FREE 0
#define AX_PRIORITY_NODROP 31
#define AX_PRIORITY_LOWEST 1

#define AX_PB_STATE_STOP 0
#define AX_PB_STATE_RUN 1

#define AX_PB_FORMAT_ADPCM 0x00
#define AX_PB_FORMAT_PCM16 0x0A
#define AX_PB_FORMAT_PCM8 0x19

#define AXPBADDR_LOOP_OFF 0
#define AXPBADDR_LOOP_ON 1

// Gains are unsigned 16-bit with 0x8000 = 1.0 (0 dB); 0xFFFF is about +6 dB.
#define AX_GAIN_UNITY 0x8000

struct AXPBADDR {
    u16 loopFlag;
    u16 format;
    u32 loopAddress;
    u32 endAddress;
    u32 currentAddress;
};

// ADPCM decoder state: eight coefficient pairs in 1.11 fixed point, the gain (unused: 0),
// the predictor/scale byte in use and the last two decoded samples.
struct AXPBADPCM {
    u16 a[8][2];
    u16 gain;
    u16 pred_scale;
    u16 yn1;
    u16 yn2;
};

// Decoder state reloaded when a looping ADPCM voice jumps to its loop address.
struct AXPBADPCMLOOP {
    u16 loop_pred_scale;
    u16 loop_yn1;
    u16 loop_yn2;
};

// Volume envelope: the current volume (0x8000 = 1.0) and a signed step added per sample.
struct AXPBVE {
    u16 currentVolume;
    s16 currentDelta;
};

// Output gains to the left and right main channels.
struct AXPBMIX {
    u16 vL;
    u16 vR;
};

struct AXVPB;
typedef void (*AXVoiceCallback)(void* voice);
typedef void (*AXUserCallback)();

struct AXVPB {
    u32 index;    // 0..63
    u32 priority; // 0: free; 1 (lowest) .. 31 (never dropped)
    AXVoiceCallback callback;
    u32 userContext;
};

// ---- Library ----
void AXInit();
void AXQuit();
BOOL AXIsInit();
void AXSetMode(u32 mode);
u32 AXGetMode();
AXUserCallback AXRegisterCallback(AXUserCallback callback);

// ---- Voices ----
// A free voice, or else the lowest-priority voice below `priority` (the oldest of equals),
// whose callback is told that it was dropped. Null when no voice can be had.
AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoicePriority(AXVPB* voice, u32 priority);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio);
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);
void AXSetVoiceState(AXVPB* voice, u16 state);
void AXSetVoiceLoop(AXVPB* voice, u16 loopFlag);
void AXSetVoiceEndAddr(AXVPB* voice, u32 address);
void AXSetVoiceCurrentAddr(AXVPB* voice, u32 address);

u16 AX_GetVoiceState(const AXVPB* voice);
u32 AX_GetVoiceCurrentAddr(const AXVPB* voice);
f32 AX_GetVoiceSrcRatio(const AXVPB* voice);
AXPBMIX AX_GetVoiceMix(const AXVPB* voice);
AXPBVE AX_GetVoiceVe(const AXVPB* voice);
AXVPB* AX_GetVoice(u32 index);
u32 AX_GetAcquiredVoiceCount();

// ---- Frames ----
// Runs one audio frame: the audio-frame callback, then every running voice mixed into
// `out` (AX_FRAME_SAMPLES interleaved left/right samples, clamped to 16 bits).
void AX_RunFrame(s16* out);
// Audio frames run since AXInit.
u32 AX_FrameCount();
