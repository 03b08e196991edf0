// Model templates and instances: creation and sharing by name, deferred destruction and
// geometry unloading, animation hook-up and the queries.
#include "engine/render/model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/str.h"
#include "engine/core/globals.h"
#include "engine/core/tempmem.h"
#include "engine/anim/animation.h"
#include "engine/render/grasshooks.h"
#include "engine/render/material.h"
#include "engine/core/ptrlist.h"
#include "engine/render/view.h"
#include "engine/core/swapload.h"

// Keeps named model templates, which are shared and counted, and the instances that draw them.
// Create finds or loads a template, counts a reference, and allocates an instance that points at
// it. Geometry has a count of its own, gutsUsers: ReloadGuts adds a user and loads the file if it
// is not in memory, and the last user's leaving frees it. Destroy and UnloadGuts only start
// countdowns in the instance; Purge must run repeatedly to carry them out. The later methods
// answer queries from the shared template data, the instance's placement and its animation.
void Model_InstallServices();

// Each list fills from the end of its slots toward index 0: the used entries run from head to
// capacity, and a head of 0 means full. Create tests that before it adds anything.
static PtrList<Model> modelInstances;
static PtrList<ModelTemplate> modelTemplates;

// The destroy countdown sits in the top two bits of the flags byte, so 3 is the largest count it
// can hold.
enum { kDestroyShift = 6 };

void Model::InitModule() {
    if (!modelInstances.Create(gOrnDefaults[kOrnDefModelInstances].i) ||
        !modelTemplates.Create(gOrnDefaults[kOrnDefModelTemplates].i))
        OSReport("Model: no memory for the lists\n");
    Model_InstallServices();
}

void Model::DeinitModule() {
    modelInstances.Release();
    modelTemplates.Release();
}

int Model::InstanceCount() {
    return modelInstances.Count();
}

int Model::TemplateCount() {
    return modelTemplates.Count();
}

// Stored weights are 256ths, so 128 gives 0.5. A byte cannot hold 256, so 255 is taken as exactly
// 1.0; otherwise a vertex bound to a single bone would get only 0.996 of its weight.
float Model_SkinWeight(u8 stored) {
    return stored == 255 ? 1.0f : float(stored) / 256.0f;
}

// ---- templates ----

static void BaseName(const char* name, char* out) {
    // The name is cut at its first dot, so "crate.mdl" and "crate" lead to the same template. A
    // null name becomes an empty string, and `out` must have room for kModelNameMax bytes.
    snprintf(out, kModelNameMax, "%s", name ? name : "");
    if (char* dot = strchr(out, '.')) *dot = 0;
}

// The comparison ignores case, so names that differ only in case share one template. The walk
// relies on a null pointer after the last entry.
static ModelTemplate* FindTemplate(const char* name) {
    for (ModelTemplate** p = modelTemplates.Head(); *p; p++)
        if (Str_CompareIgnoreCase((*p)->name, name) == 0) return *p;
    return nullptr;
}

static void ForEachEntry(ModelData* d, void (*fn)(ModelMaterialEntry* e)) {
    for (int i = 0; i < d->subObjectCount; i++)
        for (int k = 0; k < d->subObjects[i].materialCount; k++)
            fn(&d->subObjects[i].materials[k]);
}

