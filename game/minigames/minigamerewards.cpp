#include "console/os/os.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/hero/herohudface.h"
#include "game/minigames/minigame.h"

namespace {

// A reward pickup made from its type; a type that is missing (a plain prop) gives none.
Collectable* MakePickup(const char* typeName) {
    OrnSceneManager* scene = gb.sceneManager;
    Collectable* made = scene ? dynamic_cast<Collectable*>(scene->CreateProp(typeName)) : nullptr;
    if (!made) OSReport("MiniGameRewards: no %s type; that reward is left out\n", typeName);
    return made;
}

void Deactivate(Collectable* pickup) {
    if (!pickup) return;
    OrnMessage off{kMsgDeactivate};
    pickup->Message(&off);
}

// Hands a pickup out; its collect event reports "Pickup" (58) to the minigame. The wiring is
// made again here: a pickup made at load resolves its own (empty) event after the minigame.
// Under "trace" the pickup's line is printed as when the hero collects one himself; a part the
// progress data cannot hold stays untaken and prints none.
void Collect(Collectable* pickup, MiniGameProp* owner) {
    if (!pickup) return;
    if (owner) pickup->onCollect.SetTarget(owner, "Pickup");
    pickup->CollectMe();
    const bool weapon = pickup->kind == kKindWeaponPart;
    if ((!weapon && pickup->kind != kKindInventionPiece) ||
        Collectable_IsPartCollected(pickup, weapon))
        Collectable_TraceCollect(*pickup);
}

} // namespace

void MiniGameRewards::Init() {
    winCount = 0;
    isWeaponPart = false;
    partName = nullptr;
    owner = nullptr;
    part = nullptr;
    healthBonus = nullptr;
    candy = nullptr;
}

void MiniGameRewards::LoadDone(MiniGameProp*) {
    if (!partName) return;
    candy = MakePickup("Candy");
    healthBonus = MakePickup("HealthBonus");
}

void MiniGameRewards::Resolve(MiniGameProp* minigame) {
    owner = minigame;
    if (partName) {
        OrnProp* found = gb.sceneManager ? gb.sceneManager->FindProp(partName) : nullptr;
        part = isWeaponPart ? static_cast<Collectable*>(dynamic_cast<WeaponPart*>(found))
                            : static_cast<Collectable*>(dynamic_cast<InventionPiece*>(found));
        if (!part) OSReport("MiniGameRewards: no %s to win; a win hands out nothing\n", partName);
        if (part) {
            part->onCollect.SetTarget(owner, "Pickup");
            if (healthBonus) healthBonus->onCollect.SetTarget(owner, "Pickup");
            if (candy) candy->onCollect.SetTarget(owner, "Pickup");
            Deactivate(healthBonus);
            Deactivate(candy);
            Deactivate(part->GetReplacement());
        }
        if (!IsPartCollected()) {
            gb.gameStateData.SetMinigamePlayed(owner->type, false);
            gb.gameStateData.SetMinigameWinCount(owner->type, 0);
        } else if (part->blipId >= 0) {
            FrontEnd_Radar_ShowBlip(part->blipId, false);
        }
    }
    winCount = gb.gameStateData.GetMinigameWinCount(owner->type);
}

bool MiniGameRewards::IsPartCollected() const {
    return Collectable_IsPartCollected(part, isWeaponPart);
}

void MiniGameRewards::WinEnable() {
    if (!partName || !part) return;
    if (!IsPartCollected()) {
        Collect(part, owner);
    } else if (winCount == 1) {
        Collect(candy, owner);
    } else {
        FrontEnd_Hud_SlideOn(HUD_MINIGAME_BONUS, false);
        Collect(healthBonus, owner);
    }
}
