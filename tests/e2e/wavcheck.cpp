// Checks a WAV file written by the launcher: 16-bit stereo at 32 kHz, its length within
// bounds and its loudness (RMS over the whole file, and in each second) above a floor; with a
// tone, also that short bursts of that tone (the walker's footsteps) are heard often enough.
//   wavcheck FILE MIN_SECONDS MAX_SECONDS MIN_RMS [TONE_HZ MIN_BURSTS]
//   wavcheck FILE tail SECONDS MIN_RMS      the last seconds alone
//   wavcheck FILE at TONE_HZ                when each burst of the tone starts
//   wavcheck FILE rms FROM TO [TONE_HZ]     the loudness between two times (seconds), or
//                                           that of one tone
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wavbursts.h"

static unsigned Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24;
}
static unsigned Le16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}

// The root mean square of the last `seconds` of the sound.
static double TailRms(const std::vector<unsigned char>& d, size_t frames, double seconds) {
    size_t n = size_t(seconds * 32000.0);
    size_t from = frames > n ? frames - n : 0;
    double sum = 0;
    for (size_t i = from * 2; i < frames * 2; i++) {
        double v = short(Le16(&d[44 + i * 2]));
        sum += v * v;
    }
    return frames > from ? std::sqrt(sum / double((frames - from) * 2)) : 0;
}

// The root mean square of the sound from one time to another, in seconds.
static double WindowRms(const std::vector<unsigned char>& d, size_t frames, double from,
                        double to) {
    size_t a = size_t(from * 32000.0), b = size_t(to * 32000.0);
    if (b > frames) b = frames;
    double sum = 0;
    for (size_t i = a * 2; i < b * 2; i++) {
        double v = short(Le16(&d[44 + i * 2]));
        sum += v * v;
    }
    return b > a ? std::sqrt(sum / double((b - a) * 2)) : 0;
}

int main(int argc, char** argv) {
    // "wavcheck FILE tail SECONDS MIN_RMS": only the last seconds must be loud enough.
    bool tail = argc == 5 && strcmp(argv[2], "tail") == 0;
    // "wavcheck FILE at TONE_HZ": prints when each burst of the tone starts.
    bool at = argc == 4 && strcmp(argv[2], "at") == 0;
    // "wavcheck FILE rms FROM TO": prints the loudness between two times.
    bool window = argc == 5 && strcmp(argv[2], "rms") == 0;
    // "wavcheck FILE rms FROM TO TONE_HZ": the strength of one tone between two times.
    bool level = argc == 6 && strcmp(argv[2], "rms") == 0;
    if (argc != 5 && argc != 7 && !at && !level) {
        fprintf(stderr,
                "usage: wavcheck FILE MIN_SECONDS MAX_SECONDS MIN_RMS [TONE_HZ MIN_BURSTS]\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "wavcheck: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> d;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        d.insert(d.end(), buf, buf + n);
    fclose(f);
    if (d.size() < 44 || memcmp(d.data(), "RIFF", 4) || memcmp(d.data() + 8, "WAVEfmt ", 8) ||
        Le16(&d[22]) != 2 || Le32(&d[24]) != 32000 || Le16(&d[34]) != 16 ||
        memcmp(&d[36], "data", 4)) {
        fprintf(stderr, "wavcheck: not a 32 kHz 16-bit stereo WAV file\n");
        return 1;
    }
    size_t bytes = Le32(&d[40]);
    if (bytes != d.size() - 44) {
        fprintf(stderr, "wavcheck: the header says %zu data bytes, the file holds %zu\n", bytes,
                d.size() - 44);
        return 1;
    }
    size_t frames = bytes / 4;
    if (at) {
        for (double t : Wav_BurstTimes(Wav_Mono(d), atof(argv[3])))
            printf("wav burst of %s Hz at %.2f s\n", argv[3], t);
        return 0;
    }
    if (window) {
        printf("wav rms %s..%s s: %.1f\n", argv[3], argv[4],
               WindowRms(d, frames, atof(argv[3]), atof(argv[4])));
        return 0;
    }
    if (level) {
        printf("wav %s Hz %s..%s s: %.1f\n", argv[5], argv[3], argv[4],
               Wav_MeanToneStrength(Wav_Mono(d), atof(argv[3]), atof(argv[4]), atof(argv[5])));
        return 0;
    }
    if (tail) {
        double rms = TailRms(d, frames, atof(argv[3]));
        printf("wav tail of %s s: rms=%.1f\n", argv[3], rms);
        return rms >= atof(argv[4]) ? 0 : 1;
    }
    double seconds = frames / 32000.0;
    double sum = 0;
    int quietSeconds = 0;
    for (size_t s = 0; s < frames; s += 32000) {
        double part = 0;
        size_t end = s + 32000 < frames ? s + 32000 : frames;
        for (size_t i = s * 2; i < end * 2; i++) {
            double v = short(Le16(&d[44 + i * 2]));
            part += v * v;
        }
        sum += part;
        if (std::sqrt(part / double((end - s) * 2)) < atof(argv[4]) / 4) quietSeconds++;
    }
    double rms = frames ? std::sqrt(sum / double(frames * 2)) : 0;
    printf("wav seconds=%.3f frames=%zu rms=%.1f quiet_seconds=%d\n", seconds, frames, rms,
           quietSeconds);
    if (seconds < atof(argv[2]) || seconds > atof(argv[3])) {
        fprintf(stderr, "wavcheck: length %.3f s outside %s..%s\n", seconds, argv[2], argv[3]);
        return 1;
    }
    if (rms < atof(argv[4]) || quietSeconds > int(seconds / 4)) {
        fprintf(stderr, "wavcheck: too quiet (rms %.1f, %d quiet seconds)\n", rms, quietSeconds);
        return 1;
    }
    if (argc == 7) {
        int bursts = int(Wav_BurstTimes(Wav_Mono(d), atof(argv[5])).size());
        printf("wav bursts of %s Hz: %d\n", argv[5], bursts);
        if (bursts < atoi(argv[6])) {
            fprintf(stderr, "wavcheck: %d bursts of %s Hz, fewer than %s\n", bursts, argv[5],
                    argv[6]);
            return 1;
        }
    }
    return 0;
}
