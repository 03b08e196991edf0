// What props, the scene manager and the prop swapper need of models, animations, animation
// scripts, materials, textures, grass and the view. Those modules are built apart from the
// scene; each installs its part of this table when it starts, and the scene code goes
// through the table only. A missing entry gives the neutral answer: nothing is created (so a
// type whose model file exists still gets no model), no names, no sub-objects, a view at the
// origin looking along +Z with an identity matrix, and a box test that reports "crossing".
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Animation;
class Material;
class Model;
class OrnAnimScript;
class Texture;
struct OrnAnim;
struct BoundingVolume;

// The current view as the visibility pass reads it.
struct OrnSceneView {
    OrnVector3 cameraPosition;
    OrnVector3 forward;    // the camera's +Z axis (what it looks at)
    Matrix viewProjection; // world to clip space, for box tests
};

struct OrnSceneServices {
    // ---- models ----
    // A model instance of the named model, with the named animation or none.
    Model* (*modelCreate)(const char* name, const char* animation);
    void (*modelDestroy)(Model* model);
    const char* (*modelName)(Model* model); // the template's name
    Animation* (*modelAnimation)(Model* model);
    const char* (*modelAnimationName)(Model* model);
    // subObject < 0: the whole model's box.
    BoundingVolume* (*modelBoundingVolume)(Model* model, int subObject);
    int (*modelSubObjectCount)(Model* model);
    Matrix* (*modelMatrix)(Model* model);
    void (*modelSetInverseScale)(Model* model, float inverseScale);
    void (*modelMatrixChanged)(Model* model);
    void (*modelSetRenderTypeOverride)(Model* model, int renderType);
    // Whether a material entry of any sub-object (layers included) has this name.
    bool (*modelUsesMaterial)(Model* model, const char* materialName);
    // Draws the model; subObjects null draws every sub-object, otherwise the list is
    // {count, entries..., 65535} with bit 15 of an entry set when wholly inside the view.
    void (*modelDraw)(Model* model, const u16* subObjects);
    // The first loaded model instance of a template of this name, or none.
    Model* (*modelFindLoaded)(const char* name);
    void (*modelUnloadGuts)(Model* model);
    void (*modelReloadGuts)(Model* model);
    void (*modelPurge)();
    // Calls fn for each texture of each material layer of each sub-object.
    void (*modelForEachTexture)(Model* model, void (*fn)(Texture* texture, void* context),
                                void* context);

    // ---- textures ----
    const char* (*textureName)(Texture* texture);
    // The texture's resident-marker word (256: never unloaded; else swap-group bits).
    u32* (*textureResidentMarker)(Texture* texture);

    // ---- animations, animation scripts, materials ----
    Animation* (*animationCreate)(const char* name);
    void (*animationDestroy)(Animation* animation);
    OrnAnimScript* (*animScriptCreate)(const char* name);
    void (*animScriptDestroy)(OrnAnimScript* script); // also destroys its model and animation
    Model* (*animScriptModel)(OrnAnimScript* script);
    // The script's name, from which a prop creates its own player.
    const char* (*animScriptName)(OrnAnimScript* script);
    // The script's animation of this name, or none.
    OrnAnim* (*animScriptFindEntry)(OrnAnimScript* script, const char* name);
    // Starts an animation at a speed, with a blend time and flags.
    void (*animScriptSetAnim)(OrnAnimScript* script, OrnAnim* entry, float speed, float blend,
                              int flags);
    // Moves the running animation to a fraction of its length.
    void (*animScriptJumpToPos)(OrnAnimScript* script, float position);
    // Advances the player by the frame time into its model's animation.
    void (*animScriptAnimate)(OrnAnimScript* script);
    Material* (*materialCreate)(const char* name);
    void (*materialDestroy)(Material* material);
    const char* (*materialName)(Material* material);

    // ---- grass ----
    // The grass switch (OrnGrass_Enable): while off, the sway and the drawing of grass do
    // nothing. Models created meanwhile still register their grass. Returns the previous
    // state.
    bool (*grassSetGeneration)(bool on);

    // ---- the view ----
    bool (*currentView)(OrnSceneView* out);
    void (*viewSetLocalToWorld)(Matrix* localToWorld);
    // The box test in clip space: 0 outside, 1 inside, -1 crossing.
    int (*trivialRejectTest)(BoundingVolume* box, Matrix* localToClip);
};

// Installs the entries of services that are not null; the others stay as they were.
void OrnScene_SetServices(const OrnSceneServices& services);
// Clears every entry.
void OrnScene_ResetServices();
// Installs the view entries (the current view's camera and matrices).
void OrnScene_InstallViewServices();
// Installs the entries served by the model, animation, material and texture modules.
void OrnScene_InstallModelServices();
// The table itself; entries may be null (use the wrappers below).
const OrnSceneServices& OrnScene_Services();

// Calls through the table with the neutral answer when an entry is missing.
Model* OrnScene_ModelCreate(const char* name, const char* animation);
void OrnScene_ModelDestroy(Model* model);
const char* OrnScene_ModelName(Model* model);
BoundingVolume* OrnScene_ModelBoundingVolume(Model* model, int subObject);
int OrnScene_ModelSubObjectCount(Model* model);
void OrnScene_ModelDraw(Model* model, const u16* subObjects);
void OrnScene_GetView(OrnSceneView* out);
void OrnScene_ViewSetLocalToWorld(Matrix* localToWorld);
int OrnScene_TrivialRejectTest(BoundingVolume* box, Matrix* localToClip);
bool OrnScene_SetGrassGeneration(bool on);
