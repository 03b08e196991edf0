// The demo level's collision zone ("demo", from data/demo/demo_allb.cgr.txt) made in memory
// and served to the engine's file loader, over a heap of the benchmark's own, for benchmark
// programs that step or probe against it. Include it in one source file of a program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "tools/cgr/cgrwriter.h"

inline std::vector<u8> gDemoZone;

inline void* DemoZone_Serve(const char* name, int* size, void* buffer, int, int*) {
    if (buffer || strcmp(name, "demo_allb.cgr") != 0 || gDemoZone.empty()) return nullptr;
    u8* block = ORN_NEW u8[gDemoZone.size()];
    memcpy(block, gDemoZone.data(), gDemoZone.size());
    *size = int(gDemoZone.size());
    return block;
}

struct DemoZoneWorld {
    std::vector<u8> memory;
    OrnHeap heap;
    OrnCollisionManager manager;
    bool ok = false;

    DemoZoneWorld() {
        std::ifstream in(DORVIN_SOURCE_DIR "/data/demo/demo_allb.cgr.txt");
        std::stringstream text;
        text << in.rdbuf();
        cgr::Mesh mesh;
        cgr::Options options;
        std::string error;
        if (!cgr::ParseSource(text.str(), &mesh, &options, &error) ||
            !cgr::Write(mesh, options, &gDemoZone, &error)) {
            fprintf(stderr, "demo zone: %s\n", error.c_str());
            return;
        }
        OrnHeap::InitModule();
        // The zone and the manager's cells need well under a megabyte; a small arena keeps
        // the one-time clearing of its pages out of the profile of the frames.
        memory.assign(size_t(4) << 20, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 8, "Bench", aligned);
        heap.Push();
        FileSys_SetLoadInterceptHandler(DemoZone_Serve);
        char* names[] = {const_cast<char*>("demo")};
        manager.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&manager);
        ok = true;
    }
};
