// The hero's side of his gadgets: which one is in hand, cycling through the assembled ones,
// turning them off and on for scripted moments, and firing the one in hand with the reactions
// that firing starts in the hero (the raft's gust state, the magnetic arm swing, the bubble
// roll, the duplicate).
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/input/nyxinput.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/herohudface.h"

namespace {

const int kSlotCount = 5;
const int kSlotMagnetic = 1;
const int kSlotGust = 2;
const int kSlotBubbleGum = 3;
const int kSlotDuplicator = 4;
// The logical buttons: fire modes 0 and 1, previous and next gadget.
const int kFire0Button = 6;
const int kFire1Button = 7;
const int kPreviousButton = 8;
const int kNextButton = 9;
// The arm-layer swings of the magnetic gadget.
const int kAnimSwing0 = 51;
const int kAnimSwing1 = 52;
// Firing from a stand cancels a special idle for this long.
const float kIdleAfterFire = 10.0f;
// The gust burst.
const int kGustParticles = 15;
const float kGustSpin = 1.0f;
const float kGustSpeed = 200.0f;
const float kGustSizeLow = 0.2f;
const float kGustSizeHigh = 1.5f;
const float kGustAlpha = 0.1f;

bool Held(const NyxInput* in, int button) {
    return in && in->current[button] != 0.0f;
}

int Wrap(int slot) {
    return ((slot % kSlotCount) + kSlotCount) % kSlotCount;
}

// The platforms on which holding the gust gadget steers: named exactly so, letter case and
// all.
bool IsGustPlatform(const OrnProp* platform) {
    const char* name = platform && platform->descriptor ? platform->descriptor->name : nullptr;
    return name && (strcmp(name, "RAFT_POOL") == 0 || strcmp(name, "TREEHOUSE_PLATAIR") == 0);
}

} // namespace

Weapon* Dorvin::WeaponInHand() const {
    return gadget.currentWeapon >= 0 && gadget.currentWeapon < kSlotCount
               ? gadget.weapons[gadget.currentWeapon]
               : nullptr;
}

int Dorvin::FindWeapon(int step) {
    const int start = gadget.currentWeapon == -1 ? 0 : Wrap(gadget.currentWeapon + step);
    for (int i = 0; i < kSlotCount; i++) {
        const int candidate = Wrap(start + i * step);
        if (gb.gameStateData.GetWeaponAssembled(candidate)) return candidate;
    }
    return gadget.currentWeapon;
}

void Dorvin::SetWeapon(int slot) {
    if (gadget.noGadgets) return;
    // A slot outside the five is no gadget at all.
    if (slot < -1 || slot >= kSlotCount) return;
    if (slot != gadget.currentWeapon) {
        if (Weapon* w = WeaponInHand()) w->PutAway(true);
        gadget.currentWeapon = slot;
        if (Weapon* w = WeaponInHand()) {
            ReattachWeapon();
            w->TakeOut(true);
        }
        FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
    }
    gadget.weaponAnimSet = slot == -1 ? 0 : slot == kSlotMagnetic ? 2 : 1;
}

void Dorvin::WeaponEnable(bool on) {
    if (gadget.noGadgets) return;
    if ((gadget.weaponsDisabled != 0) == !on) return;
    gadget.weaponsDisabled = !on;
    if (on) {
        gadget.currentWeapon = gadget.weaponBeforeDisable;
        if (Weapon* w = WeaponInHand()) {
            ReattachWeapon();
            w->TakeOut(true);
        }
        return;
    }
    gadget.weaponBeforeDisable = gadget.currentWeapon;
    if (Weapon* w = WeaponInHand()) w->PutAway(true);
    gadget.currentWeapon = -1;
}

