/*
 * Keeps a linked list of sounds and, on each service pass, folds a sound's articulator chain into
 * one attenuation in dB, one pan and one pitch factor, then writes them to its voice as left and
 * right gains and a sample-rate ratio. Sounds and articulators are linked in place through their
 * own fields and nothing is allocated, so they must stay alive while linked. Whether panning
 * applies at all depends on the mixer's sound mode.
 */
#include "console/ax/axart.h"

#include <cmath>

#include "console/ax/audiolaw.h"
#include "console/ax/mix.h"

namespace {
AXART_SOUND* sSounds = nullptr;
f32 sDopplerScale = 1.0f;
f32 sDistanceScale = 1000.0f;

// Moves by at most the size of `rate` and lands exactly on the target: 0 towards 250 at rate 100
// gives 100, 200, 250. Rate 0 never moves. The 64-bit difference cannot overflow, even between the
// two ends of the s32 range.
s32 Approach(s32 current, s32 target, s32 rate) {
    s64 diff = s64(target) - current;
    s64 step = rate < 0 ? -s64(rate) : s64(rate);
    if (diff > step) return s32(current + step);
    if (diff < -step) return s32(current - step);
    return target;
}
} // namespace

void AXARTInit() {
    sSounds = nullptr;
    sDopplerScale = 1.0f;
    sDistanceScale = 1000.0f;
}

void AXARTQuit() {
    // Leaves every voice's gains as they are; the sounds belong to their owners.
    sSounds = nullptr;
}

// A new scale reaches a 3D articulator only when that articulator is next serviced with `update`
// raised; until then its stored factor stays in use.
void AXARTSet3DDopplerScale(f32 scale) {
    sDopplerScale = scale;
}
void AXARTSet3DDistanceScale(f32 scale) {
    sDistanceScale = scale;
}
f32 AXARTGet3DDistanceScale() {
    return sDistanceScale;
}

void AXARTInitSound(AXART_SOUND* sound, AXVPB* voice, u32 sampleRate) {
    if (!sound) return;
    sound->next = sound->prev = nullptr;
    sound->axvpb = voice;
    sound->sampleRate = f32(sampleRate);
    sound->articulators = nullptr;
}

void AXARTInitArt3D(AXART_3D* art) {
    if (!art) return;
    *art = AXART_3D{};
    art->art.type = AXART_TYPE_3D;
    // Servicing multiplies the pitch by this even when `update` was never raised, so zero would
    // bring the ratio to 0.
    art->doppler = 1.0f;
}

void AXARTInitArtVolume(AXART_VOLUME* art) {
    if (!art) return;
    *art = AXART_VOLUME{};
    art->art.type = AXART_TYPE_VOLUME;
}

void AXARTInitArtPitch(AXART_PITCH* art) {
    if (!art) return;
    *art = AXART_PITCH{};
    art->art.type = AXART_TYPE_PITCH;
}

void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* art) {
    if (!sound || !art) return;
    art->next = nullptr;
    // Walking the links themselves lets an empty chain and the tail of a longer one be extended by
    // the same write.
    AXART_ART** at = &sound->articulators;
    while (*at) {
        if (*at == art) return;
        at = &(*at)->next;
    }
    *at = art;
}

void AXARTAddSound(AXART_SOUND* sound) {
    if (!sound) return;
    // Linking a sound twice could make it its own successor, and every walk of the list would then
    // never end.
    for (AXART_SOUND* s = sSounds; s; s = s->next)
        if (s == sound) return;
    sound->prev = nullptr;
    sound->next = sSounds;
    if (sSounds) sSounds->prev = sound;
    sSounds = sound;
    AXARTServiceSound(sound); // right from the first sample
}

void AXARTRemoveSound(AXART_SOUND* sound) {
    if (!sound) return;
    // Searching first means that a sound which is not in the list is left alone.
    for (AXART_SOUND* s = sSounds; s; s = s->next) {
        if (s != sound) continue;
        if (s->prev)
            s->prev->next = s->next;
        else
            sSounds = s->next;
        if (s->next) s->next->prev = s->prev;
        s->next = s->prev = nullptr;
        return;
    }
}

void AXARTServiceSound(AXART_SOUND* sound) {
    // Attenuations add up and pitch factors multiply, but the pan is replaced, so the last 3D
    // articulator in the chain decides it.
    f32 db = 0.0f, pan = 0.0f, pitch = 1.0f;
    for (AXART_ART* a = sound->articulators; a; a = a->next) {
        switch (a->type) {
        case AXART_TYPE_3D: {
            AXART_3D* art = reinterpret_cast<AXART_3D*>(a);
            if (art->update) {
                art->attenuationDb = AX_DistanceAttenuationDb(art->dist, sDistanceScale);
                art->panPosition = AX_DirectionPanPosition(art->hAngle);
                art->doppler = AX_DopplerFactor(art->closingSpeed, sDopplerScale);
                art->update = 0;
            }
            db += art->attenuationDb;
            pan = art->panPosition;
            pitch *= art->doppler;
            break;
        }
        case AXART_TYPE_VOLUME: {
            AXART_VOLUME* art = reinterpret_cast<AXART_VOLUME*>(a);
            art->current = Approach(art->current, art->attenuation, art->rate);
            // A `current` of -600 * 65536 is -600 tenths, which adds -60 dB.
            db += f32(art->current) / 65536.0f / 10.0f;
            break;
        }
        case AXART_TYPE_PITCH: {
            AXART_PITCH* art = reinterpret_cast<AXART_PITCH*>(a);
            art->current = Approach(art->current, art->cents, art->rate);
            // 1200 cents make an octave: 1200 * 65536 gives exp2(1), a factor of 2.
            pitch *= std::exp2(f32(art->current) / 65536.0f / 1200.0f);
            break;
        }
        default:
            break;
        }
    }
    // Tested after the chain, so volume and pitch ramps advance even without a voice.
    if (!sound->axvpb) return;
    f32 gain = db <= -96.0f ? 0.0f : AX_DbToGain(db);
    f32 l, r;
    AX_PanGains(MIXGetSoundMode() == MIX_SOUND_MODE_MONO ? 0.0f : pan, &l, &r);
    AXPBMIX mix = {AX_GainToU16(gain * l), AX_GainToU16(gain * r)};
    AXSetVoiceMix(sound->axvpb, &mix);
    AXSetVoiceSrcRatio(sound->axvpb, sound->sampleRate / f32(AX_SAMPLE_RATE) * pitch);
}

void AXARTServiceSounds() {
    for (AXART_SOUND* s = sSounds; s; s = s->next)
        AXARTServiceSound(s);
}

int AXART_SoundCount() {
    int n = 0;
    for (AXART_SOUND* s = sSounds; s; s = s->next)
        n++;
    return n;
}
