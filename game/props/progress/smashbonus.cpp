/*
 * Keeps the running smash count and brings the level's one reward into play. LoadDone picks the
 * reward from the saved smash-pickup flag, so at most one of movieCamera and health is set, and it
 * starts disabled. SmashableSmashed counts and, from the last required smash on, uses whichever
 * pointer is set. The required total comes from the global gSmashablesPerLevel table, indexed by
 * the current level.
 */
#include "game/props/progress/smashbonus.h"

#include "engine/core/str.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/hud/hud.h"
#include "game/hud/hudsmashbonusface.h"
#include "game/triggers/eventmessage.h"

const char* const kSmashRewardMovieCamera = "MovieCameraBonus";
const char* const kSmashRewardHealth = "HealthBonus";

namespace {
const HudSliders kHudSmashSlider = HUD_SMASHABLES;
const float kRaiseW5b = 600.0f;
const float kRaise = 50.0f;

// The pickup rows whose props may be a smash reward.
const char* const kRewardRows[] = {"CLS_MovieCamera", "CLS_HealthPickup", "CLS_Collectable"};

// Without a scene manager the answer is false, so SmashableSmashed goes on to place the reward.
bool InPlay(OrnProp* prop) {
    return gb.sceneManager && gb.sceneManager->IsActive(prop->groupMask);
}
} // namespace

OrnProp* SmashBonus_AsReward(OrnProp* prop) {
    const OrnPropCreationTable* row =
        prop && prop->descriptor ? prop->descriptor->creationRow : nullptr;
    if (!row || !row->key) return nullptr;
    for (const char* key : kRewardRows)
        if (Str_CompareIgnoreCase(row->key, key) == 0) return prop;
    return nullptr;
}

void SmashBonusController::Init() {
    OrnProp::Init();
    count = 0;
    movieCamera = nullptr;
    health = nullptr;
    lastPosition = OrnVector3(0.0f, 0.0f, 0.0f);
}

void SmashBonusController::LoadDone() {
    OrnProp::LoadDone();
    OrnSceneManager* scene = gb.sceneManager;
    const int level = gb.gameStateData.GetCurrentLevel();
    if (gb.gameStateData.GetSmashPickupCollected(level)) {
        health = SmashBonus_AsReward(scene ? scene->CreateProp(kSmashRewardHealth) : nullptr);
        // A level without the reward type has no reward to hide.
        if (health) {
            OrnMessage hide{kMsgDeactivate};
            health->Message(&hide);
            health->Disable();
        }
        movieCamera = nullptr;
    } else {
        movieCamera =
            SmashBonus_AsReward(scene ? scene->CreateProp(kSmashRewardMovieCamera) : nullptr);
        if (movieCamera) movieCamera->Disable();
        health = nullptr;
    }
}

void SmashBonusController::Update() {
    OrnProp::Update();
}

// With a total of 20, smashes 1 to 19 only count and slide the HUD on. If the 20th happens at y =
// 10, the reward goes to y = 60, or to y = 610 in kLevelW5b. A total of 0 gives no reward at any
// count.
void SmashBonusController::SmashableSmashed(const OrnVector3& position) {
    count++;
    lastPosition = position;
    FrontEnd_Hud_SlideOn(kHudSmashSlider, true);
    const int level = gb.gameStateData.GetCurrentLevel();
    const int total = gSmashablesPerLevel[level];
    if (total == 0 || count < total) return;
    lastPosition.y += level == kLevelW5b ? kRaiseW5b : kRaise;
    if (movieCamera) {
        // A reward already in play stays where it is.
        if (InPlay(movieCamera)) return;
        // The position is set before the activate message, so the pickup is already in its new
        // place when it handles it.
        if (movieCamera->matrix) movieCamera->matrix->SetTranslation(lastPosition);
        OrnMessage activate{kMsgActivate};
        movieCamera->Message(&activate);
        movieCamera->Enable();
        return;
    }
    // The health bonus comes back into play at the last smash.
    if (health && !InPlay(health))
        if (Collectable* pickup = dynamic_cast<Collectable*>(health)) {
            // A prop from any of the three pickup rows passes SmashBonus_AsReward, so the cast
            // decides whether it can be restarted; one that is no Collectable stays out of play.
            pickup->restartPos = lastPosition;
            pickup->Restart();
        }
}

int SmashBonus_Count() {
    // Without a smash-bonus controller nothing has been counted.
    return gb.smashBonusController ? gb.smashBonusController->count : 0;
}
