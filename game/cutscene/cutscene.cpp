/*
 * Plays cutscenes one at a time: in-engine scripts through pTrelli, either full screen or in a
 * small window, and streamed movies through pVideo. Play starts a request at once or queues it,
 * PlayInternal sets up the flags and begins loading, and Update then carries the script from
 * loaded to playing to ended to unloaded before it takes the next request. StartMe and StopMe are
 * the two ends of the playing part and must undo each other's changes to camera, hero and scene
 * groups. Script memory comes from an arena that is wound back to a mark between scripts.
 */
#include "game/cutscene/cutscene.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/package.h"
#include "engine/core/str.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/movie/video.h"
#include "engine/render/blitter.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/screeneffect.h"
#include "game/effects/spacewarp.h"
#include "game/cutscene/cutsceneprop.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/character.h"
#include "game/camera/gamecamera.h"

namespace {

const u32 kCutsceneActiveGroup = 0x100000;   // group 20: props kept for cutscenes
const u32 kCutsceneExcludedGroup = 0x800000; // group 23: props that must not appear
// A request whose name did not fit the queue's field: played as a missing script.
const int kFlagNameCut = 0x10000;
const int kPadDevice = 0;

float sLastTime = -1.0f; // the game clock at the last Update

// Joins a script id with the flags of its column: L(4, 5) gives script 4 with CSF_ENDLEVEL. An id
// of -1 marks an empty slot and gets no flags.
CutsceneCatalogueEntry L(int id, int slot) {
    static const int kSlotFlags[kCutsceneSlots] = {CSF_STARTLEVEL,
                                                   CSF_STARTLEVEL,
                                                   CSF_NOLEVELDRAW,
                                                   CSF_NOLEVELDRAW,
                                                   0,
                                                   CSF_ENDLEVEL,
                                                   CSF_WINDOWED | CSF_SKIPPABLE,
                                                   CSF_WINDOWED | CSF_GLOBAL};
    return id < 0 ? CutsceneCatalogueEntry{-1, 0} : CutsceneCatalogueEntry{id, kSlotFlags[slot]};
}

// A level's row from its eight ids.
#define CS_ROW(a, b, c, d, e, f, g, h)                                                             \
    { L(a, 0), L(b, 1), L(c, 2), L(d, 3), L(e, 4), L(f, 5), L(g, 6), L(h, 7) }

// Drops the first character of the level's name, so the fallback "w1a" gives "1a". An empty name
// is returned as it is, since stepping over its terminator would leave the string.
const char* LevelCode() {
    int n = gb.levelNumber;
    const char* levelName = n >= 0 && n < kGameLevels ? gLevelNames[n] : "w1a";
    return levelName[0] ? levelName + 1 : levelName;
}

const char* LanguageCode() {
    const char* code = Translation_GetLanguageCode(Translation_GetLanguage());
    return code ? code : "EN";
}

// True only in the step from up to down, so a button held across several updates counts once.
bool ButtonPressed(int button) {
    const NyxInput* in = gb.input;
    return in && in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

bool Widescreen() {
    return gb.gameStateData.GetScreenMode() == 1;
}

bool SubtitlesOn() {
    return gb.gameStateData.GetSubtitleEnable() != 0;
}

// Touches only these two bits; other bits in the masks keep their state.
void SetCutsceneGroups(bool on) {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene) return;
    if (on) {
        scene->activeGroups |= kCutsceneActiveGroup;
        scene->excludedGroups |= kCutsceneExcludedGroup;
    } else {
        scene->activeGroups &= ~kCutsceneActiveGroup;
        scene->excludedGroups &= ~kCutsceneExcludedGroup;
    }
}

// The hero, the companion and the camera's messages. 78 tells the hero and the companion a
// transition starts or ends; 79 (bare) takes the hero out of play. Without a hero nothing is
// sent.
void TellHeroAndCompanion(int message, bool starting) {
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    if (message == 78) {
        Hero_TellCutsceneTransition(starting);
    } else {
        OrnMessage m{message};
        hero->Message(&m);
    }
}
// 189 and 191 go bare; 190 carries the player's eye and look-at point.
void TellCamera(int message) {
    if (!gb.camera) return;
    if (message == kMsgCameraGamePoints) {
        GamePointsMessage points;
        if (Cutscene::pTrelli) {
            const OrnVector4& e = Cutscene::pTrelli->eye;
            const OrnVector4& t = Cutscene::pTrelli->target;
            points.Init(OrnVector3(e.x, e.y, e.z), OrnVector3(t.x, t.y, t.z));
        }
        gb.camera->Message(&points);
        return;
    }
    OrnMessage bare{message};
    gb.camera->Message(&bare);
}

// The player's calls that allocate run with the script arena current.
struct ArenaScope {
    bool pushed;
    ArenaScope() : pushed(Cutscene::arenaMade) {
        // The destructor goes by what was done here, not by arenaMade, so each push gets exactly
        // one pop. Without an arena the scope does nothing and allocations use the current heap.
        if (pushed) Cutscene::arena.Push();
    }
    ~ArenaScope() {
        if (pushed) OrnHeap::Pop();
    }
};

float DefaultDrawString(Font* font, const char* text, float x, float y, float width, float height,
                        float scale, int align, unsigned colour) {
    return font ? font->DrawString2dWrapped(text, x, y, width, height, scale, align, colour) : 0;
}

// False for a windowed script, for the placeholder and while a script is still loading; the
// full-screen camera and drawing calls rely on this one test.
bool FullScreenScriptPlaying() {
    return Cutscene::bIsValid && !Cutscene::bWindowed && Cutscene::pTrelli &&
           Cutscene::pTrelli->IsPlaying();
}

// What makes a script file unusable (null when it is not): bytes that are not text, or text
// without a single section. Read through a parse of its own, freed at once.
const char* ScriptUnusable(const char* name) {
    OrnIni ini{};
    if (!ini.Init(name, kIniFlagNoEmptyLines)) return nullptr; // gone: played as missing
    const char* why = nullptr;
    if (ini.binary) {
        why = "it is not text";
    } else {
        bool section = false;
        // Stops at the first line that belongs to a section; one is enough.
        for (OrnIniLine* l = ini.GetFirstLine(); l && !section; l = ini.PeekNextLine(l))
            section = l->sectionId != kIniNoId;
        if (!section) why = "it has no section";
    }
    ini.Deinit();
    return why;
}

} // namespace

