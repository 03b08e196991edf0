// The movie writer: the console's movie container (console/thp/thpfile.h) from JPEG pictures
// and PCM sound. Each frame carries its picture and the sound that plays while it shows,
// encoded into the console's DSP-ADPCM per channel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ThpMovieSource {
    std::vector<std::vector<uint8_t>> jpegs; // one baseline 4:2:0 JPEG per frame
    int width = 0, height = 0;
    float frameRate = 30.0f;
    int audioChannels = 0; // 0: no sound
    int audioRate = 0;
    std::vector<int16_t> audio; // interleaved
};

// Checks that a JPEG is baseline with 4:2:0 sampling and a size of multiples of 16; gives its
// size. False with a message otherwise.
bool Thp_CheckJpeg(const std::vector<uint8_t>& jpeg, int* width, int* height, std::string* error);
// The sound samples (per channel) that frame `frame` carries. Every frame but the last starts
// and ends on a whole ADPCM frame (14 samples), so that the blocks join without a partial
// frame; the last carries the rest, encoded padded with silence to whole frames.
void Thp_FrameSamples(const ThpMovieSource& movie, int frame, size_t* first, size_t* count);
// A picture as the console's movie decoder reads it: the segments up to the scan header as
// they are, the scan's entropy-coded bytes without JPEG's byte stuffing (each 0xFF 0x00 is one
// 0xFF; fill bytes dropped), then the end-of-image marker. False with a message when the JPEG
// has restart markers, more than one scan, or ends inside its scan.
bool Thp_UnstuffJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>* out,
                     std::string* error);
// The movie file. False with a message when the source is unusable.
bool Thp_Write(const ThpMovieSource& movie, std::vector<uint8_t>* out, std::string* error);
