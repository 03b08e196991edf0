// Water types: one per section of "water_types.ini", shared by every water surface of every
// level. The list is searched from the last section to the first, so of two sections with
// the same name the later one wins; a type inherits from a "default" section that comes
// before it.
#include <cstdlib>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"

namespace {

// The types in file order; list index i is types[count - 1 - i]. A capacity of 0 uses the
// shared empty table, which holds no type.
struct WaterTypeTable {
    int capacity;
    int count;
    OrnWaterType* types;
};

// Stands in for a real table when the capacity is 0 or memory runs out. Its capacity of 0 makes
// OrnWater_ReadTypes refuse each section, so its count stays 0. It is static and must not be
// freed.
WaterTypeTable sEmptyTable = {0, 0, nullptr};
// Null before OrnWater_InitModule and after OrnWater_DeinitModule; the lookups then report no
// types.
WaterTypeTable* gWaterTypes = nullptr;

// The target must hold kWaterNameMax characters. Null text gives an empty name and longer text is
// cut.
void CopyName(char* out, const char* text) {
    out[0] = 0;
    if (!text) return;
    strncpy(out, text, kWaterNameMax - 1);
    // strncpy writes no terminator when the text fills the space.
    out[kWaterNameMax - 1] = 0;
}

float Clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f; // also a NaN
    return v > 1.0f ? 1.0f : v;
}

// Items 0..count-1 as floats; a missing item leaves its component unchanged.
void ReadFloats(OrnIniLine* line, float* out, int count) {
    for (int i = 0; i < count; i++)
        line->AsFloat(i, &out[i]);
}

// Item 0 by the standard text-to-number conversion; a line without an item changes nothing.
void ReadNumber(OrnIniLine* line, float* out) {
    // Text that does not start with a number converts to 0 and is stored as 0; trailing text is
    // ignored, so "2.5m" gives 2.5.
    if (const char* s = line->GetString(0)) *out = float(strtod(s, nullptr));
}

void ReadInteger(OrnIniLine* line, int* out) {
    if (const char* s = line->GetString(0)) *out = int(strtol(s, nullptr, 10));
}

// Pairs an ini key with a member pointer, so one loop in OrnWater_LoadIniLine can set these
// fields. A further plain float key needs just a row in the table.
struct FloatKey {
    const char* key;
    float OrnWaterType::*field;
};

const FloatKey kFloatKeys[] = {
    {"waveRadius", &OrnWaterType::waveRadius},
    {"highDetailRadius", &OrnWaterType::highDetailRadius},
    {"fullyVisibleRadius", &OrnWaterType::fullyVisibleRadius},
    {"maxVisibleRadius", &OrnWaterType::maxVisibleRadius},
    {"envMapUAnimSpeed", &OrnWaterType::envMapUAnimSpeed},
    {"envMapVAnimSpeed", &OrnWaterType::envMapVAnimSpeed},
    {"envMapUFrequency", &OrnWaterType::envMapUFrequency},
    {"envMapVFrequency", &OrnWaterType::envMapVFrequency},
    {"fadeoutDist", &OrnWaterType::fadeoutDist},
    {"wobbleUVScale", &OrnWaterType::wobbleUVScale},
    {"reflectionUVScale", &OrnWaterType::reflectionUVScale},
    {"wave0AnimSpeed", &OrnWaterType::wave0AnimSpeed},
    {"wave0Height", &OrnWaterType::wave0Height},
    {"wave0Freq", &OrnWaterType::wave0Freq},
    {"wave1AnimSpeed", &OrnWaterType::wave1AnimSpeed},
    {"wave1Height", &OrnWaterType::wave1Height},
    {"wave1Freq", &OrnWaterType::wave1Freq},
    {"alphaTop", &OrnWaterType::alphaTop},
    {"alphaBottom", &OrnWaterType::alphaBottom},
};

struct FlagWord {
    const char* word;
    u32 bit;
};

const FlagWord kFlagWords[] = {
    {"sub", kWaterFlagSub},           {"envmap", kWaterFlagEnvMap},
    {"reflect", kWaterFlagReflect},   {"waves", kWaterFlagWaves},
    {"wavesuvs", kWaterFlagWavesUVs}, {"reflectCapture", kWaterFlagReflectCapture},
};

bool Is(const char* a, const char* b) {
    return Str_CompareIgnoreCase(a, b) == 0;
}

