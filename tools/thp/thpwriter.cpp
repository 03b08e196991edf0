/*
 * Builds a movie file in memory from JPEG pictures and interleaved PCM sound. Thp_Write makes one
 * record per picture: Thp_UnstuffJpeg rewrites the JPEG, Thp_FrameSamples picks the slice of
 * sound, and the slice is encoded with a history that runs on from record to record. A second pass
 * fills in the record sizes, because each record names those of its neighbours. Thp_CheckJpeg is a
 * separate step for the caller, and Thp_Write takes movie.width and movie.height as given.
 */
#include "tools/thp/thpwriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "tools/soundenc.h"

namespace {

// mgr must stay the first member: libjpeg keeps a pointer to it, and OnError casts that pointer to
// the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not allow error_exit to return, so this keeps the message and jumps back to the
// setjmp in ReadHeader.
void OnError(j_common_ptr cinfo) {
    JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, e->message);
    longjmp(e->jump, 1);
}

// Big-endian, written over bytes that already exist: v must be at least at + 4 long.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x >> 24);
    v[at + 1] = uint8_t(x >> 16);
    v[at + 2] = uint8_t(x >> 8);
    v[at + 3] = uint8_t(x);
}
void Put16(std::vector<uint8_t>& v, size_t at, int16_t x) {
    v[at] = uint8_t(uint16_t(x) >> 8);
    v[at + 1] = uint8_t(x);
}
// The movie's predictor pairs (1.11 fixed point). Each pair's sum is 31/32, not 1 as in the
// sound banks' table: a decoder that rounds its predictions a fraction differently (ffmpeg
// floors where the console rounds) then stays within a few steps of the console's sound
// instead of drifting without bound over a long block.
const int16_t kMovieCoefs[16] = {1984, 0,     3968, -1984, 3072, -1088, 3584, -1600,
                                 3840, -1856, 1024, 0,     3904, -1920, 0,    0};

// Rounds up to a multiple of to, which need not be a power of two: Round(84, 32) is 115 / 32 * 32
// = 96.
size_t Round(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

// The setjmp has a function of its own, with no C++ objects made after it, so the jump skips no
// destructors and a libjpeg error comes out as a plain false.
bool ReadHeader(jpeg_decompress_struct* cinfo, JpegError* err, const std::vector<uint8_t>& jpeg) {
    if (setjmp(err->jump)) return false;
    jpeg_mem_src(cinfo, jpeg.data(), (unsigned long)jpeg.size());
    return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

} // namespace

// Parses the header only and decodes no pixels. *width and *height are written on success alone.
bool Thp_CheckJpeg(const std::vector<uint8_t>& jpeg, int* width, int* height, std::string* error) {
    if (jpeg.size() < 4) {
        *error = "not a JPEG file";
        return false;
    }
    jpeg_decompress_struct cinfo;
    JpegError err;
    err.message[0] = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnError;
    jpeg_create_decompress(&cinfo);
    bool ok = ReadHeader(&cinfo, &err, jpeg);
    if (!ok) {
        *error = err.message[0] ? err.message : "not a JPEG file";
    } else if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8) {
        *error = "not a baseline JPEG";
        ok = false;
    } else if (cinfo.restart_interval != 0) {
        *error = "restart markers are not supported";
        ok = false;
    } else if (cinfo.num_components != 3 || cinfo.comp_info[0].h_samp_factor != 2 ||
               cinfo.comp_info[0].v_samp_factor != 2 || cinfo.comp_info[1].h_samp_factor != 1 ||
               cinfo.comp_info[1].v_samp_factor != 1 || cinfo.comp_info[2].h_samp_factor != 1 ||
               cinfo.comp_info[2].v_samp_factor != 1) {
        *error = "not 4:2:0 colour";
        ok = false;
    } else if (cinfo.image_width % 16 || cinfo.image_height % 16 || cinfo.image_width > 4096 ||
               cinfo.image_height > 4096) {
        *error = "width and height must be multiples of 16 (at most 4096)";
        ok = false;
    } else {
        *width = int(cinfo.image_width);
        *height = int(cinfo.image_height);
    }
    // Reached after a jump out of ReadHeader as well, so libjpeg's memory is released on failure
    // too.
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Each boundary is worked out from the frame number itself, so rounding does not add up, and
// neighbours share one formula and meet without gap or overlap. At 32000 Hz and 30 frames a
// second, frame 1 starts at ADPCM frame 76 (76.19 rounded), sample 1064; frame 2 at 152, sample
// 2128; frame 3 at 229, sample 3206. Frame 1 thus carries 1064 samples and frame 2 carries 1078.
void Thp_FrameSamples(const ThpMovieSource& movie, int frame, size_t* first, size_t* count) {
    size_t total = movie.audioChannels ? movie.audio.size() / size_t(movie.audioChannels) : 0;
    auto at = [&](int f) {
        size_t frames = size_t(double(f) * movie.audioRate / movie.frameRate / 14.0 + 0.5);
        size_t n = frames * 14;
        // When the sound is shorter than the pictures, both ends are held at total and the later
        // frames get a count of 0.
        return n < total ? n : total;
    };
    *first = at(frame);
    // The last frame carries whatever sound is left.
    size_t end = frame + 1 == int(movie.jpegs.size()) ? total : at(frame + 1);
    *count = end > *first ? end - *first : 0;
}

// One index runs through two stages: the marker segments are stepped over by their lengths and
// copied as a block, then the scan is copied byte by byte. After a failure in the scan *out holds
// part of a picture.
bool Thp_UnstuffJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>* out,
                     std::string* error) {
    const size_t size = jpeg.size();
    if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        *error = "not a JPEG file";
        return false;
    }
    // The marker segments up to and including the scan header.
    size_t at = 2;
    for (;;) {
        // Stops at the last 0xFF of a run, so that jpeg[at + 1] is the marker code.
        while (at + 1 < size && jpeg[at] == 0xFF && jpeg[at + 1] == 0xFF)
            at++; // fill bytes before a marker
        if (at + 4 > size || jpeg[at] != 0xFF || jpeg[at + 1] == 0xD9) {
            *error = "no picture data";
            return false;
        }
        uint8_t marker = jpeg[at + 1];
        size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // These markers have no length field, so the two bytes read above would mean nothing. A
        // length counts its own two bytes, hence the minimum of 2; a length of 17 moves at by 19.
        bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone || length < 2 || at + 2 + length > size) {
            *error = "a damaged segment";
            return false;
        }
        at += 2 + length;
        // 0xDA starts the scan, so at now stands on the first entropy-coded byte.
        if (marker == 0xDA) break;
    }
    out->assign(jpeg.begin(), jpeg.begin() + long(at));
    // The scan, up to the end-of-image marker.
    for (;;) {
        if (at >= size) {
            *error = "the picture ends inside its scan";
            return false;
        }
        uint8_t b = jpeg[at];
        if (b != 0xFF) {
            out->push_back(b);
            at++;
            continue;
        }
        if (at + 1 >= size) {
            *error = "the picture ends inside its scan";
            return false;
        }
        uint8_t next = jpeg[at + 1];
        if (next == 0x00) {
            out->push_back(0xFF);
            at += 2;
        } else if (next == 0xFF) {
            // Drops only the first 0xFF: the second may begin a marker or a stuffed pair and has
            // to be looked at again.
            at++;
        } else if (next >= 0xD0 && next <= 0xD7) {
            *error = "restart markers are not supported";
            return false;
        } else if (next == 0xD9) {
            // Anything behind the end marker is left out; the marker itself is appended below.
            break;
        } else {
            *error = "more than one scan";
            return false;
        }
    }
    out->push_back(0xFF);
    out->push_back(0xD9);
    return true;
}

