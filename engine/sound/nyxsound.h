// The middle layer's sound: named sound events from "global.sound" played by index (with
// per-surface materials, weighted choice and random pitch), the common and level banks, and
// the music control (tracks by kind, fades, ducking, master volumes).
#pragma once
#include "console/types.h"
#include "engine/sound/nyxfader.h"

class OrnAnimScript;
class OrnVector3;
class OrnStringCache;
class OrnIni;
class OrnIniLine;
class NyxTrelliPlayer;

struct SoundEntry {
    const char* name;
    float chance;
    int soundId; // 0 before resolution, -1 when no loaded bank has the name
};

struct SoundMaterial {
    u32 mask;
    float minPitch;
    float maxPitch;
    u8 volume;
    u8 soundCount;
    SoundEntry* sounds;
};

struct SoundEvent {
    const char* name;
    int range;
    u8 materialCount;
    SoundMaterial* materials;

    // Plays one of the event's sounds; 0 when nothing plays.
    int Play(const OrnVector3* pos, unsigned mask, int volume, float range);
    // The material for a surface mask (the first sharing a bit, else the first), or null.
    const SoundMaterial* ChooseMaterial(unsigned mask) const;
};

// The entry a draw r in 0..1 picks: the first playable entry whose running chance reaches
// r; null when none does.
const SoundEntry* SoundMaterial_ChooseEntry(const SoundMaterial& m, float r);

struct GlobalSoundData {
    SoundEvent** index;
    int indexCount;
    SoundEvent* events;
    SoundMaterial* materials;
    SoundEntry* entries;
    int numEvents;
    int numMaterials;
    int numEntries;
    OrnStringCache* strings;

    // Builds the tables from a parsed "global.sound" (blank lines kept); false when it holds
    // no events. Tables and names come from the current heap.
    bool Parse(OrnIni* ini);
    void Free();
};

// Music kinds for NyxSound_PlayMusic.
typedef int NyxMusicType;
enum {
    kNyxMusicLevel = 1,
    kNyxMusicMinigame = 2,
    kNyxMusicMiniboss = 3,
    kNyxMusicMainMenu = 4,
    kNyxMusicCredits = 5,
    kNyxMusicBoss = 6,
};

struct NyxSoundState {
    int bankState; // 0 idle, 1 loading effect bank, 2 effect bank done, 3 loading voice bank, 4
                   // done
    char levelName[11];
    int levelEffectBank;
    int levelVoiceBank;
    int commonBank;
    int effectBankSize;
    int voiceBankSize;
    char packageText[48]; // the dynamic package's file list, alive while it loads
    OrnVector3* listenerPos;
    NyxTrelliPlayer* trelliPlayer;
    // Music
    float soundMaster; // S
    float musicMaster; // M
    float musicFactor; // K
    float duckLevel;   // D
    float duckTime;    // T
    int duckVoice;     // H
    int musicState;    // 0 steady, 1 fading in, 2 fading out, 3 ducking
    NyxFaderObject musicFader;
    char* pendingTrack;
    char trackName[32];
};

extern GlobalSoundData gsData;
extern NyxSoundState nyxsData;

// ---- Events and banks ----
void NyxSound_InitModule();
void NyxSound_DeinitModule();
void NyxSound_LoadLevelBanks(const char* level);
bool NyxSound_AreLevelBanksLoaded(float* progress);
void NyxSound_Init(const char* level);
void NyxSound_Deinit();
void NyxSound_ResolveSoundIDs();
int NyxSound_ResolveSound(const char* name);
bool NyxSound_LoadLine(OrnIniLine* line, const char* key, unsigned* index);
int NyxSound_Play(int index, unsigned mask, int volume);
int NyxSound_Play3d(int index, const OrnVector3* pos, unsigned mask, int volume, float unused,
                    float range);
// Plays each sound event the script crossed during its last update once at pos (volume -1);
// the result is -1.
int NyxSound_Play3d(OrnAnimScript* script, OrnVector3* pos, unsigned mask, float unused,
                    float range);
void NyxSound_Stop(int* handle);
void NyxSound_SetPitch(int handle, float pitch);
bool NyxSound_IsVoicePlaying(int handle);
void NyxSound_SetListenerPos(OrnVector3* pos);
void NyxSound_SetTrelliPlayer(NyxTrelliPlayer* player);
NyxTrelliPlayer* NyxSound_GetTrelliPlayer();
void NyxSound_Update();
void NyxSound_Draw();
// The event's audible range (0 for an unknown index).
int NyxSound_GetEventRange(int index);
// Squared distance from a point to the listener (0 while no listener is set).
float NyxSound_DistanceSquaredToListener(const OrnVector3& p);
// Background-load progress: (e s + v o) / (s + o), 1 when both sizes are 0.
float NyxSound_LoadProgress(float e, int s, float v, int o);

// ---- Music control ----
void NyxSound_InitMusic();
void NyxSound_SetMasterVolume(float sound, float music);
void NyxSound_SetMasterSoundVolume(float sound);
void NyxSound_SetMasterMusicVolume(float music);
void NyxSound_PlayMusic(NyxMusicType type, float fadeIn, float fadeOut, int variant);
void NyxSound_StopMusic(float time);
void NyxSound_PauseMusic(bool pause, bool keepDuck);
void NyxSound_DuckMusic(float level, float time);
void NyxSound_DuckMusic(int voice, float level, float time);
void NyxSound_UnDuckMusic(float unused);
bool NyxSound_IsMusicPlaying();
void NyxS_UpdateMusicFading();
// The track name for a music kind in a level (with variant >= 0 appended); false for an
// unknown kind.
bool NyxSound_MusicTrackName(NyxMusicType type, const char* level, int variant, char* out,
                             int size);
