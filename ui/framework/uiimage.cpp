/*
 * Draws a textured quad, and lets one element draw another found by name. Layout lines leave
 * pooled names behind: a texture name is kept, so the material can be made and freed repeatedly,
 * while a reference's name is spent when Resolve turns it into a pointer. Resolve must run once
 * the tree is loaded, or the reference has nothing to draw.
 */
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "ui/framework/uielements.h"

UI_DESCRIPTOR_DEFINE(UIImage, nullptr);
UI_DESCRIPTOR_DEFINE(UIReference, nullptr);

// ---- UIImage ----

void UIImage::Deinit() {
    if (textureName) menuStrings.Remove(textureName);
    textureName = nullptr;
    UIObject::Deinit();
}

bool UIImage::LoadLine(UIDataLine* line) {
    if (line->IsField("texture")) {
        if (textureName) menuStrings.Remove(textureName);
        textureName = menuStrings.Add(line->GetString(0));
        return true;
    }
    return UIObject::LoadLine(line);
}

void UIImage::LoadResources() {
    if (!material && textureName) material = Material::Create(textureName);
}

void UIImage::FreeResources() {
    if (material) material->Destroy();
    material = nullptr;
}

void UIImage::SetUVs(float left, float top, float right, float bottom) {
    u0 = left;
    v0 = top;
    u1 = right;
    v1 = bottom;
}

void UIImage::Draw(RenderContext* context) {
    RenderContext own(context, &attributes);
    const float w = attributes.width, h = attributes.height;
    const int hp = UI_HorizontalPart(attributes.alignment);
    const int vp = UI_VerticalPart(attributes.alignment);
    // The alignment moves the quad around the element's origin: width 100 and height 40 with
    // centre and bottom give x from -50 to 50 and y from -40 to 0.
    const float x0 = hp == 0 ? 0.0f : hp == 1 ? -w * 0.5f : -w;
    const float y0 = vp == 0 ? 0.0f : vp == 1 ? -h * 0.5f : -h;
    DrawQuad(own, x0, y0, x0 + w, y0 + h);
}

void UIImage::DrawQuad(const RenderContext& own, float x0, float y0, float x1, float y1) const {
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
    OrnSetMatrix(own.matrix);
    OrnPrimitive(kOrnPrimStrip, 1);
    OrnSetColour(own.colour);
    // Strip order is top left, top right, bottom left, bottom right, so the two triangles share
    // the middle two corners.
    OrnBegin(4);
    OrnSetTexCoord1(u0, v0);
    OrnSetPosition(x0, y0, 0.0f);
    OrnSetTexCoord1(u1, v0);
    OrnSetPosition(x1, y0, 0.0f);
    OrnSetTexCoord1(u0, v1);
    OrnSetPosition(x0, y1, 0.0f);
    OrnSetTexCoord1(u1, v1);
    OrnSetPosition(x1, y1, 0.0f);
    OrnEnd();
}

// ---- UIReference ----

void UIReference::Deinit() {
    if (targetName) menuStrings.Remove(targetName);
    targetName = nullptr;
    UIObject::Deinit();
}

bool UIReference::LoadLine(UIDataLine* line) {
    if (line->IsField("target")) {
        if (targetName) menuStrings.Remove(targetName);
        targetName = menuStrings.Add(line->GetString(0));
        return true;
    }
    return UIObject::LoadLine(line);
}

void UIReference::Resolve() {
    if (!targetName) return;
    // A name that is not found leaves the target null, and the name is given up either way, so a
    // second call changes nothing.
    target = Find(targetName);
    menuStrings.Remove(targetName);
    targetName = nullptr;
}

void UIReference::Draw(RenderContext* context) {
    // The guard stops a reference that reaches itself through its target.
    if (!target || drawing) return;
    drawing = 1;
    // The target is drawn with this element's transform and colour, not those of its own parent,
    // and its bVisible is not asked here.
    RenderContext own(context, &attributes);
    target->Draw(&own);
    drawing = 0;
}
