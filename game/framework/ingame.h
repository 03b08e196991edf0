// Game state 4, "InGame": play. It sets up the level's play-time services, runs the world
// once per frame in a fixed order, opens the pause menu, the level-information page or the
// restart screen, draws the world, the overlays and the HUD, and releases the level when the
// state is left (its table flags pop every heap mark then).
#pragma once

// What the state calls in the engine, replaceable by recording fakes.
// X(return type, name, parameters)
#define INGAME_CALLS(X)                                                                            \
    X(void, playLevelMusic, ())                                                                    \
    X(void, stopMusic, ())                                                                         \
    X(void, rumbleUpdate, ())                                                                      \
    X(void, rumbleReset, ())                                                                       \
    X(int, deviceStatus, ())                                                                       \
    X(void, setListener, ())                                                                       \
    X(void, setAspectRatio, (float x, float y))                                                    \
    X(void, viewUse, ())                                                                           \
    X(bool, omniSuspendAll, (bool on))                                                             \
    X(void, useNoMaterial, ())                                                                     \
    /* the view's 640 x 512 orthographic mode on or off; answers the previous mode */              \
    X(bool, setOrtho, (bool on))

struct InGameCalls {
#define INGAME_CALL_MEMBER(ret, name, params) ret(*name) params;
    INGAME_CALLS(INGAME_CALL_MEMBER)
#undef INGAME_CALL_MEMBER
};
InGameCalls InGameCalls_Engine();
extern InGameCalls gInGameCalls;

// Logical pad buttons of the input that open the pause menu and the level information.
enum { kInGamePauseButton = 12, kInGameLevelInfoButton = 13 };

// The entry autosave is still to be requested.
extern bool bTriggerAutoSaveOnEnterLevel;

void InGame_Init();
void InGame_Update();
void InGame_Draw();
void InGame_Deinit();