// Reads the file into the current table, which must exist by then. A missing file or one without
// sections leaves the table empty.
void LoadIni() {
    OrnIni ini;
    memset(&ini, 0, sizeof(ini));
    // The parsed text is only needed while the types are read: it sits in temporary memory.
    OrnHeap::ActivateTempMemOverride();
    bool loaded = ini.Init("water_types.ini", 0, nullptr);
    OrnHeap::DeactivateTempMemOverride();
    if (!loaded) return;
    if (ini.HasSections("water takes the default look")) OrnWater_ReadTypes(&ini);
    // The parsed text can go now: the types keep their names in their own buffers and the numbers
    // are converted.
    ini.Deinit();
}

} // namespace

// Appends one type per section to the table. Keys before the first section are skipped because
// there is no current type, and so are those of sections beyond the capacity: with room for two
// types, the third section and its keys have no effect.
void OrnWater_ReadTypes(OrnIni* iniFile) {
    if (!gWaterTypes || !iniFile) return;
    OrnIni& ini = *iniFile;
    OrnWaterType* current = nullptr;
    OrnWaterType* defaultType = nullptr;
    bool warned = false;
    for (OrnIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line)) {
        if (line->sectionId != kIniNoId) {
            if (gWaterTypes->count >= gWaterTypes->capacity) {
                // More sections than room: the rest of the file is ignored.
                if (!warned)
                    OSReport("Water: water_types.ini has more than %d types; the rest are "
                             "ignored\n",
                             gWaterTypes->capacity);
                warned = true;
                current = nullptr;
                continue;
            }
            current = &gWaterTypes->types[gWaterTypes->count++];
            const char* section = line->GetSectionName();
            // Init runs before this section can become the default, so a "default" section does
            // not copy itself; a second one starts from the first.
            current->Init(section, defaultType);
            if (Is(section, "default")) defaultType = current;
        } else if (line->fieldId != kIniNoId && current) {
            OrnWater_LoadIniLine(current, line->GetFieldName(), line);
        }
    }
}

void OrnWaterType::Init(const char* typeName, const OrnWaterType* defaultType) {
    if (defaultType) {
        // Copies the whole default, flags included. What must not be shared is reset after the
        // branch.
        OrnWaterType copy = *defaultType;
        *this = copy;
    } else {
        enable = true;
        for (int i = 0; i < 4; i++)
            color[i] = reflectionColor[i] = 1.0f;
        waveRadius = 1000.0f;
        highDetailRadius = 1500.0f;
        fullyVisibleRadius = 2500.0f;
        maxVisibleRadius = 3000.0f;
        subDivisionLevel = 1;
        envMapUAnimSpeed = envMapVAnimSpeed = 10.0f;
        envMapUFrequency = envMapVFrequency = 0.5f;
        fadeoutDist = 450.0f;
        wobbleUVScale = 0.2f;
        reflectionUVScale = 0.2f;
        flags = 0;
        wave0AnimSpeed = wave1AnimSpeed = 10.0f;
        wave0Dir[0] = wave1Dir[0] = 0.0f;
        wave0Dir[1] = wave1Dir[1] = 1.0f;
        wave0Height = wave0Freq = wave1Height = wave1Freq = 0.0f;
        alphaTop = 0.0f;
        alphaBottom = 1.0f;
    }
    CopyName(name, typeName);
    // The override material is not inherited, neither its name nor its pointer. With a shared
    // pointer, two types would each destroy the same material in Unload.
    overrideMaterialName[0] = 0;
    overrideMaterial = nullptr;
    uvScroll[0] = uvScroll[1] = 0.0f;
    loadCount = 0;
}

// Counts users of the type; each Load needs one Unload. The material is created for the first
// user, and if that fails, later calls do not try again until the count has returned to 0. The
// scroll is read again on each call.
void OrnWaterType::Load() {
    if (loadCount == 0 && !overrideMaterial && overrideMaterialName[0])
        overrideMaterial = Material::Create(overrideMaterialName);
    if (overrideMaterial) {
        OrnVector3 scroll = overrideMaterial->GetUVScroll();
        uvScroll[0] = scroll.x;
        uvScroll[1] = scroll.y;
    } else {
        uvScroll[0] = uvScroll[1] = 0.0f;
    }
    loadCount++;
}

// Destroys the material when the last user leaves. A call without a matching Load changes nothing.
void OrnWaterType::Unload() {
    if (loadCount <= 0) return;
    if (--loadCount == 0 && overrideMaterial) {
        overrideMaterial->Destroy();
        overrideMaterial = nullptr;
    }
}