// Loads and parses the model file. Packages hold models under ".gmd" (their console form, in
// the same layout); such a file is preferred when the disc has one.
static ModelTemplate* LoadTemplate(const char* base) {
    char path[kModelNameMax + 8];
    snprintf(path, sizeof(path), "%s.gmd", base);
    int size = 0;
    if (!FileSys_Exists(path, &size)) snprintf(path, sizeof(path), "%s.mdl", base);
    // The file is needed only while it is parsed, so it goes to temporary memory. It is freed
    // before the template is built, so the parsed data must not point into it.
    OrnHeap::ActivateTempMemOverride();
    u8* file = static_cast<u8*>(FileSys_Load(path, &size, nullptr, 0));
    OrnHeap::DeactivateTempMemOverride();
    if (!file) {
        FileSys_WarnMissing(path, "what uses it draws nothing");
        return nullptr;
    }
    ModelData* data = Model_ParseMdl(file, size, path);
    Orn_TempFree(file);
    if (!data) return nullptr;
    ModelTemplate* t = static_cast<ModelTemplate*>(Orn_HeapAlloc(sizeof(ModelTemplate)));
    // No material has been taken yet at this point, so the parsed data is all there is to give
    // back.
    if (!t) {
        OrnHeap::FreeFromAnyHeap(data, nullptr, 0);
        return nullptr;
    }
    memset(t, 0, sizeof(*t));
    snprintf(t->name, sizeof(t->name), "%s", base);
    t->fileSize = size;
    t->data = data;
    const float* s = data->bv.size;
    // Half the diagonal of the bounding box: sizes 3, 4 and 12 have a diagonal of 13 and give a
    // radius of 6.5.
    t->radius = 0.5f * std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // The materials of every entry; in swap mode their textures come without pixels.
    for (int i = 0; i < data->subObjectCount; i++) {
        ModelSubObject& so = data->subObjects[i];
        for (int k = 0; k < so.materialCount; k++) {
            if (gSwapLoad.swapPropMode == 1) gSwapLoad.textureMode = 1;
            // Material::Create returns null when its pool is empty. The entry then keeps a null
            // material, which is why the walks over entries test the pointer first.
            so.materials[k].material = Material::Create(so.materials[k].materialName);
            gSwapLoad.textureMode = 0;
        }
    }
    return t;
}

// The pointer must be cleared along with the memory: a null geometry is how IsGutted, ReloadGuts
// and GetStripData know that it is not loaded.
static void FreeGeometry(ModelTemplate* t) {
    ModelData* d = t->data;
    if (!d->geometry) return;
    OrnHeap::FreeFromAnyHeap(d->geometry, nullptr, 0);
    d->geometry = nullptr;
    d->geometrySize = 0;
}

// The grass module frees a template's grass data; it needs the name of any model of it.
static void DestroyGrassData(ModelTemplate* t) {
    if (!t->grassData || !gOrnGrassHooks.destroyData) return;
    Model stand{};
    stand.modelTemplate = t;
    gOrnGrassHooks.destroyData(&stand);
}

// The order matters: the grass hook still reaches the template through a model, and the material
// entries live inside t->data, so the data and the template itself are freed last.
static void DestroyTemplate(ModelTemplate* t) {
    FreeGeometry(t);
    DestroyGrassData(t);
    ForEachEntry(t->data, [](ModelMaterialEntry* e) {
        if (e->material) e->material->Destroy();
        e->material = nullptr;
    });
    modelTemplates.Destroy(t);
    OrnHeap::FreeFromAnyHeap(t->data, nullptr, 0);
    OrnHeap::FreeFromAnyHeap(t, nullptr, 0);
}

// ---- instances ----

// Undoes a Create that failed half-way: the instance, its animation and (for the last
// reference) the template go at once; nothing of them reached the GPU.
static void FreeAtOnce(Model* m) {
    if (m->animation) m->animation->Destroy();
    ModelTemplate* t = m->modelTemplate;
    // ReloadGuts counts the instance as a user even when its load fails, so that count is taken
    // back here.
    if (m->flags & Model::kWantsGuts) t->gutsUsers--;
    if (--t->refCount <= 0) DestroyTemplate(t);
    modelInstances.Destroy(m);
    OrnHeap::FreeFromAnyHeap(m, nullptr, 0);
}

// A model with a grass material anywhere registers with the grass module once.
static void RegisterGrass(Model* model) {
    if (!gOrnGrassHooks.addModel) return;
    ModelData* d = model->Data();
    for (int i = 0; i < d->subObjectCount; i++)
        for (int k = 0; k < d->subObjects[i].materialCount; k++) {
            Material* m = d->subObjects[i].materials[k].material;
            if (m && m->effect == 1) {
                gOrnGrassHooks.addModel(model);
                return;
            }
        }
}

