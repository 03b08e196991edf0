// The font pages' materials. The material module is not part of the engine yet: until it
// is, a page has no material and its glyphs are drawn with plain vertex colour.
// MATERIALS: when Material exists, FontMaterial_Create becomes:
//     s32 filter = gOrnDefaults[8].i;  gOrnDefaults[8].i = 1;
//     Material* m = Material::Create(name);  gOrnDefaults[8].i = filter;
//     if (m) { m->flags |= 0x2 | 0x4; m->alphaRef = 0.5f; }  (clamped in u and v)
//     return m;
// FontMaterial_Destroy calls m->Destroy() and FontMaterial_Use calls m->Use().
#include "engine/platform/font.h"
#include "engine/render/view.h"

Material* FontMaterial_Create(const char* name) {
    (void)name;
    return nullptr;
}

void FontMaterial_Destroy(Material* material) {
    (void)material;
}

void FontMaterial_Use(Material* material) {
    (void)material;
    View_UseNoMaterial();
}
