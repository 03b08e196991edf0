// Grass types and level grass: the types of "grass_types.ini" with their overlays and seeds,
// the strips of every grass-bearing model sorted by type and sub-object, the level settings
// of the types in use with their rolled tables, the push-away spheres and the sway.
#include "engine/fx/grass.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/ptrlist.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/render/grasshooks.h"
#include "engine/render/material.h"
#include "engine/scene/sceneservices.h"

// One block of gnGrassTypes entries. Type ids are indexes into it and overlay pointers point
// inside it, so its order and address must hold while materials or strip data refer to it.
OrnGrassType* gpGrassTypes = nullptr;
int gnGrassTypes = 0;
bool OrnGrass_bEnable = true;
OrnVector4 OrnGrass_pushAwaySpheres[kGrassSpheres];

namespace {

PtrList<Model> grassModelsList;

// The clump count of one triangle must fit the batch of copies.
constexpr int kMaxClumpsPerTriangle = kGrassQueue;

// The zeros matter to the callers: a null pointer, a count of 0 and a cleared ready flag all mean
// nothing is there yet. Returns null when memory runs out.
void* AllocZeroed(int bytes) {
    void* p = Orn_HeapAlloc(bytes);
    if (p) memset(p, 0, size_t(bytes));
    return p;
}

void Free(void* p) {
    if (p) OrnHeap::FreeFromAnyHeap(p, nullptr, 0);
}

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
int Pad16(int bytes) {
    return (bytes + 15) & ~15;
}

// Ignores case. Keys such as "MixTable" and "color" are matched this way so that they may carry a
// suffix.
bool StartsWith(const char* s, const char* prefix) {
    size_t n = strlen(prefix);
    return s && strlen(s) >= n && strnicmp(s, prefix, int(n)) == 0;
}

bool Is(const char* a, const char* b) {
    return a && Str_CompareIgnoreCase(a, b) == 0;
}

OrnGrassType* FindType(const char* name) {
    int id = OrnGrass_GetGrassTypeId(name);
    return id >= 0 ? &gpGrassTypes[id] : nullptr;
}

// Gives a type level data when it has none (zeroed: not ready until the level reads it).
void NeedLevelData(OrnGrassType* t) {
    if (t->levelData) return;
    t->levelData = static_cast<GrassTypeLevelData*>(AllocZeroed(int(sizeof(GrassTypeLevelData))));
    if (!t->levelData) OSReport("Grass: no memory for the level data of %s\n", t->name);
}

// The type and its overlay chain, each once even where the chain loops.
void NeedLevelDataWithChain(OrnGrassType* t) {
    // A chain holds at most gnGrassTypes different types, so the step limit ends a loop. Types met
    // twice already have their data and are passed over.
    for (int steps = 0; t && steps <= gnGrassTypes; steps++) {
        NeedLevelData(t);
        OrnGrassType* next = t->overlay;
        if (next == t) break;
        t = next;
    }
}

ModelTemplate* Template(Model* m) {
    return m ? m->modelTemplate : nullptr;
}

// The range test lets callers use grassType directly as an index into the type table and the used
// flags.
bool IsGrassMaterial(const Material* m) {
    return m && m->effect == 1 && m->grassType >= 0 && m->grassType < gnGrassTypes;
}

// ---- level settings ----

void SetDefaults(GrassTypeLevelData* d) {
    // The model pointer survives the wipe because this struct owns the clump model, and a later
    // "model" line destroys it through this pointer.
    Model* keep = d->model;
    memset(d, 0, sizeof(*d));
    d->model = keep;
    // World units, while the file gives radii in hundredths of that number: 5000 equals a
    // "highDetailRadius" of 50.
    d->highDetailRadius = 5000.0f;
    d->maxVisibleRadius = 10000.0f;
    d->density = 1;
    d->clumpSize = 1;
    d->minScale = 0.8f;
    d->maxScale = 1.2f;
    for (int i = 0; i < 3; i++)
        d->minColor[i] = d->maxColor[i] = 1.0f;
    d->pushAwayScale = 1.0f;
    d->visibilityScale = 1.0f;
}

void ReadUpVector(OrnIniLine* l, GrassTypeLevelData* d) {
    float* v = d->upVector;
    l->AsFloat(0, &v[0]);
    // A single value is the height of a vertical vector: 0.5 becomes (0, 0.5, 0) and, once
    // normalised, (0, 1, 0). Otherwise three values form the vector, and a fourth can replace the
    // weight of 1.
    if (l->dataCount < 2) {
        v[1] = v[0];
        v[0] = v[2] = 0.0f;
        d->upWeight = 1.0f;
    } else {
        l->AsFloat(1, &v[1]);
        l->AsFloat(2, &v[2]);
        d->upWeight = 1.0f;
        l->AsFloat(3, &d->upWeight);
    }
    float sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A vector of almost no length is left as read, since dividing by its length would blow it up.
    if (sq > ORN_NORMALISE_EPSILON) {
        float inv = 1.0f / std::sqrt(sq);
        for (int i = 0; i < 3; i++)
            v[i] *= inv;
    }
}

void ReadColour(OrnIniLine* l, float* out) {
    for (int i = 0; i < 3; i++)
        l->AsFloat(i, &out[i]);
}

void Warn(const OrnGrassType* t, const char* what) {
    OSReport("Grass: type %s: %s\n", t->name, what);
}

// Applies one line of a type's section.
void ApplyLine(OrnGrassType* t, OrnIniLine* l, int* mixCount) {
    // The type must already have level data. Keys that match nothing are ignored.
    GrassTypeLevelData* d = t->levelData;
    const char* key = l->GetFieldName();
    if (!key) return;
    if (Is(key, "model")) {
        const char* name = l->GetString(0);
        if (!name) return;
        // A second "model" line replaces the first rather than leaking it.
        if (d->model) d->model->Destroy();
        d->model = Model::Create(name, nullptr);
        if (d->model)
            d->model->Blob_Preprocess();
        else
            Warn(t, "its clump model is missing");
    } else if (StartsWith(key, "MixTable")) {
        // Takes whole groups of three, so seven values give two entries and the last value is
        // dropped. mixCount lives in the caller, so a second line appends to the table instead of
        // starting over.
        for (int i = 0; i + 2 < l->dataCount && *mixCount < kGrassMixEntries; i += 3) {
            float* e = d->mixTable[(*mixCount)++];
            for (int k = 0; k < 3; k++)
                l->AsFloat(i + k, &e[k]);
            // A fourth component of 1 marks the entry as given by the file, and ProcessTypes then
            // leaves it alone.
            e[3] = 1.0f;
        }
    } else if (Is(key, "highDetailRadius")) {
        float v;
        if (l->AsFloat(0, &v)) d->highDetailRadius = v * 100.0f;
    } else if (Is(key, "maxVisibleRadius")) {
        float v;
        if (l->AsFloat(0, &v)) d->maxVisibleRadius = v * 100.0f;
    } else if (Is(key, "density")) {
        l->AsInt(0, &d->density);
    } else if (Is(key, "clumpSize")) {
        l->AsInt(0, &d->clumpSize);
    } else if (Is(key, "minScale")) {
        l->AsFloat(0, &d->minScale);
    } else if (Is(key, "maxScale")) {
        l->AsFloat(0, &d->maxScale);
    } else if (Is(key, "minColor")) {
        ReadColour(l, d->minColor);
    } else if (Is(key, "maxColor")) {
        ReadColour(l, d->maxColor);
    } else if (Is(key, "movement")) {
        l->AsFloat(0, &d->movement);
    } else if (Is(key, "animSpeed")) {
        l->AsFloat(0, &d->animSpeed);
    } else if (Is(key, "animSpeedRange")) {
        l->AsFloat(0, &d->animSpeedRange);
    } else if (Is(key, "upVector")) {
        ReadUpVector(l, d);
    } else if (Is(key, "pushAwayScale")) {
        l->AsFloat(0, &d->pushAwayScale);
    } else if (Is(key, "visibilityScale")) {
        l->AsFloat(0, &d->visibilityScale);
    } else if (StartsWith(key, "color")) {
        // The digits after "color" choose the variant; none choose 0.
        long n = strtol(key + 5, nullptr, 10);
        if (n < 0 || n >= kGrassVariants) {
            Warn(t, "a colour index outside 0..15 is ignored");
            return;
        }
        float* c = d->variantColors[n];
        ReadColour(l, c);
        // The same mark as in the mix table: this variant's colour is not rolled.
        c[3] = 1.0f;
    }
}

// Keeps a triangle's clumps within one batch: the clump size shrinks until density times
// clump size fits.
void LimitCounts(OrnGrassType* t) {
    GrassTypeLevelData* d = t->levelData;
    if (d->density < 0 || d->clumpSize < 0) {
        Warn(t, "a negative density or clump size counts as 0");
        if (d->density < 0) d->density = 0;
        if (d->clumpSize < 0) d->clumpSize = 0;
    }
    // The product is taken in 64 bits because two large values from the file could overflow an
    // int.
    if (s64(d->density) * s64(d->clumpSize) <= kMaxClumpsPerTriangle) return;
    Warn(t, "density times clump size above 64; the clump size is cut");
    // Density is cut first, so the clump size keeps at least 1. A density of 10 and a clump size
    // of 10 make 100, so the size becomes 64 / 10 = 6. Density cannot be 0 here, since the product
    // was above the limit.
    if (d->density > kMaxClumpsPerTriangle) d->density = kMaxClumpsPerTriangle;
    d->clumpSize = kMaxClumpsPerTriangle / d->density;
}

// Fills what the file left open with random values. It must run after the level lines are applied,
// because the marks they leave decide which entries are rolled, and the scale and colour limits
// come from them.
void ProcessTypes() {
    for (int i = 0; i < gnGrassTypes; i++) {
        OrnGrassType* t = &gpGrassTypes[i];
        GrassTypeLevelData* d = t->levelData;
        if (!d) continue;
        // A local copy is advanced, so the type keeps its seed and the same settings roll the same
        // tables on each level. Entries given by the file draw nothing, so adding one shifts the
        // rolls that follow.
        int seed = t->seed;
        for (int e = 0; e < kGrassMixEntries; e++) {
            float* m = d->mixTable[e];
            if (m[3] == 1.0f) continue;
            float a = OrnRand_Float(&seed, 0.0f, 1.0f);
            float b = OrnRand_Float(&seed, 0.0f, 1.0f);
            float c = OrnRand_Float(&seed, 0.0f, 1.0f);
            // Dividing by the sum makes the three weights add up to 1: 0.5, 0.5 and 1.0 become
            // 0.25, 0.25 and 0.5. Three zeros would divide by zero, so they become equal thirds.
            float s = (a + b) + c;
            if (s > 0.0f) {
                m[0] = a / s;
                m[1] = b / s;
                m[2] = c / s;
            } else {
                m[0] = m[1] = m[2] = 1.0f / 3.0f;
            }
        }
        for (int v = 0; v < kGrassVariants; v++) {
            float turn = OrnRand_Float(&seed, 0.0f, 360.0f) * 0.017453292f;
            // The variant's rotation as cosine, minus sine and sine, with the rolled scale in the
            // fourth place. A turn of 90 degrees gives about 0, -1 and 1.
            d->variants[v][0] = std::cos(turn);
            d->variants[v][1] = -std::sin(turn);
            d->variants[v][2] = std::sin(turn);
            d->variants[v][3] = OrnRand_Float(&seed, d->minScale, d->maxScale);
            float* c = d->variantColors[v];
            if (c[3] != 1.0f) {
                // A channel with equal limits takes the value as it is and draws no random number.
                for (int k = 0; k < 3; k++)
                    c[k] = d->minColor[k] == d->maxColor[k]
                               ? d->minColor[k]
                               : OrnRand_Float(&seed, d->minColor[k], d->maxColor[k]);
            }
            // Drawn without the type's seed, so the seed fixes the look of the variants but not
            // where their sway begins.
            d->phases[v] = OrnRand_Float(0.0f, ORN_TWO_PI);
            d->sways[v] = 0.0f;
        }
        // With the default radii of 5000 and 10000 the square is 25,000,000, and the fade scale is
        // 1 / 25,000,000.
        d->highDetailRadiusSq = d->highDetailRadius * d->highDetailRadius;
        float fade = d->maxVisibleRadius - d->highDetailRadius;
        // Equal radii leave no fade band: everything past the high-detail radius is gone.
        d->fadeScale = fade != 0.0f ? 1.0f / (fade * fade) : 1e30f;
        // From here on OrnGrass_Update moves this type.
        d->ready = true;
    }
}

// ---- strip data ----

struct ScratchSubObject {
    // Scratch arrays are indexed by the model's sub-object number. The strips pointer in this
    // record is temporary memory until OptimiseGrassTypeData copies it into the lasting block.
    GrassSubObject record;
    int capacity; // strips the temporary array holds
};

// Records the strip the explorer stands on and moves the explorer past it. Each way out must
// advance the explorer and set more, or the loop in CreateGrassStripData would not end.
void CollectStrip(Model* model, ModelExplorer* e, ScratchSubObject* scratch, GrassUsedType* used,
                  bool* more) {
    ScratchSubObject& s = scratch[e->subObject];
    // The first strip of a sub-object adds it to the type's count, which later sizes the packed
    // record table.
    if (s.record.stripCount == 0) {
        s.record.subObjectIndex = u16(e->subObject);
        used->subObjectCount++;
    }
    if (s.record.stripCount >= s.capacity) {
        // The array grows 4, 8, 16 and so on, and the old strips are copied before their array is
        // freed.
        int capacity = s.capacity ? s.capacity * 2 : 4;
        auto* grown =
            static_cast<GrassStrip*>(Orn_TempAlloc(capacity * int(sizeof(GrassStrip)), false));
        // Without memory the rest of this material is passed over, and the strips gathered so far
        // are kept.
        if (!grown) {
            *more = model->ExploreNextMaterial(e);
            return;
        }
        if (s.record.strips)
            memcpy(grown, s.record.strips, size_t(s.record.stripCount) * sizeof(GrassStrip));
        Orn_TempFree(s.record.strips);
        s.record.strips = grown;
        s.capacity = capacity;
    }
    GrassStrip* strip = &s.record.strips[s.record.stripCount++];
    memset(strip, 0, sizeof(*strip));
    strip->handle = model->ExploreGetStripHandle(e);
    // A strip of n triangles has n + 2 vertices, so 6 faces give 8.
    strip->vertexCount = s16(e->facesInStrip + 2);
    strip->winding = e->winding != 0 ? 1 : 0;
    // Steps over the strip's faces: with 8 vertices the loop makes 5 calls and the call after it
    // is the sixth. That last result tells whether anything follows the strip.
    for (int i = 0; i < strip->vertexCount - 3; i++)
        model->ExploreNextFace(e);
    *more = model->ExploreNextFace(e);
    OrnVector3 lo(0, 0, 0), hi(0, 0, 0), previous(0, 0, 0);
    for (int i = 0; i < strip->vertexCount; i++) {
        ModelExplorerVertex v;
        // A vertex that cannot be built ends the scan, and the bounds then cover the vertices read
        // before it.
        if (!model->ExploreBuildVertex(strip->handle, i, &v)) break;
        if (i == 0) {
            lo = hi = v.pos;
        } else {
            lo = Min(lo, v.pos);
            hi = Max(hi, v.pos);
            // Measures the distance between neighbours in strip order, so maxEdge is the longest
            // step from one vertex to the next.
            float edge = (v.pos - previous).Magnitude();
            if (edge > strip->maxEdge) strip->maxEdge = edge;
        }
        previous = v.pos;
    }
    OrnVector3 size = hi - lo;
    strip->bounds.min[0] = lo.x;
    strip->bounds.min[1] = lo.y;
    strip->bounds.min[2] = lo.z;
    // Half the diagonal of the box: a size of (6, 8, 0) gives a radius of 5.
    strip->bounds.radius = 0.5f * size.Magnitude();
    strip->bounds.size[0] = size.x;
    strip->bounds.size[1] = size.y;
    strip->bounds.size[2] = size.z;
}

// Walks the whole model for one type and returns an array with a slot for each sub-object, or null
// without memory. The caller hands the array to OptimiseGrassTypeData, which frees it together
// with the strip arrays inside.
ScratchSubObject* CreateGrassStripData(Model* model, ModelExplorer* e, GrassUsedType* used) {
    // The explorer is shared by the passes over the model and stands wherever the last one
    // stopped.
    model->ExploreRestart(e);
    int subCount = model->GetNmbrOfSubObjects();
    auto* scratch = static_cast<ScratchSubObject*>(
        Orn_TempAlloc(subCount * int(sizeof(ScratchSubObject)), false));
    if (!scratch) return nullptr;
    memset(scratch, 0, size_t(subCount) * sizeof(ScratchSubObject));
    bool more = e->subObject < subCount;
    while (more) {
        // CollectStrip advances strip by strip within a matching material, while other materials
        // are skipped whole.
        if (IsGrassMaterial(e->material) && e->material->grassType == used->typeIndex)
            CollectStrip(model, e, scratch, used, &more);
        else
            more = model->ExploreNextMaterial(e);
    }
    return scratch;
}

// Packs one type's records and strips into one lasting block and frees the scratch.
void OptimiseGrassTypeData(Model* model, GrassUsedType* used, ScratchSubObject* scratch) {
    int subCount = model->GetNmbrOfSubObjects();
    // The block starts with the used records, padded to 16 bytes, and the strip arrays follow in
    // sub-object order. The extra 16 bytes per sub-object are slack.
    int size = Pad16(used->subObjectCount * int(sizeof(GrassSubObject)));
    for (int i = 0; i < subCount; i++)
        size += Pad16(scratch[i].record.stripCount * int(sizeof(GrassStrip))) + 16;
    u8* block = static_cast<u8*>(AllocZeroed(size));
    used->subObjects = reinterpret_cast<GrassSubObject*>(block);
    u8* strips = block + Pad16(used->subObjectCount * int(sizeof(GrassSubObject)));
    int n = 0;
    for (int i = 0; i < subCount; i++) {
        GrassSubObject& r = scratch[i].record;
        // Without a block nothing is copied, but the loop still runs to free the temporary strips.
        if (r.stripCount && block) {
            GrassSubObject& out = used->subObjects[n++];
            out = r;
            // The padded size is also the step to the next array, so each array starts a multiple
            // of 16 bytes into the block.
            out.stripBytes = Pad16(r.stripCount * int(sizeof(GrassStrip)));
            out.strips = reinterpret_cast<GrassStrip*>(strips);
            memcpy(strips, r.strips, size_t(r.stripCount) * sizeof(GrassStrip));
            strips += out.stripBytes;
        }
        Orn_TempFree(r.strips);
    }
    // A count of 0 keeps readers away from the null record table.
    if (!block) used->subObjectCount = 0;
    Orn_TempFree(scratch);
}

void InstallHooks() {
    gOrnGrassHooks.typeId = OrnGrass_GetGrassTypeId;
    gOrnGrassHooks.addModel = OrnGrass_AddModel;
    gOrnGrassHooks.destroyData = OrnGrass_DestroyGrassData;
    gOrnGrassHooks.draw = OrnGrass_Draw;
    OrnSceneServices s{};
    s.grassSetGeneration = OrnGrass_Enable;
    OrnScene_SetServices(s);
}

} // namespace

