/*
 * Puts the stub into a fixed idle state by hand: null pointers, timers at zero, no loop requested
 * and -1 for the looping sounds, so tests start from known values.
 */
#include "tests/game/gadgets/gadgetstub.h"

#include "engine/sound/nyxsound.h"

GadgetStub::GadgetStub(int s) : slot(s), calls{} {
    model = nullptr;
    animScript = nullptr;
    loopingSound[0] = loopingSound[1] = -1;
    for (WeaponFireMode& m : fireModes)
        m = WeaponFireMode{0.0f, 1000.0f, nullptr, 0, -1, 0.0f};
    takeOutAnim = putAwayAnim = idleAnim = fireAnims[0] = fireAnims[1] = nullptr;
    state = kIdle;
    rearmTimer[0] = rearmTimer[1] = 0.0f;
    loopingRequest[0] = loopingRequest[1] = false;
    soundPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    for (NyxSoundFader& f : loopingFader)
        f.Init(1.0f, 1.0f);
}

const char* GadgetStub::GetName() const {
    static const char* const kNames[] = {"LightGun", "MagneticTurner", "GustBuster", "BubbleGumGun",
                                         "VantrelDuplicator"};
    // Slot 2 gives "GustBuster"; a slot outside 0 to 4 falls back to "Weapon".
    return slot >= 0 && slot < 5 ? kNames[slot] : "Weapon";
}
