// Water volumes: invisible oriented boxes placed in the level files whose top face is the
// water surface. Game code asks whether a point is in water and how high the surface is; set
// pieces raise or lower a surface at run time until the next Reset.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"

// A unit box (box space -0.5 to 0.5 on each axis) placed by a matrix, with a movable top.
class Volume {
  public:
    Matrix inverse; // world to box space
    Matrix matrix;  // box space to world
    float bottom;
    float top; // the water surface
    // The placement has no inverse (a zero scale): the volume holds nothing.
    bool degenerate;

    static BoundingVolume boundingVolume;

    // Returns false (and leaves an empty volume) when the placement cannot be inverted.
    bool Init(const Matrix& placement);
    void Deinit() {}
    // Strictly between bottom and top, then inside the box (side faces included); the
    // surface goes to top.
    bool IsWithin(const OrnVector3& p, float* top) const;
    float GetHeight() const { return top; }
    // Moves the top, keeping the bottom: the box stretches or shrinks upwards.
    void SetHeight(float h);
};

class WaterVolume : public OrnProp {
  public:
    Volume volume;
    float loadedTop;

    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void SetWaterHeight(float h) { volume.SetHeight(h); }

    // The volume holding p with the highest surface (the first in list order on equal
    // surfaces); false when none does or the level has no water volumes.
    static bool IsWithin(const OrnVector3& p, float* height, WaterVolume** volume);
    // The solid ground under p within depth (static collision, passing surfaces flagged
    // kSurfacePassWater), when it lies inside a water volume. The ground hit goes to result
    // whenever there is one.
    static bool GetWaterHeight(const OrnVector3& p, float depth, float* height,
                               OrnCollisionResult* result);
    // The same down to the bottom of the level's world.
    static bool GetWaterHeight(const OrnVector3& p, float* height, OrnCollisionResult* result);

    // The bottom of the level's world (its lowest y); set by the level when it loads, 0
    // without a level.
    static float worldBottom;
};

// Surfaces the water probe passes through (water surfaces above a bed).
enum : u32 { kSurfacePassWater = 0x08000000 };

// The descriptor whose instances are the level's water volumes; null without water.
extern OrnPropDescriptor* pWaterVolumeDesc;