// One row per level, one column per slot, with the flags coming from the column through L. L is an
// ordinary function, so static initialisers in other units cannot count on the table being filled
// yet.
const CutsceneCatalogueEntry gCutscenesPerLevel[kCutsceneLevels][kCutsceneSlots] = {
    CS_ROW(1, 5, 2, 3, 6, 4, -1, 20),    // w1a
    CS_ROW(1, 22, 2, 3, 28, 4, -1, 20),  // w2a
    CS_ROW(1, 11, 2, 2, 6, 3, -1, 20),   // w2b
    CS_ROW(1, 6, 10, 3, -1, 4, -1, -1),  // w2c
    CS_ROW(1, 2, 3, 4, 6, 5, -1, 20),    // w3a
    CS_ROW(1, 2, 3, 3, 6, 4, -1, 20),    // w3b
    CS_ROW(1, 2, 4, -1, 6, 3, -1, -1),   // w3c
    CS_ROW(1, 38, 2, 3, 13, 4, -1, 20),  // w5a
    CS_ROW(1, 2, 3, 3, -1, 4, 13, 20),   // w5b
    CS_ROW(1, 2, 4, -1, 6, 3, -1, -1),   // w5c
    CS_ROW(1, 2, 33, -1, 34, 3, -1, 20), // w6a
    CS_ROW(1, 2, -1, -1, -1, 3, 10, 20), // w6b
    CS_ROW(1, 5, 2, 3, 6, 4, -1, -1),    // w6c
};
#undef CS_ROW

const CutsceneCatalogueEntry gCutscenesGlobal[kCutscenesGlobal] = {
    {99, CSF_GLOBAL},
    {5, CSF_WINDOWED | CSF_GLOBAL},
    {6, CSF_WINDOWED | CSF_GLOBAL},
    {8, CSF_WINDOWED | CSF_GLOBAL},
    {19, CSF_WINDOWED | CSF_GLOBAL},
    {10, CSF_WINDOWED | CSF_GLOBAL},
    {11, CSF_WINDOWED | CSF_GLOBAL},
    {12, CSF_WINDOWED | CSF_GLOBAL},
    {13, CSF_WINDOWED | CSF_GLOBAL},
    {14, CSF_WINDOWED | CSF_GLOBAL},
    {15, CSF_WINDOWED | CSF_GLOBAL},
    {16, CSF_WINDOWED | CSF_GLOBAL},
    {17, CSF_WINDOWED | CSF_GLOBAL},
    {9, CSF_WINDOWED | CSF_GLOBAL},
    {28, CSF_WINDOWED | CSF_GLOBAL},
};