void Dorvin::UpdateWeapons() {
    if (gadget.noGadgets) return;
    NyxInput* in = GetInput();
    const int state = GetState();
    // 2. Selection. While the gadgets are off it would take one out beside the remembered
    // one, so it waits until they are on again.
    if (!controllingRusko && !duplicateActive && state != kDorvinMiniGame3BBoulder &&
        !gadget.weaponsDisabled) {
        int target = gadget.currentWeapon;
        if (Dorvin_ButtonNewlyPressed(in, kNextButton))
            target = FindWeapon(1);
        else if (Dorvin_ButtonNewlyPressed(in, kPreviousButton))
            target = FindWeapon(-1);
        SetWeapon(target);
    }
    // 3. Firing only on foot.
    if (state != kDorvinIdle && state != kDorvinWalking && state != kDorvinJumping &&
        state != kDorvinFalling)
        return;
    Weapon* w = WeaponInHand();
    if (w) w->Update();
    // 5. While the player steers the duplicate the hero's own input is neutral: the end comes
    // from the pad itself.
    if (duplicate && !(duplicate->groupMask & kGroupDisabled) && duplicateActive) {
        if (Dorvin_ButtonNewlyPressed(gb.input, kFire1Button)) DuplicateEnable(false);
        return;
    }
    if (!w) return;
    const bool fire0Held = Held(in, kFire0Button);
    const bool fire0Pressed = Dorvin_ButtonNewlyPressed(in, kFire0Button);
    const bool fire1Pressed = Dorvin_ButtonNewlyPressed(in, kFire1Button);
    if ((fire0Held || fire0Pressed || fire1Pressed) && state == kDorvinIdle) {
        idleTime = kIdleAfterFire;
        SetAnim(&anm[0], 1.0f, 0.2f, 0);
    }
    const OrnVector3 aim(aimDir.x, aimDir.y, aimDir.z);
    // 8. The gust gadget blows while held; on the gust-driven platforms he steers with it.
    if (gadget.currentWeapon == kSlotGust && fire0Held) {
        w->Fire(0, aim);
        if (IsGustPlatform(platform) && GetState() != kDorvinGustBuster)
            SetState(kDorvinGustBuster);
        return;
    }
    // 9. Mode 0 wins over mode 1.
    if (fire0Pressed) {
        if (!w->Fire(0, aim)) return;
        if (gadget.currentWeapon == kSlotDuplicator) {
            DuplicateEnable(true);
        } else if (gadget.currentWeapon == kSlotMagnetic) {
            armAnimActive = 1;
            SetArmAnim(&anm[kAnimSwing0], 1.5f, 0.1f, 4);
        }
        return;
    }
    if (!fire1Pressed || bubble.pop) return;
    if (w->Fire(1, aim)) {
        if (gadget.currentWeapon == kSlotDuplicator) {
            duplicateActive = 1;
            DuplicateEnable(true);
        } else if (gadget.currentWeapon == kSlotGust) {
            EmitGustBurst();
        } else if (gadget.currentWeapon == kSlotMagnetic) {
            armAnimActive = 1;
            SetArmAnim(&anm[kAnimSwing1], 1.0f, 0.1f, 4);
        }
    }
    // The bubble roll starts whether or not the gun fired.
    if (gadget.currentWeapon == kSlotBubbleGum && !bubble.pop) SetState(kDorvinBubbleRoll);
}

void Dorvin::EmitGustBurst() {
    GustParticleSystem* gust = gb.gustParticleSystem;
    Weapon* w = WeaponInHand();
    if (!gust || !w) return;
    const OrnVector3 at = w->GetFirePos(1);
    for (int i = 0; i < kGustParticles; i++) {
        OrnParticle* p = gust->CreateParticle();
        if (!p) continue;
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float spin = OrnRand_Float(&viewSeed, -kGustSpin, kGustSpin);
        OrnVector3 v;
        v.x = OrnRand_Float(&viewSeed, -kGustSpeed, kGustSpeed);
        v.y = OrnRand_Float(&viewSeed, -kGustSpeed, kGustSpeed);
        v.z = OrnRand_Float(&viewSeed, -kGustSpeed, kGustSpeed);
        const float size = OrnRand_Float(&viewSeed, kGustSizeLow, kGustSizeHigh);
        Weapon_FillLightParticle(p, at, p->colour, rotation, size, v, spin);
        OrnParticleSystem::DataOf(p)->alphaScale = kGustAlpha;
    }
}
