/*
 * Loads PCM WAV files, mixes and resamples them, and encodes samples into two 4-bit ADPCM formats
 * or packs whole sounds into a bank. Both ADPCM encoders search exhaustively: for each frame they
 * try the predictors with a range of scales, run the decoder's own step on the nibbles, and keep
 * the candidate with the smallest squared error. The history passed to the next frame is therefore
 * the decoded one, not the input. Gsb_Build chains the parts: a list line leads to Wav_Read,
 * Wav_Mono and an encoder, then to a big-endian record and padded data.
 */
#include "tools/soundenc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "console/ax/dspadpcm.h"
#include "console/dtk/adp.h"
#include "engine/core/endian.h"

// Walks the chunks behind the 12-byte RIFF header and returns at the first data chunk that comes
// after a format chunk; other chunks are skipped. On failure the rate and channels in out may
// already have been changed.
bool Wav_Read(const std::string& path, WavData& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || memcmp(d.data(), "RIFF", 4) || memcmp(d.data() + 8, "WAVE", 4)) {
        error = path + " is not a WAV file";
        return false;
    }
    int bits = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        uint32_t size = ReadLE32(&d[at + 4]);
        size_t body = at + 8;
        // A chunk that claims more than the file holds is cut to the bytes present. A truncated
        // file thus still loads, and the reads below stay inside the buffer.
        if (size > d.size() - body) size = uint32_t(d.size() - body);
        if (!memcmp(&d[at], "fmt ", 4) && size >= 16) {
            if (ReadLE16(&d[body]) != 1) {
                error = path + ": only PCM WAV files are read";
                return false;
            }
            out.channels = ReadLE16(&d[body + 2]);
            out.rate = int(ReadLE32(&d[body + 4]));
            bits = ReadLE16(&d[body + 14]);
            haveFormat = true;
        } else if (!memcmp(&d[at], "data", 4) && haveFormat) {
            if ((bits != 8 && bits != 16) || out.channels < 1 || out.channels > 2 ||
                out.rate <= 0) {
                error = path + ": 8- or 16-bit mono or stereo PCM only";
                return false;
            }
            // The division drops an incomplete sample at the end: 5 bytes of 16-bit data give 2
            // samples.
            size_t n = size / (bits / 8);
            out.samples.resize(n);
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes
            // 0 and 255 becomes 32512. 16-bit samples are already signed.
            for (size_t i = 0; i < n; i++)
                out.samples[i] = bits == 8 ? int16_t((int(d[body + i]) - 128) * 256)
                                           : int16_t(ReadLE16(&d[body + i * 2]));
            return true;
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size, so a
        // 5-byte chunk takes up 6 bytes here.
        at = body + size + (size & 1);
    }
    error = path + ": no format or data chunk";
    return false;
}

// Any count other than one is treated as interleaved pairs. The sum is formed in int, so two loud
// samples cannot overflow before they are halved.
std::vector<int16_t> Wav_Mono(const WavData& wav) {
    if (wav.channels == 1) return wav.samples;
    std::vector<int16_t> mono(wav.samples.size() / 2);
    for (size_t i = 0; i < mono.size(); i++)
        mono[i] = int16_t((wav.samples[i * 2] + wav.samples[i * 2 + 1]) / 2);
    return mono;
}

// Output frame i lies at input position i * from / to and blends the two input frames around it.
// From 48000 to 32000, frame 1 falls at 1.5 and takes half each of input frames 1 and 2. The
// channel count must not be zero, as the length is divided by it.
std::vector<int16_t> Wav_Resample(const std::vector<int16_t>& s, int channels, int from, int to) {
    if (from == to || s.empty()) return s;
    size_t inFrames = s.size() / size_t(channels);
    size_t outFrames = size_t(double(inFrames) * to / from);
    std::vector<int16_t> out(outFrames * size_t(channels));
    for (size_t i = 0; i < outFrames; i++) {
        double pos = double(i) * from / to;
        size_t a = size_t(pos);
        double t = pos - double(a);
        // The last input frame has no successor and is blended with itself, which avoids reading
        // past the end.
        size_t b = a + 1 < inFrames ? a + 1 : a;
        for (int c = 0; c < channels; c++) {
            double v = s[a * channels + c] * (1.0 - t) + s[b * channels + c] * t;
            out[i * channels + c] = int16_t(std::lround(v));
        }
    }
    return out;
}

