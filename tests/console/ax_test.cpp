/*
 * Checks the ADPCM decoder and the voice mixer against samples worked out by hand. The decoder
 * tests call the decoding functions directly. The voice tests put sample bytes into auxiliary
 * memory, describe them to a voice, set it running and compare the interleaved left and right
 * output of AX_RunFrame. The fixture restarts the mixer for each test, so voice and frame counts
 * begin at zero, but the callbacks' counters are file-level variables that a test must reset
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/ar/ar.h"
#include "console/ax/ax.h"
#include "console/ax/dspadpcm.h"

// ---- DSP-ADPCM decoding of hand-made frames ----

TEST(DspAdpcm, DecodesFramesToKnownSamples) {
    // Coefficients come in pairs, one pair per predictor: the even index weighs the last sample
    // and the odd index the one before it. Predictor 0 stays zero, so its output is just the
    // scaled nibbles.
    s16 coefs[16] = {};
    coefs[2] = 2048; // predictor 1: the last sample (1.0 in 1.11)
    coefs[4] = 1024; // predictor 2: half of the last sample
    coefs[6] = 4096; // predictor 3: twice the last minus the one before
    coefs[7] = -2048;
    // The first byte of a frame holds the predictor in its high nibble and the scale's exponent in
    // its low one; the other seven bytes hold 14 signed nibbles. `h1` is the last sample before
    // the frame and `h2` the one before that.
    struct Case {
        u8 frame[8];
        s16 h1, h2;
        s16 expect[14];
    } cases[] = {
        // predictor 0, scale 2^2: nibble * 4
        {{0x02, 0x12, 0x3F, 0x78, 0x80, 0x00, 0x00, 0x00},
         0,
         0,
         {4, 8, 12, -4, 28, -32, -32, 0, 0, 0, 0, 0, 0, 0}},
        // predictor 1, scale 1: a running sum
        {{0x10, 0x11, 0x11, 0xF0, 0x00, 0x00, 0x00, 0x00},
         100,
         0,
         {101, 102, 103, 104, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103}},
        // predictor 2 rounds half up: (3 * 1024 + 1024) >> 11 = 2
        {{0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         3,
         0,
         {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // predictor 3 continues a line
        {{0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         20,
         10,
         {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}},
        // large scale saturates at the 16-bit limits
        {{0x0C, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         0,
         0,
         {28672, -4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        s16 h1 = c.h1, h2 = c.h2, out[14];
        DSPADPCM_DecodeFrame(c.frame, coefs, &h1, &h2, out);
        for (int i = 0; i < 14; i++)
            EXPECT_EQ(out[i], c.expect[i]) << "sample " << i;
        // The histories are handed back as the frame's last two samples, so that the next frame
        // can continue from them.
        EXPECT_EQ(h1, out[13]);
        EXPECT_EQ(h2, out[12]);
    }
    // Predictor 1 repeats the last sample, 32000, and the nibble 7 at scale 2^12 adds 28672. The
    // sum, 60672, must be held at 32767 instead of wrapping to a negative value.
    s16 h1 = 32000, h2 = 0, out[14];
    const u8 loud[8] = {0x1C, 0x70, 0, 0, 0, 0, 0, 0};
    DSPADPCM_DecodeFrame(loud, coefs, &h1, &h2, out);
    EXPECT_EQ(out[0], 32767);
}

// Byte 0x100 is nibble 0x200, and two header nibbles put the first sample at 0x202. End addresses
// are inclusive, so one sample ends where it starts. The 15th sample passes the second header, and
// its two frames take 16 bytes.
TEST(DspAdpcm, NibbleAddressesSkipFrameHeaders) {
    EXPECT_EQ(DSPADPCM_StartNibble(0x100), 0x202u);
    EXPECT_EQ(DSPADPCM_EndNibble(0x100, 1), 0x202u);
    EXPECT_EQ(DSPADPCM_EndNibble(0x100, 14), 0x202u + 13);
    EXPECT_EQ(DSPADPCM_EndNibble(0x100, 15), 0x200u + 16 + 2); // first sample of frame 2
    EXPECT_EQ(DSPADPCM_BytesForSamples(15), 16u);
}

// ---- Voices ----

class AXTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ARInit(nullptr, 0);
        AXQuit();
        AXInit();
    }
    void TearDown() override { AXQuit(); }

    // Writes straight into auxiliary memory, so the bytes are there at once, with no transfer to
    // poll. `address` counts bytes, whatever unit the voice's format uses.
    static void Poke(u32 address, const std::vector<u8>& bytes) {
        memcpy(AR_MutableMemory() + address, bytes.data(), bytes.size());
    }
    // Prepares a voice at full volume with the right channel at half the left one's gain, so a
    // test can tell the channels apart. The voice makes no sound until the test sets it to run.
    // `start`, `end` and `loopAddr` are in the format's own unit: nibbles for ADPCM, 16-bit words
    // for PCM16 and bytes for PCM8.
    static AXVPB* Voice(u16 format, u32 start, u32 end, bool loop, u32 loopAddr) {
        AXVPB* v = AXAcquireVoice(15, nullptr, 0);
        AXPBADDR addr = {u16(loop ? AXPBADDR_LOOP_ON : AXPBADDR_LOOP_OFF), format, loopAddr, end,
                         start};
        AXSetVoiceAddr(v, &addr);
        AXPBVE ve = {AX_GAIN_UNITY, 0};
        AXSetVoiceVe(v, &ve);
        AXPBMIX mix = {AX_GAIN_UNITY, AX_GAIN_UNITY / 2};
        AXSetVoiceMix(v, &mix);
        return v;
    }
};

TEST_F(AXTest, AdpcmVoicePlaysDecodedSamplesThenStops) {
    // Two frames (20 samples): predictor 0 with scale 2^4 and 2^0.
    const u32 byteAddr = 0x10000;
    std::vector<u8> data = {0x04, 0x12, 0x34, 0x56, 0x70, 0x00, 0x00, 0x00,
                            0x00, 0x11, 0x22, 0x33, 0x00, 0x00, 0x00, 0x00};
    Poke(byteAddr, data);
    AXVPB* v = Voice(AX_PB_FORMAT_ADPCM, DSPADPCM_StartNibble(byteAddr),
                     DSPADPCM_EndNibble(byteAddr, 20), false, 0);
    AXPBADPCM adpcm = {};
    // The start address lies past the first frame's header, so the voice must be given that header
    // byte here; it has to match data[0]. The second header is met during playback.
    adpcm.pred_scale = 0x04;
    AXSetVoiceAdpcm(v, &adpcm);
    AXSetVoiceSrcRatio(v, 1.0f);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    s16 out[AX_FRAME_SAMPLES * 2];
    AX_RunFrame(out);
    // The first frame gives its nibbles times 16, padded with zeros to 14 samples; the last six
    // come from the second frame at scale 1.
    const s16 expect[20] = {16, 32, 48, 64, 80, 96, 112, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(out[i * 2], expect[i]) << i;
        EXPECT_EQ(out[i * 2 + 1], expect[i] >> 1) << i;
    }
    for (int i = 20; i < AX_FRAME_SAMPLES; i++)
        EXPECT_EQ(out[i * 2], 0) << i;
    // A voice that does not loop stops by itself after its end address, and the rest of the frame
    // is silent.
    EXPECT_EQ(AX_GetVoiceState(v), AX_PB_STATE_STOP);
}

TEST_F(AXTest, LoopingPcm16RepeatsAndPcm8Scales) {
    Poke(0x20000, {0x00, 0x64, 0x00, 0xC8, 0xFF, 0x38, 0x01, 0x90}); // 100, 200, -200, 400
    // Word address 0x10000 is byte 0x20000. The end address is inclusive, so 0x10000 to 0x10003
    // covers four samples before the jump back to the loop address.
    AXVPB* a = Voice(AX_PB_FORMAT_PCM16, 0x10000, 0x10003, true, 0x10000);
    AXSetVoiceState(a, AX_PB_STATE_RUN);
    s16 out[AX_FRAME_SAMPLES * 2];
    AX_RunFrame(out);
    const s16 cycle[4] = {100, 200, -200, 400};
    for (int i = 0; i < AX_FRAME_SAMPLES; i++)
        ASSERT_EQ(out[i * 2], cycle[i % 4]) << i;
    EXPECT_EQ(AX_GetVoiceState(a), AX_PB_STATE_RUN);
    // Left running, the looping voice would be mixed into the output checked below.
    AXFreeVoice(a);

    Poke(0x30000, {0x01, 0xFF, 0x7F, 0x80});
    AXVPB* b = Voice(AX_PB_FORMAT_PCM8, 0x30000, 0x30003, false, 0);
    AXSetVoiceState(b, AX_PB_STATE_RUN);
    AX_RunFrame(out);
    // Each signed byte becomes the high byte of a 16-bit sample: 0x7F gives 127 * 256 = 32512 and
    // 0x80 gives -32768.
    const s16 pcm8[4] = {256, -256, 32512, -32768};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(out[i * 2], pcm8[i]) << i;
    EXPECT_EQ(out[4 * 2], 0);
}

TEST_F(AXTest, SampleRateRatioInterpolatesAndEnvelopeRamps) {
    Poke(0x20000, {0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}); // 0,256,...
    AXVPB* v = Voice(AX_PB_FORMAT_PCM16, 0x10000, 0x10004, true, 0x10000);
    // Half a source sample per output sample, so every second output lies midway between
    // neighbours: 128 between 0 and 256.
    AXSetVoiceSrcRatio(v, 0.5f);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    s16 out[AX_FRAME_SAMPLES * 2];
    AX_RunFrame(out);
    const s16 expect[6] = {0, 128, 256, 384, 512, 640};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i * 2], expect[i]) << i;

    AXPBMIX mix = {AX_GAIN_UNITY, AX_GAIN_UNITY};
    AXSetVoiceMix(v, &mix);
    AXSetVoiceSrcRatio(v, 0.0f); // hold one sample
    AXPBVE ve = {AX_GAIN_UNITY, -0x40};
    AXSetVoiceVe(v, &ve);
    AX_RunFrame(out);
    // The held value is scaled by the volume, which drops by 1/512 per sample.
    s16 held = out[0];
    // Volumes have 15 fraction bits, 0x8000 being 1.0. The first sample uses the starting volume
    // and the second is the first to see the change.
    EXPECT_EQ(out[2], s16((s32(held) * (0x8000 - 0x40)) >> 15));
    // The change is applied once per output sample: 32768 - 160 * 64 = 22528 remains for the next
    // frame.
    EXPECT_EQ(AX_GetVoiceVe(v).currentVolume, 0x8000 - 160 * 0x40);
}

static int sDropped = 0;
static void* sDroppedVoice = nullptr;
static void OnDropped(void* voice) {
    sDropped++;
    sDroppedVoice = voice;
}

TEST_F(AXTest, SixtyFourVoicesByPriorityWithTheDroppedCallback) {
    AXVPB* voices[AX_MAX_VOICES];
    for (int i = 0; i < AX_MAX_VOICES; i++) {
        // Voice 40 alone gets the lower priority 5, which makes it the one candidate when a
        // stronger request finds the pool full.
        voices[i] = AXAcquireVoice(i == 40 ? 5 : 10, OnDropped, i);
        ASSERT_NE(voices[i], nullptr);
    }
    EXPECT_EQ(AX_GetAcquiredVoiceCount(), 64u);
    sDropped = 0;
    // Equal priority never takes a voice.
    EXPECT_EQ(AXAcquireVoice(5, OnDropped, 0), nullptr);
    // A higher one takes the lowest voice and tells its owner.
    AXVPB* v = AXAcquireVoice(20, nullptr, 99);
    // The same voice object is handed to the new owner, so the old owner's pointer now refers to
    // someone else's voice; the callback is its notice of that.
    ASSERT_EQ(v, voices[40]);
    EXPECT_EQ(sDropped, 1);
    EXPECT_EQ(sDroppedVoice, voices[40]);
    EXPECT_EQ(v->userContext, 99u);
    // Among equals the oldest goes first.
    EXPECT_EQ(AXAcquireVoice(20, nullptr, 0), voices[0]);
    EXPECT_EQ(AXAcquireVoice(20, nullptr, 0), voices[1]);
    // With every voice at the top priority, even a request at that priority finds none weaker than
    // itself. Only freeing a voice makes room.
    for (int i = 0; i < AX_MAX_VOICES; i++)
        AXSetVoicePriority(AX_GetVoice(i), AX_PRIORITY_NODROP);
    EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0), nullptr);
    AXFreeVoice(voices[7]);
    EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0), voices[7]);
}

static int sFrameCalls = 0;
static AXVPB* sCallbackVoice = nullptr;
static void OnFrame() {
    sFrameCalls++;
    // Settings made by the frame callback apply to the frame that follows it.
    AXPBMIX mix = {AX_GAIN_UNITY, 0};
    if (sCallbackVoice) AXSetVoiceMix(sCallbackVoice, &mix);
}

TEST_F(AXTest, FrameCallbackRunsOnceBeforeEachFrame) {
    Poke(0x20000, {0x10, 0x00});
    // Start, end and loop address are the same word, so the sample 0x1000 repeats without end and
    // the output depends on the gain alone.
    AXVPB* v = Voice(AX_PB_FORMAT_PCM16, 0x10000, 0x10000, true, 0x10000);
    AXPBMIX zero = {0, 0};
    // Starts silent, so any sound in the output must come from the mix that OnFrame sets.
    AXSetVoiceMix(v, &zero);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    sFrameCalls = 0;
    sCallbackVoice = v;
    AXRegisterCallback(OnFrame);
    s16 out[AX_FRAME_SAMPLES * 2];
    AX_RunFrame(out);
    AX_RunFrame(out);
    EXPECT_EQ(sFrameCalls, 2);
    EXPECT_EQ(AX_FrameCount(), 2u);
    // The second frame runs at the callback's gain throughout.
    EXPECT_EQ(out[0], 0x1000);
    EXPECT_EQ(out[1], 0);
    AXRegisterCallback(nullptr);
    // The variable outlives this test, while the voice belongs to the mixer that TearDown shuts
    // down.
    sCallbackVoice = nullptr;
}

TEST_F(AXTest, AddressesOutsideAuxiliaryMemoryReadAsSilence) {
    // As nibble addresses these lie near byte 0x7FFFFFF8, far outside the memory. The end is also
    // the largest 32-bit value, so stepping past it would wrap to 0. Both channels must stay at
    // zero for the whole frame.
    AXVPB* v = Voice(AX_PB_FORMAT_ADPCM, 0xFFFFFFF0u, 0xFFFFFFFFu, false, 0);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    s16 out[AX_FRAME_SAMPLES * 2];
    AX_RunFrame(out);
    for (int i = 0; i < AX_FRAME_SAMPLES * 2; i++)
        ASSERT_EQ(out[i], 0);
}
