// The game's start-up, frame and shut-down order. This program is linked on its own with the
// linker's --wrap for every module call that Game_Init, Game_Update, Game_Draw and
// Game_Deinit make (tests/CMakeLists.txt lists them): each wrapper writes the call into a log,
// and only the calls that the order depends on, or that build objects later freed, run for
// real. The log is then compared with the required order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "game/shell/game.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "game/framework/gamestatemachine.h"
#include "game/minigames/minigame.h"
#include "support/heapfixture.h"

namespace {

std::vector<std::string> gLog;
bool gRecording = false;
NyxPropModuleInfo gPropInfo{};
bool gPropInfoNull = false;
int gContinuesAtStateMachineInit = -1;
const GameStateMachineState* gStateTable = nullptr;
const GameStateMachineInit* gStateInit = nullptr;
alignas(16) char gFakeFont[64];

void Log(const std::string& s) {
    if (gRecording) gLog.push_back(s);
}

std::string Fmt(const char* format, double a, double b = 0.0, double c = 0.0) {
    char text[96];
    snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// The objects the start-up allocates, told apart by their size.
const char* NameOfSize(size_t size) {
    if (size == sizeof(View)) return "new View";
    if (size == sizeof(OrnSceneManager)) return "new OrnSceneManager";
    if (size == sizeof(OrnCollisionManager)) return "new OrnCollisionManager";
    if (size == sizeof(NyxLineManager)) return "new NyxLineManager";
    if (size == sizeof(MiniGame)) return "new MiniGame";
    return nullptr;
}

} // namespace

// The wrappers, under the names the linker gives them (__wrap_ and the mangled name).
extern "C" {
void* __real__ZnwmPKci(size_t size, const char* file, int line);
void* __wrap__ZnwmPKci(size_t size, const char* file, int line) {
    if (const char* name = NameOfSize(size)) Log(name);
    return __real__ZnwmPKci(size, file, line);
}
void __real__ZN7OrnHeap15FreeFromAnyHeapEPvPKci(void* p, const char* file, int line);
void __wrap__ZN7OrnHeap15FreeFromAnyHeapEPvPKci(void* p, const char* file, int line) {
    if (p && p == gb.miniGame) Log("free MiniGame");
    if (p && p == gb.collisionManager) Log("free OrnCollisionManager");
    if (p && p == gb.lineManager) Log("free NyxLineManager");
    __real__ZN7OrnHeap15FreeFromAnyHeapEPvPKci(p, file, line);
}
void __wrap__Z18NyxProp_InitModuleP17NyxPropModuleInfo(NyxPropModuleInfo* info) {
    Log(info ? "NyxProp_InitModule" : "NyxProp_InitModule(null)");
    gPropInfoNull = !info;
    if (info) gPropInfo = *info;
}
void __wrap__Z24OrnSplineTube_InitModulefff(float distance, float density, float fallOff) {
    Log(Fmt("OrnSplineTube_InitModule(%g, %g, %g)", distance, density, fallOff));
}
void __real__ZN11GameGlobals4InitEv(GameGlobals* self);
void __wrap__ZN11GameGlobals4InitEv(GameGlobals* self) {
    Log("GameGlobals::Init");
    __real__ZN11GameGlobals4InitEv(self);
}
const char* __real__Z30System_GetCommandLineParameterPKcb(const char* name, bool defaultOn);
const char* __wrap__Z30System_GetCommandLineParameterPKcb(const char* name, bool defaultOn) {
    Log(std::string("switch ") + name);
    return __real__Z30System_GetCommandLineParameterPKcb(name, defaultOn);
}
// The game here runs without a disc: the start level's file counts as being on it.
bool __real__Z14FileSys_ExistsPKcPi(const char* name, int* sizeOut);
bool __wrap__Z14FileSys_ExistsPKcPi(const char* name, int* sizeOut) {
    if (std::strcmp(name, "w3b.lv3") == 0) return true;
    return __real__Z14FileSys_ExistsPKcPi(name, sizeOut);
}
int __real__ZN5Level20GetLevelNmbrFromNameEPKc(const char* name);
int __wrap__ZN5Level20GetLevelNmbrFromNameEPKc(const char* name) {
    Log(std::string("Level::GetLevelNmbrFromName ") + name);
    return __real__ZN5Level20GetLevelNmbrFromNameEPKc(name);
}
void __wrap__ZN4View4InitEv(View*) {
    Log("View::Init");
}
void __wrap__Z24OrnWater_SetSceneManagerP15OrnSceneManager(OrnSceneManager* sm) {
    Log(sm && sm == gb.sceneManager ? "OrnWater_SetSceneManager" : "OrnWater_SetSceneManager ?");
}
void __real__ZN19OrnCollisionManagerC1Ev(OrnCollisionManager* self);
void __wrap__ZN19OrnCollisionManagerC1Ev(OrnCollisionManager* self) {
    Log("OrnCollisionManager()");
    __real__ZN19OrnCollisionManagerC1Ev(self);
}
void __wrap__ZN14NyxLineManager4InitEPcP15OrnSceneManager(NyxLineManager*, char*,
                                                          OrnSceneManager*) {
    Log("NyxLineManager::Init");
}
Font* __wrap__ZN4Font6CreateEPKcj(const char* name, unsigned) {
    Log(std::string("Font::Create ") + name);
    return reinterpret_cast<Font*>(gFakeFont);
}
void __wrap__ZN4Font7DestroyEv(Font* font) {
    Log(font == reinterpret_cast<Font*>(gFakeFont) ? "Font::Destroy" : "Font::Destroy ?");
}
void __wrap__Z14Controls_Setupv() {
    Log("Controls_Setup");
}
void __wrap__Z19NyxDebug_InitModulev() {
    Log("NyxDebug_InitModule");
}
void __wrap__Z19NyxSound_InitModulev() {
    Log("NyxSound_InitModule");
}
void __wrap__ZN5Level10InitModuleEv() {
    Log("Level::InitModule");
}
void __wrap__ZN10GameCamera10InitModuleEv() {
    Log("GameCamera::InitModule");
}
void __wrap__Z15OrnRand_SetSeedi(int) {
    Log("OrnRand_SetSeed");
}
void __wrap__ZN13GameStateData4InitEv(GameStateData*) {
    Log("GameStateData::Init");
}
void __wrap__Z24NyxSound_SetMasterVolumeff(float, float) {
    Log("NyxSound_SetMasterVolume");
}
int __wrap__Z24Sound_GetSystemAudioModev() {
    Log("Sound_GetSystemAudioMode");
    return 0;
}
void __wrap__ZN13GameStateData12SetSoundTypeEi(GameStateData*, int) {
    Log("GameStateData::SetSoundType");
}
void __wrap__ZN13GameStateData15SetCurrentLevelEi(GameStateData*, int level) {
    Log(Fmt("GameStateData::SetCurrentLevel(%g)", level));
}
void __wrap__Z19Cheat_EnableWeaponsv() {
    Log("Cheat_EnableWeapons");
}
void __wrap__ZN16GameStateMachine4InitEPK21GameStateMachineStatePK20GameStateMachineInit(
    GameStateMachine*, const GameStateMachineState* table, const GameStateMachineInit* init) {
    Log("GameStateMachine::Init");
    gStateTable = table;
    gStateInit = init;
    gContinuesAtStateMachineInit = gb.continuesLeft;
}
void __wrap__Z36System_SetDebugCameraSpeedMultiplierf(float m) {
    Log(Fmt("System_SetDebugCameraSpeedMultiplier(%g)", m));
}
void __wrap__Z23Translation_SetLanguagei(int language) {
    Log(Fmt("Translation_SetLanguage(%g)", language));
}
void __wrap__Z21MemoryCard_InitModulev() {
    Log("MemoryCard_InitModule");
}
void __wrap__ZN8NyxInput6UpdateEv(NyxInput*) {
    Log("NyxInput::Update");
}
void __wrap__Z15Autosave_Updatev() {
    Log("Autosave_Update");
}
void __wrap__Z20CheatSequence_Updatev() {
    Log("CheatSequence_Update");
}
void __wrap__ZN16GameStateMachine6UpdateEv(GameStateMachine*) {
    Log("GameStateMachine::Update");
}
void __wrap__Z15NyxSound_Updatev() {
    Log("NyxSound_Update");
}
void __wrap__ZN16GameStateMachine4DrawEv(GameStateMachine*) {
    Log("GameStateMachine::Draw");
}
void __wrap__Z13NyxSound_Drawv() {
    Log("NyxSound_Draw");
}
void __wrap__ZN16GameStateMachine6DeinitEv(GameStateMachine*) {
    Log("GameStateMachine::Deinit");
}
void __wrap__ZN13GameStateData6DeinitEv(GameStateData*) {
    Log("GameStateData::Deinit");
}
void __wrap__ZN5Level12DeinitModuleEv() {
    Log("Level::DeinitModule");
}
void __wrap__Z21NyxSound_DeinitModulev() {
    Log("NyxSound_DeinitModule");
}
void __wrap__Z21NyxDebug_DeinitModulev() {
    Log("NyxDebug_DeinitModule");
}
void __wrap__ZN19OrnCollisionManager6DeinitEv(OrnCollisionManager*) {
    Log("OrnCollisionManager::Deinit");
}
}

namespace {

using Calls = std::vector<std::string>;

// Runs `run` with the log on and returns what it recorded.
template <typename F> Calls Record(F run) {
    gLog.clear();
    gRecording = true;
    run();
    gRecording = false;
    return gLog;
}

class GameOrderTest : public HeapTest {
  protected:
    GameOrderTest() : HeapTest(8 << 20, 16, "Main") {}
    void TearDown() override {
        static char empty[1] = "";
        System_InitCommandLineArgs(empty);
        HeapTest::TearDown();
    }
};

// With "level" and "dev" on the command line every conditional step of the start-up runs:
// the level becomes the current one (step 8) and the gadgets are granted (step 9).
TEST_F(GameOrderTest, StartUpFrameAndShutDownRunInTheirOrder) {
    static char line[] = "level=w3b dev";
    System_InitCommandLineArgs(line);
    gb.levelTime = 7.0f;
    gb.continuesLeft = 0;

    const Calls init = Record(Game_Init);
    const Calls expectedInit = {
        // 1-2: the camera module, the globals
        "GameCamera::InitModule",
        "GameGlobals::Init",
        // 3: the switches in the order of their table
        "switch level",
        "Level::GetLevelNmbrFromName w3b",
        "switch autolevelswitch",
        "switch cheats",
        "switch pos",
        "switch w6cround",
        "switch bosshits",
        "switch mainmenu",
        "switch frontend",
        "switch weapons",
        "switch invincible",
        "switch alllevels",
        "switch tutorial",
        "switch cutscene",
        "switch voiceover",
        "switch makeall",
        "switch allweapons",
        "switch dev",
        // 4: view, scene manager (handed to the water), the services (collision and line
        // managers, the prop layer over them, rope tubes), font
        "new View",
        "View::Init",
        "new OrnSceneManager",
        "OrnWater_SetSceneManager",
        "new OrnCollisionManager",
        "OrnCollisionManager()",
        "new NyxLineManager",
        "NyxLineManager::Init",
        "NyxProp_InitModule",
        "OrnSplineTube_InitModule(3000, 20, 1.5)",
        "Font::Create Font_FrontEnd",
        // 5: the pads, the minigame manager
        "Controls_Setup",
        "new MiniGame",
        // 6: debug, sound and level modules, the random seed
        "NyxDebug_InitModule",
        "NyxSound_InitModule",
        "Level::InitModule",
        "OrnRand_SetSeed",
        // 7: the progress block, its volumes, the audio mode
        "GameStateData::Init",
        "NyxSound_SetMasterVolume",
        "Sound_GetSystemAudioMode",
        "GameStateData::SetSoundType",
        // 8-9: the start level, the gadgets of "dev"
        "GameStateData::SetCurrentLevel(5)",
        "Cheat_EnableWeapons",
        // 10-11: continues, then the state machine enters state 0
        "GameStateMachine::Init",
        // 12
        "System_SetDebugCameraSpeedMultiplier(100)",
        "Translation_SetLanguage(0)",
        "MemoryCard_InitModule",
    };
    EXPECT_EQ(init, expectedInit);

    // The prop layer's record points at the globals' managers and the level's fading alpha.
    EXPECT_EQ(gPropInfo.rayWord, 256u);
    EXPECT_EQ(gPropInfo.collisionManager, &gb.collisionManager);
    EXPECT_EQ(gPropInfo.lineManager, &gb.lineManager);
    EXPECT_EQ(gPropInfo.minCameraAlpha, &gLevel.minFadingPropAlpha);
    EXPECT_EQ(gPropInfo.sceneManager, nullptr);
    EXPECT_EQ(gPropInfo.flags, 0);
    EXPECT_EQ(gStateTable, gameStates);
    EXPECT_EQ(gStateInit, &gameStateInit);
    EXPECT_EQ(gContinuesAtStateMachineInit, 5);
    EXPECT_EQ(gb.levelTime, 0.0f);

    // One frame: the pad input first, the state machine before the sound.
    static char padStandIn[64];
    gb.input = reinterpret_cast<NyxInput*>(padStandIn);
    const Calls frame = Record([] {
        EXPECT_EQ(Game_Update(), 0);
        Game_Draw();
    });
    gb.input = nullptr;
    const Calls expectedFrame = {
        "NyxInput::Update",     "Autosave_Update",
        "CheatSequence_Update", "GameStateMachine::Update",
        "NyxSound_Update",      "GameStateMachine::Draw",
        "NyxSound_Draw",
    };
    EXPECT_EQ(frame, expectedFrame);

    // Shut-down; the view and the scene manager stay.
    View* view = gb.view;
    OrnSceneManager* sceneManager = gb.sceneManager;
    const Calls deinit = Record(Game_Deinit);
    const Calls expectedDeinit = {
        "GameStateMachine::Deinit",
        "GameStateData::Deinit",
        "Level::DeinitModule",
        "NyxSound_DeinitModule",
        "NyxDebug_DeinitModule",
        "Font::Destroy",
        "free MiniGame",
        "OrnCollisionManager::Deinit",
        "free OrnCollisionManager",
        "free NyxLineManager",
        // The prop layer lets go of the managers' places.
        "NyxProp_InitModule(null)",
    };
    EXPECT_EQ(deinit, expectedDeinit);
    EXPECT_EQ(gb.view, view);
    EXPECT_EQ(gb.sceneManager, sceneManager);
    EXPECT_EQ(gb.miniGame, nullptr);
    EXPECT_EQ(gb.collisionManager, nullptr);
    EXPECT_EQ(gb.lineManager, nullptr);
    EXPECT_EQ(gb.frontEndFont, nullptr);
}

// The sizes that name the start-up's allocations must tell them apart.
TEST(GameOrderSizes, TheAllocationsHaveDistinctSizes) {
    const size_t sizes[] = {sizeof(View), sizeof(OrnSceneManager), sizeof(OrnCollisionManager),
                            sizeof(NyxLineManager), sizeof(MiniGame)};
    for (size_t i = 0; i < std::size(sizes); i++)
        for (size_t j = i + 1; j < std::size(sizes); j++)
            EXPECT_NE(sizes[i], sizes[j]) << i << " " << j;
}

} // namespace
