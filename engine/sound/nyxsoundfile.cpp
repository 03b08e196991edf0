// "global.sound" and the sound banks of the middle layer: the event tables read at start-up,
// the common bank, and a level's effect and voice banks (in the background or at once).
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/package.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/translation.h"
#include "engine/sound/sound.h"

// Reads "global.sound" into the tables of gsData and loads and unloads the sound banks.
// NyxSound_InitModule comes first: it loads the common bank and runs GlobalSoundData::Parse, which
// counts the records, allocates the tables and then fills them through Parser. A level's banks
// follow, either at once with NyxSound_Init or in the background with NyxSound_LoadLevelBanks and
// repeated calls of NyxSound_AreLevelBanksLoaded. Both ways end in NyxSound_ResolveSoundIDs, since
// the entries need ids from the banks now loaded. NyxSound_Deinit drops the level's banks,
// NyxSound_DeinitModule the tables and the common bank.
enum { kSoundStringCacheBytes = 20480 };

// False for null too, so one test ends a block both at a blank line and at the end of the file.
static bool HasField(const OrnIniLine* l) {
    return l && l->fieldId != kIniNoId;
}
static bool IsSection(const OrnIniLine* l) {
    return l && l->sectionId != kIniNoId;
}
static bool Is(const OrnIniLine* l, const char* field) {
    return l && l->IsField(field);
}

// ---------------------------------------------------------------------------------------
// Parsing

namespace {

// Fills tables that GlobalSoundData::Parse has already allocated. numMaterials and numEntries
// serve as cursors: each event or material claims the next run of records and moves the cursor
// past it.
struct Parser {
    OrnIni* ini;
    GlobalSoundData* gs;

    OrnIniLine* Next(OrnIniLine* l) { return ini->GetNextLine(l); }

    // The material of an event: settings, then its sound lines. Returns the line that ended it.
    OrnIniLine* ParseMaterial(OrnIniLine* l, SoundMaterial* m, u8 volume, float minPitch,
                              float maxPitch) {
        u32 mask = u32(l->GetInt(0));
        l = Next(l);
        while (HasField(l) && !Is(l, "sound")) {
            // The record keeps the zero soundCount from ZeroAlloc, so SoundEvent::Play returns 0
            // for it.
            if (Is(l, "SoundEvent") || Is(l, "material")) return l; // left unplayable
            if (Is(l, "minPitch"))
                minPitch = l->GetFloat(0);
            else if (Is(l, "maxPitch"))
                maxPitch = l->GetFloat(0);
            else if (Is(l, "volume"))
                m->volume = volume = u8(l->GetInt(0));
            else
                OrnIni::Warning("Unknown SoundMaterial field");
            l = Next(l);
        }
        // The block's sounds run to the next material, event or blank line.
        int count = 0;
        for (OrnIniLine* c = l; HasField(c) && !Is(c, "material") && !Is(c, "SoundEvent");
             c = Next(c))
            if (Is(c, "sound") && c->GetString(0)) count++;
        int room = gs->numEntries < totalEntries ? totalEntries - gs->numEntries : 0;
        if (count > room) count = room;
        // soundCount is a u8; a count of 256 would be stored as 0.
        if (count > 255) count = 255;
        SoundEntry* entries = gs->entries + gs->numEntries;
        gs->numEntries += count;
        int n = -1;
        for (; HasField(l) && !Is(l, "material") && !Is(l, "SoundEvent"); l = Next(l)) {
            if (Is(l, "sound") && l->GetString(0)) {
                // n keeps growing past count, so the "chance" line of a dropped sound fails the n
                // < count test below and does not overwrite the last kept entry.
                if (++n >= count) continue;
                entries[n].name = gs->strings ? gs->strings->Add(l->GetString(0)) : nullptr;
                entries[n].chance = 1.0f;
                entries[n].soundId = 0;
            } else if (Is(l, "chance") && n >= 0 && n < count) {
                entries[n].chance = l->GetFloat(0);
            }
        }
        // A material can override one bound only: minPitch 1.2 against an inherited maxPitch of
        // 1.0 becomes the range 1.0 to 1.2.
        if (minPitch > maxPitch) {
            float t = minPitch;
            minPitch = maxPitch;
            maxPitch = t;
        }
        m->mask = mask;
        m->minPitch = minPitch;
        m->maxPitch = maxPitch;
        m->volume = volume;
        m->soundCount = u8(count);
        m->sounds = count ? entries : nullptr;
        return l;
    }

