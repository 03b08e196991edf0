// The prop resolver: while a level is built, props find each other by id or by the name
// given on their "ID" line. Each id and each name belongs to one prop: a repeat would make
// every lookup silently find the first, so it is refused and named.
#include <cstring>

#include "console/os/os.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"

OrnPropMapping* OrnSceneManager::pPropMapping = nullptr;
int OrnSceneManager::nmbrOfMappings = 0;
static bool sReportedFull = false;

// The entry already holding the id, or the name (without regard to case), or none.
static const OrnPropMapping* FindId(const OrnPropMapping* table, int count, int id) {
    for (int i = 0; i < count; i++)
        if (table[i].id == id) return &table[i];
    return nullptr;
}

static const OrnPropMapping* FindName(const OrnPropMapping* table, int count, const char* name) {
    for (int i = 0; i < count; i++)
        if (Str_CompareIgnoreCase(table[i].name, name) == 0) return &table[i];
    return nullptr;
}

void OrnSceneManager::PropResolver_Init() {
    PropResolver_Deinit();
    pPropMapping = static_cast<OrnPropMapping*>(
        Orn_TempAlloc(int(sizeof(OrnPropMapping)) * kSceneResolverMax));
    if (!pPropMapping) OSReport("PropResolver: no memory for the resolver table\n");
    nmbrOfMappings = 0;
    sReportedFull = false;
}

void OrnSceneManager::PropResolver_Add(OrnProp* prop, const char* name) {
    if (!pPropMapping || !prop) return;
    if (nmbrOfMappings >= kSceneResolverMax) {
        if (!sReportedFull)
            OSReport("PropResolver: more than %d entries; the rest are not registered\n",
                     int(kSceneResolverMax));
        sReportedFull = true;
        return;
    }
    if (name && strlen(name) >= size_t(kSceneResolverNameMax)) {
        OSReport("PropResolver: name longer than %d characters not registered: %.40s...\n",
                 int(kSceneResolverNameMax) - 1, name);
        return;
    }
    const char* newName = name ? name : "";
    // Id 0 is no id (an "ID" line with 0 registers nothing): such props are found by name.
    const OrnPropMapping* used =
        prop->id != 0 ? FindId(pPropMapping, nmbrOfMappings, prop->id) : nullptr;
    if (used) {
        OSReport("%s: prop id %d of \"%s\" is already used by \"%s\"; %s is not registered\n",
                 OrnPropSwapper::levelName, int(prop->id), newName, used->name, newName);
        return;
    }
    if (newName[0]) {
        if ((used = FindName(pPropMapping, nmbrOfMappings, newName))) {
            OSReport("%s: prop name \"%s\" of id %d is already used by id %d; id %d is not "
                     "registered\n",
                     OrnPropSwapper::levelName, newName, int(prop->id), int(used->id),
                     int(prop->id));
            return;
        }
    }
    OrnPropMapping& m = pPropMapping[nmbrOfMappings++];
    m.id = prop->id;
    m.prop = prop;
    memset(m.name, 0, sizeof(m.name));
    strcpy(m.name, newName);
}

OrnProp* OrnSceneManager::PropResolver_Resolve(int id) {
    if (!pPropMapping) return nullptr;
    const OrnPropMapping* m = FindId(pPropMapping, nmbrOfMappings, id);
    return m ? m->prop : nullptr;
}

OrnProp* OrnSceneManager::PropResolver_Resolve(const char* name) {
    if (!pPropMapping || !name) return nullptr;
    const OrnPropMapping* m = FindName(pPropMapping, nmbrOfMappings, name);
    return m ? m->prop : nullptr;
}

void OrnSceneManager::PropResolver_Deinit() {
    Orn_TempFree(pPropMapping);
    pPropMapping = nullptr;
    nmbrOfMappings = 0;
}