NyxTrelliPlayer* Cutscene::pTrelli = nullptr;
View* Cutscene::pWindowView = nullptr;
CutsceneEvents Cutscene::event;
RingQueue<CutsceneQueueEntry> Cutscene::queue = {0, 0, 0, nullptr};
// The play id of the latest request started, kept after it ends so the queries below can still
// match it.
int Cutscene::curHandle = -1;
int Cutscene::uniqueIDGen = 0;
char Cutscene::cutsceneName[kCutsceneNameMax] = {};
Video* Cutscene::pVideo = nullptr;
// The camera's source position when a full-screen script started; StopMe restarts the game camera
// from it.
OrnVector3 Cutscene::vCameraSrc;
float Cutscene::fPlayTime = 0.0f;
bool Cutscene::bWindowed = false;
bool Cutscene::bLevelDraw = true;
bool Cutscene::bCanSkip = false;
bool Cutscene::bEndLevel = false;
// False only while the placeholder for a missing or unusable script is up. It is true at rest,
// because IsActive takes false to mean that something is showing.
bool Cutscene::bIsValid = true;
bool Cutscene::bStartedPlaying = false;
// Asks the next Update to switch the cutscene groups on, ahead of StartMe, for a script that opens
// a level.
bool Cutscene::bStartingLevel = false;
// This and the next three flags are events for one frame, cleared by ResetFlagsForFrame.
bool Cutscene::bPlayStartedFrame = false;
bool Cutscene::bPlayEndedFrame = false;
bool Cutscene::bEndingFrame = false;
bool Cutscene::bWasStopped = false;
OrnHeap Cutscene::arena;
u8* Cutscene::arenaMark = nullptr;
bool Cutscene::arenaMade = false;
float (*Cutscene::pDrawString)(Font*, const char*, float, float, float, float, float, int,
                               unsigned) = DefaultDrawString;

void Cutscene::Init() {
    sLastTime = -1.0f;
    bStartingLevel = false;
    bWindowed = false;
    bLevelDraw = true;
    bCanSkip = bEndLevel = bStartedPlaying = false;

    // The arena: a block of the level's heap, released with it.
    NyxTrelliPlayer::pSharedHeap = OrnHeap::Current();
    // Room for the heap's slot records is added on top, so they do not eat into the bytes meant
    // for scripts.
    int bytes = kCutsceneArenaBytes + int(sizeof(OrnHeapSlot)) * kCutsceneArenaSlots;
    void* block = operator new(size_t(bytes), __FILE__, __LINE__);
    arenaMade = block != nullptr;
    if (arenaMade)
        arena.Init(bytes, kCutsceneArenaSlots, "Cutscene", block);
    else
        OSReport("Cutscene: no memory for the script arena; scripts use the current heap\n");
    arenaMark = nullptr;

    pTrelli = ORN_NEW NyxTrelliPlayer();
    NyxSound_SetTrelliPlayer(pTrelli);
    pWindowView = ORN_NEW View();
    if (pWindowView) {
        // The window is 128 units square, from 466 to 594 across and 351 to 479 down; DrawPDA uses
        // the same edges for a normal screen and for the static.
        pWindowView->Init(466, 351, 594, 479);
        pWindowView->SetCameraLookAt(OrnVector3(0, 0, -100), OrnVector3(0, 0, 0));
        OrnVector4 ambient(0.6f, 0.6f, 0.6f, 1.0f);
        pWindowView->SetAmbientColor(&ambient);
        OrnVector4 colours[3] = {OrnVector4(0.5f, 0.5f, 0.5f, 1.0f),
                                 OrnVector4(0.75f, 0.75f, 0.75f, 1.0f),
                                 OrnVector4(0.5f, 0.5f, 0.5f, 1.0f)};
        OrnVector3 directions[3] = {OrnVector3(0.2f, 1.0f, 0.7f), OrnVector3(-0.2f, 1.0f, 0.5f),
                                    OrnVector3(0.0f, -1.0f, 0.0f)};
        for (int i = 0; i < 3; i++) {
            pWindowView->SetLightColor(i, &colours[i]);
            pWindowView->SetLightDirection(i, &directions[i]);
        }
        pWindowView->SetAspectRatio(1.0f, 0.75f);
    }
    queue.Init(kCutsceneQueueSize);
    curHandle = -1;
    uniqueIDGen = 0;
    bPlayStartedFrame = bPlayEndedFrame = bEndingFrame = bWasStopped = false;
    bIsValid = true;
    pVideo = nullptr;
    cutsceneName[0] = '\0';
    event.Init();
}

void Cutscene::Resolve() {
    event.Resolve();
}

