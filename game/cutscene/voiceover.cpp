/*
 * Plays spoken lines one at a time, each from a small sound bank loaded on request. A request
 * checks that the line's file exists, records its id and position and starts a package load;
 * Update polls for the end of that load, hands the bank to the sound layer, starts the voice, and
 * unloads the bank once the voice has ended. The state is static and shared by all callers:
 * iVoiceOver marks the loading stage and voice the speaking stage, and either one holds back new
 * lines. Update also starts a waiting line when nothing is active.
 */
#include "game/cutscene/voiceover.h"

#include <cstdio>

#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/sound/sound.h"
#include "engine/text/translation.h"
#include "game/cutscene/cutscene.h"
#include "engine/core/package.h"
#include "game/framework/gameglobals.h"

// Scene, part, speaker ("DQ" the hero, "RQ" the companion, others), global set.
const VoiceOverRow voTable[kVoiceOverRows] = {
    {4, 10, "DQ", 1}, // 0
    {20, 1, "UW", 0}, // 1
    {20, 2, "UW", 0}, // 2
    {20, 3, "UW", 0}, // 3
    {20, 4, "UW", 0}, // 4
    {20, 5, "UW", 0}, // 5
    {20, 6, "UW", 0}, // 6
    {21, 1, "UW", 0}, // 7
    {21, 2, "UW", 0}, // 8
    {21, 3, "UW", 0}, // 9
    {21, 4, "UW", 0}, // 10
    {21, 5, "UW", 0}, // 11
    {21, 6, "UW", 0}, // 12
    {3, 1, "YQ", 0},  // 13
    {3, 2, "YQ", 0},  // 14
    {3, 3, "YQ", 0},  // 15
    {3, 4, "YQ", 0},  // 16
    {3, 5, "YQ", 0},  // 17
    {3, 6, "YQ", 0},  // 18
    {3, 7, "YQ", 0},  // 19
    {3, 8, "YQ", 0},  // 20
    {4, 1, "YQ", 0},  // 21
    {4, 2, "YQ", 0},  // 22
    {5, 1, "YQ", 0},  // 23
    {5, 2, "YQ", 0},  // 24
    {5, 3, "YQ", 0},  // 25
    {5, 4, "YQ", 0},  // 26
    {7, 1, "RQ", 0},  // 27
    {7, 2, "RQ", 0},  // 28
    {8, 1, "RQ", 0},  // 29
    {8, 2, "RQ", 0},  // 30
    {7, 2, "RQ", 0},  // 31
    {7, 1, "RQ", 0},  // 32
    {8, 1, "RQ", 0},  // 33
    {8, 2, "RQ", 0},  // 34
    {4, 14, "DQ", 1}, // 35
    {4, 15, "DQ", 1}, // 36
    {4, 16, "DQ", 1}, // 37
    {4, 17, "DQ", 1}, // 38
    {4, 18, "DQ", 1}, // 39
    {4, 19, "DQ", 1}, // 40
    {4, 20, "DQ", 1}, // 41
    {4, 21, "DQ", 1}, // 42
    {4, 22, "DQ", 1}, // 43
    {4, 23, "DQ", 1}, // 44
    {4, 24, "DQ", 1}, // 45
    {4, 25, "DQ", 1}, // 46
    {9, 1, "DQ", 0},  // 47
    {9, 2, "DQ", 0},  // 48
    {9, 3, "DQ", 0},  // 49
    {15, 1, "VQ", 0}, // 50
    {15, 2, "VQ", 0}, // 51
    {15, 3, "VQ", 0}, // 52
    {15, 4, "VQ", 0}, // 53
    {15, 5, "VQ", 0}, // 54
    {15, 6, "VQ", 0}, // 55
    {16, 1, "VQ", 0}, // 56
    {16, 2, "VQ", 0}, // 57
    {16, 3, "VQ", 0}, // 58
    {16, 4, "VQ", 0}, // 59
    {16, 5, "VQ", 0}, // 60
    {16, 6, "VQ", 0}, // 61
    {17, 1, "VQ", 0}, // 62
    {17, 2, "VQ", 0}, // 63
    {17, 3, "VQ", 0}, // 64
    {17, 4, "VQ", 0}, // 65
    {17, 5, "VQ", 0}, // 66
    {17, 6, "VQ", 0}, // 67
    {11, 1, "ZQ", 0}, // 68
    {11, 2, "ZQ", 0}, // 69
    {12, 1, "ZQ", 0}, // 70
    {12, 2, "ZQ", 0}, // 71
    {12, 3, "ZQ", 0}, // 72
    {14, 1, "ZQ", 0}, // 73
    {14, 2, "ZQ", 0}, // 74
    {14, 3, "ZQ", 0}, // 75
    {14, 4, "ZQ", 0}, // 76
    {4, 11, "DQ", 1}, // 77
    {13, 1, "RQ", 0}, // 78
    {13, 2, "RQ", 0}, // 79
    {13, 3, "RQ", 0}, // 80
};

