// The input is a translation table: loaded into the table's buffer through the file path and
// parsed (up to the size of the largest table on the demo disc); every string and tag it
// produced is then read to its end.
#include <cstdint>
#include <cstring>

#include "engine/text/translation.h"
#include "fuzz/fuzzdisc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        // The table's buffer is sized by the largest table on the demo disc.
        Host_Settings().discDir = DORVIN_DISC_DIR;
        heap = Fuzz_Start();
        FileSys_RegisterArchive("Data_GC.zfa", false);
        Translation_InitModule();
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    TranslationLanguageInfo& info = gLanguageInfo[0];
    info.fileSize = int(size);
    Fuzz_ServeFile(info.fileName, data, size);
    Translation_SetLanguage(TranslationLanguage(0));
    // An empty table is not loaded.
    Fuzz_ClearFiles(size > 0 ? info.fileName : nullptr);
    size_t total = 0;
    for (int i = 0; i < gNmbrOfStrings; i++) {
        if (gpTranslation_StringArray[i]) total += strlen(gpTranslation_StringArray[i]);
        if (gpEnumTagArray[i]) total += strlen(gpEnumTagArray[i]);
    }
    Fuzz_Require(gNmbrOfStrings >= 0 && gNmbrOfStrings <= kTranslationMaxStrings,
                 "the string count is out of range");
    (void)total;
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
