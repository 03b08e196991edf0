// Files a benchmark makes in the program (models and animations written by the tools' writer),
// served to FileSys_Load from memory: each load gets a new block of the current heap with a
// NUL after the data, as the file layer hands files over.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/tempmem.h"

// The served files by name.
inline std::map<std::string, std::vector<u8>>& BenchFiles() {
    static std::map<std::string, std::vector<u8>> files;
    return files;
}

inline void* Bench_ServeFile(const char* name, int* size, void*, int, int*) {
    auto it = BenchFiles().find(name);
    if (it == BenchFiles().end()) return nullptr;
    const int n = int(it->second.size());
    u8* p = static_cast<u8*>(Orn_HeapAlloc(n + 1));
    if (!p) return nullptr;
    memcpy(p, it->second.data(), size_t(n));
    p[n] = 0;
    if (size) *size = n;
    return p;
}
