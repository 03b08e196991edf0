// The engine and game calls that the level, the in-game state, the loading screen and the
// cutscene player make, replaced in the game's test program at link time: the linker's --wrap
// routes each listed function to a wrapper here (tests/CMakeLists.txt collects the list from
// this file). A wrapper runs the test's hook when one is set. Otherwise a FAKED call, while
// LinkFakes::on, is written into the log under its name and answers zero; a LOGGED call is
// written into the log and runs; a HOOKED call, and every call while faking is off, runs the
// real function.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/hud/hud.h"

// Used as self by levelInit, createNormalResources, finaliseResources and levelUpdate. All four
// are HOOKED, so turning faking on neither stops nor logs them; a test replaces a step by setting
// its hook. The linker redirects only references that an object file leaves undefined. A call made
// from the same source file that defines the function can therefore go straight to the real one
// and miss both hook and log.
class Level;
// A mangled name does not tell whether a method is static, so the table has to. createMaterial
// takes just the name because no object is involved, while destroyMaterial and captureScreen start
// with self, which stands for the hidden this pointer that the ABI passes as the first argument.
// Leaving self out, or adding it to a static method, would misplace the arguments without an error
// from the compiler or the linker.
class Material;
// Needed by setListener alone. Its symbol ends in PK6Matrix: P for pointer, K for const, then the
// length of the type name and the name itself. The parameter column repeats this by hand as const
// Matrix* m. Because the wrappers are extern "C", nothing compares the two columns, so a wrong
// type there would still build and link.
class Matrix;
// createModel and addTerrainModel return Model*, so while faking is on and no hook is set both
// answer null, and drawModel answers false. Code that goes on to use the model needs a hook
// returning an object the test owns. In the symbol of createModel the ending S1_ is a
// back-reference: S_ is Model, S0_ is const char and S1_ is const char*, so both parameters have
// the same type.
class Model;
// Both of its calls are FAKED. While faking is on, lineManagerInit leaves the object exactly as it
// was before the call, so a test can't rely on fields that the real Init would fill.
// lineManagerDeinit is skipped in the same way, which keeps the pair balanced as long as the
// switch doesn't change between them.
class NyxLineManager;
// The methods are listed as collisionManagerInit and collisionManagerDeinit, because collisionInit
// and collisionDeinit already belong to the free functions OrnCollision_Init and
// OrnCollision_Deinit. The names must differ: each becomes a member of Hooks, and two entries with
// the same name would not compile.
class OrnCollisionManager;
// Init and Deinit are LOGGED, so the file is really read even while the scene calls that receive
// it, such as sceneParseSwappable and sceneCreateDescriptors, are faked. The log entry records
// that iniInit was called, not that it succeeded: a false result leaves the same entry. A hook on
// iniInit replaces the real open and also keeps the call out of the log.
class OrnIni;
// Passed to sendMessage, which is HOOKED: messages go to the real scene manager even while faking
// is on, and the wrapper writes nothing to the log. A test that wants to see them sets the hook
// and records the message, mask and radius itself. The real SendMessage then doesn't run for those
// calls.
class OrnMessage;
// The two calls that return a prop behave differently. While faking is on, findProp answers null
// for every name unless a hook is set, so code under test sees each lookup fail. createProp is
// HOOKED and still runs the real function, whatever the switch says.
class OrnProp;
// The log holds names without arguments or object. Drawing terrain groups 0 and 1 leaves two equal
// "drawTerrain" entries, and the same call on two scene managers can't be told apart either. A
// test that cares about the group, the layer or the pass number must set the hook and look at the
// arguments there.
class OrnSceneManager;
// Only waterCreate returns one, and it answers null while faking is on without a hook. The other
// water entries are free functions that take no water object, so they can still be logged after a
// null creation, and the log shows the order of waterStartFrame, waterUpdate and waterDraw as the
// caller made them.
class OrnWater;
// Each entry for this class takes self first, followed by the method's own parameters in order.
// setOrtho is the one with a result, and its faked answer is false, so a caller that branches on
// it takes the false path unless a hook returns true. The parameter called on in that entry is the
// caller's argument and has nothing to do with LinkFakes::on.
class View;
// Appears as the argument of setDropShadowController, not as self. That entry, initDropShadowList
// and deinitDropShadowList name NyxTrelliPlayer only inside their symbols, and with no self to
// pass, the class needs no declaration here. The same holds for Cutscene, VoiceOver, Enemy and
// PlayOnceController.
class DropShadow;
// Shared by sceneCreateDescriptors and sceneCreateInstances, which answer 0 while faked, so a
// caller that adds up the results gets 0. In both symbols S4_ repeats OrnIni*: counting from S_,
// the scene manager, the table, its const form, the pointer to that, OrnIni and then OrnIni* take
// S_, S0_, S1_, S2_, S3_ and S4_. Adding a parameter of a new type before it would shift this
// numbering.
struct OrnPropCreationTable;
// An incomplete type is enough here, as for the other declarations in this list, because the table
// uses them only through pointers and references and the wrappers pass those on without reading
// them. A hook that looks at the fields must include the full definition in its own test file.
// Writing struct or class makes no difference to the mangled name.
struct OrnSceneManagerInit;
// Passed by const reference to setModelPosition and radarDraw, and by plain pointer to
// viewLightDirection and sendMessage. In the symbols these show as RK and P. The std::function
// signature keeps the reference, so a hook sees the caller's own object and no copy is made. A
// hook that stores the address must not use it after the caller's vector is gone; it should copy
// the values.
class OrnVector3;
// Carries the colour in viewLightColour and viewAmbientColour, both through a non-const pointer,
// so a hook could change the caller's colour by accident. viewFogColour is different: it takes a
// plain unsigned, shown by the j at the end of its symbol.
class OrnVector4;

