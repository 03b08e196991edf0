// Reading a level file's swap tables for the prop swapper: the "SWAP_GROUP_INFO" section of
// a ".lv3" file, or the "setup" section of an ".lv2" file.
#include <cstring>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"

// The group number of a "swapGroup_" field: its last character as a digit. Anything but a
// digit of an existing group is refused.
static int GroupOfField(const char* field) {
    size_t n = strlen(field);
    char c = n ? field[n - 1] : 0;
    // An empty name yields the zero character and is refused here too.
    if (c < '0' || c > '9') return -1;
    int group = c - '0';
    return group < OrnPropSwapper::numGroups ? group : -1;
}

// Expects two levels: counts and swapGroup_ lines below the section, and the entries of each group
// below its line.
static void ParseLv3(OrnSceneManager* scene, OrnIni* ini) {
    OrnIniLine* section = nullptr;
    for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->PeekNextLine(l)) {
        if (l->sectionId != kIniNoId &&
            Str_CompareIgnoreCase(l->GetSectionName(), "SWAP_GROUP_INFO") == 0) {
            section = l;
            break;
        }
    }
    // A level file that was not found was reported by its loader under its own name.
    if (!section && strcmp(ini->fileName, "(NULL).") == 0) return;
    if (!section) {
        OSReport("OrnPropSwapper: %.31s has no SWAP_GROUP_INFO section; nothing is swappable\n",
                 ini->fileName);
        return;
    }
    // Counts that are absent stay 0. They must stand before the first swapGroup_ line, because
    // Init uses what has been read by then.
    int groups = 0, descriptors = 0, instances = 0;
    for (OrnIniLine* l = ini->GetSubLine(section); l; l = ini->PeekNextLine(l)) {
        if (l->LoadInt("NumSwapGroups", &groups) || l->LoadInt("NumDescriptors", &descriptors) ||
            l->LoadInt("NumInstances", &instances))
            continue;
        const char* field = l->GetFieldName();
        if (!field || strnicmp(field, "swapGroup_", 10) != 0) continue;
        // Must precede GroupOfField, which checks against numGroups. A swapper that is already
        // initialised keeps its sizes, and the counts read here have no effect.
        if (!OrnPropSwapper::initialised)
            OrnPropSwapper::Init(groups, descriptors, instances, scene);
        int group = GroupOfField(field);
        if (group < 0) {
            OSReport("OrnPropSwapper: %.31s: %s names no swap group; skipped\n", ini->fileName,
                     field);
            continue;
        }
        for (OrnIniLine* m = ini->GetSubLine(l); m; m = ini->PeekNextLine(m)) {
            const char* name = m->GetString(0);
            // An entry needs both a field name and a string. Whatever is not PROP is added with
            // false, whereas the lv2 reader accepts just prop and model.
            if (m->fieldId == kIniNoId || !name) continue;
            OrnPropSwapper::AddPropToSwapGroup(group, name, m->IsField("PROP"));
        }
    }
}

// The lv2 layout is flat: a swapGroup line selects a group, and the prop and model lines after it
// belong to that group until the next selection.
static void ParseLv2(OrnSceneManager* scene, OrnIni* ini) {
    OrnIniLine* section = nullptr;
    for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->PeekNextLine(l)) {
        if (l->sectionId != kIniNoId && Str_CompareIgnoreCase(l->GetSectionName(), "setup") == 0) {
            section = l;
            break;
        }
    }
    if (!section) return;
    // Group -1 means none selected, so entries before the first swapGroup line are ignored.
    int groups = 0, descriptors = 0, instances = 0, group = -1;
    // The section line may carry the first field itself.
    for (OrnIniLine* l = section; l && (l == section || l->sectionId == kIniNoId);
         l = ini->PeekNextLine(l)) {
        if (l->LoadInt("swapGroups", &groups) || l->LoadInt("swapDescriptors", &descriptors) ||
            l->LoadInt("swapInstances", &instances))
            continue;
        int selected;
        if (l->LoadInt("swapGroup", &selected)) {
            if (!OrnPropSwapper::initialised)
                OrnPropSwapper::Init(groups, descriptors, instances, scene);
            // A bad number deselects the group, so the entries that follow are skipped and do not
            // land in the group selected before.
            group = selected >= 0 && selected < OrnPropSwapper::numGroups ? selected : -1;
            if (group < 0)
                OSReport("OrnPropSwapper: %.31s: swap group %d does not exist\n", ini->fileName,
                         selected);
            continue;
        }
        const char* name = l->GetString(0);
        if (group < 0 || !name) continue;
        if (l->IsField("prop"))
            OrnPropSwapper::AddPropToSwapGroup(group, name, true);
        else if (l->IsField("model"))
            OrnPropSwapper::AddPropToSwapGroup(group, name, false);
    }
}

void OrnSceneManager::ParseSwappableProps(OrnIni* levelFile) {
    if (!levelFile) return;
    // The name is set before parsing, so it is in place even when the file has no swap section.
    OrnPropSwapper::SetLevelName(levelFile->fileName);
    // The length is bounded by the array, so a name filling it without a terminator is not read
    // past its end. The check for 4 characters keeps the suffix pointer inside the name.
    size_t n = strnlen(levelFile->fileName, sizeof(levelFile->fileName));
    bool lv2 = n >= 4 && Str_CompareIgnoreCase(levelFile->fileName + n - 4, ".lv2") == 0;
    // Any other ending counts as lv3, including the "(NULL)." name that ParseLv3 passes over
    // silently.
    if (lv2)
        ParseLv2(this, levelFile);
    else
        ParseLv3(this, levelFile);
}

void OrnSceneManager::ResolveSwappableProps() {
    OrnPropSwapper::ResolveSwappableProps();
}
