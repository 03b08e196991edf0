/*
 * Moves RGBA pictures between memory and PNG files through libpng's simplified API, which converts
 * the file's own pixel layout to four 8-bit channels on reading.
 */
#include "host/png.h"

#include <png.h>
#include <cstdio>
#include <cstring>

bool Host_WritePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // The zero row stride means tightly packed rows, so `rgba` must hold width * height * 4 bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr)) {
        std::fprintf(stderr, "png: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool Host_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba) {
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it: 2 x 2 pixels need 16 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    return true;
}
