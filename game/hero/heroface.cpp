// The hero's and the companion's answers to the floors below theirs (the faces declared in
// the game globals, the camera, the cutscenes and the gadgets) and his public face to the
// floors above (game/hero/hero.h).
#include "game/camera/cameraheroface.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/dorvinduplicate.h"
#include "game/gadgets/weapon.h"
#include "game/hero/dorvin.h"
#include "game/hero/hero.h"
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

// Null both without a hero and while he is on foot, so callers need a single null check.
OrnCollisionInfo* Hero_MountCollisionInfo() {
    return gb.hero && gb.hero->ride.mount ? gb.hero->ride.mount->GetCollisionInfo() : nullptr;
}

// Gives the duplicate while it is switched on; Hero_Duplicate below also returns one that exists
// but is inactive.
OrnProp* Hero_ActiveDuplicate() {
    Dorvin* hero = gb.hero;
    return hero && hero->duplicate && hero->duplicateActive ? hero->duplicate : nullptr;
}

void Hero_TellCutsceneTransition(bool starting) {
    // Without a hero the companion is not told either.
    if (!gb.hero) return;
    Message_CutsceneTransition m;
    m.starting = starting;
    gb.hero->Message(&m);
    // The companion gets the same message object, after the hero has handled it.
    if (gb.companion) gb.companion->Message(&m);
}

void Hero_UpdateGameCamera() {
    if (gb.hero) gb.hero->UpdateGameCamera();
}

void Hero_Warp(const OrnVector3& pos, float yaw) {
    // The null third argument means no camera position is given; Hero_WarpWithCamera passes one.
    if (gb.hero) gb.hero->SetPosition(pos, yaw, nullptr);
}

void Companion_Restart() {
    if (gb.companion) gb.companion->Restart();
}

bool Weapon_HeroHidesGadget() {
    return gb.hero && gb.hero->gadget.weaponHidden;
}

bool Hero_JumpNewlyPressed(const NyxInput* in) {
    return Dorvin_ButtonNewlyPressed(in, kDorvinJumpButton);
}

// ---- the face to the floors above (hero.h) ----

void Hero_Hurt(unsigned how) {
    Dorvin* hero = gb.hero;
    if (!hero) return;
    // Each "spared by" flag opts in to one exemption, so a call without them hurts him even behind
    // a raised shield. With kHeroHurtSparedByShield alone, an active shield ends the call here,
    // but invincibility and recovery are not looked at.
    if ((how & kHeroHurtSparedByShield) && hero->shield.active) return;
    if ((how & kHeroHurtSparedByInvincible) && hero->IsInvincible()) return;
    // Recovery has three independent sources: his own timer, the game-wide gb.invincible and the
    // flag that Hero_SetInvulnerable sets. One of them is enough to spare him.
    if ((how & kHeroHurtSparedByRecovery) &&
        (hero->invulnerableTime != 0.0f || gb.invincible || hero->invulnerable != 0))
        return;
    // The remaining two flags filter nothing here; they are passed on to describe the hit.
    hero->DamageDorvin((how & kHeroHurtImpact) != 0, (how & kHeroHurtShieldable) != 0);
}

bool Hero_IsInvincible() {
    return gb.hero && gb.hero->IsInvincible();
}

bool Hero_IsInDieState() {
    return gb.hero && gb.hero->IsInDieState();
}

bool Hero_IsDead() {
    return gb.hero && gb.hero->IsDead();
}

bool Hero_IsGameOver() {
    return gb.hero && gb.hero->IsGameOver();
}

bool Hero_IsShimmying() {
    // The -1 ends the list of states to compare with.
    return gb.hero && gb.hero->fsm.IsState(kDorvinShimmy, kDorvinShimmyPullUp, -1);
}

void Hero_SetInvulnerable(bool on) {
    // Separate from invulnerableTime: setting this flag starts no timer, and Hero_IsShownByBlink
    // does not read it.
    if (gb.hero) gb.hero->invulnerable = on ? 1 : 0;
}

bool Hero_IsShownByBlink() {
    // Without a hero the answer is true, unlike the other yes-or-no questions here, which then
    // answer false.
    const Dorvin* hero = gb.hero;
    return !hero || Dorvin_BlinkVisible(hero->invulnerableTime, hero->blinkCounter);
}

Character* Hero_ClosestTarget(const OrnVector3& pos) {
    return gb.hero ? gb.hero->GetClosestTarget(pos) : nullptr;
}

Character* Hero_Duplicate() {
    return gb.hero ? gb.hero->duplicate : nullptr;
}

bool Hero_IsShieldUp() {
    return gb.hero && gb.hero->shield.active;
}

float Hero_ShieldRadius() {
    return gb.hero ? gb.hero->shield.radius : 0.0f;
}

MountableFace* Hero_Mount() {
    return gb.hero ? gb.hero->ride.mount : nullptr;
}

OrnProp* Hero_RideProp() {
    return gb.hero ? gb.hero->ride.rideProp : nullptr;
}

int Hero_WeaponSlot() {
    // -1 stands for no hero, since 0 could be taken for a slot.
    return gb.hero ? gb.hero->gadget.currentWeapon : -1;
}

Weapon* Hero_WeaponInHand() {
    return gb.hero ? gb.hero->WeaponInHand() : nullptr;
}

void Hero_SetWeapon(int slot) {
    if (gb.hero) gb.hero->SetWeapon(slot);
}

NyxInput* Hero_Input() {
    return gb.hero ? gb.hero->GetInput() : nullptr;
}

OrnVector3 Hero_Facing() {
    // Without a hero this is the zero vector, not a unit direction, so a caller must not divide by
    // its length.
    return gb.hero ? gb.hero->GetFacing() : OrnVector3(0.0f, 0.0f, 0.0f);
}

OrnCollisionInfo* Hero_CollisionInfo() {
    // Points into the hero himself, so it must not be kept longer than he exists.
    return gb.hero ? &gb.hero->collisionInfo : nullptr;
}

ZorVanClingFace* Hero_ZorVanCling() {
    return gb.hero ? gb.hero->zorVanCling : nullptr;
}

void Hero_SetZorVanCling(ZorVanClingFace* cling) {
    if (gb.hero) gb.hero->zorVanCling = cling;
}

OrnProp* Hero_TutorialTarget() {
    return gb.hero ? gb.hero->tutorialTarget : nullptr;
}

void Hero_SetTutorialTarget(OrnProp* prop) {
    if (gb.hero) gb.hero->tutorialTarget = prop;
}

void Hero_SetArrowTarget(OrnProp* prop) {
    if (gb.hero) gb.hero->arrowTarget = prop;
}

void Hero_DrawActionIcon() {
    if (gb.hero) gb.hero->DrawActionIcon();
}

void Hero_WarpWithCamera(const OrnVector3& pos, float yaw, const OrnVector3& camera) {
    // SetPosition takes the camera position by non-const pointer, so it gets a local copy and the
    // caller's vector stays untouched.
    OrnVector3 at = camera;
    if (gb.hero) gb.hero->SetPosition(pos, yaw, &at);
}

void Hero_Restart() {
    if (gb.hero) gb.hero->Restart();
}