// The search starts at the overlay, so a type finds itself only when its chain leads back to it.
bool OrnGrassType::IsInOverlayChain(OrnGrassType* other) {
    OrnGrassType* t = overlay;
    // A chain that loops repeats after at most one pass over all the types.
    for (int steps = 0; t && steps < gnGrassTypes; steps++) {
        if (t == other) return true;
        t = t->overlay;
    }
    return false;
}

void OrnGrass_ReadTypes(OrnIni* iniFile) {
    // Level data hangs from these entries and is not freed here, so OrnGrass_LevelDeinit has to
    // come first if a level has been set up.
    Free(gpGrassTypes);
    gpGrassTypes = nullptr;
    gnGrassTypes = 0;
    if (!iniFile) return;
    OrnIni& ini = *iniFile;
    int sections = 0;
    // Three passes: count the sections, store their names, then read the fields. With the names
    // stored first, an overlay can refer to a type that appears further down the file.
    for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l))
        if (l->sectionId != kIniNoId) sections++;
    if (sections == 0) return;
    gpGrassTypes = static_cast<OrnGrassType*>(AllocZeroed(sections * int(sizeof(OrnGrassType))));
    if (!gpGrassTypes) return;
    int n = 0;
    for (OrnIniLine* l = ini.GetFirstLine(); l && n < sections; l = ini.GetNextLine(l))
        if (l->sectionId != kIniNoId) {
            const char* name = l->GetSectionName();
            // Long names are cut to fit. A section without a name still takes an entry, so the
            // entry numbers keep in step with the section count of the last pass.
            snprintf(gpGrassTypes[n++].name, kGrassNameMax, "%s", name ? name : "");
        }
    gnGrassTypes = n;
    int index = -1;
    for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        if (l->sectionId != kIniNoId) {
            index++;
            continue;
        }
        if (index < 0 || index >= gnGrassTypes) continue;
        OrnGrassType* t = &gpGrassTypes[index];
        const char* key = l->GetFieldName();
        // The first overlay that names a known type stays. An unknown name leaves the pointer
        // null, so a later line can still set it.
        if (Is(key, "overlay") && !t->overlay) {
            t->overlay = FindType(l->GetString(0));
        } else if (Is(key, "seed")) {
            l->AsInt(0, &t->seed);
        }
    }
}

