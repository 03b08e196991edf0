// The directory and its block table, and the calls on the card's files: create, open, close,
// read, write, delete, rename and their status.
#include "console/card/card.h"

#include <cstring>
#include <string>

#include "console/card/cardinternal.h"
#include "console/os/os.h"
#include "host/savefiles.h"

using namespace cardlib;

namespace {

// A stored name of full length has no terminating zero, so the comparison must stop at the field's
// size.
bool NameEquals(const char* stored, const char* name) {
    return strncmp(stored, name, CARD_FILENAME_MAX) == 0;
}

// The bytes of the file that a read or write may reach.
size_t Length(const Entry& e) {
    // The scan loads no data for a damaged file, so its size comes from the block count. That lets
    // a read within its blocks pass the range check and get CARD_RESULT_BROKEN instead of
    // CARD_RESULT_LIMIT.
    return e.damaged ? size_t(e.blockCount) * CARD_SECTOR_SIZE : e.data.size();
}

u32 NowSeconds() {
    return u32(OSTicksToSeconds(OSGetTime()));
}

// Turns a caller's handle into its directory entry. On nullptr the reason is in result, and out
// may not have been set, so callers must return without touching the slot.
Entry* OpenEntry(CARDFileInfo* fi, Slot** out, s32* result) {
    if (!fi || !GetSlot(fi->chan)) {
        *result = CARD_RESULT_FATAL_ERROR;
        return nullptr;
    }
    *result = Access(fi->chan, out);
    if (*result != CARD_RESULT_READY) return nullptr;
    Slot& s = **out;
    // The index is range-checked before it is used on the directory. An entry that is unused or
    // belongs to another game gives the same answer, so handles reach only files of this game.
    if (fi->fileNo < 0 || fi->fileNo >= CARD_MAX_FILE || !s.dir[fi->fileNo].used ||
        !s.dir[fi->fileNo].ours) {
        *result = Put(s, CARD_RESULT_NOFILE);
        return nullptr;
    }
    return &s.dir[fi->fileNo];
}

// A name of exactly CARD_FILENAME_MAX characters passes. The copies into the fixed name fields
// further down rely on this limit and do not check again.
s32 CheckName(Slot& s, const char* name) {
    if (!name) return Put(s, CARD_RESULT_FATAL_ERROR);
    if (strlen(name) > CARD_FILENAME_MAX) return Put(s, CARD_RESULT_NAMETOOLONG);
    return CARD_RESULT_READY;
}

} // namespace

namespace cardlib {

// ClearDirectory marks the system blocks as used, so they are not counted here.
int FreeBlockCount(const Slot& s) {
    int n = 0;
    for (bool used : s.blockUsed)
        n += used ? 0 : 1;
    return n;
}

// Takes free blocks from first to the end of the card, then once more from the first block after
// the system area. They need not be adjacent: if 11 is taken, asking for 3 from 10 marks 10, 12
// and 13 and returns 10. Callers check FreeBlockCount beforehand, because a shortage is not
// reported here.
u16 AllocateBlocks(Slot& s, int count, int first) {
    // The scan passes the start block read from a host file, which can hold any value; one outside
    // the file area falls back to the first file block.
    if (first < CARD_SYSTEM_BLOCKS || first >= kTotalBlocks) first = CARD_SYSTEM_BLOCKS;
    int start = -1;
    for (int pass = 0; pass < 2 && count > 0; pass++) {
        for (int b = pass == 0 ? first : CARD_SYSTEM_BLOCKS; b < kTotalBlocks && count > 0; b++) {
            if (s.blockUsed[b]) continue;
            s.blockUsed[b] = true;
            if (start < 0) start = b;
            count--;
        }
    }
    return u16(start < 0 ? 0 : start);
}

// The table records only that a block is used, not by which file. So this clears as many used
// blocks as the file has, from its start block on and then from the beginning, which keeps the
// free count right.
void FreeBlocks(Slot& s, const Entry& e) {
    int count = e.blockCount;
    for (int pass = 0; pass < 2 && count > 0; pass++) {
        for (int b = pass == 0 ? e.startBlock : CARD_SYSTEM_BLOCKS; b < kTotalBlocks && count > 0;
             b++) {
            if (b < CARD_SYSTEM_BLOCKS || !s.blockUsed[b]) continue;
            s.blockUsed[b] = false;
            count--;
        }
    }
}

// Resets the entries in place, so an Entry pointer held by a call in progress still points into
// the directory and finds used false.
void ClearDirectory(Slot& s) {
    for (Entry& e : s.dir)
        e = Entry();
    for (int b = 0; b < kTotalBlocks; b++)
        s.blockUsed[b] = b < CARD_SYSTEM_BLOCKS;
}

Entry* FindOurs(Slot& s, const char* name) {
    for (Entry& e : s.dir)
        if (e.used && e.ours && NameEquals(e.fileName, name)) return &e;
    return nullptr;
}

} // namespace cardlib

