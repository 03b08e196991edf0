// What the level module calls outside itself, one function pointer per call, so that the
// order of its steps can be checked with recording fakes. gLevelCalls holds the engine's and
// the game's real functions (LevelCalls_Engine) unless a test replaces them.
#pragma once
#include "engine/core/math/vector.h"

class Material;
class Model;
class OrnIni;
class OrnProp;
class OrnWater;
class Level;

// X(return type, name, parameters)
#define LEVEL_CALLS(X)                                                                             \
    /* ---- engine modules per level ---- */                                                       \
    X(void, viewInit, ())                                                                          \
    X(void, initDropShadowList, (int count))                                                       \
    X(void, registerEnemyShadows, ())                                                              \
    X(Material*, createMaterial, (const char* name))                                               \
    X(void, destroyMaterial, (Material * material))                                                \
    X(void, waterInit, (int count))                                                                \
    X(void, waterDeinit, ())                                                                       \
    X(OrnWater*, waterCreate, (const char* name))                                                  \
    X(void, setReflectionOverlay, (Model * model))                                                 \
    X(void, particleInitModule, (int budget))                                                      \
    X(void, particleDeinitModule, ())                                                              \
    X(void, collisionInit, ())                                                                     \
    X(void, collisionDeinit, ())                                                                   \
    X(void, shatterInit, ())                                                                       \
    X(void, shatterDeinit, ())                                                                     \
    X(void, setFileMasks, (const char* levelName))                                                 \
    /* ---- modules of later issues (stand-ins) ---- */                                            \
    X(void, miniGameInit, ())                                                                      \
    X(void, screenEffectInit, ())                                                                  \
    X(void, cutsceneInit, ())                                                                      \
    X(void, voiceOverInit, ())                                                                     \
    X(void, cutsceneResolve, ())                                                                   \
    X(void, setDropShadowController, ())                                                           \
    X(void, deinitDropShadowList, ())                                                              \
    X(void, cutsceneSetCamera, ())                                                                 \
    X(void, cutsceneDrawActors, ())                                                                \
    X(void, hudDraw3D, ())                                                                         \
    X(void, ruvSkiDrawEffects, ())                                                                 \
    X(Model*, takeDomeOverride, ())                                                                \
    /* ---- resources ---- */                                                                      \
    X(Model*, createModel, (const char* name))                                                     \
    X(void, destroyModel, (Model * model))                                                         \
    X(void, setDomeSettings, (Model * model))                                                      \
    X(void, drawModel, (Model * model))                                                            \
    X(void, setModelPosition, (Model * model, const OrnVector3& position))                         \
    X(void, viewEnvironment, (const Level& level))                                                 \
    X(void, lineManagerInit, ())                                                                   \
    X(void, lineManagerDeinit, ())                                                                 \
    X(void, collisionManagerInit, (char** zoneNames, int count))                                   \
    X(void, collisionManagerDeinit, ())                                                            \
    X(OrnIni*, openLevelIni, (const char* fileName))                                               \
    X(void, closeIni, (OrnIni * ini))                                                              \
    /* ---- scene manager ---- */                                                                  \
    X(void, sceneInit, (float minimumDistance, float multiplier))                                  \
    X(void, sceneDeinit, ())                                                                       \
    X(void, sceneParseSwappable, (OrnIni * levelIni))                                              \
    X(void, sceneBeginCreate, ())                                                                  \
    X(void, sceneCreateDescriptors, (OrnIni * file, unsigned pass))                                \
    X(void, sceneCreateInstances, (OrnIni * file))                                                 \
    X(bool, isModelSwappable, (const char* name))                                                  \
    X(Model*, addTerrainModel, (const char* name, int group, float drawDistance))                  \
    X(void, sceneResolveSwappable, ())                                                             \
    X(void, sceneEndCreate, ())                                                                    \
    X(OrnProp*, findProp, (const char* name))                                                      \
    X(void, grassLevelInit, ())                                                                    \
    X(void, grassLevelDeinit, ())                                                                  \
    X(void, clearActiveGroups, (unsigned mask))                                                    \
    X(void, sceneOptimise, ())                                                                     \
    X(void, sceneResetAll, ())                                                                     \
    X(void, swapperCancel, ())                                                                     \
    X(void, soundDeinit, ())                                                                       \
    X(void, setSceneDistanceMultiplier, (float multiplier))                                        \
    /* ---- per frame ---- */                                                                      \
    X(void, sceneUpdate, ())                                                                       \
    X(void, collisionUpdate, ())                                                                   \
    X(void, grassUpdate, ())                                                                       \
    X(void, shatterUpdate, ())                                                                     \
    X(void, waterUpdate, ())                                                                       \
    X(void, viewProjection, (float fov, float nearPlane, float farPlane))                          \
    X(void, viewFogPlanes, (float nearPlane, float farPlane))                                      \
    X(void, viewFogColour, (unsigned colour))                                                      \
    X(void, viewUse, ())                                                                           \
    X(void, viewClearZ, ())                                                                        \
    X(OrnVector3, viewCameraPosition, ())                                                          \
    X(void, screenWarpGenerateMap, ())                                                             \
    X(void, screenWarpDraw, ())                                                                    \
    X(void, waterStartFrame, ())                                                                   \
    X(void, waterDraw, ())                                                                         \
    X(void, shatterDraw, ())                                                                       \
    X(bool, omniSuspendAll, (bool on))                                                             \
    X(void, setActivePoint, (const OrnVector3& point))                                             \
    X(void, calculateVisibility, (bool aboveWater))                                                \
    X(void, drawTerrain, (int group))                                                              \
    X(void, drawProps, (int layer))                                                                \
    X(bool, groupVisible, (unsigned groupMask))                                                    \
    X(void, drawProp, (OrnProp * prop))                                                            \
    X(void, captureScreen, (Material * material))                                                  \
    X(void, demoCreate, ())                                                                        \
    X(void, demoUpdate, ())                                                                        \
    X(void, demoDraw, (int step))                                                                  \
    X(void, demoDestroy, ())

struct LevelCalls {
#define LEVEL_CALL_MEMBER(ret, name, params) ret(*name) params;
    LEVEL_CALLS(LEVEL_CALL_MEMBER)
#undef LEVEL_CALL_MEMBER
};

// The real functions.
LevelCalls LevelCalls_Engine();

extern LevelCalls gLevelCalls;
