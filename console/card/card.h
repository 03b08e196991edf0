// The memory-card library. Each slot is a host folder (slot A: the --card option; slot B only
// with --card-b); each card file is one host file in the GCI layout that PC tools for the
// console's saves read and write: the card's 64-byte big-endian directory entry, then the
// file's 8 KiB blocks.
//
// Every asynchronous call returns at once (READY when started, or an error) and completes
// when the library is polled at a wait point (OS_WaitPoint); until then the slot's result
// code is BUSY. Synchronous calls and immediate failures set the slot's result code too, so
// CARDGetResultCode always reports the outcome of the last call on the slot. The synchronous
// variants of the asynchronous calls wait through OS_WaitPoint.
#pragma once
#include "console/types.h"

#define CARD_SLOT_A 0
#define CARD_SLOT_B 1
#define CARD_NUM_SLOTS 2

#define CARD_RESULT_READY 0
#define CARD_RESULT_BUSY -1
#define CARD_RESULT_WRONGDEVICE -2
#define CARD_RESULT_NOCARD -3
#define CARD_RESULT_NOFILE -4
#define CARD_RESULT_IOERROR -5
#define CARD_RESULT_BROKEN -6
#define CARD_RESULT_EXIST -7
#define CARD_RESULT_NOENT -8
#define CARD_RESULT_INSSPACE -9
#define CARD_RESULT_NOPERM -10
#define CARD_RESULT_LIMIT -11
#define CARD_RESULT_NAMETOOLONG -12
#define CARD_RESULT_ENCODING -13
#define CARD_RESULT_CANCELED -14
#define CARD_RESULT_FATAL_ERROR -128

#define CARD_WORKAREA_SIZE (5 * 8 * 1024)
#define CARD_SECTOR_SIZE 8192 // the block size of every card this library emulates
#define CARD_SEG_SIZE 512     // reads go in units of this many bytes
#define CARD_FILENAME_MAX 32
#define CARD_MAX_FILE 127    // directory entries per card
#define CARD_SYSTEM_BLOCKS 5 // header, two directories, two block tables
#define CARD_ICON_MAX 8
#define CARD_COMMENT_SIZE 64
#define CARD_ICON_WIDTH 32
#define CARD_ICON_HEIGHT 32
#define CARD_ADDR_NONE 0xFFFFFFFFu // icon or comment address of a file without one

// Banner and icon formats, icon speeds and the banner's animation bit.
#define CARD_STAT_BANNER_NONE 0
#define CARD_STAT_BANNER_C8 1
#define CARD_STAT_BANNER_RGB5A3 2
#define CARD_STAT_BANNER_MASK 3
#define CARD_STAT_ICON_NONE 0
#define CARD_STAT_ICON_C8 1
#define CARD_STAT_ICON_RGB5A3 2
#define CARD_STAT_ICON_MASK 3
#define CARD_STAT_SPEED_END 0
#define CARD_STAT_SPEED_FAST 1
#define CARD_STAT_SPEED_MIDDLE 2
#define CARD_STAT_SPEED_SLOW 3
#define CARD_STAT_SPEED_MASK 3
#define CARD_STAT_ANIM_LOOP 0x00
#define CARD_STAT_ANIM_BOUNCE 0x04
#define CARD_STAT_ANIM_MASK 0x04

// Permission bits of a directory entry.
#define CARD_ATTR_PUBLIC 0x04u
#define CARD_ATTR_NO_COPY 0x08u
#define CARD_ATTR_NO_MOVE 0x10u

typedef void (*CARDCallback)(s32 chan, s32 result);

// An open file. `chan` is -1 once closed.
struct CARDFileInfo {
    s32 chan;
    s32 fileNo;
    s32 offset;
    s32 length;
    u16 iBlock;
};

// A file's status: its directory entry as the program sees it. SetStatus stores the banner,
// icon and comment fields; the rest is read-only.
struct CARDStat {
    char fileName[CARD_FILENAME_MAX]; // not terminated when 32 characters long
    u32 length;                       // bytes
    u32 time;                         // seconds since 2000-01-01 00:00:00, console time
    u8 gameName[4];
    u8 company[2];
    u8 bannerFormat; // banner format bits and the animation bit
    u32 iconAddr;    // offset of the banner and icon images in the file, or CARD_ADDR_NONE
    u16 iconFormat;  // two bits per icon, icon 0 in the lowest bits
    u16 iconSpeed;   // two bits per icon
    u32 commentAddr; // offset of the 64-byte comment in the file, or CARD_ADDR_NONE
};

inline u32 CARDGetBannerFormat(const CARDStat* s) {
    return s->bannerFormat & CARD_STAT_BANNER_MASK;
}
inline u32 CARDGetIconAnim(const CARDStat* s) {
    return s->bannerFormat & CARD_STAT_ANIM_MASK;
}
inline u32 CARDGetIconFormat(const CARDStat* s, int n) {
    return (s->iconFormat >> (2 * n)) & CARD_STAT_ICON_MASK;
}
inline u32 CARDGetIconSpeed(const CARDStat* s, int n) {
    return (s->iconSpeed >> (2 * n)) & CARD_STAT_SPEED_MASK;
}
inline void CARDSetBannerFormat(CARDStat* s, u32 f) {
    s->bannerFormat = u8((s->bannerFormat & ~CARD_STAT_BANNER_MASK) | f);
}
inline void CARDSetIconAnim(CARDStat* s, u32 f) {
    s->bannerFormat = u8((s->bannerFormat & ~CARD_STAT_ANIM_MASK) | f);
}
inline void CARDSetIconFormat(CARDStat* s, int n, u32 f) {
    s->iconFormat = u16((s->iconFormat & ~(CARD_STAT_ICON_MASK << (2 * n))) | (f << (2 * n)));
}
inline void CARDSetIconSpeed(CARDStat* s, int n, u32 f) {
    s->iconSpeed = u16((s->iconSpeed & ~(CARD_STAT_SPEED_MASK << (2 * n))) | (f << (2 * n)));
}
inline void CARDSetIconAddress(CARDStat* s, u32 addr) {
    s->iconAddr = addr;
}
inline void CARDSetCommentAddress(CARDStat* s, u32 addr) {
    s->commentAddr = addr;
}

