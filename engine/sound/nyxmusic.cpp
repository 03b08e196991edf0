// Music control: tracks by kind and level, fading between them, ducking under voice lines
// and cutscenes, pausing with the game and the player's master volumes.
#include <cstdio>

#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"

// Turns requests to play, stop, duck and scale music into one state, musicState, and one fader,
// musicFader, both in nyxsData. The public calls choose the state and start any fade;
// NyxS_UpdateMusicFading, reached through NyxSound_Update, steps the fader and changes tracks once
// the old one has faded out. The volume sent out is musicMaster times musicFactor, so fades and
// ducks leave the player's setting alone. Track fades and ducks share the fader, so starting a
// fade for one takes it from the other.
static void ApplyMusic() {
    Sound_SetMasterVolume(nyxsData.soundMaster, nyxsData.musicMaster * nyxsData.musicFactor);
}

// The music factor while ducked: from the duck level (fader at 0) up to 1 (fader at 1).
static float DuckFactor(float level) {
    float m = nyxsData.musicMaster;
    // With musicMaster 0.75 and duckLevel 0.3, r is 0.4; at fader level 0.5 the factor is 0.4 +
    // 0.6 * 0.5 = 0.7, and ApplyMusic sends 0.75 * 0.7 = 0.525, halfway between 0.3 and 0.75.
    float r = m > 0.0f ? nyxsData.duckLevel / m : 1.0f; // no music master: nothing to duck
    return r + (1.0f - r) * level;
}

static void StartTrack(const char* name) {
    Sound_MusicStop();
    Sound_MusicPlay(name, true);
}

// Cuts a running fade-out short: the old track stops and a waiting one starts at once. Ducks and
// unducks call this before they take over the fader, since the fade that was to bring in the
// pending track is then gone.
static void FinishPendingSwitch() {
    if (nyxsData.musicState != 2) return;
    Sound_MusicStop();
    if (nyxsData.pendingTrack) Sound_MusicPlay(nyxsData.pendingTrack, true);
    nyxsData.pendingTrack = nullptr;
}

void NyxSound_InitMusic() {
    nyxsData.soundMaster = 1.0f;
    nyxsData.musicMaster = 0.75f;
    nyxsData.musicFactor = 1.0f;
    nyxsData.duckLevel = 1.0f;
    nyxsData.duckTime = 1.0f;
    nyxsData.duckVoice = 0;
    nyxsData.musicState = 0;
    nyxsData.musicFader.Reset();
    nyxsData.pendingTrack = nullptr;
    nyxsData.trackName[0] = '\0';
}

bool NyxSound_MusicTrackName(NyxMusicType type, const char* level, int variant, char* out,
                             int size) {
    if (!level) level = "";
    int n;
    switch (type) {
    case kNyxMusicLevel:
        n = snprintf(out, size_t(size), "music_%s", level);
        break;
    case kNyxMusicMinigame:
        n = snprintf(out, size_t(size), "music_%s_mg", level);
        break;
    case kNyxMusicMiniboss:
        n = snprintf(out, size_t(size), "music_%s_mb", level);
        break;
    case kNyxMusicMainMenu:
        n = snprintf(out, size_t(size), "music_mainmenu");
        break;
    case kNyxMusicCredits:
        n = snprintf(out, size_t(size), "music_credits");
        break;
    case kNyxMusicBoss:
        n = snprintf(out, size_t(size), "music_%s_bb", level);
        break;
    default:
        return false;
    }
    // Variant 3 of "music_ab_mg" gives "music_ab_mg3". snprintf returns the length the whole name
    // needs, so a name that was cut (n >= size) gets no number.
    if (variant >= 0 && n >= 0 && n < size) snprintf(out + n, size_t(size - n), "%d", variant);
    return true;
}

void NyxSound_SetMasterVolume(float sound, float music) {
    nyxsData.soundMaster = sound;
    nyxsData.musicMaster = music;
    // A ducked or fading track is heard at the full new volume until the next fade step computes
    // the factor again.
    nyxsData.musicFactor = 1.0f;
    Sound_SetMasterVolume(sound, music);
}

void NyxSound_SetMasterSoundVolume(float sound) {
    NyxSound_SetMasterVolume(sound, nyxsData.musicMaster);
}

void NyxSound_SetMasterMusicVolume(float music) {
    NyxSound_SetMasterVolume(nyxsData.soundMaster, music);
}

void NyxSound_PlayMusic(NyxMusicType type, float fadeIn, float fadeOut, int variant) {
    if (!NyxSound_MusicTrackName(type, nyxsData.levelName, variant, nyxsData.trackName,
                                 int(sizeof(nyxsData.trackName))))
        return;
    nyxsData.pendingTrack = nullptr;
    nyxsData.duckLevel = 1.0f;
    if (fadeOut > 0.0f) {
        // This points at trackName itself, not at a copy; the old track plays on until the
        // fade-out reaches 0 and NyxS_UpdateMusicFading starts this one.
        nyxsData.pendingTrack = nyxsData.trackName;
        nyxsData.musicState = 2;
        nyxsData.musicFader.Fade(7, fadeIn, fadeOut, 0.0f, true);
    } else if (fadeIn > 0.0f) {
        nyxsData.musicState = 1;
        nyxsData.musicFader.Fade(1, fadeIn, 0.0f, 0.0f, true);
        StartTrack(nyxsData.trackName);
    } else {
        nyxsData.musicState = 0;
        nyxsData.musicFactor = 1.0f;
        Sound_SetMasterVolume(nyxsData.soundMaster, nyxsData.musicMaster);
        StartTrack(nyxsData.trackName);
    }
}

