// The card of the card-file target and of its seed maker: one card folder in host memory, the
// card engine set up for the game's saves (the game code and title, 1712-byte saves, no
// icon), and the first save's host file in it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/card/crc.h"
#include "engine/card/memorycard.h"
#include "engine/core/endian.h"
#include "fuzz/fuzzenv.h"

enum {
    kGciSaveSize = 1712,    // the game's progress block
    kGciHeaderSize = 64,    // the directory entry in front of a host card file
    kGciBlockSize = 8192,   // one card block
    kGciCodeBytes = 6,      // game code and maker code
    kGciNameOffset = 8,     // the file name, 32 bytes
    kGciBlocksOffset = 0x38 // the block count, 16 bits big-endian
};

inline std::string& GciCard_Folder() {
    static std::string folder;
    return folder;
}

inline std::string GciCard_File() {
    return GciCard_Folder() + "/00-DRVE-Data0.gci";
}

// Starts the engine and the card engine once; the card folder's path, empty when none.
inline std::string GciCard_Start() {
    if (!GciCard_Folder().empty()) return GciCard_Folder();
    Fuzz_Start();
    const char* folder = Fuzz_MakeFolder("card");
    if (!folder) return "";
    GciCard_Folder() = folder;
    Host_Settings().cardDir = folder;
    Host_Settings().cardDirB = "";
    Host_Settings().discDir = "";
    OrnMemoryCard_InitModule();
    int sizes[] = {3, kGciSaveSize, kGciSaveSize, kGciSaveSize};
    OrnMemoryCard_SetAppInfo("BASLUS-47135QW", "Dorvin", sizes);
    return GciCard_Folder();
}

// Runs the card engine's operation to its end; its result.
inline int GciCard_Finish() {
    for (int i = 0; i < 400 && OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy; i++) {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
    }
    return OrnMemoryCard_GetStatus(0);
}

// Saves a progress block as the first save, as the game's save flow does.
inline bool GciCard_Save(const void* block) {
    OrnMemoryCard_Save(0, 0, block, kGciSaveSize, "Dorvin", nullptr);
    return GciCard_Finish() == kOrnMemCardOk;
}

// Makes a card file's header and body right where the card engine checks them, keeping the
// rest: the game and maker codes and the file name of the first save, one block (the body cut
// or padded to it) and its block count, the body's data size (the progress
// block's) and a data offset inside it, the progress block's own size word, and last the
// body's checksum. So that a fuzzed file gets past those checks and on to the loader's.
inline std::vector<uint8_t> GciCard_FixUp(const uint8_t* data, size_t size) {
    std::vector<uint8_t> f(data, data + size);
    if (f.size() < kGciHeaderSize) f.resize(kGciHeaderSize, 0);
    memcpy(&f[0], "DRVE00", kGciCodeBytes);
    memset(&f[kGciNameOffset], 0, 32);
    memcpy(&f[kGciNameOffset], "Data0", 5);
    const size_t blocks = 1;
    f.resize(kGciHeaderSize + blocks * kGciBlockSize, 0);
    f[kGciBlocksOffset] = uint8_t(blocks >> 8);
    f[kGciBlocksOffset + 1] = uint8_t(blocks);
    uint8_t* b = &f[kGciHeaderSize];
    const int length = int(blocks * kGciBlockSize);
    s32 offset = ReadBES32(b + 4);
    if (offset < 12 || offset > length - kGciSaveSize) offset = kOrnMemoryCardIconOffset;
    WriteBE32(b + 0, kGciSaveSize);
    WriteBE32(b + 4, u32(offset));
    WriteBE32(b + offset, kGciSaveSize);
    WriteBE32(b + 8, 0);
    WriteBE32(b + 8, Crc_Calculate(b, length));
    return f;
}
