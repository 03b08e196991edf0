// The input is a translation table: loaded into the table's buffer through the file path and
// parsed (up to the size of the largest table on the demo disc); every string and tag it
// produced is then read to its end, and every string laid out and drawn with the disc's
// front-end font as the game's text elements draw them (a box with each alignment, scaled),
// measured, and wrapped into a narrow box, through the fuzz back end.
#include <cstdint>
#include <cstring>

#include "engine/core/math/matrix.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"

static void LayOut(Font* font, const char* text, int i) {
    font->CalcLength(text);
    Matrix m = Matrix::identity;
    font->DrawString(text, 400.0f, 60.0f, &m, i % 9, 0x80808080u, 1.0f + float(i % 3) * 0.5f, 1.0f,
                     nullptr);
    font->DrawString2dWrapped(text, 20.0f, 30.0f, 120.0f, 200.0f, 1.0f, i % 3, 0xFFFFFFFFu);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static Font* font = nullptr;
    if (!heap) {
        // The table's buffer is sized by the largest table on the demo disc.
        Host_Settings().discDir = DORVIN_DISC_DIR;
        heap = Fuzz_Start();
        FileSys_RegisterArchive("Data_GC.zfa", false);
        Fuzz_StartRender();
        Font::InitModule();
        font = Font::Create("Font_FrontEnd", 1);
        if (!font) abort();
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
    u8* drawTop = heap->top;
    for (int i = 0; i < gNmbrOfStrings; i++)
        if (const char* s = gpTranslation_StringArray[i]) LayOut(font, s, i);
    Fuzz_Require(heap->top == drawTop, "laying out a string left heap memory in use");
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