    // One event from its "SoundEvent" line; returns the line that ended it.
    OrnIniLine* ParseEvent(OrnIniLine* line, SoundEvent* e) {
        e->name =
            gs->strings ? gs->strings->Add(line->GetString(0) ? line->GetString(0) : "") : nullptr;
        e->range = 1000;
        e->materialCount = 0;
        e->materials = nullptr;
        // Defaults for the event's materials. They are passed by value, so an event setting
        // reaches only the materials after it, and a material's own setting does not leak into the
        // next one.
        u8 volume = 255;
        float minPitch = 1.0f, maxPitch = 1.0f;
        OrnIniLine* l = Next(line);
        while (HasField(l) && !Is(l, "SoundEvent")) {
            if (Is(l, "material")) {
                // Records for every "material" line up to the next blank line.
                int count = 0;
                for (OrnIniLine* c = l; HasField(c); c = Next(c))
                    if (Is(c, "material")) count++;
                int room =
                    gs->numMaterials < totalMaterials ? totalMaterials - gs->numMaterials : 0;
                if (count > room) count = room;
                if (count > 255) count = 255;
                SoundMaterial* mats = gs->materials + gs->numMaterials;
                gs->numMaterials += count;
                int k = 0;
                while (Is(l, "material")) {
                    if (k < count)
                        l = ParseMaterial(l, &mats[k++], volume, minPitch, maxPitch);
                    else
                        l = Next(l); // no record left for it
                }
                e->materialCount = u8(count);
                e->materials = count ? mats : nullptr;
                // l already stands on the line after the materials; stepping on here would skip
                // it.
                continue;
            }
            if (Is(l, "volume"))
                volume = u8(l->GetInt(0));
            else if (Is(l, "range"))
                e->range = l->GetInt(0);
            else if (Is(l, "minPitch"))
                minPitch = l->GetFloat(0);
            else if (Is(l, "maxPitch"))
                maxPitch = l->GetFloat(0);
            else if (!Is(l, "Comment"))
                OrnIni::Warning("Unknown SoundEvent field");
            l = Next(l);
        }
        return l;
    }

    // The number of records allocated, or 0 when a table is missing. The room computed from it is
    // then 0 as well, so nothing is written through a null table.
    int totalMaterials = 0;
    int totalEntries = 0;
};

// The first line after the "setup" section's own lines: the next section line.
OrnIniLine* FirstLine(OrnIni* ini) {
    OrnIniLine* l = ini->GetFirstLine();
    while (l && !(IsSection(l) && Str_CompareIgnoreCase(l->GetSectionName(), "setup") == 0))
        l = ini->GetNextLine(l);
    if (!l) return nullptr;
    // Steps off the setup line first, as the loop below would otherwise stop on it at once.
    l = ini->GetNextLine(l);
    while (l && !IsSection(l))
        l = ini->GetNextLine(l);
    return l;
}

// The zeroes matter: unused index slots must read as null for EventAt, and material records left
// unfilled must have no sounds. A size of 0 gives null, which Parse takes as an absent table.
void* ZeroAlloc(int bytes) {
    if (bytes <= 0) return nullptr;
    void* p = Orn_HeapAlloc(bytes);
    if (p) memset(p, 0, size_t(bytes));
    return p;
}

} // namespace

bool GlobalSoundData::Parse(OrnIni* ini) {
    *this = GlobalSoundData{};
    // The members have just been cleared without being freed, so tables from an earlier parse must
    // go through Free before this is called again.
    OrnIniLine* start = FirstLine(ini);
    if (!start) return false;
    strings = OrnStringCache::Create(kSoundStringCacheBytes);
    // Counting pass. The index table is sized by the highest index used, so a "GroupIndex"
    // that goes back cannot make it too small.
    int counter = 0, highest = 0, events = 0, materialsCount = 0, entriesCount = 0;
    for (OrnIniLine* l = start; l; l = ini->GetNextLine(l)) {
        int value;
        if (Is(l, "GroupIndex") && l->AsInt(0, &value)) {
            counter = value;
        } else if (Is(l, "SoundEvent")) {
            if (strings && l->GetString(0)) strings->Add(l->GetString(0));
            // GroupIndex 100 followed by two events uses slots 100 and 101 and makes highest 102;
            // a later GroupIndex 10 leaves it at 102. An event at a negative number gets a record
            // but no slot.
            if (counter >= 0 && counter + 1 > highest) highest = counter + 1;
            counter++;
            events++;
        } else if (Is(l, "material")) {
            materialsCount++;
        } else if (Is(l, "sound") && l->GetString(0)) {
            if (strings) strings->Add(l->GetString(0));
            entriesCount++;
        }
    }
    if (events == 0) {
        Free();
        return false;
    }
    // The counting pass only puts names into the cache and keeps no pointers. The parsing pass
    // adds the same names again and stores the pointers it gets from the cache returned here.
    if (strings) strings = strings->Optimise();
    indexCount = highest;
    index = static_cast<SoundEvent**>(ZeroAlloc(highest * int(sizeof(SoundEvent*))));
    this->events = static_cast<SoundEvent*>(ZeroAlloc(events * int(sizeof(SoundEvent))));
    materials = static_cast<SoundMaterial*>(ZeroAlloc(materialsCount * int(sizeof(SoundMaterial))));
    entries = static_cast<SoundEntry*>(ZeroAlloc(entriesCount * int(sizeof(SoundEntry))));
    // Only these two tables are required; without materials or entries the events are still
    // parsed, but have nothing to play.
    if (!index || !this->events) {
        Free();
        return false;
    }
    Parser p{ini, this};
    p.totalMaterials = materials ? materialsCount : 0;
    p.totalEntries = entries ? entriesCount : 0;
    // Parsing pass.
    counter = 0;
    for (OrnIniLine* l = start; l;) {
        int value;
        if (Is(l, "GroupIndex") && l->AsInt(0, &value)) {
            counter = value;
            l = ini->GetNextLine(l);
        } else if (Is(l, "SoundEvent") && numEvents < events) {
            SoundEvent* e = &this->events[numEvents++];
            // When two events share a number the later one takes the slot; the earlier stays in
            // the events table but can no longer be reached by index.
            if (counter >= 0 && counter < indexCount) index[counter] = e;
            counter++;
            l = p.ParseEvent(l, e);
            // An event can end right at the next "SoundEvent" line, which the loop must still see;
            // any other ending line has no field and is passed over.
            if (!Is(l, "SoundEvent")) l = l ? ini->GetNextLine(l) : nullptr;
        } else {
            l = ini->GetNextLine(l);
        }
    }
    return true;
}