int VoiceOver::iVoiceOver = -1;
int VoiceOver::voice = -1;
int VoiceOver::currentBankNr = -1;
bool VoiceOver::bPlaced = false;
OrnVector3 VoiceOver::pos(0.0f, 0.0f, 0.0f);
bool VoiceOver::bStopRequested = false;
RingQueue<VoiceOverQueueEntry> VoiceOver::queue = {0, 0, 0, nullptr};

namespace {

// Room for a name with its extension: "CS1G_04_P10DQEN.gsb" takes 20 bytes with the terminator.
enum { kVoiceNameMax = 48 };

// Drops the first character of the level's name, so "w1a" gives "1a"; a level number outside the
// table also ends up as "1a". An empty name is returned as it is, since stepping past its
// terminator would leave the string.
const char* LevelCode() {
    int n = gb.levelNumber;
    const char* levelName = n >= 0 && n < kGameLevels ? gLevelNames[n] : "w1a";
    return levelName[0] ? levelName + 1 : levelName;
}

const char* LanguageCode() {
    const char* code = Translation_GetLanguageCode(Translation_GetLanguage());
    return code ? code : "EN";
}

} // namespace

// Id 0 is a global row and gives "CS1G_04_P10DQEN.gsb" in language "EN"; id 13 in level "w1a"
// gives "CS1a_03_P01YQEN.gsb". Callers that go on to other text calls copy the result first,
// because the buffer is shared.
const char* VoiceOver::GetNameFromId(int id, bool withExtension) {
    if (id < 0 || id >= kVoiceOverRows) return "";
    const VoiceOverRow& r = voTable[id];
    const char* ext = withExtension ? ".gsb" : "";
    if (r.global)
        return Str_Printf("CS1G_%02d_P%02d%s%s%s", r.scene, r.part, r.speaker, LanguageCode(), ext);
    return Str_Printf("CS%s_%02d_P%02d%s%s%s", LevelCode(), r.scene, r.part, r.speaker,
                      LanguageCode(), ext);
}

void VoiceOver::Init() {
    iVoiceOver = -1;
    voice = -1;
    currentBankNr = -1;
    bPlaced = false;
    bStopRequested = false;
    queue.Init(kVoiceOverQueueSize);
}

void VoiceOver::Deinit() {
    // Has to come before StopInternal, which clears iVoiceOver, the mark that a package is still
    // held.
    if (iVoiceOver != -1) OrnPackage_Free();
    StopInternal();
    queue.Deinit();
    bStopRequested = false;
}

bool VoiceOver::IsActive() {
    return iVoiceOver != -1 || voice != -1;
}

void VoiceOver::Play(int id, OrnVector3* position) {
    if (!gb.voiceOverOn) return;
    if (!Cutscene::IsActive(-1) && !IsActive()) PlayInternal(id, position);
}

// With voice-over switched off the request is dropped, not queued.
void VoiceOver::PlayQueue(int id, OrnVector3* position) {
    if (!gb.voiceOverOn) return;
    if (!Cutscene::IsActive(-1) && !IsActive())
        PlayInternal(id, position);
    else
        queue.Push(VoiceOverQueueEntry{id, position != nullptr,
                                       position ? *position : OrnVector3(0.0f, 0.0f, 0.0f)});
}

void VoiceOver::PlayRndRange(int first, int last, OrnVector3* position, int* lastId,
                             unsigned int* usedMask) {
    // The pick is recorded in lastId and usedMask even when Play then drops the line.
    Play(GetRandRoundRobinVON(first, last, usedMask, lastId), position);
}

void VoiceOver::PlayInternal(int id, const OrnVector3* position) {
    if (id < 0 || id >= kVoiceOverRows) return;
    char file[kVoiceNameMax];
    snprintf(file, sizeof(file), "%s", GetNameFromId(id, true));
    // A missing file returns before any state changes, so the player stays free for the next
    // request.
    if (!FileSys_Exists(file, nullptr)) return;
    bPlaced = position != nullptr;
    if (position) pos = *position;
    iVoiceOver = id;
    OrnHeap::ActivateTempMemOverride();
    OrnPackage_LoadDynamic(file, true, nullptr);
    OrnHeap::DeactivateTempMemOverride();
}

