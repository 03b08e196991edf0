/*
 * Shows 3D models, still or animated by a script, as elements of a 2D page. LoadResources builds
 * the model from the pooled name, which outlives FreeResources so that loading can be repeated.
 * Draw takes the current view out of its 2D mode, converts the element's 2D matrix to a 3D
 * placement, and then restores the camera and the 2D mode for whatever is drawn next.
 */
#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "ui/framework/uielements.h"

UI_DESCRIPTOR_DEFINE(UIModel, nullptr);
// The parent record lets ui_cast<UIModel> accept an animated model as well.
UI_DESCRIPTOR_DEFINE(UIAnimatedModel, &UIModel::descriptor);

// ---- UIModel ----

void UIModel::Deinit() {
    if (modelName) menuStrings.Remove(modelName);
    modelName = nullptr;
    UIObject::Deinit();
}

bool UIModel::LoadLine(UIDataLine* line) {
    if (line->IsField("model")) {
        if (modelName) menuStrings.Remove(modelName);
        modelName = menuStrings.Add(line->GetString(0));
        return true;
    }
    return UIObject::LoadLine(line);
}

// Frames and helper objects of a model ("F_", "C_", "L_" sub-objects) are not drawn in menus.
static void HideHelperSubObjects(Model* model) {
    for (int i = 0; i < model->GetNmbrOfSubObjects(); i++) {
        const char* name = model->GetSubObjectName(i);
        if (!name) continue;
        if (strnicmp(name, "F_", 2) == 0 || strnicmp(name, "C_", 2) == 0 ||
            strnicmp(name, "L_", 2) == 0)
            model->EnableSubObject(i, false);
    }
}

void UIModel::LoadResources() {
    if (model || !modelName) return;
    model = Model::Create(modelName, nullptr);
    if (!model) return;
    model->SetRenderTypeOverride(3);
    HideHelperSubObjects(model);
}

void UIModel::FreeResources() {
    if (model) model->Destroy();
    model = nullptr;
}

void UIModel::Draw(RenderContext* context) {
    View* view = View::pCurrentView;
    if (!model || !view) return;
    // Out of the 2D mode; the camera the page had is put back afterwards, so that a page drawn
    // later with its own camera is not shifted.
    view->SetOrtho(false, 640.0f, 512.0f);
    const Matrix savedCamera = view->cameraMatrix;
    const OrnVector3 savedPosition = view->position, savedTarget = view->target;
    const OrnVector3 savedDirection = view->direction;
    // The model takes the inverse of the scale, so 2 becomes 0.5; a scale of 0 is passed as 1 to
    // avoid the division.
    model->SetInverseScaleValue(-1, attributes.scale != 0.0f ? 1.0f / attributes.scale : 1.0f);
    view->SetCameraLookAt(OrnVector3(0, 0, 0), OrnVector3(0, 0, 1));
    RenderContext own(context, &attributes);
    // From the UI's y-down frame to the 3D y-up frame: F x M x F with F = diag(1, -1, 1, 1).
    Matrix m = own.matrix;
    // Column 1 and then row 1 change sign: m[0][1] and m[1][0] flip once, which reverses a roll,
    // while m[1][1] flips twice and keeps its sign.
    for (int r = 0; r < 4; r++)
        m.m[r][1] = -m.m[r][1];
    for (int c = 0; c < 4; c++)
        m.m[1][c] = -m.m[1][c];
    OrnVector3 placed(0, 0, 0);
    // Depth is 1000 at z 0 and grows by 1000 per unit, so z 0.5 gives 1500. The point found
    // replaces the translation row, whose sign was flipped above.
    view->TransformPoint2Dto3D(own.matrix.m[3][0], own.matrix.m[3][1],
                               1000.0f * (1.0f + own.matrix.m[3][2]), &placed);
    m.m[3][0] = placed.x;
    m.m[3][1] = placed.y;
    m.m[3][2] = placed.z;
    m.m[3][3] = 1.0f;
    model->placement = m;
    model->SetLocalToWorldDirty();
    model->colour = own.colour;
    model->Draw(nullptr);
    Matrix camera = savedCamera;
    view->SetCameraMatrix(&camera);
    view->position = savedPosition;
    view->target = savedTarget;
    view->direction = savedDirection;
    view->SetOrtho(true, 640.0f, 512.0f);
}

// ---- UIAnimatedModel ----

void UIAnimatedModel::LoadResources() {
    if (model || !modelName) return;
    if (!script.Init(modelName)) return;
    // Set before the model is made, so that FreeResources releases the script even when the model
    // cannot be created.
    scriptLoaded = 1;
    model = Model::Create(script.GetMeshName(), script.GetAnimName());
    if (!model) return;
    model->SetRenderTypeOverride(3);
    script.SetAnim(script.GetAnim(0), 1.0f, 0.0f, 0);
}

void UIAnimatedModel::Update() {
    if (model && model->animation && script.current.anim) script.Animate(model->animation, -1);
}

void UIAnimatedModel::FreeResources() {
    UIModel::FreeResources();
    if (scriptLoaded) script.Deinit();
    scriptLoaded = 0;
}
