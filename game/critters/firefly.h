// Fireflies: the particle critters, each drawn as one camera-facing quad whose texture frame
// cycles through a strip of the type's material. They drift between random points anywhere in
// their field. A firefly can also sink below the floor and hide until the hero has gone away;
// nothing sends one there yet.
#pragma once
#include "game/critters/critterfield.h"
#include "game/framework/immediatefsm.h"

enum FireflyState {
    kFireflyFlying = 0,
    kFireflyWeaponHit = 1,
    kFireflyHide = 2,
    kFireflyStateCount
};

class Firefly : public CritterParticle {
  public:
    static const char* const kTraceName;
    static constexpr float kHeroGoneSquared = 640000.0f; // 800 units
    static const ImmediateFSM<Firefly>::State kStates[kFireflyStateCount];

    ImmediateFSM<Firefly> fsm;
    CritterMovement movement;
    float timer; // clock time of the next new target

    void Init(CritterField* f);
    void Update();
    int GetState() const { return fsm.GetState(); }
    const char* GetStateName() const;
    // The strip's frame, numbered from 1 at the type's rate. In the first second after loading
    // the clock can lie before the animation start, which gives frames of 0 or below; those
    // only shift the strip. A type without frames shows frame 1.
    int GetAnimationFrame() const;

    void Flying_Enter();
    void Flying_Update();
    void WeaponHit_Enter();
    void WeaponHit_Update();
    void Hide_Enter();
    void Hide_Update();
};
