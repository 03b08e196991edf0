// The screen-space light system's draw: its particles' positions are points of the 640 x 512
// screen, drawn over the picture with neither depth compare nor depth write, and everything
// the draw changes is put back afterwards.
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/effects/gameparticles.h"

namespace {
const float kScreenWidth = 640.0f;
const float kScreenHeight = 512.0f;
} // namespace

void Light2DParticleSystem::Draw() {
    Material* material = Descriptor() ? Descriptor()->material : nullptr;
    u32 oldFlags = material ? material->flags : 0;
    // Dirty, so that the material's state is sent again with the changed bits (and again
    // after they are put back).
    if (material) material->flags |= kMaterialNoZTest | kMaterialDirty;
    View* view = View::pCurrentView;
    if (!view) {
        OrnBaseParticleSystem::Draw();
        if (material) material->flags = oldFlags | kMaterialDirty;
        return;
    }
    bool oldDepthWrite = view->depthWriteDisabled;
    view->depthWriteDisabled = true;
    Matrix oldCamera = view->cameraMatrix;
    view->cameraMatrix.SetIdentity();
    view->Use();
    bool wasOrtho = view->SetOrtho(true, kScreenWidth, kScreenHeight);
    OrnBaseParticleSystem::Draw();
    view->SetOrtho(wasOrtho, kScreenWidth, kScreenHeight);
    view->cameraMatrix = oldCamera;
    view->CalcMatrices();
    view->SetLocalToWorldMatrix(nullptr);
    if (material) material->flags = oldFlags | kMaterialDirty;
    view->depthWriteDisabled = oldDepthWrite;
}
