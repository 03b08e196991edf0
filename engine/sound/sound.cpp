// Voices: starting, stopping, volumes, pitch, 3D placement, pauses and the per-frame reclaim.
#include "engine/sound/sound.h"

#include <cstring>

#include "console/ai/ai.h"
#include "console/ar/ar.h"
#include "console/ax/mix.h"
#include "console/dtk/dtk.h"
#include "console/os/os.h"
#include "engine/sound/soundinternal.h"
#include "engine/sound/soundtables.h"

// Starts, controls and reclaims sound voices on the console's audio libraries. A play call reaches
// StartSound, which pairs a library voice with a free slot in voiceList and returns a handle;
// later calls pass that handle to Current, so a stale one is ignored. Stereo voices go through the
// mixer and 3D voices through articulators, and AudioFrameCallback applies both. Sound_InitModule
// must run first, and Sound_Update must run regularly to free the slots of finished sounds. Sound
// ids start at 1, so entry 0 of this table stays unused.
SoundInfo soundList[kSoundMaxSounds + 1];
int numSoundsLoaded = 0;
SoundVoice voiceList[kSoundMaxVoices];
u32 soundMemoryBase = 0;
// Next free byte of audio memory: a bank load moves it up, and an unload moves it back to where
// that bank began.
u32 soundMemoryCurrentAddress = 0;
Matrix soundListener;

float soundMasterVolumeMultiplier = 1.0f;
float musicMasterVolumeMultiplier = 1.0f;
float musicFadeVolumeMultiplier = 1.0f;
u8 musicVolume = 255;
// 1 for stereo, 0 for mono; set from the console's setting in Sound_InitModule.
int currentAudioMode = 1;
int Sound_CurrentState = 0;
bool resetSoundDeinit = false;
u8 SoundSuspendedMainThread = 0;

// Slot numbers stopped by Sound_SysPauseVoices, so that the resume restarts just those; -1 marks
// an empty entry.
static s8 sysVoicePauseList[kSoundMaxVoices];
// Slot given out last. The search starts just after it, so the initial 63 makes slot 0 the first
// one used.
static int sLastSlot = kSoundMaxVoices - 1;
// The middle layer takes handle 0 for "nothing plays", so serial 0 (which would give the very
// first voice handle 0 and make it impossible to stop there) is never used.
static int sSerial = 1;

static u8 ScaleVolume(int v) {
    return Sound_ScaleVolumeBy(v, soundMasterVolumeMultiplier);
}

// Maps a handle to its slot, or to null when the handle is negative, out of range or replaced by a
// newer one. The slot returned may still have a null voice, because VoiceDropped leaves the handle
// in place, so callers that touch the voice must test it.
static SoundVoice* Current(int handle) {
    if (handle < 0) return nullptr;
    int slot = Sound_HandleSlot(handle);
    if (slot >= kSoundMaxVoices || voiceList[slot].handle != handle) return nullptr;
    return &voiceList[slot];
}

// Pan comes from the unscaled left and right volumes, so the master volume does not shift it. The
// fader follows the louder side after master scaling.
static void StereoMix(int left, int right, int* pan, int* fader) {
    *pan = CalculatePan_FromLR(left, right);
    u8 a = ScaleVolume(left), b = ScaleVolume(right);
    *fader = decibelTable2D[a > b ? a : b] / 10;
}

// Recomputes direction and distance from the current listener. The fields are written with
// interrupts off so that the audio callback can't use a half-updated placement, and the update
// flag goes last to have the articulator take them up. A closing speed of zero means no Doppler
// shift.
static void Refresh3DSoundPosition(SoundVoice& s) {
    Sound3DPlacement p = Sound_Place3D(soundListener, s.position, s.range);
    BOOL level = OSDisableInterrupts();
    s.lastDistance = p.distance;
    s.art3d.hAngle = p.hAngle;
    s.art3d.vAngle = p.vAngle;
    s.art3d.closingSpeed = 0.0f;
    s.art3d.dist = p.artDistance;
    s.art3d.update = 1;
    OSRestoreInterrupts(level);
}

