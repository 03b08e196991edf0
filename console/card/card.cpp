#include "console/card/card.h"

#include "console/bigendian.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "console/os/os.h"
#include "console/vi/vi.h"
#include "host/host.h"
#include "host/savefiles.h"

namespace {

// Every slot holds a 16-megabit card: 256 blocks, 251 of them for files.
const s32 kMemSizeMbits = 16;
const int kTotalBlocks = kMemSizeMbits * 1024 * 1024 / 8 / CARD_SECTOR_SIZE;
const int kEntrySize = 64;
const s32 kNoInjection = 1;
const u8 kDefaultGame[4] = {'D', 'R', 'V', 'E'};
const u8 kDefaultCompany[2] = {'0', '0'};

// One directory entry, and the blocks of the files this program may open.
struct Entry {
    bool used = false;
    bool ours = false;   // carries our game and maker codes
    bool onHost = false; // false for a created file whose first write is still to come
    // The host file was shorter than its entry and blocks, or its entry could not be read:
    // it is listed, but reads and writes of it end BROKEN; only deleting it, which the
    // caller asks for explicitly, replaces it. It keeps no copy of its blocks, which
    // nothing reads; its length is still its block count's.
    bool damaged = false;
    u8 gameName[4] = {};
    u8 company[2] = {};
    u8 bannerFormat = 0;
    char fileName[CARD_FILENAME_MAX] = {};
    u32 time = 0;
    u32 iconAddr = CARD_ADDR_NONE;
    u16 iconFormat = 0;
    u16 iconSpeed = 0;
    u8 permission = CARD_ATTR_PUBLIC;
    u8 copyTimes = 0;
    u16 startBlock = 0;
    u16 blockCount = 0;
    u32 commentAddr = CARD_ADDR_NONE;
    std::string hostPath;
    std::vector<u8> data;
};

struct Slot {
    std::string folder; // "" when the slot is empty
    bool inserted = true;
    bool prepared = false; // the folder was looked at (and created) once
    bool usable = false;   // the folder exists
    bool mounted = false;
    CARDFault fault = CARD_FAULT_NONE;
    s32 result = CARD_RESULT_READY;
    CARDCallback detachCallback = nullptr;
    bool busy = false; // an asynchronous operation waits for the next poll
    std::function<s32()> work;
    CARDCallback callback = nullptr;
    s32 injected[CARD_CALL_COUNT];
    int crashAfter = -1;
    int hostWrites = 0;
    Entry dir[CARD_MAX_FILE];
    bool blockUsed[kTotalBlocks] = {};
    std::set<std::string> told; // what the folder scans have said (each mount scans again)
};

Slot sSlots[CARD_NUM_SLOTS];
u8 sGame[4];
u8 sCompany[2];

Slot* GetSlot(s32 chan) {
    return chan >= 0 && chan < CARD_NUM_SLOTS ? &sSlots[chan] : nullptr;
}

s32 Put(Slot& s, s32 result) {
    s.result = result;
    return result;
}

s32 TakeInjected(Slot& s, CARDCall call) {
    s32 r = s.injected[call];
    s.injected[call] = kNoInjection;
    return r;
}

// A warning of the slot, under the name of the program that runs the card (the game or a
// tool that reads a card folder).
void Report(s32 chan, const std::string& text) {
    std::fprintf(stderr, "%s: memory card slot %c: %s\n", program_invocation_short_name, 'A' + chan,
                 text.c_str());
}

// A warning about a file of the slot's folder, said once however often the folder is read
// while the file stays as it is (`fingerprint`, a hash of its bytes, tells a changed file
// apart; 0 for none).
void ReportOnce(s32 chan, const std::string& text, size_t fingerprint = 0) {
    Slot* s = GetSlot(chan);
    if (s && !s->told.insert(text + "#" + std::to_string(fingerprint)).second) return;
    Report(chan, text);
}

// The first use of a slot creates its folder; a folder that cannot be created leaves the
// slot empty. Whether it can be written to is found out at each write, so a folder made
// writable later accepts the next save.
bool PrepareFolder(Slot& s, s32 chan) {
    if (s.prepared) return s.usable;
    s.prepared = true;
    if (s.folder.empty()) return false;
    std::string error;
    if (!Host_MakeFolders(s.folder, &error)) {
        Report(chan,
               "cannot use the folder " + s.folder + " (" + error + "); the slot stays empty");
        return false;
    }
    s.usable = true;
    if (!Host_FolderWritable(s.folder, &error)) Report(chan, error + "; saving will fail");
    return true;
}

bool Present(Slot& s, s32 chan) {
    return s.inserted && PrepareFolder(s, chan);
}

int FreeBlockCount(const Slot& s) {
    int n = 0;
    for (bool used : s.blockUsed)
        n += used ? 0 : 1;
    return n;
}

// Marks `count` free blocks used, preferring to start at `first`; returns the first one.
u16 AllocateBlocks(Slot& s, int count, int first) {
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

// Blocks are not chained on a folder card, so freeing takes any used blocks of the count,
// beginning with the file's first block.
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

void ClearDirectory(Slot& s) {
    for (Entry& e : s.dir)
        e = Entry();
    for (int b = 0; b < kTotalBlocks; b++)
        s.blockUsed[b] = b < CARD_SYSTEM_BLOCKS;
}

bool NameEquals(const char* stored, const char* name) {
    return strncmp(stored, name, CARD_FILENAME_MAX) == 0;
}

Entry* FindOurs(Slot& s, const char* name) {
    for (Entry& e : s.dir)
        if (e.used && e.ours && NameEquals(e.fileName, name)) return &e;
    return nullptr;
}

bool IsSuffix(const std::string& name, const char* suffix) {
    size_t n = strlen(suffix);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
}

void EncodeEntry(const Entry& e, u8* h) {
    memcpy(h + 0x00, e.gameName, 4);
    memcpy(h + 0x04, e.company, 2);
    h[0x06] = 0xFF;
    h[0x07] = e.bannerFormat;
    memcpy(h + 0x08, e.fileName, CARD_FILENAME_MAX);
    Console_PutBE32(h + 0x28, e.time);
    Console_PutBE32(h + 0x2C, e.iconAddr);
    Console_PutBE16(h + 0x30, e.iconFormat);
    Console_PutBE16(h + 0x32, e.iconSpeed);
    h[0x34] = e.permission;
    h[0x35] = e.copyTimes;
    Console_PutBE16(h + 0x36, e.startBlock);
    Console_PutBE16(h + 0x38, e.blockCount);
    Console_PutBE16(h + 0x3A, 0xFFFF);
    Console_PutBE32(h + 0x3C, e.commentAddr);
}

void DecodeEntry(const u8* h, Entry& e) {
    memcpy(e.gameName, h + 0x00, 4);
    memcpy(e.company, h + 0x04, 2);
    e.bannerFormat = h[0x07];
    memcpy(e.fileName, h + 0x08, CARD_FILENAME_MAX);
    e.time = Console_BE32(h + 0x28);
    e.iconAddr = Console_BE32(h + 0x2C);
    e.iconFormat = Console_BE16(h + 0x30);
    e.iconSpeed = Console_BE16(h + 0x32);
    e.permission = h[0x34];
    e.copyTimes = h[0x35];
    e.startBlock = Console_BE16(h + 0x36);
    e.blockCount = Console_BE16(h + 0x38);
    e.commentAddr = Console_BE32(h + 0x3C);
}

// The card file name of a host file of this game ("<maker>-<game>-<name>.gci", as
// CARD_HostFileName writes it), for a file whose own entry cannot be read. False for a
// name of another game or one that does not decode.
bool NameFromHostFile(const std::string& hostName, char out[CARD_FILENAME_MAX]) {
    char prefix[16];
    CARD_HostFileName(sGame, sCompany, "", prefix, sizeof(prefix));
    size_t head = strlen(prefix) - 4; // without ".gci"
    if (hostName.size() <= head + 4 || hostName.compare(0, head, prefix, head) != 0) return false;
    std::string name;
    for (size_t i = head; i < hostName.size() - 4; i++) {
        char c = hostName[i];
        if (c == '%') {
            if (i + 2 >= hostName.size() - 4 || !isxdigit(u8(hostName[i + 1])) ||
                !isxdigit(u8(hostName[i + 2])))
                return false;
            c = char(std::stoi(hostName.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        name += c;
    }
    if (name.empty() || name.size() > CARD_FILENAME_MAX || name.find('\0') != std::string::npos)
        return false;
    memset(out, 0, CARD_FILENAME_MAX);
    memcpy(out, name.data(), name.size());
    // Only the spelling CARD_HostFileName gives counts, so one card file name has one host
    // file and no two host files claim the same card file.
    char again[256];
    CARD_HostFileName(sGame, sCompany, out, again, sizeof(again));
    return hostName == again;
}

// Makes the directory entry of one host file. A file of exactly its entry and whole blocks
// is read as it is; one padded after whole blocks is read without its padding (a copy
// tool's doing; the blocks decide whether it is sound). A file of ours is listed as damaged
// when it is shorter than its entry says, when its entry cannot be read, or when its entry
// does not name this very host file (a changed byte in its codes or name, another file's
// entry, a file renamed in the folder): the program finds it under the name its host file
// carries, cannot read it and asks the player, instead of taking its name for a free one and
// writing over it. Such a file of another game is left out, as it is never touched anyway.
// False: not listed (reported).
bool EntryFromHostFile(s32 chan, const std::string& name, const std::string& path,
                       const std::vector<u8>& bytes, Entry& e) {
    const size_t fingerprint = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto report = [&](const std::string& text) { ReportOnce(chan, text, fingerprint); };
    const int maxBlocks = kTotalBlocks - CARD_SYSTEM_BLOCKS;
    if (bytes.size() >= size_t(kEntrySize)) DecodeEntry(bytes.data(), e);
    bool entryReadable =
        bytes.size() >= size_t(kEntrySize) && e.blockCount > 0 && e.blockCount <= maxBlocks;
    char entryHostName[256] = {};
    if (entryReadable)
        CARD_HostFileName(e.gameName, e.company, e.fileName, entryHostName, sizeof(entryHostName));
    if (!entryReadable || name != entryHostName) {
        char fileName[CARD_FILENAME_MAX];
        if (!NameFromHostFile(name, fileName)) {
            report("skipping " + path +
                   (entryReadable ? ": its directory entry is that of " + std::string(entryHostName)
                                  : ": not a card file"));
            return false;
        }
        e = Entry();
        memcpy(e.gameName, sGame, 4);
        memcpy(e.company, sCompany, 2);
        memcpy(e.fileName, fileName, CARD_FILENAME_MAX);
        size_t body = bytes.size() > size_t(kEntrySize) ? bytes.size() - kEntrySize : 0;
        size_t blocks = (body + CARD_SECTOR_SIZE - 1) / CARD_SECTOR_SIZE;
        e.blockCount = u16(blocks < 1 ? 1 : blocks > size_t(maxBlocks) ? maxBlocks : blocks);
        e.damaged = true;
        report(path +
               (entryReadable ? ": its directory entry is that of " + std::string(entryHostName)
                              : ": its directory entry is damaged") +
               "; listed as a damaged file");
        return true;
    }
    size_t whole = size_t(kEntrySize) + size_t(e.blockCount) * CARD_SECTOR_SIZE;
    bool ours = memcmp(e.gameName, sGame, 4) == 0 && memcmp(e.company, sCompany, 2) == 0;
    if (bytes.size() < whole && !ours) {
        report("skipping " + path + ": its size does not match its block count");
        return false;
    }
    if (bytes.size() < whole) {
        e.damaged = true;
        report(path + ": shorter than its " + std::to_string(e.blockCount) +
               " blocks; listed as a damaged file");
    } else if (bytes.size() > whole) {
        report(path + ": " + std::to_string(bytes.size() - whole) +
               " bytes after its blocks are ignored");
    }
    return true;
}

// Reads the slot's folder into the directory. Files beyond what one card holds are left
// out with a warning; temporary files left by a write that never finished are removed.
// False when the folder cannot be read.
bool Scan(Slot& s, s32 chan) {
    ClearDirectory(s);
    std::vector<std::string> names;
    if (!Host_ListFolder(s.folder, names)) {
        ReportOnce(chan, "cannot read the folder " + s.folder);
        return false;
    }
    const size_t maxSize = kEntrySize + size_t(kTotalBlocks) * CARD_SECTOR_SIZE;
    for (const std::string& name : names) {
        std::string path = s.folder + "/" + name;
        if (name[0] == '.' && IsSuffix(name, ".gci.tmp")) {
            Host_RemoveFile(path, nullptr);
            continue;
        }
        if (!IsSuffix(name, ".gci")) continue;
        std::vector<u8> bytes;
        std::string error;
        // A file that cannot be read (or is larger than a card) still holds its name:
        // it is listed as damaged when it is one of ours.
        if (!Host_ReadFile(path, bytes, maxSize, &error)) {
            ReportOnce(chan, error);
            bytes.clear();
        }
        Entry e;
        if (!EntryFromHostFile(chan, name, path, bytes, e)) continue;
        e.ours = memcmp(e.gameName, sGame, 4) == 0 && memcmp(e.company, sCompany, 2) == 0;
        char fileName[CARD_FILENAME_MAX + 1] = {};
        memcpy(fileName, e.fileName, CARD_FILENAME_MAX);
        if (e.ours && FindOurs(s, fileName)) {
            ReportOnce(chan, "skipping " + path + ": a second file named " + fileName);
            continue;
        }
        Entry* slot = nullptr;
        for (Entry& d : s.dir)
            if (!d.used) {
                slot = &d;
                break;
            }
        if (!slot || FreeBlockCount(s) < e.blockCount) {
            ReportOnce(chan, "skipping " + path + ": the card is full");
            continue;
        }
        e.used = true;
        e.onHost = true;
        e.hostPath = path;
        if (e.ours && !e.damaged)
            e.data.assign(bytes.begin() + kEntrySize,
                          bytes.begin() + kEntrySize + long(e.blockCount) * CARD_SECTOR_SIZE);
        e.startBlock = AllocateBlocks(s, e.blockCount, e.startBlock);
        *slot = std::move(e);
    }
    return true;
}

// The bytes of the file that a read or write may reach.
size_t Length(const Entry& e) {
    return e.damaged ? size_t(e.blockCount) * CARD_SECTOR_SIZE : e.data.size();
}

u32 NowSeconds() {
    return u32(OSTicksToSeconds(OSGetTime()));
}

// A host write: the killed-process simulation stops it between the temporary file and the
// rename, and the card is then gone.
bool CrashHere(Slot& s) {
    if (s.crashAfter < 0) return false;
    if (s.crashAfter-- > 0) return false;
    s.inserted = false;
    return true;
}

// Whether the slot's folder takes writes now (looked at afresh each time).
bool FolderWritable(Slot& s, s32 chan) {
    std::string error;
    if (Host_FolderWritable(s.folder, &error)) return true;
    Report(chan, error);
    return false;
}

std::string HostPathOf(const Slot& s, const Entry& e) {
    char name[256];
    CARD_HostFileName(e.gameName, e.company, e.fileName, name, sizeof(name));
    return s.folder + "/" + name;
}

// The launcher's card faults (--card-fault): slot A's card pulled at a frame or when a
// card-file write starts, and put back some frames later.
struct ScheduledPull {
    int state = 0; // 0 waiting, 1 pulled, 2 over
    u32 pulledAt = 0;
};
std::vector<ScheduledPull> sPulls;

void PullScheduled(size_t i, const char* why) {
    sPulls[i].state = 1;
    sPulls[i].pulledAt = VI_FrameCount();
    sSlots[CARD_SLOT_A].inserted = false;
    OSReport("card: slot A pulled%s at frame %u\n", why, sPulls[i].pulledAt);
}

void ApplyScheduledPulls(u32) {
    const std::vector<HostCardFault>& faults = Host_Settings().cardFaults;
    sPulls.resize(faults.size());
    const u32 frame = VI_FrameCount();
    for (size_t i = 0; i < faults.size(); i++) {
        const HostCardFault& f = faults[i];
        if (sPulls[i].state == 0 && !f.onWrite && frame >= u32(f.frame)) PullScheduled(i, "");
        if (sPulls[i].state == 1 && f.frames > 0 && frame >= sPulls[i].pulledAt + u32(f.frames)) {
            sPulls[i].state = 2;
            CARD_Insert(CARD_SLOT_A);
            OSReport("card: slot A put back at frame %u\n", frame);
        }
    }
}

// A card-file write of slot A is starting: a pull scheduled for it happens now.
bool PulledForWrite(Slot& s) {
    if (&s != &sSlots[CARD_SLOT_A]) return false;
    const std::vector<HostCardFault>& faults = Host_Settings().cardFaults;
    sPulls.resize(faults.size());
    for (size_t i = 0; i < faults.size(); i++)
        if (faults[i].onWrite && sPulls[i].state == 0) {
            PullScheduled(i, " as a write starts");
            return true;
        }
    return false;
}

// Replaces the entry's host file by the entry as given (header and blocks). The only host
// file ever replaced is the one the scan listed for this entry: a created file's first write
// puts a new host file in place and fails with EXIST when one has appeared there. A damaged
// file is never written over: the caller deletes it first when the player says so.
s32 WriteHostFile(Slot& s, s32 chan, Entry& e) {
    if (e.damaged) {
        Report(chan, "not writing over the damaged file " + e.hostPath);
        return CARD_RESULT_BROKEN;
    }
    if (PulledForWrite(s)) return CARD_RESULT_NOCARD;
    if (!FolderWritable(s, chan)) return CARD_RESULT_IOERROR;
    const bool listed = !e.hostPath.empty();
    const std::string path = listed ? e.hostPath : HostPathOf(s, e);
    std::vector<u8> bytes(kEntrySize + e.data.size());
    EncodeEntry(e, bytes.data());
    memcpy(bytes.data() + kEntrySize, e.data.data(), e.data.size());
    std::string error;
    if (!Host_WriteTempFile(path, bytes.data(), bytes.size(), &error)) {
        Report(chan, error);
        return CARD_RESULT_IOERROR;
    }
    if (CrashHere(s)) return CARD_RESULT_NOCARD;
    if (!Host_CommitTempFile(path, &error, listed)) {
        bool inTheWay = errno == EEXIST;
        Report(chan, inTheWay ? error + "; the card's directory does not list it" : error);
        return inTheWay ? CARD_RESULT_EXIST : CARD_RESULT_IOERROR;
    }
    s.hostWrites++;
    e.hostPath = path;
    e.onHost = true;
    return CARD_RESULT_READY;
}

s32 RemoveHostFile(Slot& s, s32 chan, Entry& e) {
    if (!e.onHost) return CARD_RESULT_READY;
    if (PulledForWrite(s)) return CARD_RESULT_NOCARD;
    if (!FolderWritable(s, chan)) return CARD_RESULT_IOERROR;
    if (CrashHere(s)) return CARD_RESULT_NOCARD;
    std::string error;
    if (!Host_RemoveFile(e.hostPath, &error)) {
        Report(chan, error);
        return CARD_RESULT_IOERROR;
    }
    s.hostWrites++;
    return CARD_RESULT_READY;
}

// Puts the entry's host file under the name of `renamed` (the same entry with its new name):
// the renamed file is committed under its new host name, which must be free, and only then
// is the old host file removed. A process killed before the commit leaves the old name.
s32 MoveHostFile(Slot& s, s32 chan, const Entry& e, Entry& renamed) {
    if (!e.onHost) return CARD_RESULT_READY;
    if (PulledForWrite(s)) return CARD_RESULT_NOCARD;
    if (!FolderWritable(s, chan)) return CARD_RESULT_IOERROR;
    const std::string path = HostPathOf(s, renamed);
    std::vector<u8> bytes(kEntrySize + e.data.size());
    EncodeEntry(renamed, bytes.data());
    memcpy(bytes.data() + kEntrySize, e.data.data(), e.data.size());
    std::string error;
    if (!Host_WriteTempFile(path, bytes.data(), bytes.size(), &error)) {
        Report(chan, error);
        return CARD_RESULT_IOERROR;
    }
    if (CrashHere(s)) return CARD_RESULT_NOCARD;
    if (!Host_CommitTempFile(path, &error, false)) {
        bool inTheWay = errno == EEXIST;
        Report(chan, error);
        return inTheWay ? CARD_RESULT_EXIST : CARD_RESULT_IOERROR;
    }
    s.hostWrites++;
    renamed.hostPath = path;
    // The file is whole under its new name; a stale old one is listed under its own name by
    // the next scan, and the game's scan removes it.
    if (!Host_RemoveFile(e.hostPath, &error)) Report(chan, error);
    return CARD_RESULT_READY;
}

void Complete(Slot& s, s32 chan, s32 result) {
    s.busy = false;
    s.work = nullptr;
    s.result = result;
    CARDCallback cb = s.callback;
    s.callback = nullptr;
    if (cb) cb(chan, result);
}

// Completes the waiting operations and notices pulled cards. Runs at every wait point.
void Poll() {
    for (s32 chan = 0; chan < CARD_NUM_SLOTS; chan++) {
        Slot& s = sSlots[chan];
        if (!s.inserted && (s.mounted || s.busy)) {
            bool wasMounted = s.mounted;
            s.mounted = false;
            ClearDirectory(s);
            if (s.busy) Complete(s, chan, CARD_RESULT_NOCARD);
            if (wasMounted && s.detachCallback) s.detachCallback(chan, CARD_RESULT_NOCARD);
        } else if (s.busy) {
            std::function<s32()> work = std::move(s.work);
            Complete(s, chan, work());
        }
    }
}

s32 StartAsync(Slot& s, CARDCall call, CARDCallback callback, std::function<s32()> work) {
    s32 injected = TakeInjected(s, call);
    if (injected != kNoInjection) work = [injected] { return injected; };
    s.busy = true;
    s.work = std::move(work);
    s.callback = callback;
    s.result = CARD_RESULT_BUSY;
    return CARD_RESULT_READY;
}

// Common entry test of calls on a mounted card. READY with the slot in `out`, or the
// result to return (already recorded as the slot's result unless the slot is busy).
s32 Access(s32 chan, Slot** out) {
    Slot* s = GetSlot(chan);
    if (!s) return CARD_RESULT_FATAL_ERROR;
    *out = s;
    if (s->busy) return Present(*s, chan) ? CARD_RESULT_BUSY : CARD_RESULT_NOCARD;
    if (!Present(*s, chan) || !s->mounted) return Put(*s, CARD_RESULT_NOCARD);
    return CARD_RESULT_READY;
}

// Result codes of the transfers when the I/O-error fault is set.
bool IoFault(const Slot& s) {
    return s.fault == CARD_FAULT_IO_ERROR;
}

Entry* OpenEntry(CARDFileInfo* fi, Slot** out, s32* result) {
    if (!fi || !GetSlot(fi->chan)) {
        *result = CARD_RESULT_FATAL_ERROR;
        return nullptr;
    }
    *result = Access(fi->chan, out);
    if (*result != CARD_RESULT_READY) return nullptr;
    Slot& s = **out;
    if (fi->fileNo < 0 || fi->fileNo >= CARD_MAX_FILE || !s.dir[fi->fileNo].used ||
        !s.dir[fi->fileNo].ours) {
        *result = Put(s, CARD_RESULT_NOFILE);
        return nullptr;
    }
    return &s.dir[fi->fileNo];
}

s32 CheckName(Slot& s, const char* name) {
    if (!name) return Put(s, CARD_RESULT_FATAL_ERROR);
    if (strlen(name) > CARD_FILENAME_MAX) return Put(s, CARD_RESULT_NAMETOOLONG);
    return CARD_RESULT_READY;
}

s32 WaitDone(s32 chan, s32 started) {
    if (started != CARD_RESULT_READY) return started;
    s32 r;
    while ((r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY)
        OS_WaitPoint();
    return r;
}

bool ReadCode(const std::string& path) {
    std::vector<u8> bytes;
    if (!Host_ReadFile(path, bytes, 1u << 20, nullptr) || bytes.size() < 6) return false;
    for (int i = 0; i < 6; i++)
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
    memcpy(sGame, bytes.data(), 4);
    memcpy(sCompany, bytes.data() + 4, 2);
    return true;
}

// The game and maker codes are the first six bytes of the disc's header file, when the disc
// folder has one; otherwise our own.
void ReadGameCodes() {
    memcpy(sGame, kDefaultGame, 4);
    memcpy(sCompany, kDefaultCompany, 2);
    const std::string& disc = Host_Settings().discDir;
    if (disc.empty()) return;
    if (!ReadCode(disc + "/sys/boot.bin")) ReadCode(disc + "/boot.bin");
}

} // namespace

// ---------------------------------------------------------------------------------------
// Library

void CARDInit() {
    const HostSettings& settings = Host_Settings();
    for (s32 chan = 0; chan < CARD_NUM_SLOTS; chan++) {
        Slot& s = sSlots[chan];
        s = Slot();
        s.folder = chan == CARD_SLOT_A ? settings.cardDir : settings.cardDirB;
        for (s32& r : s.injected)
            r = kNoInjection;
        ClearDirectory(s);
    }
    ReadGameCodes();
    OS_AddWaitPoller(Poll);
    // The launcher's faults count from the start of the run; a restart of the library keeps
    // their progress.
    static bool listening = false;
    if (!listening && !settings.cardFaults.empty()) {
        listening = true;
        VI_AddRetraceListener(ApplyScheduledPulls);
    }
}

s32 CARDGetResultCode(s32 chan) {
    Slot* s = GetSlot(chan);
    return s ? s->result : CARD_RESULT_FATAL_ERROR;
}

s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize) {
    Slot* s = GetSlot(chan);
    if (!s) return CARD_RESULT_FATAL_ERROR;
    s32 injected = TakeInjected(*s, CARD_CALL_PROBE);
    if (injected != kNoInjection) return injected;
    if (!Present(*s, chan)) return CARD_RESULT_NOCARD;
    if (s->fault == CARD_FAULT_WRONG_DEVICE) return CARD_RESULT_WRONGDEVICE;
    if (memSize) *memSize = kMemSizeMbits;
    if (sectorSize)
        *sectorSize = s->fault == CARD_FAULT_SECTOR_SIZE ? 2 * CARD_SECTOR_SIZE : CARD_SECTOR_SIZE;
    return CARD_RESULT_READY;
}

s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback,
                   CARDCallback attachCallback) {
    Slot* s = GetSlot(chan);
    if (!s || !workArea) return CARD_RESULT_FATAL_ERROR;
    if (s->busy) return CARD_RESULT_BUSY;
    if (!Present(*s, chan)) return Put(*s, CARD_RESULT_NOCARD);
    if (s->fault == CARD_FAULT_WRONG_DEVICE) return Put(*s, CARD_RESULT_WRONGDEVICE);
    (void)attachCallback; // cards are inserted by the host side (CARD_Insert)
    s->detachCallback = detachCallback;
    // An injected BROKEN or ENCODING still mounts the card, as those results do.
    s32 injected = TakeInjected(*s, CARD_CALL_MOUNT);
    bool mountAnyway = injected == CARD_RESULT_BROKEN || injected == CARD_RESULT_ENCODING;
    if (injected != kNoInjection && !mountAnyway) s->injected[CARD_CALL_MOUNT] = injected;
    return StartAsync(*s, CARD_CALL_MOUNT, nullptr, [s, chan, mountAnyway, injected]() -> s32 {
        if (!Scan(*s, chan)) return CARD_RESULT_IOERROR;
        if (mountAnyway) {
            s->mounted = true;
            return injected;
        }
        s->mounted = true;
        if (s->fault == CARD_FAULT_BROKEN) return CARD_RESULT_BROKEN;
        if (s->fault == CARD_FAULT_ENCODING) return CARD_RESULT_ENCODING;
        return CARD_RESULT_READY;
    });
}

s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback) {
    return WaitDone(chan, CARDMountAsync(chan, workArea, detachCallback));
}

s32 CARDUnmount(s32 chan) {
    Slot* s = GetSlot(chan);
    if (!s) return CARD_RESULT_FATAL_ERROR;
    s32 injected = TakeInjected(*s, CARD_CALL_UNMOUNT);
    if (injected != kNoInjection) return Put(*s, injected);
    // Unmounting cancels a waiting operation: it never happens.
    if (s->busy) Complete(*s, chan, CARD_RESULT_CANCELED);
    s->mounted = false;
    s->detachCallback = nullptr;
    ClearDirectory(*s);
    return Put(*s, Present(*s, chan) ? CARD_RESULT_READY : CARD_RESULT_NOCARD);
}

s32 CARDCheckAsync(s32 chan, CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    return StartAsync(*s, CARD_CALL_CHECK, callback, [s]() -> s32 {
        if (s->fault == CARD_FAULT_BROKEN) return CARD_RESULT_BROKEN;
        if (s->fault == CARD_FAULT_ENCODING) return CARD_RESULT_ENCODING;
        return CARD_RESULT_READY;
    });
}

s32 CARDCheck(s32 chan) {
    return WaitDone(chan, CARDCheckAsync(chan));
}

s32 CARDFormatAsync(s32 chan, CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    // Formatting removes this game's files; files of other games in a shared folder stay.
    return StartAsync(*s, CARD_CALL_FORMAT, callback, [s, chan]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        for (Entry& e : s->dir) {
            if (!e.used || !e.ours) continue;
            s32 removed = RemoveHostFile(*s, chan, e);
            if (removed != CARD_RESULT_READY) return removed;
            FreeBlocks(*s, e);
            e = Entry();
        }
        if (s->fault == CARD_FAULT_BROKEN || s->fault == CARD_FAULT_ENCODING)
            s->fault = CARD_FAULT_NONE;
        return CARD_RESULT_READY;
    });
}

s32 CARDFormat(s32 chan) {
    return WaitDone(chan, CARDFormatAsync(chan));
}

s32 CARDFreeBlocks(s32 chan, s32* bytesNotUsed, s32* filesNotUsed) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    s32 injected = TakeInjected(*s, CARD_CALL_FREEBLOCKS);
    if (injected != kNoInjection) return Put(*s, injected);
    if (s->fault == CARD_FAULT_BROKEN) return Put(*s, CARD_RESULT_BROKEN);
    if (s->fault == CARD_FAULT_ENCODING) return Put(*s, CARD_RESULT_ENCODING);
    int files = 0;
    for (const Entry& e : s->dir)
        files += e.used ? 0 : 1;
    if (bytesNotUsed) *bytesNotUsed = FreeBlockCount(*s) * CARD_SECTOR_SIZE;
    if (filesNotUsed) *filesNotUsed = files;
    return Put(*s, CARD_RESULT_READY);
}

