// The cutscene-script player. The engine's sound players ask whether a cutscene is in use;
// the cutscene system reads its scripts, poses its actors and computes its camera.
#pragma once
#include "game/cutscene/trellitypes.h"

class OrnHeap;
class OrnIni;
class OrnIniLine;
class NyxInput;

class DropShadow;
class DropShadowNodeList;
class Model;
struct DropShadowNode;

class NyxTrelliPlayer {
  public:
    int state = 0; // 0 while no cutscene is in use
    bool IsActive() const { return state != 0; }

    // ---- the drop-shadow registry ----
    // The level's actor names with their node tables, through which cutscene actors get their
    // shadows, and the level's shadow prop that receives the actors' blobs. The registry lives
    // from level initialisation to level teardown.
    struct DropShadowEntry {
        const char* name;
        const DropShadowNode* table;
    };
    static DropShadowEntry* pDropShadowNodeLists;
    static int dropShadowNodeListCount;
    static int dropShadowNodeListMax;
    static DropShadow* pDropShadowController;

    // A registry of max entries from the current heap (or the system allocator), count 0. A
    // registry made before is freed first.
    static void InitDropShadowList(int max);
    // Appends {name, table} and returns the new entry. Past the capacity, or without a
    // registry, nothing is stored: a warning and null.
    static DropShadowEntry* RegisterDropShadow(const char* name, const DropShadowNode* table);
    static void SetDropShadowController(DropShadow* controller);
    static void DeinitDropShadowList();
    // Gives list an owned copy of the table of every registered entry whose name equals
    // actorName (case ignored), in registration order, so that the last match decides; each
    // copy's node indexes are resolved on model. False when no entry matches.
    static bool ApplyDropShadow(const char* actorName, Model* model, DropShadowNodeList* list);
    // ---- end of the drop-shadow registry ----

    // ---- Script, camera and actors ----
    enum {
        kNameMax = 35, // with the NUL
        kRemoveTagsScratch = 128,
    };

    bool bFullScreen = false;
    char name[kNameMax] = {};

    // The camera, recomputed each frame.
    Matrix cameraMatrix = Matrix::identity;
    OrnVector4 eye = OrnVector4(0, 0, 0, 1);
    OrnVector4 target = OrnVector4(0, 0, 0, 1);
    float fieldOfView = 0.7853982f;
    float nearPlane = 30.0f;
    float farPlane = 30000.0f;

    OrnIni* script = nullptr;
    // The camera file, owned, and its record block when the file holds a usable one: the
    // records follow the block's count word; cameraRecordCount is the count that fits.
    u8* cameraFile = nullptr;
    int cameraFileSize = 0;
    const u8* cameraBlock = nullptr;
    int cameraRecordCount = 0;

    NyxTP_SoundBar* memSoundBars = nullptr;
    NyxTP_SoundBar* dynamicSoundBars = nullptr;
    int memSoundBarCount = 0;
    int dynamicSoundBarCount = 0;
    NyxTP_Actor* actors = nullptr;
    int actorCount = 0;
    NyxTP_CameraNode* cameraNodes = nullptr;
    int cameraNodeCount = 0;
    NyxTP_CameraBar* cameraBars = nullptr;
    int cameraBarCount = 0;
    NyxTP_EventData* eventData = nullptr;
    int eventDataCount = 0;
    NyxTP_Event* events = nullptr;
    int eventCount = 0;
    int totalLength = 0; // frames

    NyxInput* pInput = nullptr;
    float seconds = 0.0f;
    float fractionalFrame = 0.0f;
    int frame = 0;
    int currentCameraBar = 0;

    // Steps 1 and 2 of starting a script: the name cut at its first "." (at most 34
    // characters), every table empty, the clock and the camera at their start values.
    void ResetScript(const char* scriptName);
    // Reads "%s.tq2" of the player's name and builds every table.
    void ParseTQ2();
    // Builds every table from a script already parsed; the player takes the ini.
    void BuildFromScript(OrnIni* ini);
    // Frees every table, the actors, the script and the camera file.
    void FreeScript();
    static char* RemoveHTMLTags(char* text);

    // Camera (camera file records or camera bars).
    void UpdateCamera();
    void GetCameraMatrix(int atFrame, Matrix* out) const;
    // Whether the camera cuts between the two frames (turn over 60 degrees or a jump over
    // 100).
    bool IsCameraCut(int from, int to) const;
    void SetCamera();
    // The camera file's record for a frame; false without a usable camera file.
    bool GetCameraRecord(int atFrame, Matrix* axes, float* fov, float* nearP, float* farP) const;
    // Loads a camera file whole and finds its record block (a file without a usable one
    // counts as no camera file).
    void LoadCameraFile(const char* fileName);
    void FindCameraBlock();

