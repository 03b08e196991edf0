/*
 * Turns specially named sub-objects of a model into switched detail, collision parts and hidden
 * parts for scene props. The descriptor reads a type's settings and builds one detail table from
 * the names; each prop makes its own model or animation player, and Draw applies the table's list
 * for its lodLevel. NyxProp_InitModule should run before props swap in, since the managers, the
 * alpha floor and the ray argument come from sModule. Swap-in and swap-out load and unload
 * collision parts, with `reserved` marking that the first swap-in is done. Message lowers
 * cameraAlpha, Update raises it, and Draw multiplies it into the model's alpha.
 */
#include "engine/scene/nyxprop.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/tempmem.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/sceneservices.h"

namespace {

NyxPropModuleInfo sModule;

// Only the name is folded to upper case, so `prefix` must be given in capitals: "c_wall" matches
// "C_", but a prefix "c_" would match nothing. A null name has no prefix.
bool HasPrefix(const char* name, const char* prefix) {
    if (!name) return false;
    for (; *prefix; prefix++, name++) {
        char c = *name;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != *prefix) return false; // also stops at the end of a short name
    }
    return true;
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float MinCameraAlpha() {
    return sModule.minCameraAlpha ? *sModule.minCameraAlpha : 0.0f;
}

// The module holds the address of the game's manager pointer, so the manager may be made or
// replaced after NyxProp_InitModule. Callers must test the result for null.
OrnCollisionManager* CollisionManager() {
    return sModule.collisionManager ? *sModule.collisionManager : nullptr;
}

NyxLineManager* LineManager() {
    return sModule.lineManager ? *sModule.lineManager : nullptr;
}

} // namespace

// A null info puts the module back to zeros: no managers, and flags 0, which makes CreateGeometry
// zero the cull radius of types with an animation script.
void NyxProp_InitModule(NyxPropModuleInfo* info) {
    sModule = info ? *info : NyxPropModuleInfo{};
}

const NyxPropModuleInfo& NyxProp_Module() {
    return sModule;
}

NyxSubObjectKind NyxProp_SubObjectKind(const char* name) {
    if (HasPrefix(name, "C_")) return kSubCollision;
    if (HasPrefix(name, "L_")) return kSubLine;
    if (HasPrefix(name, "F_")) return kSubHelper;
    if (HasPrefix(name, "A_") || HasPrefix(name, "M_")) return kSubLod;
    if (HasPrefix(name, "A1_") || HasPrefix(name, "M1_")) return kSubFar;
    return kSubPlain;
}

void NyxProp_LodBands(const char* name, int* first, int* last) {
    *first = 0;
    *last = kLodBands - 1;
    const char* underscore = name ? strrchr(name, '_') : nullptr;
    if (!underscore) return;
    const char* s = underscore + 1;
    bool isX = s[0] == 'X' || s[0] == 'x';
    // The tests stop at the first character that fails, so a short suffix is not read past its
    // end: "A_X2" fails at s[2], the terminator, and keeps 0 to 7. "A_body_X25" passes and gives 2
    // to 5.
    if (!isX || !(s[1] >= '0' && s[1] <= '9') || !(s[2] >= '0' && s[2] <= '9') || s[3]) return;
    *first = s[1] - '0';
    *last = s[2] - '0';
}

