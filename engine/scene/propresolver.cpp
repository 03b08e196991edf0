// The prop resolver: while a level is built, props find each other by id or by the name
// given on their "ID" line.
#include <cstring>

#include "console/os/os.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/scene/scenemanager.h"

OrnPropMapping* OrnSceneManager::pPropMapping = nullptr;
int OrnSceneManager::nmbrOfMappings = 0;
static bool sReportedFull = false;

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
    OrnPropMapping& m = pPropMapping[nmbrOfMappings++];
    m.id = prop->id;
    m.prop = prop;
    memset(m.name, 0, sizeof(m.name));
    if (name) strcpy(m.name, name);
}

OrnProp* OrnSceneManager::PropResolver_Resolve(int id) {
    if (!pPropMapping) return nullptr;
    for (int i = 0; i < nmbrOfMappings; i++)
        if (pPropMapping[i].id == id) return pPropMapping[i].prop;
    return nullptr;
}

OrnProp* OrnSceneManager::PropResolver_Resolve(const char* name) {
    if (!pPropMapping || !name) return nullptr;
    for (int i = 0; i < nmbrOfMappings; i++)
        if (Str_CompareIgnoreCase(pPropMapping[i].name, name) == 0) return pPropMapping[i].prop;
    return nullptr;
}

void OrnSceneManager::PropResolver_Deinit() {
    Orn_TempFree(pPropMapping);
    pPropMapping = nullptr;
    nmbrOfMappings = 0;
}
