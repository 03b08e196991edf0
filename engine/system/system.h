// Start-up, the engine defaults block and the frame loop.
#pragma once
#include "console/types.h"

#include "engine/core/globals.h"

// The game's own entry point: start-up, frame loop, shut-down.
int System_Main(int argc, char** argv);
// Joins the program arguments (from the second on) with single blanks into a buffer of
// `size` bytes, cutting what does not fit.
void System_JoinCommandLine(int argc, char** argv, char* buffer, int size);

void System_InitModule(void* unused, char* commandLine);
int System_DoGameLoop();
// System_Main in steps, for programs that run the game frame by frame: everything before
// the game loop (ending with the game's init), then one pass of the loop (keyMapping: the
// key mapping switch as read before the first frame). A frame returns non-zero when the
// game asks to stop.
void System_Start(int argc, char** argv);
int System_RunFrame(bool keyMapping);
int System_Update_Normal();
void System_GameDraw();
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
