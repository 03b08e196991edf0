// The font pages' materials: created with the module's texture filter (word 8 of the engine
// defaults) at 1 for the call, clamped in both directions, alpha reference 0.5.
#include "engine/core/globals.h"
#include "engine/text/font.h"
#include "engine/render/material.h"
#include "engine/render/view.h"

Material* FontMaterial_Create(const char* name) {
    s32 filter = gOrnDefaults[kOrnDefMaterialFilter].i;
    gOrnDefaults[kOrnDefMaterialFilter].i = 1;
    Material* material = Material::Create(name);
    gOrnDefaults[kOrnDefMaterialFilter].i = filter;
    if (material) {
        material->flags |= kMaterialClampU | kMaterialClampV;
        material->alphaRef = 0.5f;
    }
    return material;
}

void FontMaterial_Destroy(Material* material) {
    if (material) material->Destroy();
}

// A page without a material draws its glyphs in plain vertex colour.
void FontMaterial_Use(Material* material) {
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
}
