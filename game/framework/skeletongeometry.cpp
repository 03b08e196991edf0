/*
 * Gives a prop a model made with the skeleton named for its type's model, or the plain geometry
 * when the type has an animation script or no skeleton name is found.
 */
#include "game/framework/skeletongeometry.h"

#include "engine/render/model.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/sceneservices.h"

void SkeletonGeometry_Create(NyxProp* prop) {
    NyxPropDescriptor* d = prop->Descriptor();
    const OrnSceneServices& s = OrnScene_Services();
    const char* skeleton =
        d->model && d->animation && s.modelAnimationName ? s.modelAnimationName(d->model) : nullptr;
    if (d->animScript || !skeleton) {
        // The qualified call cannot re-enter an override of CreateGeometry that called this
        // function.
        prop->NyxProp::CreateGeometry();
        return;
    }
    prop->model = OrnScene_ModelCreate(OrnScene_ModelName(d->model), skeleton);
    // The prop shares the model's placement, so moving one moves the other.
    if (prop->model) prop->matrix = &prop->model->placement;
}