// Returns null when a list is full, memory runs out, or the model or its geometry cannot be
// loaded. A missing animation is no failure: the model is made without one. The swap mode may be
// raised for this one model, so every way out puts the saved value back.
Model* Model::Create(const char* name, const char* animName) {
    int savedMode = gSwapLoad.swapPropMode;
    if (name && gSwapLoad.isPropSwappable && gSwapLoad.isPropSwappable(name))
        gSwapLoad.swapPropMode = 1;
    Model* model = nullptr;
    char base[kModelNameMax], animBase[kModelNameMax];
    BaseName(name, base);
    BaseName(animName, animBase);
    ModelTemplate* t = FindTemplate(base);
    bool created = false;
    if (t) {
        t->refCount++;
    } else if (modelTemplates.head <= 0) {
        OSReport("Model: more than %d model templates\n", modelTemplates.capacity);
    } else if ((t = LoadTemplate(base)) != nullptr) {
        t->refCount = 1;
        modelTemplates.Add(t);
        created = true;
    }
    int S = t ? t->data->subObjectCount : 0;
    // One block holds the Model, then S matrix pointers, then S flag bytes, so a single free
    // releases all of it. The pointers come before the bytes to stay aligned. With 4-byte pointers
    // and three sub-objects, the tail takes 12 + 3 = 15 bytes.
    int bytes = int(sizeof(Model)) + S * int(sizeof(Matrix*)) + S;
    u8* block = nullptr;
    if (t && modelInstances.head <= 0)
        OSReport("Model: more than %d model instances\n", modelInstances.capacity);
    else if (t)
        block = static_cast<u8*>(Orn_HeapAlloc(bytes));
    if (t && !block) {
        // Undo the reference taken above.
        if (--t->refCount <= 0) DestroyTemplate(t);
        gSwapLoad.swapPropMode = savedMode;
        return nullptr;
    }
    if (block) {
        // Zero is a meaningful start for the tail: null matrices make sub-objects follow the
        // placement, and clear flag bytes leave them all enabled.
        memset(block, 0, size_t(bytes));
        model = reinterpret_cast<Model*>(block);
        modelInstances.Add(model);
        model->modelTemplate = t;
        model->subObjectMatrices = reinterpret_cast<Matrix**>(block + sizeof(Model));
        model->subObjectFlags = block + sizeof(Model) + S * sizeof(Matrix*);
        if (animName && animBase[0]) {
            Animation* a = Animation::Create(animBase, nullptr);
            if (a) {
                model->SetAnimation(a);
                model->flags |= kHasAnimation;
            }
        }
        if (created) {
            // With the pointer null, ReloadGuts goes past its early return and reads the file. In
            // swap mode the geometry stays out until someone calls ReloadGuts.
            t->data->geometry = nullptr;
            if (gSwapLoad.swapPropMode != 1) {
                model->ReloadGuts();
                if (!t->data->geometry) {
                    // Missing or bad geometry: no model.
                    FreeAtOnce(model);
                    gSwapLoad.swapPropMode = savedMode;
                    return nullptr;
                }
            }
        } else if (t->data->geometry && gSwapLoad.swapPropMode != 1) {
            // A further instance of geometry in memory keeps it there while it lives.
            model->flags |= kWantsGuts;
            t->gutsUsers++;
        }
        model->flags &= u8(~kDestroyCountdownMask);
        model->unloadCountdown = 0;
        model->renderTypeOverride = -1;
        model->flags |= kLocalToWorldValid;
        model->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        model->placement.SetIdentity();
        model->inverseScale = 1.0f;
        // This comes last so that the grass hook receives an instance whose placement, colour and
        // scale are already set.
        RegisterGrass(model);
    }
    gSwapLoad.swapPropMode = savedMode;
    return model;
}

