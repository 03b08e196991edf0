// Makes seed inputs for the fuzz targets from the demo disc's files:
//   fuzz_seeds join OUT FIRST SECOND  the two files, the first preceded by its 32-bit
//                                     big-endian length (the model and animation targets)
//   fuzz_seeds gci OUT                a one-block card file of the first save's name
//   fuzz_seeds head OUT FILE N        the first N bytes of a file (a short music track)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

static std::vector<uint8_t> Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

static void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

int main(int argc, char** argv) {
    std::vector<uint8_t> out;
    if (argc == 5 && strcmp(argv[1], "join") == 0) {
        std::vector<uint8_t> a = Read(argv[3]), b = Read(argv[4]);
        out.resize(4);
        PutBE32(out.data(), uint32_t(a.size()));
        out.insert(out.end(), a.begin(), a.end());
        out.insert(out.end(), b.begin(), b.end());
    } else if (argc == 3 && strcmp(argv[1], "gci") == 0) {
        out.assign(64 + 8192, 0);
        memcpy(&out[0], "DRVE00", 6);
        out[6] = 0xFF;
        memcpy(&out[8], "Data0", 5);
        PutBE32(&out[0x2C], 0xFFFFFFFFu);
        out[0x34] = 4;
        out[0x37] = 5;
        out[0x39] = 1;
        PutBE32(&out[0x3C], 0xFFFFFFFFu);
    } else if (argc == 5 && strcmp(argv[1], "head") == 0) {
        out = Read(argv[3]);
        size_t n = size_t(strtoul(argv[4], nullptr, 10));
        if (out.size() > n) out.resize(n);
    } else {
        fprintf(stderr, "usage: fuzz_seeds join OUT FIRST SECOND | gci OUT | head OUT FILE N\n");
        return 2;
    }
    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return f ? 0 : 1;
}
