// The demo level's own extras, made, updated and drawn by the level until their classes
// exist: the meadow and cable, the dust and the breakable crate, the moving crate, the debug
// view of lines with its traverser marker, and the pool's swell.
#pragma once

void DemoExtras_Create();
void DemoExtras_Update();
// At each of the level's draw points (kDemoDrawAfterSolid, kDemoDrawAfterLast).
void DemoExtras_Draw(int step);
void DemoExtras_Destroy();
