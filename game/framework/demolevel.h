// A temporary level loader for the demo disc until the game's level module exists: loads
// "global.model", "global.lv3" and one level file through the game's scene manager (one of
// its own when there is none) in the level module's order, then updates and draws it once
// per frame.
#pragma once

class OrnSceneManager;
class View;

// Loads the level "<name>.lv3"; false when the scene could not be made. Prints one line with
// the numbers of descriptors and props.
bool DemoLevel_Load(const char* name);
void DemoLevel_Update();
// Points the view from the level's camera place at its target, with depth and fog ranges for
// the level's size. Loading does it for the default view.
void DemoLevel_SetCamera(View* view);
// Before anything of the frame is drawn: the water's frame start and the warp map.
void DemoLevel_BeginFrame();
void DemoLevel_Draw();
void DemoLevel_Unload();
OrnSceneManager* DemoLevel_Scene();
