#include "console/ax/ax.h"

#include <cmath>
#include <cstring>

#include "console/ar/ar.h"
#include "console/ax/dspadpcm.h"
#include "console/dsp/dsp.h"
#include "console/os/os.h"

namespace {

struct Voice {
    AXVPB pb;
    u32 order; // acquisition order: the oldest of equal priorities is dropped first
    u16 state;
    AXPBADDR addr;
    AXPBADPCM adpcm;
    AXPBADPCMLOOP loop;
    s16 coefs[16]; // the ADPCM coefficients as signed values, kept with `adpcm`
    u32 ratio;     // 16.16 source samples per output sample
    u32 frac;      // 16.16 position between s0 and s1
    s16 s0, s1;
    bool primed;
    bool pastEnd; // the last sample has been read
    bool ended;   // a read was asked for after the last sample: s1 is silence
    AXPBVE ve;
    AXPBMIX mix;
    AXPBMIX lastMix; // the gains the previous frame ended with (ramped towards `mix`)
};

Voice sVoices[AX_MAX_VOICES];
bool sInitialised = false;
u32 sMode = 0;
u32 sOrder = 0;
u32 sFrames = 0;
AXUserCallback sUserCallback = nullptr;

Voice* V(AXVPB* voice) {
    if (!voice || voice->index >= AX_MAX_VOICES) return nullptr;
    Voice* v = &sVoices[voice->index];
    return &v->pb == voice ? v : nullptr;
}

const Voice* V(const AXVPB* voice) {
    return V(const_cast<AXVPB*>(voice));
}

void ResetVoice(Voice& v) {
    u32 index = v.pb.index;
    memset(&v, 0, sizeof(v));
    v.pb.index = index;
    v.ratio = 0x10000;
    v.ve.currentVolume = AX_GAIN_UNITY;
}

const u8* sAram = nullptr; // ARAM, looked up once per frame

u8 AramByte(u32 address) {
    return address < AR_SIZE ? sAram[address] : 0;
}

// Reads the sample at the current address and moves on; past the end of a one-shot voice
// it marks the voice ended and gives silence.
s16 Fetch(Voice& v) {
    if (v.pastEnd) {
        v.ended = true;
        return 0;
    }
    u32 a = v.addr.currentAddress;
    s16 sample = 0;
    switch (v.addr.format) {
    case AX_PB_FORMAT_ADPCM: {
        if ((a & 15) < 2) { // a frame header: take its predictor/scale and skip it
            a &= ~15u;
            v.adpcm.pred_scale = AramByte(a >> 1);
            a += 2;
        }
        u8 byte = AramByte(a >> 1);
        int nibble = (a & 1) ? (byte & 0xF) : (byte >> 4);
        s16 h1 = s16(v.adpcm.yn1), h2 = s16(v.adpcm.yn2);
        sample = DSPADPCM_DecodeNibble(nibble, v.adpcm.pred_scale, v.coefs, &h1, &h2);
        v.adpcm.yn1 = u16(h1);
        v.adpcm.yn2 = u16(h2);
        break;
    }
    case AX_PB_FORMAT_PCM16:
        sample = s16(u16(AramByte(a * 2) << 8 | AramByte(a * 2 + 1)));
        break;
    case AX_PB_FORMAT_PCM8:
        sample = s16(s8(AramByte(a)) * 256);
        break;
    default:
        sample = 0;
        break;
    }
    if (a >= v.addr.endAddress) {
        if (v.addr.loopFlag) {
            a = v.addr.loopAddress;
            if (v.addr.format == AX_PB_FORMAT_ADPCM) {
                v.adpcm.pred_scale = v.loop.loop_pred_scale;
                v.adpcm.yn1 = v.loop.loop_yn1;
                v.adpcm.yn2 = v.loop.loop_yn2;
            }
        } else {
            v.pastEnd = true;
        }
    } else {
        a++;
    }
    v.addr.currentAddress = a;
    return sample;
}

void Prime(Voice& v) {
    if (!sAram) sAram = AR_Memory();
    v.s0 = Fetch(v);
    v.s1 = Fetch(v);
    v.frac = 0;
    v.primed = true;
}

s32 Clamp16(s64 x) {
    return x > 32767 ? 32767 : x < -32768 ? -32768 : s32(x);
}

// One frame of a voice into `acc`. The per-sample state is held in locals while the frame is
// mixed (the stores into `acc` would otherwise make the compiler read it back from the voice
// every sample); Fetch reads and writes only the voice's address, decoder and end flags. The
// loop is made for each of: gains ramping or not, an envelope moving or not, so that the
// steady case does none of the other's work; the arithmetic is the same in each.
template <bool kRamp, bool kEnvelope> void MixFrame(Voice& v, s32* acc) {
    const s32 l0 = v.lastMix.vL, r0 = v.lastMix.vR;
    const s32 dl = s32(v.mix.vL) - l0, dr = s32(v.mix.vR) - r0;
    const u32 ratio = v.ratio;
    const s32 delta = v.ve.currentDelta;
    s32 s0 = v.s0, s1 = v.s1;
    u32 frac = v.frac;
    s32 volume = v.ve.currentVolume;
    bool playedOut = false;
    for (int i = 0; i < AX_FRAME_SAMPLES && !playedOut; i++) {
        s32 s = s0 + s32((s64(s1 - s0) * frac) >> 16);
        s64 x = (s64(s) * volume) >> 15;
        // Gains move linearly from the last frame's to this frame's across the frame.
        s64 gl = l0, gr = r0;
        if (kRamp) {
            gl += dl == 0 ? 0 : dl * i / AX_FRAME_SAMPLES;
            gr += dr == 0 ? 0 : dr * i / AX_FRAME_SAMPLES;
        }
        acc[i * 2] += s32((x * gl) >> 15);
        acc[i * 2 + 1] += s32((x * gr) >> 15);
        if (kEnvelope) {
            s32 nv = volume + delta;
            volume = nv < 0 ? 0 : nv > 0xFFFF ? 0xFFFF : nv;
        }
        frac += ratio;
        while (frac >= 0x10000) {
            frac -= 0x10000;
            if (v.ended) {
                playedOut = true; // the one-shot sound has played out
                break;
            }
            s0 = s1;
            s1 = Fetch(v);
        }
    }
    if (playedOut) v.state = AX_PB_STATE_STOP;
    v.s0 = s16(s0);
    v.s1 = s16(s1);
    v.frac = frac;
    v.ve.currentVolume = u16(volume);
    v.lastMix = v.mix;
}

void MixVoice(Voice& v, s32* acc) {
    if (!v.primed) Prime(v);
    const bool ramp = v.mix.vL != v.lastMix.vL || v.mix.vR != v.lastMix.vR;
    const bool envelope = v.ve.currentDelta != 0;
    if (ramp)
        envelope ? MixFrame<true, true>(v, acc) : MixFrame<true, false>(v, acc);
    else
        envelope ? MixFrame<false, true>(v, acc) : MixFrame<false, false>(v, acc);
}

} // namespace