void OrnGrass_InitModule() {
    if (!System_GetCommandLineParameter("Grass", true)) OrnGrass_bEnable = false;
    OrnIni ini;
    memset(&ini, 0, sizeof(ini));
    OrnHeap::ActivateTempMemOverride();
    // The override covers just the loading, so that later allocations, such as the type table, do
    // not fall under it.
    bool loaded = ini.Init("grass_types.ini", 0, nullptr);
    OrnHeap::DeactivateTempMemOverride();
    if (loaded) {
        if (ini.HasSections("no grass grows")) OrnGrass_ReadTypes(&ini);
        ini.Deinit();
    }
    if (!grassModelsList.Create(gOrnDefaults[kOrnDefGrassModels].i))
        OSReport("Grass: no memory for the model list\n");
    // Installed even when no types were loaded: name lookups then return -1 and no strip data is
    // built.
    InstallHooks();
}

void OrnGrass_DeinitModule() {
    // Must come before the type table is freed, because it walks that table to reach the level
    // data and clump models.
    OrnGrass_LevelDeinit();
    Free(gpGrassTypes);
    gpGrassTypes = nullptr;
    gnGrassTypes = 0;
    grassModelsList.Release();
    OrnGrass_bEnable = true;
    memset(OrnGrass_pushAwaySpheres, 0, sizeof(OrnGrass_pushAwaySpheres));
    gOrnGrassHooks = OrnGrassHooks{};
    // The services are copied before the reset and put back without the grass entry, so the other
    // entries in the copy are handed back.
    OrnSceneServices s = OrnScene_Services();
    s.grassSetGeneration = nullptr;
    OrnScene_ResetServices();
    OrnScene_SetServices(s);
}