// Gives back in one step whatever was allocated since the mark, so nothing from the script may be
// used afterwards. Clearing the mark makes a second call do nothing.
void Cutscene::ReleaseArenaMark() {
    if (!arenaMark) return;
    arena.Release(arenaMark);
    arenaMark = nullptr;
}

// The order matters: the player is unloaded and destroyed while the arena that may hold its data
// still exists, then the mark is released, and the arena's block is freed last.
void Cutscene::Deinit() {
    if (pTrelli && pTrelli->IsActive()) {
        {
            ArenaScope scope;
            pTrelli->Unload();
            // The blocking wait: the disc and the package loader are polled until the
            // player has finished unloading (bounded, so a stuck load cannot hang shut-down).
            for (int i = 0; i < 100000 && !pTrelli->IsUnloaded() && pTrelli->IsActive(); i++) {
                FileSys_Update();
                OrnPackage_Update();
                pTrelli->Update();
            }
        }
        pTrelli->Deinit();
    }
    if (pVideo) Video_Destroy(pVideo);
    pVideo = nullptr;
    queue.Deinit();
    event.Deinit();
    NyxSound_SetTrelliPlayer(nullptr);
    if (pWindowView) OrnHeap::FreeFromAnyHeap(pWindowView, __FILE__, __LINE__);
    pWindowView = nullptr;
    if (pTrelli) {
        pTrelli->FreeScript();
        pTrelli->~NyxTrelliPlayer();
        OrnHeap::FreeFromAnyHeap(pTrelli, __FILE__, __LINE__);
    }
    pTrelli = nullptr;
    ReleaseArenaMark();
    if (arenaMade) {
        OSReport("Cutscene arena: peak use %d of %d bytes\n", arena.PeakUsed(),
                 int(kCutsceneArenaBytes));
        // The address is taken before DeInit, as it is needed afterwards to free the block.
        void* block = arena.base;
        arena.DeInit();
        OrnHeap::FreeFromAnyHeap(block, __FILE__, __LINE__);
    }
    arenaMade = false;
    NyxTrelliPlayer::pSharedHeap = nullptr;
    // A placeholder shown for a missing script goes with the rest: left marked invalid, the
    // manager would answer "a cutscene plays" until its next start.
    bIsValid = true;
    cutsceneName[0] = '\0';
}

// Script 5 with level code "1a" and language "EN" gives "CS1a_05EN.tq2".
const char* Cutscene::GetNameFromId(int id) {
    return Str_Printf("CS%s_%02d%s.tq2", LevelCode(), id, LanguageCode());
}

// Global names carry no level code: script 99 in "EN" is "CS1G_99EN.tq2".
const char* Cutscene::GetGlobalNameFromId(int id) {
    return Str_Printf("CS1G_%02d%s.tq2", id, LanguageCode());
}

int Cutscene::Play(int id, int flags, bool queueOnly) {
    // An empty catalogue slot has id -1 and can be passed straight in; nothing plays. The -1
    // returned is no play id: the queries below take it to mean any cutscene.
    if (id < 0) return -1;
    char name[kCutsceneNameMax];
    snprintf(name, sizeof(name), "%s",
             (flags & CSF_GLOBAL) ? GetGlobalNameFromId(id) : GetNameFromId(id));
    return Play(name, flags, queueOnly);
}

int Cutscene::Play(const char* name, int flags, bool queueOnly) {
    if (gb.cutscenesOff) return -1;
    if (!name) name = "";
    // Play ids count up from 0 and are never -1 (nor negative after a wrap).
    int playId = uniqueIDGen < 0 ? 0 : uniqueIDGen;
    uniqueIDGen = playId == INT_MAX ? 0 : playId + 1;
    // IsActive(-1) also counts waiting entries, so a new request cannot overtake the queue. A
    // voice line in progress holds cutscenes back too.
    if (!IsActive(-1) && !VoiceOver::IsActive() && !queueOnly) {
        PlayInternal(playId, name, flags);
    } else {
        CutsceneQueueEntry e = {};
        // Copied bounded; a name that does not fit plays as a missing script.
        if (strlen(name) >= sizeof(e.name)) flags |= kFlagNameCut;
        snprintf(e.name, sizeof(e.name), "%s", name);
        e.flags = flags;
        e.playId = playId;
        queue.Push(e);
    }
    return playId;
}

