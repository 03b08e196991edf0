// The idle function: watches the reset button and the disc drive whenever the main thread
// waits.
#pragma once
#include "console/dvd/dvd.h"

void System_IdleFunction(void* param);

// The probing seek: a second open of "Data_GC.zfa" whose seeks make an idle drive report
// the disc's real state, and whether the last such seek has finished (at most one runs).
extern DVDFileInfo seekHack;
extern bool seekFinished;