bool OrnGrass_Enable(bool on) {
    // Returning the old setting lets a caller switch grass off for a while and then restore it.
    bool previous = OrnGrass_bEnable;
    OrnGrass_bEnable = on;
    return previous;
}

int OrnGrass_GetGrassTypeId(const char* name) {
    if (!name) return -1;
    // The index is the id that materials and strip data store. Of two types with the same name the
    // first is found.
    for (int i = 0; i < gnGrassTypes; i++)
        if (Str_CompareIgnoreCase(gpGrassTypes[i].name, name) == 0) return i;
    return -1;
}

// Reads settings for types that already have level data, which OrnGrass_AddModel hands out. Models
// therefore have to be added first; a type that gains data later stays not ready until the next
// read.
void OrnGrass_ReadLevel(OrnIni* iniFile) {
    if (!iniFile) return;
    OrnIni& ini = *iniFile;
    for (int i = 0; i < gnGrassTypes; i++) {
        OrnGrassType* t = &gpGrassTypes[i];
        if (!t->levelData) continue;
        SetDefaults(t->levelData);
        OrnIniLine* l = ini.GotoLine(t->name, nullptr);
        int mixCount = 0;
        // Runs up to the next section header. A type whose section is not found keeps the
        // defaults.
        for (l = l ? ini.GetNextLine(l) : nullptr; l && l->sectionId == kIniNoId;
             l = ini.GetNextLine(l))
            ApplyLine(t, l, &mixCount);
        LimitCounts(t);
        if (!t->levelData->model) Warn(t, "no \"model\" line; it is not drawn");
    }
    ProcessTypes();
}

