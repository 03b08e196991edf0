// The cutscene-script player's playback: the state machine from loading to unloaded, the
// 30 frames-per-second clock driven by the frame time, the script's memory sounds and its
// streamed sounds (one bank loaded just in time, the next one requested ahead), the three
// subtitle slots, the events fired each frame and the jump to the next chunk.
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"
#include "engine/sound/sound.h"
#include "engine/fx/animscript.h"
#include "engine/core/package.h"
#include "game/framework/dropshadow.h"
#include "game/cutscene/trelliplayer.h"

OrnHeap* NyxTrelliPlayer::pSharedHeap = nullptr;

namespace {

enum { kSoundNameMax = 64 };

// text up to its first "." into out; false (and out empty) when it does not fit, so that a
// name too long for its field counts as missing instead of naming another file.
bool BaseName(const char* text, char* out, int size) {
    out[0] = '\0';
    if (!text) return false;
    int n = 0;
    while (text[n] && text[n] != '.') {
        if (n >= size - 1) {
            out[0] = '\0';
            return false;
        }
        out[n] = text[n];
        n++;
    }
    out[n] = '\0';
    return n > 0;
}

// "<base>.gsb" of a sound bar's name; false when the name does not fit.
bool BankFileName(const char* barName, char* out, int size) {
    char base[kSoundNameMax];
    if (!BaseName(barName, base, sizeof(base))) {
        out[0] = '\0';
        return false;
    }
    return snprintf(out, size_t(size), "%s.gsb", base) < size;
}

bool Contains(int start, int length, int frame) {
    return frame >= start && frame - start < length;
}

} // namespace

void NyxTrelliPlayer::Init(const char* scriptName) {
    ResetScript(scriptName);
    flags = 0;
    for (char*& s : subtitles)
        s = nullptr;
    nextSubtitleSlot = 0;
    subtitleCount = 0;
    firedEventCount = 0;
    snapCounter = 1;
    activeDynamicBar = requestedDynamicBar = playingDynamicBar = -1;
    dynamicBank = dynamicVoice = scriptBank = -1;
    unloadCountdown = 0;
    soundEnabled = System_GetCommandLineParameter("sound", true) != nullptr;
    warnedEventOverflow = false;
    // The package of the script's name ("<name>.pkg"); a missing package is an empty one,
    // loaded at once.
    OrnPackage_Load(name, true);
    state = kStateLoading;
    pInput = nullptr;
    bFullScreen = false;
}

void NyxTrelliPlayer::RequestDynamicBar(int bar) {
    requestedDynamicBar = bar;
    char file[kSoundNameMax + 8];
    // A name that does not fit asks for an empty package: the bar stays silent.
    if (!BankFileName(dynamicSoundBars[bar].name, file, sizeof(file))) file[0] = '\0';
    OrnPackage_LoadDynamic(file, true, nullptr);
}

void NyxTrelliPlayer::UpdateLoading() {
    if (!OrnPackage_IsLoaded(nullptr, nullptr)) return;
    // The script's own bank comes first: "MEM_SFX" looks its sounds up by name.
    const char* bankFile = Str_Printf("%s.gsb", name);
    if (FileSys_Exists(bankFile, nullptr)) {
        int bank = Sound_LoadBank(name, 0);
        scriptBank = bank > 0 ? bank : -1;
    }
    ParseTQ2();
    OrnPackage_Free();
    UpdateActors();
    UpdateCamera();
    if (dynamicSoundBarCount > 0) {
        RequestDynamicBar(0);
        state = kStateLoadingStream;
    } else {
        state = kStateReady;
    }
}

void NyxTrelliPlayer::Update() {
    switch (state) {
    case kStateLoading:
        UpdateLoading();
        break;
    case kStateLoadingStream:
        if (OrnPackage_IsLoaded(nullptr, nullptr)) state = kStateReady;
        break;
    case kStatePlaying:
        UpdatePlaying();
        break;
    case kStateUnloadingLoad:
        if (OrnPackage_IsLoaded(nullptr, nullptr)) {
            OrnPackage_Free();
            state = kStateUnloaded;
        }
        break;
    case kStateUnloading:
        if (requestedDynamicBar != -1 && OrnPackage_IsLoaded(nullptr, nullptr)) {
            OrnPackage_Free();
            requestedDynamicBar = -1;
        }
        unloadCountdown--;
        if (unloadCountdown <= 0 && requestedDynamicBar == -1) state = kStateUnloaded;
        break;
    default:
        break;
    }
}