// Called by the voice library when it takes one of our voices for another sound.
static void VoiceDropped(void* voice) {
    for (SoundVoice& s : voiceList) {
        if (s.voice != voice) continue;
        if (s.is3d)
            AXARTRemoveSound(&s.artSound);
        else
            MIXReleaseChannel(s.voice);
        // The library is already taking this voice, so it is only forgotten here, not freed. The
        // null pointer marks the slot as reusable and makes Sound_IsVoicePlaying return false for
        // the old handle.
        s.voice = nullptr;
        if (s.soundId > 0 && s.soundId <= kSoundMaxSounds) soundList[s.soundId].playing--;
    }
}

// Runs once per audio frame. The mixer and articulator setters elsewhere only store values; these
// two calls carry them to the voices.
static void AudioFrameCallback() {
    MIXUpdateSettings();
    AXARTServiceSounds();
}

// Converts a byte address into the unit each format is addressed in; the end address is the last
// unit played, not one past it.
static void SetAddressing(AXVPB* voice, const SoundInfo& info) {
    const u32 a = info.aramAddress;
    AXPBADDR addr;
    addr.loopFlag = info.loop ? AXPBADDR_LOOP_ON : AXPBADDR_LOOP_OFF;
    switch (info.format) {
    case kSoundFormatPcm8:
        addr.format = AX_PB_FORMAT_PCM8;
        addr.currentAddress = a;
        addr.endAddress = a + info.length - 1;
        break;
    case kSoundFormatPcm16:
        // PCM16 counts 16-bit words: byte address 0x100 with 8 bytes of data gives words 128 to
        // 131.
        addr.format = AX_PB_FORMAT_PCM16;
        addr.currentAddress = a / 2;
        addr.endAddress = addr.currentAddress + info.length / 2 - 1;
        break;
    default:
        addr.format = AX_PB_FORMAT_ADPCM;
        // ADPCM counts 4-bit nibbles. Each 16-nibble frame has 2 header nibbles followed by 14
        // samples, hence the + 2. At byte address 0x100, 15 samples start at nibble 514 and end at
        // 530, the first sample of the second frame.
        addr.currentAddress = 2 * a + 2;
        addr.endAddress = 2 * a + 16 * ((info.samples - 1) / 14) + (info.samples - 1) % 14 + 2;
        break;
    }
    // A looping sound repeats from its very beginning.
    addr.loopAddress = addr.currentAddress;
    AXSetVoiceAddr(voice, &addr);
    AXSetVoiceAdpcm(voice, &info.adpcm);
    AXSetVoiceAdpcmLoop(voice, &info.adpcmLoop);
}