// ---------------------------------------------------------------------------------------
// Files

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo,
                    CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    if ((r = CheckName(*s, fileName)) != CARD_RESULT_READY) return r;
    if (!fileInfo || size == 0 || size % CARD_SECTOR_SIZE != 0 ||
        size > u32(kTotalBlocks) * CARD_SECTOR_SIZE)
        return Put(*s, CARD_RESULT_FATAL_ERROR);
    std::string name = fileName;
    return StartAsync(*s, CARD_CALL_CREATE, callback, [s, name, size, fileInfo]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        if (FindOurs(*s, name.c_str())) return CARD_RESULT_EXIST;
        // A host file of that name that the directory does not list (it appeared after the
        // scan, or the scan left it out) is not ours to replace.
        Entry probe;
        memcpy(probe.gameName, sGame, 4);
        memcpy(probe.company, sCompany, 2);
        memcpy(probe.fileName, name.data(), name.size()); // at most 32 (CheckName)
        std::string path = HostPathOf(*s, probe);
        if (Host_PathExists(path)) {
            Report(s32(s - sSlots), path + " is not in the card's directory; not writing over it");
            return CARD_RESULT_EXIST;
        }
        int fileNo = -1;
        for (int i = 0; i < CARD_MAX_FILE && fileNo < 0; i++)
            if (!s->dir[i].used) fileNo = i;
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
        memcpy(e.gameName, sGame, 4);
        memcpy(e.company, sCompany, 2);
        strncpy(e.fileName, name.c_str(), CARD_FILENAME_MAX);
        e.time = NowSeconds();
        e.blockCount = u16(blocks);
        e.startBlock = AllocateBlocks(*s, blocks, CARD_SYSTEM_BLOCKS);
        e.data.assign(size, 0);
        fileInfo->chan = s32(s - sSlots);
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
    fileInfo->length = s32(e->blockCount) * CARD_SECTOR_SIZE;
    fileInfo->iBlock = e->startBlock;
    return Put(*s, CARD_RESULT_READY);
}