// The first number of a pair weighs the last sample, the second the one before, and 2048 stands
// for 1.0. So 2048, 0 repeats the last sample, while 4096, -2048 continues a straight line: after
// 10 and 20 it predicts 30.
const int16_t kDspAdpcmCoefs[16] = {0,    0,     2048, 0,     4096, -2048, 3072, -1024,
                                    3584, -1536, 3840, -1792, 1024, 0,     3968, -1920};

// Starts from silence. The first byte of a frame is its predictor and scale, so out[0] is the
// value for the sound record; empty input yields 0.
std::vector<uint8_t> DspAdpcm_Encode(const std::vector<int16_t>& samples, uint8_t* firstPredScale) {
    int16_t history[2] = {0, 0};
    std::vector<uint8_t> out = DspAdpcm_EncodeFrom(samples, kDspAdpcmCoefs, history);
    if (firstPredScale) *firstPredScale = out.empty() ? 0 : out[0];
    return out;
}

// Each 14 samples become one header byte and seven bytes of nibbles. All 8 * 12 candidates of a
// frame start from the same history, and the winner's decoded history starts the next frame. The
// choice is made frame by frame, without looking ahead. The table must hold eight pairs.
std::vector<uint8_t> DspAdpcm_EncodeFrom(const std::vector<int16_t>& samples,
                                         const int16_t coefs[16], int16_t history[2]) {
    // Rounds up to whole frames: 15 samples take 2 frames, or 16 bytes.
    size_t frames = (samples.size() + 13) / 14;
    std::vector<uint8_t> out(frames * 8, 0);
    int16_t h1 = history[0], h2 = history[1];
    for (size_t f = 0; f < frames; f++) {
        // A short last frame is filled with zeros, which count in the error and enter the returned
        // history. A block that another is to continue should therefore hold a multiple of 14
        // samples.
        int16_t target[14] = {};
        for (int i = 0; i < 14 && f * 14 + i < samples.size(); i++)
            target[i] = samples[f * 14 + i];
        double bestErr = -1;
        uint8_t best[8] = {};
        int16_t bestH1 = 0, bestH2 = 0;
        for (int pred = 0; pred < 8; pred++) {
            for (int scale = 0; scale <= 11; scale++) {
                // The header byte must be in place before the nibbles, since the decoder call
                // below reads it. Predictor 2 with scale 5 gives 0x25.
                uint8_t frame[8] = {uint8_t(pred << 4 | scale)};
                int16_t a = h1, b = h2;
                double err = 0;
                for (int i = 0; i < 14; i++) {
                    int c1 = coefs[pred * 2], c2 = coefs[pred * 2 + 1];
                    double predicted = (double(c1) * a + double(c2) * b) / 2048.0;
                    // One nibble step is worth 1 << scale: a difference of 100 at scale 4 is 6.25
                    // steps and becomes 6. Larger differences are clamped to the signed 4-bit
                    // range, and the error sum makes such a scale lose.
                    long n = std::lround((target[i] - predicted) / double(1 << scale));
                    if (n > 7) n = 7;
                    if (n < -8) n = -8;
                    int nibble = int(n) & 0xF;
                    // The first sample of a byte goes into the high nibble, the second into the
                    // low one.
                    frame[1 + i / 2] |= uint8_t(i & 1 ? nibble : nibble << 4);
                    // The decoder advances a and b, so the next prediction builds on what playback
                    // will have, rounding included.
                    int16_t v = DSPADPCM_DecodeNibble(nibble, frame[0], coefs, &a, &b);
                    err += double(v - target[i]) * double(v - target[i]);
                }
                // A negative bestErr marks that no candidate has been taken yet. On a tie the
                // earlier one stays.
                if (bestErr < 0 || err < bestErr) {
                    bestErr = err;
                    memcpy(best, frame, 8);
                    bestH1 = a;
                    bestH2 = b;
                }
            }
        }
        memcpy(&out[f * 8], best, 8);
        h1 = bestH1;
        h2 = bestH2;
    }
    history[0] = h1;
    history[1] = h2;
    return out;
}

