// Makes seed inputs for the fuzz targets from the demo disc's files:
//   fuzz_seeds join OUT FIRST SECOND  the two files, the first preceded by its 32-bit
//                                     big-endian length (the model and animation targets)
//   fuzz_seeds tag OUT BYTE FILE      the file preceded by one byte (the targets whose first
//                                     byte chooses which file the rest is)
//   fuzz_seeds head OUT FILE N        the first N bytes of a file (a short music track)
//   fuzz_seeds lv2 OUT LEVEL          a ".lv3" level rewritten in the ".lv2" layout: its
//                                     swap tables as the "setup" section, its type sections
//                                     without their braces, one section line per instance
//   fuzz_seeds psh OUT N              a particle shape of N points round a circle, each with
//                                     a colour (big-endian count, 12 spare bytes, points,
//                                     colours)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

static std::vector<uint8_t> Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

static void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The value after "=" on a "Key = value" line.
static std::string Value(const std::string& line) {
    size_t eq = line.find('=');
    return eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
}

static bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// In the ".lv2" layout every top-level section line starts a type section, "[-]" included,
// and a type section's instances are its top-level lines. So each instance after the first
// gets its type's section line again (a type may have any number of sections; the "pool"
// field stays on the first), and the child blocks inside an instance keep their braces.
static std::vector<uint8_t> Lv3ToLv2(const std::vector<uint8_t>& lv3) {
    std::istringstream in(std::string(lv3.begin(), lv3.end()));
    std::string setup = "[setup]\n", types, line, section;
    int depth = 0;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || StartsWith(t, "//")) continue;
        if (t == "{" || t == "}") {
            // The braces of a section's own block go; those of blocks inside it stay.
            int inner = t == "{" ? ++depth : depth--;
            if (inner > 1 && section != "SWAP_GROUP_INFO") types += t + "\n";
            continue;
        }
        if (depth == 0 && t[0] == '[') {
            section = t.substr(1, t.find(']') - 1);
            if (section != "HEADER" && section != "SWAP_GROUP_INFO") types += t + "\n";
            continue;
        }
        if (section == "HEADER") continue;
        if (section != "SWAP_GROUP_INFO") {
            types += depth == 1 && t == "[-]" ? "[" + section + "]\n" : t + "\n";
        } else if (StartsWith(t, "NumSwapGroups")) {
            setup += "swapGroups = " + Value(t) + "\n";
        } else if (StartsWith(t, "NumDescriptors")) {
            setup += "swapDescriptors = " + Value(t) + "\n";
        } else if (StartsWith(t, "NumInstances")) {
            setup += "swapInstances = " + Value(t) + "\n";
        } else if (StartsWith(t, "swapGroup_")) {
            setup += "swapGroup = " + t.substr(10) + "\n";
        } else if (StartsWith(t, "PROP")) {
            setup += "prop = " + Value(t) + "\n";
        } else if (StartsWith(t, "MODEL")) {
            setup += "model = " + Value(t) + "\n";
        }
    }
    std::string out = setup + types;
    return std::vector<uint8_t>(out.begin(), out.end());
}

int main(int argc, char** argv) {
    std::vector<uint8_t> out;
    if (argc == 5 && strcmp(argv[1], "join") == 0) {
        std::vector<uint8_t> a = Read(argv[3]), b = Read(argv[4]);
        out.resize(4);
        PutBE32(out.data(), uint32_t(a.size()));
        out.insert(out.end(), a.begin(), a.end());
        out.insert(out.end(), b.begin(), b.end());
    } else if (argc == 5 && strcmp(argv[1], "tag") == 0) {
        out.assign(1, uint8_t(strtoul(argv[3], nullptr, 10)));
        std::vector<uint8_t> file = Read(argv[4]);
        out.insert(out.end(), file.begin(), file.end());
    } else if (argc == 5 && strcmp(argv[1], "head") == 0) {
        out = Read(argv[3]);
        size_t n = size_t(strtoul(argv[4], nullptr, 10));
        if (out.size() > n) out.resize(n);
    } else if (argc == 4 && strcmp(argv[1], "lv2") == 0) {
        out = Lv3ToLv2(Read(argv[3]));
    } else if (argc == 4 && strcmp(argv[1], "psh") == 0) {
        uint32_t n = uint32_t(strtoul(argv[3], nullptr, 10));
        out.assign(16, 0);
        PutBE32(out.data(), n);
        for (uint32_t i = 0; i < n; i++) {
            float xyz[3] = {float(i % 4) * 10.0f, 5.0f, float(i / 4) * -10.0f};
            for (float f : xyz) {
                uint32_t bits;
                memcpy(&bits, &f, sizeof(bits));
                out.resize(out.size() + 4);
                PutBE32(out.data() + out.size() - 4, bits);
            }
        }
        for (uint32_t i = 0; i < n; i++) {
            out.push_back(uint8_t(255 - 20 * i));
            out.push_back(uint8_t(40 * i));
            out.push_back(128);
        }
    } else {
        fprintf(stderr,
                "usage: fuzz_seeds join OUT FIRST SECOND | tag OUT BYTE FILE | head OUT FILE N | "
                "lv2 OUT LEVEL | psh OUT N\n");
        return 2;
    }
    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return f ? 0 : 1;
}