s32 CARDClose(CARDFileInfo* fileInfo) {
    Slot* s;
    s32 r;
    Entry* e = OpenEntry(fileInfo, &s, &r);
    if (!e) {
        if (fileInfo && r != CARD_RESULT_BUSY) fileInfo->chan = -1;
        return r;
    }
    s32 injected = TakeInjected(*s, CARD_CALL_CLOSE);
    if (injected != kNoInjection) return Put(*s, injected);
    r = CARD_RESULT_READY;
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
    if (size_t(offset) + size_t(length) > Length(*e)) return Put(*s, CARD_RESULT_LIMIT);
    return StartAsync(*s, CARD_CALL_READ, callback, [s, e, buffer, length, offset]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        if (!e->used) return CARD_RESULT_NOFILE;
        if (e->damaged) return CARD_RESULT_BROKEN;
        memcpy(buffer, e->data.data() + offset, size_t(length));
        return CARD_RESULT_READY;
    });
}

s32 CARDRead(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset) {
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
    s32 chan = fileInfo->chan;
    return StartAsync(*s, CARD_CALL_WRITE, callback, [s, e, chan, buffer, length, offset]() -> s32 {
        if (IoFault(*s)) return CARD_RESULT_IOERROR;
        if (!e->used) return CARD_RESULT_NOFILE;
        // The host file changes as a whole or not at all.
        Entry next = *e;
        // A damaged file has no blocks to change; the host write below refuses it.
        if (!next.damaged) memcpy(next.data.data() + offset, buffer, size_t(length));
        next.time = NowSeconds();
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
        s32 removed = RemoveHostFile(*s, chan, *e);
        if (removed != CARD_RESULT_READY) return removed;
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
        if (FindOurs(*s, to.c_str())) return CARD_RESULT_EXIST;
        if (e->damaged) return CARD_RESULT_BROKEN;
        Entry next = *e;
        memset(next.fileName, 0, CARD_FILENAME_MAX);
        memcpy(next.fileName, to.data(), to.size()); // at most 32 (CheckName)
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
    if ((stat->iconAddr != CARD_ADDR_NONE && stat->iconAddr >= length) ||
        (stat->commentAddr != CARD_ADDR_NONE &&
         u64(stat->commentAddr) + CARD_COMMENT_SIZE > length))
        return Put(*s, CARD_RESULT_FATAL_ERROR);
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
        s32 written = WriteHostFile(*s, chan, next);
        if (written == CARD_RESULT_READY) *e = std::move(next);
        return written;
    });
}

