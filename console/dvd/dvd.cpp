/*
 * Serves disc reads from a host folder. DVDOpen resolves a name to a file there and gives the
 * caller an index into a table of open files; the read and seek calls only queue a command block,
 * and DVD_Poll later carries it out and calls its callback. The synchronous read takes the same
 * path, then runs wait points until its block is finished. A fault holds the whole queue still,
 * and the waiting commands go on once it clears. The queue points into the callers' DVDFileInfo
 * records, so a record must outlive its command or be closed first.
 */
#include "console/dvd/dvd.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/os/os.h"
#include "console/vi/vi.h"
#include "host/host.h"

namespace {

// A null `file` marks a free slot. Slots are reused but not erased, so the index held by an open
// record stays right while others open and close.
struct OpenFile {
    FILE* file = nullptr;
    std::string hostPath;
};

enum { kRead = 1, kSeek = 2 };

bool sInitialised = false;
bool sAutoFatal = false;
DVDFault sFault = DVD_FAULT_NONE;
std::vector<OpenFile> sFiles;
std::vector<DVDCommandBlock*> sQueue; // in priority, then sequence order
std::set<std::string> sReadErrors;    // host paths
u32 sSequence = 0;
int sReadDelayMs = 0;

// The fault the drive is in: an injected one, else a wrong disc for a disc folder that holds
// none of the game's data (noted by the launcher, or by the game on a file it cannot go on
// without), which holds for good.
DVDFault CurrentFault() {
    if (sFault != DVD_FAULT_NONE) return sFault;
    return Host_Settings().noGameData ? DVD_FAULT_WRONG_DISK : DVD_FAULT_NONE;
}

bool IsFinished(s32 state) {
    return state == DVD_STATE_END || state == DVD_STATE_FATAL_ERROR || state == DVD_STATE_CANCELED;
}

// The case-insensitive match of one path component inside a host folder.
bool FindComponent(const std::string& dir, const std::string& name, std::string* found) {
    struct stat st;
    // An exact spelling wins over a match that differs in case, and saves reading the folder.
    if (stat((dir + "/" + name).c_str(), &st) == 0) {
        *found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

bool ResolveHost(const char* fileName, std::string* hostPath) {
    const std::string& root = Host_Settings().discDir;
    if (root.empty()) return false;
    char buffer[4096];
    if (!DVD_ResolvePath(root.c_str(), fileName, true, buffer, sizeof(buffer))) return false;
    struct stat st;
    // Only regular files count, so opening a folder by name fails.
    if (stat(buffer, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *hostPath = buffer;
    return true;
}

void Enqueue(DVDCommandBlock* block) {
    block->state = DVD_STATE_WAITING;
    block->sequence = sSequence++;
    auto it = sQueue.begin();
    // A lower number goes first, and passing over equals keeps one priority in order of arrival:
    // in a queue of 1, 2, 2 a new 1 lands second and a new 2 last.
    while (it != sQueue.end() && (*it)->priority <= block->priority)
        ++it;
    sQueue.insert(it, block);
}

void ReportFatal(const char* what, const DVDFileInfo* fileInfo) {
    if (!sAutoFatal) return;
    int slot = fileInfo->slot;
    const char* name = slot >= 0 && slot < int(sFiles.size()) ? sFiles[slot].hostPath.c_str() : "?";
    OSReport("DVD: %s failed on %s\n", what, name);
}

// Carries out one command; returns the callback's result.
s32 Execute(DVDFileInfo* fileInfo) {
    DVDCommandBlock* block = &fileInfo->cb;
    block->transferredSize = 0;
    int slot = fileInfo->slot;
    // Catches a record whose slot is not open, before the table is used.
    if (slot < 0 || slot >= int(sFiles.size()) || !sFiles[slot].file) {
        block->state = DVD_STATE_FATAL_ERROR;
        return DVD_RESULT_FATAL_ERROR;
    }
    // A seek has nothing to move, because each read sets its own file position.
    if (block->command == kSeek) {
        block->state = DVD_STATE_END;
        return DVD_RESULT_GOOD;
    }
    // Sleeps on the polling thread, so the delay holds up everything else that thread does.
    if (sReadDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sReadDelayMs));
    OpenFile& f = sFiles[slot];
    s64 length = fileInfo->length;
    // An offset equal to the length is allowed and gives nothing but zeros.
    bool bad = block->offset < 0 || block->length < 0 || block->offset > length ||
               sReadErrors.count(f.hostPath) != 0;
    if (!bad) {
        s64 available = length - block->offset;
        s64 fromFile = block->length < available ? block->length : available;
        if (fseek(f.file, block->offset, SEEK_SET) != 0 ||
            fread(block->addr, 1, size_t(fromFile), f.file) != size_t(fromFile)) {
            bad = true;
        } else {
            // A read past the end is filled with zeros and counts as complete: 64 bytes at offset
            // 64 of a 100-byte file are 36 from the file and 28 zeros, reported as 64.
            // DTK_ReadWholeFile relies on this when it rounds its last chunk up to 32 bytes.
            if (fromFile < block->length)
                memset(static_cast<u8*>(block->addr) + fromFile, 0,
                       size_t(block->length - fromFile));
            block->transferredSize = u32(block->length);
        }
    }
    if (bad) {
        block->state = DVD_STATE_FATAL_ERROR;
        ReportFatal("read", fileInfo);
        return DVD_RESULT_FATAL_ERROR;
    }
    block->state = DVD_STATE_END;
    return s32(block->transferredSize);
}

bool Queue(DVDFileInfo* fileInfo, int command, void* addr, s32 length, s32 offset,
           DVDCallback callback, s32 prio) {
    // Sets up the poller even if the program never called DVDInit; without it no queued command
    // would run.
    DVDInit();
    if (!fileInfo || fileInfo->slot < 0) return false;
    DVDCommandBlock* block = &fileInfo->cb;
    // A block that is still queued cannot take a second command.
    for (DVDCommandBlock* b : sQueue)
        if (b == block) return false;
    if (prio < 0) prio = 0;
    if (prio > 3) prio = 3;
    block->command = command;
    block->priority = prio;
    block->addr = addr;
    block->length = length;
    block->offset = offset;
    block->transferredSize = 0;
    fileInfo->callback = callback;
    // Comes last, when the block is filled in. Nothing runs here, so the callback cannot be called
    // before the queueing call returns.
    Enqueue(block);
    return true;
}

} // namespace

// The faults of the host settings, by presented frame: each is set when its first frame is
// reached and cleared after its length (when it has one), so that faults set by hand in
// between are left alone.
// The fault's name as --disc-fault takes it.
static const char* FaultName(int kind) {
    static const char* const kNames[] = {"none", "nodisc", "cover", "wrong", "retry"};
    return kind >= 0 && kind <= 4 ? kNames[kind] : "unknown";
}

static void ApplyScheduledFaults(u32) {
    // Static, so that each fault keeps its stage from one retrace to the next.
    static std::vector<int> state; // per scheduled fault: 0 waiting, 1 set, 2 over
    const std::vector<HostDiscFault>& faults = Host_Settings().discFaults;
    state.resize(faults.size(), 0);
    u32 frame = VI_FrameCount();
    for (size_t i = 0; i < faults.size(); i++) {
        const HostDiscFault& f = faults[i];
        // At or after the frame, so a fault whose frame has already passed at the first call is
        // still set.
        if (state[i] == 0 && frame >= u32(f.frame)) {
            state[i] = 1;
            sFault = DVDFault(f.kind);
            OSReport("DVD: fault %s injected at frame %u\n", FaultName(f.kind), frame);
        }
        // A fault at frame 100 with length 50 is cleared at frame 150; with length 0 it is not
        // cleared here.
        if (state[i] == 1 && f.frames > 0 && frame >= u32(f.frame + f.frames)) {
            state[i] = 2;
            if (sFault == DVDFault(f.kind)) sFault = DVD_FAULT_NONE;
            OSReport("DVD: fault %s cleared at frame %u\n", FaultName(f.kind), frame);
        }
    }
}

void DVDInit() {
    if (sInitialised) return;
    // The guard keeps the poller and the retrace listener from being registered again, as opening
    // a file or queueing a command calls this too.
    sInitialised = true;
    OS_AddWaitPoller(DVD_Poll);
    if (!Host_Settings().discFaults.empty()) VI_AddRetraceListener(ApplyScheduledFaults);
}

bool DVD_ResolvePath(const char* root, const char* path, bool mustExist, char* out, int size) {
    if (!root || !path || !out || size <= 0) return false;
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path;; p++) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            // Any ".." is refused, even one that would stay inside the root. Both slashes separate
            // parts, and empty parts and "." are dropped: "/a//./b\c" gives a, b and c.
            if (part == "..") return false;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    if (parts.empty()) return false;
    std::string host = root;
    // Stops at one character, so that a root of "/" is not emptied.
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    for (size_t i = 0; i < parts.size(); i++) {
        std::string found;
        if (FindComponent(host, parts[i], &found)) {
            host += "/" + found;
        } else {
            // When the file need not exist, a missing part keeps the caller's spelling, while
            // parts found on the host take the host's.
            if (mustExist) return false;
            host += "/" + parts[i];
        }
    }
    // The terminator must fit too; a path that is too long fails instead of being cut.
    if (host.size() + 1 > size_t(size)) return false;
    memcpy(out, host.c_str(), host.size() + 1);
    return true;
}

BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo) {
    DVDInit();
    if (!fileInfo) return FALSE;
    memset(fileInfo, 0, sizeof(*fileInfo));
    // Set before anything can fail: the cleared record would otherwise name slot 0, and closing it
    // after a failed open could close another caller's file.
    fileInfo->slot = -1;
    std::string hostPath;
    if (!fileName || !ResolveHost(fileName, &hostPath)) return FALSE;
    FILE* file = fopen(hostPath.c_str(), "rb");
    if (!file) return FALSE;
    if (fseek(file, 0, SEEK_END) != 0) {
        fclose(file);
        return FALSE;
    }
    long length = ftell(file);
    // Command offsets and lengths are signed 32-bit values, so a longer file is refused.
    if (length < 0 || length > 0x7FFFFFFF) {
        fclose(file);
        return FALSE;
    }
    // Takes the first free slot: with three slots and the middle one closed, the new file gets
    // index 1.
    int slot = 0;
    while (slot < int(sFiles.size()) && sFiles[slot].file)
        slot++;
    if (slot == int(sFiles.size())) sFiles.emplace_back();
    sFiles[slot].file = file;
    sFiles[slot].hostPath = hostPath;
    fileInfo->slot = slot;
    fileInfo->length = u32(length);
    fileInfo->cb.state = DVD_STATE_END;
    return TRUE;
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
    if (!fileInfo || fileInfo->slot < 0 || fileInfo->slot >= int(sFiles.size())) return FALSE;
    // A command still queued on this file is dropped: its memory may go with the record.
    for (auto it = sQueue.begin(); it != sQueue.end(); ++it) {
        if (*it == &fileInfo->cb) {
            sQueue.erase(it);
            // Canceled counts as finished, so a DVDReadPrio waiting on this block returns -1. The
            // command's callback is not called.
            fileInfo->cb.state = DVD_STATE_CANCELED;
            break;
        }
    }
    OpenFile& f = sFiles[fileInfo->slot];
    if (f.file) fclose(f.file);
    f.file = nullptr;
    f.hostPath.clear();
    fileInfo->slot = -1;
    return TRUE;
}

s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio) {
    if (!Queue(fileInfo, kRead, addr, length, offset, nullptr, prio)) return -1;
    DVDCommandBlock* block = &fileInfo->cb;
    while (!IsFinished(block->state)) {
        // DVD_Poll runs from here, so other queued commands and their callbacks may also run
        // before this read returns.
        OS_WaitPoint();
        // While a fault holds the drive, wait a retrace between looks instead of spinning.
        if (!IsFinished(block->state) && CurrentFault() != DVD_FAULT_NONE) VI_WaitOneRetrace();
    }
    return block->state == DVD_STATE_END ? s32(block->transferredSize) : -1;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset,
                      DVDCallback callback, s32 prio) {
    return Queue(fileInfo, kRead, addr, length, offset, callback, prio) ? TRUE : FALSE;
}

BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio) {
    return Queue(fileInfo, kSeek, nullptr, 0, offset, callback, prio) ? TRUE : FALSE;
}

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
    if (!block) return DVD_STATE_FATAL_ERROR;
    // An unfinished block shows the drive's fault in place of its own state; a finished one keeps
    // its result.
    if (!IsFinished(block->state) && CurrentFault() != DVD_FAULT_NONE) return DVDGetDriveStatus();
    return block->state;
}

s32 DVDGetDriveStatus() {
    DVDFault fault = CurrentFault();
    // A disc folder without the game's data is reported even with nothing queued: the game
    // has no file on it to queue a command for.
    if (sQueue.empty() && !Host_Settings().noGameData) return DVD_STATE_END;
    switch (fault) {
    case DVD_FAULT_NO_DISK:
        return DVD_STATE_NO_DISK;
    case DVD_FAULT_COVER_OPEN:
        return DVD_STATE_COVER_OPEN;
    case DVD_FAULT_WRONG_DISK:
        return DVD_STATE_WRONG_DISK;
    case DVD_FAULT_RETRY:
        return DVD_STATE_RETRY;
    default:
        return DVD_STATE_BUSY;
    }
}

BOOL DVDCheckDisk() {
    return CurrentFault() == DVD_FAULT_NONE ? TRUE : FALSE;
}

