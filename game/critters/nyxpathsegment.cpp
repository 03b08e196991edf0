/*
 * Reads a prop's list of points from its ini lines and moves them into world space once the prop's
 * position is known. The overrides call OrnProp first when loading and last in Deinit.
 */
#include "game/critters/nyxpathsegment.h"

#include "engine/core/str.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"

void NyxPathSegmentProp::Init() {
    OrnProp::Init();
    path.Init();
}

bool NyxPathSegmentProp::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return path.LoadLine(line, OrnVector3(0, 0, 0), "waypoints");
}

void NyxPathSegmentProp::LoadDone() {
    OrnProp::LoadDone();
    path.origin = loadInfo.pos;
    // An empty list points at its origin; only loaded points move.
    if (path.points != &path.origin)
        for (int i = 0; i < path.count; i++)
            path.points[i] += loadInfo.pos;
}

void NyxPathSegmentProp::Deinit() {
    path.Deinit();
    OrnProp::Deinit();
}

// Identifies the class by its factory row's key, ignoring case; a null prop, descriptor, row or
// key gives false.
bool NyxPathSegmentProp::IsOne(const OrnProp* prop) {
    const OrnPropDescriptor* d = prop ? prop->descriptor : nullptr;
    const OrnPropCreationTable* row = d ? d->creationRow : nullptr;
    return row && row->key && Str_CompareIgnoreCase(row->key, "CLS_NyxPathSegmentProp") == 0;
}
