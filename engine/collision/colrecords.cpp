/*
 * Puts a contact record in its no-hit state, with t at FLT_MAX so that a first finite contact
 * compares nearer.
 */
#include "engine/collision/colrecords.h"

#include <cfloat>

void OrnCollisionResult::Init() {
    point.x = point.y = point.z = 0.0f;
    normal.x = normal.y = normal.z = 0.0f;
    colour.Set(0.0f, 0.0f, 0.0f, 1.0f);
    spare[0] = spare[1] = 0.0f;
    cell = 0;
    slot = 0;
    kind = 0;
    tri = 0;
    t = FLT_MAX;
    flags = 0;
    info = nullptr;
    spareWord = -1;
    hit = false;
}
