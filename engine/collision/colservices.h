// What the collision system needs of models, props, the scene and materials. Those modules
// are built apart from it; each installs its part of this table when it starts, and the
// collision code goes through the table only. A missing entry gives the neutral answer: no
// model name (so no collision file), an identity placement, every owner in play, material
// mask 0.
#pragma once
#include "console/types.h"

class Matrix;
class Model;
class OrnProp;
class OrnSceneManager;

struct OrnCollisionServices {
    // The model's name, from which its collision files are named.
    const char* (*modelName)(Model* model);
    // The local-to-world matrix of a sub-object of a model instance.
    void (*subObjectLocalToWorld)(Model* model, int subObject, Matrix* out);
    // The scene's active-group test of a prop's group mask.
    bool (*propInPlay)(OrnSceneManager* scene, OrnProp* prop);
    // The id mask of the named material (finding or briefly creating it); 0 when unknown.
    u32 (*materialIdMask)(const char* name);
};

// Installs the entries of services that are not null; the others stay as they were.
void OrnCollision_SetServices(const OrnCollisionServices& services);
// Clears every entry.
void OrnCollision_ResetServices();

// Calls through the table, with the neutral answer when an entry is missing.
const char* OrnCollision_ModelName(Model* model);
void OrnCollision_SubObjectLocalToWorld(Model* model, int subObject, Matrix* out);
bool OrnCollision_PropInPlay(OrnSceneManager* scene, OrnProp* prop);
u32 OrnCollision_ResolveMaterialNameToID(const char* name);
