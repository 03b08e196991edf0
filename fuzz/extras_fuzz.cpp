// The input is the text of "credits.ini" or of a bio file (the first byte chooses: even the
// credits, odd a bio card, whose character the byte also chooses). A screen reads it, then
// runs many updates with the stick moving and draws each frame on the recording back end;
// the roll is also walked at scrolls far past its end. Afterwards the heap must be as before.
#include <cstdint>
#include <cstring>

#include "console/dvd/dvd.h"
#include "engine/render/model.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"
#include "game/framework/gameglobals.h"
#include "game/frontend/extrasscreens.h"
#include "game/frontend/frontend.h"
#include "tests/support/enginefixture.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uisystem.h"

// Feeds one text to a credits or bio screen inside a UI system built afresh for each input. The
// engine, view and font are set up on the first call and stay below the heap mark, so only the UI
// system, its screen and their strings come and go. The screen is parsed first, then resolved,
// loaded and pushed, and only then run. Teardown goes through the system, which was given the
// screen.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static View* view = nullptr;
    if (!heap) {
        Host_Settings().headless = true;
        Host_Settings().fixedStep = true;
        Host_Settings().discDir = DORVIN_DISC_DIR;
        heap = Fuzz_Start();
        FileSys_RegisterArchive("Data_GC.zfa", false);
        DVDInit();
        view = Fuzz_StartRender();
        System_SetOrthoSize(640, 512);
        EngineFixture_StartModels();
        System_StartModules({kSystemFonts, kSystemTranslations});
        Translation_SetLanguage(kLanguageEnglish);
        gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
    }
    // The first byte is the choice, so an input of one byte is valid and gives an empty text.
    if (size < 1 || size > (size_t(1) << 16)) return 0;
    const u8 choice = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = int(size - 1);
    u8* top = heap->top;
    u8* mark = heap->Mark();
    UISystem* system = static_cast<UISystem*>(UISystem::descriptor.Create());
    Fuzz_Require(system != nullptr, "no memory for a UI system");
    system->Init();
    FrontEnd_RegisterUITypes();
    static const char* const ids[] = {"Scr_BioDorvin", "Scr_BioVexotous", "Scr_BioZarnix",
                                      "Scr_BioRusko",  "Scr_BioTavik",    "Scr_BioNobody"};
    const bool credits = (choice & 1) == 0;
    UIObjectDescriptor* type = credits ? &CreditsScreen::descriptor : &BioCardScreen::descriptor;
    UIScreen* screen = static_cast<UIScreen*>(type->Create());
    Fuzz_Require(screen != nullptr, "no memory for the screen");
    screen->Init();
    // Bit 0 picks the screen and the bits above it the bio: 7 is odd, and 7 >> 1 = 3 selects
    // "Scr_BioRusko". For the credits bit 1 picks the mode instead, so 2 parses as "pal" and 0 as
    // "ntsc".
    screen->id = menuStrings.Add(credits ? "Scr_Credits" : ids[(choice >> 1) % 6]);
    system->AddItemLast(screen);
    if (credits)
        static_cast<CreditsScreen*>(screen)->ParseCredits(text, length,
                                                          (choice & 2) ? "pal" : "ntsc");
    else
        static_cast<BioCardScreen*>(screen)->ParseBio(text, length);
    system->Resolve();
    system->LoadResources();
    system->PushScreen(screen->id);
    for (int f = 0; f < 400; f++) {
        system->Update();
        // The stick holds each value for seven frames and steps from -1 to 1 by halves: frame 30
        // gives (4 - 2) * 0.5 = 1.
        UIInput()->stickY = float((f / 7) % 5 - 2) * 0.5f;
        // Two frames in three last half a second, so the 400 frames cover about 135 seconds of
        // screen time.
        gUpdateTimeDelta = (f % 3) ? 0.5f : 1.0f / 60.0f;
        screen->Update();
        view->SetOrtho(true, 640.0f, 512.0f);
        RenderContext root;
        system->Draw(&root);
        view->SetOrtho(false, 640.0f, 512.0f);
    }
    if (credits) {
        auto* roll = static_cast<CreditsScreen*>(screen);
        for (float scroll : {-1.0e9f, 0.0f, 1.0e6f, 3.0e38f}) {
            // Phase and scroll are set again for each pass, so no walk depends on where the last
            // one ended.
            roll->phase = 0;
            roll->scroll = scroll;
            roll->WalkText(nullptr, nullptr);
            roll->WalkLogos(nullptr, nullptr);
        }
    }
    // The input state lives outside the UI system, so it is put back by hand for the next input.
    UIInput()->stickY = 0.0f;
    system->FreeResources();
    system->Deinit();
    UIObject::FreeMemory(system);
    // The ids added above must have been given up by the teardown, which is checked before the
    // heap is rewound.
    Fuzz_Require(menuStrings.useCount == 0 && menuStrings.pool == nullptr,
                 "the UI string pool is still held");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
