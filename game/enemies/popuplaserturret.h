// The pop-up laser turret: a breakable target of one hit point that the light gun destroys. It
// is offered to the auto-aim while whole, and once hit it reports itself to the level's smash
// bonus, breaks into pieces and plays its sound on its next update (under "trace" with a
// "turret:" line giving the smash count). It neither moves nor
// shoots. Its type keeps the shatterable's keys and is a target (class 4), which the gadgets'
// aim asks; whether it is updated and reached by area messages is the type's "Type" keyword,
// never forced here (a static turret would never break).
#pragma once
#include "game/props/breakables/shatterable.h"

enum { kSoundTurretSmashed = 393 };

// The aim point's height: the float with bits 0x42700001, not 60.
constexpr float kTurretAimHeight = 0x1.e00002p+5f;

class PopupLaserTurretDescriptor : public ShatterableDescriptor {
  public:
    void LoadDone() override;
};

class PopupLaserTurret : public Shatterable {
  public:
    int hitPoints; // 1 after Init and after a reset
    bool smashed;  // the destruction has been reported

    void Init() override;
    void LoadDone() override;
    // Whole again and breakable again.
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
};
