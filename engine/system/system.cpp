#include "engine/system/system.h"

#include <cstring>

#include "console/ar/ar.h"
#include "console/dvd/dvd.h"
#include "console/gx/gx.h"
#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/render/gp.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/system/reset.h"
#include "engine/text/font.h"
#include "engine/input/controls.h"
#include "engine/input/input.h"
#include "engine/card/memorycard.h"
#include "engine/sound/sound.h"
#include "engine/text/translation.h"
#include "engine/text/xfont.h"
#include "engine/render/blitter.h"
#include "engine/anim/animation.h"
#include "engine/fx/grass.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/core/gameentry.h"
#include "engine/movie/video.h"
#include "engine/fx/screenwarp.h"
#include "engine/fx/water.h"
#include "engine/render/visibilitytest.h"

static OrnHeap sMainHeap;
static char cmdLine[256];
static u8 IdleThreadStack[32 * 1024];
static float sDebugCameraSpeed = 1.0f;
static u32 sLastTick = 0; // 0 before the first update

void Debug_InitModule() {
    gpDebugFont = nullptr;
}
void Debug_SetFont(Font* font) {
    gpDebugFont = font;
}
void NyxDebug_InitModule() {}
void NyxDebug_DeinitModule() {}

void System_SetDebugCameraSpeedMultiplier(float multiplier) {
    sDebugCameraSpeed = multiplier;
}
float System_GetDebugCameraSpeedMultiplier() {
    return sDebugCameraSpeed;
}

void System_JoinCommandLine(int argc, char** argv, char* buffer, int size) {
    if (size <= 0) return;
    buffer[0] = '\0';
    int used = 0;
    for (int i = 1; i < argc; i++) {
        if (i > 1) {
            if (used + 1 >= size) break;
            buffer[used++] = ' ';
        }
        for (const char* s = argv[i]; *s && used + 1 < size; s++)
            buffer[used++] = *s;
        buffer[used] = '\0';
    }
}

// Calls a game entry point when the game registered one.
static void CallGame(void (*entry)()) {
    if (entry) entry();
}

void System_Start(int argc, char** argv) {
    // The drive shows its own messages for fatal disc errors.
    DVDSetAutoFatalMessaging(TRUE);
    // The graphics pipe brings up the OS, the disc, video and the OS heap over the arena.
    GPInit(nullptr);
    // The depth-visibility requests come from the OS heap: the main heap does not exist yet.
    System_CreateZRequestPool();
    System_SetUpDisplay();
    // Frame-buffer debug text draws into the render mode's frame buffer, in white.
    GXRenderModeObj* mode = GPGetRenderModeObj();
    XFONTInit(640, ((mode->fbWidth + 15u) & ~15u) * mode->xfbHeight * 2u);
    XFONTSetFrameBuffer(GPGetCurrentBuffer());
    XFONTSetFgColor(0);
    System_JoinCommandLine(argc, argv, cmdLine, sizeof(cmdLine));
    System_InitModule(nullptr, cmdLine);
    // 2D drawing uses the television's logical 640 x 512 space.
    System_SetOrthoSize(640, 512);
    CallGame(Orn_Game().init);
}

int System_Main(int argc, char** argv) {
    System_Start(argc, argv);
    System_DoGameLoop();
    CallGame(Orn_Game().deinit);
    System_DeinitModule();
    return 0;
}

