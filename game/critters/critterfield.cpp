/*
 * Loads, places and frees critter fields and answers their critters' questions about the space
 * around them. The descriptor holds what a type shares; each field reads its own keys, then
 * LoadPlacement sets the matrix and its inverse, and AllocCritters gives the array that the
 * header's templates fill. The point and floor methods work in the unit box and return through the
 * matrices, so they need LoadPlacement first. When the placement or the memory fails, critterCount
 * is 0 and critters stays null, which the later loops and Deinit accept.
 */
#include "game/critters/critterfield.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "game/critters/nyxpathsegment.h"
#include "game/framework/gameglobals.h"

// The radius 0.8660254 is half the unit cube's diagonal, sqrt(3) / 2: the distance from its centre
// to a corner.
BoundingVolume CritterFieldDescriptor::unitBoundingVolume = {
    {-0.5f, -0.5f, -0.5f}, 0.8660254f, {1.0f, 1.0f, 1.0f}, 0};

const char* CritterField_TypeName(const OrnPropDescriptor* d) {
    return d && d->name ? d->name : "critter field";
}

namespace {
const char* TypeName(const OrnPropDescriptor* d) {
    return CritterField_TypeName(d);
}
} // namespace

void CritterFieldDescriptor::Init() {
    OrnPropDescriptor::Init();
    boundingVolume = &unitBoundingVolume;
    movement.Init();
    minimumScale = 0.0f;
    maximumScale = 0.0f;
    materialFrameCount = 0;
    materialFPS = 0;
    materialFrameWidth = 0.0f;
    textureMappingCount = 0;
    textureMappingRandom = false;
    warnedIncomplete = false;
    warnedEntry = false;
}

// The chain stops at the first loader that takes the line, so a key the base class accepts does
// not reach the ones here.
bool CritterFieldDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    return line->LoadFloat("minimumScale", &minimumScale) ||
           line->LoadFloat("maximumScale", &maximumScale) ||
           line->LoadInt("materialFrameCount", &materialFrameCount) ||
           line->LoadInt("materialFPS", &materialFPS) ||
           line->LoadFloat("materialFrameWidth", &materialFrameWidth) ||
           line->LoadInt("textureMappingCount", &textureMappingCount) ||
           line->LoadBool("textureMappingRandom", &textureMappingRandom) || movement.LoadLine(line);
}

void CritterFieldDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
    // The type's model brought its own box with its geometry; a field is the unit box.
    boundingVolume = &unitBoundingVolume;
    movement.LoadDone();
    if (model) model->SetRenderTypeOverride(3);
    // The scales are drawn from the range as given; a reversed one still works, but is
    // likely a slip in the data.
    if (minimumScale > maximumScale)
        OSReport("%s: minimumScale %g is above maximumScale %g; scales come from the reversed "
                 "range\n",
                 TypeName(this), double(minimumScale), double(maximumScale));
}

void CritterFieldDescriptor::Deinit() {
    OrnPropDescriptor::Deinit();
    movement.Deinit();
}

// Model fields ask this on each draw, so the flag keeps the report to one per type. Only the first
// missing part is named, in the order model, material, script.
bool CritterFieldDescriptor::CanDraw() {
    if (model && material && animScript) return true;
    if (!warnedIncomplete)
        OSReport("%s: no %s; its critters are not drawn\n", TypeName(this),
                 !model ? "model" : (!material ? "material" : "animation script"));
    warnedIncomplete = true;
    return false;
}

// Without a script this returns before the one report is used up, since CanDraw names that case.
// Once a first missing clip has been named, further ones come back null silently.
OrnAnim* CritterFieldDescriptor::FindEntry(const char* name) {
    if (!animScript) return nullptr;
    OrnAnim* a = animScript->GetAnim(name);
    if (!a && !warnedEntry)
        OSReport("%s: its animation script has no \"%s\"; its critters keep the clip they play\n",
                 TypeName(this), name);
    if (!a) warnedEntry = true;
    return a;
}

// LoadBool tells whether the line belongs to the key; the text is then checked separately, because
// v alone does not show whether the value was a proper bool.
bool CritterFieldDescriptor::LoadBoolKey(OrnIniLine* line, const char* key, bool* out) {
    bool v;
    if (!line->LoadBool(key, &v)) return false;
    const char* text = line->GetString(0);
    char* end = nullptr;
    if (text) strtol(text, &end, 10);
    const bool word =
        text &&
        (Str_CompareIgnoreCase(text, "true") == 0 || Str_CompareIgnoreCase(text, "false") == 0 ||
         Str_CompareIgnoreCase(text, "on") == 0 || Str_CompareIgnoreCase(text, "off") == 0);
    // The text 12 parses to its end and is taken; 12x stops at the x, and an empty text leaves end
    // at its start, so both keep *out.
    if (word || (text && end != text && *end == '\0'))
        *out = v;
    else
        OSReport("%s: %s \"%s\" is not a bool; it keeps %s\n", TypeName(this), key,
                 text ? text : "", *out ? "true" : "false");
    return true;
}

