/*
 * Runs a gadget whose fire only spends power, starts an animation, sets the state and re-arm timer
 * and plays a sound, while its sparkles are handled on each update.
 */
#include "game/gadgets/vantrelduplicator.h"

#include "engine/core/heap.h"
#include "engine/sound/nyxsound.h"

namespace {
const OrnVector4 kSparkleColour(0.1f, 0.1f, 1.0f, 1.0f);
const float kSparkleInterval = 1.0f / 30.0f;
const float kRearmTime = 0.5f;
const int kFireSound = 78;
} // namespace

VantrelDuplicator* VantrelDuplicator::Create() {
    VantrelDuplicator* g = ORN_NEW VantrelDuplicator;
    if (!g) return nullptr;
    g->Init("prop_vantreldup");
    g->sparkle.Set(kSparkleInterval);
    return g;
}

void VantrelDuplicator::Resolve() {
    for (WeaponFireMode& m : fireModes) {
        m.rearmTime = kRearmTime;
        // Null because neither mode launches anything from a pool.
        m.projectileManager = nullptr;
    }
}

bool VantrelDuplicator::Fire(int mode, const OrnVector3& direction) {
    if (mode < 0 || mode > 1 || !model) return false;
    if (!CanFire(mode)) return false;
    UseBatteryPower(mode, direction);
    StartAnim(fireAnims[mode]);
    // Needs the firing states to be numbered consecutively in mode order; the range check above
    // keeps mode at 0 or 1.
    state = kFiring0 + mode;
    rearmTimer[mode] = fireModes[mode].rearmTime;
    // No projectile: the hero calls up the duplicate. The sound plays on every fire.
    NyxSound_Play(kFireSound, 0, -1);
    return true;
}

void VantrelDuplicator::Update() {
    if (!Weapon_HeroHidesGadget()) DoParticleEffects();
    Weapon::Update();
}

void VantrelDuplicator::DoParticleEffects() {
    DoIdleSparkles(sparkle, kSparkleColour, 0);
}
