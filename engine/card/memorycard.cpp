#include "engine/card/memorycard.h"

#include <cstdio>
#include <cstring>

#include "console/card/card.h"
#include "console/os/os.h"
#include "console/tpl/tpl.h"
#include "engine/core/endian.h"
#include "engine/core/heap.h"
#include "engine/card/crc.h"
#include "engine/card/memorycardicon.h"

namespace {

// Outcome of a card result in a step: move to the next step, or end with a status.
const int kNext = 100;

struct CardResultMap {
    s32 card;
    int outcome;
};

// The module state: one operation at a time for both slots.
struct CardTemplate {
    int blockSize;
    int* freeBlocksOut;
    int* freeFilesOut;
    int* presentOut;
    void* dataBuffer; // source of a save, destination of a load
    int* blockCountOut;
    int* formattedOut;
    OrnMemoryCardFileInfo* fileInfo;
    TimerInfo* timeOut;
    int status;
    int operation; // 0 none, 1..9
    int step;
    int subStep;
    int slot;
    int loadSize; // the caller's buffer size: a stored save must fit in it
    int saveSize;
    const char* fileName;
    u8* fileBuffer;
    int previewSize;
    u32 headerDataSize;
    u32 headerDataOffset;
    u32 headerCrc;
    int bannerSize;
    u8* bannerData;
    int iconDataSize;
    u8* iconData;
    int iconCount;
    u32 iconFormats[kOrnMemoryCardMaxIcons];
    char comment[64]; // title, then the save comment
    CARDFileInfo file;
    CARDStat stat;
    int fileLength; // length of the file being read
    int scanFile;   // file number of the directory scan
    bool keepFile;  // a save writes over the open file of its number
    // A save replacing a file of another length writes the new file under the second name
    // and swaps it in once it has been read back intact.
    bool swapping;
    const char* slotFileName; // the file's own name while the new one has the second name
    bool rescanned;           // the scan ran again after finishing a swap
    alignas(32) u8 workArea[CARD_WORKAREA_SIZE];
};

CardTemplate ct;
char slotName[kOrnMemoryCardFiles][64];
char swapName[kOrnMemoryCardFiles][64]; // "Data%d.new": a replacement not yet swapped in
alignas(32) u8 staticDataBuffer[kOrnMemoryCardBlockSize];

const char kDefaultComment[] = "Description";

// Card results per step. A result not in a step's table ends the operation with -1 rather
// than leaving it waiting for ever (a reset waits for the card to go idle).
const CardResultMap kProbeMap[] = {{-2, -4}, {-3, -2}, {-128, -2}};
const CardResultMap kMountMap[] = {{0, kNext}, {-6, kNext}, {-13, kNext}, {-2, -4},
                                   {-3, -2},   {-5, -18},   {-128, -18}};
const CardResultMap kCheckMap[] = {{0, kNext}, {-3, -2},  {-5, -18},
                                   {-6, -7},   {-13, -6}, {-128, -18}};
const CardResultMap kDeleteMap[] = {{0, kNext}, {-4, kNext}, {-3, -2},
                                    {-5, -18},  {-10, -1},   {-128, -1}};
// The old file's delete and the rename that give the replacement the slot's name.
const CardResultMap kSwapDeleteMap[] = {{0, kNext}, {-4, kNext}, {-3, -2}, {-5, -18},
                                        {-10, -1},  {-128, -1},  {-6, -7}};
const CardResultMap kRenameMap[] = {{0, 0},   {-3, -2}, {-4, -1},  {-5, -18},
                                    {-6, -7}, {-7, -1}, {-10, -1}, {-128, -1}};
const CardResultMap kOpenMap[] = {{-3, -2}, {-4, -9}, {-6, -7}, {-10, -1}, {-128, -1}};
const CardResultMap kLoadStatusMap[] = {{-3, -2}, {-4, -9}, {-10, -1}, {-128, -1}};
// A damaged file (BROKEN) does not check out, like one whose CRC fails.
const CardResultMap kLoadReadMap[] = {{0, kNext}, {-3, -2},  {-4, -9},  {-6, -16},
                                      {-10, -1},  {-11, -1}, {-14, -1}, {-128, -1}};
const CardResultMap kCloseMap[] = {{0, kNext}, {-3, -2}, {-128, -1}};
const CardResultMap kCreateMap[] = {{-3, -2},  {-5, -18}, {-7, -8},
                                    {-8, -10}, {-9, -11}, {-128, -1}};
const CardResultMap kWriteStatusMap[] = {{-3, -2}, {-4, -9}, {-10, -1}, {-128, -1}};
const CardResultMap kWriteMap[] = {{-3, -2},  {-4, -1},  {-5, -18}, {-6, -7},  {-7, -8},
                                   {-10, -1}, {-11, -1}, {-14, -1}, {-128, -1}};
// The first segment of the file a save would replace.
const CardResultMap kReplaceReadMap[] = {{-3, -2},  {-4, -9},  {-5, -18}, {-6, -7},
                                         {-10, -1}, {-14, -1}, {-128, -1}};
const CardResultMap kSetStatusMap[] = {{-3, -2}, {-4, -9}, {-5, -18}, {-10, -1}, {-128, -1}};
const CardResultMap kReadBackMap[] = {{-3, -2},  {-4, -9},  {-11, -16},
                                      {-10, -1}, {-14, -1}, {-128, -1}};
const CardResultMap kTimeStatusMap[] = {{-3, -2}, {-4, -9}, {-10, -1}, {-128, -1}};
const CardResultMap kScanOpenMap[] = {{-3, -2}, {-6, -7}, {-10, -1}, {-128, -1}};
const CardResultMap kScanStatusMap[] = {{-3, -2}, {-10, -1}, {-128, -1}};
const CardResultMap kScanReadMap[] = {{-3, -2}, {-10, -1}, {-14, -1}, {-128, -1}};
const CardResultMap kFormatMap[] = {{0, 0}, {-3, -2}, {-5, -18}, {-128, -1}};
const CardResultMap kInfoCheckMap[] = {{0, kNext}, {-3, -2}, {-5, -18}, {-128, -18}, {-6, -7}};
const CardResultMap kFreeBlocksMap[] = {{-3, -2}, {-6, -7}, {-128, -1}};
const CardResultMap kAttachedMap[] = {{0, 0}, {-2, -4}, {-3, -2}, {-128, -2}};

template <int N> int Outcome(const CardResultMap (&map)[N], s32 result) {
    for (const CardResultMap& m : map)
        if (m.card == result) return m.outcome;
    return kOrnMemCardFatal;
}

void SetStarted(int slot, int operation) {
    // A request still in flight for an abandoned operation would otherwise report its
    // result to the new one; let the card library finish it first.
    if (ct.operation != 0)
        while (CARDGetResultCode(ct.slot) == CARD_RESULT_BUSY)
            OS_WaitPoint();
    // Outputs belong to the operation that set them; none may outlive it.
    ct.freeBlocksOut = ct.freeFilesOut = ct.presentOut = ct.formattedOut = ct.blockCountOut =
        nullptr;
    ct.fileInfo = nullptr;
    ct.timeOut = nullptr;
    ct.slot = slot;
    ct.operation = operation;
    ct.status = kOrnMemCardBusy;
    ct.step = 0;
    ct.subStep = 0;
}

void SetFinished(int status) {
    ct.status = status;
    ct.operation = 0;
    ct.step = 0;
    ct.subStep = 0;
}

void SetFinishedStep(int) {
    ct.step++;
    ct.subStep = 0;
}

void Finish(int outcome) {
    if (outcome == kNext)
        SetFinishedStep(0);
    else
        SetFinished(outcome);
}

int RoundUp(int value, int multiple) {
    if (multiple <= 0) return value;
    return (value + multiple - 1) / multiple * multiple;
}

int CalculateFileSize() {
    return ct.previewSize + 76 + ct.bannerSize + ct.iconDataSize + ct.saveSize;
}

void SetDataBuffer(int size) {
    ct.fileBuffer = staticDataBuffer;
    memset(ct.fileBuffer, 0, size_t(size));
}

void TimeFromSeconds(u32 seconds, TimerInfo* out) {
    OSCalendarTime td;
    OSTicksToCalendarTime(OSSecondsToTicks(seconds), &td);
    out->hours = td.hour;
    out->minutes = td.min;
    out->seconds = td.sec;
    out->milliseconds = td.msec;
    out->day = td.mday;
    out->month = td.mon;
    out->year = td.year;
}

void WriteOrnFileInfo(OrnMemoryCardFileInfo* info, const CARDStat* stat) {
    if (!stat) {
        memset(&info->time, 0, sizeof(info->time));
        info->dataSize = 0;
        info->blocks = 0;
        info->exists = 0;
        info->corrupt = 0;
        return;
    }
    TimeFromSeconds(stat->time, &info->time);
    info->exists = 1;
    info->corrupt = 0;
    info->dataSize = int(stat->length);
    info->blocks = ct.blockSize > 0 ? int(stat->length) / ct.blockSize : 0;
    memcpy(info->preview, ct.fileBuffer + 12, kOrnMemoryCardPreviewSize);
}

// Checks a file read into the file buffer: the CRC over the whole file with its CRC field
// 0, and a data block that lies inside the file. The CRC field is left 0.
bool FileMatches(int length) {
    u32 stored = ReadBE32(ct.fileBuffer + 8);
    WriteBE32(ct.fileBuffer + 8, 0);
    if (Crc_Calculate(ct.fileBuffer, length) != stored) return false;
    s32 dataSize = ReadBES32(ct.fileBuffer + 0);
    s32 dataOffset = ReadBES32(ct.fileBuffer + 4);
    return dataSize >= 0 && dataOffset >= 0 && s64(dataSize) + dataOffset <= length;
}

void callback_MountDetach(s32 chan, s32 result) {
    (void)result;
    if (ct.operation != 0 && ct.slot == chan) SetFinished(kOrnMemCardRemoved);
}

// ---------------------------------------------------------------------------------------
// Common steps

void Step_ProbeDevice() {
    s32 memorySize = 0, sectorSize = 0;
    s32 r = CARDProbeEx(ct.slot, &memorySize, &sectorSize);
    if (r == CARD_RESULT_BUSY) return;
    if (r != CARD_RESULT_READY) return Finish(Outcome(kProbeMap, r));
    if (sectorSize != kOrnMemoryCardBlockSize) return SetFinished(kOrnMemCardBlockSizeWrong);
    if (ct.presentOut) *ct.presentOut = 1;
    ct.blockSize = kOrnMemoryCardBlockSize;
    SetFinishedStep(0);
}

void Step_MountCard() {
    if (ct.subStep == 0) {
        if (CARDUnmount(ct.slot) == CARD_RESULT_FATAL_ERROR) return SetFinished(kOrnMemCardFatal);
        CARDMountAsync(ct.slot, ct.workArea, callback_MountDetach);
        ct.subStep = 1;
        return;
    }
    s32 r = CARDGetResultCode(ct.slot);
    if (r != CARD_RESULT_BUSY) Finish(Outcome(kMountMap, r));
}

void Step_CheckFileSystem() {
    if (ct.subStep == 0) {
        CARDCheckAsync(ct.slot);
        ct.subStep = 1;
        return;
    }
    s32 r = CARDGetResultCode(ct.slot);
    if (r != CARD_RESULT_BUSY) Finish(Outcome(kCheckMap, r));
}

void Step_DeleteFile() {
    if (ct.subStep == 0) {
        CARDDeleteAsync(ct.slot, ct.fileName);
        ct.subStep = 1;
        return;
    }
    s32 r = CARDGetResultCode(ct.slot);
    if (r != CARD_RESULT_BUSY) Finish(Outcome(kDeleteMap, r));
}

// A save keeps the stored file of its number when it has the new file's length and writes
// over it, so the previous save stays on the card until the new one has replaced it. For a
// file of another length the new file is written under the second name (a leftover of an
// earlier cut save is deleted first) and swapped in by Step_CommitSwap once it has been read
// back intact; without room for both the save fails with no space and the old file stays. A
// file the card reports as damaged (its first segment reads BROKEN) is neither kept nor
// replaced: the save ends with kOrnMemCardDamaged, and only the player's own delete removes
// it.
void Step_ReplaceOrDeleteFile() {
    s32 r = 0;
    switch (ct.subStep) {
    case 0:
        r = CARDOpen(ct.slot, ct.fileName, &ct.file);
        if (r == CARD_RESULT_NOFILE) return SetFinishedStep(0);
        if (r != CARD_RESULT_READY) return Finish(Outcome(kOpenMap, r));
        CARDReadAsync(&ct.file, ct.fileBuffer, CARD_SEG_SIZE, 0);
        ct.subStep = 1;
        return;
    case 1: {
        if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
        if (r != CARD_RESULT_READY) {
            CARDClose(&ct.file);
            return Finish(Outcome(kReplaceReadMap, r));
        }
        int rounded = RoundUp(CalculateFileSize(), ct.blockSize);
        if (ct.file.length == rounded) {
            ct.keepFile = true;
            return SetFinishedStep(0);
        }
        CARDClose(&ct.file);
        ct.swapping = true;
        ct.slotFileName = ct.fileName;
        for (int i = 0; i < kOrnMemoryCardFiles; i++)
            if (ct.slotFileName == slotName[i]) ct.fileName = swapName[i];
        CARDDeleteAsync(ct.slot, ct.fileName);
        ct.subStep = 2;
        return;
    }
    default:
        if ((r = CARDGetResultCode(ct.slot)) != CARD_RESULT_BUSY) Finish(Outcome(kDeleteMap, r));
    }
}

// The end of a save that replaced a file of another length: the old file is deleted and the
// new one, written and checked under the second name, takes the slot's name. A cut between
// the two leaves the new file alone under the second name; the next directory scan gives it
// the slot's name.
void Step_CommitSwap() {
    if (!ct.swapping) return SetFinished(kOrnMemCardOk);
    s32 r = 0;
    switch (ct.subStep) {
    case 0:
        CARDDeleteAsync(ct.slot, ct.slotFileName);
        ct.subStep = 1;
        return;
    case 1:
        if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
        if (Outcome(kSwapDeleteMap, r) != kNext) return Finish(Outcome(kSwapDeleteMap, r));
        CARDRenameAsync(ct.slot, ct.fileName, ct.slotFileName);
        ct.subStep = 2;
        return;
    default:
        if ((r = CARDGetResultCode(ct.slot)) != CARD_RESULT_BUSY) Finish(Outcome(kRenameMap, r));
    }
}

// ---------------------------------------------------------------------------------------
// Write: the save file laid out in the file buffer, created (or kept), written, described,
// read back and compared.

void BuildSaveFile(int rounded) {
    SetDataBuffer(rounded);
    u8* b = ct.fileBuffer;
    ct.headerDataSize = u32(ct.saveSize);
    ct.headerDataOffset = u32(kOrnMemoryCardIconOffset + ct.iconDataSize);
    WriteBE32(b + 0, ct.headerDataSize);
    WriteBE32(b + 4, ct.headerDataOffset);
    WriteBE32(b + 8, 0);
    int preview = ct.saveSize < ct.previewSize ? ct.saveSize : ct.previewSize;
    memcpy(b + 12, ct.dataBuffer, size_t(preview));
    memcpy(b + kOrnMemoryCardCommentOffset, ct.comment, sizeof(ct.comment));
    if (ct.iconDataSize > 0)
        memcpy(b + kOrnMemoryCardIconOffset, ct.iconData, size_t(ct.iconDataSize));
    memcpy(b + ct.headerDataOffset, ct.dataBuffer, size_t(ct.saveSize));
    ct.headerCrc = Crc_Calculate(b, rounded);
    WriteBE32(b + 8, ct.headerCrc);
    DCFlushRange(b, u32(rounded));
}

void FillSaveStatus(CARDStat* stat) {
    CARDSetCommentAddress(stat, kOrnMemoryCardCommentOffset);
    CARDSetIconAddress(stat, kOrnMemoryCardIconOffset);
    CARDSetBannerFormat(stat, CARD_STAT_BANNER_NONE);
    CARDSetIconAnim(stat, CARD_STAT_ANIM_LOOP);
    for (int i = 0; i < CARD_ICON_MAX; i++) {
        bool icon = i < ct.iconCount;
        CARDSetIconFormat(stat, i, icon ? ct.iconFormats[i] : CARD_STAT_ICON_NONE);
        CARDSetIconSpeed(stat, i, icon ? CARD_STAT_SPEED_SLOW : CARD_STAT_SPEED_END);
    }
}

void Step_WriteFile() {
    int rounded = RoundUp(CalculateFileSize(), ct.blockSize);
    s32 r = 0;
    for (;;) {
        switch (ct.subStep) {
        case 0:
            BuildSaveFile(rounded);
            if (ct.keepFile) {
                r = CARDGetStatus(ct.slot, ct.file.fileNo, &ct.stat);
                ct.subStep = 2;
                continue;
            }
            CARDCreateAsync(ct.slot, ct.fileName, u32(rounded), &ct.file);
            ct.subStep = 1;
            return;
        case 1:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kCreateMap, r));
            r = CARDGetStatus(ct.slot, ct.file.fileNo, &ct.stat);
            ct.subStep = 2;
            continue;
        case 2:
            if (r != CARD_RESULT_READY) return Finish(Outcome(kWriteStatusMap, r));
            CARDWriteAsync(&ct.file, ct.fileBuffer, rounded, 0);
            ct.subStep = 3;
            return;
        case 3:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kWriteMap, r));
            FillSaveStatus(&ct.stat);
            CARDSetStatusAsync(ct.slot, ct.file.fileNo, &ct.stat);
            ct.subStep = 4;
            return;
        case 4:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kSetStatusMap, r));
            SetDataBuffer(rounded);
            CARDReadAsync(&ct.file, ct.fileBuffer, rounded, 0);
            ct.subStep = 5;
            return;
        case 5:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kReadBackMap, r));
            WriteBE32(ct.fileBuffer + 8, 0);
            if (Crc_Calculate(ct.fileBuffer, rounded) != ct.headerCrc)
                return SetFinished(kOrnMemCardMismatch);
            if (ct.timeOut) {
                r = CARDGetStatus(ct.slot, ct.file.fileNo, &ct.stat);
                ct.subStep = 6;
            } else {
                CARDClose(&ct.file);
                ct.subStep = 7;
            }
            continue;
        case 6:
            if (r != CARD_RESULT_READY) return Finish(Outcome(kTimeStatusMap, r));
            TimeFromSeconds(ct.stat.time, ct.timeOut);
            CARDClose(&ct.file);
            ct.subStep = 7;
            continue;
        default:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            return Finish(Outcome(kCloseMap, r));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Read: the whole file into the file buffer, checked, the save data copied out.

