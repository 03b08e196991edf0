/*
 * Keeps one table of function pointers and forwards the scene's calls through it, so the scene can
 * run with some or all entries unset. Modules merge their entries in with OrnScene_SetServices,
 * and the wrappers look at the pointer at call time, so a later install takes effect on the next
 * call. Entries without a wrapper are reached through OrnScene_Services, where the caller has to
 * make the null test itself.
 */
#include "engine/scene/sceneservices.h"

static OrnSceneServices sServices;

void OrnScene_SetServices(const OrnSceneServices& s) {
// Copies a field only when the caller set it, so a null field cannot clear an installed entry. A
// new table entry needs its own line in the list below, or installing it has no effect.
#define ORN_TAKE(f)                                                                                \
    if (s.f) sServices.f = s.f;
    ORN_TAKE(modelCreate)
    ORN_TAKE(modelDestroy)
    ORN_TAKE(modelName)
    ORN_TAKE(modelAnimation)
    ORN_TAKE(modelAnimationName)
    ORN_TAKE(modelBoundingVolume)
    ORN_TAKE(modelSubObjectCount)
    ORN_TAKE(modelMatrix)
    ORN_TAKE(modelSetInverseScale)
    ORN_TAKE(modelMatrixChanged)
    ORN_TAKE(modelSetRenderTypeOverride)
    ORN_TAKE(modelUsesMaterial)
    ORN_TAKE(modelDraw)
    ORN_TAKE(modelFindLoaded)
    ORN_TAKE(modelUnloadGuts)
    ORN_TAKE(modelReloadGuts)
    ORN_TAKE(modelPurge)
    ORN_TAKE(modelForEachTexture)
    ORN_TAKE(textureName)
    ORN_TAKE(textureResidentMarker)
    ORN_TAKE(animationCreate)
    ORN_TAKE(animationDestroy)
    ORN_TAKE(animScriptCreate)
    ORN_TAKE(animScriptDestroy)
    ORN_TAKE(animScriptModel)
    ORN_TAKE(animScriptName)
    ORN_TAKE(animScriptFindEntry)
    ORN_TAKE(animScriptSetAnim)
    ORN_TAKE(animScriptJumpToPos)
    ORN_TAKE(animScriptAnimate)
    ORN_TAKE(materialCreate)
    ORN_TAKE(materialDestroy)
    ORN_TAKE(materialName)
    ORN_TAKE(grassSetGeneration)
    ORN_TAKE(currentView)
    ORN_TAKE(viewSetLocalToWorld)
    ORN_TAKE(trivialRejectTest)
#undef ORN_TAKE
}

void OrnScene_ResetServices() {
    sServices = OrnSceneServices{};
}

const OrnSceneServices& OrnScene_Services() {
    return sServices;
}

Model* OrnScene_ModelCreate(const char* name, const char* animation) {
    // A null name yields no model, but a null animation is passed on, as AddTerrainModel does.
    return sServices.modelCreate && name ? sServices.modelCreate(name, animation) : nullptr;
}

void OrnScene_ModelDestroy(Model* model) {
    if (model && sServices.modelDestroy) sServices.modelDestroy(model);
}

const char* OrnScene_ModelName(Model* model) {
    return model && sServices.modelName ? sServices.modelName(model) : nullptr;
}

BoundingVolume* OrnScene_ModelBoundingVolume(Model* model, int subObject) {
    return model && sServices.modelBoundingVolume ? sServices.modelBoundingVolume(model, subObject)
                                                  : nullptr;
}

int OrnScene_ModelSubObjectCount(Model* model) {
    return model && sServices.modelSubObjectCount ? sServices.modelSubObjectCount(model) : 0;
}

void OrnScene_ModelDraw(Model* model, const u16* subObjects) {
    if (model && sServices.modelDraw) sServices.modelDraw(model, subObjects);
}

void OrnScene_GetView(OrnSceneView* out) {
    // The fallback sets all three fields, so the view is complete even when the provider returns
    // false.
    if (sServices.currentView && sServices.currentView(out)) return;
    out->cameraPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    out->forward = OrnVector3(0.0f, 0.0f, 1.0f);
    out->viewProjection.SetIdentity();
}

void OrnScene_ViewSetLocalToWorld(Matrix* localToWorld) {
    if (sServices.viewSetLocalToWorld) sServices.viewSetLocalToWorld(localToWorld);
}

int OrnScene_TrivialRejectTest(BoundingVolume* box, Matrix* localToClip) {
    // Without a test, -1 keeps VisitTerrainNode descending, so every leaf is reached and only draw
    // distance and the list limit drop sub-objects.
    return sServices.trivialRejectTest ? sServices.trivialRejectTest(box, localToClip) : -1;
}

bool OrnScene_SetGrassGeneration(bool on) {
    return sServices.grassSetGeneration ? sServices.grassSetGeneration(on) : false;
}
