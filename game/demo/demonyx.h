// The demo level's NyxProps at work: one crate moved each frame round a closed loop (the
// camera's fade walk fades it while it passes between the eye and the hero), and a debug view
// of the line manager's lines with a marker that walks back and forth along a crate's ledge.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"

class NyxLineTraverser;
class OrnSceneManager;

// The crate that the demo moves round its loop ("CLS_DemoMovingCrate"), a platform that
// carries riders: 117 adds a rider (at most 32; a prop sent twice is listed twice), 118
// removes one, newest first; each move sends every rider 116 with its new position (its
// place relative to the crate kept), no rotation change and no movement of its own.
class MovingCrate : public NyxProp {
  public:
    enum { kMaxRiders = 32 };
    OrnProp* riders[kMaxRiders];
    int riderCount;

    void Init() override;
    void Reset() override;
    void Message(OrnMessage* message) override;
    // Moves the crate to pos and carries its riders with it.
    void MoveTo(const OrnVector3& pos);
    void Attach(OrnProp* rider);
    void Detach(OrnProp* rider);
};

// After the level's props exist: finds the moving crate and the ledge, builds the loop.
void DemoNyx_Create(OrnSceneManager* scene);
// Moves the crate and the marker by the frame's time.
void DemoNyx_Update();
// The lines and the marker, as 3D lines through the current view.
void DemoNyx_Draw();
void DemoNyx_Destroy();

MovingCrate* DemoNyx_MovingProp();
// The moving crate's place on its loop, as the fraction 0 .. 1 of the loop's length.
float DemoNyx_LoopPosition();
void DemoNyx_SetLoopPosition(float fraction);
// The marker on the ledge; its prop is null when the level has no line.
const NyxLineTraverser& DemoNyx_Marker();