// X(mangled name, hook and log name, return type, parameters, arguments)
#define LINK_FAKES(FAKED, LOGGED, HOOKED)                                                          \
    /* ---- the view ---- */                                                                       \
    FAKED(_ZN4View4InitEv, viewInit, void, (View * self), (self))                                  \
    FAKED(_ZN4View3UseEv, viewUse, void, (View * self), (self))                                    \
    FAKED(_ZN4View12ClearZBufferEv, viewClearZ, void, (View * self), (self))                       \
    FAKED(_ZN4View13SetProjectionEfff, viewProjection, void,                                       \
          (View * self, float fov, float nearPlane, float farPlane),                               \
          (self, fov, nearPlane, farPlane))                                                        \
    FAKED(_ZN4View12SetFogPlanesEff, viewFogPlanes, void,                                          \
          (View * self, float nearPlane, float farPlane), (self, nearPlane, farPlane))             \
    FAKED(_ZN4View12SetFogColourEj, viewFogColour, void, (View * self, unsigned colour),           \
          (self, colour))                                                                          \
    FAKED(_ZN4View15SetFogIntensityEff, viewFogIntensity, void,                                    \
          (View * self, float minimum, float maximum), (self, minimum, maximum))                   \
    FAKED(_ZN4View17SetLightDirectionEiP10OrnVector3, viewLightDirection, void,                    \
          (View * self, int light, OrnVector3* direction), (self, light, direction))               \
    FAKED(_ZN4View13SetLightColorEiP10OrnVector4, viewLightColour, void,                           \
          (View * self, int light, OrnVector4* colour), (self, light, colour))                     \
    FAKED(_ZN4View15SetAmbientColorEP10OrnVector4, viewAmbientColour, void,                        \
          (View * self, OrnVector4 * colour), (self, colour))                                      \
    FAKED(_ZN4View14SetAspectRatioEff, setAspectRatio, void, (View * self, float x, float y),      \
          (self, x, y))                                                                            \
    FAKED(_ZN4View8SetOrthoEbff, setOrtho, bool,                                                   \
          (View * self, bool on, float width, float height), (self, on, width, height))            \
    /* ---- materials, models, lights, sound, input ---- */                                        \
    FAKED(_ZN8Material6CreateEPKc, createMaterial, Material*, (const char* name), (name))          \
    FAKED(_ZN8Material7DestroyEv, destroyMaterial, void, (Material * self), (self))                \
    FAKED(_ZN8Material17CaptureDrawBufferEffff, captureScreen, void,                               \
          (Material * self, float x, float y, float w, float h), (self, x, y, w, h))               \
    FAKED(_ZN8Material7UseNoneEi, useNoMaterial, void, (int unused), (unused))                     \
    FAKED(_ZN5Model6CreateEPKcS1_, createModel, Model*, (const char* name, const char* anim),      \
          (name, anim))                                                                            \
    FAKED(_ZN5Model7DestroyEv, destroyModel, void, (Model * self), (self))                         \
    FAKED(_ZN5Model4DrawEPKt, drawModel, bool, (Model * self, const unsigned short* list),         \
          (self, list))                                                                            \
    FAKED(_ZN5Model11SetPositionERK10OrnVector3, setModelPosition, void,                           \
          (Model * self, const OrnVector3& position), (self, position))                            \
    FAKED(_Z20OmniLight_SuspendAllb, omniSuspendAll, bool, (bool on), (on))                        \
    FAKED(_Z15NyxSound_Deinitv, soundDeinit, void, (), ())                                         \
    FAKED(_Z18NyxSound_PlayMusiciffi, playLevelMusic, void,                                        \
          (int type, float fadeIn, float fadeOut, int variant), (type, fadeIn, fadeOut, variant))  \
    FAKED(_Z15Sound_MusicStopv, stopMusic, void, (), ())                                           \
    FAKED(_Z17Sound_SetListenerPK6Matrix, setListener, void, (const Matrix* m), (m))               \
    FAKED(_Z16OrnRumble_Updatev, rumbleUpdate, void, (), ())                                       \
    FAKED(_Z15OrnRumble_Resetv, rumbleReset, void, (), ())                                         \
    FAKED(_Z21Input_GetDeviceStatusi, deviceStatus, int, (int device), (device))                   \
    FAKED(_Z19NyxSound_PauseMusicbb, pauseMusic, void, (bool pause, bool keepDuck),                \
          (pause, keepDuck))                                                                       \
    FAKED(_Z14Sound_PauseAllb, pauseAllSounds, void, (bool pause), (pause))                        \
    FAKED(_Z15OrnRumble_Pausev, rumblePause, void, (), ())                                         \
    FAKED(_Z16OrnRumble_Resumev, rumbleResume, void, (), ())                                       \
    /* ---- the HUD's calls ---- */                                                                \
    FAKED(_Z24FrontEnd_Hud_UpdateValue10HudSliders, hudUpdateValue, void, (HudSliders id), (id))   \
    FAKED(_Z20FrontEnd_Hud_SlideOn10HudSlidersb, hudSlideOn, void,                                 \
          (HudSliders id, bool switchValue), (id, switchValue))                                    \
    FAKED(_Z19FrontEnd_Hud_Updatev, hudUpdate, void, (), ())                                       \
    FAKED(_Z17FrontEnd_Hud_Drawv, hudDraw, void, (), ())                                           \
    FAKED(_Z19FrontEnd_Radar_Draw14RadarDrawModesRK10OrnVector3, radarDraw, void,                  \
          (RadarDrawModes mode, const OrnVector3& centre), (mode, centre))                         \
    /* ---- the per-level engine modules ---- */                                                   \
    FAKED(_Z13OrnWater_Initi, waterInit, void, (int count), (count))                               \
    FAKED(_Z15OrnWater_Deinitv, waterDeinit, void, (), ())                                         \
    FAKED(_ZN8OrnWater6CreateEPKc, waterCreate, OrnWater*, (const char* name), (name))             \
    FAKED(_Z29OrnWater_SetReflectionOverlayP5Model, setReflectionOverlay, void, (Model * model),   \
          (model))                                                                                 \
    FAKED(_Z24OrnWater_SetSceneManagerP15OrnSceneManager, waterSetSceneManager, void,              \
          (OrnSceneManager * scene), (scene))                                                      \
    FAKED(_Z15OrnWater_Updatev, waterUpdate, void, (), ())                                         \
    FAKED(_Z19OrnWater_StartFramev, waterStartFrame, void, (), ())                                 \
    FAKED(_Z13OrnWater_Drawv, waterDraw, void, (), ())                                             \
    FAKED(_Z28OrnParticleSystem_InitModulei, particleInitModule, void, (int budget), (budget))     \
    FAKED(_Z30OrnParticleSystem_DeinitModulev, particleDeinitModule, void, (), ())                 \
    FAKED(_Z17OrnCollision_Initv, collisionInit, void, (), ())                                     \
    FAKED(_Z19OrnCollision_Deinitv, collisionDeinit, void, (), ())                                 \
    FAKED(_Z19OrnCollision_Updatev, collisionUpdate, void, (), ())                                 \
    FAKED(_Z23OrnCollision_AddManagerP19OrnCollisionManager, collisionAddManager, void,            \
          (OrnCollisionManager * manager), (manager))                                              \
    FAKED(_Z15NyxShatter_Initv, shatterInit, void, (), ())                                         \
    FAKED(_Z17NyxShatter_Deinitv, shatterDeinit, void, (), ())                                     \
    FAKED(_Z17NyxShatter_Updatev, shatterUpdate, void, (), ())                                     \
    FAKED(_Z15NyxShatter_Drawv, shatterDraw, void, (), ())                                         \
    FAKED(_Z18OrnGrass_LevelInitv, grassLevelInit, void, (), ())                                   \
    FAKED(_Z20OrnGrass_LevelDeinitv, grassLevelDeinit, void, (), ())                               \
    FAKED(_Z15OrnGrass_Updatev, grassUpdate, void, (), ())                                         \
    FAKED(_Z25OrnScreenWarp_GenerateMapv, screenWarpGenerateMap, void, (), ())                     \
    FAKED(_Z18OrnScreenWarp_Drawv, screenWarpDraw, void, (), ())                                   \
    FAKED(_ZN14OrnPropSwapper15IsPropSwappableEPKc, isModelSwappable, bool, (const char* name),    \
          (name))                                                                                  \
    FAKED(_ZN14OrnPropSwapper20CancelSwapOperationsEv, swapperCancel, void, (), ())                \
    /* ---- the line, collision and scene managers ---- */                                         \
    FAKED(_ZN14NyxLineManager4InitEPcP15OrnSceneManager, lineManagerInit, void,                    \
          (NyxLineManager * self, char* name, OrnSceneManager* scene), (self, name, scene))        \
    FAKED(_ZN14NyxLineManager6DeinitEv, lineManagerDeinit, void, (NyxLineManager * self), (self))  \
    FAKED(_ZN19OrnCollisionManager4InitEPPciiP15OrnSceneManageri, collisionManagerInit, void,      \
          (OrnCollisionManager * self, char** names, int first, int max, OrnSceneManager* scene,   \
           int count),                                                                             \
          (self, names, first, max, scene, count))                                                 \
    FAKED(_ZN19OrnCollisionManager6DeinitEv, collisionManagerDeinit, void,                         \
          (OrnCollisionManager * self), (self))                                                    \
    FAKED(_ZN15OrnSceneManager4InitEP19OrnSceneManagerInit, sceneInit, void,                       \
          (OrnSceneManager * self, OrnSceneManagerInit * init), (self, init))                      \
    FAKED(_ZN15OrnSceneManager6DeinitEv, sceneDeinit, void, (OrnSceneManager * self), (self))      \
    FAKED(_ZN15OrnSceneManager19ParseSwappablePropsEP6OrnIni, sceneParseSwappable, void,           \
          (OrnSceneManager * self, OrnIni * file), (self, file))                                   \
    FAKED(_ZN15OrnSceneManager16BeginCreatePropsEv, sceneBeginCreate, void,                        \
          (OrnSceneManager * self), (self))                                                        \
    FAKED(_ZN15OrnSceneManager21CreatePropDescriptorsEPK20OrnPropCreationTableP6OrnIniS4_j,        \
          sceneCreateDescriptors, int,                                                             \
          (OrnSceneManager * self, const OrnPropCreationTable* table, OrnIni* file,                \
           OrnIni* models, unsigned pass),                                                         \
          (self, table, file, models, pass))                                                       \
    FAKED(                                                                                         \
        _ZN15OrnSceneManager19CreatePropInstancesEPK20OrnPropCreationTableP6OrnIniS4_,             \
        sceneCreateInstances, int,                                                                 \
        (OrnSceneManager * self, const OrnPropCreationTable* table, OrnIni* file, OrnIni* models), \
        (self, table, file, models))                                                               \
    FAKED(_ZN15OrnSceneManager15AddTerrainModelEPKcif, addTerrainModel, Model*,                    \
          (OrnSceneManager * self, const char* name, int group, float distance),                   \
          (self, name, group, distance))                                                           \
    FAKED(_ZN15OrnSceneManager21ResolveSwappablePropsEv, sceneResolveSwappable, void,              \
          (OrnSceneManager * self), (self))                                                        \
    FAKED(_ZN15OrnSceneManager14EndCreatePropsEv, sceneEndCreate, void, (OrnSceneManager * self),  \
          (self))                                                                                  \
    FAKED(_ZN15OrnSceneManager8FindPropEPKc, findProp, OrnProp*,                                   \
          (OrnSceneManager * self, const char* name), (self, name))                                \
    FAKED(_ZN15OrnSceneManager8OptimiseEv, sceneOptimise, void, (OrnSceneManager * self), (self))  \
    FAKED(_ZN15OrnSceneManager8ResetAllEv, sceneResetAll, void, (OrnSceneManager * self), (self))  \
    FAKED(_ZN15OrnSceneManager11UpdatePropsEv, sceneUpdate, void, (OrnSceneManager * self),        \
          (self))                                                                                  \
    FAKED(_ZN15OrnSceneManager19CalculateVisibilityEb, calculateVisibility, void,                  \
          (OrnSceneManager * self, bool aboveWater), (self, aboveWater))                           \
    FAKED(_ZN15OrnSceneManager11DrawTerrainEi, drawTerrain, void,                                  \
          (OrnSceneManager * self, int group), (self, group))                                      \
    FAKED(_ZN15OrnSceneManager9DrawPropsEi, drawProps, void, (OrnSceneManager * self, int layer),  \
          (self, layer))                                                                           \
    /* ---- the cutscene player, its drop shadows and the voice-overs ---- */                      \
    FAKED(_ZN15NyxTrelliPlayer18InitDropShadowListEi, initDropShadowList, void, (int count),       \
          (count))                                                                                 \
    FAKED(_ZN15NyxTrelliPlayer20DeinitDropShadowListEv, deinitDropShadowList, void, (), ())        \
    FAKED(_ZN5Enemy20RegisterEnemyShadowsEv, registerEnemyShadows, void, (), ())                   \
    FAKED(_ZN15NyxTrelliPlayer23SetDropShadowControllerEP10DropShadow, setDropShadowController,    \
          void, (DropShadow * controller), (controller))                                           \
    FAKED(_ZN8Cutscene4InitEv, cutsceneInit, void, (), ())                                         \
    FAKED(_ZN8Cutscene7ResolveEv, cutsceneResolve, void, (), ())                                   \
    FAKED(_ZN8Cutscene9SetCameraEv, cutsceneSetCamera, void, (), ())                               \
    FAKED(_ZN8Cutscene10DrawActorsEv, cutsceneDrawActors, void, (), ())                            \
    FAKED(_ZN9VoiceOver4InitEv, voiceOverInit, void, (), ())                                       \
    /* ---- the level's prop file: really opened and closed ---- */                                \
    LOGGED(_ZN6OrnIni4InitEPKciS1_, iniInit, bool,                                                 \
           (OrnIni * self, const char* name, int flags, const char* mask),                         \
           (self, name, flags, mask))                                                              \
    LOGGED(_ZN6OrnIni6DeinitEv, iniDeinit, void, (OrnIni * self), (self))                          \
    /* ---- only by a hook: the level's steps, packages, banks, files ---- */                      \
    HOOKED(_ZN5Level4InitEi, levelInit, void, (Level * self, int level), (self, level))            \
    HOOKED(_ZN5Level21CreateNormalResourcesEv, createNormalResources, void, (Level * self),        \
           (self))                                                                                 \
    HOOKED(_ZN5Level17FinaliseResourcesEv, finaliseResources, void, (Level * self), (self))        \
    HOOKED(_ZN5Level6UpdateEv, levelUpdate, void, (Level * self), (self))                          \
    HOOKED(_Z15OrnPackage_LoadPKcb, packageLoad, void, (const char* name, bool async),             \
           (name, async))                                                                          \
    HOOKED(_Z22OrnPackage_LoadDynamicPKcbS0_, packageLoadDynamic, void,                            \
           (const char* text, bool async, const char* name), (text, async, name))                  \
    HOOKED(_Z19OrnPackage_IsLoadedPfPi, packageIsLoaded, bool, (float* fraction, int* bytes),      \
           (fraction, bytes))                                                                      \
    HOOKED(_Z17OrnPackage_Cancelv, packageCancel, void, (), ())                                    \
    HOOKED(_Z13NyxSound_Playiji, soundPlay, int, (int index, unsigned mask, int volume),           \
           (index, mask, volume))                                                                  \
    HOOKED(_ZN15OrnSceneManager11SendMessageEP10OrnMessagejbP10OrnVector3f, sendMessage, void,     \
           (OrnSceneManager * self, OrnMessage * message, unsigned mask, bool flag,                \
            OrnVector3* point, float radius),                                                      \
           (self, message, mask, flag, point, radius))                                             \
    HOOKED(_Z15OrnPackage_Freev, packageFree, bool, (), ())                                        \
    HOOKED(_Z18OrnPackage_GetInfoPKcPiS1_, packageInfo, bool,                                      \
           (const char* name, int* bytes, int* files), (name, bytes, files))                       \
    HOOKED(_Z23NyxSound_LoadLevelBanksPKc, loadLevelBanks, void, (const char* level), (level))     \
    HOOKED(_Z28NyxSound_AreLevelBanksLoadedPf, areLevelBanksLoaded, bool, (float* progress),       \
           (progress))                                                                             \
    HOOKED(_ZN18PlayOnceController19PrepareForLevelLoadEv, prepareForLevelLoad, void, (), ())      \
    HOOKED(_Z14FileSys_ExistsPKcPi, fileExists, bool, (const char* name, int* size), (name, size)) \
    HOOKED(_ZN15OrnSceneManager10CreatePropEPKc, createProp, OrnProp*,                             \
           (OrnSceneManager * self, const char* type), (self, type))

