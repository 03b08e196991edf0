// Cost of one 5 ms audio frame with all 64 voices playing (DSP-ADPCM, PCM16 and PCM8,
// mixed stereo with resampling and the frame callback's mixer update). 2% of one core is
// 100 microseconds per frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "console/ar/ar.h"
#include "console/ax/ax.h"
#include "console/ax/dspadpcm.h"
#include "console/ax/mix.h"

static void FrameCallback() {
    MIXUpdateSettings();
}

static void BM_MixFrame64Voices(benchmark::State& state) {
    ARInit(nullptr, 0);
    AXQuit();
    AXInit();
    MIXInit();
    AXRegisterCallback(FrameCallback);
    // One second of noisy ADPCM frames and PCM data in ARAM.
    u8* aram = AR_MutableMemory();
    const u32 adpcmBase = 0x10000, pcmBase = 0x100000;
    for (u32 i = 0; i < 32000 / 14 * 8; i++)
        aram[adpcmBase + i] = (i % 8 == 0) ? u8(0x14) : u8(i * 37 + 11);
    for (u32 i = 0; i < 64000; i++)
        aram[pcmBase + i] = u8(std::sin(i * 0.01) * 100);
    for (int v = 0; v < AX_MAX_VOICES; v++) {
        AXVPB* voice = AXAcquireVoice(31, nullptr, 0);
        AXPBADDR addr = {};
        addr.loopFlag = AXPBADDR_LOOP_ON;
        if (v % 4 == 3) {
            addr.format = AX_PB_FORMAT_PCM16;
            addr.currentAddress = addr.loopAddress = pcmBase / 2;
            addr.endAddress = pcmBase / 2 + 31999;
        } else if (v % 4 == 2) {
            addr.format = AX_PB_FORMAT_PCM8;
            addr.currentAddress = addr.loopAddress = pcmBase;
            addr.endAddress = pcmBase + 63999;
        } else {
            addr.format = AX_PB_FORMAT_ADPCM;
            addr.currentAddress = addr.loopAddress = DSPADPCM_StartNibble(adpcmBase);
            addr.endAddress = DSPADPCM_EndNibble(adpcmBase, 32000 / 14 * 14);
        }
        AXSetVoiceAddr(voice, &addr);
        AXPBADPCM adpcm = {};
        adpcm.a[1][0] = 2048;
        adpcm.pred_scale = 0x14;
        AXSetVoiceAdpcm(voice, &adpcm);
        AXSetVoiceSrcRatio(voice, 0.5f + 0.02f * v);
        MIXInitChannel(voice, 0, 0, -960, -960, v * 2, 127, -60);
        AXSetVoiceState(voice, AX_PB_STATE_RUN);
    }
    s16 out[AX_FRAME_SAMPLES * 2];
    for (auto _ : state) {
        MIXSetFader(AX_GetVoice(0), -60); // one changed channel per frame
        AX_RunFrame(out);
        benchmark::DoNotOptimize(out);
    }
    // Seconds of CPU per second of sound: the share of one core the mixer takes.
    state.counters["core_share"] =
        benchmark::Counter(double(state.iterations()) * 0.005,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    AXRegisterCallback(nullptr);
    AXQuit();
}
BENCHMARK(BM_MixFrame64Voices)->Unit(benchmark::kMicrosecond);