int NyxProp_BuildLodTable(const char* const* names, int count, u8* out) {
    bool anyFar = false;
    for (int i = 0; i < count; i++)
        if (NyxProp_SubObjectKind(names[i]) == kSubFar) anyFar = true;
    int size = kLodBands;
    bool warned = false;
    for (int band = 0; band < kLodBands; band++) {
        // Offsets count from the start of the table, so the first list begins at 8. With
        // "A_body_X03" and "A1_body" each band takes three bytes: band 0 is at 8 with 1, 2, 255,
        // and band 6 at 26 with 0, 3, 255.
        out[band] = u8(size);
        for (int i = 0; i < count; i++) {
            NyxSubObjectKind kind = NyxProp_SubObjectKind(names[i]);
            if (kind != kSubLod && kind != kSubFar) continue;
            // An entry byte holds index x 2 + 1 and 255 ends a list: higher indices are
            // left out rather than written as a wrong entry.
            if (i > kLodMaxSubObject) {
                if (!warned) OSReport("NyxProp: sub-objects from %d on have no lod entry\n", i);
                warned = true;
                continue;
            }
            bool enable;
            if (kind == kSubLod) {
                int a, b;
                NyxProp_LodBands(names[i], &a, &b);
                // Bands 6 and 7 belong to the far parts when there are any; otherwise a near part
                // without a range suffix stays on in all eight.
                enable = band >= a && band <= b && (band < 6 || !anyFar);
            } else {
                enable = band >= 6;
            }
            // Tested before each write, so `out` is not overrun and the offsets of a finished
            // table fit their bytes. Giving up returns 0, and CreateGeometry then leaves lodTable
            // null.
            if (size >= kLodTableMax) {
                OSReport("NyxProp: lod table over %d bytes, none built\n", kLodTableMax);
                return 0;
            }
            out[size++] = u8(i * 2 + (enable ? 1 : 0));
        }
        if (size >= kLodTableMax) {
            OSReport("NyxProp: lod table over %d bytes, none built\n", kLodTableMax);
            return 0;
        }
        out[size++] = 255;
    }
    return size;
}

// ---- the descriptor ----

void NyxPropDescriptor::Init() {
    OrnPropDescriptor::Init();
    lodTable = nullptr;
    nyxFlags = kNyxUseGroundColour | kNyxUseLod | kNyxInteractive;
    materialID = 0;
}

bool NyxPropDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    int mask = 0;
    if (Material::LoadMaterialID(line, "materialID", &mask)) {
        materialID = u32(mask);
        return true;
    }
    static const struct {
        const char* key;
        u32 bit;
    } kKeys[] = {{"bUseGroundColor", kNyxUseGroundColour},
                 {"bUseLOD", kNyxUseLod},
                 {"bInteractive", kNyxInteractive},
                 {"bRandomAnimOffset", kNyxRandomAnimOffset}};
    for (const auto& k : kKeys) {
        bool on;
        if (line->LoadBool(k.key, &on)) {
            nyxFlags = on ? (nyxFlags | k.bit) : (nyxFlags & ~k.bit);
            return true;
        }
    }
    return false;
}

void NyxPropDescriptor::CreateGeometry() {
    OrnPropDescriptor::CreateGeometry();
    if ((nyxFlags & kNyxUseLod) && model && model->modelTemplate && model->Data()) {
        int count = model->GetNmbrOfSubObjects();
        const char** names =
            static_cast<const char**>(Orn_TempAlloc(int(sizeof(char*)) * (count > 0 ? count : 1)));
        if (names) {
            for (int i = 0; i < count; i++)
                names[i] = model->GetSubObjectName(i);
            // Built on the stack because the size is known only afterwards; the heap copy takes
            // just the bytes used. If that allocation fails, Draw leaves the sub-objects alone.
            u8 table[kLodTableMax];
            int size = NyxProp_BuildLodTable(names, count, table);
            Orn_TempFree(names);
            if (size > 0) {
                lodTable = static_cast<u8*>(Orn_HeapAlloc(size));
                if (lodTable) memcpy(lodTable, table, size_t(size));
            }
        }
    }
    if (sModule.flags == 0 && animScript) cullRadius = 0.0f;
}

void NyxPropDescriptor::Deinit() {
    OrnPropDescriptor::Deinit();
    if (lodTable) OrnHeap::FreeFromAnyHeap(lodTable, nullptr, 0);
    lodTable = nullptr;
}

// ---- the prop ----

void NyxProp::Init() {
    OrnProp::Init();
    collisionInfo = OrnCollisionInfo{};
    collisionInfo.enabled = true;
    collisionInfo.owner = this;
    // Must follow the base Init, which copies the descriptor's flags: collision starts on whatever
    // the type says, until a "collide" line turns it off.
    flags &= ~u32(kPropNoCollision);
    animScript = nullptr;
    alpha = 1.0f;
    cameraAlpha = 1.0f;
}

bool NyxProp::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->IsField("drawAtFullAlpha") || line->IsField("bDrawAtFullAlpha")) {
        flags |= kPropDrawAtFullAlpha;
        return true;
    }
    return false;
}