namespace LinkFakes {

// While on, the FAKED calls are logged and answer zero and the LOGGED ones are logged.
extern bool on;
// Returns a reference to one vector shared by all wrappers, so a test can clear it halfway to look
// at a single step. Entries stay in call order and repeats are kept: viewUse, viewClearZ, viewUse
// gives three entries. The vector is built on first use and has no lock, so logged calls and the
// test's reads must not overlap on different threads.
std::vector<std::string>& Log();

// Holds one std::function per table entry. An empty one tests false, which is how a wrapper knows
// to fall through to its default. A hook must not call the function it replaces by its ordinary
// name while it is still set: the call would be routed back to the wrapper and into the same hook
// without end. Setting a hook works with faking on or off.
struct Hooks {
// Uses only the name, return type and parameters of an entry and drops the symbol and arguments.
// The viewUse row becomes std::function<void (View * self)> viewUse, so a test assigns a callable
// taking a View*. The semicolon belongs to the macro because the table puts nothing between its
// rows.
#define LINK_FAKE_HOOK(symbol, name, ret, params, args) std::function<ret params> name;
    // The same macro is given for all three kinds, so FAKED, LOGGED and HOOKED entries alike get a
    // hook. Moving an entry from one kind to another changes what happens without a hook and
    // leaves this struct as it was. A new row adds both the member here and the wrapper in
    // linkfakes.cpp, so the two can't drift apart.
    LINK_FAKES(LINK_FAKE_HOOK, LINK_FAKE_HOOK, LINK_FAKE_HOOK)
#undef LINK_FAKE_HOOK
};
// The single instance that the wrappers consult afresh on every call, so a hook set or cleared in
// the middle of a test counts from the next call on. To clear just one, assign nullptr to its
// member; the others, the log and the switch stay as they are.
extern Hooks hooks;

// Faking off, the log empty, every hook cleared.
void Reset();

} // namespace LinkFakes
