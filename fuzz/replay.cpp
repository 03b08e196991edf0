// The plain replay of the fuzz targets, for builds without libFuzzer: one program holds every
// target's entry point (each built under its own name, fuzz_<target>_TestOneInput, from the
// list fuzztargets.inc), and the target named first is fed every file of the folders named
// after it (a folder's files in name order, a file named itself), one after another in one
// process, as the fuzzer feeds a corpus. Each input is an exact-size copy, so that a read past
// its end is caught. Arguments starting with "-" are the fuzzer's flags (a target's
// initialisation may add some) and are skipped.
//   fuzz_replay TARGET SEEDS [CRASHES...]
// Ends with 0 once every input has run; 1 for an unknown target, or when a folder cannot be
// read or holds no input at all (a replay of nothing would pass while testing nothing). A
// fault found aborts it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Every target's entry points; a target without an initialisation leaves it null.
#define FUZZ_TARGET(name)                                                                          \
    extern "C" int fuzz_##name##_TestOneInput(const uint8_t* data, size_t size);                   \
    extern "C" __attribute__((weak)) int fuzz_##name##_Initialize(int* argc, char*** argv);
#include "fuzztargets.inc"
#undef FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv);
};

const Target kTargets[] = {
#define FUZZ_TARGET(name) {#name, fuzz_##name##_TestOneInput, fuzz_##name##_Initialize},
#include "fuzztargets.inc"
#undef FUZZ_TARGET
};

const Target* FindTarget(const char* name) {
    for (const Target& t : kTargets)
        if (strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

// The files a command-line argument names: a folder's regular files (not its sub-folders), or
// the file itself. False when it names neither.
bool Inputs(const std::string& path, std::vector<std::string>* files) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
        files->push_back(path);
        return true;
    }
    DIR* dir = S_ISDIR(st.st_mode) ? opendir(path.c_str()) : nullptr;
    if (!dir) return false;
    std::vector<std::string> found;
    while (dirent* e = readdir(dir)) {
        std::string file = path + "/" + e->d_name;
        if (e->d_name[0] != '.' && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(file);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
    return true;
}

bool Read(const std::string& file, std::vector<uint8_t>* bytes) {
    FILE* f = fopen(file.c_str(), "rb");
    if (!f) return false;
    bytes->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const Target* target = argc > 1 ? FindTarget(argv[1]) : nullptr;
    if (!target) {
        fprintf(stderr, "replay: name a target first:");
        for (const Target& t : kTargets)
            fprintf(stderr, " %s", t.name);
        fprintf(stderr, "\n");
        return 1;
    }
    // The target sees the command line a fuzzer would: the program, then its folders.
    argv[1] = argv[0];
    argc--;
    argv++;
    if (target->initialize) target->initialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-') continue;
        if (!Inputs(argv[i], &files)) {
            fprintf(stderr, "replay: %s: no such folder or file\n", argv[i]);
            return 1;
        }
    }
    if (files.empty()) {
        fprintf(stderr, "replay: no input to run\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    for (const std::string& file : files) {
        if (!Read(file, &bytes)) {
            fprintf(stderr, "replay: %s cannot be read\n", file.c_str());
            return 1;
        }
        fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
        // A block of the input's own size (of none for an empty input).
        std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        target->testOneInput(input.get(), bytes.size());
    }
    fprintf(stderr, "replay: %zu inputs run\n", files.size());
    return 0;
}
