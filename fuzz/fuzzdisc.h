// Disc files served to the engine's own file path from host memory, and the check that an
// input left the engine as it found it.
//
// A served file is copied for each load into a block of exactly its size plus the
// terminator the load promises, taken where the engine's own load takes it (a temporary
// block for the temporary-memory patterns, the current heap otherwise). The heaps poison
// everything around their blocks in these builds, so a read past the file's end is reported.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/filesys.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "fuzz/fuzzenv.h"

struct FuzzFile {
    std::string name;
    const uint8_t* data;
    size_t size;
    int served; // how many times the engine asked for it
};

inline std::vector<FuzzFile>& Fuzz_Files() {
    static std::vector<FuzzFile> files;
    return files;
}

inline void* Fuzz_Intercept(const char* name, int* sizeOut, void* buffer, int copySize, int*) {
    for (FuzzFile& f : Fuzz_Files()) {
        if (Str_CompareIgnoreCase(f.name.c_str(), name) != 0) continue;
        f.served++;
        int n = int(f.size);
        if (sizeOut) *sizeOut = n;
        if (buffer) {
            int copy = copySize < 0 || copySize > n ? n : copySize;
            if (copy > 0) memcpy(buffer, f.data, size_t(copy));
            return buffer;
        }
        u8* block = static_cast<u8*>(Util_WildcardPatternMatch(name, gpTempMemFilePatterns)
                                         ? Orn_TempAlloc(n + 1, true)
                                         : Orn_HeapAlloc(n + 1));
        if (!block) return nullptr;
        if (n) memcpy(block, f.data, size_t(n));
        block[n] = 0;
        return block;
    }
    return nullptr;
}

// Serves `size` bytes at `data` under `name` until the next Fuzz_ClearFiles. The bytes must
// stay where they are meanwhile (the fuzzer's input does).
inline void Fuzz_ServeFile(const char* name, const uint8_t* data, size_t size) {
    static bool installed = false;
    if (!installed) {
        installed = true;
        FileSys_SetLoadInterceptHandler(Fuzz_Intercept);
    }
    Fuzz_Files().push_back(FuzzFile{name, data, size, 0});
}

// Forgets the served files. With `read`, the engine must have asked for that file at least
// once: a loader that looks a name up in the archives before loading it (FileSys_Exists
// sees only the archives, not the files served here) would otherwise skip every input
// while the run stays clean.
inline void Fuzz_ClearFiles(const char* read = nullptr) {
    for (const FuzzFile& f : Fuzz_Files()) {
        if (!read || f.served > 0 || Str_CompareIgnoreCase(f.name.c_str(), read) != 0) continue;
        fprintf(stderr, "fuzz: the engine never read the input %s\n", read);
        abort();
    }
    Fuzz_Files().clear();
}

// Splits an input into `count` parts at 32-bit big-endian lengths stored in front of each
// part but the last; false when the lengths do not fit.
inline bool Fuzz_Split(const uint8_t* data, size_t size, int count, const uint8_t** parts,
                       size_t* sizes) {
    for (int i = 0; i < count - 1; i++) {
        if (size < 4) return false;
        size_t n = size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
        data += 4;
        size -= 4;
        if (n > size) return false;
        parts[i] = data;
        sizes[i] = n;
        data += n;
        size -= n;
    }
    parts[count - 1] = data;
    sizes[count - 1] = size;
    return true;
}

// Aborts with the name of what an input left behind.
inline void Fuzz_Require(bool clean, const char* what) {
    if (clean) return;
    fprintf(stderr, "fuzz: the input left the engine changed: %s\n", what);
    abort();
}

// The main heap holds no temporary block and its top is where the input began.
inline void Fuzz_RequireHeapClean(OrnHeap* heap, u8* top) {
    Fuzz_Require(heap->tempUsed == 0, "a temporary heap block is still held");
    Fuzz_Require(heap->tempLow == heap->end, "the temporary region did not empty");
    Fuzz_Require(heap->top == top, "the heap top moved");
}
