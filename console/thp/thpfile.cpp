/*
 * Parses a movie held in the caller's memory and turns its sound into 16-bit samples. The movie
 * information comes first, because it tells the later steps how many sizes open a frame record and
 * how many channels and tracks to expect. A frame is then split into picture and sound, one track
 * is located in the sound, and its channels are decoded one at a time. Layouts and blocks point
 * into the caller's bytes, so those must outlive them. Output is usable only after a true result.
 */
#include "console/thp/thpfile.h"

#include <cmath>
#include <cstring>

#include "console/ax/dspadpcm.h"
#include "console/bigendian.h"

namespace {

// Sizes a sane movie stays within: a frame record of at most 16 MB, pictures of at most
// 4096 x 4096, at most 16384 sound samples a frame.
const u32 kMaxFrameBytes = 16u << 20;
const u32 kMaxSide = 4096;
const u32 kMaxFrameSamples = 16384;

// Comparing with what is left after `offset` avoids the sum offset + length, which could wrap in
// 32 bits and pass.
bool InFile(u32 offset, u32 length, u32 fileSize) {
    return offset <= fileSize && length <= fileSize - offset;
}

} // namespace

bool THP_ParseInfo(const u8* data, u32 size, u32 fileSize, THPMovieInfo* out) {
    memset(out, 0, sizeof(*out));
    // Zero is a valid component index, so the cleared fields need -1 to mean absent.
    out->videoComponent = out->audioComponent = -1;
    if (!data || size < THP_HEADER_SIZE || size > fileSize) return false;
    if (memcmp(data, "THP\0", 4) != 0) return false;
    THPHeader& h = out->header;
    h.version = Console_BE32(data + 4);
    h.bufSize = Console_BE32(data + 8);
    h.audioMaxSamples = Console_BE32(data + 12);
    u32 rateBits = Console_BE32(data + 16);
    memcpy(&h.frameRate, &rateBits, 4);
    h.numFrames = Console_BE32(data + 20);
    h.firstFrameSize = Console_BE32(data + 24);
    h.movieDataSize = Console_BE32(data + 28);
    h.compInfoDataOffset = Console_BE32(data + 32);
    h.offsetDataOffset = Console_BE32(data + 36);
    h.movieDataOffset = Console_BE32(data + 40);
    h.finalFrameDataOffset = Console_BE32(data + 44);
    if (h.version != THP_VERSION_10 && h.version != THP_VERSION_11) return false;
    // The finite test is needed for NaN, which would pass both range comparisons.
    if (!std::isfinite(h.frameRate) || h.frameRate < 1.0f || h.frameRate > 120.0f) return false;
    if (h.numFrames == 0 || h.bufSize == 0 || h.bufSize > kMaxFrameBytes) return false;
    if (h.firstFrameSize < 8 || h.firstFrameSize > h.bufSize) return false;
    if (h.audioMaxSamples > kMaxFrameSamples) return false;
    if (!InFile(h.movieDataOffset, h.movieDataSize, fileSize)) return false;
    if (h.movieDataOffset < THP_HEADER_SIZE) return false;
    if (!InFile(h.movieDataOffset, h.firstFrameSize, fileSize)) return false;
    // Equal offsets are allowed: in a movie of one frame the first record is also the last.
    if (h.finalFrameDataOffset < h.movieDataOffset || h.finalFrameDataOffset >= fileSize)
        return false;

    // The component list.
    u32 at = h.compInfoDataOffset;
    // The list is read here, so it must lie within the `size` bytes at hand, not merely within the
    // file.
    if (at < THP_HEADER_SIZE || !InFile(at, 4 + THP_MAX_COMPONENTS, size)) return false;
    out->numComponents = Console_BE32(data + at);
    if (out->numComponents == 0 || out->numComponents > THP_MAX_COMPONENTS) return false;
    memcpy(out->componentTypes, data + at + 4, THP_MAX_COMPONENTS);
    // Information entries are packed, so each one's place depends on those before it. In version
    // 1.0 with the list at 48, video starts at 68, sound at 76, and the entries end at 88.
    at += 4 + THP_MAX_COMPONENTS;
    bool v11 = h.version == THP_VERSION_11;
    for (u32 i = 0; i < out->numComponents; i++) {
        u8 type = out->componentTypes[i];
        if (type == THP_COMP_VIDEO) {
            u32 bytes = v11 ? 12 : 8;
            if (out->videoComponent >= 0 || !InFile(at, bytes, size)) return false;
            out->videoComponent = int(i);
            out->video.xSize = Console_BE32(data + at);
            out->video.ySize = Console_BE32(data + at + 4);
            out->video.videoType = v11 ? Console_BE32(data + at + 8) : 0;
            at += bytes;
        } else if (type == THP_COMP_AUDIO) {
            u32 bytes = v11 ? 16 : 12;
            if (out->audioComponent >= 0 || !InFile(at, bytes, size)) return false;
            out->audioComponent = int(i);
            out->audio.sndChannels = Console_BE32(data + at);
            out->audio.sndFrequency = Console_BE32(data + at + 4);
            out->audio.sndNumSamples = Console_BE32(data + at + 8);
            out->audio.sndNumTracks = v11 ? Console_BE32(data + at + 12) : 1;
            at += bytes;
        } else if (type != THP_COMP_NONE) {
            // An unknown type has no known entry length, so nothing after it could be located.
            return false;
        }
    }
    // A movie needs its pictures; the planes are 4:2:0 and laid out in 8 x 4 texel tiles.
    const THPVideoInfo& v = out->video;
    if (out->videoComponent < 0) return false;
    if (v.xSize == 0 || v.ySize == 0 || v.xSize > kMaxSide || v.ySize > kMaxSide) return false;
    // Halved for 4:2:0, a side of 16 leaves 8, still whole tiles both ways. 640 x 360 fails, as
    // 360 % 16 is 8.
    if (v.xSize % 16 != 0 || v.ySize % 16 != 0) return false;
    if (out->audioComponent >= 0) {
        const THPAudioInfo& a = out->audio;
        if (a.sndChannels < 1 || a.sndChannels > THP_MAX_CHANNELS) return false;
        if (a.sndFrequency < 4000 || a.sndFrequency > 96000) return false;
        if (a.sndNumTracks < 1 || a.sndNumTracks > 8) return false;
    }
    return true;
}

