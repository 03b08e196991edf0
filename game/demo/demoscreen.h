// The demo screen of our own disc: the demo materials (opaque, masked, blended, additive,
// scrolling and pulsing) drawn side by side over a banded background, so that a run of the
// demo disc shows textures, blending and the animators at work.
#pragma once

// Creates the demo materials on the first call after start or DemoScreen_Destroy.
void DemoScreen_Update();
// Releases the demo materials (the state that made them calls it when it is left, before the
// material module stops).
void DemoScreen_Destroy();
// Draws the screen through the current view; nothing before the first update.
void DemoScreen_Draw();
