/*
 * Keeps one sound voice running for an owner that calls Update repeatedly with the event, the
 * wanted play state and a place. NyxSoundPlayer starts, moves and stops the voice, and lowers its
 * volume during cutscenes. NyxFaderObject is a timed state machine that yields a level from 0 to
 * 1. NyxSoundFader joins the two: its UpdateSource scales the volume by that level and holds back
 * the stop until the fade out is over, then hands on to the player. Init must come before the
 * first update.
 */
#include "engine/sound/nyxfader.h"

#include "engine/core/math/matrix.h"
#include "engine/core/gameentry.h"
#include "engine/core/globals.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "engine/scene/prop.h"

// Rows: a fade starts (also the row of idle), fading in ends, fading out ends, waiting ends.
static const u8 kNextState[4][12] = {
    {kFadeWait, kFadeIn, kFadeIn, kFadeIn, kFadeIn, kFadeOut, kFadeOut, kFadeOut, kFadeOut,
     kFadeWait, kFadeWait, kFadeWait},
    {kFadeIdle, kFadeIdle, kFadeWait, kFadeOut, kFadeWait, kFadeIdle, kFadeIdle, kFadeIdle,
     kFadeIdle, kFadeIdle, kFadeIdle, kFadeIdle},
    {kFadeIdle, kFadeIdle, kFadeIdle, kFadeIdle, kFadeIdle, kFadeIdle, kFadeWait, kFadeIn,
     kFadeWait, kFadeIdle, kFadeIdle, kFadeIdle},
    {kFadeIdle, kFadeIdle, kFadeIdle, kFadeIdle, kFadeOut, kFadeIdle, kFadeIdle, kFadeIdle, kFadeIn,
     kFadeIdle, kFadeIn, kFadeOut},
};

// Looks up what follows a state in a given mode; from idle, that is the mode's first state. Mode 4
// runs fade in, wait, fade out, idle. A mode out of range acts as 0, a state out of range as idle.
int NyxFaderObject::GetNextState(int state, FadeMode mode) {
    if (mode < 0 || mode > 11) mode = 0;
    if (state < 0 || state > 3) state = kFadeIdle;
    return kNextState[state][mode];
}

float NyxFaderObject::StateTime(int s) const {
    switch (s) {
    case kFadeIn:
        return fadeInTime;
    case kFadeOut:
        return fadeOutTime;
    case kFadeWait:
        return waitTime;
    default:
        return 0.0f;
    }
}

// With both states idle, GetFadePercentage gives 0 until a fade is started.
void NyxFaderObject::Reset() {
    mode = 1;
    state = previousState = kFadeIdle;
    timer = 0.0f;
    fadeInTime = fadeOutTime = waitTime = -1.0f;
}

int NyxFaderObject::Fade(FadeMode newMode, float fadeIn, float fadeOut, float wait,
                         bool keepLevel) {
    float f = 1.0f;
    int start = GetNextState(kFadeIdle, newMode);
    // With keepLevel, a running fade hands its level to the new one. With 0.5 s left of a 2 s fade
    // in, f is 0.25 and the level 0.75; turning to a fade out flips f to 0.75, so the timer starts
    // at 75% of the fade-out time, which is again level 0.75.
    if (state != kFadeIdle && timer > 0.0f && keepLevel) {
        // Has to be read before the new times overwrite the old ones below.
        float time = StateTime(state);
        f = time > 0.0f ? timer / time : 1.0f;
        if ((state == kFadeIn && start == kFadeOut) || (state == kFadeOut && start == kFadeIn))
            f = 1.0f - f;
    }
    fadeInTime = fadeIn;
    fadeOutTime = fadeOut;
    waitTime = wait;
    mode = newMode;
    previousState = state;
    state = start;
    timer = StateTime(state) * f;
    return state;
}

void NyxFaderObject::Update() {
    if (state == kFadeIdle) return;
    timer -= gUpdateTimeDelta;
    // At most one state change per call, and time beyond the end is not carried over. A state of
    // zero length therefore still lasts until the next update.
    if (timer < 0.0f) {
        timer = 0.0f;
        int next = GetNextState(state, mode);
        previousState = state;
        state = next;
        timer = StateTime(next);
        if (state == kFadeIdle) timer = 0.0f;
    }
}