// ---------------------------------------------------------------------------------------
// Files

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo,
                    CARDCallback callback) {
    // The arguments are checked at once, while the directory is searched and changed inside the
    // function given to StartAsync. That function fills fileInfo through the caller's pointer, so
    // fileInfo must outlive the call.
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    if ((r = CheckName(*s, fileName)) != CARD_RESULT_READY) return r;
    if (!fileInfo || size == 0 || size % CARD_SECTOR_SIZE != 0 ||
        size > u32(kTotalBlocks) * CARD_SECTOR_SIZE)
        return Put(*s, CARD_RESULT_FATAL_ERROR);
    // The copy frees the caller from keeping its name string until the work runs.
    std::string name = fileName;
    return StartAsync(*s, CARD_CALL_CREATE, callback, [s, name, size, fileInfo]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        if (FindOurs(*s, name.c_str())) return CARD_RESULT_EXIST;
        // A host file of that name that the directory does not list (it appeared after the
        // scan, or the scan left it out) is not ours to replace.
        Entry probe;
        // The probe entry exists only to work out the host path this name would get.
        memcpy(probe.gameName, gGame, 4);
        memcpy(probe.company, gCompany, 2);
        memcpy(probe.fileName, name.data(), name.size()); // at most 32 (CheckName)
        std::string path = HostPathOf(*s, probe);
        if (Host_PathExists(path)) {
            Report(s32(s - gSlots), path + " is not in the card's directory; not writing over it");
            return CARD_RESULT_EXIST;
        }
        int fileNo = -1;
        for (int i = 0; i < CARD_MAX_FILE && fileNo < 0; i++)
            if (!s->dir[i].used) fileNo = i;
        // The injected fault gives the same answer as a directory with no unused entry.
        if (fileNo < 0 || s->fault == CARD_FAULT_NO_ENTRY) return CARD_RESULT_NOENT;
        int blocks = int(size / CARD_SECTOR_SIZE);
        if (FreeBlockCount(*s) < blocks || s->fault == CARD_FAULT_NO_SPACE)
            return CARD_RESULT_INSSPACE;
        // The file reaches the host with its first write, status change or close, so a
        // run that ends before then leaves nothing half-made behind.
        Entry& e = s->dir[fileNo];
        e = Entry();
        e.used = true;
        e.ours = true;
        memcpy(e.gameName, gGame, 4);
        memcpy(e.company, gCompany, 2);
        // strncpy fills the rest of the field with zeros and leaves a name of full length
        // unterminated, as NameEquals expects.
        strncpy(e.fileName, name.c_str(), CARD_FILENAME_MAX);
        e.time = NowSeconds();
        e.blockCount = u16(blocks);
        // The free count was checked above, so the request is met in full.
        e.startBlock = AllocateBlocks(*s, blocks, CARD_SYSTEM_BLOCKS);
        // The contents start as zeros, and their size is the limit for later reads and writes.
        e.data.assign(size, 0);
        fileInfo->chan = s32(s - gSlots);
        fileInfo->fileNo = fileNo;
        fileInfo->offset = 0;
        fileInfo->length = s32(size);
        fileInfo->iBlock = e.startBlock;
        return CARD_RESULT_READY;
    });
}

s32 CARDCreate(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo) {
    return WaitDone(chan, CARDCreateAsync(chan, fileName, size, fileInfo));
}

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    // An injected result is used up here even if the name or fileInfo is bad, but not if Access
    // has already failed.
    s32 injected = TakeInjected(*s, CARD_CALL_OPEN);
    if (injected != kNoInjection) return Put(*s, injected);
    if ((r = CheckName(*s, fileName)) != CARD_RESULT_READY) return r;
    if (!fileInfo) return Put(*s, CARD_RESULT_FATAL_ERROR);
    if (s->fault == CARD_FAULT_BROKEN) return Put(*s, CARD_RESULT_BROKEN);
    Entry* e = FindOurs(*s, fileName);
    if (!e) return Put(*s, CARD_RESULT_NOFILE);
    fileInfo->chan = chan;
    fileInfo->fileNo = s32(e - s->dir);
    fileInfo->offset = 0;
    // Counted from the blocks, so a damaged file opens with a length too; the read is what reports
    // the damage.
    fileInfo->length = s32(e->blockCount) * CARD_SECTOR_SIZE;
    fileInfo->iBlock = e->startBlock;
    return Put(*s, CARD_RESULT_READY);
}

