// The input is a streamed music track (".adp") lying in the disc folder's music folder: the
// music player queues it through the disc-track streamer, which reads it from the disc and
// decodes it while frames are mixed; then the music stops. The streamer keeps the track in
// a vector of exactly the file's size, so a read past its end is caught.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/ai/ai.h"
#include "engine/sound/soundinternal.h"
#include "fuzz/fuzzenv.h"
#include "host/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static std::string file;
    if (!heap) {
        const char* pattern = Fuzz_MakeFolder("disc");
        if (!pattern) abort();
        Host_Settings().discDir = pattern;
        file = std::string(pattern) + "/music";
        mkdir(file.c_str(), 0755);
        file += "/fuzz.adp";
        heap = Fuzz_Start();
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        Host_Settings().soundMode = 1;
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
    }
    // A few hundred blocks tell as much as a whole track; the streamer reads tracks whole.
    if (size > (size_t(64) << 10)) return 0;
    u8* top = heap->top;
    if (FILE* f = fopen(file.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
    Sound_MusicPlay("fuzz", false);
    s16 out[320];
    for (int i = 0; i < 6; i++) {
        Sound_Update();
        OS_RunWaitPollers();
        AI_MixFrame(out);
    }
    Sound_MusicStop();
    for (int i = 0; i < 2; i++) {
        Sound_Update();
        OS_RunWaitPollers();
        AI_MixFrame(out);
    }
    if (heap->top != top || heap->tempUsed != 0) {
        fprintf(stderr, "fuzz: the music player left heap memory in use\n");
        abort();
    }
    return 0;
}
