/*
 * Makes an effect's material by name, or null when it has no texture of either kind, and binds the
 * result for drawing.
 */
#include "game/effects/effectmaterial.h"

#include "console/os/os.h"
#include "engine/render/material.h"

Material* Effects_CreateMaterial(const char* name, const char* who, bool* warned) {
    Material* m = name ? Material::Create(name) : nullptr;
    if (m && (m->texture || m->aliasTexture)) return m;
    // The caller gets null and could not free it later.
    if (m) m->Destroy();
    if (warned && !*warned)
        OSReport("%s: the material %s is missing; drawn without one\n", who,
                 name ? name : "(none)");
    if (warned) *warned = true;
    return nullptr;
}

void Effects_UseMaterial(Material* material) {
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
}