// A movie returns early and touches neither the player nor the arena. A script goes on to set its
// flags, check its file and start loading; playing begins later, from Update.
void Cutscene::PlayInternal(int playId, const char* name, int flags) {
    curHandle = playId;
    event.Reset();
    if (flags & CSF_MOVIE) {
        bWindowed = bLevelDraw = bCanSkip = false;
        bPlayEndedFrame = bStartedPlaying = bWasStopped = bEndLevel = false;
        fPlayTime = 0.0f;
        bIsValid = true;
        Sound_MusicStop();
        Sound_StopAll();
        char movie[kCutsceneNameMax + 4];
        // The movie is picked by display rate: above 55 the name gets "_60", otherwise "_50". The
        // buffer's 4 extra characters leave room for the suffix.
        snprintf(movie, sizeof(movie), "%s%s", name, gDisplay.refreshRate > 55.0f ? "_60" : "_50");
        if (pVideo) Video_Destroy(pVideo);
        pVideo = Video_CreateStreaming(movie, nullptr, true, 0);
        // Full volume for the movie's length; Update puts the player's own setting back when it
        // ends.
        NyxSound_SetMasterMusicVolume(1.0f);
        return;
    }
    // The last script's memory goes back before the new mark is set, so each script starts from
    // the same arena level.
    ReleaseArenaMark();
    if (arenaMade) arenaMark = arena.Mark();
    bLevelDraw = (flags & CSF_NOLEVELDRAW) == 0;
    bWindowed = (flags & CSF_WINDOWED) != 0;
    fPlayTime = 0.0f;
    // Full-screen scripts can be skipped unless told otherwise, windowed ones only with
    // CSF_SKIPPABLE. CSF_NOSKIP is applied last and wins over both.
    bCanSkip = !bWindowed || (flags & CSF_SKIPPABLE) != 0;
    if (flags & CSF_NOSKIP) bCanSkip = false;
    bPlayEndedFrame = bStartedPlaying = bWasStopped = false;
    bEndLevel = (flags & CSF_ENDLEVEL) != 0;
    if (!bWindowed) {
        // A level's opening script has the screen covered at once, so the level is not seen first;
        // others fade over half a second. Update holds StartMe back until that fade has arrived.
        if (flags & CSF_STARTLEVEL) {
            ScreenEffect::borderAlpha.Jump(1.0f);
            ScreenEffect::screenAlpha.Jump(1.0f);
            bStartingLevel = true;
        } else {
            ScreenEffect::screenAlpha.SetTarget(1.0f, 0.5f);
        }
    }
    bIsValid = true;
    // The name is kept bounded; one that does not fit its field is a missing script, shown
    // by the placeholder with the name cut.
    bool fits = (flags & kFlagNameCut) == 0 && strlen(name) < sizeof(cutsceneName);
    snprintf(cutsceneName, sizeof(cutsceneName), "%s", name);
    // A script that is there but unusable is named, and shown as a missing one.
    const char* unusable = fits && FileSys_Exists(name, nullptr) ? ScriptUnusable(name) : nullptr;
    if (unusable) FileSys_WarnUnusable(name, unusable, "the placeholder plays instead");
    if (!fits || !FileSys_Exists(name, nullptr) || unusable) {
        // A missing script is named (an unusable one was, above).
        if (!unusable) OSReport("%s not found; the cutscene's placeholder plays instead\n", name);
        // With this false, Update skips the player and waits for the stop button, and DrawText
        // shows the name. Border and fade are set so that the text is not covered.
        bIsValid = false;
        bWindowed = false;
        bLevelDraw = true;
        ScreenEffect::borderAlpha.Jump(1.0f);
        ScreenEffect::screenAlpha.Jump(0.0f);
        // Nothing of a script will be allocated.
        ReleaseArenaMark();
        return;
    }
    if (System_GetCommandLineParameter("trace", false)) OSReport("cutscene: %s\n", name);
    if (!bWindowed) {
        // Sent when loading begins, not when playing does; StopMe sends the matching end.
        TellHeroAndCompanion(78, true);
        OrnRumble_Stop(kPadDevice);
    }
    // Stays lowered until Update finds the script unloaded with nothing left in the queue.
    NyxSound_DuckMusic(0.2f, 0.5f);
    // From here to the end of the function, allocations land in the arena above the mark and are
    // released with it.
    ArenaScope scope;
    pTrelli->Init(name);
    pTrelli->pInput = gb.input;
    pTrelli->bFullScreen = !bWindowed;
}

// Called once the fade has arrived and the player is ready. A windowed script leaves the camera,
// hero and scene groups alone, as the game goes on around it.
void Cutscene::StartMe() {
    bStartedPlaying = true;
    bPlayStartedFrame = true;
    if (!bWindowed) {
        ScreenEffect::borderAlpha.Jump(1.0f);
        ScreenEffect::screenAlpha.SetTarget(0.0f, 0.5f);
        // Read before the camera hears that a cutscene begins, so the game's own position is the
        // one kept.
        if (gb.camera) vCameraSrc = gb.camera->GetSourcePos();
        TellCamera(189);
        SetCutsceneGroups(true);
        TellHeroAndCompanion(79, true);
    }
    pTrelli->Play();
}

