// A screen-space distortion: while it runs, a square patch of the frame drawn so far is
// copied and redrawn through a grid whose texture coordinates are bent, so that what lies
// behind the patch ripples, shimmers or jitters. Activate starts it (again at any time); it
// counts down and goes idle at 0. An owner may hold it running by writing its time left back
// every frame, and may move it through its centre or its placement matrix.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"

class SpaceWarpDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume boundsRecord;
    void Init() override;
};

class SpaceWarp : public OrnProp {
  public:
    // What the warp does. Only the first of row shimmer, ring ripple, jitter and bulge (in
    // that order) bends the coordinates; sparks go only with the ring ripple.
    enum {
        kRipple = 1,
        kShimmer = 2,
        kSparks = 4,
        kJitter = 8,
        kBulge = 16,
    };
    struct Column {
        float u, v, alpha;
    };

    u32 type;
    OrnVector3 centre;
    OrnVector3 scale; // x and y: the patch's size in units of 100
    float duration;
    float phase;
    s32 gridSize;
    float timeLeft;
    Column* columns; // one record per grid column, from the main heap's temporary region
    bool faceCamera;
    Matrix placement;

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Activate(const int& type, const OrnVector3& from, const OrnVector3& to,
                  const float& duration, const int& gridSize, const bool& faceCamera);

  private:
    bool columnsFromSystem;
    void FreeColumns();
};

// Whether a cutscene plays or waits (the warp is not drawn then); defined with the cutscenes.
bool Cutscene_AnyActive();
