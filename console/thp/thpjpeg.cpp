#include "console/thp/thpjpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool damaged; // libjpeg warned of corrupt data (it would fill in grey and go on)
};

void OnJpegError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr) {} // nothing is printed
void OnJpegEmit(j_common_ptr cinfo, int level) {
    if (level < 0) reinterpret_cast<JpegError*>(cinfo->err)->damaged = true;
}

// One band of rows as libjpeg hands them out: 16 rows of Y, 8 of U and V.
struct Band {
    std::vector<u8> y, u, v;
};

void TileRows(const u8* rows, u32 width, u32 firstRow, u32 count, u8* plane) {
    for (u32 r = 0; r < count; r++) {
        const u8* src = rows + r * width;
        u32 yy = firstRow + r;
        for (u32 x = 0; x < width; x += 8) {
            u8* dst = plane + THP_I8Index(x, yy, width);
            for (u32 k = 0; k < 8; k++)
                dst[k] = src[x + k];
        }
    }
}

bool Decode(jpeg_decompress_struct* cinfo, JpegError* err, const u8* jpeg, u32 size, u32 width,
            u32 height, u8* y, u8* u, u8* v, Band* band) {
    if (setjmp(err->jump)) return false;
    jpeg_mem_src(cinfo, jpeg, size);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (cinfo->image_width != width || cinfo->image_height != height) return false;
    if (cinfo->num_components != 3 || cinfo->comp_info[0].h_samp_factor != 2 ||
        cinfo->comp_info[0].v_samp_factor != 2 || cinfo->comp_info[1].h_samp_factor != 1 ||
        cinfo->comp_info[1].v_samp_factor != 1 || cinfo->comp_info[2].h_samp_factor != 1 ||
        cinfo->comp_info[2].v_samp_factor != 1)
        return false;
    cinfo->raw_data_out = TRUE;
    cinfo->out_color_space = JCS_YCbCr;
    cinfo->do_fancy_upsampling = FALSE;
    jpeg_start_decompress(cinfo);
    u32 cw = width / 2;
    band->y.resize(size_t(width) * 16);
    band->u.resize(size_t(cw) * 8);
    band->v.resize(size_t(cw) * 8);
    JSAMPROW yRows[16], uRows[8], vRows[8];
    for (int i = 0; i < 16; i++)
        yRows[i] = band->y.data() + i * width;
    for (int i = 0; i < 8; i++) {
        uRows[i] = band->u.data() + i * cw;
        vRows[i] = band->v.data() + i * cw;
    }
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    while (cinfo->output_scanline < height) {
        u32 row = cinfo->output_scanline;
        if (jpeg_read_raw_data(cinfo, planes, 16) != 16) return false;
        TileRows(band->y.data(), width, row, 16, y);
        TileRows(band->u.data(), cw, row / 2, 8, u);
        TileRows(band->v.data(), cw, row / 2, 8, v);
    }
    jpeg_finish_decompress(cinfo);
    return !err->damaged;
}

} // namespace

bool THP_DecodeJpeg(const u8* jpeg, u32 size, u32 width, u32 height, u8* y, u8* u, u8* v) {
    if (!jpeg || size < 4 || width == 0 || height == 0 || width % 16 || height % 16) return false;
    static Band band; // reused: one decode at a time, on the main thread
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    err.mgr.emit_message = OnJpegEmit;
    err.damaged = false;
    jpeg_create_decompress(&cinfo);
    bool ok = Decode(&cinfo, &err, jpeg, size, width, height, y, u, v, &band);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

void THP_UntileI8(const u8* tiled, u32 width, u32 height, u8* rows) {
    for (u32 yy = 0; yy < height; yy++)
        for (u32 x = 0; x < width; x++)
            rows[yy * width + x] = tiled[THP_I8Index(x, yy, width)];
}
