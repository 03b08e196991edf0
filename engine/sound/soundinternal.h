// State shared by the files of the sound layer (voices, banks, music). Not for other modules.
#pragma once
#include "console/ax/ax.h"
#include "console/ax/axart.h"
#include "engine/core/math/matrix.h"
#include "engine/sound/sound.h"

struct SoundInfo {
    u32 aramAddress;
    u32 bankStart; // where its bank's samples begin in audio memory (recorded at load)
    u32 length;    // bytes of sample data (uncompressed formats)
    char name[32];
    int playing; // voices playing it now
    u16 rate;
    u32 samples; // sample count (ADPCM)
    u8 format;   // 1 PCM8, 2 PCM16, 3 ADPCM; 0: damaged record, never played
    u8 loop;
    AXPBADPCM adpcm;
    AXPBADPCMLOOP adpcmLoop;
};

struct SoundVoice {
    int soundId; // 0: free
    AXVPB* voice;
    int handle;
    float pitch;
    u8 left, right;
    u8 paused;
    u8 is3d;
    float range;
    float position[4];
    float lastDistance;
    AXART_SOUND artSound;
    AXART_3D art3d;
    AXART_VOLUME artVolume;
    AXART_PITCH artPitch;
};

enum { kSoundFormatPcm8 = 1, kSoundFormatPcm16 = 2, kSoundFormatAdpcm = 3 };
// The part of audio memory the banks use: base + 0x100 up to base + 0x6FFFFF.
enum : u32 { kSoundAramStart = 0x100, kSoundAramEnd = 0x700000 };

extern SoundInfo soundList[kSoundMaxSounds + 1];
extern int numSoundsLoaded;
extern SoundVoice voiceList[kSoundMaxVoices];
extern u32 soundMemoryBase;
extern u32 soundMemoryCurrentAddress;
extern Matrix soundListener;

// Music fades, the first step of Sound_Update.
void Sound_MusicUpdateFade();
void Sound_MusicInit();
void Sound_MusicShutdown();

struct DTKTrack;
const DTKTrack* Sound_MusicTrack();
const char* Sound_MusicTrackName();
