/*
 * Holds a record of mixer settings for each voice, found by the voice's index, and turns it into
 * left and right gains. Most setters only store a value and mark the record, and MIXUpdateSettings
 * later computes and writes the marked ones, so several changes between two updates cost one
 * write. MIXInitChannel writes its gains at once. The sound mode is shared by all channels, so
 * changing it marks every active one.
 */
#include "console/ax/mix.h"

#include "console/ax/audiolaw.h"

namespace {

struct Channel {
    bool active;
    bool changed;
    u32 mode;
    int input, auxA, auxB, pan, span, fader;
};

Channel sChannels[AX_MAX_VOICES];
u32 sSoundMode = MIX_SOUND_MODE_STEREO;

// Null for a missing voice or an index outside the table; the setters then do nothing and the
// getters return 0.
Channel* C(AXVPB* voice) {
    if (!voice || voice->index >= AX_MAX_VOICES) return nullptr;
    return &sChannels[voice->index];
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

void MIXInit() {
    for (Channel& c : sChannels)
        c = Channel{};
    sSoundMode = MIX_SOUND_MODE_STEREO;
}

void MIXQuit() {
    for (Channel& c : sChannels)
        c = Channel{};
}

void MIXSetSoundMode(u32 mode) {
    sSoundMode = mode;
    // Plain assignment also clears the mark on inactive channels, which have no gains to refresh.
    for (Channel& c : sChannels)
        c.changed = c.active;
}

u32 MIXGetSoundMode() {
    return sSoundMode;
}

AXPBMIX MIX_ComputeGains(int input, int pan, int fader) {
    // Each level is tested on its own, so either one at the floor silences the voice whatever the
    // other adds. Otherwise they sum: input -60 and fader -40 give -100 tenths, or -10 dB.
    if (fader <= MIX_SILENCE_DB10 || input <= MIX_SILENCE_DB10) return AXPBMIX{0, 0};
    f32 level = AX_DbToGain(f32(input + fader) / 10.0f);
    f32 l, r;
    AX_PanGains(sSoundMode == MIX_SOUND_MODE_MONO ? 0.0f : AX_MixPanPosition(pan), &l, &r);
    return AXPBMIX{AX_GainToU16(level * l), AX_GainToU16(level * r)};
}

void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int pan, int span,
                    int fader) {
    Channel* c = C(voice);
    if (!c) return;
    *c = Channel{true, true, mode, input, auxA, auxB, Clamp(pan, 0, 127), Clamp(span, 0, 127),
                 fader};
    // The gains are right from the first sample, not only from the next frame.
    AXPBMIX mix = MIX_ComputeGains(c->input, c->pan, c->fader);
    AXSetVoiceMix(voice, &mix);
    c->changed = false;
}

void MIXReleaseChannel(AXVPB* voice) {
    // Only the record is cleared; the voice keeps the gains last written to it.
    if (Channel* c = C(voice)) *c = Channel{};
}

void MIXSetInput(AXVPB* voice, int input) {
    if (Channel* c = C(voice)) c->input = input, c->changed = true;
}
void MIXSetPan(AXVPB* voice, int pan) {
    if (Channel* c = C(voice)) c->pan = Clamp(pan, 0, 127), c->changed = true;
}
void MIXSetSPan(AXVPB* voice, int span) {
    if (Channel* c = C(voice)) c->span = Clamp(span, 0, 127), c->changed = true;
}
void MIXSetFader(AXVPB* voice, int fader) {
    if (Channel* c = C(voice)) c->fader = fader, c->changed = true;
}
void MIXSetAuxA(AXVPB* voice, int aux) {
    // The auxiliary levels do not enter the gains, so the channel is not marked as changed.
    if (Channel* c = C(voice)) c->auxA = aux;
}
void MIXSetAuxB(AXVPB* voice, int aux) {
    if (Channel* c = C(voice)) c->auxB = aux;
}
int MIXGetInput(AXVPB* voice) {
    Channel* c = C(voice);
    return c ? c->input : 0;
}
int MIXGetPan(AXVPB* voice) {
    Channel* c = C(voice);
    return c ? c->pan : 0;
}
int MIXGetFader(AXVPB* voice) {
    Channel* c = C(voice);
    return c ? c->fader : 0;
}

void MIXUpdateSettings() {
    for (u32 i = 0; i < AX_MAX_VOICES; i++) {
        Channel& c = sChannels[i];
        // A setter can mark a channel that was never initialised; the `active` test keeps such a
        // record from reaching a voice.
        if (!c.active || !c.changed) continue;
        AXPBMIX mix = MIX_ComputeGains(c.input, c.pan, c.fader);
        AXSetVoiceMix(AX_GetVoice(i), &mix);
        c.changed = false;
    }
}