bool THP_ParseFrame(const THPMovieInfo& info, const u8* frame, u32 size, THPFrameLayout* out) {
    memset(out, 0, sizeof(*out));
    u32 head = 8 + 4 * info.numComponents;
    if (!frame || size < head) return false;
    out->nextTotalSize = Console_BE32(frame);
    out->prevTotalSize = Console_BE32(frame + 4);
    if (out->nextTotalSize > info.header.bufSize) return false;
    u32 at = head;
    for (u32 i = 0; i < info.numComponents; i++) {
        // Every listed component has a size word, even one of type none, whose bytes are skipped.
        // `at` never passes `size`, which keeps the next check valid.
        u32 compSize = Console_BE32(frame + 8 + 4 * i);
        if (!InFile(at, compSize, size)) return false;
        if (int(i) == info.videoComponent) {
            out->video = frame + at;
            out->videoSize = compSize;
        } else if (int(i) == info.audioComponent) {
            out->audio = frame + at;
            out->audioSize = compSize;
        }
        at += compSize;
    }
    return out->video && out->videoSize > 0;
}

bool THP_ParseAudioBlock(const THPMovieInfo& info, const u8* audio, u32 size, u32 track,
                         THPAudioBlock* out) {
    memset(out, 0, sizeof(*out));
    if (!audio || info.audioComponent < 0 || track >= info.audio.sndNumTracks) return false;
    u32 channels = info.audio.sndChannels;
    u32 at = 0;
    for (u32 t = 0;; t++) {
        if (!InFile(at, THP_AUDIO_HEADER_SIZE, size)) return false;
        const u8* p = audio + at;
        u32 channelSize = Console_BE32(p);
        u32 numSamples = Console_BE32(p + 4);
        // The product is taken in 64 bits: 0x80000000 bytes for two channels would wrap to 0.
        // Passing this also keeps the 32-bit step to the next track within `size`.
        if (channelSize > size || u64(channelSize) * channels > size - at - THP_AUDIO_HEADER_SIZE)
            return false;
        if (t == track) {
            if (numSamples > kMaxFrameSamples || DSPADPCM_BytesForSamples(numSamples) > channelSize)
                return false;
            out->channelSize = channelSize;
            out->numSamples = numSamples;
            // The header has room for two channels even in mono, so both sets are read. Only
            // `data` follows the real channel count, leaving the second pointer null in mono.
            for (int c = 0; c < THP_MAX_CHANNELS; c++) {
                for (int k = 0; k < 16; k++)
                    out->coefs[c][k] = s16(Console_BE16(p + 8 + c * 32 + k * 2));
                out->hist1[c] = s16(Console_BE16(p + 72 + c * 4));
                out->hist2[c] = s16(Console_BE16(p + 74 + c * 4));
            }
            for (u32 c = 0; c < channels; c++)
                out->data[c] = p + THP_AUDIO_HEADER_SIZE + c * channelSize;
            return true;
        }
        at += THP_AUDIO_HEADER_SIZE + channelSize * channels;
    }
}

void THP_DecodeAudioChannel(const THPAudioBlock& block, int channel, s16* out, u32 count,
                            u32 stride) {
    if (count > block.numSamples) count = block.numSamples;
    const u8* data = block.data[channel];
    if (!data) return;
    // History is copied, then carried from frame to frame by the decoder. The block stays
    // unchanged, so decoding it again gives the same samples.
    s16 h1 = block.hist1[channel], h2 = block.hist2[channel];
    s16 samples[DSPADPCM_FRAME_SAMPLES];
    for (u32 i = 0; i < count; i += DSPADPCM_FRAME_SAMPLES) {
        DSPADPCM_DecodeFrame(data + (i / DSPADPCM_FRAME_SAMPLES) * DSPADPCM_FRAME_BYTES,
                             block.coefs[channel], &h1, &h2, samples);
        // A whole frame is decoded, but only the samples asked for are stored. With 14-sample
        // frames and a count of 20, the second pass writes 6. For interleaved stereo, pass stride
        // 2 and start the second channel at out + 1.
        for (u32 k = 0; k < DSPADPCM_FRAME_SAMPLES && i + k < count; k++)
            out[(i + k) * stride] = samples[k];
    }
}
