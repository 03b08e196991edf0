// The input is a font page (".fnt"): the font is created from it, text with colour and font
// markup laid out and drawn through the recording back end, and the font destroyed.
#include <cstdint>

#include "engine/text/font.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        Fuzz_StartRender();
        Font::InitModule();
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile("fuzz0.fnt", data, size);
    if (Font* font = Font::Create("fuzz", 1)) {
        font->GetHeight();
        font->CalcLength("Dorvin \xE9\xE0 <COLOUR=1,0.5,0.2,1>Rusko</COLOUR>");
        Matrix m;
        m.SetIdentity();
        font->DrawString("Press <COLOUR=1,0.8,0.2,1>Start</COLOUR> to play.\\nR\xE9glages "
                         "<FONT=fuzz>0123</FONT> ~!@#",
                         300, 60, &m, 5, 0x80808080u, 1.0f, 1.0f, nullptr);
        font->DrawString2dWrapped("a b c d e f g h i j k l m n o p", 10, 10, 40, 200, 1.0f, 0,
                                  0xFFFFFFFFu);
        font->Destroy();
    }
    Fuzz_ClearFiles("fuzz0.fnt");
    Fuzz_Require(Font::Find("fuzz") == nullptr, "the font is still listed");
    Fuzz_Require(Texture::Find("fuzz0") == nullptr, "the font's texture is still loaded");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
