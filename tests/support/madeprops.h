// Releasing what a fixture made from its own ini text: the props first, then the types they
// were made from, then the ini files that were read for them.
#pragma once

#include <vector>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/scene/prop.h"

inline void ReleaseMade(const std::vector<OrnProp*>& props,
                        const std::vector<OrnPropDescriptor*>& descs,
                        const std::vector<OrnIni*>& inis) {
    for (OrnProp* p : props) {
        p->Deinit();
        Orn_Delete(p);
    }
    for (OrnPropDescriptor* d : descs) {
        d->Deinit();
        Orn_Delete(d);
    }
    for (OrnIni* ini : inis) {
        ini->Deinit();
        delete ini;
    }
}