// ---- Library ----
// (Re)starts the library: both slots unmounted, folders taken from the host settings, the
// game and maker codes from the disc's header. Registers the library's poller.
void CARDInit();
s32 CARDGetResultCode(s32 chan);
// Whether a card is in the slot and what it is: memory size in megabits, sector size in
// bytes. Null outputs are skipped.
s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize);

s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback,
                   CARDCallback attachCallback = nullptr);
s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback);
s32 CARDUnmount(s32 chan);
s32 CARDCheckAsync(s32 chan, CARDCallback callback = nullptr);
s32 CARDCheck(s32 chan);
s32 CARDFormatAsync(s32 chan, CARDCallback callback = nullptr);
s32 CARDFormat(s32 chan);
s32 CARDFreeBlocks(s32 chan, s32* bytesNotUsed, s32* filesNotUsed);

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo,
                    CARDCallback callback = nullptr);
s32 CARDCreate(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo);
s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo);
s32 CARDClose(CARDFileInfo* fileInfo);
s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset,
                  CARDCallback callback = nullptr);
s32 CARDRead(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset);
s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset,
                   CARDCallback callback = nullptr);
s32 CARDWrite(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset);
s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback = nullptr);
s32 CARDDelete(s32 chan, const char* fileName);
// Gives a file another name. EXIST when a file of the new name is on the card, NOFILE when
// none of the old name is, BROKEN for a damaged file. On the host the file appears under its
// new name whole, in one step, before the old name goes.
s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName,
                    CARDCallback callback = nullptr);
s32 CARDRename(s32 chan, const char* oldName, const char* newName);
s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat);
s32 CARDSetStatusAsync(s32 chan, s32 fileNo, CARDStat* stat, CARDCallback callback = nullptr);
s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat);

// ---- Host side ----
// The game and maker codes that new files get and that files must carry to be opened.
void CARD_GetGameCodes(char gameName[4], char company[2]);
// The host file name of a card file: "<maker>-<game>-<name>.gci", characters that cannot
// stand in a host file name written as %XX.
void CARD_HostFileName(const u8 gameName[4], const u8 company[2], const char* fileName, char* out,
                       int outSize);
// The slot's folder, or "" when the slot is empty.
const char* CARD_Folder(s32 chan);

// ---- Fault injection for tests ----
enum CARDFault {
    CARD_FAULT_NONE,
    CARD_FAULT_WRONG_DEVICE, // something other than a memory card is in the slot
    CARD_FAULT_SECTOR_SIZE,  // a card with 16 KiB sectors
    CARD_FAULT_BROKEN,       // the card's file system is damaged (mount and check: BROKEN)
    CARD_FAULT_ENCODING,     // formatted with the other character encoding
    CARD_FAULT_NO_SPACE,     // creating a file finds too few free blocks
    CARD_FAULT_NO_ENTRY,     // creating a file finds no free directory entry
    CARD_FAULT_IO_ERROR,     // every transfer (read, write, create, delete, status, format)
};
// A lasting condition of the card in the slot; formatting clears BROKEN and ENCODING.
void CARD_SetFault(s32 chan, CARDFault fault);

// The library calls, for injecting one result.
enum CARDCall {
    CARD_CALL_PROBE,
    CARD_CALL_UNMOUNT,
    CARD_CALL_MOUNT,
    CARD_CALL_CHECK,
    CARD_CALL_FORMAT,
    CARD_CALL_FREEBLOCKS,
    CARD_CALL_CREATE,
    CARD_CALL_OPEN,
    CARD_CALL_CLOSE,
    CARD_CALL_READ,
    CARD_CALL_WRITE,
    CARD_CALL_DELETE,
    CARD_CALL_GETSTATUS,
    CARD_CALL_SETSTATUS,
    CARD_CALL_RENAME,
    CARD_CALL_COUNT
};
// The next call of that kind on the slot ends with `result` and has no effect: a
// synchronous call returns it, an asynchronous one starts and completes with it.
void CARD_InjectResult(s32 chan, CARDCall call, s32 result);
// Pulls the card out: from now on calls find no card; at the next poll a running operation
// completes with NOCARD and, if the card was mounted, the detach callback runs.
void CARD_Pull(s32 chan);
// Puts the card back (unmounted).
void CARD_Insert(s32 chan);
// Simulates the process being killed during a host write: after `commits` more host writes
// of the slot (replacing or removing a card file) the next one stops after its temporary
// file is written and before it is renamed into place; the card then behaves as pulled.
// A negative count switches this off. Restart the library with CARDInit afterwards.
void CARD_SetCrashPoint(s32 chan, int commits);
// Host writes done on the slot since CARDInit.
int CARD_HostWriteCount(s32 chan);