s32 CARDClose(CARDFileInfo* fileInfo) {
    Slot* s;
    s32 r;
    Entry* e = OpenEntry(fileInfo, &s, &r);
    if (!e) {
        // A handle whose file is gone is closed anyway. On CARD_RESULT_BUSY it stays open, so the
        // caller can close it later.
        if (fileInfo && r != CARD_RESULT_BUSY) fileInfo->chan = -1;
        return r;
    }
    s32 injected = TakeInjected(*s, CARD_CALL_CLOSE);
    // An injected result returns before the handle is marked closed and before anything is
    // written.
    if (injected != kNoInjection) return Put(*s, injected);
    r = CARD_RESULT_READY;
    // A created file that was never written gets its host file here. If that fails, the handle
    // still closes and the entry stays in the directory.
    if (!e->onHost) r = IoFault(*s) ? CARD_RESULT_IOERROR : WriteHostFile(*s, fileInfo->chan, *e);
    fileInfo->chan = -1;
    return Put(*s, r);
}

s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset,
                  CARDCallback callback) {
    Slot* s;
    s32 r;
    Entry* e = OpenEntry(fileInfo, &s, &r);
    if (!e) return r;
    if (!buffer || length <= 0 || offset < 0 || length % CARD_SEG_SIZE || offset % CARD_SEG_SIZE)
        return Put(*s, CARD_RESULT_FATAL_ERROR);
    // Both values are known to be non-negative here, and adding them as size_t avoids overflow of
    // s32.
    if (size_t(offset) + size_t(length) > Length(*e)) return Put(*s, CARD_RESULT_LIMIT);
    return StartAsync(*s, CARD_CALL_READ, callback, [s, e, buffer, length, offset]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        // The file may have been deleted, or the directory cleared, between the start of the call
        // and this point.
        if (!e->used) return CARD_RESULT_NOFILE;
        if (e->damaged) return CARD_RESULT_BROKEN;
        memcpy(buffer, e->data.data() + offset, size_t(length));
        return CARD_RESULT_READY;
    });
}

s32 CARDRead(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset) {
    // A null handle is passed on, since CARDReadAsync turns it into an error result.
    s32 chan = fileInfo ? fileInfo->chan : -1;
    return WaitDone(chan, CARDReadAsync(fileInfo, buffer, length, offset));
}

s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset,
                   CARDCallback callback) {
    Slot* s;
    s32 r;
    Entry* e = OpenEntry(fileInfo, &s, &r);
    if (!e) return r;
    if (!buffer || length <= 0 || offset < 0 || length % CARD_SECTOR_SIZE ||
        offset % CARD_SECTOR_SIZE)
        return Put(*s, CARD_RESULT_FATAL_ERROR);
    if (size_t(offset) + size_t(length) > Length(*e)) return Put(*s, CARD_RESULT_LIMIT);
    // Copied now, because closing the handle sets its chan to -1. The buffer is not copied and
    // must stay valid until the write is done.
    s32 chan = fileInfo->chan;
    return StartAsync(*s, CARD_CALL_WRITE, callback, [s, e, chan, buffer, length, offset]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        if (!e->used) return CARD_RESULT_NOFILE;
        // The host file changes as a whole or not at all.
        Entry next = *e;
        // A damaged file has no blocks to change; the host write below refuses it.
        if (!next.damaged) memcpy(next.data.data() + offset, buffer, size_t(length));
        next.time = NowSeconds();
        // The whole file is written again, however small the changed part. WriteHostFile also
        // records the host path in next, so the directory gets it only with a successful write.
        s32 written = WriteHostFile(*s, chan, next);
        if (written == CARD_RESULT_READY) *e = std::move(next);
        return written;
    });
}

s32 CARDWrite(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset) {
    s32 chan = fileInfo ? fileInfo->chan : -1;
    return WaitDone(chan, CARDWriteAsync(fileInfo, buffer, length, offset));
}

s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    if ((r = CheckName(*s, fileName)) != CARD_RESULT_READY) return r;
    std::string name = fileName;
    return StartAsync(*s, CARD_CALL_DELETE, callback, [s, chan, name]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        Entry* e = FindOurs(*s, name.c_str());
        if (!e) return CARD_RESULT_NOFILE;
        // The host file goes first, so a failure leaves the entry and its blocks as they were. A
        // file that never reached the host succeeds here at once.
        s32 removed = RemoveHostFile(*s, chan, *e);
        if (removed != CARD_RESULT_READY) return removed;
        // Must come before the entry is reset, as it reads the start block and block count.
        FreeBlocks(*s, *e);
        *e = Entry();
        return CARD_RESULT_READY;
    });
}

