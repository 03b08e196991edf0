/*
 * Keeps one table of function pointers through which the collision code reaches models, props and
 * materials. OrnCollision_SetServices merges entries into the table, and the wrappers below
 * consult it on each call, so an entry may be installed after its wrapper has already been used.
 */
#include "engine/collision/colservices.h"

#include <cstring>

#include "engine/core/math/matrix.h"

static OrnCollisionServices sServices;

void OrnCollision_SetServices(const OrnCollisionServices& s) {
    // Null entries are skipped, so several modules can each install their own part in any order.
    if (s.modelName) sServices.modelName = s.modelName;
    if (s.subObjectLocalToWorld) sServices.subObjectLocalToWorld = s.subObjectLocalToWorld;
    if (s.propInPlay) sServices.propInPlay = s.propInPlay;
    if (s.materialIdMask) sServices.materialIdMask = s.materialIdMask;
}

void OrnCollision_ResetServices() {
    sServices = OrnCollisionServices{};
}

const char* OrnCollision_ModelName(Model* model) {
    return sServices.modelName && model ? sServices.modelName(model) : nullptr;
}

void OrnCollision_SubObjectLocalToWorld(Model* model, int subObject, Matrix* out) {
    if (sServices.subObjectLocalToWorld && model) {
        sServices.subObjectLocalToWorld(model, subObject, out);
        return;
    }
    // With no entry or no model, out still gets a complete matrix: cleared, then ones on the
    // diagonal.
    memset(out->m, 0, sizeof(out->m));
    out->m[0][0] = out->m[1][1] = out->m[2][2] = out->m[3][3] = 1.0f;
}

bool OrnCollision_PropInPlay(OrnSceneManager* scene, OrnProp* prop) {
    return sServices.propInPlay ? sServices.propInPlay(scene, prop) : true;
}

u32 OrnCollision_ResolveMaterialNameToID(const char* name) {
    return sServices.materialIdMask && name ? sServices.materialIdMask(name) : 0;
}