void System_InitModule(void* unused, char* commandLine) {
    (void)unused;
    // Audio memory first: the sound engine and the movie player take their blocks from it.
    ARInit(nullptr, 0);
    // The idle function runs inside every blocking wait, on its own stack.
    pMainThread = OSGetCurrentThread();
    OSSetIdleFunction(System_IdleFunction, nullptr, IdleThreadStack + sizeof(IdleThreadStack),
                      sizeof(IdleThreadStack));
    // Shared render state starts cleared, with no destination-alpha override.
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.destinationAlpha = -1;
    // Development switches from the command line, then the game's engine defaults, which
    // size the heaps and pools below.
    if (commandLine) System_InitCommandLineArgs(commandLine);
    // The memory sizes are a development line: a plain run keeps quiet about them.
    if (System_GetCommandLineParameter("trace", false)) GP_ReportMemorySizes();
    CallGame(Orn_Game().initSystem);
    OrnPropSwapper::InitModule();
    // The main heap takes the OS heap's free memory less what the OS keeps for itself.
    long freeBytes = OSCheckHeap(__OSCurrHeap);
    int slots = gOrnDefaults[kOrnDefMainHeapSlots].i;
    int dataSize = int(freeBytes) - (int(sizeof(OrnHeapSlot)) * slots + 256) - 2144;
    Orn_StartMainHeap(&sMainHeap, dataSize, slots);
    Debug_InitModule();
    File_InitModule();
    FileSys_InitModule();
    // Archives are searched in this order, so a patch or update archive overrides the data
    // archive; a missing one is skipped.
    FileSys_RegisterArchive(File_FileServerFilename("Patch_GC.zfa"), false);
    FileSys_RegisterArchive(File_FileServerFilename("Update_GC.zfa"), false);
    FileSys_RegisterArchive(File_FileServerFilename("Data_GC.zfa"), false);
    // The idle function seeks on the data archive to notice an opened cover or a missing disc.
    DVDOpen(File_FileServerFilename("Data_GC.zfa"), &seekHack);
    seekFinished = true;
    System_StartModules(kSystemLastModule);
}

// The modules started and not stopped since, one bit each.
static u32 sStartedModules = 0;

static void StartModule(SystemModule module) {
    sStartedModules |= 1u << module;
    switch (module) {
    case kSystemPackages:
        OrnPackage_InitModule();
        break;
    case kSystemFonts:
        Font::InitModule();
        break;
    case kSystemViews:
        View::InitModule();
        break;
    case kSystemInput:
        Input_InitModule();
        // Prompts show the keys while the keyboard is in use.
        Font_SetGlyphNames(Controls_GlyphKeyName);
        break;
    case kSystemTextures:
        Texture::InitModule();
        break;
    case kSystemMaterials:
        Material::InitModule();
        break;
    case kSystemMemoryCard:
        OrnMemoryCard_InitModule();
        break;
    case kSystemModels:
        Model::InitModule();
        break;
    // The scene reaches models, animations, materials and textures through its table.
    case kSystemSceneModelServices:
        OrnScene_InstallModelServices();
        break;
    case kSystemAnimations:
        Animation::InitModule();
        break;
    // Animation scripts share their parsed templates from one pool made here.
    case kSystemAnimScripts:
        OrnAnimScript_InitModule();
        break;
    case kSystemBlitter:
        Blitter_InitModule();
        break;
    case kSystemTranslations:
        Translation_InitModule();
        break;
    case kSystemCamera:
        Camera::InitModule();
        break;
    case kSystemCollision:
        OrnCollision_InitModule();
        break;
    case kSystemSceneManager:
        OrnSceneManager::InitModule();
        break;
    case kSystemSound:
        Sound_InitModule();
        soundInitialised = true;
        break;
    case kSystemVisibilityTests:
        OrnVisibilityTest_InitModule();
        break;
    // The water's warp texture.
    case kSystemWater:
        Water_InitModule();
        break;
    // The screen warp with its capture material.
    case kSystemScreenWarp:
        OrnScreenWarp_InitModule();
        break;
    case kSystemVideo:
        Video_InitModule();
        break;
    case kSystemDebug:
        gFrameCounter = 0;
        debugCamera.Init();
        Debug_SetFont(Font::Create("DebugFont1", 1));
        break;
    case kSystemShadows:
        OrnShadow_InitModule();
        break;
    case kSystemGrass:
        OrnGrass_InitModule();
        break;
    case kSystemOmniLights:
        OmniLight_InitModule();
        break;
    }
}