// Returns the new handle, or -1 when the id is invalid, the record is unplayable, or no voice or
// slot is free. A null info3d means a stereo voice; otherwise it holds the range, four position
// floats and a starting distance.
static int StartSound(int id, u8 left, u8 right, const float* info3d) {
    if (id < 1 || id > numSoundsLoaded) return -1;
    SoundInfo& info = soundList[id];
    if (info.format == 0) return -1; // a damaged record plays nothing
    AXVPB* voice = AXAcquireVoice(31, VoiceDropped, 0);
    if (!voice) return -1;
    int slot = -1;
    // Searches round-robin from the slot after the last one used, so a freed slot isn't reused at
    // once. The last used slot itself is not tried.
    for (int i = 1; i < kSoundMaxVoices; i++) {
        int candidate = (sLastSlot + i) % kSoundMaxVoices;
        if (!voiceList[candidate].voice) {
            slot = candidate;
            break;
        }
    }
    if (slot < 0) {
        // Every other slot holds a voice: give the voice back rather than leak it.
        AXFreeVoice(voice);
        return -1;
    }
    sLastSlot = slot;
    SoundVoice& s = voiceList[slot];
    s.soundId = id;
    s.voice = voice;
    s.left = left;
    s.right = right;

    int pan = 64, fader = 0;
    if (!info3d) StereoMix(left, right, &pan, &fader);

    // The voice and its slot are set up with interrupts off, so the audio callback can't service
    // them half built.
    BOOL level = OSDisableInterrupts();
    SetAddressing(voice, info);
    if (info3d) {
        s.is3d = 1;
        s.range = info3d[0];
        memcpy(s.position, info3d + 1, sizeof(s.position));
        s.lastDistance = info3d[5];
        AXARTInitSound(&s.artSound, voice, info.rate);
        AXARTInitArt3D(&s.art3d);
        Refresh3DSoundPosition(s);
        AXARTAddArticulator(&s.artSound, &s.art3d.art);
        AXARTInitArtVolume(&s.artVolume);
        s.artVolume.rate = 0xA0000;
        s.artVolume.attenuation = decibelTable[ScaleVolume(left)];
        // Starting at the target level avoids a ramp when the sound begins.
        s.artVolume.current = s.artVolume.attenuation;
        AXARTAddArticulator(&s.artSound, &s.artVolume.art);
        AXARTInitArtPitch(&s.artPitch);
        s.artPitch.rate = 10737418;
        s.artPitch.cents = 0;
        s.artPitch.current = 0;
        AXARTAddArticulator(&s.artSound, &s.artPitch.art);
        AXARTAddSound(&s.artSound);
    } else {
        s.is3d = 0;
        MIXInitChannel(voice, 0, 0, -960, -960, pan, 127, fader);
    }
    // The ratio is relative to the 32 kHz output: a 16000 Hz sound gets 0.5.
    AXSetVoiceSrcRatio(voice, float(info.rate) / 32000.0f);
    s.pitch = 1.0f;
    s.paused = 0;
    AXSetVoiceState(voice, AX_PB_STATE_RUN);
    info.playing++;
    // Slot 0 with serial 1 gives handle 256. The serial changes with each start, so an old handle
    // to a reused slot no longer matches.
    s.handle = Sound_MakeHandle(slot, sSerial);
    sSerial = Sound_NextSerial(sSerial);
    OSRestoreInterrupts(level);
    return s.handle;
}

int Sound_Play(int id) {
    return StartSound(id, 255, 255, nullptr);
}
int Sound_PlayV(int id, u8 left, u8 right) {
    return StartSound(id, left, right, nullptr);
}

// The position must hold four floats. A zero or negative range is raised to a tiny positive one.
int Sound_Play3d(int id, u8 volume, const float* position, float range) {
    if (!position) return -1;
    if (range <= 0.000001f) range = 0.000002f;
    float info[6] = {range, position[0], position[1], position[2], position[3], 0.0f};
    return StartSound(id, volume, volume, info);
}

// Detaches the voice from the articulators or mixer before freeing it, then lowers the sound's
// play count. If VoiceDropped already took the voice, the count was lowered there and this block
// is skipped.
void Sound_Stop(int handle) {
    SoundVoice* s = Current(handle);
    if (!s) return;
    if (s->voice) {
        AXSetVoiceState(s->voice, AX_PB_STATE_STOP);
        s->handle = -1;
        if (s->is3d) {
            AXARTRemoveSound(&s->artSound);
        } else {
            MIXSetFader(s->voice, decibelTable2D[0] / 10);
            MIXReleaseChannel(s->voice);
        }
        AXFreeVoice(s->voice);
        s->voice = nullptr;
        if (s->soundId > 0 && s->soundId <= kSoundMaxSounds) soundList[s->soundId].playing--;
        s->soundId = 0;
    }
    s->paused = 0;
}

void Sound_Stop3d(int handle) {
    Sound_Stop(handle);
}

void Sound_StopAll() {
    for (SoundVoice& s : voiceList)
        if (s.voice) Sound_Stop(s.handle);
}