void Step_ReadFile() {
    s32 r = 0;
    for (;;) {
        switch (ct.subStep) {
        case 0:
            r = CARDOpen(ct.slot, ct.fileName, &ct.file);
            if (r != CARD_RESULT_READY) return Finish(Outcome(kOpenMap, r));
            r = CARDGetStatus(ct.slot, ct.file.fileNo, &ct.stat);
            ct.subStep = 1;
            continue;
        case 1:
            if (r != CARD_RESULT_READY) return Finish(Outcome(kLoadStatusMap, r));
            // A file longer than the one-block buffer is not one of our saves.
            ct.fileLength = int(ct.stat.length);
            if (ct.stat.length > sizeof(staticDataBuffer)) return SetFinished(kOrnMemCardMismatch);
            SetDataBuffer(ct.fileLength);
            CARDReadAsync(&ct.file, ct.fileBuffer, ct.fileLength, 0);
            ct.subStep = 2;
            return;
        case 2:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kLoadReadMap, r));
            // The caller's buffer changes only when the whole file checks out and its save
            // data fits the buffer.
            if (!FileMatches(ct.fileLength) || ReadBES32(ct.fileBuffer) > ct.loadSize)
                return SetFinished(kOrnMemCardMismatch);
            memcpy(ct.dataBuffer, ct.fileBuffer + ReadBE32(ct.fileBuffer + 4),
                   size_t(ReadBE32(ct.fileBuffer)));
            CARDClose(&ct.file);
            ct.subStep = 3;
            continue;
        default:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            return Finish(Outcome(kCloseMap, r));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Directory scan over the file numbers 0 to 13.

void Step_GetDirInfo() {
    s32 r = 0;
    bool nextFile = false;
    for (;;) {
        if (nextFile) {
            nextFile = false;
            if (++ct.scanFile >= kOrnMemoryCardFiles) return SetFinishedStep(0);
            r = CARDOpen(ct.slot, slotName[ct.scanFile], &ct.file);
            ct.subStep = 1;
        }
        OrnMemoryCardFileInfo* info = &ct.fileInfo[ct.scanFile];
        switch (ct.subStep) {
        case 0:
            for (int i = 0; i < kOrnMemoryCardFiles; i++)
                WriteOrnFileInfo(&ct.fileInfo[i], nullptr);
            ct.scanFile = 0;
            r = CARDOpen(ct.slot, slotName[0], &ct.file);
            ct.subStep = 1;
            continue;
        case 1:
            if (r == CARD_RESULT_NOFILE) {
                nextFile = true;
                continue;
            }
            if (r != CARD_RESULT_READY) return Finish(Outcome(kScanOpenMap, r));
            r = CARDGetStatus(ct.slot, ct.file.fileNo, &ct.stat);
            ct.subStep = 2;
            continue;
        case 2:
            if (r == CARD_RESULT_NOFILE) {
                nextFile = true;
                continue;
            }
            if (r != CARD_RESULT_READY) return Finish(Outcome(kScanStatusMap, r));
            ct.fileLength = int(ct.stat.length);
            if (ct.stat.length > sizeof(staticDataBuffer)) {
                // Too long to be one of our saves: listed as a damaged file.
                info->exists = 1;
                info->corrupt = 1;
                CARDClose(&ct.file);
                ct.subStep = 4;
                continue;
            }
            SetDataBuffer(ct.fileLength);
            CARDReadAsync(&ct.file, ct.fileBuffer, ct.fileLength, 0);
            ct.subStep = 3;
            return;
        case 3:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r == CARD_RESULT_NOFILE) {
                nextFile = true;
                continue;
            }
            if (r != CARD_RESULT_READY && r != CARD_RESULT_BROKEN)
                return Finish(Outcome(kScanReadMap, r));
            // A file the card cannot read is listed as damaged, never as free.
            if (r == CARD_RESULT_BROKEN || !FileMatches(ct.fileLength)) {
                info->exists = 1;
                info->corrupt = 1;
            } else {
                WriteOrnFileInfo(info, &ct.stat);
                info->dataSize = ReadBES32(ct.fileBuffer);
            }
            CARDClose(&ct.file);
            ct.subStep = 4;
            continue;
        default:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kCloseMap, r));
            nextFile = true;
            continue;
        }
    }
}

