// The input is a package's data file (".bpk", an archive of the files its list names) lying
// in the disc folder: registered as an archive the way a package load registers it, every
// file it holds loaded through the file path, and deregistered.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/filesys.h"
#include "engine/core/tempmem.h"
#include "fuzz/fuzzdisc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static std::string file;
    if (!heap) {
        const char* pattern = Fuzz_MakeFolder("disc");
        if (!pattern) abort();
        Host_Settings().discDir = pattern;
        file = std::string(pattern) + "/fuzz.bpk";
        heap = Fuzz_Start();
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    if (FILE* f = fopen(file.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
    OrnHeap::ActivateTempMemOverride();
    bool registered = FileSys_RegisterArchive("fuzz.bpk", false);
    OrnHeap::DeactivateTempMemOverride();
    if (registered) {
        for (int a = 0; a < FileSys_GetArchiveCount(); a++) {
            const ZfaTOC* toc = FileSys_GetArchive(a);
            for (int i = 0; toc && i < toc->entryCount && i < 64; i++) {
                int got = 0;
                void* loaded = FileSys_Load(toc->entries[i].name, &got, nullptr, 0);
                Orn_TempFree(loaded);
            }
        }
        FileSys_DeregisterArchive("fuzz.bpk");
    }
    Fuzz_Require(FileSys_GetArchiveCount() == 0, "the package's archive is still registered");
    heap->Release(mark);
    if (heap->top != top || heap->tempUsed != 0) {
        fprintf(stderr, "fuzz: the package data left heap memory in use\n");
        abort();
    }
    return 0;
}