bool Sound_IsVoicePlaying(int handle) {
    SoundVoice* s = Current(handle);
    if (!s || !s->voice) return false;
    u16 state = AX_GetVoiceState(s->voice);
    if (state == AX_PB_STATE_RUN) return true;
    // A paused voice is also in the stop state, so the flag tells it apart from one that has
    // ended.
    if (state == AX_PB_STATE_STOP) return s->paused != 0;
    return false;
}

// Ignored for 3D and paused voices, whose stored volumes then stay unchanged. The volumes are
// stored before master scaling.
void Sound_SetVolume(int handle, u8 left, u8 right) {
    SoundVoice* s = Current(handle);
    if (!s || !s->voice || s->is3d || s->paused) return;
    int pan, fader;
    StereoMix(left, right, &pan, &fader);
    MIXSetPan(s->voice, pan);
    MIXSetFader(s->voice, fader);
    s->left = left;
    s->right = right;
}

void Sound_GetVolume(int handle, u8* left, u8* right) {
    SoundVoice* s = Current(handle);
    if (!s) return;
    if (left) *left = s->left;
    if (right) *right = s->right;
}

// Reapplies each voice's stored, unscaled volume, so repeated changes don't compound. Setting the
// music volume to its own value sends the new multiplier to the stream.
void Sound_SetMasterVolume(float sound, float music) {
    soundMasterVolumeMultiplier = sound;
    musicMasterVolumeMultiplier = music;
    for (SoundVoice& s : voiceList) {
        if (!s.voice) continue;
        if (s.is3d)
            Sound_Update3d(s.handle, s.left, nullptr);
        else
            Sound_SetVolume(s.handle, s.left, s.right);
    }
    Sound_MusicSetVolume(Sound_MusicGetVolume());
}

// Pitch multiplies the sound's own rate: 2.0 on a 16000 Hz sound gives a ratio of 1.0. This and
// Sound_SetPitch3d hand voices of the other kind to each other.
void Sound_SetPitch(int handle, float pitch) {
    SoundVoice* s = Current(handle);
    if (!s || !s->voice) return;
    if (s->is3d) {
        Sound_SetPitch3d(handle, pitch);
        return;
    }
    AXSetVoiceSrcRatio(s->voice, pitch * float(soundList[s->soundId].rate) / 32000.0f);
    s->pitch = pitch;
}

void Sound_SetPitch3d(int handle, float pitch) {
    SoundVoice* s = Current(handle);
    if (!s || !s->voice) return;
    if (!s->is3d) {
        Sound_SetPitch(handle, pitch);
        return;
    }
    // The articulator takes cents as 16.16 fixed point, hence the 65536.
    s->artPitch.cents = Sound_PitchToCents(pitch) * 65536;
}

// A null position or a negative volume leaves that part unchanged. Only the target attenuation is
// set, so the articulator ramps to it.
void Sound_Update3d(int handle, int volume, const float* position) {
    SoundVoice* s = Current(handle);
    if (!s || !s->voice || !s->is3d) return;
    if (position) {
        memcpy(s->position, position, sizeof(s->position));
        Refresh3DSoundPosition(*s);
    }
    if (volume >= 0) {
        s->left = u8(volume > 255 ? 255 : volume);
        s->artVolume.attenuation = decibelTable[ScaleVolume(s->left)];
    }
}

void Sound_SetListener(const Matrix* m) {
    if (!m) return;
    soundListener = *m;
    for (SoundVoice& s : voiceList)
        if (s.voice && s.is3d) Refresh3DSoundPosition(s);
}

void Sound_PauseAll(bool pause) {
    for (SoundVoice& s : voiceList) {
        if (!s.voice) continue;
        if (pause) {
            AXSetVoiceState(s.voice, AX_PB_STATE_STOP);
            s.paused = 1;
        } else {
            AXSetVoiceState(s.voice, AX_PB_STATE_RUN);
            // Must be cleared before the call below, since Sound_SetVolume ignores paused voices.
            // The call brings in any master volume change made during the pause.
            s.paused = 0;
            Sound_SetVolume(s.handle, s.left, s.right);
        }
    }
}

