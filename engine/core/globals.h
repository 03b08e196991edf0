// Engine-wide state that every module reads: the engine defaults block the game fills at
// start-up, the frame counter and frame time, the main thread, the debug font and whether the
// sound engine is running. The start-up and frame loop own their values.
#pragma once
#include "console/types.h"

struct OSThread;
class Font;

// One word of the engine defaults block: an int, a float, or bytes (word 4's first byte is a
// switch).
union OrnDefaultWord {
    s32 i;
    f32 f;
    u8 b[4];
};

enum { kOrnDefaultWords = 43 };
extern OrnDefaultWord gOrnDefaults[kOrnDefaultWords];

extern int gFrameCounter;
extern float gUpdateTimeDelta;
extern OSThread* pMainThread;
extern Font* gpDebugFont;
// Set once sound is initialised; the reset reads it.
extern bool soundInitialised;