// Ends a script at any stage, and the placeholder too. Unload only begins the unloading: the
// player stays active until Update sees it finished, and just then may the arena be wound back.
void Cutscene::StopMe() {
    bPlayEndedFrame = true;
    bEndingFrame = true;
    if (!bWindowed) {
        ScreenEffect::borderAlpha.SetTarget(0.0f, 0.5f);
        // Undoes StartMe's work only if StartMe ran; a script stopped while loading has no saved
        // camera position to go back to.
        if (bStartedPlaying) {
            bStartedPlaying = false;
            TellCamera(191);
            if (bIsValid && gb.camera) {
                Hero_UpdateGameCamera();
                gb.camera->Restart(vCameraSrc);
            }
            SetCutsceneGroups(false);
            if (Character* hero = gb.HeroCharacter()) hero->Enable();
        }
        TellHeroAndCompanion(78, false);
    }
    // Only a player in use is unloaded: unloading cancels the package load in progress,
    // which could otherwise be a voice line's.
    if (bIsValid && pTrelli->IsActive()) {
        ArenaScope scope;
        pTrelli->Unload();
    }
    event.End();
    // Also what takes the placeholder down.
    bIsValid = true;
}

// Leaves the queue alone, so the next entry follows once this script is unloaded. The screen fade
// is cleared here because StopMe does not touch it.
void Cutscene::Stop() {
    if (!IsActive(-1)) return;
    StopMe();
    ScreenEffect::screenAlpha.SetTarget(0.0f, 0.5f);
}

void Cutscene::StopAll() {
    // Emptied first, so that Stop sees only what is really running and nothing follows it.
    queue.Clear();
    Stop();
    bWasStopped = true;
}

// Passes on the player's current events, and only while a script plays; paused tells the handler
// that the game clock stands still.
void Cutscene::HandleEvents(bool paused) {
    if (!bIsValid || !pTrelli || !pTrelli->IsActive() || !pTrelli->IsPlaying()) return;
    for (int i = 0; i < pTrelli->GetEventCount(); i++)
        event.HandleEvent(pTrelli->GetEvent(i), paused);
}

// Each call takes at most one step: a movie, the placeholder, the stage the player is in, or the
// next queue entry. The player's stages are tested in a fixed order, so what one call starts is
// seen by the next.
void Cutscene::Update() {
    // Outside a level (no Init) there is nothing to run.
    if (!pTrelli) return;
    if (bStartingLevel) {
        bStartingLevel = false;
        SetCutsceneGroups(true);
    }
    // An unchanged level clock means the game is paused: the player is not updated and only the
    // events are told.
    if (gb.levelTime == sLastTime) {
        HandleEvents(true);
        event.Update(true);
        return;
    }
    sLastTime = gb.levelTime;

    if (pVideo) {
        if (Video_Update(pVideo) == 0) {
            // The movie's end leaves the screen covered, so that the level does not flash up
            // behind it.
            ScreenEffect::screenAlpha.Jump(1.0f);
            bEndingFrame = bPlayEndedFrame = true;
            Video_Destroy(pVideo);
            pVideo = nullptr;
            NyxSound_SetMasterMusicVolume(gb.gameStateData.GetMusicVolume());
        }
        // While a movie runs, scripts, the queue and event.Update all wait.
        return;
    }

    if (!bIsValid) {
        if (ButtonPressed(kCutsceneStopButton)) StopMe();
    } else if (pTrelli->IsActive()) {
        if (!bWindowed) OrnRumble_Stop(kPadDevice);
        {
            ArenaScope scope;
            pTrelli->Update();
        }
        // A full-screen script that ends the level is held on its last picture instead of stopped,
        // until the screen mask has closed over it.
        const bool endLevelHold = bEndLevel && !bWindowed;
        ControlFloat& fade = ScreenEffect::screenAlpha;
        // Two conditions, met in either order: the fade must have reached its target, so the cut
        // is hidden, and the script must be loaded.
        if (fade.value == fade.target && pTrelli->IsReadyToPlay()) {
            StartMe();
            fPlayTime = 0.0f;
        } else if (pTrelli->IsPaused()) {
            if (endLevelHold) {
                HandleEvents(false);
                ScreenMask& mask = ScreenEffect::screenMask;
                // The close is asked for once; later calls find the mask closing and wait until it
                // is closed before stopping the script.
                if (mask.GetState() != ScreenMask::kClosing &&
                    mask.GetState() != ScreenMask::kClosed)
                    mask.CloseWithSecondMaterial();
                if (mask.GetState() == ScreenMask::kClosed) StopMe();
            }
        } else if (pTrelli->IsAtEnd()) {
            if (endLevelHold) {
                // The last events are handled before the pause; from the next update on, the
                // paused branch closes the mask.
                HandleEvents(false);
                pTrelli->Pause();
            } else {
                StopMe();
            }
        } else if (pTrelli->IsPlaying()) {
            fPlayTime += gUpdateTimeDelta;
            // Both buttons are ignored for the first second of play, and throughout when the
            // script may not be skipped.
            const bool unlocked = fPlayTime >= 1.0f && bCanSkip;
            if (unlocked && ButtonPressed(kCutsceneNextButton)) pTrelli->NextChunk();
            HandleEvents(false);
            TellCamera(190);
            if (unlocked && ButtonPressed(kCutsceneStopButton)) {
                // Skipping an end-level script goes through the same pause and mask as reaching
                // its end, so the level is not seen again.
                if (endLevelHold)
                    pTrelli->Pause();
                else
                    StopMe();
            }
        } else if (pTrelli->IsUnloaded()) {
            bEndingFrame = true;
            // The player lets go of its data first; the arena under it is wound back after that.
            pTrelli->Deinit();
            ReleaseArenaMark();
            // With more entries waiting, the music stays low instead of swelling between two
            // scripts.
            if (queue.Empty()) NyxSound_UnDuckMusic(0.5f);
        }
    } else if (!VoiceOver::IsActive() && !queue.Empty()) {
        // Copied out, because Front points into the queue and the name is still needed after Pop.
        CutsceneQueueEntry e = *queue.Front();
        queue.Pop();
        PlayInternal(e.playId, e.name, e.flags);
    }
    event.Update(false);
}

