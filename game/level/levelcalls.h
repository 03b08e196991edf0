// The level's calls into other modules (the screen effects, the HUD's 3D pass, the cutscene's dome
// override and the demo disc's own props), one function pointer each, so that a test can record
// where they fall among the level's steps. gLevelCalls holds the modules' own calls
// (LevelCalls_Engine) unless a test replaces them.
#pragma once

class Model;

// X(return type, name, parameters)
#define LEVEL_CALLS(X)                                                                             \
    X(void, screenEffectInit, ())                                                                  \
    X(void, hudDraw3D, ())                                                                         \
    X(Model*, takeDomeOverride, ())                                                                \
    X(void, demoCreate, ())                                                                        \
    X(void, demoUpdate, ())                                                                        \
    X(void, demoDraw, (int step))                                                                  \
    X(void, demoDestroy, ())

struct LevelCalls {
#define LEVEL_CALL_MEMBER(ret, name, params) ret(*name) params;
    LEVEL_CALLS(LEVEL_CALL_MEMBER)
#undef LEVEL_CALL_MEMBER
};

// The modules' own calls.
LevelCalls LevelCalls_Engine();

// The demo disc's own extras, which the demo hands to the level when it registers its classes
// (Demo_RegisterClasses); until then, and for an entry left null, the level's demo calls do
// nothing. Sets them in gLevelCalls as well.
// The points of the level's drawing at which the extras draw: after the solid layer, and after
// the last layers.
enum { kDemoDrawAfterSolid = 5, kDemoDrawAfterLast = 10 };
struct LevelDemoExtras {
    void (*create)();
    void (*update)();
    void (*draw)(int step);
    void (*destroy)();
};
void LevelCalls_SetDemoExtras(const LevelDemoExtras& extras);

extern LevelCalls gLevelCalls;
