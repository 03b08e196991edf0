// Rings on water: flat textured squares that grow a little every update and dim out over
// their last 1.5 s. Each user (the wading hero, a minigame, a boss) makes its own "Ripple"
// prop at load time and calls EmitRipple when something touches the water; a prop holds at
// most 20 rings, kept in a fixed block filled from its end towards its start.
#pragma once
#include "engine/render/blitter.h"
#include "engine/scene/prop.h"

class Material;

class Ripple : public OrnProp {
  public:
    enum { kMaxRipples = 20 };

    struct Record {
        OrnVector3 growth; // y stays 0; added to the corners every update
        float endTime;     // on the level clock
        Blitter_TriStrip corners[4];
    };

    Material* material;
    Record* buffer;
    Record* front; // first live record
    Record* end;   // just past the buffer's last record

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void EmitRipple(const OrnVector3& pos, float size, float life);

    int LiveCount() const { return front && end ? int(end - front) : 0; }

    // Shared by every ripple prop: the type's bounds and the matrix each prop uses as its own
    // (nothing writes it, so it stays all zeros).
    static Matrix classMatrix;
};
