// The input is a card file (".gci") lying in the card folder under the first save's name:
// the card engine scans the card, loads the save and hands a loaded block to the game's
// progress loader, whose accepted fields must be in range; then saves over it (only when the
// file checked out; a damaged one is deleted first, as the player's choice on the
// corrupt-file path) and loads the new save back, which must give the saved bytes. Each
// input runs twice: as it stands, and with its codes, sizes and checksum made right
// (fuzz/gcicard.h), so that fuzzed bytes reach the progress loader and not only the
// checksum. A scanned save is also drawn by the slot screen from its preview (the level's
// name and the save's date, whatever bytes the preview holds), in both date orders, on the
// recording back end. The seeds are saves written by the engine (fuzz/gci_seeds.cpp).
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/dvd/dvd.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/endian.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"
#include "fuzz/gcicard.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/savegame/memorycardscreens.h"

static void Check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "fuzz: %s\n", what);
    abort();
}

// A block the progress loader accepted holds its fields in range.
static void CheckAccepted(GameStateData& g) {
    const u8* b = g.GetSaveGameData();
    Check(ReadBE32(b + kGsdSize) == u32(kGameStateDataSize), "an accepted size word is wrong");
    Check(g.GetCurrentLevel() >= 0 && g.GetCurrentLevel() < kGameLevels && g.GetLastLevel() >= 0 &&
              g.GetLastLevel() < kGameLevels,
          "an accepted level is out of range");
    Check(g.GetDorvinCurrentHealth() >= 0 && g.GetDorvinCurrentHealth() <= 3 &&
              g.GetDorvinCurrentLives() >= 0,
          "accepted health or lives are out of range");
    Check(g.GetControlConfig() <= 3 && g.GetScreenMode() <= 1 && g.GetControlVibration() <= 1 &&
              g.GetSubtitleEnable() <= 1,
          "an accepted setting is out of range");
    for (float v : {g.GetSoundVolume(), g.GetMusicVolume()})
        Check(std::isfinite(v) && v >= 0.0f && v <= 1.0f, "an accepted volume is out of range");
    g.ReleaseSaveGameData();
}

static MCSelectFileScreen* sSlotScreen = nullptr;
static View* sView = nullptr;

// The slot screen's draw of the scanned first save, as the player would see it.
static void DrawSlot(const OrnMemoryCardFileInfo& scanned) {
    NyxMemoryCard* card = NyxMemoryCard::GetCard(0);
    card->files[0] = scanned;
    MemoryCardScreen::selectedCard = card;
    for (int region : {0, 1}) {
        gDisplay.region = region;
        MemoryCardScreen::selectedFile = 0;
        sView->SetOrtho(true, 640.0f, 512.0f);
        RenderContext root;
        sSlotScreen->Draw(&root);
        sView->SetOrtho(false, 640.0f, 512.0f);
    }
    MemoryCardScreen::selectedCard = nullptr;
}

static void RunCardFile(const uint8_t* data, size_t size) {
    const std::string file = GciCard_File();
    if (FILE* f = fopen(file.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
    OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    int scanned = GciCard_Finish();
    if (scanned == kOrnMemCardOk) DrawSlot(info[0]);
    std::vector<uint8_t> buffer(kGciSaveSize, 0);
    OrnMemoryCard_Load(0, 0, buffer.data(), kGciSaveSize);
    int loaded = GciCard_Finish();
    GameStateData& g = gb.gameStateData;
    g.Reset();
    if (loaded == kOrnMemCardOk) {
        Check(!(scanned == kOrnMemCardOk && info[0].exists && info[0].corrupt),
              "a file listed as corrupt loaded");
        // The loaded bytes as the game's load flow hands them over.
        if (g.LoadSaveGameData(buffer.data(),
                               info[0].dataSize > 0 ? info[0].dataSize : kGciSaveSize))
            CheckAccepted(g);
    } else if (scanned == kOrnMemCardOk && info[0].exists && info[0].corrupt) {
        OrnMemoryCard_Delete(0, 0);
        GciCard_Finish();
    }
    // The live block saved over the file and loaded back.
    std::vector<uint8_t> save(g.GetSaveGameData(), g.GetSaveGameData() + kGciSaveSize);
    g.ReleaseSaveGameData();
    if (GciCard_Save(save.data())) {
        OrnMemoryCard_Load(0, 0, buffer.data(), kGciSaveSize);
        Check(GciCard_Finish() == kOrnMemCardOk && buffer == save, "a save did not load back");
    }
    remove(file.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        if (GciCard_Start().empty()) abort();
        heap = Fuzz_Start();
        gb.gameStateData.Init();
        // The slot screen's font and level names come from the demo disc.
        Host_Settings().discDir = DORVIN_DISC_DIR;
        FileSys_RegisterArchive("Data_GC.zfa", false);
        DVDInit();
        sView = Fuzz_StartRender();
        System_SetOrthoSize(640, 512);
        System_StartModules({kSystemFonts, kSystemTranslations});
        Translation_SetLanguage(kLanguageEnglish);
        gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
        sSlotScreen = static_cast<MCSelectFileScreen*>(MCSelectFileScreen::descriptor.Create());
        if (!sSlotScreen) abort();
        sSlotScreen->Init();
    }
    if (size > (size_t(2) << 20)) return 0;
    u8* top = heap->top;
    RunCardFile(data, size);
    std::vector<uint8_t> fixed = GciCard_FixUp(data, size);
    RunCardFile(fixed.data(), fixed.size());
    if (heap->top != top || heap->tempUsed != 0) {
        fprintf(stderr, "fuzz: the card engine left heap memory in use\n");
        abort();
    }
    return 0;
}