void CritterField::Init() {
    OrnProp::Init();
    // A field whose data gives no critterCount holds one critter.
    critterCount = 1;
    critters = nullptr;
    critterBytes = 0;
    localToWorld.SetIdentity();
    localToWorldInverse.SetIdentity();
    waterInside = false;
    waterLevelY = 0.0f;
    groundColour = OrnVector4(1, 1, 1, 1);
    textureMapping = 0;
    pathSegment = nullptr;
    waypoints = 0;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

bool CritterField::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return line->LoadInt("critterCount", &critterCount) ||
           line->LoadInt("textureMapping", &textureMapping) ||
           line->LoadInt("waypoints", &waypoints);
}

bool CritterField::LoadPlacement() {
    if (critterCount < 0) {
        OSReport("%s: critterCount %d is below 0; the field holds no critters\n",
                 TypeName(descriptor), critterCount);
        critterCount = 0;
    }
    localToWorld = loadInfo.matrix;
    matrix = &localToWorld;
    const OrnVector3 x = localToWorld.GetXAxis(), y = localToWorld.GetYAxis(),
                     z = localToWorld.GetZAxis();
    // This is the signed volume of the placed unit box. An axis scaled to 0 makes it 0, and the
    // matrix then has no inverse; a NaN or infinite axis is caught by isfinite.
    const float det =
        Dot(x, OrnVector3(y.y * z.z - y.z * z.y, y.z * z.x - y.x * z.z, y.x * z.y - y.y * z.x));
    if (det == 0.0f || !std::isfinite(det)) {
        OSReport("%s: its placement has no volume (a scale of 0?); the field holds no critters\n",
                 TypeName(descriptor));
        localToWorldInverse.SetIdentity();
        critterCount = 0;
        return false;
    }
    localToWorldInverse.Inverse(&localToWorld);
    // GetFloor uses the inverse, so this has to follow it. The colour is that of the ground under
    // the field's centre; if the ray hits nothing, groundColour keeps the white set by Init.
    GetFloor(localToWorld.GetTranslation(), nullptr, &groundColour, nullptr);
    return true;
}

void* CritterField::AllocCritters(int count, int size) {
    if (count <= 0) return nullptr;
    // Dividing avoids the overflow that count * size could cause: with critters of 400 bytes the
    // limit is 5368709. Both failures here set critterCount to 0 so that it agrees with the null
    // array.
    if (count > INT_MAX / size) {
        OSReport("%s: %d critters do not fit in memory; the field holds none\n",
                 TypeName(descriptor), count);
        critterCount = 0;
        return nullptr;
    }
    void* block = operator new(size_t(count) * size_t(size), static_cast<const char*>(nullptr), 0);
    if (!block) {
        OSReport("%s: no memory for %d critters; the field holds none\n", TypeName(descriptor),
                 count);
        critterCount = 0;
        return nullptr;
    }
    // Deinit needs this size to find the end of the range whose ground queries it unlinks.
    critterBytes = count * size;
    return block;
}

void CritterField::Deinit() {
    if (critters) {
        // Ground queries of these critters leave the pending list before their memory goes.
        CritterGroundQuery_UnlinkRange(critters, static_cast<char*>(critters) + critterBytes);
        // The block goes back as raw memory with no destructor call, so a species must hold
        // nothing that relies on one. A block that no heap takes back goes to Orn_SysFree.
        if (!OrnHeap::FreeFromAnyHeap(critters, nullptr, 0)) Orn_SysFree(critters);
        critters = nullptr;
    }
    OrnProp::Deinit();
}

void CritterField::Resolve() {
    OrnProp::Resolve();
    pathSegment = nullptr;
    OrnProp* p = OrnSceneManager::PropResolver_Resolve(waypoints);
    // IsOne guards the cast: an id that names another kind of prop leaves pathSegment null, as
    // does one that resolves to nothing.
    if (p && NyxPathSegmentProp::IsOne(p)) pathSegment = static_cast<NyxPathSegmentProp*>(p);
}

OrnVector3 CritterField::GeneratePointInField() {
    return localToWorld.TransformPoint(OrnRand_Box(0.5f));
}