void Sound_SysPauseVoices() {
    int next = 0;
    for (int i = 0; i < kSoundMaxVoices; i++) {
        SoundVoice& s = voiceList[i];
        // Voices already paused are not listed, so the matching resume leaves them paused.
        if (!s.voice || s.paused) continue;
        sysVoicePauseList[next++] = s8(i);
        AXSetVoiceState(s.voice, AX_PB_STATE_STOP);
        s.paused = 1;
    }
}

void Sound_SysResumeVoices() {
    BOOL level = OSDisableInterrupts();
    for (s8& entry : sysVoicePauseList) {
        if (entry < 0) continue;
        SoundVoice& s = voiceList[entry];
        if (!s.voice) continue;
        AXSetVoiceState(s.voice, AX_PB_STATE_RUN);
        s.paused = 0;
        entry = -1;
    }
    OSRestoreInterrupts(level);
}

// Advances the music fade, then stops voices that have run out, which frees their slots. Paused
// voices are kept.
void Sound_Update() {
    Sound_MusicUpdateFade();
    for (SoundVoice& s : voiceList)
        if (s.voice && !s.paused && !Sound_IsVoicePlaying(s.handle)) Sound_Stop(s.handle);
}

int Sound_GetSystemAudioMode() {
    return currentAudioMode;
}

// Half of the louder of the scaled music and sound volumes, so at most 127.
int GetVideoVolume() {
    u8 music = Sound_ScaleVolumeBy(musicVolume, musicMasterVolumeMultiplier);
    u8 sound = Sound_ScaleVolumeBy(255, soundMasterVolumeMultiplier);
    return (music > sound ? music : sound) / 2;
}

void Sound_InitModule() {
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXARTInit();
    AXARTSet3DDopplerScale(1.0f);
    AXARTSet3DDistanceScale(1000.0f);
    DTKInit();
    DTKSetInterruptFrequency(24000);
    AISetDSPSampleRate(AI_SAMPLERATE_32KHZ);
    AXSetMode(0);
    if (OSGetSoundMode() != 0) {
        currentAudioMode = 1;
        MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
    } else {
        currentAudioMode = 0;
        MIXSetSoundMode(MIX_SOUND_MODE_MONO);
    }
    AXRegisterCallback(AudioFrameCallback);
    soundMemoryBase = ARGetBaseAddress();
    soundMemoryCurrentAddress = soundMemoryBase + kSoundAramStart;
    for (SoundVoice& s : voiceList) {
        s = SoundVoice{};
        s.handle = -1;
    }
    // Filling every byte with 0xFF makes each signed 8-bit entry -1, meaning empty.
    memset(sysVoicePauseList, -1, sizeof(sysVoicePauseList));
    sLastSlot = kSoundMaxVoices - 1;
    sSerial = 1;
    numSoundsLoaded = 0;
    soundMasterVolumeMultiplier = 1.0f;
    musicMasterVolumeMultiplier = 1.0f;
    musicFadeVolumeMultiplier = 1.0f;
    Sound_MusicInit();
    // Sends the stream volume at once, so the multipliers above must be set by now.
    Sound_MusicSetVolume(255);
    Sound_BuildDecibelTable();
    soundListener.SetIdentity();
    Sound_CurrentState = 0;
}

// Voices are stopped and the music shut down while the libraries still run; the libraries then
// quit, with AX last because the mixer and articulators work on its voices.
void Sound_DeinitModule() {
    Sound_StopAll();
    AISetStreamVolLeft(0);
    AISetStreamVolRight(0);
    Sound_MusicShutdown();
    AISetStreamVolLeft(0);
    AISetStreamVolRight(0);
    AISetStreamPlayState(0);
    AIReset();
    AXARTQuit();
    MIXQuit();
    AXQuit();
}