void NyxTrelliPlayer::Play() {
    // Only a script that is ready (or already playing, to resume after Pause) can play.
    if (state != kStateReady && state != kStatePlaying) return;
    state = kStatePlaying;
    flags &= u8(~kFlagPaused);
}

void NyxTrelliPlayer::Pause() {
    flags |= kFlagPaused;
}

void NyxTrelliPlayer::Deinit() {
    state = kStateInactive;
}

// The frame stops on the last frame of the script; a script of no frames stays on frame 0.
void NyxTrelliPlayer::ClampToEnd() {
    int last = totalLength - 1;
    if (last < 0) last = 0;
    frame = last;
    fractionalFrame = float(frame);
    seconds = float(frame) / 30.0f;
}

void NyxTrelliPlayer::UpdatePlaying() {
    UpdateSound();
    if (frame >= totalLength - 1) {
        ClampToEnd();
        flags |= kFlagAtEnd;
    }
    if ((flags & (kFlagPaused | kFlagAtEnd)) == 0) {
        bool late = requestedDynamicBar != -1 && requestedDynamicBar == activeDynamicBar &&
                    !OrnPackage_IsLoaded(nullptr, nullptr);
        if (!late) {
            seconds += gUpdateTimeDelta;
            fractionalFrame = 30.0f * seconds;
            frame = int(fractionalFrame);
            if (IsCameraCut(frame, frame + 1)) snapCounter = 2;
            if (snapCounter != 0) {
                fractionalFrame = float(frame);
                snapCounter--;
            }
            if (frame >= totalLength - 1) ClampToEnd();
        }
    }
    UpdateSubtitles();
    UpdateEvents();
    UpdateActors();
    UpdateCamera();
}

void NyxTrelliPlayer::UpdateSubtitles() {
    for (int a = 0; a < actorCount; a++)
        for (int i = 0; i < actors[a].voiceBarCount; i++) {
            NyxTP_VoiceBar* bar = &actors[a].voiceBars[i];
            bool inside = Contains(bar->start, bar->length, frame);
            if (inside && bar->subtitleSlot < 0) {
                subtitles[nextSubtitleSlot] = bar->line;
                bar->subtitleSlot = nextSubtitleSlot;
                nextSubtitleSlot = (nextSubtitleSlot + 1) % kSubtitleSlots;
            } else if (!inside && bar->subtitleSlot >= 0) {
                subtitles[bar->subtitleSlot] = nullptr;
                bar->subtitleSlot = -1;
            }
        }
    subtitleCount = subtitles[2] ? 3 : subtitles[1] ? 2 : subtitles[0] ? 1 : 0;
    if (subtitleCount == 0) nextSubtitleSlot = 0;
}

void NyxTrelliPlayer::UpdateEvents() {
    firedEventCount = 0;
    for (int i = 0; i < eventCount; i++) {
        NyxTP_Event* e = &events[i];
        bool fires =
            e->breaker ? !e->fired && frame >= e->start : Contains(e->start, e->length, frame);
        if (!fires) continue;
        // The list holds ten: later events of this frame wait (a breaker stays unspent and
        // fires in a later update); the script is warned about once.
        if (firedEventCount >= kMaxFiredEvents) {
            if (!warnedEventOverflow) {
                OSReport("Cutscene %s: more than %d events in one frame; the first %d fire\n", name,
                         int(kMaxFiredEvents), int(kMaxFiredEvents));
                warnedEventOverflow = true;
            }
            continue;
        }
        e->fired = true;
        if (e->data && e->data->text) firedEvents[firedEventCount++] = e->data->text;
    }
}

// The active dynamic bar's bank is in: it replaces the previous one, its sound starts, and
// the next bar's bank is requested ahead.
void NyxTrelliPlayer::StartDynamicBar() {
    if (dynamicVoice != -1) Sound_Stop(dynamicVoice);
    dynamicVoice = -1;
    if (dynamicBank != -1) Sound_UnloadBank(dynamicBank);
    dynamicBank = -1;
    char file[kSoundNameMax + 8];
    int size = 0;
    if (BankFileName(dynamicSoundBars[activeDynamicBar].name, file, sizeof(file)) &&
        FileSys_Exists(file, nullptr)) {
        void* buffer = FileSys_Load(file, &size, nullptr, 0);
        if (buffer) {
            int bank = Sound_LoadBankFromMemory(buffer, 0, u32(size));
            dynamicBank = bank > 0 ? bank : -1;
            Orn_TempFree(buffer);
        }
    }
    OrnPackage_Free();
    char base[kSoundNameMax];
    if (soundEnabled && dynamicBank != -1 &&
        BaseName(dynamicSoundBars[activeDynamicBar].name, base, sizeof(base))) {
        int id = Sound_GetID(base);
        if (id > 0) dynamicVoice = Sound_Play(id);
    }
    playingDynamicBar = activeDynamicBar;
    requestedDynamicBar = -1;
    if (activeDynamicBar + 1 < dynamicSoundBarCount) RequestDynamicBar(activeDynamicBar + 1);
}

