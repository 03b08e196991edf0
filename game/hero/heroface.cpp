// The hero's and the companion's answers to the floors below theirs: the faces declared in
// the game globals, the camera, the cutscenes and the gadgets.
#include "game/camera/cameraheroface.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/dorvinduplicate.h"
#include "game/gadgets/weapon.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"

Character* GameGlobals::HeroCharacter() const {
    return hero;
}

Character* GameGlobals::CompanionCharacter() const {
    return companion;
}

bool Hero_IsInBubble() {
    return gb.hero && gb.hero->IsInBubble();
}

OrnCollisionInfo* Hero_MountCollisionInfo() {
    return gb.hero && gb.hero->mount ? gb.hero->mount->GetCollisionInfo() : nullptr;
}

OrnProp* Hero_ActiveDuplicate() {
    Dorvin* hero = gb.hero;
    return hero && hero->duplicate && hero->duplicateActive ? hero->duplicate : nullptr;
}

void Hero_TellCutsceneTransition(bool starting) {
    if (!gb.hero) return;
    Message_CutsceneTransition m;
    m.starting = starting;
    gb.hero->Message(&m);
    if (gb.companion) gb.companion->Message(&m);
}

void Hero_UpdateGameCamera() {
    if (gb.hero) gb.hero->UpdateGameCamera();
}

void Hero_Warp(const OrnVector3& pos, float yaw) {
    if (gb.hero) gb.hero->SetPosition(pos, yaw, nullptr);
}

void Companion_Restart() {
    if (gb.companion) gb.companion->Restart();
}

bool Weapon_HeroHidesGadget() {
    return gb.hero && gb.hero->weaponHidden;
}

bool Hero_JumpNewlyPressed(const NyxInput* in) {
    return Dorvin_ButtonNewlyPressed(in, kDorvinJumpButton);
}