// Encodes 28 samples of one channel; returns the header and writes the nibbles.
static uint8_t AdpEncodeChannel(const int16_t* target, ADPChannelState& st, uint8_t* nibbles) {
    double bestErr = -1;
    uint8_t bestHeader = 0;
    uint8_t bestNibbles[28];
    // Every trial runs on a copy of the incoming state; st itself is replaced once, after the
    // search, by the winner's.
    ADPChannelState bestState = st;
    for (int filter = 0; filter < 4; filter++) {
        for (int shift = 0; shift <= 12; shift++) {
            uint8_t header = uint8_t(filter << 4 | shift);
            ADPChannelState s = st;
            uint8_t nib[28];
            double err = 0;
            for (int i = 0; i < 28; i++) {
                int32_t predicted = ADP_Predict(filter, s.hist1, s.hist2);
                // The target is scaled by 64 to match the prediction, which carries six fraction
                // bits. A larger shift means finer steps, the reverse of the scale above: shift 0
                // steps by 4096 sample units, shift 12 by 1.
                double step = double(4096 >> shift) * 64.0;
                long n = std::lround((double(target[i]) * 64.0 - predicted) / step);
                if (n > 7) n = 7;
                if (n < -8) n = -8;
                nib[i] = uint8_t(n & 0xF);
                int16_t v = ADP_DecodeSample(nib[i], header, &s);
                err += double(v - target[i]) * double(v - target[i]);
            }
            if (bestErr < 0 || err < bestErr) {
                bestErr = err;
                bestHeader = header;
                memcpy(bestNibbles, nib, 28);
                bestState = s;
            }
        }
    }
    st = bestState;
    memcpy(nibbles, bestNibbles, 28);
    return bestHeader;
}

// A 32-byte block holds 4 header bytes and 28 data bytes for 28 stereo frames. A short last block
// is filled with silence.
std::vector<uint8_t> Adp_Encode(const std::vector<int16_t>& stereo) {
    size_t frames = stereo.size() / 2;
    size_t blocks = (frames + 27) / 28;
    std::vector<uint8_t> out(blocks * 32, 0);
    // Both states live outside the loop because a block continues from the decoded history of the
    // one before.
    ADPChannelState left = {}, right = {};
    for (size_t b = 0; b < blocks; b++) {
        int16_t l[28] = {}, r[28] = {};
        for (int i = 0; i < 28 && b * 28 + i < frames; i++) {
            l[i] = stereo[(b * 28 + i) * 2];
            r[i] = stereo[(b * 28 + i) * 2 + 1];
        }
        uint8_t ln[28], rn[28];
        uint8_t* block = &out[b * 32];
        // Each channel's header is stored twice: left in bytes 0 and 2, right in 1 and 3. In the
        // data bytes left takes the low nibble and right the high one.
        block[0] = block[2] = AdpEncodeChannel(l, left, ln);
        block[1] = block[3] = AdpEncodeChannel(r, right, rn);
        for (int i = 0; i < 28; i++)
            block[4 + i] = uint8_t(ln[i] | rn[i] << 4);
    }
    return out;
}

