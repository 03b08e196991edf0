// The mixer over the voice library: per voice an input level, a pan (0 left, 64 centre,
// 127 right), a surround span and a fader (levels in 0.1 dB; -960 is silence), turned into
// the voice's left and right gains once per audio frame by MIXUpdateSettings (the laws are
// in audiolaw.h). Auxiliary sends are kept but there are no auxiliary effects.
#pragma once
#include "console/ax/ax.h"

#define MIX_SOUND_MODE_MONO 0
#define MIX_SOUND_MODE_STEREO 1
#define MIX_SOUND_MODE_SURROUND 2

#define MIX_MODE_AUXA_PREFADER 0x00000001
#define MIX_MODE_AUXB_PREFADER 0x00000002

#define MIX_SILENCE_DB10 (-960)

void MIXInit();
void MIXQuit();
void MIXSetSoundMode(u32 mode);
u32 MIXGetSoundMode();
void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int pan, int span,
                    int fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXSetInput(AXVPB* voice, int input);
void MIXSetPan(AXVPB* voice, int pan);
void MIXSetSPan(AXVPB* voice, int span);
void MIXSetFader(AXVPB* voice, int fader);
void MIXSetAuxA(AXVPB* voice, int aux);
void MIXSetAuxB(AXVPB* voice, int aux);
int MIXGetInput(AXVPB* voice);
int MIXGetPan(AXVPB* voice);
int MIXGetFader(AXVPB* voice);
// Writes every changed channel's gains into its voice; called from the audio-frame callback.
void MIXUpdateSettings();

// The gains (0x8000 = 1.0) that a channel's settings give, in the current sound mode.
AXPBMIX MIX_ComputeGains(int input, int pan, int fader);
