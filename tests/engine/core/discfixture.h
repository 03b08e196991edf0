// Fixtures for the file-layer tests: the emulated console memory with a main heap, a disc
// folder of the test's own, and an archive writer independent of the tool's.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/dvd/dvd.h"
#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/core/str.h"
#include "engine/system/system.h"
#include "host/host.h"

// One file of a test archive. offset < 0 places it after the previous one (32-aligned);
// stamp 0 takes a hash of the data.
struct ZfaTestFile {
    std::string name;
    std::string data;
    uint32_t stamp = 0;
    int64_t offset = -1;
    int32_t storedOffset = 0; // used instead of the real offset when useStored
    bool useStored = false;
};

inline uint32_t TestStamp(const std::string& s) {
    uint32_t h = 5381;
    for (unsigned char c : s)
        h = h * 33 + c;
    return h;
}

// Builds an archive image: data, entry table sorted by the engine's order, records, counts.
inline std::vector<uint8_t> BuildZfa(std::vector<ZfaTestFile> files, int records = 0) {
    std::vector<uint8_t> image;
    std::vector<std::pair<ZfaTestFile, int64_t>> placed;
    for (const ZfaTestFile& f : files) {
        int64_t at = f.offset >= 0 ? f.offset : int64_t((image.size() + 31) & ~size_t(31));
        if (image.size() < size_t(at + int64_t(f.data.size())))
            image.resize(size_t(at) + f.data.size(), 0xAB);
        std::copy(f.data.begin(), f.data.end(), image.begin() + at);
        placed.push_back({f, at});
    }
    image.resize((image.size() + 31) & ~size_t(31), 0);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return Str_CompareIgnoreCase(a.first.name.c_str(), b.first.name.c_str()) < 0;
    });
    for (const auto& [f, at] : placed) {
        uint8_t e[64] = {};
        memcpy(e, f.name.data(), std::min<size_t>(f.name.size(), 36));
        WriteLE32(e + 36, uint32_t(f.data.size()));
        WriteLE32(e + 40, 0x12345678);
        WriteLE32(e + 44, uint32_t(f.useStored ? f.storedOffset : int32_t(at)));
        WriteLE32(e + 48, f.stamp ? f.stamp : TestStamp(f.data));
        image.insert(image.end(), e, e + 64);
    }
    image.insert(image.end(), size_t(records) * 256, 0x5A);
    uint8_t counts[8];
    WriteLE32(counts, uint32_t(placed.size()));
    WriteLE32(counts + 4, uint32_t(records));
    image.insert(image.end(), counts, counts + 8);
    return image;
}

inline std::string BytesToString(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// The console memory (once per process), a fresh main heap, file modules and a disc folder
// for every test.
class DiscTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static bool arena = false;
        if (!arena) {
            arena = true;
            Host_Settings().memMB = 64;
            OSInit();
            Orn_CreateOSHeapOverArena();
        }
        char pattern[] = "/tmp/dorvin_disc_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        disc = root + "/disc";
        host = root + "/host";
        mkdir(disc.c_str(), 0755);
        Host_Settings().discDir = disc;
        Host_Settings().hostDir = host;
        // The graphics layer as a new process finds it: draws recorded, every state cleared.
        // A test that draws through OpenGL opens it again.
        GX_SetBackend(GX_RecordingBackend());
        gGX = GXState{};
        DVD_SetFault(DVD_FAULT_NONE);
        DVD_ClearReadErrors();
        DVD_SetReadDelay(0);
        OrnHeap::InitModule();
        OrnHeap::SetTempMemOverrideStatus(false);
        heap.Init(24 * 1024 * 1024, 64, "Main", nullptr);
        heap.Push();
        File_InitModule();
        FileSys_InitModule();
    }
    void TearDown() override {
        // Draws still waiting in the graphics layer are made while what they read exists; the
        // modules let go of what they hold in the heap before it goes.
        GXDrawDone();
        System_StopModules();
        for (int i = 0; i < kFileMaxOpen; i++)
            File_Close(i);
        while (DVD_PendingCommands() > 0)
            DVD_Poll();
        while (OrnHeap::Current())
            OrnHeap::Pop();
        heap.DeInit();
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }
    void WriteDiscFile(const std::string& name, const std::string& data) {
        std::string path = disc + "/" + name;
        for (size_t i = disc.size() + 1; i < path.size(); i++)
            if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    void WriteArchive(const std::string& name, const std::vector<ZfaTestFile>& files,
                      int records = 0) {
        WriteDiscFile(name, BytesToString(BuildZfa(files, records)));
    }
    std::string ReadHostFile(const std::string& path) {
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return "<missing>";
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
            s.append(buf, n);
        fclose(f);
        return s;
    }

    OrnHeap heap;
    std::string root, disc, host;
};
