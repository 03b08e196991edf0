// Decoding one 640 x 448 movie picture into the three I8 planes. A frame at 30 frames a
// second has 33 ms; the decode should take well under a quarter of it (8 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "console/thp/thpjpeg.h"
#include "tests/support/thpfixture.h"

static void BM_DecodeMoviePicture640x448(benchmark::State& state) {
    std::vector<uint8_t> jpeg = MoviePicture(TestJpeg(640, 448, 5, 85));
    std::vector<u8> y(THP_YPlaneBytes(640, 448)), u(THP_UVPlaneBytes(640, 448)),
        v(THP_UVPlaneBytes(640, 448));
    for (auto _ : state) {
        bool ok =
            THP_DecodeJpeg(jpeg.data(), u32(jpeg.size()), 640, 448, y.data(), u.data(), v.data());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DecodeMoviePicture640x448)->Unit(benchmark::kMillisecond);
