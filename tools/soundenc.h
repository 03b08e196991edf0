// Encoders for the console's sample formats, used by disctool to build the demo disc's
// sound banks and streamed music from WAV files: DSP-ADPCM (banks) and the disc's streamed
// ADPCM (music). Both pick, per frame, the predictor and scale that decode (with the
// console layer's own decoder) closest to the input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct WavData {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
};

// Reads a PCM WAV file (8- or 16-bit, mono or stereo). False with a message on failure.
bool Wav_Read(const std::string& path, WavData& out, std::string& error);
// One channel (mono: the mean of the channels) or the samples resampled (linear) to a rate.
std::vector<int16_t> Wav_Mono(const WavData& wav);
std::vector<int16_t> Wav_Resample(const std::vector<int16_t>& samples, int channels, int from,
                                  int to);

// The eight predictor pairs (1.11 fixed point) the encoder offers.
extern const int16_t kDspAdpcmCoefs[16];

// DSP-ADPCM: whole 8-byte frames for the samples; the predictor/scale of the first frame is
// returned for the sound record (its history starts at 0).
std::vector<uint8_t> DspAdpcm_Encode(const std::vector<int16_t>& samples, uint8_t* firstPredScale);
// The same with a predictor table of one's own, from a decoder history (history[0] the last
// sample, history[1] the one before) that it leaves as the decoder has it after the last
// whole frame: a sound cut into blocks that decode one after another without a click.
std::vector<uint8_t> DspAdpcm_EncodeFrom(const std::vector<int16_t>& samples,
                                         const int16_t coefs[16], int16_t history[2]);

// The disc's streamed format from interleaved stereo samples at the stream's rate.
std::vector<uint8_t> Adp_Encode(const std::vector<int16_t>& stereo);

// A ".gsb" bank from a list file: one sound a line, "name file.wav [loop] [pcm8|pcm16|adpcm]"
// (files relative to the list; default adpcm, no loop; '#' starts a comment).
bool Gsb_Build(const std::string& listPath, std::vector<uint8_t>& bank, std::string& error);
