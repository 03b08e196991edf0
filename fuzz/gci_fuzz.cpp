// The input is a card file (".gci") lying in the card folder under the first save's name:
// the card engine scans the card, loads the save, saves over it (only when the file checked
// out; a damaged one is deleted first, as the player's choice on the corrupt-file path) and
// loads the new save back, which must give the saved bytes.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "fuzz/fuzzenv.h"

static int Finish() {
    for (int i = 0; i < 400 && OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy; i++) {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
    }
    return OrnMemoryCard_GetStatus(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static std::string file;
    if (!heap) {
        heap = Fuzz_Start();
        const char* pattern = Fuzz_MakeFolder("card");
        if (!pattern) abort();
        Host_Settings().cardDir = pattern;
        Host_Settings().cardDirB = "";
        Host_Settings().discDir = "";
        OrnMemoryCard_InitModule();
        int sizes[] = {3, 1712, 1712, 1712};
        OrnMemoryCard_SetAppInfo("BASLUS-47135QW", "Dorvin", sizes);
        file = std::string(pattern) + "/00-DRVE-Data0.gci";
    }
    if (size > (size_t(2) << 20)) return 0;
    u8* top = heap->top;
    if (FILE* f = fopen(file.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    int scanned = Finish();
    std::vector<uint8_t> buffer(1712, 0);
    OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
    int loaded = Finish();
    if (scanned == kOrnMemCardOk && info[0].exists && info[0].corrupt) {
        // A loaded file checked out: the scan could not have called it corrupt.
        if (loaded == kOrnMemCardOk) {
            fprintf(stderr, "fuzz: a file listed as corrupt loaded\n");
            abort();
        }
        OrnMemoryCard_Delete(0, 0);
        Finish();
    }
    std::vector<uint8_t> save(1712);
    for (size_t i = 0; i < save.size(); i++)
        save[i] = uint8_t(i * 7 + size);
    OrnMemoryCard_Save(0, 0, save.data(), 1712, "fuzz", nullptr);
    if (Finish() == kOrnMemCardOk) {
        OrnMemoryCard_Load(0, 0, buffer.data(), 1712);
        if (Finish() != kOrnMemCardOk || buffer != save) {
            fprintf(stderr, "fuzz: a save did not load back\n");
            abort();
        }
    }
    remove(file.c_str());
    if (heap->top != top || heap->tempUsed != 0) {
        fprintf(stderr, "fuzz: the card engine left heap memory in use\n");
        abort();
    }
    return 0;
}