void AXInit() {
    if (sInitialised) return;
    DSPInit();
    for (u32 i = 0; i < AX_MAX_VOICES; i++) {
        sVoices[i].pb.index = i;
        ResetVoice(sVoices[i]);
    }
    sInitialised = true;
    sMode = 0;
    sOrder = 0;
    sFrames = 0;
    sUserCallback = nullptr;
}

void AXQuit() {
    for (u32 i = 0; i < AX_MAX_VOICES; i++)
        ResetVoice(sVoices[i]);
    sInitialised = false;
    sUserCallback = nullptr;
}

BOOL AXIsInit() {
    return sInitialised ? TRUE : FALSE;
}
void AXSetMode(u32 mode) {
    sMode = mode;
}
u32 AXGetMode() {
    return sMode;
}

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    AXUserCallback old = sUserCallback;
    sUserCallback = callback;
    return old;
}

AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext) {
    if (!sInitialised || priority == AX_PRIORITY_FREE) return nullptr;
    if (priority >= AX_PRIORITY_STACKS) priority = AX_PRIORITY_STACKS - 1;
    Voice* chosen = nullptr;
    for (Voice& v : sVoices)
        if (v.pb.priority == AX_PRIORITY_FREE) {
            chosen = &v;
            break;
        }
    if (!chosen) {
        for (Voice& v : sVoices) {
            if (v.pb.priority >= priority) continue;
            if (!chosen || v.pb.priority < chosen->pb.priority ||
                (v.pb.priority == chosen->pb.priority && v.order < chosen->order))
                chosen = &v;
        }
        if (!chosen) return nullptr;
        AXVoiceCallback dropped = chosen->pb.callback;
        ResetVoice(*chosen);
        if (dropped) dropped(&chosen->pb);
    }
    ResetVoice(*chosen);
    chosen->pb.priority = priority;
    chosen->pb.callback = callback;
    chosen->pb.userContext = userContext;
    chosen->order = ++sOrder;
    return &chosen->pb;
}