// After the scan: a replacement left under the second name by a cut save takes the slot's
// name when the slot's own file is missing (the old file was already deleted), and is
// deleted otherwise (the old file is whole). When one was renamed the scan runs again, so
// the listing shows it.
void Step_FinishSwaps() {
    s32 r = 0;
    for (;;) {
        switch (ct.subStep) {
        case 0:
            ct.scanFile = 0;
            ct.subStep = 1;
            continue;
        case 1: {
            if (ct.scanFile >= kOrnMemoryCardFiles) return SetFinished(kOrnMemCardOk);
            r = CARDOpen(ct.slot, swapName[ct.scanFile], &ct.file);
            if (r == CARD_RESULT_NOFILE) {
                ct.scanFile++;
                continue;
            }
            if (r != CARD_RESULT_READY) return Finish(Outcome(kScanOpenMap, r));
            CARDClose(&ct.file);
            const OrnMemoryCardFileInfo& info = ct.fileInfo[ct.scanFile];
            if (info.exists) {
                CARDDeleteAsync(ct.slot, swapName[ct.scanFile]);
                ct.subStep = 2;
            } else {
                CARDRenameAsync(ct.slot, swapName[ct.scanFile], slotName[ct.scanFile]);
                ct.subStep = 3;
            }
            return;
        }
        case 2:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY && r != CARD_RESULT_NOFILE)
                return Finish(Outcome(kDeleteMap, r));
            ct.scanFile++;
            ct.subStep = 1;
            continue;
        default:
            if ((r = CARDGetResultCode(ct.slot)) == CARD_RESULT_BUSY) return;
            if (r != CARD_RESULT_READY) return Finish(Outcome(kRenameMap, r));
            if (ct.rescanned) return SetFinished(kOrnMemCardOk);
            // List the renamed file: back to the scan, once.
            ct.rescanned = true;
            ct.step--;
            ct.subStep = 0;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Steps written inside their operations

void Step_Format() {
    if (ct.subStep == 0) {
        CARDFormatAsync(ct.slot);
        ct.subStep = 1;
        return;
    }
    s32 r = CARDGetResultCode(ct.slot);
    if (r != CARD_RESULT_BUSY) SetFinished(Outcome(kFormatMap, r));
}

void Step_InfoCheck() {
    if (ct.subStep == 0) {
        CARDCheckAsync(ct.slot);
        ct.subStep = 1;
        return;
    }
    s32 r = CARDGetResultCode(ct.slot);
    if (r == CARD_RESULT_BUSY) return;
    if (r == CARD_RESULT_READY) {
        if (ct.formattedOut) *ct.formattedOut = 1;
        return SetFinishedStep(0);
    }
    if (r == CARD_RESULT_ENCODING) {
        // Formatted for another region: no usable space, not formatted, and no failure.
        if (ct.freeBlocksOut) *ct.freeBlocksOut = 0;
        if (ct.freeFilesOut) *ct.freeFilesOut = 0;
        if (ct.formattedOut) *ct.formattedOut = 0;
        return SetFinished(kOrnMemCardOk);
    }
    Finish(Outcome(kInfoCheckMap, r));
}

void Step_FreeSpace() {
    s32 freeBytes = 0, freeFiles = 0;
    s32 r = CARDFreeBlocks(ct.slot, &freeBytes, &freeFiles);
    if (r == CARD_RESULT_BUSY) return;
    if (r != CARD_RESULT_READY) return Finish(Outcome(kFreeBlocksMap, r));
    if (ct.freeBlocksOut) *ct.freeBlocksOut = ct.blockSize > 0 ? freeBytes / ct.blockSize : 0;
    if (ct.freeFilesOut) *ct.freeFilesOut = freeFiles;
    SetFinished(kOrnMemCardOk);
}

void Step_CountBlocks() {
    if (ct.blockCountOut)
        *ct.blockCountOut = RoundUp(CalculateFileSize(), ct.blockSize) / ct.blockSize;
    SetFinished(kOrnMemCardOk);
}

void Step_Attached() {
    s32 r = CARDProbeEx(ct.slot, nullptr, nullptr);
    if (r != CARD_RESULT_BUSY) SetFinished(Outcome(kAttachedMap, r));
}

typedef void (*StepFunction)();

// Runs the operation's current step; past the last one the operation ends with 0.
template <int N> int RunSteps(const StepFunction (&steps)[N], bool start) {
    if (start) {
        ct.step = 0;
        ct.subStep = 0;
    }
    if (ct.step < N)
        steps[ct.step]();
    else
        SetFinished(kOrnMemCardOk);
    return ct.status;
}

int Proccess_Save(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice,     Step_MountCard,
                                         Step_CheckFileSystem, Step_ReplaceOrDeleteFile,
                                         Step_WriteFile,       Step_CommitSwap};
    return RunSteps(steps, start);
}

int Proccess_Load(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_MountCard, Step_CheckFileSystem,
                                         Step_ReadFile};
    return RunSteps(steps, start);
}

