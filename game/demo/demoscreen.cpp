/*
 * Draws a set of named materials as tiles over coloured bands. The flag sCreated ties the calls
 * together: the first update makes the materials, drawing waits for that, and destroying clears
 * the flag so that a later update makes them again.
 */
#include "game/demo/demoscreen.h"

#include "engine/render/blitter.h"
#include "engine/render/material.h"

namespace {

const char* const kMaterialNames[] = {"demo_opaque",   "demo_masked", "demo_blended",
                                      "demo_additive", "demo_scroll", "demo_pulse"};
// The count follows the name list, but the layout does not: a seventh tile would start at 500 and
// run past the screen's 512.
enum { kMaterialCount = sizeof(kMaterialNames) / sizeof(kMaterialNames[0]) };

Material* sMaterials[kMaterialCount];
bool sCreated = false;

} // namespace

void DemoScreen_Update() {
    if (sCreated) return;
    sCreated = true;
    for (int i = 0; i < kMaterialCount; i++)
        sMaterials[i] = Material::Create(kMaterialNames[i]);
}

void DemoScreen_Destroy() {
    if (!sCreated) return;
    for (Material*& m : sMaterials) {
        if (m) m->Destroy();
        m = nullptr;
    }
    sCreated = false;
}

void DemoScreen_Draw() {
    if (!sCreated) return;
    // Bands behind the tiles: blended and additive tiles show what lies under them.
    Blitter_UntexturedImage bands[3] = {{0, 0, 640, 512, 0.5f, 0x80301818u},
                                        {0, 200, 640, 240, 0.5f, 0x80C0A060u},
                                        {0, 300, 640, 340, 0.5f, 0x80405080u}};
    bands[0].Draw(3);
    // Three columns and two rows of 160 x 160 tiles in the 640 x 512 screen.
    for (int i = 0; i < kMaterialCount; i++) {
        Material* m = sMaterials[i];
        if (!m) continue;
        // Tile 4 is in column 1, row 1: left 50 + 190 = 240, top 60 + 220 = 280.
        float left = 50.0f + float(i % 3) * 190.0f, top = 60.0f + float(i / 3) * 220.0f;
        Blitter_Image tile = {left,          top,
                              left + 160.0f, top + 160.0f,
                              0.0f,          0.0f,
                              0.0f,          2.0f,
                              2.0f,          {m->colour.x, m->colour.y, m->colour.z, m->colour.w}};
        m->Use();
        tile.Draw(1, 1.0f);
    }
    // Keeps the last tile's material from staying in use for later drawing.
    Material::UseNone(-1);
}