    // Actors.
    void ResolveVoiceBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void ResolveLipsBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void ResolveHeadBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void ResolveBodyBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void ResolvePosBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void ResolveLookBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void ResolveBar(int kind, NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index, int count);
    void SetUpActor(NyxTP_Actor* actor, OrnIniLine* line);
    void UpdateActors();
    // Draws each actor with a running position bar.
    void DrawActors();
    void ReleaseActors();
    NyxTP_Actor* FindActor(const char* actorName, int length = -1) const;

    // ---- playback ----
    // States of the player (Update runs the current one).
    enum {
        kStateInactive = 0,
        kStateLoading = 1,       // waiting for the script's package, then parsing
        kStateLoadingStream = 2, // waiting for the first stream's bank
        kStateReady = 3,
        kStatePlaying = 4,
        kStateUnloadingLoad = 5, // dropped while loading: waits for the package, never parses
        kStateUnloading = 6,
        kStateUnloaded = 7,
    };
    enum : u8 { kFlagPaused = 0x80, kFlagAtEnd = 0x40 };
    enum { kSubtitleSlots = 3, kMaxFiredEvents = 10, kUnloadUpdates = 3 };

    u8 flags = 0;
    char* subtitles[kSubtitleSlots] = {};
    int nextSubtitleSlot = 0;
    int subtitleCount = 0;
    const char* firedEvents[kMaxFiredEvents] = {};
    int firedEventCount = 0;
    int activeDynamicBar = -1;
    int requestedDynamicBar = -1; // its bank's package is loading (or in, not yet used)
    int playingDynamicBar = -1;
    int dynamicBank = -1;
    int dynamicVoice = -1;
    int scriptBank = -1;
    int unloadCountdown = 0;
    bool soundEnabled = true;
    int snapCounter = 1;
    bool warnedEventOverflow = false; // more than kMaxFiredEvents fired in one frame

    // The heap on which actors' animation scripts (and so the shared model, animation,
    // texture and material templates they load) are created, so that nothing another object
    // may share lives in the script's own memory. Null: the current heap.
    static OrnHeap* pSharedHeap;

    void Init(const char* scriptName);
    void Update();
    void Play();
    void Pause();
    bool NextChunk();
    void Unload();
    void Deinit();
    void Draw();

    bool IsReadyToPlay() const { return state == kStateReady; }
    bool IsPlaying() const { return state == kStatePlaying; }
    bool IsPaused() const { return state == kStatePlaying && (flags & kFlagPaused) != 0; }
    bool IsAtEnd() const { return state == kStatePlaying && (flags & kFlagAtEnd) != 0; }
    bool IsUnloading() const { return state == kStateUnloadingLoad || state == kStateUnloading; }
    bool IsUnloaded() const { return state == kStateUnloaded; }
    int GetSubTitleCount() const { return subtitleCount; }
    const char* GetSubTitle(int i) const {
        return i >= 0 && i < kSubtitleSlots ? subtitles[i] : nullptr;
    }
    int GetEventCount() const { return firedEventCount; }
    const char* GetEvent(int i) const {
        return i >= 0 && i < firedEventCount && i < kMaxFiredEvents ? firedEvents[i] : nullptr;
    }
    // ---- end of playback ----

  private:
    void UpdateLoading();
    void UpdatePlaying();
    void UpdateSound();
    void StartDynamicBar();
    void UpdateSubtitles();
    void UpdateEvents();
    void ClampToEnd();
    void RequestDynamicBar(int bar);
    void ReadSoundBars(const char* section, NyxTP_SoundBar** table, int* count, bool memory);
    void ReadActorBars(OrnIniLine* block);
    void ReadPaths(OrnIniLine* pathsLine, NyxTP_Actor* actor);
    void ReadCameraNodes();
    void ReadCameraBars();
    void ReadEvents();
    void ReadEventBlock(OrnIniLine* line, NyxTP_Event* event);
    void RaiseTotalLength(int start, int length);
    int FindCameraBar(int atFrame) const;
    void EvaluateCameraBar(int bar, float atFrame, OrnVector3* eyeOut, OrnVector3* targetOut,
                           float* fovOut, float* nearOut, float* farOut) const;
    // ---- end of script, camera and actors ----
};
