// The standing figures of the levels: a cannibal and a pirate that only stand about. Each
// plays its idle clip, blocks the way with an upright capsule, offers itself to the hero's
// auto-aim and answers a shot with its own sound (one at a time) instead of taking damage.
// The river race finds the cannibal by its type, stops its sound (202), hides it while the
// race runs (52) and shows it again after (51).
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"

enum { kMsgFigureStopSound = 202 };
enum { kSoundCannibalHit = 411, kSoundPirateHit = 471 };

// The body both figures share; they differ only in their hit sound.
class StaticFigure : public NyxProp {
  public:
    OrnVector3 standPos; // "pos": the foot of the capsule
    float standPosW;
    OrnVector3 capsuleTop; // 200 above the foot
    float capsuleTopW;
    OrnVector3 standRot; // "rot": read, not used
    int hitVoice;        // the hit sound playing, 0 when none
    bool trace;          // the "trace" switch: a line for each hit
    // Its placement when its type has no model: area messages, aim and sound then still find
    // it where it stands, not at the origin.
    Matrix place;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    virtual int HitSound() const = 0;
};

class StaticCannibal : public StaticFigure {
  public:
    int HitSound() const override { return kSoundCannibalHit; }
};

class StaticPirate : public StaticFigure {
  public:
    int HitSound() const override { return kSoundPirateHit; }
};