// The animation goes at once, but the instance stays in the list until the third Purge from now. A
// second call finds no animation and starts the count at 3 again.
void Model::Destroy() {
    flags = u8((flags & ~kDestroyCountdownMask) | (3 << kDestroyShift));
    if (animation) {
        animation->Destroy();
        animation = nullptr;
        flags &= u8(~kHasAnimation);
    }
}

// This instance stops wanting the geometry; the last user's leaving frees it.
static void ReleaseGuts(Model* m) {
    ModelTemplate* t = m->modelTemplate;
    // The flag marks that this instance is counted in gutsUsers. Testing it first makes a repeated
    // call harmless, as when both countdowns of an instance end in the same Purge.
    if (!(m->flags & Model::kWantsGuts)) return;
    m->flags &= u8(~Model::kWantsGuts);
    if (--t->gutsUsers > 0 || !t->data->geometry) return;
    ForEachEntry(t->data, [](ModelMaterialEntry* e) {
        if (e->material) e->material->UnloadGuts();
    });
    FreeGeometry(t);
}

// Each call moves both countdowns one step. A destroy count set to 3 goes to 2, then 1, then 0, so
// the third call frees the instance, and its template too if that was the last reference.
void Model::Purge() {
    for (int i = modelInstances.head; i < modelInstances.capacity; i++) {
        Model* m = modelInstances.slots[i];
        if (m->unloadCountdown && --m->unloadCountdown == 0) {
            ReleaseGuts(m);
            // The hook is called when an unload countdown ends; the freeing further down does not
            // call it.
            if (gSwapLoad.modelDestroyed) gSwapLoad.modelDestroyed(m);
        }
        int countdown = (m->flags & kDestroyCountdownMask) >> kDestroyShift;
        if (!countdown) continue;
        countdown--;
        m->flags = u8((m->flags & ~kDestroyCountdownMask) | (countdown << kDestroyShift));
        if (countdown) continue;
        ReleaseGuts(m);
        ModelTemplate* t = m->modelTemplate;
        if (--t->refCount <= 0) DestroyTemplate(t);
        // The head entry moves into this slot; it was visited already.
        modelInstances.Destroy(m);
        OrnHeap::FreeFromAnyHeap(m, nullptr, 0);
    }
}

void Model::UnloadGuts() {
    // A countdown already running is left alone, so repeated calls do not put off the unload. The
    // animation is told to unload at once, without the wait.
    if ((flags & kWantsGuts) && !unloadCountdown) unloadCountdown = 3;
    if (animation) animation->UnloadGuts();
}

void Model::ReloadGuts() {
    ModelTemplate* t = modelTemplate;
    // A reload within the three purges after an unload keeps the geometry: the countdown
    // is cancelled, so the purge does not free what was just asked for.
    if (unloadCountdown) {
        unloadCountdown = 0;
    } else if (!(flags & kWantsGuts)) {
        flags |= kWantsGuts;
        t->gutsUsers++;
    }
    // This stands before the early return below, so the animation is reloaded even when the
    // geometry never left memory.
    if (animation) animation->ReloadGuts();
    ModelData* d = t->data;
    if (d->geometry) return;
    char path[kModelNameMax + 8];
    snprintf(path, sizeof(path), "%s%s", t->name, ".mdg");
    int size = 0;
    u8* geometry = static_cast<u8*>(FileSys_Load(path, &size, nullptr, 0));
    if (!geometry) {
        FileSys_WarnMissing(path, "the model draws nothing");
        return;
    }
    // The buffer is attached only after the check. On failure the geometry stays null while the
    // instance remains counted, so a later call tries the file again without counting twice.
    if (!Model_CheckGeometry(d, geometry, size, path)) {
        OrnHeap::FreeFromAnyHeap(geometry, nullptr, 0);
        return;
    }
    d->geometry = geometry;
    d->geometrySize = size;
    ForEachEntry(d, [](ModelMaterialEntry* e) {
        if (e->material) e->material->ReloadGuts();
    });
    // Read by the GPU.
    DCFlushRange(geometry, u32(size));
    ReloadGuts_PlatformSpecific();
}

