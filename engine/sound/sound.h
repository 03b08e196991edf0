// The engine's sound layer over the console's audio libraries: one table of loaded sounds
// filled from sound banks (".gsb", samples copied into audio memory), 64 voice slots played
// as stereo voices (left and right volume) or 3D voices (a position heard from the
// listener), and the disc-streamed music. Volumes are 0..255; the sound-effect and music
// master multipliers scale everything.
//
// A voice handle is its slot number + 256 x a serial number; any call with a handle that is
// no longer the slot's current one does nothing.
#pragma once
#include "console/types.h"

class Matrix;

enum { kSoundMaxSounds = 200, kSoundMaxVoices = 64 };

// ---- Start-up, banks ----
void Sound_InitModule();
void Sound_DeinitModule();
// Loads "<name>.gsb" and registers it; returns the bank id (the id of its first sound), or
// 0 when the file is missing or damaged (a warning says which).
int Sound_LoadBank(const char* name, int unused = 0);
int Sound_LoadBankFromMemory(const void* bank, int unused = 0, u32 size = 0xFFFFFFFFu);
// Unloads the bank and every bank loaded after it (banks form a stack). Returns 0.
int Sound_UnloadBank(int bank);
int Sound_GetID(const char* name);
int Sound_NumSoundsLoaded();

// ---- Voices ----
int Sound_Play(int id);
int Sound_PlayV(int id, u8 left, u8 right);
int Sound_Play3d(int id, u8 volume, const float* position, float range);
void Sound_Stop(int handle);
void Sound_Stop3d(int handle);
void Sound_StopAll();
bool Sound_IsVoicePlaying(int handle);
void Sound_SetVolume(int handle, u8 left, u8 right);
void Sound_GetVolume(int handle, u8* left, u8* right);
void Sound_SetMasterVolume(float sound, float music);
void Sound_SetPitch(int handle, float pitch);
void Sound_SetPitch3d(int handle, float pitch);
void Sound_Update3d(int handle, int volume, const float* position);
void Sound_SetListener(const Matrix* m);
void Sound_PauseAll(bool pause);
void Sound_SysPauseVoices();
void Sound_SysResumeVoices();
void Sound_Update();
int Sound_GetSystemAudioMode();
int GetVideoVolume();

// ---- Music streams ----
void Sound_MusicPlay(const char* name, bool loop);
void Sound_MusicStop();
void Sound_MusicPause(bool pause);
bool Sound_MusicIsPlaying();
void Sound_MusicSetVolume(u8 volume);
u8 Sound_MusicGetVolume();

// ---- Shared state ----
extern float soundMasterVolumeMultiplier;
extern float musicMasterVolumeMultiplier;
extern float musicFadeVolumeMultiplier;
extern u8 musicVolume;
extern int currentAudioMode;
// 0 normal, 1 while movie audio owns the audio libraries.
extern int Sound_CurrentState;
// Set by the reset path before Sound_DeinitModule to skip stopping the disc stream.
extern bool resetSoundDeinit;
// Set when the music functions suspend the main thread; the idle function clears it and
// resumes the main thread.
extern u8 SoundSuspendedMainThread;
