// How the hero's duplicate looks: his figure with his own materials textured with a scrolling
// matrix texture, slightly see-through, growing in with a wobble and flickering out in the
// last third of its life, with 17 green glow squares on its joints that turn with the frames;
// and the burst of light from the same points when it dies with time left.
#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/dorvinduplicate.h"
#include "game/gadgets/weapon.h"
#include "game/physics/gametools.h"

namespace {

struct GlowRow {
    const char* node;
    float size;
    float lift;
    float offsetY;
};
const GlowRow kGlowRows[DorvinDuplicate::kGlowCount] = {
    {"hair_02", 30.0f, 20.0f, 0.0f},   {"hair_base", 50.0f, 20.0f, 0.0f},
    {"head", 100.0f, 20.0f, 30.0f},    {"bicep_L", 20.0f, 20.0f, 0.0f},
    {"bicep_R", 20.0f, 20.0f, 0.0f},   {"forearm_L", 20.0f, 20.0f, 0.0f},
    {"forearm_R", 20.0f, 20.0f, 0.0f}, {"hand_L", 20.0f, 20.0f, 0.0f},
    {"hand_R", 20.0f, 20.0f, 0.0f},    {"chest", 40.0f, 20.0f, 0.0f},
    {"pelvis", 40.0f, 20.0f, 0.0f},    {"thigh_L", 20.0f, 10.0f, 0.0f},
    {"thigh_R", 20.0f, 10.0f, 0.0f},   {"calf_L", 20.0f, 5.0f, 0.0f},
    {"calf_R", 20.0f, 5.0f, 0.0f},     {"foot_L", 20.0f, 5.0f, 0.0f},
    {"foot_R", 20.0f, 5.0f, 0.0f},
};

// The material bit with which a material chooses its face culling itself.
const u32 kOwnCullingBit = 0x800u;
// Opacity while well alive, and the flicker's base and random part in the last third.
const float kOpacity = 0.9f;
const float kFlickerBase = 0.5f;
const float kFlickerRandom = 0.4f;
// The texture scroll per drawn frame and the texture's repeats over the body.
const float kScrollStep = 0.0125f;
const float kTextureRepeats = 3.0f;
// Light: the glows' and the burst's colour.
const OrnVector4 kGlowColour(0.5f, 1.0f, 0.5f, 1.0f);
const float kBurstSpeed = 100.0f;
// The growth's wobble: each axis between 0.75 and 1.25 of the growing size.
const float kWobbleBase = 0.75f;
const float kWobbleDepth = 0.25f;

const char* MaterialName(const Material* m) {
    return m ? m->name : "(none)";
}

} // namespace

void DorvinDuplicate::FillGlows() {
    for (int i = 0; i < kGlowCount; i++) {
        const GlowRow& row = kGlowRows[i];
        Glow& g = glows[i];
        g.node = model ? Tools_GetMatchingNodeIndex(model, row.node) : kNoNode;
        g.size = row.size;
        g.lift = row.lift;
        g.offset = OrnVector4(0.0f, row.offsetY, 0.0f, 0.0f);
        if (model && g.node == kNoNode)
            OSReport("Warning: DorvinDuplicate: the body has no node \"%s\"; its glow is left "
                     "out\n",
                     row.node);
    }
}

void DorvinDuplicate::CreateMaterials() {
    glowMaterial = Material::Create("fx_LightParticle");
    const Character* hero = gb.HeroCharacter();
    Model* heroModel = hero ? hero->model : nullptr;
    if (!heroModel && materialCount > 0)
        OSReport("Warning: DorvinDuplicate: no hero in the level; the body keeps its own "
                 "materials\n");
    const int heroCount = heroModel && heroModel->Data() && heroModel->GetNmbrOfSubObjects() > 0
                              ? heroModel->GetNmbrOfSubObjectMaterials(0)
                              : 0;
    for (int i = 0; i < materialCount; i++) {
        effectMaterials[i] = Material::Create("fx_Matrix");
        const Material* own = i < heroCount ? heroModel->GetSubObjectMaterial(0, i) : nullptr;
        bodyMaterials[i] = own ? Material::Find(own->name) : nullptr;
        if (heroModel && !bodyMaterials[i])
            OSReport("Warning: DorvinDuplicate: body material %d (%s) is not loaded; it is "
                     "skipped\n",
                     i, MaterialName(own));
    }
}

void DorvinDuplicate::DestroyMaterials() {
    if (glowMaterial) glowMaterial->Destroy();
    glowMaterial = nullptr;
    for (int i = 0; i < kMaxMaterials; i++) {
        if (effectMaterials[i]) effectMaterials[i]->Destroy();
        effectMaterials[i] = bodyMaterials[i] = nullptr;
    }
}

// ---- the growth ----

void DorvinDuplicate::SpawnWobbleUpdate() {
    const float dt = gUpdateTimeDelta;
    spawnTimer -= dt;
    if (spawnTimer > 0.0f) {
        const float k = 2.0f * spawnTimer;
        spawnPhase.x += k;
        spawnPhase.y -= k;
        spawnPhase.z += k;
        const float s = 1.0f - spawnTimer;
        spawnScale.x = s * (kWobbleBase + kWobbleDepth * (1.0f + std::sin(spawnPhase.x)));
        spawnScale.y = s * (kWobbleBase + kWobbleDepth * (1.0f + std::sin(spawnPhase.y)));
        spawnScale.z = s * (kWobbleBase + kWobbleDepth * (1.0f + std::sin(spawnPhase.z)));
        return;
    }
    if (spawnScale.x == 1.0f && spawnScale.y == 1.0f && spawnScale.z == 1.0f) return;
    spawnTimer = 0.0f;
    const float a = std::min(1.0f, dt);
    for (float* s : {&spawnScale.x, &spawnScale.y, &spawnScale.z}) {
        float eased = *s + (1.0f - *s) * a;
        eased = eased + (1.0f - eased) * a;
        // In single precision the ease stops short of 1 once a step is below half a unit of
        // the last place: where it no longer moves, it has arrived.
        *s = eased == *s ? 1.0f : eased;
    }
}