void OrnGrass_LevelInit() {
    memset(OrnGrass_pushAwaySpheres, 0, sizeof(OrnGrass_pushAwaySpheres));
    OrnIni ini;
    memset(&ini, 0, sizeof(ini));
    OrnHeap::ActivateTempMemOverride();
    bool loaded = ini.Init("grass_types.ini", 0, nullptr);
    OrnHeap::DeactivateTempMemOverride();
    if (!loaded) return;
    OrnGrass_ReadLevel(&ini);
    ini.Deinit();
}

void OrnGrass_LevelDeinit() {
    // Empties the list from the head until the count is 0.
    while (grassModelsList.Count() > 0)
        grassModelsList.Destroy(*grassModelsList.Head());
    for (int i = 0; i < gnGrassTypes; i++) {
        OrnGrassType* t = &gpGrassTypes[i];
        if (!t->levelData) continue;
        // The clump model goes first because the level data holds the pointer to it. The type
        // entry stays, and its null levelData marks it as unused by a level.
        if (t->levelData->model) t->levelData->model->Destroy();
        Free(t->levelData);
        t->levelData = nullptr;
    }
}

int OrnGrass_ModelCount() {
    return grassModelsList.Count();
}

void OrnGrass_AddModel(Model* model) {
    ModelTemplate* t = Template(model);
    if (!t) return;
    // Collecting strips needs the model's geometry, so a gutted model is reloaded under the
    // temporary memory override and unloaded again at the end. The strip data is allocated outside
    // the override and outlasts the unload.
    bool gutted = model->IsGutted();
    if (gutted) {
        OrnHeap::ActivateTempMemOverride();
        model->ReloadGuts();
        OrnHeap::DeactivateTempMemOverride();
    }
    // The data belongs to the template, so models that share it are explored once. It stays null
    // when the model has no grass material.
    if (!t->grassData) OrnGrass_ProcessGrassStripData(model);
    auto* data = static_cast<GrassModelData*>(t->grassData);
    if (data) {
        // The list's capacity bounds the registered models: more are refused.
        if (!grassModelsList.Add(model)) {
            OSReport("Grass: more than %d grass models; %s grows no grass\n",
                     grassModelsList.capacity, t->name);
        } else if (++data->refCount == 1) {
            for (int i = 0; i < data->usedTypeCount; i++) {
                int type = data->Used()[i].typeIndex;
                if (type < gnGrassTypes) NeedLevelDataWithChain(&gpGrassTypes[type]);
            }
        }
    }
    if (gutted) model->UnloadGuts();
}

