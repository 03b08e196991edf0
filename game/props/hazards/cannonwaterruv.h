// An arcing column of water shot from a nozzle to a target along a three-node spline: its head
// runs out to the target, the water builds up there, splashes (spray and flat splats), and
// once stopped it runs down and its tail follows the head until the column is gone. A plain
// member of its owner, which writes the nozzle, aim point and target each frame before Update,
// may set the speed, and calls Start, Stop and CheckForClearPath.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/watersplat.h"

class Material;

enum CannonWaterRuvState {
    kRuvOff = 0,
    kRuvStarting = 1,
    kRuvOn = 2,
    kRuvStopping = 3,
};

class CannonWaterRuv {
  public:
    enum { kSplats = 30, kSpray = 5, kStripVertices = 40, kSound = 237 };

    OrnVector3 nozzle;
    OrnVector3 aimPoint; // sets the direction the water leaves the nozzle in
    OrnVector3 target;
    float flow; // 0 to 1
    float time;
    float speed; // fractions of the spline a second
    float tail;  // 0 to 1, where the column begins
    float head;  // 0 to 1, where it ends
    int state;   // CannonWaterRuvState
    NyxUniformSpline spline;
    Material* streamMaterial;
    Material* splatMaterial;
    WaterSplat splats[kSplats];
    NyxSoundPlayer sound;

    void Init();
    void Deinit();
    void Reset();
    void Start();
    void Stop();
    void Update();
    void Draw();
    // Sweeps a sphere of 20 along the spline of the last Update in five steps, each step's end
    // raised by 50 x its start fraction; false with the blocking point written when one hits.
    bool CheckForClearPath(OrnVector3* hit);
    void GenerateSpline(const OrnVector3& nozzle, const OrnVector3& aimPoint,
                        const OrnVector3& target);

    // The point of the spline at a fraction of its length.
    OrnVector3 At(float t);
    int LiveSplats() const;

  private:
    OrnVector3 Direction() const;
    void Splash();
};
