// The cutscene manager: every cutscene of the game is played through it. A cutscene is a
// script played by the one cutscene-script player (full screen, or in the PDA window while the
// game goes on) or a movie. The manager names scripts from ids, queues requests while
// something plays, fades the screen and the letterbox, takes the camera and the hero out of
// play and gives them back, lets the player skip, draws the actors, subtitles and the PDA
// window, hands the script's events to the event handler, and answers the queries by which
// props wait for their cutscene.
//
// Script memory: every script's data lives in the manager's own arena (a heap inside a block
// of the heap current at Init, the level's), released whole when the script has unloaded, so
// that nothing other objects create while a script runs is released with it.
#pragma once
#include "engine/core/heap.h"
#include "engine/core/math/vector.h"
#include "game/cutscene/ringqueue.h"
#include "game/cutscene/cutsceneprop.h"

class NyxTrelliPlayer;
class View;
struct Video;
class Font;

enum CutsceneFlags {
    CSF_WINDOWED = 1,
    CSF_GLOBAL = 2,
    CSF_STARTLEVEL = 4,
    CSF_NOLEVELDRAW = 8,
    CSF_SKIPPABLE = 16,
    CSF_MOVIE = 32,
    CSF_ENDLEVEL = 64,
    CSF_NOSKIP = 128,
};

struct CutsceneQueueEntry {
    char name[28]; // at most 27 characters
    int flags;
    int playId;
};

struct CutsceneCatalogueEntry {
    int id; // -1: no cutscene
    int flags;
};

enum { kCutsceneSlots = 8, kCutscenesGlobal = 15, kCutsceneLevels = 13 };
// The fixed cutscenes of each level (slots: 0 and 1 level intro, 2 gadget intro, 3 invention
// intro, 4 companion chip, 5 level exit, 6 controls hint, 7 failed exit) and of the global set.
extern const CutsceneCatalogueEntry gCutscenesPerLevel[kCutsceneLevels][kCutsceneSlots];
extern const CutsceneCatalogueEntry gCutscenesGlobal[kCutscenesGlobal];

enum {
    kCutsceneQueueSize = 5,
    kCutsceneNameMax = 32,             // cutsceneName, with the NUL
    kCutsceneArenaBytes = 1024 * 1024, // the script arena
    kCutsceneArenaSlots = 32,          // its temporary blocks (file loads)
    kCutsceneStopButton = 4,           // logical button: stop (Y)
    kCutsceneNextButton = 5,           // logical button: next chunk (A)
};

class Cutscene {
  public:
    static NyxTrelliPlayer* pTrelli;
    static View* pWindowView;
    static CutsceneEvents event;
    static RingQueue<CutsceneQueueEntry> queue;
    static int curHandle;
    static int uniqueIDGen;
    static char cutsceneName[kCutsceneNameMax];
    static Video* pVideo;
    static OrnVector3 vCameraSrc;
    static float fPlayTime;
    static bool bWindowed;
    static bool bLevelDraw;
    static bool bCanSkip;
    static bool bEndLevel;
    static bool bIsValid;
    static bool bStartedPlaying;
    static bool bStartingLevel;
    static bool bPlayStartedFrame;
    static bool bPlayEndedFrame;
    static bool bEndingFrame;
    static bool bWasStopped;

    // The script arena and the mark taken for the current script (null: none held).
    static OrnHeap arena;
    static u8* arenaMark;
    static bool arenaMade;

    // Text drawing of DrawText and DrawPDA; tests put a recorder here. Starts on
    // Font::DrawString2dWrapped.
    static float (*pDrawString)(Font* font, const char* text, float x, float y, float width,
                                float height, float scale, int align, unsigned colour);

    static void Init();
    static void Resolve();
    static void Deinit();
    static int Play(int id, int flags, bool queueOnly);
    static int Play(const char* name, int flags, bool queueOnly);
    static const char* GetNameFromId(int id);
    static const char* GetGlobalNameFromId(int id);
    static void Update();
    static void HandleEvents(bool paused);
    static void StartMe();
    static void StopMe();
    static void Stop();
    static void StopAll();
    static void DrawActors();
    static void DrawText();
    static void SetCamera();
    static void DrawPDA(float left, float right);

    static bool IsActive(int id);
    static bool IsPlaying(int id);
    static bool IsPlayStarting(int id);
    static bool IsPlayEnding(int id);
    static bool WasStopped(int id);
    static bool IsEnding(int id);

    static bool GetCameraEye(OrnVector3& eye);
    static float GetCameraFOV();
    static float GetCameraNearPlane();
    static float GetCameraFarPlane();
    static void ResetFlagsForFrame();

  private:
    static void PlayInternal(int playId, const char* name, int flags);
    static void ReleaseArenaMark();
};
