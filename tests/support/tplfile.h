// Builds texture palette files in memory for tests: images without colour tables, texels
// filled with a pattern that starts at a given byte.
#pragma once
#include <cstdint>
#include <vector>

struct TplImageDesc {
    uint16_t width, height;
    uint32_t format;
    uint32_t dataSize; // bytes of texels
    uint8_t first;     // texel byte i holds first + i
};

inline std::vector<uint8_t> MakeTplFile(const std::vector<TplImageDesc>& images) {
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8),
        b[at + 3] = uint8_t(v);
    };
    size_t n = images.size();
    size_t headers = 12 + 8 * n;
    size_t data = headers + 36 * n;
    data = (data + 31) & ~size_t(31);
    size_t total = data;
    for (const TplImageDesc& im : images)
        total += im.dataSize;
    std::vector<uint8_t> b(total, 0);
    put32(b, 0, 2142000u);
    put32(b, 4, uint32_t(n));
    put32(b, 8, 12);
    for (size_t i = 0; i < n; i++) {
        const TplImageDesc& im = images[i];
        size_t h = headers + 36 * i;
        put32(b, 12 + 8 * i, uint32_t(h));
        b[h] = uint8_t(im.height >> 8), b[h + 1] = uint8_t(im.height);
        b[h + 2] = uint8_t(im.width >> 8), b[h + 3] = uint8_t(im.width);
        put32(b, h + 4, im.format);
        put32(b, h + 8, uint32_t(data));
        for (uint32_t k = 0; k < im.dataSize; k++)
            b[data + k] = uint8_t(im.first + k);
        data += im.dataSize;
    }
    return b;
}