void OrnGrass_RemoveModel(Model* model) {
    // Takes the model off the list, while the strip data stays on its template until
    // OrnGrass_DestroyGrassData.
    grassModelsList.Destroy(model);
}

void OrnGrass_DestroyGrassData(Model* model) {
    ModelTemplate* t = Template(model);
    if (!t || !t->grassData) return;
    auto* data = static_cast<GrassModelData*>(t->grassData);
    // The per-type blocks go first, since the table pointing to them lies in the data block
    // itself. Each block also holds its strips, so they need no separate free.
    for (int i = 0; i < data->usedTypeCount; i++)
        Free(data->Used()[i].subObjects);
    Free(data);
    t->grassData = nullptr;
}

// A first walk over the model marks the types in use, then each marked type gets a walk of its
// own. That leaves the strips grouped by rising type index and, within a type, by sub-object.
void OrnGrass_ProcessGrassStripData(Model* model) {
    ModelExplorer* e = model->Explore(nullptr, nullptr, nullptr);
    if (!e || gnGrassTypes <= 0) {
        if (e) model->ExploreClose(e);
        return;
    }
    // One flag byte per type, so summing the bytes gives the number of types used.
    u8* used = static_cast<u8*>(Orn_TempAlloc(gnGrassTypes, false));
    if (!used) {
        model->ExploreClose(e);
        return;
    }
    memset(used, 0, size_t(gnGrassTypes));
    bool more = e->subObject < model->GetNmbrOfSubObjects();
    while (more) {
        if (IsGrassMaterial(e->material)) used[e->material->grassType] = 1;
        more = model->ExploreNextMaterial(e);
    }
    int count = 0;
    for (int i = 0; i < gnGrassTypes; i++)
        count += used[i];
    if (count > 0) {
        // The header and its table of used types share one block, which is why the count must be
        // known before allocating.
        int bytes = int(sizeof(GrassModelData)) + count * int(sizeof(GrassUsedType));
        auto* data = static_cast<GrassModelData*>(AllocZeroed(bytes));
        if (data) {
            data->usedTypeCount = count;
            int n = 0;
            for (int i = 0; i < gnGrassTypes; i++) {
                if (!used[i]) continue;
                GrassUsedType* u = &data->Used()[n++];
                u->typeIndex = u16(i);
                u->subObjectCount = 0;
                ScratchSubObject* scratch = CreateGrassStripData(model, e, u);
                if (scratch)
                    OptimiseGrassTypeData(model, u, scratch);
                else
                    u->subObjectCount = 0;
            }
            model->modelTemplate->grassData = data;
        }
    }
    Orn_TempFree(used);
    model->ExploreClose(e);
}

