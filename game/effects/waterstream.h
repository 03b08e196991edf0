// The jet of a water cannon: every tenth of a second a drop leaves the nozzle and flies under
// gravity; where it lands it sprays (and on water leaves a spreading splat), and near the hero
// it knocks him back. The jet is drawn as 80 soft particles along a curve through the drops.
// A plain member of its owner: Init, Reset before use, Update and Draw each frame, Reset when
// the owner restarts or leaves the update range, Deinit when the owner goes.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/watersplat.h"

class Material;

struct WaterStreamDrop {
    OrnVector3 position;
    OrnVector3 velocity; // units a second
    bool flying;         // false for the drop held at the nozzle and for landed drops
};

class WaterStream {
  public:
    enum { kMaxDrops = 20, kMaxSplats = 30, kJetParticles = 80, kLoopSound = 237 };

    s32 capacity;
    s32 count;
    s32 start; // ring index of the oldest live drop
    WaterStreamDrop* drops;
    NyxUniformSpline path;
    float launchTimer;
    Material* jetMaterial;
    Material* splatMaterial;
    WaterSplat splats[kMaxSplats];
    NyxSoundPlayer sound;

    void Init();
    void Reset();
    void Deinit();
    // The colour has no visible effect.
    void Update(OrnVector3& nozzle, OrnVector3& velocity, OrnVector4& colour);
    void Draw();

    // The live drop at index i, 0 the oldest.
    WaterStreamDrop& Drop(int i) { return drops[(start + i) % kMaxDrops]; }
    int LiveSplats() const;

  private:
    bool dropsFromSystem;

    void Launch(const OrnVector3& nozzle, const OrnVector3& velocity);
    // Removes every drop older than live index i.
    void DropOlderThan(int i);
    void StartSplat(const OrnVector3& at);
    void HeroTest(WaterStreamDrop& d);
};
