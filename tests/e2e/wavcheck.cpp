// Checks a WAV file written by the launcher: 16-bit stereo at 32 kHz, its length within
// bounds and its loudness (RMS over the whole file, and in each second) above a floor.
//   wavcheck FILE MIN_SECONDS MAX_SECONDS MIN_RMS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static unsigned Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24;
}
static unsigned Le16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: wavcheck FILE MIN_SECONDS MAX_SECONDS MIN_RMS\n");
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
    return 0;
}