// The names in the tables come from the string cache, so all are released together. Clearing the
// members makes a second call do nothing.
void GlobalSoundData::Free() {
    if (index) OrnHeap::FreeFromAnyHeap(index, nullptr, 0);
    if (events) OrnHeap::FreeFromAnyHeap(events, nullptr, 0);
    if (materials) OrnHeap::FreeFromAnyHeap(materials, nullptr, 0);
    if (entries) OrnHeap::FreeFromAnyHeap(entries, nullptr, 0);
    if (strings) strings->Destroy();
    *this = GlobalSoundData{};
}

// ---------------------------------------------------------------------------------------
// Start-up and banks

// The language code that names voice banks: the current language's, from the translation
// tables.
static const char* LanguageCode() {
    return Translation_GetLanguageCode(Translation_GetLanguage());
}

static const char* EffectBankName() {
    return Str_Printf("SFX_%s", nyxsData.levelName);
}
static const char* VoiceBankName() {
    return Str_Printf("VOX_%s_%s", nyxsData.levelName, LanguageCode());
}

// Gives 0 for a missing file, which callers take as "no such bank".
static int BankFileSize(const char* bank) {
    int size = 0;
    return FileSys_Exists(Str_Printf("%s%s", bank, ".gsb"), &size) ? size : 0;
}

static void KeepLevelName(const char* level) {
    // The buffer holds 10 characters and the terminator; a longer level name is cut, and the bank
    // and music names are built from the cut form.
    snprintf(nyxsData.levelName, sizeof(nyxsData.levelName), "%s", level ? level : "");
}

// packageText is the one buffer for both banks, so the voice package may start only after the
// effect package has finished; the states in NyxSound_AreLevelBanksLoaded keep that order.
static void StartBankPackage(const char* bank) {
    snprintf(nyxsData.packageText, sizeof(nyxsData.packageText), "%s.gsb\n", bank);
    OrnHeap::ActivateTempMemOverride();
    OrnPackage_LoadDynamic(nyxsData.packageText, true, bank);
    OrnHeap::DeactivateTempMemOverride();
}

static int RegisterPackagedBank(const char* bank) {
    OrnHeap::ActivateTempMemOverride();
    int id = Sound_LoadBank(bank);
    OrnHeap::DeactivateTempMemOverride();
    // The package is freed only after Sound_LoadBank has run, and before the next bank's package
    // is started.
    OrnPackage_Free();
    return id;
}

void NyxSound_InitModule() {
    nyxsData.bankState = 0;
    nyxsData.levelName[0] = '\0';
    nyxsData.levelEffectBank = nyxsData.levelVoiceBank = nyxsData.commonBank = 0;
    if (BankFileSize("SFX_common") > 0) nyxsData.commonBank = Sound_LoadBank("SFX_common");
    NyxSound_InitMusic();
    nyxsData.listenerPos = nullptr;
    nyxsData.trelliPlayer = nullptr;
    gsData = GlobalSoundData{};

    OrnIni ini;
    OrnHeap::ActivateTempMemOverride();
    bool read = ini.Init("global.sound", 0);
    // The override ends before Parse runs, so it covers the file read and not the tables, which
    // stay until Free.
    OrnHeap::DeactivateTempMemOverride();
    if (!read) {
        OSReport("NyxSound: no global.sound; no sound events\n");
        return;
    }
    // A file that yields no event is said once; the game then plays no sound events, as
    // without it.
    bool parsed = gsData.Parse(&ini);
    if (ini.binary)
        FileSys_WarnUnusable("global.sound", "it is not text", "no sound events");
    else if (!parsed && !FirstLine(&ini))
        FileSys_WarnUnusable("global.sound", "it has no [setup] section followed by events",
                             "no sound events");
    else if (!parsed)
        FileSys_WarnUnusable("global.sound", "it has no SoundEvent entry", "no sound events");
    ini.Deinit();
    // Only the common bank can be loaded at this point; sounds from a level's banks get their ids
    // when the level's banks are in.
    NyxSound_ResolveSoundIDs();
}

