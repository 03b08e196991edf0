#include "console/dtk/dtkfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/os/os.h"
#include "host/host.h"

// Until the disc library lands: the file below the disc folder, never leaving it.
bool DTK_ReadWholeFile(const char* path, std::vector<u8>& out) {
    if (!path || !*path || strstr(path, "..")) return false;
    std::string full = Host_Settings().discDir + "/" + path;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size < 0) {
        std::fclose(f);
        return false;
    }
    out.resize(size_t(size));
    size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
    std::fclose(f);
    return got == out.size();
}
