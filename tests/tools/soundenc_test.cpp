/*
 * Encodes signals made in memory and checks what comes out. The two ADPCM tests decode each frame
 * in order, carry the decoder's history from one to the next, and compare with the input by
 * signal-to-noise ratio because the coding is lossy. The bank test writes a WAV and a list file to
 * the temporary directory, builds a bank from them and reads its fields at fixed offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/ax/dspadpcm.h"
#include "console/dtk/adp.h"
#include "engine/core/endian.h"
#include "tools/soundenc.h"

static std::vector<int16_t> Tone(int n, double freq, int rate, double amp) {
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        s[size_t(i)] = int16_t(amp * std::sin(2 * M_PI * freq * i / rate));
    return s;
}

// The result is in decibels: 25 means the error's energy is about 1/316 of the signal's. The small
// term added to the error keeps an exact match from dividing by zero. The loop runs over a's
// length, so b must be at least as long.
static double Snr(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double sig = 0, err = 0;
    for (size_t i = 0; i < a.size(); i++) {
        sig += double(a[i]) * a[i];
        err += double(a[i] - b[i]) * (a[i] - b[i]);
    }
    return 10 * std::log10(sig / (err + 1e-9));
}

TEST(SoundEncoders, DspAdpcmRoundTripThroughTheConsoleDecoder) {
    std::vector<int16_t> in = Tone(1000, 440, 32000, 12000);
    u8 ps = 0;
    std::vector<uint8_t> enc = DspAdpcm_Encode(in, &ps);
    ASSERT_EQ(enc.size(), DSPADPCM_BytesForSamples(1000));
    EXPECT_EQ(ps, enc[0]);
    std::vector<int16_t> out;
    s16 h1 = 0, h2 = 0, frame[14];
    // Each 8-byte frame gives 14 samples, so 1000 samples take 72 frames and decode to 1008. The 8
    // samples of padding are cut off before the comparison.
    for (size_t f = 0; f < enc.size() / 8; f++) {
        DSPADPCM_DecodeFrame(&enc[f * 8], kDspAdpcmCoefs, &h1, &h2, frame);
        out.insert(out.end(), frame, frame + 14);
    }
    out.resize(in.size());
    EXPECT_GT(Snr(in, out), 25.0);
}

TEST(SoundEncoders, StreamedAdpcmRoundTrip) {
    std::vector<int16_t> l = Tone(2800, 330, 48000, 9000), r = Tone(2800, 523, 48000, 6000);
    std::vector<int16_t> stereo;
    for (size_t i = 0; i < l.size(); i++) {
        stereo.push_back(l[i]);
        stereo.push_back(r[i]);
    }
    std::vector<uint8_t> enc = Adp_Encode(stereo);
    ASSERT_EQ(enc.size(), 100u * 32);
    ADPChannelState a = {}, b = {};
    std::vector<int16_t> out(stereo.size());
    // A 32-byte block holds 28 samples for each of two channels: 2800 / 28 is 100 blocks, and
    // block blk starts at interleaved sample blk * 56.
    for (size_t blk = 0; blk < 100; blk++) {
        EXPECT_EQ(enc[blk * 32], enc[blk * 32 + 2]);
        ADP_DecodeBlock(&enc[blk * 32], &a, &b, &out[blk * 56]);
    }
    EXPECT_GT(Snr(stereo, out), 20.0);
}

TEST(SoundEncoders, BankFromAListOfWavFiles) {
    std::string dir = testing::TempDir();
    // A 16-bit mono WAV of 100 samples at 22050 Hz.
    std::vector<int16_t> tone = Tone(100, 1000, 22050, 8000);
    std::string wav = dir + "enc_tone.wav";
    FILE* f = fopen(wav.c_str(), "wb");
    u8 h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    WriteLE32(h + 16, 16);
    WriteLE16(h + 20, 1);
    WriteLE16(h + 22, 1);
    WriteLE32(h + 24, 22050);
    WriteLE32(h + 28, 44100);
    WriteLE16(h + 32, 2);
    WriteLE16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    WriteLE32(h + 40, 200);
    // The RIFF size leaves out its own first 8 bytes: 44 + 200 - 8 = 236.
    WriteLE32(h + 4, 236);
    fwrite(h, 1, 44, f);
    fwrite(tone.data(), 2, 100, f);
    fclose(f);
    std::string list = dir + "enc_bank.txt";
    f = fopen(list.c_str(), "w");
    fputs("# comment\ntone enc_tone.wav\nloud enc_tone.wav loop pcm16\n", f);
    fclose(f);
    std::vector<uint8_t> bank;
    std::string error;
    ASSERT_TRUE(Gsb_Build(list, bank, error)) << error;
    EXPECT_EQ(ReadBE32(&bank[4]), 2u);
    const u8* r0 = &bank[32];
    const u8* r1 = &bank[32 + 96];
    EXPECT_STREQ(reinterpret_cast<const char*>(r0), "tone");
    EXPECT_EQ(ReadBE32(r0 + 36), 100u);
    EXPECT_EQ(ReadBE16(r0 + 44), 22050);
    EXPECT_EQ(r0[48], 3);
    EXPECT_EQ(r1[48], 2);
    EXPECT_EQ(r1[49], 1);
    EXPECT_EQ(ReadBE32(r1 + 40), 200u);
    u32 sampleSize = ReadBE32(&bank[8]);
    EXPECT_EQ(bank.size(), 32 + 96 * 2 + sampleSize);
    // The PCM16 sound's samples are stored big-endian after the first sound's frames.
    u32 off1 = ReadBE32(r1 + 32);
    // The second sample is compared because the tone starts at 0, which zeroed bytes would match
    // too; tone[1] is 2248.
    EXPECT_EQ(s16(ReadBE16(&bank[32 + 192 + off1 + 2])), tone[1]);
    f = fopen(list.c_str(), "w");
    // The WAV is the one that built above, so only the word "stereo" can cause the refusal.
    fputs("bad enc_tone.wav stereo\n", f);
    fclose(f);
    EXPECT_FALSE(Gsb_Build(list, bank, error));
}
