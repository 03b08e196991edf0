// The sound checks' tone finder on made-up WAV files: tones 50 Hz apart, a chime's abrupt end
// beside another pitch, a loop fading under a loud neighbour, a sound struck again after a
// short gap, onsets loud and faint, and broad noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "wavbursts.h"

namespace {

constexpr double kRate = 32000.0;

// One voice: a sine from `from` to `to` (seconds) whose amplitude runs from `start` to `end`,
// stepped each 1/30 s as the mixer steps a voice's volume once a frame.
struct Voice {
    double hz, from, to, start, end;
};

// A 32 kHz 16-bit stereo WAV file of the voices (the left channel a little louder than the
// right, as a voice panned off centre), `seconds` long, with white noise of `noise` added.
std::vector<unsigned char> MadeWav(const std::vector<Voice>& voices, double seconds,
                                   double noise = 0.0) {
    size_t frames = size_t(seconds * kRate);
    std::vector<unsigned char> file(44 + frames * 4);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            file[at + i] = uint8_t(v >> (8 * i));
    };
    const char* head = "RIFF....WAVEfmt ";
    for (int i = 0; i < 16; i++)
        file[i] = uint8_t(head[i]);
    put32(4, uint32_t(36 + frames * 4));
    put32(16, 16);
    put32(20, 1 | 2 << 16);
    put32(24, 32000);
    put32(28, 32000 * 4);
    put32(32, 4 | 16 << 16);
    file[36] = 'd', file[37] = 'a', file[38] = 't', file[39] = 'a';
    put32(40, uint32_t(frames * 4));
    uint32_t seed = 12345;
    for (size_t i = 0; i < frames; i++) {
        double t = double(i) / kRate, x = 0.0;
        for (const Voice& v : voices) {
            if (t < v.from || t >= v.to) continue;
            double share = std::floor((t - v.from) * 30.0) / 30.0 / (v.to - v.from);
            double amplitude = v.start + (v.end - v.start) * share;
            x += amplitude * std::sin(2.0 * M_PI * v.hz * (t - v.from));
        }
        seed = seed * 1664525u + 1013904223u;
        x += noise * (double(seed >> 8) / double(1 << 24) * 2.0 - 1.0);
        for (int c = 0; c < 2; c++) {
            double s = std::round(x * (c == 0 ? 1.1 : 0.9));
            int16_t v = int16_t(std::fmax(-32768.0, std::fmin(32767.0, s)));
            file[44 + i * 4 + c * 2] = uint8_t(v & 0xff);
            file[45 + i * 4 + c * 2] = uint8_t((v >> 8) & 0xff);
        }
    }
    return file;
}

struct BurstCase {
    const char* what;
    std::vector<Voice> voices;
    double seconds, noise, hz;
    std::vector<double> starts; // where the bursts of `hz` must start
    double within = 0.015;
};

TEST(WavBursts, EachSoundOfTheToneIsOneBurstAtItsOnset) {
    const BurstCase cases[] = {
        {"a tone 50 Hz above, alone", {{5050, 0.5, 0.9, 4000, 4000}}, 1.5, 0, 5000, {}},
        {"a tone 50 Hz below, struck every 0.4 s",
         {{5000, 0.3, 0.6, 5000, 5000}, {5000, 0.7, 1.0, 5000, 5000}, {5000, 1.1, 1.4, 5000, 5000}},
         1.8,
         0,
         5050,
         {}},
        {"two tones 50 Hz apart at once, this one",
         {{5000, 0.40, 0.9, 3000, 3000}, {5050, 0.60, 1.1, 3000, 3000}},
         1.5,
         0,
         5000,
         {0.40}},
        {"two tones 50 Hz apart at once, the other",
         {{5000, 0.40, 0.9, 3000, 3000}, {5050, 0.60, 1.1, 3000, 3000}},
         1.5,
         0,
         5050,
         {0.60}},
        {"a chime's abrupt end, 100 Hz below",
         {{12000, 0.5, 1.025, 7738, 7738}},
         1.5,
         0,
         12100,
         {}},
        {"the chime itself", {{12000, 0.5, 1.025, 7738, 7738}}, 1.5, 0, 12000, {0.5}},
        {"a loop fading out over 3 s beside a loud loop 950 Hz away",
         {{11600, 1.0, 4.0, 6000, 0}, {10650, 0.0, 5.0, 5000, 5000}},
         5.0,
         0,
         11600,
         {1.0}},
        // Heard once it has grown a little: amplitude 100 at 0.55 s, 300 at 0.65 s.
        {"a loop fading in over 2 s", {{7000, 0.5, 2.5, 0, 4000}}, 3.0, 0, 7000, {0.6}, 0.05},
        {"a sound struck again after a 20 ms gap",
         {{6000, 0.2, 0.5, 3000, 3000}, {6000, 0.52, 0.8, 3000, 3000}},
         1.2,
         0,
         6000,
         {0.2}},
        {"two sounds 150 ms apart",
         {{6000, 0.2, 0.5, 3000, 3000}, {6000, 0.65, 0.9, 3000, 3000}},
         1.2,
         0,
         6000,
         {0.2, 0.65}},
        {"a faint sound", {{9000, 0.73, 1.2, 150, 150}}, 1.5, 0, 9000, {0.73}},
        {"a loud sound", {{9000, 0.73, 1.2, 20000, 20000}}, 1.5, 0, 9000, {0.73}},
        {"a tone in loud noise", {{9000, 0.73, 1.2, 3000, 3000}}, 1.5, 3000, 9000, {0.73}},
        {"loud noise alone", {}, 1.5, 8000, 9000, {}},
    };
    for (const BurstCase& c : cases) {
        std::vector<double> found =
            Wav_BurstTimes(Wav_Mono(MadeWav(c.voices, c.seconds, c.noise)), c.hz);
        EXPECT_EQ(found.size(), c.starts.size()) << c.what;
        if (found.size() != c.starts.size()) continue;
        for (size_t i = 0; i < found.size(); i++)
            EXPECT_NEAR(found[i], c.starts[i], c.within) << c.what << ", burst " << i;
    }
}

TEST(WavBursts, ToneStrengthIsHalfTheAmplitudeAndIgnoresNeighbours) {
    // A tone of amplitude 4000 beside one of 8000 50 Hz above and one of 8000 100 Hz below.
    std::vector<double> mono = Wav_Mono(MadeWav(
        {{3000, 0.0, 2.0, 4000, 4000}, {3050, 0.0, 2.0, 8000, 8000}, {2900, 0.0, 2.0, 8000, 8000}},
        2.0));
    EXPECT_NEAR(Wav_MeanToneStrength(mono, 0.5, 1.5, 3000), 2000, 5);
    EXPECT_NEAR(Wav_MeanToneStrength(mono, 0.5, 1.5, 3050), 4000, 5);
    // 50 Hz beside two of them and 100 Hz beside the third: none leaks in.
    EXPECT_LT(Wav_MeanToneStrength(mono, 0.5, 1.5, 2950), 4);
    // A stretch shorter than a window reads the window about its middle.
    EXPECT_NEAR(Wav_MeanToneStrength(mono, 1.0, 1.02, 3000), 2000, 5);
    // Past the sound's end, silence.
    EXPECT_EQ(Wav_MeanToneStrength(mono, 3.0, 4.0, 3000), 0.0);
}

} // namespace
