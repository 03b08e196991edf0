// Checks a screenshot: "pngcheck FILE logo" wants a 512 x 448 picture whose non-black
// pixels fill exactly x 192..319, y 161..288 (the logo, centred); "pngcheck FILE any"
// wants a readable 512 x 448 picture; "pngcheck FILE compare REF.png" wants it to match a
// stored picture within 6 per channel (DORVIN_UPDATE_PICTURES=1 stores it instead);
// "pngcheck FILE movie" wants the demo's intro movie (a picture whose mean blue exceeds its
// mean red by more than 60), "pngcheck FILE level" anything else; "pngcheck FILE black" a
// picture with no pixel brighter than 8 (a cleared screen); "pngcheck FILE letterbox" a
// picture between two black cutscene borders (the lower one may hold a subtitle line);
// "pngcheck FILE mean" prints the picture's mean brightness (of red, green and blue, 0..255).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/png.h"

static int Compare(const char* file, const std::vector<uint8_t>& rgba, const char* ref) {
    const char* update = std::getenv("DORVIN_UPDATE_PICTURES");
    int w = 0, h = 0;
    std::vector<uint8_t> stored;
    if ((update && *update == '1') || !Host_ReadPng(ref, &w, &h, &stored)) {
        if (!Host_WritePng(ref, 512, 448, rgba.data())) return 1;
        std::printf("stored %s as %s\n", file, ref);
        return update && *update == '1' ? 0 : 1;
    }
    if (w != 512 || h != 448) return 1;
    int bad = 0, worst = 0;
    for (size_t i = 0; i < rgba.size(); i++) {
        int d = std::abs(int(rgba[i]) - int(stored[i]));
        if (d > worst) worst = d;
        if (d > 6) bad++;
    }
    std::printf("%s: %d channel values differ by more than 6 (worst %d)\n", file, bad, worst);
    return bad == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[2], "compare") == 0)) return 2;
    int w, h;
    std::vector<uint8_t> rgba;
    if (!Host_ReadPng(argv[1], &w, &h, &rgba) || w != 512 || h != 448) {
        std::fprintf(stderr, "%s: not a 512 x 448 picture\n", argv[1]);
        return 1;
    }
    if (argc == 4) return Compare(argv[1], rgba, argv[3]);
    if (std::strcmp(argv[2], "movie") == 0 || std::strcmp(argv[2], "level") == 0) {
        double red = 0, blue = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            red += rgba[i];
            blue += rgba[i + 2];
        }
        red /= double(w * h);
        blue /= double(w * h);
        bool movie = blue > red + 60.0;
        std::printf("mean red %.1f, blue %.1f: %s\n", red, blue, movie ? "movie" : "level");
        return movie == (std::strcmp(argv[2], "movie") == 0) ? 0 : 1;
    }
    if (std::strcmp(argv[2], "mean") == 0) {
        double sum = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        std::printf("mean %.2f\n", sum / (3.0 * w * h));
        return 0;
    }
    if (std::strcmp(argv[2], "black") == 0) {
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] > 8 || rgba[i + 1] > 8 || rgba[i + 2] > 8) {
                std::printf("%s: not black at pixel %zu\n", argv[1], i / 4);
                return 1;
            }
        return 0;
    }
    if (std::strcmp(argv[2], "letterbox") == 0) {
        // The cutscene borders: 64 of 512 lines each, 56 of the picture's 448. The top one is
        // black; the bottom one may carry a subtitle line's sparse letters.
        int lit = 0, litTop = 0, litBottom = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint8_t* p = &rgba[4 * (y * w + x)];
                int on = p[0] > 8 || p[1] > 8 || p[2] > 8;
                (y < 52 ? litTop : y >= h - 52 ? litBottom : lit) += on;
            }
        std::printf("%s: %d lit pixels in the top bar, %d in the bottom one, %d between them\n",
                    argv[1], litTop, litBottom, lit);
        return litTop == 0 && litBottom * 50 < 52 * w && lit > 0 ? 0 : 1;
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
