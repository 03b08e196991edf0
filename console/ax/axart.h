// 3D articulation over the voice library: a sound is a voice with a chain of articulators
// that set its gains and sample-rate ratio once per audio frame (AXARTServiceSounds, from the
// audio-frame callback). Articulators:
// - 3D: horizontal and vertical angle (radians), distance, closing speed; the laws are in
//   audiolaw.h. Raise `update` after changing the fields; they are read on the next service.
// - volume: attenuation in 0.1 dB as 16.16 fixed point. `attenuation` is the target and
//   `current` moves towards it by at most `rate` per audio frame.
// - pitch: cents as 16.16 fixed point, with target `cents` and `current` moving towards it
//   by at most `rate` per audio frame.
#pragma once
#include "console/ax/ax.h"

#define AXART_TYPE_3D 1
#define AXART_TYPE_VOLUME 2
#define AXART_TYPE_PITCH 3

struct AXART_ART {
    AXART_ART* next;
    u32 type;
};

struct AXART_3D {
    AXART_ART art;
    f32 hAngle;
    f32 vAngle;
    f32 dist;
    f32 closingSpeed;
    u32 update;
    // Results of the last update, kept by the library.
    f32 attenuationDb;
    f32 panPosition;
    f32 doppler;
};

struct AXART_VOLUME {
    AXART_ART art;
    s32 rate;
    s32 attenuation;
    s32 current;
};

struct AXART_PITCH {
    AXART_ART art;
    s32 rate;
    s32 cents;
    s32 current;
};

struct AXART_SOUND {
    AXART_SOUND* next;
    AXART_SOUND* prev;
    AXVPB* axvpb;
    f32 sampleRate;
    AXART_ART* articulators;
};

void AXARTInit();
void AXARTQuit();
void AXARTSet3DDopplerScale(f32 scale);
void AXARTSet3DDistanceScale(f32 scale);
f32 AXARTGet3DDistanceScale();
void AXARTInitSound(AXART_SOUND* sound, AXVPB* voice, u32 sampleRate);
void AXARTInitArt3D(AXART_3D* art);
void AXARTInitArtVolume(AXART_VOLUME* art);
void AXARTInitArtPitch(AXART_PITCH* art);
void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* art);
void AXARTAddSound(AXART_SOUND* sound);
void AXARTRemoveSound(AXART_SOUND* sound);
void AXARTServiceSound(AXART_SOUND* sound);
void AXARTServiceSounds();
int AXART_SoundCount();
