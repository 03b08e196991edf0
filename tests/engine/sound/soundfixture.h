// Builds sound-bank images and starts the sound layer for tests (headless, output by hand).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/ai/ai.h"
#include "engine/core/endian.h"
#include "engine/sound/sound.h"
#include "host/host.h"

// One sound as MakeBank writes it. PCM sounds leave the sample count at 0; their length comes from
// the data size.
struct TestSound {
    std::string name;
    u8 format; // 1 PCM8, 2 PCM16, 3 ADPCM
    u8 loop;
    u16 rate;
    std::vector<u8> data; // raw sample bytes as stored
    u32 samples;          // ADPCM sample count
};

// Lays out a bank: a 32-byte header with the sound count at 4 and the sample size at 8, one
// 96-byte record per sound, then all samples. Numbers are big-endian.
inline std::vector<u8> MakeBank(const std::vector<TestSound>& sounds) {
    std::vector<u8> samples;
    std::vector<u8> bank(32 + 96 * sounds.size());
    WriteBE32(&bank[4], u32(sounds.size()));
    for (size_t i = 0; i < sounds.size(); i++) {
        const TestSound& s = sounds[i];
        u8* r = &bank[32 + 96 * i];
        // Copies at most 31 characters; the zeroed 32nd byte ends the name.
        strncpy(reinterpret_cast<char*>(r), s.name.c_str(), 31);
        // The offset counts from the start of the sample area, not of the bank.
        WriteBE32(r + 32, u32(samples.size()));
        WriteBE32(r + 36, s.samples);
        WriteBE32(r + 40, u32(s.data.size()));
        WriteBE16(r + 44, s.rate);
        r[48] = s.format;
        r[49] = s.loop;
        samples.insert(samples.end(), s.data.begin(), s.data.end());
        // Padding makes each sound start on a 32-byte boundary. It counts in the header's total
        // but not in the sound's own length.
        while (samples.size() % 32)
            samples.push_back(0);
    }
    WriteBE32(&bank[8], u32(samples.size()));
    bank.insert(bank.end(), samples.begin(), samples.end());
    return bank;
}

// A PCM16 sound of n samples of one value.
inline TestSound Pcm16(const std::string& name, int n, s16 value, bool loop = false,
                       u16 rate = 32000) {
    TestSound s{name, 2, u8(loop), rate, std::vector<u8>(size_t(n) * 2), 0};
    for (int i = 0; i < n; i++)
        WriteBE16(&s.data[i * 2], u16(value));
    return s;
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        Host_Settings().soundMode = 1;
        // With manual pacing, audio moves on when a test calls AI_MixFrame, which keeps timing
        // exact.
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
    }
    void TearDown() override { Sound_DeinitModule(); }

    // Returns the id of the bank's first sound; the others follow in order.
    static int Load(const std::vector<TestSound>& sounds) {
        std::vector<u8> bank = MakeBank(sounds);
        return Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size()));
    }
    static void Frames(int n) {
        s16 out[320];
        for (int i = 0; i < n; i++)
            AI_MixFrame(out);
    }
};