// An idle fader reports where its last fade ended, through previousState: 1 after fading in, 0
// after a timed fade out. A fade with no time counts as full level.
float NyxFaderObject::GetFadePercentage() const {
    if (state == kFadeIn || (state == kFadeIdle && previousState == kFadeIn))
        return fadeInTime > 0.0f ? 1.0f - timer / fadeInTime : 1.0f;
    if (state == kFadeOut || (state == kFadeIdle && previousState == kFadeOut))
        return fadeOutTime > 0.0f ? timer / fadeOutTime : 1.0f;
    return 0.0f;
}

// ---------------------------------------------------------------------------------------

void NyxSoundPlayer::Init(float scale) {
    voice = 0;
    // -1 means that no volume is being held for a cutscene.
    savedVolume = -1;
    cutsceneScale = scale;
}

// One step in the life of the voice. A volume of -1 stands for the event's own, a prop matrix
// takes precedence over pos, and with neither the sound is played without a place.
void NyxSoundPlayer::UpdateSource(int event, bool refresh, bool play, const Matrix* propMatrix,
                                  float propDistanceSquared, const OrnVector3* pos, unsigned mask,
                                  int volume) {
    const bool is3d = propMatrix || pos;
    OrnVector3 position(0.0f, 0.0f, 0.0f);
    if (propMatrix)
        position = propMatrix->GetTranslation();
    else if (pos)
        position = *pos;

    // Cutscenes play this sound at a fraction of its volume and give it back afterwards.
    const OrnGameEntryPoints& game = Orn_Game();
    if (NyxTrelliPlayer* trelli = NyxSound_GetTrelliPlayer(); trelli && game.trelliPlayerIsActive) {
        if (game.trelliPlayerIsActive(trelli)) {
            // Saved once per cutscene. Taking the volume anew on each call could save the lowered
            // one and shrink it again; from a saved 200, a scale of 0.5 gives 100 on each update.
            if (savedVolume == -1 && voice != 0) {
                if (volume != -1) {
                    savedVolume = volume;
                } else {
                    u8 left = 255;
                    Sound_GetVolume(voice, &left, nullptr);
                    savedVolume = left;
                }
            }
            // Before a voice exists nothing is saved: the asked volume is scaled all the same
            // (a paused player asks for 0 and must stay silent); only the event's own volume
            // (-1), unknown without a voice, is taken as full.
            if (savedVolume != -1)
                volume = int(cutsceneScale * float(savedVolume));
            else
                volume = int(cutsceneScale * float(volume != -1 ? volume : 255));
        } else if (savedVolume != -1) {
            // The saved volume replaces the asked one for this single call; from the next call the
            // caller's volume counts again.
            volume = savedVolume;
            savedVolume = -1;
        }
    }

    float range = float(NyxSound_GetEventRange(event));
    float distanceSquared = 0.0f;
    if (is3d) {
        // The prop's distance is the one AddToLayer stores during the visibility pass. A value of
        // 0 is treated as unknown, and the distance is measured to the listener instead.
        if (propMatrix && propDistanceSquared > 0.0f)
            distanceSquared = propDistanceSquared;
        else
            distanceSquared = NyxSound_DistanceSquaredToListener(position);
    }
    const bool inRange = !is3d || distanceSquared <= range * range;

    if (voice == 0) {
        if (play) {
            if (is3d) {
                // Out of range the voice stays 0, so the start is tried again on each call while
                // play is set.
                if (inRange) voice = NyxSound_Play3d(event, &position, mask, volume, 0.0f, 0.0f);
            } else {
                voice = NyxSound_Play(event, mask, volume);
            }
        }
        return;
    }
    // Leaving the range stops the voice outright; coming back starts the event anew.
    if (!play || !inRange) {
        if (Sound_IsVoicePlaying(voice)) Sound_Stop(voice);
        voice = 0;
        return;
    }
    // The sound ended by itself. The handle is dropped now, and if play is still set the next call
    // starts it again.
    if (!Sound_IsVoicePlaying(voice)) {
        voice = 0;
        return;
    }
    if (!is3d) {
        u8 left = 0;
        Sound_GetVolume(voice, &left, nullptr);
        // As a byte, -1 becomes 255, so the event's own volume means full here. The volume is set
        // only when it differs.
        if (left != u8(volume)) Sound_SetVolume(voice, u8(volume), u8(volume));
    } else if (refresh || volume != -1) {
        float p[4] = {position.x, position.y, position.z, 0.0f};
        Sound_Update3d(voice, volume, p);
    }
}

