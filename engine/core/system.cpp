#include "engine/core/system.h"

#include <cstring>

#include "console/ar/ar.h"
#include "console/dvd/dvd.h"
#include "console/gx/gx.h"
#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/gp.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/core/reset.h"
#include "engine/platform/font.h"
#include "engine/platform/input.h"
#include "engine/platform/memorycard.h"
#include "engine/platform/sound.h"
#include "engine/platform/translation.h"
#include "engine/platform/xfont.h"
#include "engine/render/blitter.h"
#include "engine/render/animation.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/game.h"

OrnDefaultWord gOrnDefaults[kOrnDefaultWords] = {
    {0},   {0}, {0},   {0}, {0},   {0}, {0},  {512}, {2}, {0}, {0},   // 0-10
    {1},   {0}, {.f = 0.5f},                                           // 11-13
    {0},   {0}, {0},   {2500}, {256},                                  // 14-18
    {0},   {0}, {0},   {0}, {0},   {0}, {0},  {128},                   // 19-26
    {0},   {0}, {0},   {0}, {0},   {0}, {0},  {0},   {20}, {1},       // 27-36
    {0},   {0}, {0},   {256}, {0}, {0},                                // 37-42
};

int gFrameCounter = 0;
float gUpdateTimeDelta = 1.0f / 60.0f;
OSThread* pMainThread = nullptr;
Font* gpDebugFont = nullptr;
bool soundInitialised = false;

static OrnHeap sMainHeap;
static char cmdLine[256];
static u8 IdleThreadStack[32 * 1024];
static float sDebugCameraSpeed = 1.0f;
static u32 sLastTick = 0;  // 0 before the first update

void Debug_InitModule() { gpDebugFont = nullptr; }
void Debug_SetFont(Font* font) { gpDebugFont = font; }
void NyxDebug_InitModule() {}
void NyxDebug_DeinitModule() {}

void System_SetDebugCameraSpeedMultiplier(float multiplier) { sDebugCameraSpeed = multiplier; }
float System_GetDebugCameraSpeedMultiplier() { return sDebugCameraSpeed; }

void System_JoinCommandLine(int argc, char** argv, char* buffer, int size) {
    if (size <= 0) return;
    buffer[0] = '\0';
    int used = 0;
    for (int i = 1; i < argc; i++) {
        if (i > 1) {
            if (used + 1 >= size) break;
            buffer[used++] = ' ';
        }
        for (const char* s = argv[i]; *s && used + 1 < size; s++) buffer[used++] = *s;
        buffer[used] = '\0';
    }
}

// The modules that later parts of the engine add are listed where they start, in order,
// as comments; each is replaced by its call when the module exists.

int System_Main(int argc, char** argv) {
    // 1. The drive's own fatal-error messages.
    DVDSetAutoFatalMessaging(TRUE);
    // 2. The graphics pipe: OS, disc, video, the OS heap over the arena.
    GPInit(nullptr);
    // 3. The depth-visibility requests come from the system allocator (no heap yet).
    System_CreateZRequestPool();
    // 4. Display mode.
    System_SetDisplayMode(1, 512, 448, 0, 24);
    // 5. Frame-buffer debug text over the render mode's frame buffer, in white.
    GXRenderModeObj* mode = GPGetRenderModeObj();
    XFONTInit(640, ((mode->fbWidth + 15u) & ~15u) * mode->xfbHeight * 2u);
    XFONTSetFrameBuffer(GPGetCurrentBuffer());
    XFONTSetFgColor(0);
    // 6. Default graphics state.
    GP_SetDefaultGraphicsState();
    // 7. The joined command line.
    System_JoinCommandLine(argc, argv, cmdLine, sizeof(cmdLine));
    // 8.
    System_InitModule(nullptr, cmdLine);
    // 9.
    System_SetOrthoSize(640, 512);
    // 10.
    Game_Init();
    System_DoGameLoop();
    Game_Deinit();
    System_DeinitModule();
    return 0;
}

