// The input is a movie file: its header and component list, then every frame record the
// sizes lead to, each split into its picture and sound, the sound decoded and (for pictures
// up to 256 x 256) the picture decoded, its stuffing put back on the way to libjpeg.
#include <cstdint>
#include <vector>

#include "console/thp/thpfile.h"
#include "console/thp/thpjpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x400000) return 0;
    // Exact-size copies, so that a read past any end is caught.
    std::vector<uint8_t> file(data, data + size);
    u32 head = u32(size < 1024 ? size : 1024);
    THPMovieInfo info;
    if (!THP_ParseInfo(file.data(), head, u32(size), &info)) return 0;
    u32 at = info.header.movieDataOffset, recordSize = info.header.firstFrameSize;
    static s16 samples[16384];
    for (u32 f = 0; f < info.header.numFrames && f < 64; f++) {
        if (at > size || recordSize > size - at) return 0;
        std::vector<uint8_t> record(file.begin() + at, file.begin() + at + recordSize);
        THPFrameLayout layout;
        if (!THP_ParseFrame(info, record.data(), recordSize, &layout)) return 0;
        const THPVideoInfo& v = info.video;
        if (info.videoComponent >= 0 && v.xSize <= 256 && v.ySize <= 256) {
            static u8 y[256 * 256], u[128 * 128], vv[128 * 128];
            THP_DecodeJpeg(layout.video, layout.videoSize, v.xSize, v.ySize, y, u, vv);
        }
        for (u32 t = 0; t < 2; t++) {
            THPAudioBlock block;
            if (!THP_ParseAudioBlock(info, layout.audio, layout.audioSize, t, &block)) continue;
            for (u32 c = 0; c < info.audio.sndChannels; c++)
                THP_DecodeAudioChannel(block, int(c), samples, block.numSamples, 1);
        }
        at += recordSize;
        recordSize = layout.nextTotalSize;
    }
    return 0;
}