void NyxSoundPlayer::StopVoice() {
    // The handle can outlive its sound, so it is checked before the stop.
    if (voice && Sound_IsVoicePlaying(voice)) Sound_Stop(voice);
    voice = 0;
}

void NyxSoundPlayer::Message(int messageId) {
    if (messageId == kMsgStopUpdate) StopVoice();
}

void NyxSoundPlayer::Message(OrnMessage* msg) {
    if (msg) Message(msg->id);
}

// A prop without a matrix and no position given: a sound that cannot be placed.
static bool Unplaceable(const OrnProp* prop, const OrnVector3* pos) {
    return prop && !prop->matrix && !pos;
}

void NyxSoundPlayer::Update(int event, bool refresh, bool play, OrnProp* prop, OrnVector3* pos,
                            unsigned mask, int volume) {
    // Without this check the sound would have neither matrix nor position and would be played as
    // one without a place, heard at any distance.
    if (Unplaceable(prop, pos)) {
        StopVoice();
        return;
    }
    const Matrix* m = prop ? prop->matrix : nullptr;
    UpdateSource(event, refresh, play, m, prop ? prop->distanceSquared : 0.0f, pos, mask, volume);
}

void NyxSoundFader::Init(float fadeIn, float fadeOut) {
    NyxSoundPlayer::Init(0.5f);
    fader.Reset();
    fadeInTime = fadeIn;
    fadeOutTime = fadeOut;
}

void NyxSoundFader::Reset() {
    // Unlike Init, this stops the voice and keeps the fade times.
    StopVoice();
    fader.Reset();
}

void NyxSoundFader::Update(int event, bool refresh, bool play, OrnProp* prop, OrnVector3* pos,
                           unsigned mask, int volume) {
    if (Unplaceable(prop, pos)) {
        StopVoice();
        return;
    }
    const Matrix* m = prop ? prop->matrix : nullptr;
    UpdateSource(event, refresh, play, m, prop ? prop->distanceSquared : 0.0f, pos, mask, volume);
}

void NyxSoundFader::UpdateSource(int event, bool refresh, bool play, const Matrix* propMatrix,
                                 float propDistanceSquared, const OrnVector3* pos, unsigned mask,
                                 int volume) {
    // Remembered so that a voice started by the call below can be told from one already running.
    const int before = voice;
    if (voice) {
        // The caller no longer wants the sound: mode 5 fades it out, and play is forced on so that
        // the player does not cut it off at once.
        if (!play && fader.state != kFadeOut && fadeOutTime > 0.0f) {
            play = true;
            fader.Fade(5, fadeInTime, fadeOutTime, 0.0f, fadeInTime > 0.0f);
        } else if (play && fader.state == kFadeOut) {
            // Wanted again while fading out: mode 1 fades in from the present level, so at 40% it
            // goes on from 40% without a jump.
            fader.Fade(1, fadeInTime, fadeOutTime, 0.0f, true);
        }
        if (fader.state != kFadeIdle) {
            fader.Update();
            // The event's own volume is unknown here, so -1 is scaled as 255.
            volume = int(float(volume == -1 ? 255 : volume) * fader.GetFadePercentage());
            // Holds the voice while the fade out runs. Once Update has brought the fader to idle,
            // play stays false and the player stops the voice.
            if (fader.state == kFadeOut) play = true;
        }
    } else {
        // A new voice starts silent; the fade begun at the end of this call raises it from the
        // next update on.
        volume = 0;
    }
    NyxSoundPlayer::UpdateSource(event, refresh, play, propMatrix, propDistanceSquared, pos, mask,
                                 volume);
    if (voice != before && voice != 0)
        fader.Fade(1, fadeInTime, fadeOutTime, 0.0f, fadeOutTime > 0.0f);
}
