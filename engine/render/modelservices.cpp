// The entries the model module installs in the collision system's service table, so that
// collision items on models can name them and find their sub-objects' placement.
#include "engine/collision/colservices.h"
#include "engine/render/grasshooks.h"
#include "engine/render/model.h"

OrnGrassHooks gOrnGrassHooks;

static const char* Name(Model* m) {
    return m->GetName();
}

static void SubObjectLocalToWorld(Model* m, int sub, Matrix* out) {
    if (sub >= 0 && sub < m->GetNmbrOfSubObjects())
        m->GetSubObjectLocalToWorldMatrix(sub, out);
    else
        *out = m->placement;
}

void Model_InstallServices() {
    OrnCollisionServices c{};
    c.modelName = Name;
    c.subObjectLocalToWorld = SubObjectLocalToWorld;
    OrnCollision_SetServices(c);
}