s32 CARDDelete(s32 chan, const char* fileName) {
    return WaitDone(chan, CARDDeleteAsync(chan, fileName));
}

s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    if ((r = CheckName(*s, oldName)) != CARD_RESULT_READY) return r;
    if ((r = CheckName(*s, newName)) != CARD_RESULT_READY) return r;
    std::string from = oldName, to = newName;
    return StartAsync(*s, CARD_CALL_RENAME, callback, [s, chan, from, to]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        Entry* e = FindOurs(*s, from.c_str());
        if (!e) return CARD_RESULT_NOFILE;
        // Renaming a file to its own name also ends here, because the search finds the file
        // itself.
        if (FindOurs(*s, to.c_str())) return CARD_RESULT_EXIST;
        if (e->damaged) return CARD_RESULT_BROKEN;
        Entry next = *e;
        // Without the clearing, a shorter name would keep the old tail: ABCDEF renamed to XY would
        // become XYCDEF.
        memset(next.fileName, 0, CARD_FILENAME_MAX);
        memcpy(next.fileName, to.data(), to.size()); // at most 32 (CheckName)
        // The old entry supplies the contents and the path to remove, next the new name. For a
        // file not yet on the host only the directory changes.
        s32 moved = MoveHostFile(*s, chan, *e, next);
        if (moved == CARD_RESULT_READY) *e = std::move(next);
        return moved;
    });
}

s32 CARDRename(s32 chan, const char* oldName, const char* newName) {
    return WaitDone(chan, CARDRenameAsync(chan, oldName, newName));
}

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    s32 injected = TakeInjected(*s, CARD_CALL_GETSTATUS);
    if (injected != kNoInjection) return Put(*s, injected);
    if (!stat || fileNo < 0 || fileNo >= CARD_MAX_FILE) return Put(*s, CARD_RESULT_FATAL_ERROR);
    const Entry& e = s->dir[fileNo];
    // Unlike opening, this also answers for files of other games, so a caller can go through the
    // whole directory by index.
    if (!e.used) return Put(*s, CARD_RESULT_NOFILE);
    memcpy(stat->fileName, e.fileName, CARD_FILENAME_MAX);
    stat->length = u32(e.blockCount) * CARD_SECTOR_SIZE;
    stat->time = e.time;
    memcpy(stat->gameName, e.gameName, 4);
    memcpy(stat->company, e.company, 2);
    stat->bannerFormat = e.bannerFormat;
    stat->iconAddr = e.iconAddr;
    stat->iconFormat = e.iconFormat;
    stat->iconSpeed = e.iconSpeed;
    stat->commentAddr = e.commentAddr;
    return Put(*s, CARD_RESULT_READY);
}

s32 CARDSetStatusAsync(s32 chan, s32 fileNo, CARDStat* stat, CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    if (!stat || fileNo < 0 || fileNo >= CARD_MAX_FILE) return Put(*s, CARD_RESULT_FATAL_ERROR);
    Entry* e = &s->dir[fileNo];
    if (!e->used) return Put(*s, CARD_RESULT_NOFILE);
    if (!e->ours) return Put(*s, CARD_RESULT_NOPERM);
    u32 length = u32(e->blockCount) * CARD_SECTOR_SIZE;
    // The icon address need only start inside the file, but the whole comment must fit. The sum is
    // made in u64 so that an address near the top of u32 cannot wrap round to a small one.
    if ((stat->iconAddr != CARD_ADDR_NONE && stat->iconAddr >= length) ||
        (stat->commentAddr != CARD_ADDR_NONE &&
         u64(stat->commentAddr) + CARD_COMMENT_SIZE > length))
        return Put(*s, CARD_RESULT_FATAL_ERROR);
    // The caller may change or drop its CARDStat once the call has started.
    CARDStat copy = *stat;
    return StartAsync(*s, CARD_CALL_SETSTATUS, callback, [s, e, chan, copy]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        if (!e->used) return CARD_RESULT_NOFILE;
        Entry next = *e;
        next.bannerFormat = copy.bannerFormat;
        next.iconAddr = copy.iconAddr;
        next.iconFormat = copy.iconFormat;
        next.iconSpeed = copy.iconSpeed;
        next.commentAddr = copy.commentAddr;
        next.time = NowSeconds();
        // Works on a copy as CARDWriteAsync does: the entry changes only if the host write
        // succeeds, and a damaged file is refused there.
        s32 written = WriteHostFile(*s, chan, next);
        if (written == CARD_RESULT_READY) *e = std::move(next);
        return written;
    });
}

s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
    return WaitDone(chan, CARDSetStatusAsync(chan, fileNo, stat));
}
