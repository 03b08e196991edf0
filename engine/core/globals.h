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
// The words a module reads; the others keep their defaults and are read by nothing.
enum OrnDefaultIndex {
    kOrnDefExtraRetrace = 4,    // first byte: a short frame waits for a second retrace
    kOrnDefMaterialSlots = 7,   // material pool capacity
    kOrnDefMaterialFilter = 8,  // initial texture filter of a material definition
    kOrnDefMaterialType = 9,    // initial render type of a material definition
    kOrnDefMaterialFlags = 10,  // initial flags of a material definition
    kOrnDefMaterialBlend = 11,  // initial blend mode of a material definition (1 = blend)
    kOrnDefMaskedAlphaRef = 13, // float: alpha reference of masked materials
    kOrnDefModelInstances = 17, // capacity of the model-instance list
    kOrnDefModelTemplates = 18, // capacity of the model-template list
    kOrnDefMainHeapSlots = 26,  // temporary-block slots of the main heap
    kOrnDefGrassModels = 35,    // capacity of the grass-model list
    kOrnDefSingleSided = 36,    // 1: materials that do not choose are single-sided
    kOrnDefFontStrings = 40,    // capacity of the fonts' queued draw strings
};
extern OrnDefaultWord gOrnDefaults[kOrnDefaultWords];

extern int gFrameCounter;
extern float gUpdateTimeDelta;
extern OSThread* pMainThread;
extern Font* gpDebugFont;
// Set once sound is initialised; the reset reads it.
extern bool soundInitialised;
