// The console's movie container, from its public description. All numbers big-endian.
// - Header (48 bytes): "THP\0", version, the largest frame record, the most sound samples of
//   one frame, frame rate (float), frame count, the first frame record's size, the size of
//   all frame records, and the offsets of the component list, of an optional frame-offset
//   table, of the first frame record and of the last frame record.
// - Component list: a count (at most 16), 16 type bytes (0 video, 1 audio, 0xFF none), then
//   the information of each component in order: video width and height (and, from version
//   1.1, a video type word); audio channels, rate and sample count (and, from 1.1, the number
//   of sound tracks).
// - Frame records: the total size of the next record and of the previous one, one size per
//   component, then the components' data: a JPEG picture, and for sound one block per track
//   (a header of 80 bytes: the bytes of each channel, the sample count, 16 ADPCM coefficients
//   per channel for two channels, then the two history samples of each channel) followed by
//   each channel's ADPCM frames.
// Every size and offset is checked against the file; nothing here reads outside the bytes
// it is given.
#pragma once
#include "console/types.h"

#define THP_HEADER_SIZE 48
#define THP_MAX_COMPONENTS 16
#define THP_COMP_VIDEO 0
#define THP_COMP_AUDIO 1
#define THP_COMP_NONE 0xFF
#define THP_VERSION_10 0x00010000u
#define THP_VERSION_11 0x00011000u
#define THP_AUDIO_HEADER_SIZE 80
#define THP_MAX_CHANNELS 2

struct THPHeader {
    u32 version;
    u32 bufSize;         // the largest frame record in bytes
    u32 audioMaxSamples; // the most sound samples of one frame
    f32 frameRate;
    u32 numFrames;
    u32 firstFrameSize;
    u32 movieDataSize;
    u32 compInfoDataOffset;
    u32 offsetDataOffset;
    u32 movieDataOffset;
    u32 finalFrameDataOffset;
};

struct THPVideoInfo {
    u32 xSize;
    u32 ySize;
    u32 videoType;
};

struct THPAudioInfo {
    u32 sndChannels;
    u32 sndFrequency;
    u32 sndNumSamples;
    u32 sndNumTracks;
};

// What the header and component list say, checked.
struct THPMovieInfo {
    THPHeader header;
    u32 numComponents;
    u8 componentTypes[THP_MAX_COMPONENTS];
    int videoComponent; // index, or -1
    int audioComponent; // index, or -1
    THPVideoInfo video;
    THPAudioInfo audio;
};

// One frame record's layout, found inside the record's bytes.
struct THPFrameLayout {
    u32 nextTotalSize;
    u32 prevTotalSize;
    const u8* video; // the JPEG picture
    u32 videoSize;
    const u8* audio; // the sound blocks of every track
    u32 audioSize;
};

// One sound block of a frame, checked: the channels' data lie inside the frame's bytes.
struct THPAudioBlock {
    u32 channelSize;
    u32 numSamples;
    s16 coefs[THP_MAX_CHANNELS][16];
    s16 hist1[THP_MAX_CHANNELS];
    s16 hist2[THP_MAX_CHANNELS];
    const u8* data[THP_MAX_CHANNELS];
};

// Reads the header (its first THP_HEADER_SIZE bytes) and the component list from the start
// of the file. `size` is how many bytes `data` holds, `fileSize` the whole file's length.
// False when anything is missing, out of range or inconsistent with the file.
bool THP_ParseInfo(const u8* data, u32 size, u32 fileSize, THPMovieInfo* out);
// Splits one frame record of `size` bytes. False when its component sizes overrun it or its
// next-record size is impossible.
bool THP_ParseFrame(const THPMovieInfo& info, const u8* frame, u32 size, THPFrameLayout* out);
// Finds sound track `track` in a frame's sound bytes. False when the track is not there or
// its header or channel data overrun the bytes.
bool THP_ParseAudioBlock(const THPMovieInfo& info, const u8* audio, u32 size, u32 track,
                         THPAudioBlock* out);
// Decodes one channel of an audio block into `count` samples (at most numSamples), written
// every `stride` samples of `out`.
void THP_DecodeAudioChannel(const THPAudioBlock& block, int channel, s16* out, u32 count,
                            u32 stride);