void AXFreeVoice(AXVPB* voice) {
    if (Voice* v = V(voice)) ResetVoice(*v);
}

void AXSetVoicePriority(AXVPB* voice, u32 priority) {
    if (Voice* v = V(voice))
        if (v->pb.priority != AX_PRIORITY_FREE && priority != AX_PRIORITY_FREE)
            v->pb.priority = priority >= AX_PRIORITY_STACKS ? AX_PRIORITY_STACKS - 1 : priority;
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    Voice* v = V(voice);
    if (!v || !addr) return;
    v->addr = *addr;
    v->primed = false;
    v->pastEnd = false;
    v->ended = false;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
    Voice* v = V(voice);
    if (!v || !adpcm) return;
    v->adpcm = *adpcm;
    for (int i = 0; i < 8; i++) {
        v->coefs[i * 2] = s16(adpcm->a[i][0]);
        v->coefs[i * 2 + 1] = s16(adpcm->a[i][1]);
    }
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
    if (Voice* v = V(voice))
        if (loop) v->loop = *loop;
}

void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio) {
    Voice* v = V(voice);
    if (!v) return;
    // Limited to 0..8 octaves' worth above; a NaN stops the voice's progress.
    if (!(ratio > 0.0f)) ratio = 0.0f;
    if (ratio > 255.0f) ratio = 255.0f;
    v->ratio = u32(std::lround(double(ratio) * 65536.0));
}

void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) {
    if (Voice* v = V(voice))
        if (ve) v->ve = *ve;
}

void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) {
    Voice* v = V(voice);
    if (!v || !mix) return;
    v->mix = *mix;
    if (v->state != AX_PB_STATE_RUN) v->lastMix = *mix; // a new or stopped voice starts at it
}

void AXSetVoiceState(AXVPB* voice, u16 state) {
    Voice* v = V(voice);
    if (!v) return;
    if (state == AX_PB_STATE_RUN && v->state != AX_PB_STATE_RUN) v->lastMix = v->mix;
    v->state = state == AX_PB_STATE_RUN ? AX_PB_STATE_RUN : AX_PB_STATE_STOP;
}

void AXSetVoiceLoop(AXVPB* voice, u16 loopFlag) {
    if (Voice* v = V(voice)) v->addr.loopFlag = loopFlag;
}

void AXSetVoiceEndAddr(AXVPB* voice, u32 address) {
    if (Voice* v = V(voice)) v->addr.endAddress = address;
}

void AXSetVoiceCurrentAddr(AXVPB* voice, u32 address) {
    if (Voice* v = V(voice)) {
        v->addr.currentAddress = address;
        v->primed = false;
        v->pastEnd = false;
        v->ended = false;
    }
}

u16 AX_GetVoiceState(const AXVPB* voice) {
    const Voice* v = V(voice);
    return v ? v->state : AX_PB_STATE_STOP;
}

u32 AX_GetVoiceCurrentAddr(const AXVPB* voice) {
    const Voice* v = V(voice);
    return v ? v->addr.currentAddress : 0;
}

f32 AX_GetVoiceSrcRatio(const AXVPB* voice) {
    const Voice* v = V(voice);
    return v ? f32(v->ratio / 65536.0) : 0.0f;
}

AXPBMIX AX_GetVoiceMix(const AXVPB* voice) {
    const Voice* v = V(voice);
    return v ? v->mix : AXPBMIX{0, 0};
}

AXPBVE AX_GetVoiceVe(const AXVPB* voice) {
    const Voice* v = V(voice);
    return v ? v->ve : AXPBVE{0, 0};
}

AXVPB* AX_GetVoice(u32 index) {
    return index < AX_MAX_VOICES ? &sVoices[index].pb : nullptr;
}

u32 AX_GetAcquiredVoiceCount() {
    u32 n = 0;
    for (const Voice& v : sVoices)
        if (v.pb.priority != AX_PRIORITY_FREE) n++;
    return n;
}

void AX_RunFrame(s16* out) {
    s32 acc[AX_FRAME_SAMPLES * 2] = {};
    if (sInitialised) {
        if (sUserCallback) sUserCallback();
        sAram = AR_Memory();
        for (Voice& v : sVoices)
            if (v.pb.priority != AX_PRIORITY_FREE && v.state == AX_PB_STATE_RUN) MixVoice(v, acc);
        sFrames++;
    }
    for (int i = 0; i < AX_FRAME_SAMPLES * 2; i++)
        out[i] = s16(Clamp16(acc[i]));
}

u32 AX_FrameCount() {
    return sFrames;
}
