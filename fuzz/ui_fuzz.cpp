// The input is a UI layout (".ui"): parsed as the layout reader parses a file (a temporary block
// holding the text and its terminator, the ini reader under the temporary-memory override) and
// read into a UI system holding the basic element types, the widgets and the game's screen
// types (the front end's, the level select's, the card screens', the pause menu's, the loading
// screen's and the end of game's) through the entry for a parsed ini, over the demo disc (its
// layouts can be included, its fonts, textures and models named). Its names are resolved, its
// resources loaded, a Reset sent; the first screen is pushed and a few frames run (updates,
// front-end presses on the current screen and draws on the recording back end); then the
// system is deinitialised. Afterwards the models, textures, materials, movie, string pool and
// temporary blocks must be as before the input.
#include <cstdint>
#include <cstring>

#include "console/dvd/dvd.h"
#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/movie/video.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/core/tempmem.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uisystem.h"
#include "ui/framework/uiwidgets.h"
#include "game/frontend/frontend.h"
#include "game/pause/pausemenu.h"
#include "game/savegame/memorycardscreens.h"
#include "game/frontend/levelselect.h"
#include "game/level/loadlevel.h"
#include "game/shell/endofgame.h"
#include "tests/support/enginefixture.h"

struct UiCounts {
    int models, modelTemplates, animations, textures, materials;
    bool operator==(const UiCounts&) const = default;
};

static int Live(void** list) {
    int n = 0;
    for (void** p = list; *p; p++)
        n++;
    return n;
}

static UiCounts Count() {
    // Models whose last user went away go at the next purges, as between frames.
    for (int i = 0; i < 8; i++)
        Model::Purge();
    return UiCounts{Model::InstanceCount(), Model::TemplateCount(), Animation::InstanceCount(),
                    Live(reinterpret_cast<void**>(Texture::textures)),
                    Live(reinterpret_cast<void**>(Material::materials))};
}

// Front-end presses for frame f: the directions, then select, cancel and start.
static void Press(int f) {
    NyxInput* in = UIInput();
    for (int b = 0; b < kNyxInputButtons; b++) {
        in->previous[b] = in->current[b];
        in->current[b] = 0.0f;
    }
    static const int buttons[] = {kUIButtonUp,     kUIButtonDown,   kUIButtonLeft, kUIButtonRight,
                                  kUIButtonSelect, kUIButtonCancel, kUIButtonStart};
    int b = buttons[f % 7];
    in->current[b] = 1.0f;
    for (int d = 0; d < 4; d++)
        gUIControls.pressed[d] = d == b;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static View* view = nullptr;
    static UiCounts before;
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
        System_StartModules({kSystemFonts, kSystemTranslations, kSystemVideo});
        Translation_SetLanguage(kLanguageEnglish);
        before = Count();
    }
    if (size > (size_t(1) << 16)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    UISystem* system = static_cast<UISystem*>(UISystem::descriptor.Create());
    Fuzz_Require(system != nullptr, "no memory for a UI system");
    system->Init();
    UI_RegisterWidgetTypes();
    FrontEnd_RegisterUITypes();
    MemoryCard_RegisterUITypes();
    LevelSelect_RegisterUITypes();
    PauseMenu_RegisterUITypes();
    LoadLevel_RegisterUITypes();
    EndOfGame_RegisterUITypes();
    OrnIni ini{};
    OrnHeap::ActivateTempMemOverride();
    char* text = static_cast<char*>(Orn_TempAlloc(int(size) + 1, true));
    if (text) {
        if (size) memcpy(text, data, size);
        text[size] = 0;
        ini.ParseData(text, int(size), kIniFlagNoEmptyLines);
        Orn_TempFree(text);
    }
    OrnHeap::DeactivateTempMemOverride();
    system->LoadParsed(&ini);
    ini.Deinit();
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    system->Message(&reset);
    // A loading screen's updates load the current level, which is the level targets' ground
    // rather than a layout's: its steps start at their end, so that its frames run its bar and
    // its drawing alone.
    for (UIObject* c = system->firstChild; c; c = c->next)
        if (LoadingScreen* loading = ui_cast<LoadingScreen>(c)) loading->phase = 0;
    for (UIObject* c = system->firstChild; c; c = c->next) {
        if (UIScreen* screen = ui_cast<UIScreen>(c)) {
            system->ClearStack(screen);
            break;
        }
    }
    for (int f = 0; f < 6; f++) {
        system->Update();
        if (UIScreen* current = system->GetCurrentScreen()) {
            Press(f);
            current->Update();
        }
        view->SetOrtho(true, 640.0f, 512.0f);
        RenderContext root;
        system->Draw(&root);
        view->SetOrtho(false, 640.0f, 512.0f);
    }
    system->FreeResources();
    system->Deinit();
    UIObject::FreeMemory(system);
    Fuzz_Require(Count() == before, "the layout left models, textures or materials behind");
    Fuzz_Require(!currentVideo.active, "a movie is still open");
    Fuzz_Require(menuStrings.useCount == 0 && menuStrings.pool == nullptr,
                 "the UI string pool is still held");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