void NyxProp::CreateGeometry() {
    const OrnSceneServices& s = OrnScene_Services();
    NyxPropDescriptor* d = Descriptor();
    if (d->animScript) {
        const char* name = s.animScriptName ? s.animScriptName(d->animScript) : nullptr;
        if (name && s.animScriptCreate) animScript = s.animScriptCreate(name);
        if (animScript) {
            model = s.animScriptModel ? s.animScriptModel(animScript) : nullptr;
            OrnAnim* idle = nullptr;
            if (s.animScriptFindEntry) {
                idle = s.animScriptFindEntry(animScript, "idle01");
                if (!idle) idle = s.animScriptFindEntry(animScript, "idle");
            }
            if (idle && s.animScriptSetAnim) {
                s.animScriptSetAnim(animScript, idle, 1.0f, 0.0f, 0);
                if ((d->nyxFlags & kNyxRandomAnimOffset) && s.animScriptJumpToPos)
                    s.animScriptJumpToPos(animScript, OrnRand_Float(0.0f, 1.0f));
            }
            // A prop with an animation script is always updated.
            flags &= ~u32(kPropNotUpdated);
        }
    } else if (d->model) {
        model = OrnScene_ModelCreate(OrnScene_ModelName(d->model), nullptr);
    }
    // `matrix` points into the model, not at a copy, so SetPos moves the model itself.
    if (model) matrix = &model->placement;
}

void NyxProp::OnPropSwapIn() {
    NyxPropDescriptor* d = Descriptor();
    if ((!d->animScript && !d->model) || !model) {
        flags = (flags & ~u32(kPropListKindMask)) | kListGlobal;
        return;
    }
    matrix = &model->placement;
    if (flags & kPropPrelit) model->SetRenderTypeOverride(3);
    bool first = reserved == 0;
    OrnCollisionManager* collision = CollisionManager();
    int count = model->GetNmbrOfSubObjects();
    for (int i = 0; i < count; i++) {
        switch (NyxProp_SubObjectKind(model->GetSubObjectName(i))) {
        case kSubHelper:
        case kSubLine:
            model->EnableSubObject(i, false);
            break;
        case kSubCollision:
            model->EnableSubObject(i, false);
            if (flags & kPropNoCollision) break;
            if (TakeCollisionPart(i, first)) break;
            if (collision) {
                // The model is added at the first swap-in; later ones reload the part into
                // collisionInfo.item, the same item that swap-out unloads it from.
                if (first)
                    collision->AddModel(model, i,
                                        ListKind() == kListStatic ? ORN_COLLISION_STATIC
                                                                  : ORN_COLLISION_DYNAMIC,
                                        &collisionInfo, d->materialID);
                else
                    collision->ReLoadModel(collisionInfo.item, model, i);
            }
            collisionInfo.enabled = true;
            break;
        default:
            break;
        }
    }
    if (first) {
        NyxLineManager* lines = LineManager();
        if ((d->nyxFlags & kNyxInteractive) && lines) lines->AddProp(this);
        reserved = 1;
    }
    if (d->nyxFlags & kNyxUseGroundColour) TakeGroundColour();
}

void NyxProp::TakeGroundColour() {
    // The prop's own items must not catch the ray.
    bool wasEnabled = collisionInfo.enabled;
    collisionInfo.enabled = false;
    OrnVector3 centre = model->GetCentre();
    OrnVector3 start = matrix->GetTranslation();
    // The ray starts at the height of the model's centre, not of its origin. With translation (5,
    // 0, 8) and centre y 2 it runs from (5, 2, 8) to (5, -9998, 8).
    start.y = centre.y;
    OrnVector3 end = start - OrnVector3(0.0f, 10000.0f, 0.0f);
    OrnCollisionResult hit{};
    hit.Init();
    if (OrnCollision_RayCollide(start, end, &hit, ORN_COLLISION_GROUND, int(sModule.rayWord)))
        model->colour = NyxProp_GroundColour(hit);
    // Put back rather than set to true, so a prop that was off stays off.
    collisionInfo.enabled = wasEnabled;
}

OrnVector4 NyxProp_GroundColour(const OrnCollisionResult& hit) {
    OrnVector4 c = hit.colour;
    OrnProp* owner = hit.info ? hit.info->owner : nullptr;
    if (owner && owner->model) {
        const OrnVector4& m = owner->model->colour;
        c = OrnVector4(c.x * m.x, c.y * m.y, c.z * m.z, 1.0f);
    } else {
        c = OrnVector4(c.x + 0.2f, c.y + 0.2f, c.z + 0.2f, 1.0f);
    }
    return OrnVector4(c.x > 1.0f ? 1.0f : c.x, c.y > 1.0f ? 1.0f : c.y, c.z > 1.0f ? 1.0f : c.z,
                      1.0f);
}

