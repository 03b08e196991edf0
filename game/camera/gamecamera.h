// The game camera's stand-in until the camera system is built: a fixed camera that looks
// along its instance's rotation. The camera system replaces this file.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"

class NyxCameraDescriptor : public OrnPropDescriptor {};
class GameCameraDescriptor : public NyxCameraDescriptor {};

// The camera base: views from a position towards a target with a field of view. The
// constructor clears the camera's first own flag byte; everything else stays as the
// allocation gave it (zero).
class NyxCamera : public OrnProp {
  public:
    u8 cameraFlags; // bit 0: the debug camera is active; bit 1: it takes direct control
    OrnVector3 position;
    OrnVector3 target;
    float fieldOfView;

    NyxCamera() : cameraFlags(0) {}

    float GetFieldOfView() const { return fieldOfView; }
    float GetVideoCameraFOV() const { return 0.0f; }
    OrnVector3 GetPos() const { return position; }
    OrnVector3 GetTarget() const { return target; }
    bool IsDebugCameraActive() const { return (cameraFlags & 1) != 0; }
    bool AcceptsDirectControl() const { return (cameraFlags & 2) != 0; }
    void ApplyControls(float x, float y) {}
    // Points the current view from the camera's position at its target.
    virtual void Use();
    virtual void UpdateCamera() {}
    virtual void DrawCamera() {}
};

// The game camera of the demo: it stays where its instance puts it ("pos"), looks along the
// instance's "rot" with a fixed field of view, and each update tells the NyxProps between it
// and its target that they are in the way (message 215).
class GameCamera : public NyxCamera {
  public:
    static void InitModule() {}
    void Init() override;
    void LoadDone() override;
    void UpdateCamera() override;
    OrnVector3 GetSourcePos() const { return GetPos(); }
    OrnVector3 GetTargetPos() const { return GetTarget(); }
    // Moves the camera to a position, keeping the direction it looks in.
    void Restart(OrnVector3 position);
};
// How far in front of the camera its target lies, and its field of view (90 degrees).
enum { kGameCameraTargetDistance = 1000 };
constexpr float kGameCameraFov = 1.5707964f;

// The prop as a GameCamera when the factory row that made it is the camera's; else null.
GameCamera* GameCamera_FromProp(OrnProp* prop);