// The point is taken back into the unit box to have its height replaced there, so lo and hi are
// fractions of the field's height measured from its centre. In an upright field 400 high and
// centred at y 100, a band of 0 to 0.5 gives heights from 100 to 300.
OrnVector3 CritterField::GeneratePointInField(float lo, float hi) {
    OrnVector3 q = localToWorldInverse.TransformPoint(GeneratePointInField());
    q.y = OrnRand_Float(lo, hi);
    return localToWorld.TransformPoint(q);
}

// Casts a ray from the top of the box to its bottom along the field's own vertical, through the
// local x and z of pos; the local height of pos plays no part. Without a hit the box's bottom
// serves as the floor, and normal, colour and flags stay as the caller set them.
float CritterField::GetFloor(const OrnVector3& pos, OrnVector3* normal, OrnVector4* colour,
                             int* flags) {
    const OrnVector3 q = localToWorldInverse.TransformPoint(pos);
    const OrnVector3 top = localToWorld.TransformPoint(OrnVector3(q.x, 0.5f, q.z));
    const OrnVector3 bottom = localToWorld.TransformPoint(OrnVector3(q.x, -0.5f, q.z));
    OrnCollisionResult hit{};
    hit.Init();
    if (!OrnCollision_RayCollide(top, bottom, &hit, ORN_COLLISION_GROUND, 0)) return bottom.y;
    if (normal) *normal = hit.normal;
    if (colour) *colour = hit.colour;
    if (flags) *flags = int(hit.flags);
    return hit.point.y;
}

// Works on the circle of radius 0.5 about the box's vertical axis. A point beyond it is put on the
// rim and then shifted along the tangent by as much as it was outside. From local (0.8, 0, 0), d
// is 0.8 and e is 0.3, so the result is (0.5, 0, 0.3) or (0.5, 0, -0.3). The division by d cannot
// meet 0, since d is above 0.5 by then.
OrnVector3 CritterField::ClipPosToField(const OrnVector3& pos, const OrnVector3* reference) {
    const OrnVector3 q = localToWorldInverse.TransformPoint(pos);
    const float d = std::sqrt(q.x * q.x + q.z * q.z);
    if (!(d > 0.5f)) return pos;
    const float e = d - 0.5f;
    OrnVector3 t(-q.z / d * e, 0.0f, q.x / d * e);
    if (!reference) {
        if (OrnRand_Int(0, 2) != 0) t = -t;
    } else {
        const OrnVector3 r = localToWorldInverse.TransformPoint(*reference);
        // The shift goes away from the reference's side: with t at (0, 0, 0.3) and the reference
        // at local (0, 0, 0.4) the product is 0.12, so t is turned round.
        if (Dot(t, OrnVector3(r.x, 0.0f, r.z)) > 0.0f) t = -t;
    }
    const OrnVector3 local(q.x / d * 0.5f + t.x, 0.0f, q.z / d * 0.5f + t.z);
    const OrnVector3 w = localToWorld.TransformPoint(local);
    // Only x and z come from the clipped point; the caller's world height is kept.
    return OrnVector3(w.x, pos.y, w.z);
}

void CritterField::ApplyTextureMapping(Material* material) {
    const CritterFieldDescriptor* d = GetDescriptor();
    const int count = d->GetTextureMappingCount();
    if (count <= 1 || !material) return;
    int mapping = d->GetTextureMappingRandom() ? 0 : textureMapping;
    // Only the drawing reads the instance's choice: one outside the variants is clamped.
    if (mapping < 0) mapping = 0;
    if (mapping > count - 1) mapping = count - 1;
    // The type's fields share one material, so the offset is set again before each critter is
    // drawn. With 4 variants, mapping 2 gives 0.5, and 7 is clamped to 3 and gives 0.75.
    const float u = float(mapping) / float(count);
    // The material sends its texture matrix again only when marked dirty.
    if (material->textureMatrix.m[3][0] != u) material->flags |= kMaterialDirty;
    material->textureMatrix.m[3][0] = u;
}

// The field's Update calls this when a critter's state after its update differs from the one
// before, so a state left and entered again within one update prints nothing.
void CritterField::TraceState(const char* type, int index, const char* state,
                              const OrnVector3& at) {
    // The field's type names the critters best (two fields may hold one species).
    if (descriptor && descriptor->name) type = descriptor->name;
    // Where the hero stood as the critter decided, for checking its distances from the trace.
    char hero[64] = " hero none";
    OrnVector3 h;
    if (Critter_HeroPosition(&h))
        snprintf(hero, sizeof(hero), " hero %.1f %.1f %.1f", double(h.x), double(h.y), double(h.z));
    OSReport("critter: t=%.2f %s i %d state %s at %.1f %.1f %.1f%s\n", double(gb.levelTime), type,
             index, state, double(at.x), double(at.y), double(at.z), hero);
}
