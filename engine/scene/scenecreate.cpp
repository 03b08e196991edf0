// Creation of descriptors and props from "global.model" and the level files: the alias
// chain of a type to its factory row, the per-type creation order, instance runs and pools.
#include <cstring>

#include "console/os/os.h"
#include "engine/core/swapload.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"

// Turns the type sections of a level file into descriptors and props. A type name is followed
// through its aliases to a factory row; that row makes the descriptor, which the sections along
// the chain fill, and then the props, which the level's field lines fill. CreatePropInstances
// makes whatever descriptor it does not find. createPropInfo carries the table, the type file and
// the last descriptor and row between these steps, and is emptied when a pass ends. The name
// resolver is set up here, ahead of the props, and released in EndCreateProps.
void OrnSceneManager::BeginCreateProps() {
    PropResolver_Init();
}

// ---- files ----

static bool IsLv2(const OrnIni* ini) {
    size_t n = strnlen(ini->fileName, sizeof(ini->fileName));
    return n >= 4 && Str_CompareIgnoreCase(ini->fileName + n - 4, ".lv2") == 0;
}

// The listed names are sections that do not describe a prop type. Each format has its own list, so
// "setup" is skipped in an .lv2 file but would count as a type elsewhere.
static bool IsTypeSection(const char* name, bool lv2) {
    static const char* const kLv3[] = {"HEADER", "BOUNDING_REGION", "SWAP_GROUP_INFO"};
    static const char* const kLv2[] = {"setup", "WP_Dummy"};
    if (!name) return false;
    if (lv2) {
        for (const char* s : kLv2)
            if (Str_CompareIgnoreCase(name, s) == 0) return false;
    } else {
        for (const char* s : kLv3)
            if (Str_CompareIgnoreCase(name, s) == 0) return false;
    }
    return true;
}

// The next top-level type section line from `from` on (inclusive), or none.
static OrnIniLine* TypeSectionFrom(OrnIni* ini, OrnIniLine* from, bool lv2) {
    for (OrnIniLine* l = from; l; l = ini->PeekNextLine(l))
        if (l->sectionId != kIniNoId && IsTypeSection(l->GetSectionName(), lv2)) return l;
    return nullptr;
}

// The top-level line that starts the named section, or none.
static OrnIniLine* FindSection(OrnIni* ini, const char* name) {
    if (!ini || !name) return nullptr;
    for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->PeekNextLine(l))
        if (l->sectionId != kIniNoId && Str_CompareIgnoreCase(l->GetSectionName(), name) == 0)
            return l;
    return nullptr;
}

// The value of the first "alias" line of a section, or none.
static const char* SectionAlias(OrnIni* ini, OrnIniLine* section) {
    // The scan ends at the next line that starts a section, so an alias of the following type is
    // not picked up.
    for (OrnIniLine* l = ini->PeekNextLine(section); l && l->sectionId == kIniNoId;
         l = ini->PeekNextLine(l))
        if (l->IsField("alias")) return l->GetString(0);
    return nullptr;
}

// ---- descriptors ----

struct TypeChain {
    const char* names[kSceneAliasChainMax];
    OrnIniLine* sections[kSceneAliasChainMax];
    int count;
};

// The type's own name, then the alias targets, section by section. The chain stops at a
// section without "alias", at a target without a section, at a name already in the chain
// (a loop) and at the chain's limit.
static void BuildTypeChain(OrnIni* propTypes, const char* type, TypeChain* chain) {
    chain->count = 1;
    chain->names[0] = type;
    chain->sections[0] = FindSection(propTypes, type);
    // Only the type itself falls back to the "*" section; names[0] stays the type's own name, so a
    // factory row under that name is still found.
    if (!chain->sections[0]) chain->sections[0] = FindSection(propTypes, "*");
    if (!chain->sections[0] && propTypes)
        OSReport("OrnSceneManager: type %s has no section and there is no \"*\" section\n", type);
    OrnIniLine* section = chain->sections[0];
    while (section) {
        const char* target = SectionAlias(propTypes, section);
        if (!target) break;
        // Without this check two types that alias each other would fill the chain up to its limit.
        // The names gathered so far stay usable.
        for (int i = 0; i < chain->count; i++) {
            if (Str_CompareIgnoreCase(chain->names[i], target) == 0) {
                OSReport("OrnSceneManager: alias chain of %s loops at %s\n", type, target);
                return;
            }
        }
        if (chain->count >= kSceneAliasChainMax) {
            OSReport("OrnSceneManager: alias chain of %s holds more than %d names\n", type,
                     int(kSceneAliasChainMax));
            return;
        }
        // A target without a section still enters the chain, with a null section: its name may be
        // the key of a factory row. The null then ends the loop.
        section = FindSection(propTypes, target);
        chain->names[chain->count] = target;
        chain->sections[chain->count] = section;
        chain->count++;
    }
}

