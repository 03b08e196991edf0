#include <gtest/gtest.h>

#include <vector>

#include "console/ai/ai.h"
#include "console/ax/ax.h"
#include "console/dtk/adp.h"
#include "host/host.h"

TEST(Adp, DecodesBlocksWithEachFilter) {
    u8 block[32] = {};
    block[0] = 0x00; // left: filter 0, shift 0
    block[1] = 0x14; // right: filter 1, shift 4
    block[4] = 0x11; // left 1, right 1
    block[5] = 0x0F; // left -1, right 0
    ADPChannelState l = {}, r = {};
    s16 out[56];
    ADP_DecodeBlock(block, &l, &r, out);
    EXPECT_EQ(out[0], 4096);
    EXPECT_EQ(out[2], -4096);
    EXPECT_EQ(out[4], 0);
    // Right: 4096 >> 4 = 256, then filter 1 keeps 60/64 of the last value.
    EXPECT_EQ(out[1], 256);
    EXPECT_EQ(out[3], 240);
    EXPECT_EQ(out[5], 225);
    // Histories carry six fraction bits.
    ADPChannelState s = {100 * 64, 50 * 64};
    EXPECT_EQ(ADP_DecodeSample(0, 0x20, &s), s16((100 * 115 - 50 * 52 + 32) / 64));
    EXPECT_EQ(ADP_DecodeSample(0, 0x3C, &s) != 0, true);
}

static std::vector<s16> sStream;
static size_t sStreamAt = 0;
static u32 FakeStream(s16* out, u32 frames) {
    u32 n = 0;
    while (n < frames && sStreamAt + 1 < sStream.size()) {
        out[n * 2] = sStream[sStreamAt];
        out[n * 2 + 1] = sStream[sStreamAt + 1];
        sStreamAt += 2;
        n++;
    }
    return n;
}

TEST(AI, ProducesExactCountsAndMixesTheStreamAtItsVolume) {
    Host_Settings().headless = true;
    Host_Settings().audioOut.clear();
    AI_SetManualPacing(TRUE);
    AIReset(); // a fresh start whatever ran before
    AIInit(nullptr);
    AXInit();
    u64 before = AI_FramesProduced();
    AI_Produce(533);
    AI_Produce(534);
    EXPECT_EQ(AI_FramesProduced() - before, 1067u);

    // A 32 kHz stream of constant 1000 / -1000 at volumes 255 and 51.
    sStream.assign(2000, 0);
    for (size_t i = 0; i < sStream.size(); i += 2) {
        sStream[i] = 1000;
        sStream[i + 1] = -1000;
    }
    sStreamAt = 0;
    AISetStreamSampleRate(AI_SAMPLERATE_32KHZ);
    AI_SetStreamSource(FakeStream);
    AISetStreamVolLeft(255);
    AISetStreamVolRight(51);
    AISetStreamPlayState(AI_STREAM_START);
    s16 out[AX_FRAME_SAMPLES * 2];
    AI_MixFrame(out);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -200);
    EXPECT_EQ(AIGetStreamSampleCount(), u32(AX_FRAME_SAMPLES));
    // 48 kHz streams are read one and a half samples per output sample.
    AISetStreamSampleRate(AI_SAMPLERATE_48KHZ);
    AIResetStreamSampleCount();
    AI_MixFrame(out);
    EXPECT_EQ(AIGetStreamSampleCount(), u32(AX_FRAME_SAMPLES * 3 / 2));
    AISetStreamPlayState(AI_STREAM_STOP);
    AI_MixFrame(out);
    EXPECT_EQ(out[0], 0);
    AI_SetStreamSource(nullptr);
    AISetStreamSampleRate(AI_SAMPLERATE_48KHZ);
    AIReset();
}