int Proccess_Format(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_MountCard, Step_Format};
    return RunSteps(steps, start);
}

int Proccess_GetInfo(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_MountCard, Step_InfoCheck,
                                         Step_FreeSpace};
    return RunSteps(steps, start);
}

int Proccess_GetDirInfo(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_MountCard, Step_CheckFileSystem,
                                         Step_GetDirInfo, Step_FinishSwaps};
    return RunSteps(steps, start);
}

int Proccess_Prepared(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_MountCard, Step_CheckFileSystem};
    return RunSteps(steps, start);
}

int Proccess_CalculateBlocks(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_CountBlocks};
    return RunSteps(steps, start);
}

int Proccess_IsAttached(bool start) {
    static const StepFunction steps[] = {Step_Attached};
    return RunSteps(steps, start);
}

int Proccess_Delete(bool start) {
    static const StepFunction steps[] = {Step_ProbeDevice, Step_MountCard, Step_CheckFileSystem,
                                         Step_DeleteFile};
    return RunSteps(steps, start);
}

bool ValidSlot(int slot) {
    return slot == CARD_SLOT_A || slot == CARD_SLOT_B;
}
bool ValidFile(int file) {
    return file >= 0 && file < kOrnMemoryCardFiles;
}

// Starts an operation that fails before any step: the status is set at once.
int Refuse(int slot, int operation, int status) {
    SetStarted(slot, operation);
    SetFinished(status);
    return ct.status;
}

