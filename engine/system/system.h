// Start-up, the engine defaults block and the frame loop.
#pragma once
#include <initializer_list>

#include "console/types.h"

#include "engine/core/globals.h"

// The game's own entry point: start-up, frame loop, shut-down.
int System_Main(int argc, char** argv);
// Joins the program arguments (from the second on) with single blanks into a buffer of
// `size` bytes, cutting what does not fit.
void System_JoinCommandLine(int argc, char** argv, char* buffer, int size);

void System_InitModule(void* unused, char* commandLine);

// The engine's modules in their start-up order: packages before anything that loads; fonts,
// views and input before the textures and materials that fonts and models use; models (and
// the scene's table entries for them) before their animations; translations before the
// collision and scene modules that report by name; the sound engine once everything that
// loads a bank exists; animation scripts after the animations; the visibility tests, water
// and screen warp after the sound engine; movies after them (no movie is open at start); then
// the frame counter, the debug camera and its font, shadows, grass (its types and its place
// in the model and material code) and the omni lights.
enum SystemModule : int {
    kSystemPackages,
    kSystemFonts,
    kSystemViews,
    kSystemInput,
    kSystemTextures,
    kSystemMaterials,
    kSystemMemoryCard,
    kSystemModels,
    kSystemSceneModelServices,
    kSystemAnimations,
    kSystemAnimScripts,
    kSystemBlitter,
    kSystemTranslations,
    kSystemCamera,
    kSystemCollision,
    kSystemSceneManager,
    kSystemSound,
    kSystemVisibilityTests,
    kSystemWater,
    kSystemScreenWarp,
    kSystemVideo,
    kSystemDebug,
    kSystemShadows,
    kSystemGrass,
    kSystemOmniLights,
    kSystemLastModule = kSystemOmniLights
};

// Starts every engine module from the first up to and including `upTo`, in their order. The
// heaps, the file modules and the archives must exist (System_InitModule makes them first).
void System_StartModules(SystemModule upTo);
// Starts only the modules listed (whatever the list's order), in the engine's order: for
// programs that need a few of them, such as the tools and the test harnesses.
void System_StartModules(std::initializer_list<SystemModule> only);
// Stops every module, last first: each releases what it holds (call it while the heaps it
// allocated from still exist) and is left as before its start.
void System_StopModules();

// The display the engine draws for: region 1, a 512 x 448 picture, the graphics state every
// draw starts from, and no vertex-descriptor mode remembered (the next draw sets its own).
void System_SetUpDisplay();
int System_DoGameLoop();
// System_Main in steps, for programs that run the game frame by frame: everything before
// the game loop (ending with the game's init), then one pass of the loop (keyMapping: the
// key mapping switch as read before the first frame). A frame returns non-zero when the
// game asks to stop.
void System_Start(int argc, char** argv);
int System_RunFrame(bool keyMapping);
int System_Update_Normal();
void System_GameDraw();
// Stops the modules and what System_InitModule started before them.
void System_DeinitModule();
void System_SetDebugCameraSpeedMultiplier(float multiplier);
float System_GetDebugCameraSpeedMultiplier();

// Frame time in seconds from two tick counter readings: whole milliseconds at the given
// bus clock, capped at four nominal frames.
float System_FrameTimeFromTicks(u32 last, u32 now, u32 busClock, float nominalFrameTime);
// Resets the frame-time measurement so that the next update starts from tick 0.
void System_ResetFrameClock();

void Debug_InitModule();
void Debug_SetFont(Font* font);
void NyxDebug_InitModule();
void NyxDebug_DeinitModule();