void NyxTrelliPlayer::UpdateSound() {
    activeDynamicBar = -1;
    for (int i = 0; i < dynamicSoundBarCount; i++)
        if (Contains(dynamicSoundBars[i].start, dynamicSoundBars[i].length, frame)) {
            activeDynamicBar = i;
            break;
        }
    if (activeDynamicBar != -1 && activeDynamicBar != playingDynamicBar) {
        if (activeDynamicBar == requestedDynamicBar) {
            // The bank needed now is still loading: wait for it (the clock stands still);
            // cancelling it here would restart the very load the script is waiting for.
            if (OrnPackage_IsLoaded(nullptr, nullptr)) StartDynamicBar();
        } else if (requestedDynamicBar == -1) {
            RequestDynamicBar(activeDynamicBar);
        } else {
            OrnPackage_Cancel();
            if (OrnPackage_IsLoaded(nullptr, nullptr)) {
                OrnPackage_Free();
                RequestDynamicBar(activeDynamicBar);
            }
        }
    }
    if (!soundEnabled) return;
    for (int i = 0; i < memSoundBarCount; i++) {
        NyxTP_SoundBar* bar = &memSoundBars[i];
        if (Contains(bar->start, bar->length, frame)) {
            if (bar->voice == -1 && bar->soundId > 0) bar->voice = Sound_Play(bar->soundId);
        } else if (bar->voice != -1) {
            Sound_Stop(bar->voice);
            bar->voice = -1;
        }
    }
}

bool NyxTrelliPlayer::NextChunk() {
    int next = totalLength;
    for (int a = 0; a < actorCount; a++)
        for (int i = 0; i < actors[a].voiceBarCount; i++) {
            NyxTP_VoiceBar* bar = &actors[a].voiceBars[i];
            if (bar->breaker && bar->start > frame && bar->start < next) next = bar->start;
            bar->subtitleSlot = -1;
        }
    frame = next;
    fractionalFrame = float(frame);
    seconds = float(frame) / 30.0f;
    for (char*& s : subtitles)
        s = nullptr;
    subtitleCount = 0;
    nextSubtitleSlot = 0;
    return frame != totalLength;
}

void NyxTrelliPlayer::Unload() {
    OrnPackage_Cancel();
    if (state == kStateLoading) {
        state = kStateUnloadingLoad;
        return;
    }
    if (state != kStateLoadingStream && state != kStateReady && state != kStatePlaying) return;
    if (soundEnabled) {
        for (int i = 0; i < memSoundBarCount; i++)
            if (memSoundBars[i].voice != -1) {
                Sound_Stop(memSoundBars[i].voice);
                memSoundBars[i].voice = -1;
            }
        if (dynamicVoice != -1) Sound_Stop(dynamicVoice);
    }
    dynamicVoice = -1;
    // Banks form a stack: the dynamic bank, loaded after the script's, goes first.
    if (dynamicBank != -1) Sound_UnloadBank(dynamicBank);
    if (scriptBank != -1) Sound_UnloadBank(scriptBank);
    dynamicBank = scriptBank = -1;
    playingDynamicBar = activeDynamicBar = -1;
    for (char*& s : subtitles)
        s = nullptr;
    subtitleCount = 0;
    firedEventCount = 0;
    FreeScript();
    unloadCountdown = kUnloadUpdates;
    state = kStateUnloading;
}

void NyxTrelliPlayer::Draw() {
    if (state != kStatePlaying) return;
    DrawActors();
    if (!bFullScreen || !pDropShadowController) return;
    for (int a = 0; a < actorCount; a++) {
        NyxTP_Actor* actor = &actors[a];
        Model* model = actor->animScript ? actor->animScript->model : nullptr;
        if (model && actor->running[kTPPos] >= 0 && actor->shadowList.count != 0)
            pDropShadowController->AddList(model, &actor->shadowList, 1.0f, 1.0f, 0.0f, nullptr,
                                           OrnCollisionMode(7));
    }
}