// The chain is the outer loop, so the name nearest the type wins over the order of the table: with
// the chain Crate, Box and rows for Box, then Crate, the Crate row is returned. The table ends at
// a row with a null key.
static const OrnPropCreationTable* FindRow(const OrnPropCreationTable* table,
                                           const TypeChain& chain) {
    if (!table) return nullptr;
    for (int i = 0; i < chain.count; i++)
        for (const OrnPropCreationTable* row = table; row->key; row++)
            if (Str_CompareIgnoreCase(row->key, chain.names[i]) == 0) return row;
    return nullptr;
}

// The caller owns the copy, which is null when the heap gives no memory. For descriptors,
// OrnSceneManager::Deinit frees it.
static char* CopyName(const char* name) {
    size_t n = strlen(name) + 1;
    char* copy = static_cast<char*>(Orn_HeapAlloc(int(n)));
    if (copy) memcpy(copy, name, n);
    return copy;
}

OrnPropDescriptor* OrnSceneManager::CreateDescriptor(const char* type,
                                                     const OrnPropCreationTable** rowOut) {
    if (rowOut) *rowOut = nullptr;
    if (!type) return nullptr;
    OrnCreatePropInfo& info = createPropInfo;
    // Repeated requests for the type made last skip the walk along the descriptor list.
    if (info.lastDescriptor && Str_CompareIgnoreCase(info.lastDescriptor->name, type) == 0) {
        if (rowOut) *rowOut = info.lastRow;
        return info.lastDescriptor;
    }
    // This path leaves lastDescriptor and lastRow as they were, so a caller that relies on them
    // has to set them itself, as CreatePropInstances does.
    if (OrnPropDescriptor* found = FindDescriptor(type)) {
        if (rowOut) *rowOut = found->creationRow;
        return found;
    }
    TypeChain chain;
    BuildTypeChain(info.propTypes, type, &chain);
    const OrnPropCreationTable* row = FindRow(info.table, chain);
    if (!row) {
        OSReport("OrnSceneManager: type %s has no class; its props are skipped\n", type);
        return nullptr;
    }
    OrnPropDescriptor* d =
        row->createDescriptor ? row->createDescriptor() : ORN_NEW OrnPropDescriptor();
    // The descriptor keeps its own copy of the name: the level file's text is freed after
    // loading while the type lives on.
    char* name = d ? CopyName(type) : nullptr;
    if (!d || !name) {
        OSReport("OrnSceneManager: no memory for the descriptor of %s\n", type);
        Orn_Delete(d);
        return nullptr;
    }
    // Linked and named before Init, so a request for the same type made during the steps below
    // finds this descriptor instead of making a second one.
    d->nextDescriptor = descriptorList;
    descriptorList = d;
    d->creationRow = row;
    d->name = name;
    // The mode covers Init through LoadDone and then returns to its former value, not to 0, so
    // creating a type in the middle of another's loading leaves the outer mode intact.
    int savedMode = gSwapLoad.swapPropMode;
    if (OrnPropSwapper::IsPropSwappable(type)) gSwapLoad.swapPropMode = 1;
    d->Init();
    // Parsed from the far end of the chain back: for Crate, alias Box, alias Base, the order is
    // Base, Box, Crate. The type's own section comes last, so its values can replace the inherited
    // ones.
    for (int i = chain.count - 1; i >= 0; i--)
        if (chain.sections[i]) d->ParseGMSection(info.propTypes, chain.sections[i]);
    d->CreateGeometry();
    d->LoadDone();
    gSwapLoad.swapPropMode = savedMode;
    info.lastDescriptor = d;
    info.lastRow = row;
    if (rowOut) *rowOut = row;
    return d;
}

// Dropping the last descriptor along with the table keeps a row found in one table from being
// reused with another.
static void SetContext(const OrnPropCreationTable* table, OrnIni* propTypes) {
    OrnSceneManager::createPropInfo.table = table;
    OrnSceneManager::createPropInfo.propTypes = propTypes;
    OrnSceneManager::createPropInfo.lastDescriptor = nullptr;
    OrnSceneManager::createPropInfo.lastRow = nullptr;
}

int OrnSceneManager::CreatePropDescriptors(const OrnPropCreationTable* table, OrnIni* levelFile,
                                           OrnIni* propTypes, unsigned pass) {
    SetContext(table, propTypes);
    if (levelFile) {
        bool lv2 = IsLv2(levelFile);
        for (OrnIniLine* l = TypeSectionFrom(levelFile, levelFile->GetFirstLine(), lv2); l;
             l = TypeSectionFrom(levelFile, levelFile->PeekNextLine(l), lv2)) {
            const char* type = l->GetSectionName();
            bool swappable = OrnPropSwapper::IsPropSwappable(type);
            // Pass 1 makes the types that are not swappable, pass 2 the swappable ones; another
            // pass number makes nothing.
            if ((pass == 1 && swappable) || (pass == 2 && !swappable) || pass < 1 || pass > 2)
                continue;
            // Grass generation is off while the descriptor is made and then goes back to the
            // caller's setting.
            bool grass = OrnScene_SetGrassGeneration(false);
            CreateDescriptor(type, nullptr);
            OrnScene_SetGrassGeneration(grass);
        }
    }
    SetContext(nullptr, nullptr);
    return 0;
}

