// The idle function: watches the reset button and the disc drive whenever the main thread
// waits.
#pragma once

void System_IdleFunction(void* param);