// Works in two passes, since the record area's size depends on the number of sounds: first all
// sounds are loaded and encoded, then records and data are laid out. The bank is not touched until
// the first pass succeeds.
bool Gsb_Build(const std::string& listPath, std::vector<uint8_t>& bank, std::string& error) {
    std::ifstream list(listPath);
    if (!list) {
        error = "cannot read " + listPath;
        return false;
    }
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so dir is empty and
    // files are opened relative to the working directory.
    std::string dir = listPath.substr(0, listPath.find_last_of('/') + 1);
    struct Sound {
        std::string name;
        int format;
        bool loop;
        int rate;
        uint32_t count;
        std::vector<uint8_t> data;
        uint8_t ps;
    };
    std::vector<Sound> sounds;
    std::string line;
    for (int lineNo = 1; std::getline(list, line); lineNo++) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Sound s{};
        std::string file, word;
        if (!(words >> s.name)) continue;
        // The name field is 32 bytes wide; 31 characters leave room for a terminating zero.
        if (!(words >> file) || s.name.size() > 31) {
            error = listPath + ":" + std::to_string(lineNo) + ": name (31 characters) and file";
            return false;
        }
        s.format = 3;
        while (words >> word) {
            if (word == "loop")
                s.loop = true;
            else if (word == "pcm8")
                s.format = 1;
            else if (word == "pcm16")
                s.format = 2;
            else if (word == "adpcm")
                s.format = 3;
            else {
                error = listPath + ":" + std::to_string(lineNo) + ": unknown word " + word;
                return false;
            }
        }
        WavData wav;
        if (!Wav_Read(dir + file, wav, error)) return false;
        std::vector<int16_t> mono = Wav_Mono(wav);
        // The record keeps the rate in 16 bits, hence the upper limit.
        if (mono.empty() || wav.rate > 65535) {
            error = dir + file + ": empty, or a rate above 65535 Hz";
            return false;
        }
        s.rate = wav.rate;
        s.count = uint32_t(mono.size());
        if (s.format == 3) {
            s.data = DspAdpcm_Encode(mono, &s.ps);
        } else if (s.format == 2) {
            for (int16_t v : mono) {
                s.data.push_back(uint8_t(uint16_t(v) >> 8));
                s.data.push_back(uint8_t(v));
            }
        } else {
            // 8-bit output stays signed and keeps the high byte: 0x1234 becomes 0x12.
            for (int16_t v : mono)
                s.data.push_back(uint8_t(int8_t(v >> 8)));
        }
        sounds.push_back(std::move(s));
    }
    size_t header = 32 + 96 * sounds.size();
    bank.assign(header, 0);
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < sounds.size(); i++) {
        const Sound& s = sounds[i];
        size_t r = 32 + 96 * i;
        memcpy(&bank[r], s.name.c_str(), s.name.size());
        // The offset counts from the start of the sample area, not of the bank. The next two words
        // differ in unit: samples first, then bytes.
        WriteBE32(&bank[r + 32], uint32_t(samples.size()));
        WriteBE32(&bank[r + 36], s.count);
        WriteBE32(&bank[r + 40], uint32_t(s.data.size()));
        WriteBE16(&bank[r + 44], uint16_t(s.rate));
        bank[r + 48] = uint8_t(s.format);
        bank[r + 49] = s.loop ? 1 : 0;
        // The coefficient table goes into the record of PCM sounds too; their predictor/scale is 0
        // from the value-initialised Sound.
        for (int c = 0; c < 16; c++)
            WriteBE16(&bank[r + 50 + c * 2], uint16_t(kDspAdpcmCoefs[c]));
        WriteBE16(&bank[r + 50 + 34], s.ps); // predictor/scale; gain and history stay 0
        WriteBE16(&bank[r + 50 + 40], s.ps); // the loop starts at the first frame again
        samples.insert(samples.end(), s.data.begin(), s.data.end());
        // Padding makes each sound start at a multiple of 32. As the record area is also a
        // multiple of 32 bytes long, this holds within the whole bank. The recorded byte size
        // excludes the padding.
        while (samples.size() % 32)
            samples.push_back(0);
    }
    WriteBE32(&bank[4], uint32_t(sounds.size()));
    WriteBE32(&bank[8], uint32_t(samples.size()));
    bank.insert(bank.end(), samples.begin(), samples.end());
    return true;
}
