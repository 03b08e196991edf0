// The demo level's NyxProps at work: a debug view of the line manager's lines with a marker
// that walks back and forth along a crate's ledge.
#pragma once
#include "engine/core/math/vector.h"

class NyxLineTraverser;
class OrnSceneManager;

// After the level's props exist: finds the ledge.
void DemoNyx_Create(OrnSceneManager* scene);
// Moves the marker by the frame's time.
void DemoNyx_Update();
// The lines and the marker, as 3D lines through the current view.
void DemoNyx_Draw();
void DemoNyx_Destroy();

// The marker on the ledge; its prop is null when the level has no line.
const NyxLineTraverser& DemoNyx_Marker();