// Undoes StartModule: the module releases what it holds and forgets it, so that its next
// start finds it as at first. Safe for a module that was never started (tests start some
// modules on their own), except the sound and the movies, which drive devices: they stop only
// when started here.
static void StopModule(SystemModule module) {
    bool started = sStartedModules & (1u << module);
    sStartedModules &= ~(1u << module);
    switch (module) {
    case kSystemFonts:
        Font::DeinitModule();
        break;
    case kSystemViews:
        View::DeinitModule();
        break;
    case kSystemTextures:
        Texture::DeinitModule();
        break;
    case kSystemMaterials:
        Material::DeinitModule();
        break;
    case kSystemModels:
        Model::DeinitModule();
        break;
    case kSystemAnimations:
        Animation::DeinitModule();
        break;
    case kSystemAnimScripts:
        OrnAnimScript_DeinitModule();
        break;
    case kSystemTranslations:
        Translation_DeinitModule();
        break;
    case kSystemSound:
        if (started) Sound_DeinitModule();
        soundInitialised = false;
        break;
    case kSystemScreenWarp:
        OrnScreenWarp_CaptureMaterial = nullptr; // a material: it goes with the materials
        break;
    case kSystemVideo:
        if (started) Video_DeinitModule();
        break;
    case kSystemDebug:
        Debug_SetFont(nullptr); // a font: it goes with the fonts
        break;
    case kSystemGrass:
        OrnGrass_DeinitModule();
        break;
    case kSystemOmniLights:
        OmniLight_DeinitModule();
        break;
    case kSystemInput:
        Font_SetGlyphNames(nullptr);
        Input_DeinitModule();
        Controls_DeinitInputs();
        break;
    // Nothing of theirs outlives a stop: their start sets every value they keep.
    case kSystemPackages:
    case kSystemMemoryCard:
    case kSystemSceneModelServices:
    case kSystemBlitter:
    case kSystemCamera:
    case kSystemCollision:
    case kSystemSceneManager:
    case kSystemVisibilityTests:
    case kSystemWater:
    case kSystemShadows:
        break;
    }
}

void System_StopModules() {
    for (int m = kSystemLastModule; m >= 0; m--)
        StopModule(SystemModule(m));
}

void System_StartModules(SystemModule upTo) {
    for (int m = 0; m <= upTo; m++)
        StartModule(SystemModule(m));
}

void System_StartModules(std::initializer_list<SystemModule> only) {
    for (int m = 0; m <= kSystemLastModule; m++)
        for (SystemModule listed : only)
            if (listed == m) {
                StartModule(listed);
                break;
            }
}

void System_SetUpDisplay() {
    Orn_ResetVDMode();
    System_SetDisplayMode(1, 512, 448, 0, 24);
    GP_SetDefaultGraphicsState();
}

int System_DoGameLoop() {
    bool keyMapping = Input_IsKeyMappingEnabled(); // read once, before the first frame
    for (;;) {
        int stop = System_RunFrame(keyMapping);
        if (stop) return stop;
    }
}

int System_RunFrame(bool keyMapping) {
    // Models whose last user went away are destroyed before anything else runs.
    Model::Purge();
    Input_Update(true);
    // Disc reads finish and their callbacks run before the sound engine streams.
    FileSys_Update();
    Sound_Update();
    // The water's warp texture advances after a frame that drew the warp map.
    Water_Update();
    OrnPropSwapper::Update();
    OrnPackage_Update();
    OrnMemoryCard_Update();
    Input_EnableKeyMapping(keyMapping);
    int stop = System_Update_Normal();
    if (stop) return stop;
    // Present the last frame's picture, then draw the next, then tell the movie player
    // that the frame on display was drawn (its replaced frames may be reused).
    GPDoneRender();
    System_GameDraw();
    THPPlayerDrawDone();
    return 0;
}

float System_FrameTimeFromTicks(u32 last, u32 now, u32 busClock, float nominalFrameTime) {
    u32 elapsed = now >= last ? now - last : 0xFFFFFFFFu - (last - now);
    u32 ticksPerMs = (busClock / 4) / 1000;
    u32 ms = elapsed / ticksPerMs;
    float dt = 0.001f * float(ms);
    float cap = 4.0f * nominalFrameTime;
    return dt > cap ? cap : dt;
}

void System_ResetFrameClock() {
    sLastTick = 0;
}

int System_Update_Normal() {
    u32 now = OSGetTick();
    gUpdateTimeDelta = System_FrameTimeFromTicks(sLastTick, now, OS_BUS_CLOCK, gDisplay.frameTime);
    sLastTick = now;
    Material::Update();
    if (Orn_Game().update && Orn_Game().update() != 0) return 1;
    gFrameCounter++;
    return 0;
}

void System_GameDraw() {
    View::pDefaultView->Use();
    CallGame(Orn_Game().draw);
    System_CheckZRequests();
    Material::UseNone(-1);
    OrnCollision_Draw();
}

void System_DeinitModule() {
    System_StopModules();
    OrnPropSwapper::DeinitModule();
}
