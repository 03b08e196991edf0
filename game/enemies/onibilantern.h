// The onibi lantern: the spawner whose pool holds the onibi fire spirits. It releases them
// while the hero is near (the spawner's rules), glows softly while idle and brightly while
// releasing, and bursts in sparks when it breaks: its onibi explode, the bamboo centre
// ("fencecenter") is told of a lantern with an instance ID, and the smash bonus counts it.
#pragma once
#include "engine/core/math/vector.h"
#include "game/props/breakables/spawner.h"

class Material;

enum { kSoundOnibiLanternBurst = 108 };

// "CLS_OnibiLantern": the spawner's keys; its pool is of the type "Onibi".
class OnibiLanternDescriptor : public SpawnerPropDescriptor {
  public:
    Material* lanternMaterial; // "Prop_Common_Lantern_X", or none

    void Init() override;
    void LoadDone() override;
};

class OnibiLantern : public SpawnerProp {
  public:
    OrnProp* fenceCentre; // "fencecenter", for a lantern with an instance ID
    float glowInterval;
    float nextEmission;
    float emittedTime;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void State_IdleUpdate() override;
    void State_SpawnUpdate() override;
    void State_ExplodeInit() override;

    // The glow: one particle of the colour per interval of frame time, size times 4 to 6.
    void EmitGlow(const OrnVector4& colour, float size);
    // The flash and the 20 sparks of its burst.
    void EmitExplosion();
    OnibiLanternDescriptor* Type() const {
        return static_cast<OnibiLanternDescriptor*>(descriptor);
    }

  private:
    float BoxHeight() const;
    void SetMaterialColour(const OrnVector4& colour);
};
