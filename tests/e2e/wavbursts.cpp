#include "wavbursts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRate = 32000.0;
constexpr size_t kWindow = 3200; // 100 ms
constexpr size_t kHop = 320;     // 10 ms between readings
constexpr double kHeard = 50.0, kHeardOverRing = 10.0;
constexpr double kKept = 25.0, kKeptOverRing = 4.0, kKeptOverMask = 0.5;
constexpr size_t kHoldHops = 3;  // a burst ends after 30 ms below what keeps it
constexpr size_t kPeakHops = 10; // its onset is judged against its first 100 ms
// Near neighbours and the share of their strength that may be their own spill at `hz`: the
// spray of a tone cut off mid-window reaches a tenth of its strength 50 Hz away, a hundredth
// 100 Hz away (as do the sidebands of a voice whose volume steps each frame).
struct Neighbour {
    double away, share;
};
constexpr Neighbour kNeighbours[] = {{50, 0.4}, {100, 0.1}};
constexpr double kRing[] = {150, 200, 300, 500, 700, 1000};

struct Blackman {
    std::vector<double> w;
    double sum = 0;
    Blackman() : w(kWindow) {
        for (size_t i = 0; i < kWindow; i++) {
            double a = 2.0 * M_PI * double(i) / double(kWindow - 1);
            w[i] = 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
            sum += w[i];
        }
    }
};

const Blackman& TheWindow() {
    static const Blackman window;
    return window;
}

} // namespace

std::vector<double> Wav_Mono(const std::vector<unsigned char>& file) {
    size_t frames = file.size() > 44 ? (file.size() - 44) / 4 : 0;
    std::vector<double> mono(frames);
    for (size_t i = 0; i < frames; i++) {
        const unsigned char* p = &file[44 + i * 4];
        mono[i] = (short(p[0] | p[1] << 8) + short(p[2] | p[3] << 8)) / 2.0;
    }
    return mono;
}

double Wav_ToneStrength(const std::vector<double>& mono, size_t centre, double hz) {
    const Blackman& b = TheWindow();
    double k = 2.0 * std::cos(2.0 * M_PI * hz / kRate), s1 = 0, s2 = 0;
    // The window's first sample, which may lie before the sound's start.
    long first = long(centre) - long(kWindow / 2);
    for (size_t i = 0; i < kWindow; i++) {
        long at = first + long(i);
        double x = at >= 0 && size_t(at) < mono.size() ? mono[size_t(at)] * b.w[i] : 0.0;
        double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double p = s1 * s1 + s2 * s2 - k * s1 * s2;
    return p > 0 ? std::sqrt(p) / b.sum : 0.0;
}

double Wav_RingStrength(const std::vector<double>& mono, size_t centre, double hz) {
    double ring[2 * (sizeof(kRing) / sizeof(kRing[0]))];
    size_t n = 0;
    for (double d : kRing)
        for (double f : {hz - d, hz + d})
            if (f > 20.0 && f < kRate / 2 - 20.0) ring[n++] = Wav_ToneStrength(mono, centre, f);
    if (n == 0) return 0.0;
    // The lower median: a few loud neighbours among the ring do not lift it.
    std::nth_element(ring, ring + (n - 1) / 2, ring + n);
    return ring[(n - 1) / 2];
}

double Wav_NeighbourMask(const std::vector<double>& mono, size_t centre, double hz) {
    double most = 0.0;
    for (const Neighbour& n : kNeighbours)
        for (double f : {hz - n.away, hz + n.away})
            if (f > 20.0 && f < kRate / 2 - 20.0)
                most = std::max(most, n.share * Wav_ToneStrength(mono, centre, f));
    return most;
}

double Wav_MeanToneStrength(const std::vector<double>& mono, double from, double to, double hz) {
    // Windows wholly inside the stretch; one about its middle when it is shorter than a window.
    double half = double(kWindow / 2) / kRate;
    double first = from + half, last = to - half;
    if (last < first) first = last = (from + to) / 2;
    double sum = 0;
    int n = 0;
    for (double t = first; t <= last + 1e-9; t += double(kHop) / kRate, n++)
        sum += Wav_ToneStrength(mono, size_t(std::lround(t * kRate)), hz);
    return n ? sum / n : 0.0;
}

std::vector<double> Wav_BurstTimes(const std::vector<double>& mono, double hz) {
    size_t hops = mono.size() / kHop + 1;
    std::vector<double> level(hops);
    for (size_t h = 0; h < hops; h++)
        level[h] = Wav_ToneStrength(mono, h * kHop, hz);
    // Each burst's first heard reading and its last kept one.
    struct Span {
        size_t heard, last;
    };
    std::vector<Span> spans;
    bool inBurst = false;
    size_t below = 0;
    for (size_t h = 0; h < hops; h++) {
        bool kept = false, heard = false;
        if (level[h] >= kKept) {
            double ring = Wav_RingStrength(mono, h * kHop, hz);
            double mask = Wav_NeighbourMask(mono, h * kHop, hz);
            kept = level[h] >= kKeptOverRing * ring && level[h] >= kKeptOverMask * mask;
            heard = level[h] >= kHeard && level[h] >= kHeardOverRing * ring && level[h] >= mask;
        }
        if (inBurst) {
            if (kept) spans.back().last = h;
            below = kept ? 0 : below + 1;
            if (below >= kHoldHops) inBurst = false;
        } else if (heard) {
            inBurst = true;
            below = 0;
            spans.push_back({h, h});
        }
    }
    // Each start where the burst first reached half the peak of its first 100 ms: later than
    // the first heard reading for a loud sound (heard as soon as the window's edge meets it),
    // earlier for a faint one; never before the last burst's end nor after its own.
    std::vector<double> times;
    size_t floor = 0;
    for (const Span& s : spans) {
        size_t end = std::min(s.last, s.heard + kPeakHops);
        double half =
            *std::max_element(level.begin() + long(s.heard), level.begin() + long(end) + 1) / 2;
        size_t j = s.heard;
        while (level[j] < half)
            j++;
        while (j > floor && level[j - 1] >= half)
            j--;
        double at = double(j);
        if (j > floor && level[j] > level[j - 1])
            at -= (level[j] - half) / (level[j] - level[j - 1]);
        times.push_back(at * double(kHop) / kRate);
        floor = s.last + 1;
    }
    return times;
}
