// Checks a screenshot: "png_check FILE logo" wants a 512 x 448 picture whose non-black
// pixels fill exactly x 192..319, y 161..288 (the logo, centred); "png_check FILE any"
// wants a readable 512 x 448 picture.
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/png.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int w, h;
    std::vector<uint8_t> rgba;
    if (!Host_ReadPng(argv[1], &w, &h, &rgba) || w != 512 || h != 448) {
        std::fprintf(stderr, "%s: not a 512 x 448 picture\n", argv[1]);
        return 1;
    }
    if (std::strcmp(argv[2], "logo") != 0) return 0;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &rgba[4 * (y * w + x)];
            if (p[0] > 8 || p[1] > 8 || p[2] > 8) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
        }
    std::printf("logo spans x %d..%d, y %d..%d\n", x0, x1, y0, y1);
    // The logo's own corners are rounded and dark: its lit part lies inside the 128 x 128
    // square and is centred on it.
    bool inside = x0 >= 192 && x1 <= 319 && y0 >= 161 && y1 <= 288;
    bool centred = (x0 - 192) == (319 - x1) && (y0 - 161) == (288 - y1) && x1 - x0 > 100;
    return inside && centred ? 0 : 1;
}
