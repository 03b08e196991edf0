/*
 * Keeps the one current minigame and answers questions about it for the hero, the HUD and the
 * level props, with fixed defaults when there is none. A minigame prop enters through SetProp, and
 * the queries then read its type, status and flags directly, so no copy can fall out of step. The
 * "w5a" HUD materials have their own cycle: InGame_Init creates them, GetHUDMaterial lends them
 * out and InGame_Deinit destroys them. The free functions at the end reach the manager through
 * gb.miniGame and do nothing without a current prop.
 */
#include "game/minigames/minigame.h"

#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hud/hud.h"

namespace {

// The "w5a" HUDs' materials, by slot.
const char* const kHudMaterialNames[MiniGame::kHudMaterials] = {
    "fx_fish_top",    "fx_fish_mid",    "fx_fish_bottom", "fx_pirate01",
    "fx_pirate02",    "fx_fish_bar",    "fx_seagull01",   "white_prim",
    "Prop_battery01", "Prop_battery02", "metal_battery",  "shimmer",
};
// Index of "white_prim" in the table above; it has to move along if the names are reordered.
enum { kHudFlatMaterial = 7 };
const u32 kHudFlatFlags = 0x10 | 0x08; // no depth test, no depth write

} // namespace

MiniGameFace* MiniGame_Face() {
    return gb.miniGame;
}

void MiniGame::Init() {
    // Forgetting a minigame that played leaves no minigame's control scheme behind.
    if (current) Controls_SetMapping();
    // Only the pointer is dropped here: unlike Reset, this leaves the prop's own status as it was.
    current = nullptr;
    showHud = false;
    actionEnabled = true;
}

void MiniGame::InGame_Init() {
    // Cleared before the level test, so that on other levels GetHUDMaterial finds null and
    // InGame_Deinit has nothing to destroy. The old pointers are overwritten without Destroy, so
    // InGame_Deinit has to run between two calls.
    for (Material*& m : hudMaterials)
        m = nullptr;
    if (gb.levelNumber != kLevelW5a) return;
    for (int i = 0; i < kHudMaterials; i++)
        hudMaterials[i] = Material::Create(kHudMaterialNames[i]);
    if (hudMaterials[kHudFlatMaterial]) hudMaterials[kHudFlatMaterial]->flags |= kHudFlatFlags;
}

void MiniGame::InGame_Deinit() {
    for (Material*& m : hudMaterials) {
        if (m) m->Destroy();
        m = nullptr;
    }
}

Material* MiniGame::GetHUDMaterial(int index) const {
    return index >= 0 && index < kHudMaterials ? hudMaterials[index] : nullptr;
}

void MiniGame::Draw5ABox(float left, float top, float right, float bottom, float cornerWidth,
                         float cornerHeight) {
    struct Piece {
        int material;
        float x0, x1, y0, y1, u0, u1, v0, v1;
    };
    // The right-hand pieces swap u0 and u1, which mirrors the left-hand art. With left 100, right
    // 300 and a corner width of 20, the sides cover 100 to 120 and 280 to 300, and the bars fill
    // 120 to 280.
    const float cw = cornerWidth, ch = cornerHeight;
    // Array order is drawing order: sides, corners, then the bars on top. With a corner height of
    // 10 the upper bar runs from top - 2 to top + 6, so it straddles the edge.
    const Piece pieces[] = {
        {1, left, left + cw, top + ch - 1.0f, bottom - ch, 0, 1, 0, 1},
        {1, right - cw, right, top + ch - 1.0f, bottom - ch, 1, 0, 0, 1},
        {1, left, left + cw, top + ch, bottom - ch, 0, 1, 0, 1},
        {1, right - cw, right, top + ch, bottom - ch, 1, 0, 0, 1},
        {0, left, left + cw, top, top + ch, 0, 1, 0, 1},
        {0, right - cw, right, top, top + ch, 1, 0.01f, 0, 1},
        {2, left, left + cw, bottom - ch, bottom, 0, 1, 0, 1},
        {2, right - cw, right, bottom - ch, bottom, 1, 0, 0, 1},
        {3, left + cw, right - cw, top - 0.2f * ch, top + 0.6f * ch, 0, 1, 0, 1},
        {3, left + cw, right - cw, bottom - 0.6f * ch, bottom + 0.2f * ch, 0, 1, 0, 1},
    };
    for (const Piece& p : pieces) {
        // Without the level's materials the box is not drawn.
        Material* material = GetHUDMaterial(p.material);
        if (!material) continue;
        material->Use();
        Blitter_Image image{p.x0, p.y0, p.x1, p.y1, 0.0f, p.u0, p.v0, p.u1, p.v1, {1, 1, 1, 1}};
        image.Draw(1, 1.0f);
    }
}

OrnProp* MiniGame::CurrentProp() const {
    return current;
}

int MiniGame::GetType() const {
    return current ? current->type : kMiniGameNone;
}

MiniGameHudData* MiniGame::GetData() const {
    return current ? current->GetData() : nullptr;
}

// Without a current minigame this gives 0, the same as kMiniGameIdle; GetType tells the two apart.
int MiniGame::GetStatus() const {
    return current ? current->status : 0;
}

bool MiniGame::IsActionEnabled() const {
    return current && actionEnabled && current->status == kMiniGameInZone;
}

bool MiniGame::IsPlaying() const {
    return current && current->status == kMiniGamePlaying;
}

bool MiniGame::WasPlaying() const {
    return current && (current->status == kMiniGameLoseCut || current->status == kMiniGameWinCut ||
                       current->status == kMiniGameQuitCut);
}

// True only until message 80, which sets playedBefore as the intro starts.
bool MiniGame::IsFirstTimeEncountered() const {
    return current && !current->playedBefore;
}

bool MiniGame::CanCancel() const {
    return current && current->canCancel && IsPlaying();
}

// The first prop keeps the place: another one is ignored until null has cleared it.
void MiniGame::SetProp(MiniGameProp* prop) {
    if (!prop) {
        current = nullptr;
        showHud = false;
    } else if (!current) {
        current = prop;
        showHud = false;
    }
}

void MiniGame::Reset() {
    if (!current) return;
    // Only a prop still waiting in its zone goes back to idle; one further along keeps its status.
    if (current->status == kMiniGameInZone) current->status = kMiniGameIdle;
    current = nullptr;
    showHud = false;
}

void MiniGame_DrawHud() {
    MiniGame* manager = gb.miniGame;
    if (!manager || !manager->current) return;
    if (!manager->IsPlaying() && !manager->WasPlaying() && !manager->showHud) return;
    // A windowed cutscene leaves the game in view, so the HUD stays up under it.
    if (Cutscene::IsActive(-1) && !Cutscene::bWindowed) return;
    MiniGameHudData* data = manager->GetData();
    if (!data) return;
    // On the HUD's 640 x 512 page, as the HUD draws.
    const bool was2D = Hud_SetOrtho(true);
    data->DrawHUD(gb.frontEndFont);
    Hud_SetOrtho(was2D);
    Material::UseNone(-1);
}

void MiniGame_SendCurrent(int id) {
    if (!gb.miniGame || !gb.miniGame->current) return;
    OrnMessage message{id};
    // Handled before this returns, and the handler may clear the current minigame, as 86 does.
    gb.miniGame->current->Message(&message);
}