s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
    return WaitDone(chan, CARDSetStatusAsync(chan, fileNo, stat));
}

// ---------------------------------------------------------------------------------------
// Host side and fault injection

void CARD_GetGameCodes(char gameName[4], char company[2]) {
    memcpy(gameName, sGame, 4);
    memcpy(company, sCompany, 2);
}

void CARD_HostFileName(const u8 gameName[4], const u8 company[2], const char* fileName, char* out,
                       int outSize) {
    std::string name;
    auto add = [&name](const u8* text, int n) {
        for (int i = 0; i < n && text[i]; i++) {
            u8 c = text[i];
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
            if (plain) {
                name += char(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof(hex), "%%%02X", c);
                name += hex;
            }
        }
    };
    add(company, 2);
    name += '-';
    add(gameName, 4);
    name += '-';
    add(reinterpret_cast<const u8*>(fileName), CARD_FILENAME_MAX);
    name += ".gci";
    if (outSize > 0) std::snprintf(out, size_t(outSize), "%s", name.c_str());
}

const char* CARD_Folder(s32 chan) {
    Slot* s = GetSlot(chan);
    return s ? s->folder.c_str() : "";
}

void CARD_SetFault(s32 chan, CARDFault fault) {
    if (Slot* s = GetSlot(chan)) s->fault = fault;
}

void CARD_InjectResult(s32 chan, CARDCall call, s32 result) {
    Slot* s = GetSlot(chan);
    if (s && call >= 0 && call < CARD_CALL_COUNT) s->injected[call] = result;
}

void CARD_Pull(s32 chan) {
    if (Slot* s = GetSlot(chan)) s->inserted = false;
}

void CARD_Insert(s32 chan) {
    Slot* s = GetSlot(chan);
    if (!s || s->inserted) return;
    s->inserted = true;
    s->mounted = false;
    ClearDirectory(*s);
}

void CARD_SetCrashPoint(s32 chan, int commits) {
    if (Slot* s = GetSlot(chan)) s->crashAfter = commits < 0 ? -1 : commits;
}

int CARD_HostWriteCount(s32 chan) {
    Slot* s = GetSlot(chan);
    return s ? s->hostWrites : 0;
}