// ---- props ----

static OrnProp* NewProp(const OrnPropCreationTable* row, OrnPropDescriptor* d) {
    // The descriptor is set before the prop is handed out, so the prop's Init can already read it.
    OrnProp* p = row->createProp ? row->createProp() : nullptr;
    if (!p) {
        OSReport("OrnSceneManager: no prop of type %s could be made\n", d->name);
        return nullptr;
    }
    p->descriptor = d;
    return p;
}

void OrnSceneManager::CreateInstances(OrnIni* file, OrnIniLine* section, bool lv2) {
    // Both are read from the context, so the caller must have set them to the section's type. The
    // local copies hold even if loading a prop changes the context.
    OrnPropDescriptor* d = createPropInfo.lastDescriptor;
    const OrnPropCreationTable* row = createPropInfo.lastRow;
    bool swappable = OrnPropSwapper::IsPropSwappable(d->name);
    // In an .lv2 file the instance lines follow the section line at the same level, up to the next
    // section; otherwise they are the section's sub-lines.
    OrnIniLine* line = lv2 ? file->PeekNextLine(section) : file->GetSubLine(section);
    auto inBlock = [lv2](OrnIniLine* l) { return l && !(lv2 && l->sectionId != kIniNoId); };
    while (inBlock(line)) {
        // A line without a field separates instances: field, field, separator, field gives two
        // props, the first loaded from two lines. Several separators in a row make no empty prop.
        if (line->fieldId == kIniNoId) {
            line = file->PeekNextLine(line);
            continue;
        }
        OrnProp* p = NewProp(row, d);
        int savedMode = gSwapLoad.swapPropMode;
        if (p) {
            if (swappable) gSwapLoad.swapPropMode = 1;
            p->Init();
        }
        // The lines are consumed even when no prop could be made; otherwise the outer loop would
        // stay on the same line forever.
        for (; inBlock(line) && line->fieldId != kIniNoId; line = file->PeekNextLine(line))
            if (p) p->LoadLine(line);
        if (!p) continue;
        p->CreateGeometry();
        p->LoadDone();
        p->OnPropSwapIn();
        gSwapLoad.swapPropMode = savedMode;
        d->instanceCount++;
        AddProp(p);
    }
}

int OrnSceneManager::CreatePropInstances(const OrnPropCreationTable* table, OrnIni* levelFile,
                                         OrnIni* propTypes) {
    SetContext(table, propTypes);
    if (levelFile) {
        bool lv2 = IsLv2(levelFile);
        for (OrnIniLine* l = TypeSectionFrom(levelFile, levelFile->GetFirstLine(), lv2); l;
             l = TypeSectionFrom(levelFile, levelFile->PeekNextLine(l), lv2)) {
            int pool = l->IsField("pool") ? l->GetInt(0) : 0;
            const OrnPropCreationTable* row = nullptr;
            OrnPropDescriptor* d = CreateDescriptor(l->GetSectionName(), &row);
            if (!d || !row) continue;
            // CreateInstances takes its type from here, and CreateDescriptor does not set it when
            // it finds an existing descriptor.
            createPropInfo.lastDescriptor = d;
            createPropInfo.lastRow = row;
            // A section line with pool 3 makes three spare props that read no lines and end up
            // disabled. They are not added to instanceCount, unlike the props placed by the level.
            for (int i = 0; i < pool; i++) {
                OrnProp* p = NewProp(row, d);
                if (!p) break;
                p->Init();
                p->LoadDone();
                p->OnPropSwapIn();
                AddProp(p);
                p->Disable();
            }
            CreateInstances(levelFile, l, lv2);
            levelFile->currentLine = l;
        }
    }
    SetContext(nullptr, nullptr);
    return 0;
}

// Between passes the context holds no table, so only a type whose descriptor already exists can be
// made then; for another type the result is null.
OrnProp* OrnSceneManager::CreateProp(const char* type) {
    const OrnPropCreationTable* row = nullptr;
    OrnPropDescriptor* d = CreateDescriptor(type, &row);
    if (!d || !row) return nullptr;
    OrnProp* p = NewProp(row, d);
    if (!p) return nullptr;
    p->Init();
    p->CreateGeometry();
    p->LoadDone();
    p->OnPropSwapIn();
    d->instanceCount++;
    AddProp(p);
    return p;
}