// Ends the current line and resets its state, leaving the queue and bStopRequested alone. bPlaced
// must still describe the playing voice on entry, as it selects the matching stop call. The voice
// is stopped before the bank it plays from is unloaded.
void VoiceOver::StopInternal() {
    if (voice != -1) {
        if (bPlaced)
            Sound_Stop3d(voice);
        else
            Sound_Stop(voice);
    }
    voice = -1;
    bPlaced = false;
    if (currentBankNr != -1) Sound_UnloadBank(currentBankNr);
    currentBankNr = -1;
    iVoiceOver = -1;
}

void VoiceOver::Stop() {
    // A line still loading is dropped when its package arrives.
    int loading = iVoiceOver;
    // StopInternal clears iVoiceOver, so the id is put back afterwards: IsActive stays true and
    // new lines are held off until Update has freed the package.
    StopInternal();
    if (loading != -1) {
        iVoiceOver = loading;
        bStopRequested = true;
    }
}

void VoiceOver::Update() {
    if (iVoiceOver == -1) {
        if (voice > 0 && !Sound_IsVoicePlaying(voice)) {
            // The voice has already ended, so clearing it makes StopInternal skip the stop call
            // and just release the bank.
            voice = -1;
            StopInternal();
        }
    } else if (OrnPackage_IsLoaded(nullptr, nullptr)) {
        char name[kVoiceNameMax];
        snprintf(name, sizeof(name), "%s", GetNameFromId(iVoiceOver, false));
        iVoiceOver = -1;
        if (bStopRequested) {
            OrnPackage_Free();
            bStopRequested = false;
        } else {
            // The position outlives the previous line's stop: it belongs to this line.
            bool placed = bPlaced;
            // Unloads a bank still held from an earlier line whose sound could not be started,
            // before currentBankNr is overwritten.
            StopInternal();
            bPlaced = placed;
            int size = 0;
            void* bank = FileSys_Load(Str_Printf("%s.gsb", name), &size, nullptr, 0);
            if (bank) {
                // A result of 0 or less counts as failure and becomes -1, which skips the sound
                // lookup below and leaves the line silent.
                int n = Sound_LoadBankFromMemory(bank, 0, u32(size));
                currentBankNr = n > 0 ? n : -1;
                Orn_TempFree(bank);
            }
            OrnPackage_Free();
            int id = currentBankNr != -1 ? Sound_GetID(name) : -1;
            if (id > 0) {
                if (bPlaced) {
                    // The sound layer reads four floats of a position.
                    float at[4] = {pos.x, pos.y, pos.z, 1.0f};
                    voice = Sound_Play3d(id, 255, at, 3000.0f);
                } else
                    voice = Sound_Play(id);
            }
        }
    }
    if (!queue.Empty() && !Cutscene::IsActive(-1) && !IsActive()) {
        // Copied out before Pop, so the entry and the position passed on do not depend on the
        // queue's slot.
        VoiceOverQueueEntry e = *queue.Front();
        queue.Pop();
        PlayInternal(e.id, e.placed ? &e.pos : nullptr);
    }
}

// Draws a random offset and walks upwards from it, wrapping to 0, until an id is accepted. With
// range 27 to 30, last pick 28 and mask 2, a draw of 28 is refused and 29 is returned, leaving
// mask 6. An inverted range returns first and changes neither record.
int GetRandRoundRobinVON(int first, int last, unsigned int* usedMask, int* lastId) {
    if (last < first) return first;
    int r = OrnRand_Int(first, last);
    int o = r - first;
    int span = last - first;
    int previous = lastId ? *lastId : -1;
    unsigned mask = usedMask ? *usedMask : 0u;
    // Offsets from 32 up do not fit the mask and count as unmarked; the test also avoids an
    // undefined shift.
    auto marked = [&](int offset) { return offset < 32 && (mask & (1u << offset)) != 0; };
    auto next = [&](int offset) { return first + offset + 1 > last ? 0 : offset + 1; };
    int c = o;
    for (int i = 0; i < span; i++) {
        if (first + c != previous && !marked(c)) {
            if (usedMask && c < 32) *usedMask |= 1u << c;
            if (lastId) *lastId = first + c;
            return first + c;
        }
        c = next(c);
    }
    c = o;
    // Steps off the last pick to avoid an immediate repeat. With range 27 to 30, mask 15 and last
    // pick 29, a draw of 29 becomes 30 and the mask restarts as 8. A range of one id wraps back to
    // itself.
    if (first + c == previous) c = next(c);
    if (usedMask) *usedMask = c < 32 ? 1u << c : 0u;
    if (lastId) *lastId = first + c;
    return first + c;
}
