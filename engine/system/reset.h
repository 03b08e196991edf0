// The idle function: watches the reset button and the disc drive whenever the main thread
// waits. It runs cooperatively: the console layer calls it once per blocking wait, and keeps
// calling it (a retrace apart) while it holds the main thread suspended, so one call is one
// pass of the console's idle loop.
#pragma once
#include "console/dvd/dvd.h"

void System_IdleFunction(void* param);
// Blanks the picture and resets: with the disc not ready (or toMenu) a hot reset, else a
// restart of the game. Does not return.
[[noreturn]] void System_DoReset(bool discNotReady, bool toMenu, bool soundInitialised);
// True while either memory-card slot reports busy.
bool System_AnyMemCardBusy();
void SeekHackFinished(s32 result, DVDFileInfo* fileInfo);

// The probing seek: a second open of "Data_GC.zfa" whose seeks make an idle drive report
// the disc's real state, and whether the last such seek has finished (at most one runs).
extern DVDFileInfo seekHack;
extern bool seekFinished;

// 0 watching, 1 button held, 2 resetting.
extern int resetState;
// The main thread was suspended by the idle function.
extern bool bMainThreadSuspended;