void System_InitModule(void* unused, char* commandLine) {
    (void)unused;
    ARInit(nullptr, 0);  // 1. Auxiliary audio memory.
    // 2-3. The main thread and the idle function with its own stack.
    pMainThread = OSGetCurrentThread();
    OSSetIdleFunction(System_IdleFunction, nullptr, IdleThreadStack + sizeof(IdleThreadStack),
                      sizeof(IdleThreadStack));
    // 4. Shared render state: cleared, no destination-alpha override.
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.destinationAlpha = -1;
    // 5-6. Command line, then the game's engine defaults.
    if (commandLine) System_InitCommandLineArgs(commandLine);
    Game_InitSystem();
    // 7. Heap module and prop swapper.
    OrnHeap::InitModule();
    OrnPropSwapper::InitModule();
    // 8. The main heap takes the OS heap's free memory less what the OS keeps for itself.
    long freeBytes = OSCheckHeap(__OSCurrHeap);
    int slots = gOrnDefaults[26].i;
    int dataSize = int(freeBytes) - (int(sizeof(OrnHeapSlot)) * slots + 256) - 2144;
    sMainHeap.Init(dataSize, slots, "Main", nullptr);
    sMainHeap.Push();
    // 9. Debug, files, file system.
    Debug_InitModule();
    File_InitModule();
    FileSys_InitModule();
    // 10. Archives, in this order; a missing one is skipped.
    FileSys_RegisterArchive(File_FileServerFilename("Patch_GC.zfa"), false);
    FileSys_RegisterArchive(File_FileServerFilename("Update_GC.zfa"), false);
    FileSys_RegisterArchive(File_FileServerFilename("Data_GC.zfa"), false);
    // 11. The idle function's probing-seek file record on "Data_GC.zfa".
    DVDOpen(File_FileServerFilename("Data_GC.zfa"), &seekHack);
    seekFinished = true;
    // 12. The engine modules, in this order.
    OrnPackage_InitModule();
    Font::InitModule();
    View::InitModule();
    Input_InitModule();
    Texture::InitModule();
    Material::InitModule();
    OrnMemoryCard_InitModule();
    Model::InitModule();
    Animation::InitModule();
    // OrnAnimScript_InitModule();
    Blitter_InitModule();
    Translation_InitModule();
    Camera::InitModule();
    OrnCollision_InitModule();
    OrnSceneManager::InitModule();
    Sound_InitModule();
    soundInitialised = true;
    // OrnVisibilityTest_InitModule();
    // Water_InitModule();
    // OrnScreenWarp_InitModule();
    // Video_InitModule();
    // 13. Frame counter and the debug camera.
    gFrameCounter = 0;
    debugCamera.Init();
    // 14. The debug font "DebugFont1".
    Debug_SetFont(Font::Create("DebugFont1", 1));
    // 15. Shadows, grass, omni lights.
    // shadows
    // grass
    OmniLight_InitModule();
}

int System_DoGameLoop() {
    bool keyMapping = Input_IsKeyMappingEnabled();  // read once, before the first frame
    for (;;) {
        Model::Purge();      // 1.
        Input_Update(true);  // 2.
        FileSys_Update();    // 3.
        Sound_Update();                      // 4.
        // 5. Water_Update();
        OrnPropSwapper::Update();            // 6.
        OrnPackage_Update();                 // 7.
        OrnMemoryCard_Update();              // 8.
        Input_EnableKeyMapping(keyMapping);  // 9.
        int stop = System_Update_Normal();  // 10.
        if (stop) return stop;
        GPDoneRender();      // 11.
        System_GameDraw();   // 12.
        // 13. THPPlayerDrawDone();
    }
}

float System_FrameTimeFromTicks(u32 last, u32 now, u32 busClock, float nominalFrameTime) {
    u32 elapsed = now >= last ? now - last : 0xFFFFFFFFu - (last - now);
    u32 ticksPerMs = (busClock / 4) / 1000;
    u32 ms = elapsed / ticksPerMs;
    float dt = 0.001f * float(ms);
    float cap = 4.0f * nominalFrameTime;
    return dt > cap ? cap : dt;
}

void System_ResetFrameClock() { sLastTick = 0; }

int System_Update_Normal() {
    u32 now = OSGetTick();
    gUpdateTimeDelta = System_FrameTimeFromTicks(sLastTick, now, OS_BUS_CLOCK, gDisplay.frameTime);
    sLastTick = now;
    Material::Update();
    if (Game_Update() != 0) return 1;
    gFrameCounter++;
    return 0;
}

void System_GameDraw() {
    View::pDefaultView->Use();
    Game_Draw();
    System_CheckZRequests();
    Material::UseNone(-1);
    OrnCollision_Draw();
}

void System_DeinitModule() {}