// Geometry belongs to the template, so the answer is the same for all instances of one model.
bool Model::IsGutted() const {
    return modelTemplate->data->geometry == nullptr;
}

void Model::SetAnimation(Animation* a) {
    // The model takes over the animation, and Destroy later releases it. Only the pointer is
    // stored here; kHasAnimation is set by Create.
    animation = a;
    ModelData* d = Data();
    if (a && d->nodeOriginCount > 0 && d->nodeOrigins)
        a->SetNodeOrigins(d->nodeOrigins, d->nodeOriginCount);
}

Model* FindModelByName(const char* name) {
    if (!name) return nullptr;
    Model* found = nullptr;
    // The walk does not stop at a match, so with several instances the last one in the list is
    // returned. Template names carry no extension, so a name given with one finds nothing.
    for (Model** p = modelInstances.Head(); *p; p++)
        if (Str_CompareIgnoreCase((*p)->modelTemplate->name, name) == 0) found = *p;
    return found;
}

// ---- placement and sub-objects ----

void Model::SetPosition(const OrnVector3& position) {
    placement.SetTranslation(position);
    SetLocalToWorldDirty();
}

void Model::SetRotation(const OrnVector3& pitchYawRoll) {
    placement.SetRotationPYR(pitchYawRoll);
    SetLocalToWorldDirty();
}

// The animation is told as well as the instance, since its node matrices are worked out under the
// placement.
void Model::SetLocalToWorldDirty() {
    if (animation) animation->SetLocalToWorldDirty();
    flags &= u8(~kLocalToWorldValid);
}

// False, with one report per model, when `i` names no sub-object of the model.
static bool SubObjectInRange(const Model* m, int i) {
    if (i >= 0 && i < m->GetNmbrOfSubObjects()) return true;
    // The flags byte holds per-instance state; the report mark is one bit of it.
    Model* self = const_cast<Model*>(m);
    if (!(self->flags & Model::kWarnedSubObject)) {
        self->flags |= Model::kWarnedSubObject;
        OSReport("Model: %s has no sub-object %d\n", m->GetName(), i);
    }
    return false;
}

bool Model::IsSubObjectEnabled(int i) const {
    // Bit 0 set means disabled. An index out of range counts as not enabled.
    return SubObjectInRange(this, i) && !(subObjectFlags[i] & 1);
}

void Model::EnableSubObject(int i, bool enable) {
    if (!SubObjectInRange(this, i)) return;
    if (enable)
        subObjectFlags[i] &= u8(~1);
    else
        subObjectFlags[i] |= 1;
}

void Model::EnableOnlySubObject(int i, bool only) {
    // With three sub-objects and i = 1, `only` true leaves just number 1 enabled, while `only`
    // false disables number 1 and enables 0 and 2.
    for (int k = 0; k < GetNmbrOfSubObjects(); k++)
        EnableSubObject(k, (k == i) == only);
}

// `index` may be null, and it is left untouched when the name is not found.
bool Model::RefPointExists(const char* name, int* index) const {
    int i = GetRefPointIndex(name);
    if (i < 0) return false;
    if (index) *index = i;
    return true;
}

int Model::GetRefPointIndex(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < Data()->refPointCount; i++)
        if (Str_CompareIgnoreCase(Data()->refPoints[i].name, name) == 0) return i;
    return -1;
}

bool Model::SubObjectExists(const char* name, int* index) const {
    int i = GetSubObjectIndex(name);
    if (i < 0) return false;
    if (index) *index = i;
    return true;
}

int Model::GetSubObjectIndex(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < Data()->subObjectCount; i++)
        if (Str_CompareIgnoreCase(Data()->subObjects[i].name, name) == 0) return i;
    return -1;
}

int Model::GetSubObjectBoneIndex(int i) const {
    int node = Data()->subObjects[i].node;
    // Stored node numbers start at 1, and 0 or less means no node. Node 5 becomes bone 4, provided
    // the animation has at least five nodes; otherwise the result is -1.
    if (!animation || node <= 0) return -1;
    return node - 1 < animation->GetNmbrOfNodes() ? node - 1 : -1;
}

