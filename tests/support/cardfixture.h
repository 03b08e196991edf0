// A test world for the engine's card modules: a heap, slot A and slot B as fresh host
// folders, the card engine started and named, and frames that poll the card library the way
// the frame loop's retrace wait does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/heap.h"
#include "engine/card/memorycard.h"
#include "host/host.h"
#include "support/tempfolder.h"

class CardWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Host_Settings().cardDir = folder / "A";
        Host_Settings().cardDirB = folder / "B";
        Host_Settings().discDir = "";
        OrnHeap::InitModule();
        heap.Init(int(sizeof(heapMemory)), 16, "Test", heapMemory);
        heap.Push();
        File_InitModule();
        OrnMemoryCard_InitModule();
        int sizes[] = {3, 1712, 1712, 1712};
        OrnMemoryCard_SetAppInfo("BASLUS-47135QW", "Dorvin", sizes);
    }
    void TearDown() override {
        CARDInit();
        OrnHeap::InitModule();
    }

    // One frame: the wait that completes card requests, then the engine's update.
    static void Frame() {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
    }
    // Runs frames until the operation ends; returns its status.
    static int Finish(int maxFrames = 400) {
        for (int i = 0; i < maxFrames && OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy; i++)
            Frame();
        return OrnMemoryCard_GetStatus(0);
    }

    std::string CardFile(int file, const char* slot = "A") const {
        return folder.path() + "/" + slot + "/00-DRVE-Data" + std::to_string(file) + ".gci";
    }

    static std::vector<uint8_t> SaveBlock(uint8_t seed, int size = 1712) {
        std::vector<uint8_t> d(static_cast<size_t>(size));
        for (size_t i = 0; i < d.size(); i++)
            d[i] = uint8_t(seed + i * 13);
        return d;
    }

    int SaveNow(int file, const std::vector<uint8_t>& data, int slot = 0) {
        OrnMemoryCard_Save(slot, file, data.data(), int(data.size()), "comment", nullptr);
        return Finish();
    }

    TempFolder folder;
    OrnHeap heap;
    alignas(32) static inline uint8_t heapMemory[1 << 20];
};
