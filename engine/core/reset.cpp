/*
 * Defines the seek state, initially finished, and an empty idle function.
 */
#include "engine/core/reset.h"

DVDFileInfo seekHack;
bool seekFinished = true;

void System_IdleFunction(void* param) {
    (void)param;
}