// ---- the burst ----

bool DorvinDuplicate::GlowPoint(const Glow& g, OrnVector3* point, Matrix* node) {
    if (!model || !model->animation || g.node == kNoNode ||
        g.node >= model->animation->GetNmbrOfNodes())
        return false;
    const short n = short(g.node);
    model->animation->CalculateMatrices(node, 1, &n, &model->placement);
    *point = model->GetNodeWorldPosition(g.node) + node->GetXAxis() * g.offset.x +
             node->GetYAxis() * g.offset.y + node->GetZAxis() * g.offset.z;
    return true;
}

void DorvinDuplicate::SpawnDeathParticles() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!(lifeLeft > 0.0f) || !lights) return;
    for (const Glow& g : glows) {
        OrnVector3 at;
        Matrix node;
        if (!GlowPoint(g, &at, &node)) continue;
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        OrnVector3 v;
        v.x = OrnRand_Float(&viewSeed, -kBurstSpeed, kBurstSpeed);
        v.y = OrnRand_Float(&viewSeed, -kBurstSpeed, kBurstSpeed);
        v.z = OrnRand_Float(&viewSeed, -kBurstSpeed, kBurstSpeed);
        const float spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
        Weapon_FillLightParticle(p, at, kGlowColour, rotation, g.size / 10.0f, v, spin);
    }
}

// ---- the draw ----

void DorvinDuplicate::Draw() {
    if (!model) return;
    const int count = std::min(materialCount, int(kMaxMaterials));
    // 1. The matrix texture on the hero's materials, which also choose their culling no more.
    for (int i = 0; i < count; i++) {
        if (!bodyMaterials[i]) continue;
        if (effectMaterials[i]) bodyMaterials[i]->SetTextureAlias(effectMaterials[i]);
        bodyMaterials[i]->flags &= ~kOwnCullingBit;
    }
    // 2. Opacity, flickering in the last third of the life.
    float opacity = kOpacity;
    const float third = lifeSpan / 3.0f;
    if (lifeLeft <= third) {
        const float r = OrnRand_Float(&viewSeed, 0.0f, kFlickerRandom);
        opacity = third > 0.0f ? (lifeLeft / third) * (kFlickerBase + r) : 0.0f;
    }
    model->colour.w = opacity;
    // 3. and 4. The scroll, three repeats over the body.
    ur += kScrollStep;
    if (ur > 1.0f) ur -= 1.0f;
    Matrix saved[kMaxMaterials];
    for (int i = 0; i < count; i++) {
        if (!bodyMaterials[i]) continue;
        saved[i] = bodyMaterials[i]->textureMatrix;
        Matrix& t = bodyMaterials[i]->textureMatrix;
        t.SetIdentity();
        t.SetTranslation(OrnVector3(0.0f, ur, 0.0f));
        t.Scale(&t, kTextureRepeats);
    }
    // 5. and 6. The body at its growing size.
    const Matrix placement = model->placement;
    model->placement.Scale(&model->placement, spawnScale);
    model->SetLocalToWorldDirty();
    model->Draw(nullptr);
    // 7. The hero's materials as they were.
    for (int i = 0; i < count; i++) {
        if (!bodyMaterials[i]) continue;
        bodyMaterials[i]->textureMatrix = saved[i];
        bodyMaterials[i]->SetTextureAlias(static_cast<Texture*>(nullptr));
    }
    // 8. The glows, placed from the scaled body.
    DrawGlows(opacity);
    // 9.
    model->placement = placement;
    model->SetLocalToWorldDirty();
}

void DorvinDuplicate::DrawGlows(float opacity) {
    // The camera's right, up and back axes in the world, from the inverse of its matrix.
    Matrix toWorld = Matrix::identity;
    if (View* view = gb.view) toWorld.Inverse(&view->cameraMatrix);
    const OrnVector3 x = toWorld.GetXAxis(), y = toWorld.GetYAxis(), z = toWorld.GetZAxis();
    Matrix roll;
    roll.SetIdentity();
    roll.RotateRoll(&roll, glowAngle);
    const OrnVector3 xr = x * roll.m[0][0] + y * roll.m[0][1];
    const OrnVector3 yr = x * roll.m[1][0] + y * roll.m[1][1];
    if (glowMaterial) glowMaterial->Use();
    for (const Glow& g : glows) {
        OrnVector3 at;
        Matrix node;
        if (!GlowPoint(g, &at, &node)) continue;
        const OrnVector3 c = at + z * g.lift;
        OrnPrimitive(kOrnPrimStrip, 0);
        OrnSetMatrix(Matrix::identity);
        OrnBegin(4);
        const struct {
            float u, v, sx, sy;
        } corners[4] = {{0, 1, -1, 1}, {1, 1, 1, 1}, {0, 0, -1, -1}, {1, 0, 1, -1}};
        for (const auto& k : corners) {
            OrnSetColour(0.5f * opacity, opacity, 0.5f * opacity, opacity);
            OrnSetTexCoord1(k.u, k.v);
            OrnSetPosition(c + (xr * k.sx + yr * k.sy) * g.size);
        }
        OrnEnd();
    }
}
