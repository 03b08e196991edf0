#include "console/thp/thpjpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "console/bigendian.h"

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

// The pictures in the console's movies carry their scan's entropy-coded bytes raw, without
// JPEG's byte stuffing (the console's decoder reads them so). libjpeg expects the stuffing,
// so this source hands it the picture with the stuffing put back as it goes: the segments up
// to the scan header as they are, each 0xFF of the scan as 0xFF 0x00, then end-of-image.
// Nothing is copied beyond one small buffer, and nothing is read outside the picture.
struct StuffingSource {
    jpeg_source_mgr pub;
    const u8* data;
    u32 scanStart, scanEnd; // the scan's bytes; the end-of-image marker follows at scanEnd
    u32 pos;
    int phase; // 0 segments, 1 scan, 2 end-of-image marker, 3 done
    JOCTET buffer[4096];
};

// Finds the scan: the marker segments from SOI up to the scan header, and the last EOI.
bool FindScan(const u8* data, u32 size, u32* scanStart, u32* scanEnd) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    u32 at = 2;
    for (;;) {
        while (at + 1 < size && data[at] == 0xFF && data[at + 1] == 0xFF)
            at++;
        if (at + 4 > size || data[at] != 0xFF) return false;
        u8 marker = data[at + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) return false;
        u32 length = Console_BE16(data + at + 2);
        if (length < 2 || length > size - at - 2) return false;
        at += 2 + length;
        if (marker == 0xDA) break;
    }
    // Padding may follow the picture; the last end-of-image marker closes the scan.
    for (u32 i = size - 1; i > at; i--) {
        if (data[i - 1] == 0xFF && data[i] == 0xD9) {
            *scanStart = at;
            *scanEnd = i - 1;
            return true;
        }
    }
    return false;
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
    StuffingSource* src = reinterpret_cast<StuffingSource*>(cinfo->src);
    const u32 capacity = sizeof(src->buffer);
    u32 n = 0;
    while (n < capacity && src->phase < 3) {
        if (src->phase == 0) {
            u32 take = src->scanStart - src->pos;
            if (take > capacity - n) take = capacity - n;
            memcpy(src->buffer + n, src->data + src->pos, take);
            n += take;
            src->pos += take;
            if (src->pos == src->scanStart) src->phase = 1;
        } else if (src->phase == 1) {
            if (src->pos == src->scanEnd) {
                src->phase = 2;
                continue;
            }
            u8 b = src->data[src->pos];
            if (b == 0xFF) {
                if (capacity - n < 2) break;
                src->buffer[n++] = 0xFF;
                src->buffer[n++] = 0x00;
            } else {
                src->buffer[n++] = b;
            }
            src->pos++;
        } else {
            if (capacity - n < 2) break;
            src->buffer[n++] = 0xFF;
            src->buffer[n++] = JPEG_EOI;
            src->phase = 3;
        }
    }
    if (n == 0) {
        // Asked for more after the end: libjpeg's own answer, a warning and an end marker.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    StuffingSource* src = reinterpret_cast<StuffingSource*>(cinfo->src);
    if (count <= 0) return;
    while (size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        FillInput(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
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
            u32 height, u8* y, u8* u, u8* v, Band* band, StuffingSource* src) {
    if (setjmp(err->jump)) return false;
    if (!FindScan(jpeg, size, &src->scanStart, &src->scanEnd)) return false;
    src->data = jpeg;
    src->pos = 0;
    src->phase = 0;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInput;
    src->pub.skip_input_data = SkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    cinfo->src = &src->pub;
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    // Restart markers cannot be told from picture bytes in an unstuffed scan.
    if (cinfo->restart_interval != 0) return false;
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
    StuffingSource src;
    bool ok = Decode(&cinfo, &err, jpeg, size, width, height, y, u, v, &band, &src);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

void THP_UntileI8(const u8* tiled, u32 width, u32 height, u8* rows) {
    for (u32 yy = 0; yy < height; yy++)
        for (u32 x = 0; x < width; x++)
            rows[yy * width + x] = tiled[THP_I8Index(x, yy, width)];
}
