// The scene's service entries for models, animations, materials and textures: the scene
// reaches them through its table, so its tests can serve props without real models.
#include "engine/core/str.h"
#include "engine/anim/animation.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "engine/scene/sceneservices.h"

// Fills the scene's service table with plain functions that forward to the model, animation,
// material and texture classes. Most of them are a single call; the visits to materials and
// textures share ForEachLayer, which walks sub-objects, their materials and each material's
// overlays. OrnScene_InstallModelServices has to run before the scene uses these entries.
static Model* Create(const char* name, const char* animation) {
    return Model::Create(name, animation);
}
static void Destroy(Model* m) {
    m->Destroy();
}
static const char* Name(Model* m) {
    return m->GetName();
}
static Animation* AnimationOf(Model* m) {
    return m->animation;
}
// Null for a model without an animation, so the caller must check before comparing names.
static const char* AnimationName(Model* m) {
    return m->animation ? m->animation->GetName() : nullptr;
}
// An index at or past the sub-object count gives null; a negative one is not caught.
static BoundingVolume* Box(Model* m, int sub) {
    return sub < m->GetNmbrOfSubObjects() ? m->GetBoundingVolume(sub) : nullptr;
}
static int SubObjectCount(Model* m) {
    return m->GetNmbrOfSubObjects();
}
// Points into the model itself, so a write changes its placement directly; MatrixChanged then
// marks the derived matrix as out of date.
static Matrix* Placement(Model* m) {
    return &m->placement;
}
static void SetInverseScale(Model* m, float s) {
    m->SetInverseScaleValue(0, s);
}
static void MatrixChanged(Model* m) {
    m->SetLocalToWorldDirty();
}
static void SetRenderType(Model* m, int type) {
    m->SetRenderTypeOverride(type);
}

// Calls fn for every layer of every material of the model; stops when fn returns true.
static bool ForEachLayer(Model* m, bool (*fn)(Material*, void*), void* context) {
    for (int i = 0; i < m->GetNmbrOfSubObjects(); i++)
        for (int k = 0; k < m->GetNmbrOfSubObjectMaterials(i); k++)
            for (Material* layer = m->GetSubObjectMaterial(i, k); layer;) {
                if (fn(layer, context)) return true;
                // The overlay is read after the call, so fn must leave the layer alive. A layer
                // that names itself as its overlay ends the chain instead of looping.
                Material* next = layer->overlay;
                layer = next == layer ? nullptr : next;
            }
    return false;
}

static bool UsesMaterial(Model* m, const char* name) {
    // A lambda passed as a plain function pointer cannot capture, so the name travels through the
    // context pointer. The cast only drops const for the trip, as the name is not written.
    return ForEachLayer(
        m,
        [](Material* layer, void* c) {
            return Str_CompareIgnoreCase(layer->name, static_cast<const char*>(c)) == 0;
        },
        const_cast<char*>(name));
}

// Packs the caller's function and context into the single context pointer that ForEachLayer passes
// on.
struct TextureVisit {
    void (*fn)(Texture*, void*);
    void* context;
};

static void ForEachTexture(Model* m, void (*fn)(Texture*, void*), void* context) {
    TextureVisit visit{fn, context};
    ForEachLayer(
        m,
        [](Material* layer, void* c) {
            TextureVisit* v = static_cast<TextureVisit*>(c);
            // Layers without a texture are skipped. A texture shared by several layers is passed
            // once for each, so fn must cope with repeats.
            if (layer->texture) v->fn(layer->texture, v->context);
            // False keeps the walk going through all layers.
            return false;
        },
        &visit);
}

static void Draw(Model* m, const u16* list) {
    m->Draw(list);
}
static void UnloadGuts(Model* m) {
    m->UnloadGuts();
}
static void ReloadGuts(Model* m) {
    m->ReloadGuts();
}
static Animation* CreateAnimation(const char* name) {
    return Animation::Create(name, nullptr);
}
static void DestroyAnimation(Animation* a) {
    a->Destroy();
}
static const char* TextureName(Texture* t) {
    return t->name;
}
// Gives the address of the field, so the caller can write the marker as well as read it.
static u32* TextureResidentMarker(Texture* t) {
    return &t->resident;
}
static Material* CreateMaterial(const char* name) {
    return Material::Create(name);
}
static void DestroyMaterial(Material* m) {
    m->Destroy();
}
static const char* MaterialName(Material* m) {
    return m->name;
}

void OrnScene_InstallModelServices() {
    // The braces zero the table, so an entry not assigned below is null.
    OrnSceneServices s{};
    s.modelCreate = Create;
    s.modelDestroy = Destroy;
    s.modelName = Name;
    s.modelAnimation = AnimationOf;
    s.modelAnimationName = AnimationName;
    s.modelBoundingVolume = Box;
    s.modelSubObjectCount = SubObjectCount;
    s.modelMatrix = Placement;
    s.modelSetInverseScale = SetInverseScale;
    s.modelMatrixChanged = MatrixChanged;
    s.modelSetRenderTypeOverride = SetRenderType;
    s.modelUsesMaterial = UsesMaterial;
    s.modelDraw = Draw;
    s.modelFindLoaded = FindModelByName;
    s.modelUnloadGuts = UnloadGuts;
    s.modelReloadGuts = ReloadGuts;
    s.modelPurge = Model::Purge;
    s.modelForEachTexture = ForEachTexture;
    s.animationCreate = CreateAnimation;
    s.animationDestroy = DestroyAnimation;
    s.textureName = TextureName;
    s.textureResidentMarker = TextureResidentMarker;
    s.materialCreate = CreateMaterial;
    s.materialDestroy = DestroyMaterial;
    s.materialName = MaterialName;
    s.trivialRejectTest = Model_TrivialRejectTest;
    OrnScene_SetServices(s);
}