// *out is first touched when all records are built, so a failure leaves it as it was.
bool Thp_Write(const ThpMovieSource& movie, std::vector<uint8_t>* out, std::string* error) {
    if (movie.jpegs.empty()) {
        *error = "no frames";
        return false;
    }
    // The range is tested and then negated so that a NaN, which fails both comparisons, is refused
    // too.
    if (!(movie.frameRate >= 1.0f && movie.frameRate <= 120.0f)) {
        *error = "frame rate out of range (1 to 120)";
        return false;
    }
    bool sound = movie.audioChannels > 0;
    if (sound && (movie.audioChannels > 2 || movie.audioRate < 4000 || movie.audioRate > 96000)) {
        *error = "sound must be mono or stereo at 4000 to 96000 Hz";
        return false;
    }
    const uint32_t components = sound ? 2 : 1;
    // Header, component list (count, 16 types, video information, sound information).
    const size_t compInfo = 48;
    // With sound the sum is 96, already a multiple of 32; without it 80 is rounded up to 96.
    const size_t movieData = Round(compInfo + 4 + 16 + 12 + (sound ? 16 : 0), 32);
    std::vector<std::vector<uint8_t>> records;
    uint32_t maxSamples = 0;
    // Each channel's decoder history at the start of the next frame's sound: the blocks
    // decode one after another as one sound.
    int16_t history[2][2] = {};
    std::vector<uint8_t> jpeg;
    for (size_t f = 0; f < movie.jpegs.size(); f++) {
        std::string why;
        if (!Thp_UnstuffJpeg(movie.jpegs[f], &jpeg, &why)) {
            *error = "frame " + std::to_string(f) + ": " + why;
            return false;
        }
        // Next size, previous size, picture size and, with sound, sound size: 12 or 16 bytes.
        size_t head = 8 + 4 * components;
        // Padding to 4 makes the sound block begin at a multiple of 4 within the record.
        size_t videoSize = Round(jpeg.size(), 4);
        std::vector<uint8_t> audio;
        if (sound) {
            size_t first, count;
            Thp_FrameSamples(movie, int(f), &first, &count);
            // A rest of 100 samples becomes 113 / 14 * 14 = 112.
            size_t coded = (count + 13) / 14 * 14; // the last frame's rest, padded
            if (coded > 16384) {
                *error = "too many sound samples for one frame";
                return false;
            }
            maxSamples = coded > maxSamples ? uint32_t(coded) : maxSamples;
            // Each 14 samples become 8 bytes: 1064 samples take 608 bytes per channel.
            size_t channelSize = coded / 14 * 8;
            // The 80 bytes in front are two sizes (0 to 7), two sets of predictors (8 to 71) and
            // two histories (72 to 79). A mono block still gets both predictor sets; its second
            // history stays 0.
            audio.assign(80 + channelSize * size_t(movie.audioChannels), 0);
            Put32(audio, 0, uint32_t(channelSize));
            Put32(audio, 4, uint32_t(coded));
            for (int c = 0; c < 2; c++)
                for (int k = 0; k < 16; k++)
                    Put16(audio, size_t(8 + c * 32 + k * 2), kMovieCoefs[k]);
            for (int c = 0; c < movie.audioChannels; c++) {
                // The history the block starts from: the last two samples before it.
                Put16(audio, size_t(72 + c * 4), history[c][0]);
                Put16(audio, size_t(74 + c * 4), history[c][1]);
                std::vector<int16_t> pcm(coded, 0);
                for (size_t i = 0; i < count; i++)
                    pcm[i] = movie.audio[(first + i) * size_t(movie.audioChannels) + size_t(c)];
                // The call is handed history[c] itself, so the block's header has to take its two
                // values beforehand.
                std::vector<uint8_t> adpcm = DspAdpcm_EncodeFrom(pcm, kMovieCoefs, history[c]);
                memcpy(audio.data() + 80 + size_t(c) * channelSize, adpcm.data(), adpcm.size());
            }
        }
        // Records are multiples of 32 bytes, as is movieData, so each record starts on a 32-byte
        // boundary of the file.
        std::vector<uint8_t> rec(Round(head + videoSize + audio.size(), 32), 0);
        Put32(rec, 8, uint32_t(videoSize));
        if (sound) Put32(rec, 12, uint32_t(audio.size()));
        memcpy(rec.data() + head, jpeg.data(), jpeg.size());
        if (!audio.empty()) memcpy(rec.data() + head + videoSize, audio.data(), audio.size());
        records.push_back(std::move(rec));
    }
    size_t n = records.size();
    size_t bufSize = 0, total = 0;
    for (size_t f = 0; f < n; f++) {
        // The sizes wrap round: with records of 640, 672 and 608 bytes, record 0 gets 672 as next
        // and 608 as previous, and record 2 gets 640 as next.
        Put32(records[f], 0, uint32_t(records[(f + 1) % n].size()));
        Put32(records[f], 4, uint32_t(records[(f + n - 1) % n].size()));
        bufSize = records[f].size() > bufSize ? records[f].size() : bufSize;
        total += records[f].size();
    }
    std::vector<uint8_t>& o = *out;
    o.assign(movieData, 0);
    memcpy(o.data(), "THP\0", 4);
    Put32(o, 4, 0x00011000u);
    Put32(o, 8, uint32_t(bufSize));
    Put32(o, 12, maxSamples);
    uint32_t rateBits;
    // Copies the float's bits into an integer so that Put32 can store them big-endian: 30.0
    // becomes 0x41F00000.
    memcpy(&rateBits, &movie.frameRate, 4);
    Put32(o, 16, rateBits);
    Put32(o, 20, uint32_t(n));
    Put32(o, 24, uint32_t(records[0].size()));
    Put32(o, 28, uint32_t(total));
    Put32(o, 32, uint32_t(compInfo));
    Put32(o, 36, 0);
    Put32(o, 40, uint32_t(movieData));
    // Offset of the last record; with the sizes 640, 672 and 608 it is 96 + 1920 - 608 = 1408.
    Put32(o, 44, uint32_t(movieData + total - records[n - 1].size()));
    Put32(o, compInfo, components);
    // 0xFF marks a slot of the type list as unused; the used ones are set next.
    memset(o.data() + compInfo + 4, 0xFF, 16);
    o[compInfo + 4] = 0; // video
    if (sound) o[compInfo + 5] = 1;
    size_t at = compInfo + 20;
    Put32(o, at, uint32_t(movie.width));
    Put32(o, at + 4, uint32_t(movie.height));
    Put32(o, at + 8, 0); // progressive pictures
    if (sound) {
        // Length per channel as given, without the padding of the last block.
        size_t samples = movie.audio.size() / size_t(movie.audioChannels);
        Put32(o, at + 12, uint32_t(movie.audioChannels));
        Put32(o, at + 16, uint32_t(movie.audioRate));
        Put32(o, at + 20, uint32_t(samples));
        Put32(o, at + 24, 1); // one track
    }
    for (const std::vector<uint8_t>& r : records)
        o.insert(o.end(), r.begin(), r.end());
    return true;
}