void NyxProp::OnPropSwapOut() {
    OrnProp::OnPropSwapOut();
    collisionInfo.enabled = false;
    if (!model) return;
    OrnCollisionManager* collision = CollisionManager();
    int count = model->GetNmbrOfSubObjects();
    for (int i = 0; i < count; i++) {
        switch (NyxProp_SubObjectKind(model->GetSubObjectName(i))) {
        case kSubCollision:
            model->EnableSubObject(i, false);
            if (!(flags & kPropNoCollision) && collision)
                collision->UnLoadModel(collisionInfo.item, model, i);
            break;
        case kSubLine:
            model->EnableSubObject(i, false);
            break;
        default:
            break;
        }
    }
}

void NyxProp::Deinit() {
    // The player owns its model and destroys it with itself: the base must not destroy it
    // first.
    if (animScript) model = nullptr;
    OrnProp::Deinit();
    if (animScript) {
        const OrnSceneServices& s = OrnScene_Services();
        if (s.animScriptDestroy) s.animScriptDestroy(animScript);
        animScript = nullptr;
    }
}

void NyxProp::Update() {
    OrnProp::Update();
    const OrnSceneServices& s = OrnScene_Services();
    if (animScript && s.animScriptAnimate) s.animScriptAnimate(animScript);
    if (cameraAlpha != 1.0f) {
        // Recovery is half as fast as the fade in Message, so a prop in the way still fades. With
        // a delta of 0.1, 1.0 drops to 0.7 there and returns to 0.85 here, then 0.55 and 0.7.
        cameraAlpha = Clamp(cameraAlpha + 1.5f * gUpdateTimeDelta, MinCameraAlpha(), 1.0f);
        // The exact comparison works because Clamp returns the bound 1.0 itself once the sum
        // passes it.
        if (cameraAlpha == 1.0f) {
            const u32 kept = kPropNotUpdated | kPropVeryLast;
            flags = (flags & ~kept) | (descriptor->flags & kept);
        }
    }
}

void NyxProp::Message(OrnMessage* message) {
    OrnProp::Message(message);
    if (message->id != kMsgCameraInTheWay) return;
    cameraAlpha = Clamp(cameraAlpha - 3.0f * gUpdateTimeDelta, MinCameraAlpha(), 1.0f);
    // Update is what brings cameraAlpha back, so a prop that is normally not updated has to be
    // updated while it is faded.
    flags &= ~u32(kPropNotUpdated);
    flags |= kPropVeryLast;
}

void NyxProp::Draw() {
    NyxPropDescriptor* d = Descriptor();
    if (!d->model || !model) return;
    if ((d->nyxFlags & kNyxUseLod) && d->lodTable && lodLevel < kLodBands) {
        int count = model->GetNmbrOfSubObjects();
        // Only the detail parts have entries, so parts hidden at swap-in stay hidden. Byte 7 turns
        // sub-object 3 on and 6 turns it off; an index past this model's count is skipped.
        for (const u8* e = d->lodTable + d->lodTable[lodLevel]; *e != 255; e++)
            if ((*e >> 1) < count) model->EnableSubObject(*e >> 1, (*e & 1) != 0);
    }
    // Written at each draw, over the alpha of 1 that the ground colour brings. Without the flag,
    // alpha 0.5 and cameraAlpha 0.6 give 0.3.
    model->colour.w = (flags & kPropDrawAtFullAlpha) ? 1.0f : alpha * cameraAlpha;
    OrnScene_ModelDraw(model, nullptr);
}

void NyxProp::Enable() {
    OrnProp::Enable();
    collisionInfo.enabled = true;
}

void NyxProp::Disable() {
    OrnProp::Disable();
    // The record stays loaded and is only marked off, so Enable can bring it back without loading
    // anything.
    collisionInfo.enabled = false;
}

// Only the translation is set. Without a matrix, as before the geometry is made, the call does
// nothing.
void NyxProp::SetPos(const OrnVector3& pos) {
    if (matrix) matrix->SetTranslation(pos);
}