// An id of -1 asks about anything, including waiting requests. Another id matches the current
// handle or a queue entry: with handle 4 running and 5 and 6 waiting, 5 gives true and 3 gives
// false. A movie or the placeholder answers true for whatever id is asked.
bool Cutscene::IsActive(int id) {
    if (pVideo) return true;
    if (gb.cutscenesOff) return false;
    if (!bIsValid) return true;
    if (id != -1 && id != curHandle) {
        for (int i = 0; i < queue.count; i++)
            if (queue.At(i)->playId == id) return true;
        return false;
    }
    return (pTrelli && pTrelli->IsActive()) || !queue.Empty();
}

bool Cutscene_AnyActive() {
    return Cutscene::IsActive(-1);
}

bool Cutscene::IsPlaying(int id) {
    if (gb.cutscenesOff) return false;
    return (id == -1 || id == curHandle) && pTrelli && pTrelli->IsPlaying();
}

// With cutscenes switched off, the start and end queries answer true and IsPlaying false, so code
// waiting for a cutscene to begin or finish goes on instead of waiting forever.
bool Cutscene::IsPlayStarting(int id) {
    if (gb.cutscenesOff) return true;
    return (id == -1 || id == curHandle) && bPlayStartedFrame;
}

bool Cutscene::IsPlayEnding(int id) {
    if (gb.cutscenesOff) return true;
    return (id == -1 || id == curHandle) && bPlayEndedFrame;
}

bool Cutscene::WasStopped(int id) {
    if (gb.cutscenesOff) return false;
    return (id == -1 || id == curHandle) && bWasStopped;
}

bool Cutscene::IsEnding(int id) {
    if (gb.cutscenesOff) return true;
    return (id == -1 || id == curHandle) && bEndingFrame;
}

// Belongs once in each frame, after the code that asks about these flags; called earlier, it would
// hide the events from them.
void Cutscene::ResetFlagsForFrame() {
    bWasStopped = bEndingFrame = bPlayEndedFrame = bPlayStartedFrame = false;
}

// Writes eye only when it returns true; otherwise the caller's value stays.
bool Cutscene::GetCameraEye(OrnVector3& eye) {
    if (!FullScreenScriptPlaying()) return false;
    eye = OrnVector3(pTrelli->eye.x, pTrelli->eye.y, pTrelli->eye.z);
    return true;
}

float Cutscene::GetCameraFOV() {
    return pTrelli ? pTrelli->fieldOfView : 0.0f;
}

float Cutscene::GetCameraNearPlane() {
    return pTrelli ? pTrelli->nearPlane : 0.0f;
}