void OrnGrass_SetPushAwaySphere(const OrnVector4& sphere, int index) {
    // An index outside the array is ignored.
    if (index < 0 || index >= kGrassSpheres) return;
    OrnGrass_pushAwaySpheres[index] = sphere;
}

void OrnGrass_Update() {
    if (!OrnGrass_bEnable) return;
    float dt = gUpdateTimeDelta;
    for (int i = 0; i < gnGrassTypes; i++) {
        GrassTypeLevelData* d = gpGrassTypes[i].levelData;
        if (!d || !d->ready) continue;
        for (int v = 0; v < kGrassVariants; v++) {
            // The speed rises by a sixteenth of the range per variant: with a range of 2, variant
            // 8 runs 2 * 0.0625 * 8 = 1 faster than variant 0. This keeps the variants from
            // swaying in step.
            d->phases[v] += dt * (d->animSpeed + d->animSpeedRange * 0.0625f * float(v));
            // Wrapped by whole turns at once: a huge speed cannot keep the loop going.
            if (d->phases[v] > ORN_TWO_PI) d->phases[v] = std::fmod(d->phases[v], ORN_TWO_PI);
            // The sine keeps the sway between minus and plus movement.
            d->sways[v] = d->movement * std::sin(d->phases[v]);
        }
    }
}