void NyxSound_StopMusic(float time) {
    if (time > 0.0f) {
        nyxsData.musicState = 2;
        nyxsData.musicFader.Fade(5, 0.0f, time, 0.0f, true);
    } else {
        nyxsData.musicState = 0;
        Sound_MusicStop();
    }
}

void NyxSound_PauseMusic(bool pause, bool keepDuck) {
    Sound_MusicPause(pause);
    if (pause) return;
    if (keepDuck) {
        if (nyxsData.duckLevel >= 1.0f) return;
        // The master volume may have dropped below the duck level meanwhile. With 0.2 against 0.3
        // the ratio would be 1.5 and the duck would make the music louder, so the duck is dropped.
        if (nyxsData.musicMaster < nyxsData.duckLevel) {
            nyxsData.duckLevel = 1.0f;
            if (nyxsData.musicState == 3) nyxsData.musicState = 0;
        } else {
            nyxsData.musicFactor = DuckFactor(nyxsData.musicFader.GetFadePercentage());
            ApplyMusic();
        }
    } else {
        nyxsData.musicFactor = 1.0f;
        Sound_SetMasterVolume(nyxsData.soundMaster, nyxsData.musicMaster);
    }
}

static void Duck(float level, float time) {
    // A duck may only lower the music: with musicMaster 0.75, a level of 0.8 is ignored.
    if (level >= nyxsData.musicMaster) return;
    FinishPendingSwitch();
    const bool wasDucking = nyxsData.musicState == 3;
    if (wasDucking) {
        if (nyxsData.musicFader.state != kFadeIn) return; // only an unduck turns round
    } else if (nyxsData.duckLevel < 1.0f) {
        // The state is not 3 but duckLevel is below 1: a finished duck already holds the music
        // down and keeps its level.
        return;
    }
    nyxsData.duckLevel = level;
    nyxsData.duckTime = time;
    nyxsData.musicFader.Fade(5, 0.0f, time, 0.0f, wasDucking);
    nyxsData.musicState = 3;
}

void NyxSound_DuckMusic(float level, float time) {
    Duck(level, time);
}

void NyxSound_DuckMusic(int voice, float level, float time) {
    if (voice < 1 || !Sound_IsVoicePlaying(voice)) return;
    nyxsData.duckVoice = voice;
    Duck(level, time);
}

void NyxSound_UnDuckMusic(float) {
    if (!(nyxsData.duckLevel < 1.0f) || nyxsData.duckVoice > 0) return;
    FinishPendingSwitch();
    nyxsData.musicFader.Fade(1, nyxsData.duckTime, 0.0f, 0.0f, false);
    nyxsData.musicState = 3;
}

bool NyxSound_IsMusicPlaying() {
    return Sound_MusicIsPlaying();
}

static void FadeStep() {
    nyxsData.musicFader.Update();
    nyxsData.musicFactor = nyxsData.musicFader.GetFadePercentage();
    ApplyMusic();
}

void NyxS_UpdateMusicFading() {
    if (nyxsData.duckVoice > 0 && !Sound_IsVoicePlaying(nyxsData.duckVoice)) {
        nyxsData.duckVoice = 0;
        if (nyxsData.duckLevel < 1.0f) {
            FinishPendingSwitch();
            nyxsData.musicFader.Fade(1, nyxsData.duckTime, 0.0f, 0.0f, false);
        }
        nyxsData.musicState = 3;
    }
    NyxFaderObject& fader = nyxsData.musicFader;
    switch (nyxsData.musicState) {
    case 1:
        // Idle is tested before stepping, so the step that ends the fade still sends its volume;
        // the state returns to 0 one update later.
        if (fader.state == kFadeIdle)
            nyxsData.musicState = 0;
        else
            FadeStep();
        break;
    case 2:
        if (fader.GetFadePercentage() == 0.0f) {
            Sound_MusicStop();
            if (nyxsData.pendingTrack) {
                nyxsData.musicState = 1;
                Sound_MusicPlay(nyxsData.pendingTrack, true);
                nyxsData.pendingTrack = nullptr;
                FadeStep();
            } else {
                nyxsData.musicState = 0;
            }
        } else {
            FadeStep();
        }
        break;
    case 3:
        if (fader.state == kFadeIdle) {
            // Only a finished unduck clears the duck. After a finished duck the level stays below
            // 1 in state 0, which marks the music as held down.
            if (fader.previousState == kFadeIn) nyxsData.duckLevel = 1.0f;
            nyxsData.musicState = 0;
        } else {
            fader.Update();
            nyxsData.musicFactor = DuckFactor(fader.GetFadePercentage());
            ApplyMusic();
        }
        break;
    default:
        break;
    }
}