void DVDSetAutoFatalMessaging(BOOL enable) {
    sAutoFatal = enable != FALSE;
}

void DVD_Poll() {
    if (CurrentFault() != DVD_FAULT_NONE) return;
    // Only commands queued before this poll run now, so that a callback that queues the next
    // read does not keep the poll going for ever.
    u32 limit = sSequence;
    for (;;) {
        // Tested again each round, as a callback may have set a fault.
        if (CurrentFault() != DVD_FAULT_NONE) return;
        // The search starts over each round, because a callback can add or drop commands and make
        // an old iterator invalid.
        auto it = sQueue.begin();
        // The signed difference keeps the order right when the counter wraps: sequence 0xFFFFFFFF
        // against a limit of 2 gives -3, so it is still older.
        while (it != sQueue.end() && s32((*it)->sequence - limit) >= 0)
            ++it;
        if (it == sQueue.end()) return;
        DVDCommandBlock* block = *it;
        // Taken off the queue before it runs, so that its callback can use the same block for the
        // next read; Queue refuses a block that is still queued.
        sQueue.erase(it);
        block->state = DVD_STATE_BUSY;
        // The queue holds the address of `cb`, so this cast is right only while `cb` is the first
        // member of DVDFileInfo.
        DVDFileInfo* fileInfo = reinterpret_cast<DVDFileInfo*>(block);
        s32 result = Execute(fileInfo);
        // The record is not touched after this call, so the callback may close it or let it go.
        if (fileInfo->callback) fileInfo->callback(result, fileInfo);
    }
}

int DVD_PendingCommands() {
    return int(sQueue.size());
}

void DVD_SetFault(DVDFault fault) {
    sFault = fault;
}
DVDFault DVD_GetFault() {
    // Gives the injected fault only; a refused disc shows in DVDCheckDisk and DVDGetDriveStatus.
    return sFault;
}

void DVD_RefuseDisc() {
    Host_Settings().noGameData = true;
}

void DVD_SetReadError(const char* fileName, BOOL fail) {
    std::string hostPath;
    // Errors are kept by host path, so they hold for any spelling of the name and for files
    // already open. A name that does not resolve is ignored.
    if (!ResolveHost(fileName, &hostPath)) return;
    if (fail)
        sReadErrors.insert(hostPath);
    else
        sReadErrors.erase(hostPath);
}

void DVD_ClearReadErrors() {
    sReadErrors.clear();
}

void DVD_SetReadDelay(int milliseconds) {
    sReadDelayMs = milliseconds > 0 ? milliseconds : 0;
}