float Cutscene::GetCameraFarPlane() {
    return pTrelli ? pTrelli->farPlane : 0.0f;
}

void Cutscene::SetCamera() {
    if (FullScreenScriptPlaying()) pTrelli->SetCamera();
}

// Draws either the movie or a full-screen script's actors; windowed scripts are left to DrawPDA.
void Cutscene::DrawActors() {
    View* view = gb.view ? gb.view : View::pCurrentView;
    if (pVideo) {
        if (view) view->ClearBuffer(0, 0, 0, 255);
        if (Widescreen())
            Video_Draw(pVideo, -107, 0, 747, 512, 0.0f);
        else
            Video_Draw(pVideo, 0, 64, 640, 448, 0.0f);
        return;
    }
    if (!FullScreenScriptPlaying()) return;
    // Without the level behind them, the actors need a cleared background, or the last picture
    // would show through.
    if (!bLevelDraw && view) view->ClearBuffer(0, 0, 0, 255);
    pTrelli->Draw();
    event.Draw();
}

void Cutscene::DrawText() {
    // No text over a movie, nor while an end-level script is held for the closing mask.
    if (pVideo || (bEndLevel && pTrelli && pTrelli->IsPaused())) return;
    Font* font = gb.frontEndFont;
    if (!bIsValid) {
        pDrawString(font, Str_Printf("Cutscene %s", cutsceneName), 320, 240, 640, 512, 1.0f, 5,
                    0x80800080u);
        // The stop button under the name the controls use for it.
        pDrawString(font, "Press \x85", 320, 280, 640, 512, 1.0f, 5, 0x80808080u);
        return;
    }
    // Windowed scripts fail the first test here; their line is drawn by DrawPDA at the window's
    // own place.
    if (!FullScreenScriptPlaying() || !SubtitlesOn() || pTrelli->GetSubTitleCount() < 1) return;
    const char* line = pTrelli->GetSubTitle(0);
    if (line)
        pDrawString(font, line, 320, 472, Widescreen() ? 620.0f : 560.0f, 60, 0.75f, 1,
                    0x80707070u);
}

// Draws the script into the small window, between other 2d drawing. The view in use on entry is
// remembered, made current again and finally given back its own ortho setting.
void Cutscene::DrawPDA(float left, float right) {
    if (!pTrelli || !pTrelli->IsPlaying() || !pWindowView) return;
    const bool wide = Widescreen();
    // A widescreen display stretches the picture sideways, so the window is narrowed to three
    // quarters: 128 units become 96, from 509.75 to 605.75. The height stays at 128.
    if (wide) {
        pWindowView->SetAspectRatio(0.75f, 0.75f);
        pWindowView->SetRenderArea(509.75f, 351, 605.75f, 479);
    } else {
        pWindowView->SetAspectRatio(1.0f, 0.75f);
        pWindowView->SetRenderArea(466, 351, 594, 479);
    }
    View* entry = View::pCurrentView;
    bool entryOrtho = entry ? entry->ortho : false;
    // Depth left by the level could otherwise hide the actors in the window.
    if (entry) entry->ClearZBuffer();
    bool windowOrtho = pWindowView->SetOrtho(false, 640, 512);
    pWindowView->Use();
    pTrelli->SetCamera();
    pTrelli->Draw();
    pWindowView->SetOrtho(windowOrtho, 640, 512);
    if (entry) {
        entry->Use();
        entry->SetOrtho(true, 640, 512);
    }
    // The static noise over the window, once per request.
    if (Material* noise = event.TakeStatic()) {
        Blitter_Image tile = {};
        if (wide) {
            tile.left = 509.75f;
            tile.right = 605.75f;
        } else {
            tile.left = 466.0f;
            tile.right = 594.0f;
        }
        tile.top = 351.0f;
        tile.bottom = 479.0f;
        tile.ub = tile.vb = 1.0f;
        tile.colour[0] = tile.colour[1] = tile.colour[2] = tile.colour[3] = 1.0f;
        Effects_UseMaterial(noise);
        tile.Draw(1, 1.0f);
    }
    const char* line = pTrelli->GetSubTitle(0);
    // The line sits midway between the two edges: left 100 and right 400 give x 250 and a width of
    // 300. Edges that leave no width draw no text.
    if (SubtitlesOn() && line && right - left > 0.0f)
        pDrawString(gb.frontEndFont, line, left + (right - left) * 0.5f, 438, right - left, 60,
                    0.7f, 0, 0x80707070u);
    if (entry) entry->SetOrtho(entryOrtho, 640, 512);
}
