// Movies for the movie tests: JPEG pictures made with libjpeg-turbo (baseline, 4:2:0), each
// with its own pattern, packed with a sound by the tools' movie writer.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "tools/thp/thpwriter.h"

enum TestJpegKind { kJpeg420, kJpegProgressive, kJpeg444, kJpegRestarts };

// A width x height picture whose colours depend on x, y and `seed`, with a grain of noise so
// that its scan holds 0xFF bytes (stuffed in the JPEG, raw in a movie).
inline std::vector<uint8_t> TestJpeg(int width, int height, int seed, int quality = 90,
                                     TestJpegKind kind = kJpeg420) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            int grain =
                int((uint32_t(x) * 7919u + uint32_t(y) * 104729u + uint32_t(seed) * 31u) % 61u) -
                30;
            p[0] = uint8_t(x * 3 + seed * 17 + grain);
            p[1] = uint8_t(y * 5 + seed * 29 - grain);
            p[2] = uint8_t((x + y) * 2 + seed * 7 + grain / 2);
        }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c); // 2 x 2 luminance, 1 x 1 colour: 4:2:0
    jpeg_set_quality(&c, quality, TRUE);
    if (kind == kJpegProgressive) jpeg_simple_progression(&c);
    if (kind == kJpeg444) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    if (kind == kJpegRestarts) c.restart_interval = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[size_t(c.next_scanline) * size_t(width) * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    free(mem);
    return out;
}

// A movie of `frames` pictures at `fps`; with `rate` > 0 a sine sound (one tone per channel).
inline ThpMovieSource TestMovieSource(int frames, float fps, int width = 32, int height = 32,
                                      int rate = 32000, int channels = 2) {
    ThpMovieSource m;
    m.width = width;
    m.height = height;
    m.frameRate = fps;
    for (int f = 0; f < frames; f++)
        m.jpegs.push_back(TestJpeg(width, height, f));
    if (rate > 0) {
        m.audioChannels = channels;
        m.audioRate = rate;
        size_t n = size_t(double(frames) * rate / fps);
        for (size_t i = 0; i < n; i++)
            for (int c = 0; c < channels; c++)
                m.audio.push_back(int16_t(8000.0 * std::sin(double(i) * (c ? 0.031 : 0.057))));
    }
    return m;
}

// A picture as a movie holds it (its scan unstuffed), or empty when the writer refuses it.
inline std::vector<uint8_t> MoviePicture(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> out;
    std::string error;
    if (!Thp_UnstuffJpeg(jpeg, &out, &error)) out.clear();
    return out;
}

inline std::string TestMovieFile(const ThpMovieSource& m) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Thp_Write(m, &bytes, &error)) return std::string();
    return std::string(bytes.begin(), bytes.end());
}

// libjpeg-turbo's own decoding of a 4:2:0 picture into row-ordered Y, Cb and Cr planes.
inline void ReferenceDecode(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>* y,
                            std::vector<uint8_t>* u, std::vector<uint8_t>* v) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), (unsigned long)jpeg.size());
    jpeg_read_header(&d, TRUE);
    d.raw_data_out = TRUE;
    jpeg_start_decompress(&d);
    size_t w = d.output_width, h = d.output_height;
    y->assign(w * h, 0);
    u->assign(w * h / 4, 0);
    v->assign(w * h / 4, 0);
    while (d.output_scanline < h) {
        size_t row = d.output_scanline;
        JSAMPROW yr[16], ur[8], vr[8];
        for (size_t i = 0; i < 16; i++)
            yr[i] = y->data() + (row + i) * w;
        for (size_t i = 0; i < 8; i++) {
            ur[i] = u->data() + (row / 2 + i) * (w / 2);
            vr[i] = v->data() + (row / 2 + i) * (w / 2);
        }
        JSAMPARRAY planes[3] = {yr, ur, vr};
        jpeg_read_raw_data(&d, planes, 16);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}