// The save icons, when the disc has an icon file.
void LoadIconFile() {
    int size = 0;
    if (u8* file = MemoryCard_ReadIconFile(&size)) {
        OrnMemoryCard_LoadIcons(file, size);
        MemoryCard_FreeIconFile(file);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Module

void OrnMemoryCard_InitModule() {
    memset(&ct, 0, sizeof(ct));
    memset(slotName, 0, sizeof(slotName));
    memset(swapName, 0, sizeof(swapName));
    ct.file.chan = -1;
    ct.fileBuffer = staticDataBuffer;
    LoadIconFile();
    CARDInit();
}

void OrnMemoryCard_SetAppInfo(const char* code, const char* title, int* fileSizes) {
    (void)code;
    (void)fileSizes;
    memset(ct.comment, 0, 32);
    if (title) strncpy(ct.comment, title, 31);
    ct.previewSize = kOrnMemoryCardPreviewSize;
    for (int i = 0; i < kOrnMemoryCardFiles; i++) {
        snprintf(slotName[i], sizeof(slotName[i]), "Data%d", i);
        snprintf(swapName[i], sizeof(swapName[i]), "Data%d.new", i);
    }
}

int OrnMemoryCard_LoadIcons(const void* file, int size) {
    ct.iconCount = 0;
    ct.iconDataSize = 0;
    ct.iconData = nullptr;
    int images = size > 0 ? TPL_ImageCount(file, u32(size)) : -1;
    if (images < 0) {
        OSReport("OrnMemoryCard: the icon file is not a texture palette file\n");
        return 0;
    }
    const u8* data[kOrnMemoryCardMaxIcons];
    for (int i = 0; i < images && i < kOrnMemoryCardMaxIcons; i++) {
        TPLHeader header;
        if (!TPL_GetImage(file, u32(size), u32(i), &header, nullptr) ||
            header.format != TPL_TF_RGB5A3 || header.width != CARD_ICON_WIDTH ||
            header.height != CARD_ICON_HEIGHT) {
            OSReport("OrnMemoryCard: icon image %d is not a 32 x 32 RGB5A3 image, skipped\n", i);
            continue;
        }
        data[ct.iconCount] = header.data;
        ct.iconFormats[ct.iconCount] = header.format - 3;
        ct.iconCount++;
    }
    if (ct.iconCount == 0) return 0;
    ct.iconData = ORN_NEW u8[size_t(ct.iconCount) * kOrnMemoryCardIconSize];
    if (!ct.iconData) {
        ct.iconCount = 0;
        return 0;
    }
    for (int i = 0; i < ct.iconCount; i++)
        memcpy(ct.iconData + i * kOrnMemoryCardIconSize, data[i], kOrnMemoryCardIconSize);
    ct.iconDataSize = ct.iconCount * kOrnMemoryCardIconSize;
    return ct.iconCount;
}

int OrnMemoryCard_GetIconCount() {
    return ct.iconCount;
}

int OrnMemoryCard_Save(int slot, int file, const void* data, int size, const char* comment,
                       TimerInfo* stamp) {
    // A save must be one whole file in one block: 204 bytes of header, preview and comment,
    // the icons and the data.
    int needed = kOrnMemoryCardIconOffset + ct.iconDataSize + size;
    if (!ValidSlot(slot) || !ValidFile(file) || !data || size < 0 ||
        needed > kOrnMemoryCardBlockSize)
        return Refuse(slot, 1, kOrnMemCardFatal);
    SetStarted(slot, 1);
    ct.dataBuffer = const_cast<void*>(data);
    ct.saveSize = size;
    ct.timeOut = stamp;
    ct.fileName = slotName[file];
    ct.keepFile = false;
    ct.swapping = false;
    ct.slotFileName = ct.fileName;
    memset(ct.comment + 32, 0, 32);
    strncpy(ct.comment + 32, comment ? comment : kDefaultComment, 31);
    return Proccess_Save(true);
}

int OrnMemoryCard_Load(int slot, int file, void* buffer, int size) {
    if (!ValidSlot(slot) || !ValidFile(file) || !buffer || size < 0)
        return Refuse(slot, 2, kOrnMemCardNoFile);
    SetStarted(slot, 2);
    ct.dataBuffer = buffer;
    ct.loadSize = size;
    ct.fileName = slotName[file];
    return Proccess_Load(true);
}

int OrnMemoryCard_Format(int slot) {
    if (!ValidSlot(slot)) return Refuse(slot, 3, kOrnMemCardNoCard);
    SetStarted(slot, 3);
    return Proccess_Format(true);
}

int OrnMemoryCard_GetInfo(int slot, int* freeBlocks, int* freeFiles, int* present, int* formatted) {
    if (!ValidSlot(slot)) return Refuse(slot, 4, kOrnMemCardNoCard);
    SetStarted(slot, 4);
    ct.freeBlocksOut = freeBlocks;
    ct.freeFilesOut = freeFiles;
    ct.presentOut = present;
    ct.formattedOut = formatted;
    int status = Proccess_GetInfo(true);
    return status;
}

int OrnMemoryCard_GetDirInfo(int slot, OrnMemoryCardFileInfo* info) {
    if (!ValidSlot(slot) || !info) return Refuse(slot, 5, kOrnMemCardNoCard);
    SetStarted(slot, 5);
    ct.fileInfo = info;
    ct.rescanned = false;
    return Proccess_GetDirInfo(true);
}

int OrnMemoryCard_Prepare(int slot) {
    if (!ValidSlot(slot)) return Refuse(slot, 6, kOrnMemCardNoCard);
    SetStarted(slot, 6);
    return Proccess_Prepared(true);
}

int OrnMemoryCard_IsPrepared(int slot) {
    return OrnMemoryCard_Prepare(slot);
}

int OrnMemoryCard_IsAttached(int slot) {
    if (!ValidSlot(slot)) return Refuse(slot, 8, kOrnMemCardNoCard);
    SetStarted(slot, 8);
    return Proccess_IsAttached(true);
}

int OrnMemoryCard_Delete(int slot, int file) {
    if (!ValidSlot(slot) || !ValidFile(file)) return Refuse(slot, 9, kOrnMemCardNoFile);
    SetStarted(slot, 9);
    ct.fileName = slotName[file];
    return Proccess_Delete(true);
}

int OrnMemoryCard_GetStatus(int slot) {
    (void)slot;
    return ct.status;
}

int OrnMemoryCard_Update() {
    switch (ct.operation) {
    case 1:
        return Proccess_Save(false);
    case 2:
        return Proccess_Load(false);
    case 3:
        return Proccess_Format(false);
    case 4:
        return Proccess_GetInfo(false);
    case 5:
        return Proccess_GetDirInfo(false);
    case 6:
        return Proccess_Prepared(false);
    case 7:
        return Proccess_CalculateBlocks(false);
    case 8:
        return Proccess_IsAttached(false);
    case 9:
        return Proccess_Delete(false);
    default:
        return 0;
    }
}