void NyxSound_DeinitModule() {
    gsData.Free();
    if (nyxsData.commonBank) Sound_UnloadBank(nyxsData.commonBank);
    nyxsData.commonBank = 0;
}

void NyxSound_LoadLevelBanks(const char* level) {
    // The ids are cleared without unloading, so NyxSound_Deinit must have released the previous
    // level's banks.
    nyxsData.levelEffectBank = nyxsData.levelVoiceBank = 0;
    KeepLevelName(level);
    nyxsData.effectBankSize = BankFileSize(EffectBankName());
    nyxsData.voiceBankSize = BankFileSize(VoiceBankName());
    if (nyxsData.effectBankSize > 0) {
        StartBankPackage(EffectBankName());
        nyxsData.bankState = 1;
    } else {
        nyxsData.bankState = 2;
    }
}

// Each call advances the load by at most one state, so it has to be called repeatedly. With
// neither bank present the first call goes from 2 to 4 and the second returns true. True comes
// once per load: the state is then 0, and further calls return false.
bool NyxSound_AreLevelBanksLoaded(float* progress) {
    float fraction = 0.0f;
    switch (nyxsData.bankState) {
    case 1:
        if (OrnPackage_IsLoaded(&fraction, nullptr)) {
            nyxsData.levelEffectBank = RegisterPackagedBank(EffectBankName());
            nyxsData.bankState = 2;
        }
        break;
    case 2:
        if (nyxsData.voiceBankSize > 0) {
            StartBankPackage(VoiceBankName());
            nyxsData.bankState = 3;
        } else {
            nyxsData.bankState = 4;
        }
        break;
    case 3:
        if (OrnPackage_IsLoaded(&fraction, nullptr)) {
            nyxsData.levelVoiceBank = RegisterPackagedBank(VoiceBankName());
            nyxsData.bankState = 4;
        }
        break;
    case 4:
        NyxSound_ResolveSoundIDs();
        nyxsData.bankState = 0;
        if (progress) *progress = 1.0f;
        return true;
    default:
        break;
    }
    if (progress) {
        int state = nyxsData.bankState;
        // Uses the state after the switch, so a bank finished in this call counts as whole. With
        // sizes 600 and 200, a half-loaded effect bank gives 300 / 800 = 0.375 and a half-loaded
        // voice bank 700 / 800 = 0.875.
        float e = state >= 2 || state == 0 ? 1.0f : fraction;
        float v = state == 4 ? 1.0f : state == 3 ? fraction : 0.0f;
        *progress = NyxSound_LoadProgress(e, nyxsData.effectBankSize, v, nyxsData.voiceBankSize);
    }
    return false;
}

void NyxSound_Init(const char* level) {
    nyxsData.levelEffectBank = nyxsData.levelVoiceBank = 0;
    KeepLevelName(level);
    if (BankFileSize(EffectBankName()) > 0)
        nyxsData.levelEffectBank = Sound_LoadBank(EffectBankName());
    if (BankFileSize(VoiceBankName()) > 0)
        nyxsData.levelVoiceBank = Sound_LoadBank(VoiceBankName());
    NyxSound_ResolveSoundIDs();
}

void NyxSound_Deinit() {
    // Voices and music are stopped before the banks are unloaded, so nothing is still playing from
    // them.
    Sound_StopAll();
    Sound_MusicStop();
    nyxsData.pendingTrack = nullptr;
    if (nyxsData.levelVoiceBank) Sound_UnloadBank(nyxsData.levelVoiceBank);
    if (nyxsData.levelEffectBank) Sound_UnloadBank(nyxsData.levelEffectBank);
    nyxsData.levelVoiceBank = nyxsData.levelEffectBank = 0;
}

bool NyxSound_LoadLine(OrnIniLine* line, const char* key, unsigned* index) {
    const char* name = nullptr;
    if (!line || !key || !line->IsField(key) || !line->AsString(0, &name) || !name) return false;
    // True means only that the line has this key and a name; an unknown name still returns true
    // and stores 0.
    if (index) *index = unsigned(NyxSound_ResolveSound(name));
    return true;
}
