// The hero's icons and effects over his head: the scripts they play (made by name, stepped on
// their own models), and the 3D pass that draws the shield, the action icon with its atoms, the
// controller icon of clinging figures and the arrow to a target.
#include <cmath>

#include "console/gx/gx.h"
#include "console/os/os.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

// ---- the scripts ----

OrnAnimScript* Dorvin::MakeIcon(const char* model, const char* anim) {
    OrnAnimScript* s = OrnAnimScript::Create(model);
    if (!s) {
        OSReport("Warning: Dorvin: no \"%s\"; its effect is skipped\n", model);
        return nullptr;
    }
    // Prelit: the icons carry their shading in their vertex colours.
    if (s->model) s->model->SetRenderTypeOverride(3);
    if (anim)
        if (OrnAnim* a = s->GetAnim(anim)) s->SetAnim(a, 1.0f, 0.0f, 0);
    return s;
}

void Dorvin::DestroyIcon(OrnAnimScript*& s) {
    if (s) s->Destroy();
    s = nullptr;
}

void Dorvin::AnimateIcon(OrnAnimScript* s) {
    if (s && s->model && s->model->animation) s->Animate(s->model->animation, -1);
}

// ---- the icons over the head ----

namespace {

// Level "w5b" shows the action icon higher and larger.
const float kActionIconHeight = 150.0f;
const float kActionIconHeightW5b = 200.0f;
const float kActionIconScale = 0.3f;
const float kActionIconScaleW5b = 0.5f;
const float kControllerIconHeight = 180.0f;
const float kControllerIconScale = 0.15f;
const float kArrowIconHeight = 185.0f;
const float kArrowTargetHeight = 50.0f;

// Places an icon's model: turned by pitch then yaw, scaled, at `at`.
void PlaceIcon(Model* m, const OrnVector3& at, float pitch, float yaw, float scale) {
    Matrix r;
    r.SetIdentity();
    r.SetRotationPYR(OrnVector3(pitch, yaw, 0.0f));
    Matrix out;
    out.Scale(&r, scale);
    out.SetTranslation(at);
    m->placement = out;
    m->SetLocalToWorldDirty();
}

const float kAtomSize = 4.0f;
const float kAtomSizeW5b = 8.0f;

// One camera-facing square of half-size `size` at `at`, in the material and colour given, as
// a particle is drawn.
void DrawSprite(Material* material, const OrnVector3& at, float size, const OrnVector4& colour) {
    View* view = View::pCurrentView;
    if (view) view->SetLocalToWorldMatrix(nullptr);
    if (material) material->Use();
    Orn_SetVDMode(kOrnVDColourTex);
    const OrnVector3 x = (view ? view->cameraMatrix.GetXAxis() : OrnVector3(1, 0, 0)) * size;
    const OrnVector3 y = (view ? view->cameraMatrix.GetYAxis() : OrnVector3(0, 1, 0)) * size;
    const u32 packed = OrnParticle_PackColour(colour);
    const OrnVector3 a = y - x, b = y + x;
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    GXPosition3f32(at.x + b.x, at.y + b.y, at.z + b.z);
    GXColor1u32(packed);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(at.x - a.x, at.y - a.y, at.z - a.z);
    GXColor1u32(packed);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(at.x - b.x, at.y - b.y, at.z - b.z);
    GXColor1u32(packed);
    GXTexCoord2f32(0.0f, 1.0f);
    GXPosition3f32(at.x + a.x, at.y + a.y, at.z + a.z);
    GXColor1u32(packed);
    GXTexCoord2f32(0.0f, 0.0f);
    GXEnd();
}

} // namespace

void Dorvin::DrawActionIcon() {
    const OrnVector3 pos = GetPosition();
    if (shield.model && shield.model->colour.w > 0.0f) shield.model->Draw(nullptr);
    const float pitch = gb.camera ? gb.camera->GetPitch() : 0.0f;
    const float yaw = gb.camera ? gb.camera->GetYaw() : 0.0f;
    if (actionIconTime > 0.0f && lifeRings && lifeRings->model) {
        const bool w5b = gb.gameStateData.GetCurrentLevel() == kLevelW5b;
        const float height = w5b ? kActionIconHeightW5b : kActionIconHeight;
        PlaceIcon(lifeRings->model, pos + OrnVector3(0.0f, height, 0.0f), pitch, yaw,
                  w5b ? kActionIconScaleW5b : kActionIconScale);
        lifeRings->model->colour.w = actionIconTime;
        lifeRings->model->Draw(nullptr);
        // The atoms are sprites on the icon's first three nodes.
        if (lifeRings->model->animation) {
            const OrnVector4 colour(actionIconTime, actionIconTime, actionIconTime, 1.0f);
            for (int i = 0; i < 3; i++)
                DrawSprite(atomMaterials[i], lifeRings->model->GetNodeWorldPosition(i),
                           w5b ? kAtomSizeW5b : kAtomSize, colour);
        }
    }
    if (ClingingZorVans() > 0 && controllerIcon && controllerIcon->model) {
        PlaceIcon(controllerIcon->model, pos + OrnVector3(0.0f, kControllerIconHeight, 0.0f), 0.0f,
                  yaw, kControllerIconScale);
        controllerIcon->model->Draw(nullptr);
    }
    if (arrowTarget && arrowIcon && arrowIcon->model) {
        const OrnVector3 from = pos + OrnVector3(0.0f, kArrowIconHeight, 0.0f);
        OrnVector3 to = from;
        if (arrowTarget->matrix) to = arrowTarget->matrix->GetTranslation();
        const OrnVector3 d = to + OrnVector3(0.0f, kArrowTargetHeight, 0.0f) - from;
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        PlaceIcon(arrowIcon->model, from, -std::atan2(d.y, flat), std::atan2(d.x, d.z), 1.0f);
        arrowIcon->model->Draw(nullptr);
    }
}