// Applies one ini line to a type. Keys are compared without regard to case, and an unknown key is
// ignored.
void OrnWater_LoadIniLine(OrnWaterType* type, const char* key, OrnIniLine* line) {
    if (!type || !key || !line) return;
    if (Is(key, "flags")) {
        for (int i = 0; i < line->dataCount; i++) {
            const char* word = line->GetString(i);
            for (const FlagWord& f : kFlagWords)
                if (word && Is(word, f.word)) {
                    // Flags are added and not cleared, so a type cannot drop a flag it inherited
                    // from the default.
                    type->flags |= f.bit;
                    break;
                }
        }
    } else if (Is(key, "color") || Is(key, "reflectionColor")) {
        float* c = Is(key, "color") ? type->color : type->reflectionColor;
        ReadFloats(line, c, 4);
        // The limit keeps the colour bytes packed by OrnWater_RenderBase within 0..128. Components
        // missing from the line are limited too, which leaves valid ones unchanged.
        for (int i = 0; i < 4; i++)
            c[i] = Clamp01(c[i]);
    } else if (Is(key, "wave0Dir")) {
        ReadFloats(line, type->wave0Dir, 2);
    } else if (Is(key, "wave1Dir")) {
        ReadFloats(line, type->wave1Dir, 2);
    } else if (Is(key, "overideMat")) {
        // Stores just the name; the material is created by Load.
        if (const char* s = line->GetString(0)) CopyName(type->overrideMaterialName, s);
    } else if (Is(key, "enable")) {
        // Starting from the present value means a line without an item changes nothing.
        int v = type->enable ? 1 : 0;
        ReadInteger(line, &v);
        type->enable = v != 0;
    } else if (Is(key, "subDivisionLevel")) {
        ReadInteger(line, &type->subDivisionLevel);
    } else if (Is(key, "envMapAnimSpeed")) {
        float v = type->envMapUAnimSpeed;
        // Without this check, a line with no item would overwrite the V speed with the U speed. Of
        // this key and the two single-axis keys, the later line wins.
        if (line->GetString(0)) {
            ReadNumber(line, &v);
            type->envMapUAnimSpeed = type->envMapVAnimSpeed = v;
        }
    } else {
        for (const FloatKey& k : kFloatKeys)
            if (Is(key, k.key)) {
                ReadNumber(line, &(type->*k.field));
                break;
            }
    }
}

// Builds the type table, reads the ini file into it and then sets up the drawing side. A second
// call first drops the old table, so type pointers from before become invalid. The command line
// can switch water off here but not back on.
void OrnWater_InitModule(int capacity) {
    if (gWaterTypes) OrnWater_DeinitModule();
    if (!System_GetCommandLineParameter("Water", true)) gbEnableWater = false;
    if (capacity <= 0) {
        gWaterTypes = &sEmptyTable;
    } else {
        // One block holds the header and the types, which start 32 bytes in, so a single free
        // releases both.
        int bytes = int(sizeof(WaterTypeTable)) + 32 + int(sizeof(OrnWaterType)) * capacity;
        u8* block = static_cast<u8*>(Orn_HeapAlloc(bytes));
        if (!block) {
            OSReport("Water: no memory for %d water types\n", capacity);
            gWaterTypes = &sEmptyTable;
        } else {
            memset(block, 0, size_t(bytes));
            gWaterTypes = reinterpret_cast<WaterTypeTable*>(block);
            gWaterTypes->capacity = capacity;
            gWaterTypes->count = 0;
            gWaterTypes->types = reinterpret_cast<OrnWaterType*>(block + 32);
        }
    }
    LoadIni();
    OrnWater_InitModuleGC();
}

// Releases the override materials and the table. Pointers from OrnWater_GetWaterType must not be
// used afterwards.
void OrnWater_DeinitModule() {
    OrnWater_DeinitModuleGC();
    if (!gWaterTypes) return;
    for (int i = 0; i < gWaterTypes->count; i++) {
        OrnWaterType* t = &gWaterTypes->types[i];
        if (t->loadCount >= 1) {
            // Setting the count to 1 lets a single Unload destroy the material, however many users
            // are left.
            t->loadCount = 1;
            t->Unload();
        }
    }
    if (gWaterTypes != &sEmptyTable) OrnHeap::FreeFromAnyHeap(gWaterTypes, nullptr, 0);
    gWaterTypes = nullptr;
}

// Returns a list index for OrnWater_GetWaterType, or -1. Indices count from the last type: with
// three types, index 0 is types[2]. Appending types therefore shifts the indices already handed
// out.
int OrnWater_FindWaterType(const char* name) {
    if (!gWaterTypes || !name) return -1;
    for (int i = 0; i < gWaterTypes->count; i++)
        if (Is(gWaterTypes->types[gWaterTypes->count - 1 - i].name, name)) return i;
    return -1;
}

OrnWaterType* OrnWater_GetWaterType(int index) {
    if (!gWaterTypes || index < 0 || index >= gWaterTypes->count) return nullptr;
    return &gWaterTypes->types[gWaterTypes->count - 1 - index];
}

int OrnWater_WaterTypeCount() {
    return gWaterTypes ? gWaterTypes->count : 0;
}
