// The plain trigger props: a prop that is one trigger volume and nothing else
// ("CLS_TriggerProp"), the variant that switches scene groups on while its target is inside
// ("CLS_TriggerZoneProp") and the fall-death volume that tells the hero when he enters and
// leaves it ("CLS_FallDieTriggerProp"). All three use the plain OrnPropDescriptor and draw
// nothing.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/scene/prop.h"
#include "game/triggers/trigger.h"

class TriggerProp : public OrnProp {
  public:
    TriggerObject trigger;
    // The placement from the instance's own lines: the world matrix of a polygon trigger,
    // whose shape has none, so that the scene manager can measure its distance.
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    // A sphere or box trigger stands at its shape's centre: its world matrix is the shape's.
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};

// "enableZones" (int): the scene groups that are off from load on, on while the target is
// inside and off again when it leaves. Sends no events.
class TriggerZoneProp : public TriggerProp {
  public:
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
};

// Sends the hero a bare message 62 in the frame its target enters and 63 in the frame it
// leaves; nothing while the level has no hero.
class FallDieTriggerProp : public TriggerProp {
  public:
    void Update() override;
};
