// The disc drive. The disc is a host directory (Host_Settings().discDir); a path names a file
// below it, with '/' or '\' between folders and letter case ignored. Reads and seeks are
// queued by priority (0 first, 3 last) and carried out when the layer is polled, which
// happens at every wait point of the console layer (retrace waits, synchronous reads): their
// completion callbacks therefore always run on the main thread, never on another one.
#pragma once
#include "console/types.h"

// Command-block and drive states.
#define DVD_STATE_FATAL_ERROR -1
#define DVD_STATE_END 0
#define DVD_STATE_BUSY 1
#define DVD_STATE_WAITING 2
#define DVD_STATE_COVER_CLOSED 3
#define DVD_STATE_NO_DISK 4
#define DVD_STATE_COVER_OPEN 5
#define DVD_STATE_WRONG_DISK 6
#define DVD_STATE_CANCELED 10
#define DVD_STATE_RETRY 11

#define DVD_RESULT_GOOD 0
#define DVD_RESULT_FATAL_ERROR -1

struct DVDFileInfo;
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

// One queued command. A block is in use from the call that queues it until its callback.
struct DVDCommandBlock {
    DVDCommandBlock* next; // queue link
    s32 state;
    s32 command; // 1 read, 2 seek
    s32 priority;
    s32 offset; // byte offset in the file
    s32 length; // bytes asked for
    void* addr;
    u32 transferredSize;
    u32 sequence;   // queue order within a priority
    void* userData; // free for the caller (the engine keeps its file handle here)
};

struct DVDFileInfo {
    DVDCommandBlock cb;
    u32 length; // file length in bytes
    DVDCallback callback;
    s32 slot; // the layer's open host file, -1 when closed
};

void DVDInit();
// Opens a file of the disc. Fails for a missing file and for a path that would leave the
// disc's folder (a ".." component).
BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);
inline u32 DVDGetLength(const DVDFileInfo* fileInfo) {
    return fileInfo->length;
}

// Synchronous read at a byte offset of the file: queues the read and waits for it, running
// the wait point meanwhile. Returns the bytes transferred, or -1 on an error. Bytes past the
// end of the file read as zero (the console reads whole 32-byte units).
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio);
// Asynchronous read and seek: queue the command and return whether it was accepted; the
// callback receives the bytes transferred (0 for a seek) or -1 on an error.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset,
                      DVDCallback callback, s32 prio);
BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio);
// DVD_STATE_END once finished, DVD_STATE_FATAL_ERROR after an error, DVD_STATE_WAITING or
// the drive's fault state while queued.
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
inline s32 DVDGetFileInfoStatus(const DVDFileInfo* fileInfo) {
    return DVDGetCommandBlockStatus(&fileInfo->cb);
}
// 0 idle, 1 busy; while commands wait and a fault holds, the fault's state (4 no disc,
// 5 cover open, 6 wrong disc, 11 retrying an unreadable disc). An idle drive does not report a
// fault: a command (a seek) makes it look at the disc. A disc folder that holds none of the
// game's data (HostSettings::noGameData) is a wrong disc from the start, reported also while
// nothing is queued; its commands never run.
s32 DVDGetDriveStatus();
// Whether a readable disc is in the drive.
BOOL DVDCheckDisk();
// When on, a failed command is reported with the layer's own fatal-error message.
void DVDSetAutoFatalMessaging(BOOL enable);

// ---- Host side ----
// Carries out the queued commands and runs their callbacks (registered as a wait poller).
void DVD_Poll();
// Commands waiting in the queue.
int DVD_PendingCommands();

// Fault injection for tests and for trying the disc-error screens.
// A retry fault is a disc the drive cannot read: it keeps retrying (state 11).
// The host option --disc-fault schedules faults by presented frame (checked at each retrace).
enum DVDFault {
    DVD_FAULT_NONE = 0,
    DVD_FAULT_NO_DISK,
    DVD_FAULT_COVER_OPEN,
    DVD_FAULT_WRONG_DISK,
    DVD_FAULT_RETRY
};
void DVD_SetFault(DVDFault fault);
DVDFault DVD_GetFault();
// The game found a file it cannot go on without unusable: from now on the disc counts as a
// disc without the game's data (HostSettings::noGameData), a wrong disc whose commands never
// run, and the run ends with status 1.
void DVD_RefuseDisc();
// Every read of the named disc file fails while set (the name as given to DVDOpen).
void DVD_SetReadError(const char* fileName, BOOL fail);
void DVD_ClearReadErrors();
// Every read takes at least this many host milliseconds more (0 for none): a slow drive or a
// loaded machine, for tests that a load completes at the same wait point however long the
// reads take.
void DVD_SetReadDelay(int milliseconds);

// Maps a disc path onto the host: '\' becomes '/', "." and empty components are dropped,
// letter case is matched against what exists. Returns false for a path with a ".."
// component or an empty path. With mustExist the file must exist.
bool DVD_ResolvePath(const char* root, const char* path, bool mustExist, char* out, int size);