// The world matrix of one node under the placement.
static void NodeWorldMatrix(Model* m, int node, Matrix* out) {
    short n = short(node);
    m->animation->CalculateMatrices(out, 1, &n, &m->placement);
}

void Model::GetSubObjectLocalToWorldMatrix(int i, Matrix* out) {
    int b = GetSubObjectBoneIndex(i);
    // A bone with its animation loaded comes first. A sub-object without a bone uses its own
    // matrix combined with the placement. The rest, including a bone whose animation is unloaded,
    // take the placement alone.
    if (b >= 0 && !animation->IsGutted()) {
        NodeWorldMatrix(this, b, out);
    } else if (b < 0 && subObjectMatrices[i]) {
        out->Multiply(subObjectMatrices[i], &placement);
    } else {
        *out = placement;
    }
}

OrnVector3 Model::GetRefPointWorldPosition(int i) {
    const ModelRefPoint& r = Data()->refPoints[i];
    int node = r.node - 1;
    // Node numbers start at 1 here too. A point without a usable node is placed by the model's
    // placement alone.
    if (r.node > 0 && animation && node < animation->GetNmbrOfNodes()) {
        Matrix world;
        NodeWorldMatrix(this, node, &world);
        return world.TransformPoint(r.origin);
    }
    return placement.TransformPoint(r.origin);
}

OrnVector3 Model::GetNodeWorldPosition(int node) {
    if (!animation || node < 0 || node >= animation->GetNmbrOfNodes())
        return placement.GetTranslation();
    OrnVector4 o = animation->GetNodeOrigin(node);
    Matrix world;
    NodeWorldMatrix(this, node, &world);
    return world.TransformPoint(OrnVector3(o.x, o.y, o.z));
}

bool Model::IsSubObjectPrefixed(int i, char c) const {
    const char* name = Data()->subObjects[i].name;
    char a = name[0], b = c;
    if (a >= 'A' && a <= 'Z') a = char(a + 32);
    if (b >= 'A' && b <= 'Z') b = char(b + 32);
    // The test on `a` rejects an empty name before name[1] is read, which would lie past its end.
    // "G_wall" matches 'g' as well as 'G'.
    return a == b && a && name[1] == '_';
}

// A null view means the current one. With no view at all the result is -1, apart from what the
// reject test itself returns.
int Model::IsVisible(View* view) {
    if (!view) view = View::pCurrentView;
    if (!view) return -1;
    Matrix clip;
    clip.Multiply4x4(&placement, &view->viewProjectionMatrix);
    return Model_TrivialRejectTest(&Data()->bv, &clip);
}

OrnVector3 Model::GetCentre() const {
    const BoundingVolume& bv = Data()->bv;
    // Per axis this is the middle of the box plus the placement's translation: min -1, size 4 and
    // translation 10 give 11.
    return OrnVector3(bv.min[0] + 0.5f * bv.size[0] + placement.m[3][0],
                      bv.min[1] + 0.5f * bv.size[1] + placement.m[3][1],
                      bv.min[2] + 0.5f * bv.size[2] + placement.m[3][2]);
}

BoundingVolume* Model::GetBoundingVolume(int i) const {
    // A negative index asks for the box of the whole model. The pointer leads into the shared
    // template data, so a write through it changes every instance.
    return i >= 0 ? &Data()->subObjects[i].bv : &Data()->bv;
}

u8* Model::GetStripData(const ModelMaterialEntry* entry) const {
    u8* geometry = Data()->geometry;
    // stripOffset counts bytes from the start of the geometry, so the pointer is good only until
    // that geometry is freed. It is null while the model is unloaded.
    return geometry ? geometry + entry->stripOffset : nullptr;
}

u8* Model::GetStripData(int sub, int k) const {
    return GetStripData(&Data()->subObjects[sub].materials[k]);
}
