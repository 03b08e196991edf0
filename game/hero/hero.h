// The hero's public face: what the floors above his ask of him, as plain functions over
// gb.hero. Defined in heroface.cpp. Without a hero each call does nothing and each question
// answers none (false, 0, null, -1 for the slot). His body (position, matrix, movement,
// messages) is gb.HeroCharacter(); outside his folder only the level, which stores him, needs
// the class itself (game/hero/dorvin.h).
#pragma once
#include "engine/core/math/vector.h"

class Character;
class MountableFace;
class NyxInput;
class OrnProp;
class Weapon;
class ZorVanClingFace;
struct OrnCollisionInfo;

// ---- hurting him ----
// How one hit treats him. Impact picks the impact's hurt sound (else the other one); shieldable
// lets a raised shield block it (the shield flashes). A hit always pops a rolling bubble, ends
// the companion's take-over and the duplicate first, unless a "spared" flag applies: then
// nothing at all happens.
enum HeroHurtFlags : unsigned {
    kHeroHurtImpact = 1u << 0,
    kHeroHurtShieldable = 1u << 1,
    kHeroHurtSparedByShield = 1u << 2,     // spared while the shield is up
    kHeroHurtSparedByInvincible = 1u << 3, // spared while a hit would be ignored
    // Spared while he blinks after a hit, is made invulnerable, or the invincible switch is on.
    kHeroHurtSparedByRecovery = 1u << 4,
};
// One hit, as HeroHurtFlags say; the hit is Dorvin::DamageDorvin.
void Hero_Hurt(unsigned how);

// ---- his condition ----
// Whether a hit would be ignored now (a cutscene, the switches, the blink after a hit, death).
bool Hero_IsInvincible();
bool Hero_IsInDieState();
// Out of health or lives, or dying.
bool Hero_IsDead();
bool Hero_IsGameOver();
// Whether he shimmies along a ledge or pulls himself up from one.
bool Hero_IsShimmying();
// Makes him take no hit at all (on) or hits again (off).
void Hero_SetInvulnerable(bool on);
// Whether his blink after a hit shows him this frame; true without a hero.
bool Hero_IsShownByBlink();

// ---- what he carries and rides ----
// Whom an enemy near pos should attack: the hero or his duplicate.
Character* Hero_ClosestTarget(const OrnVector3& pos);
// His duplicate, active or not.
Character* Hero_Duplicate();
bool Hero_IsShieldUp();
float Hero_ShieldRadius();
// What he rides or mans; null on foot.
MountableFace* Hero_Mount();
// The prop of his ride (zip line, cart, boulder).
OrnProp* Hero_RideProp();
// The slot (0 to 4) of the gadget in hand, -1 none; the gadget itself; taking a slot's gadget.
int Hero_WeaponSlot();
Weapon* Hero_WeaponInHand();
void Hero_SetWeapon(int slot);
// The input he reads this frame (Dorvin::GetInput).
NyxInput* Hero_Input();
// The direction he faces: the negated Z axis of his matrix.
OrnVector3 Hero_Facing();
// His own collision record, which enemies switch on while they are solid to him.
OrnCollisionInfo* Hero_CollisionInfo();
// The clinging figures' record the boss fights hand him; null while none is handed.
ZorVanClingFace* Hero_ZorVanCling();
void Hero_SetZorVanCling(ZorVanClingFace* cling);

// ---- what he is shown ----
// The prop the running lesson is about (its blip and arrow), or none.
OrnProp* Hero_TutorialTarget();
void Hero_SetTutorialTarget(OrnProp* prop);
// The prop the arrow over his head points at, or none.
void Hero_SetArrowTarget(OrnProp* prop);
// The shield and the icons over his head; the HUD's 3D pass calls it once per frame.
void Hero_DrawActionIcon();

// ---- placing him ----
// Places him, in Idle, with the camera at camera (Hero_Warp, of the cutscenes' face, puts the
// camera behind him).
void Hero_WarpWithCamera(const OrnVector3& pos, float yaw, const OrnVector3& camera);
// Back at the restart point, with the camera there.
void Hero_Restart();

// ---- his controls, which the vehicles he drives share ----
// Whether a logical button went down since the input's last update.
bool Dorvin_ButtonNewlyPressed(const NyxInput* in, int button);
