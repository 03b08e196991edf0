// The enemies page: for each level a fixed list of the enemy kinds met there, shown one at a
// time as an animated model with its name, and its description once met (a black silhouette
// until then). One table holds every level's kinds; the special cases are flags of its rows.
#include "engine/anim/animation.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hud/hud.h"
#include "game/pause/pausepages.h"
#include "game/pause/pausescreens.h"
#include "ui/framework/uicontrols.h"

namespace {
// Text ids are a base plus 10 * level + index: row 2 of level 4 has heading 452 and description
// 582. A level therefore has room for ten texts, and the headings of levels 0 to 12 end by 539,
// just below the first description.
enum {
    kHeadings = 410,
    kDescriptions = 540,
    kDepth = 500,
};

// Row flags.
enum : u8 {
    kPlainSkin = 1,  // level 0: the skin's alias cleared before drawing, the second skin after
    kOnibi = 2,      // unmet: shaded by material type instead of a tint; 50 higher
    kCanoeFront = 4, // part 1 stands at the canoe's reference point "r_Front"
    // Applied once, while loading, and to part 0 alone.
    kHideCollision = 8,
};

// An attached part. Entry e of a row's list becomes part e + 1 of the slot, since part 0 is the
// body.
struct Extra {
    const char* name; // null: none
    bool scripted;
    const char* anim;
    const char* node; // the node of part 0 it is carried on; null at the canoe's front
};

// A row's place among the rows of its level is its index on the page. That index also picks the
// texts and the "encountered" flag, so inserting or reordering rows within a level shifts all
// three together.
struct EnemyKind {
    int level;
    const char* name; // part 0
    bool scripted;
    const char* anim;
    const char* subObject; // a sub-object switched on or off; null for none
    // Read only when subObject is set.
    bool subObjectOn;
    Extra extra[2];
    float scale; // 0: none
    // Added to the anchor's position in Draw, as plain offsets that the scale above does not
    // touch.
    float dx, dy;
    // Bit p stands for part p: 1 is the body alone, 3 the body and the first extra, 7 the body and
    // both extras. The kOnibi rows have 0 because Draw changes their materials itself.
    u8 shaded; // a bit per part that gets the met or unmet shading
    u8 flags;
};

const Extra kNoExtra = {nullptr, false, nullptr, nullptr};
const Extra kBall = {"prop_BullyBall", false, nullptr, "z_BL1_Ball"};
const Extra kBroom = {"prop_ninjabroom", false, nullptr, "z_NN3_Broomstick01"};
const Extra kHat = {"prop_ninjahat", false, nullptr, "z_NN3_Hat"};
// With a null node the loop over carried parts in Draw passes it by, so its row needs kCanoeFront
// to have it animated and drawn.
const Extra kCanoeFrontPart = {"A_CannibalCanoeFront", true, "idle01", nullptr};

// clang-format off
const EnemyKind kKinds[] = {
    {0, "a_Bully01", true, "idle01", "m_BL1_Sunnies", false, {kBall, kNoExtra}, 0, 0, 0, 3, kPlainSkin},
    {0, "a_Bully01", true, "idle01", "m_BL1_Sunnies", true, {kBall, kNoExtra}, 0, 0, 0, 3, 0},
    {1, "a_Ninja03", true, "idle01", nullptr, false, {kBroom, kNoExtra}, 0, 0, 0, 3, 0},
    {1, "a_Onibi", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 0, kOnibi},
    {1, "a_Sumo", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {1, "a_Ninja03", true, "idle01", nullptr, false, {kBroom, kHat}, 0, 0, 0, 7, 0},
    {1, "A_StaticNINJA01", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {2, "a_Ninja01", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {2, "a_Onibi", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 0, kOnibi},
    {2, "a_Ninja03", true, "idle01", nullptr, false, {kBroom, kHat}, 0, 0, 0, 7, 0},
    {2, "a_ZorVan", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {3, "a_ZorVan", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {3, "a_Tavik", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {4, "a_Cannibal", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {4, "prop_Tree_venus", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.6f, 0, 0, 1, 0},
    {4, "a_CannibalCanoe", true, "PaddleSlow01", nullptr, false, {kCanoeFrontPart, kNoExtra}, 0, 0, 0, 3, kHideCollision | kCanoeFront},
    {4, "a_croc_Frogger", true, "swim02", "c_crF_Head", false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {4, "a_CannibalCanoe", true, "PaddleFast01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, kHideCollision},
    {4, "a_Witchdoctor", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {5, "a_LavaDragon", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.6f, 0, 0, 1, 0},
    {5, "prop_Tree_venus", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.6f, 0, 0, 1, 0},
    {6, "a_MsBraskFire", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.7f, 0, 0, 1, 0},
    {7, "a_Pirate01", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {7, "a_Pirate02", true, "Idle04", nullptr, false, {kNoExtra, kNoExtra}, 0.9f, 0, 0, 1, 0},
    {7, "a_Parrot", true, "Fly01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 40, 1, 0},
    {7, "A_Seagull", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 30, 1, 0},
    {7, "a_Sailfish", true, "swim01", nullptr, false, {kNoExtra, kNoExtra}, 0.6f, 0, 0, 1, 0},
    {7, "a_STATICPirate01", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {8, "a_KillerWhale", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.35f, 0, 50, 1, 0},
    {8, "a_CuttleFish", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.42f, 0, 70, 1, 0},
    {8, "prop_OctopusBody", true, "idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.011f, 0, 70, 1, kHideCollision},
    {8, "prop_bouncingmine", false, nullptr, nullptr, false, {kNoExtra, kNoExtra}, 0.25f, 0, 70, 1, kHideCollision},
    {8, "prop_sonicmine", false, nullptr, nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, kHideCollision},
    {9, "a_Mirel", true, "Walk01", nullptr, false, {kNoExtra, kNoExtra}, 0.45f, 30, 0, 1, 0},
    {9, "a_Gorbin", true, "idle03", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
    {10, "a_SecurityBot", true, "Idle02", nullptr, false, {kNoExtra, kNoExtra}, 0.9f, 0, 0, 1, 0},
    {10, "a_ScienceBot", true, "idle02", nullptr, false, {kNoExtra, kNoExtra}, 0.9f, 0, 0, 1, 0},
    {11, "a_SecurityBotSki", true, "Idle01", nullptr, false, {kNoExtra, kNoExtra}, 0.9f, 0, 0, 1, 0},
    {12, "a_VexoBot", true, "Walk01", nullptr, false, {kNoExtra, kNoExtra}, 0.5f, -30, 0, 1, 0},
    {12, "a_ProfVexotus", true, "idle02", nullptr, false, {kNoExtra, kNoExtra}, 0, 0, 0, 1, 0},
};
// clang-format on
const int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));

// The row of kind i of a level; null outside the level's list.
const EnemyKind* Kind(int level, int i) {
    int k = 0;
    for (const EnemyKind& row : kKinds) {
        if (row.level != level) continue;
        // k counts just the rows of this level. Kind(1, 2) skips the two rows of level 0, passes
        // two of level 1 and returns "a_Sumo". A negative i never matches and ends in null.
        if (k++ == i) return &row;
    }
    return nullptr;
}

// Makes one part of a slot. A scripted part gets both pointers, its model being the one its script
// holds; a plain part gets a model and no script. FreeResources relies on that difference. No name
// gives an empty part, which is how unused extras are stored.
PauseEnemyPart MakePart(const char* name, bool scripted, const char* anim) {
    PauseEnemyPart part = {nullptr, nullptr};
    if (!name) return part;
    if (scripted) {
        part.script = PausePage_CreateScript(name);
        part.model = part.script ? part.script->model : nullptr;
        PausePage_PlayAnim(part.script, anim);
    } else {
        part.model = PausePage_CreateModel(name, nullptr);
    }
    return part;
}

// Every material of every sub-object takes a render type.
void SetMaterialTypes(Model* model, int type) {
    // The earlier types are not kept, so a caller that wants a temporary change has to set the
    // type again afterwards.
    for (int s = 0; s < model->GetNmbrOfSubObjects(); s++)
        for (int k = 0; k < model->GetNmbrOfSubObjectMaterials(s); k++)
            if (Material* m = model->GetSubObjectMaterial(s, k)) m->type = type;
}

// Left is tested first and wins when both directions are pressed.
int Direction() {
    if (UIControls_DirectionPressed(kFrontEndLeft)) return -1;
    if (UIControls_DirectionPressed(kFrontEndRight)) return 1;
    return 0;
}
} // namespace

// Counts table rows, loaded or not, whereas the screen's own count covers the slots it has filled.
int PauseEnemy_Count(int level) {
    int n = 0;
    for (int i = 0; i < kKindCount; i++)
        n += kKinds[i].level == level ? 1 : 0;
    return n;
}

UI_DESCRIPTOR_DEFINE(PauseEnemyInfoScreen, &UIScreen::descriptor);

// Clears the pointers without destroying anything, so loaded parts have to go through
// FreeResources first.
void PauseEnemyInfoScreen::Init() {
    UIScreen::Init();
    // LoadResources picks its rows by this level, so it has to be set before loading.
    level = PausePage_Level(this);
    index = 0;
    count = 0;
    for (auto& slot : slots)
        for (PauseEnemyPart& p : slot)
            p = PauseEnemyPart{nullptr, nullptr};
    modelAnchor = nullptr;
    heading = description = nullptr;
    notMetNote = nullptr;
    skinMaterial = nullptr;
    skinTexture = nullptr;
}

// Builds the models for the whole level at once, slot i holding row i, so that turning the page in
// Update only changes the index. It stops at the end of the level's rows or of the slots,
// whichever comes first.
void PauseEnemyInfoScreen::LoadResources() {
    UIContainer::LoadResources();
    count = 0;
    for (int i = 0; i < kPauseEnemySlots; i++) {
        const EnemyKind* kind = Kind(level, i);
        // Kind gives null only past the level's last row, so no later slot could be filled either.
        if (!kind) break;
        PauseEnemyPart* slot = slots[i];
        slot[0] = MakePart(kind->name, kind->scripted, kind->anim);
        if (Model* body = slot[0].model) {
            // This is how one model serves two rows: both kinds of level 0 are "a_Bully01", with
            // "m_BL1_Sunnies" off for the first and on for the second.
            if (kind->subObject) {
                const int s = body->GetSubObjectIndex(kind->subObject);
                if (s >= 0)
                    body->EnableSubObject(s, kind->subObjectOn);
                else
                    OrnIni::Warning(Str_Printf("pause: \"%s\" has no sub-object \"%s\"", kind->name,
                                               kind->subObject));
            }
            if (kind->flags & kHideCollision) Hud_HideCollision(body);
        }
        for (int e = 0; e < 2; e++) {
            const Extra& x = kind->extra[e];
            slot[e + 1] = MakePart(x.name, x.scripted, x.anim);
            Model* body = slot[0].model;
            // A missing node is only reported here. The part stays loaded, and Draw looks the node
            // up again and leaves the part out.
            if (x.name && x.node && body &&
                !(body->animation && body->animation->GetNodeIndex(x.node) >= 0))
                OrnIni::Warning(Str_Printf("pause: \"%s\" has no node \"%s\"", kind->name, x.node));
        }
        // Counted even when the body's model could not be made, so that the indices still match
        // the texts and the flags.
        count = i + 1;
    }
    if (level == kLevelW1a) {
        // The bullies' skin belongs to the level's bullies; the page only looks it up.
        skinMaterial = Material::Find("a_bully");
        if (!skinMaterial)
            OrnIni::Warning("pause: no material \"a_bully\"; the bullies keep their skin");
        // This texture is the screen's own and is destroyed in FreeResources, unlike the material,
        // which is merely forgotten there.
        skinTexture = Texture::Create("a_bully2");
    }
}

void PauseEnemyInfoScreen::FreeResources() {
    UIContainer::FreeResources();
    for (auto& slot : slots) {
        for (PauseEnemyPart& p : slot) {
            // A scripted part's model was taken from its script, so the script alone is destroyed.
            // The model is destroyed directly only where there is no script.
            if (p.script)
                p.script->Destroy();
            else if (p.model)
                p.model->Destroy();
            p = PauseEnemyPart{nullptr, nullptr};
        }
    }
    if (skinTexture) skinTexture->Destroy();
    skinMaterial = nullptr;
    skinTexture = nullptr;
    // With no kinds counted, Update returns early and Draw shows no model, so neither touches the
    // emptied slots.
    count = 0;
}

void PauseEnemyInfoScreen::Resolve() {
    UIScreen::Resolve();
    heading = PausePage_Find<UIText>(this, "Txt_Heading");
    description = PausePage_Find<UIText>(this, "Txt_Desc");
    modelAnchor = PausePage_Find<UIContainer>(this, "Anm_Enemy");
    notMetNote = FindChild("Txt_NotMet");
}

// Sets the heading and description of the current kind. With checkMet an unmet kind loses its
// description, and the -1 set for it is also what Draw looks for when it decides on the Onibi's
// silhouette.
void PauseEnemyInfoScreen::SetTexts(bool checkMet) {
    if (level < 0) return;
    PauseText_SetString(heading, kHeadings + 10 * level + index);
    PauseText_SetString(description, kDescriptions + 10 * level + index);
    // The flags are spaced by 8 per level, not by 10 as the texts are: row 3 of level 2 is flag
    // 19. A ninth row in a level would share its flag with the first row of the next.
    const bool unmet = checkMet && !gb.gameStateData.GetEnemyEncountered(8 * level + index);
    if (unmet) PauseText_SetString(description, -1);
    // The layout's note says why a silhouette has no description.
    if (notMetNote) PausePage_Show(notMetNote, unmet);
}

// Fills the texts at once, so they are right before the first Update.
void PauseEnemyInfoScreen::OnEnter() {
    UIScreen::OnEnter();
    SetTexts(true);
}

// Moves the index first, so that the texts, the shading and the animation of this frame belong to
// the same kind, the one Draw then shows.
void PauseEnemyInfoScreen::Update() {
    UIScreen::Update();
    if (count <= 0) return;
    // Adding count keeps the left side of % from going negative: with 5 kinds, left from index 0
    // gives (0 - 1 + 5) % 5 = 4, and right from 4 gives 0.
    if (const int d = Direction()) index = (index + d + count) % count;
    SetTexts(true);
    const EnemyKind* kind = Kind(level, index);
    if (!kind) return;
    const bool met = gb.gameStateData.GetEnemyEncountered(8 * level + index);
    PauseEnemyPart* slot = slots[index];
    // Shading is applied again on each update, so it follows both the page and a change of the
    // flag.
    for (int p = 0; p < kPauseEnemyParts; p++)
        if (kind->shaded & (1 << p)) PausePage_Shade(slot[p].model, met, 0.0f);
    PausePage_Animate(slot[0].script, slot[0].model);
    // The canoe's front is a scripted part with an animation of its own, so it has to be advanced
    // beside the body. The other extras have no script and just follow their nodes.
    if (kind->flags & kCanoeFront) PausePage_Animate(slot[1].script, slot[1].model);
}

// Draws the layout's children, then the current kind as a 3D model at the anchor. The orthographic
// projection is switched off for the model and put back at the end; there is no early return in
// between, so the restore is reached in each case.
void PauseEnemyInfoScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
    const EnemyKind* kind = count > 0 ? Kind(level, index) : nullptr;
    PauseEnemyPart* slot = slots[index];
    OrnVector3 p;
    Model* body = kind ? slot[0].model : nullptr;
    const bool was2D = PausePage_OrthoOff();
    if (body && PausePage_AnchorPoint(modelAnchor, context, kDepth, false, &p)) {
        Matrix m = Matrix::identity;
        // A scale of 0 means the row asks for none, and the matrix stays at identity size.
        if (kind->scale > 0.0f) m.Scale4x3(&m, kind->scale);
        p.x += kind->dx;
        p.y += kind->dy;
        m.Translate(&m, p);
        // Row 3 of the matrix holds the position, so this lifts the model by 50 and has to come
        // after Translate.
        if (kind->flags & kOnibi) m.m[3][1] += 50.0f;
        body->placement = m;
        // Sets the last column to 0, 0, 0, 1, which makes the placement a proper affine matrix
        // whatever the steps above left there.
        for (int r = 0; r < 4; r++)
            body->placement.m[r][3] = r == 3 ? 1.0f : 0.0f;
        // The placement was written directly, so the model has to be told that its world matrices
        // are out of date.
        body->SetLocalToWorldDirty();
        // The reciprocal undoes the scale: 0.5 gives 2. The test also keeps rows with scale 0 from
        // dividing by zero.
        if (kind->scale > 0.0f) body->SetInverseScaleValue(0, 1.0f / kind->scale);
        // The two bullies share the level's skin: kind 0 wears the plain one.
        const bool plainSkin = (kind->flags & kPlainSkin) && skinMaterial;
        // The material is shared, so the alias is cleared just for this one draw and set to the
        // second skin straight after it. The second bully then wears that skin without a flag of
        // its own.
        if (plainSkin) skinMaterial->SetTextureAlias(static_cast<Texture*>(nullptr));
        // Uses the result of SetTexts instead of asking for the flag again.
        const bool silhouette =
            (kind->flags & kOnibi) && description && description->stringId == -1;
        if (silhouette) SetMaterialTypes(body, 4);
        body->Draw(nullptr);
        // Type 3 is set on each material of the body, not the type it had before the draw.
        if (silhouette) SetMaterialTypes(body, 3);
        if (plainSkin) skinMaterial->SetTextureAlias(skinTexture);
        // Carried parts at their nodes, the broom before the hat.
        for (int e = 0; e < 2; e++) {
            Model* part = slot[e + 1].model;
            const char* node = kind->extra[e].node;
            if (!part || !node) continue;
            const int n = body->animation ? body->animation->GetNodeIndex(node) : -1;
            if (n < 0) continue; // reported at load
            // CalculateMatrices takes a list of node indices, here a single one. It starts from
            // the body's placement, so the part follows the body's position and scale, and the
            // placement must already be set.
            const short list[1] = {short(n)};
            Matrix at = Matrix::identity;
            body->animation->CalculateMatrices(&at, 1, list, &body->placement);
            PausePage_DrawAt(part, at, true);
        }
        if ((kind->flags & kCanoeFront) && slot[1].model) {
            const int ref = body->GetRefPointIndex("r_Front");
            if (ref >= 0) {
                // Takes only the position of the reference point. The front part keeps identity
                // rotation and size and stands 10 higher than the point.
                Matrix at = Matrix::identity;
                at.SetTranslation(body->GetRefPointWorldPosition(ref));
                at.m[3][1] += 10.0f;
                PausePage_DrawAt(slot[1].model, at, true);
            }
        }
    }
    PausePage_RestoreOrtho(was2D);
}
