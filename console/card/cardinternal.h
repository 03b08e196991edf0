// Links between the memory-card library's own files: the slots and the directories read from
// their folders (card.cpp), the directory's blocks and the file calls (cardfiles.cpp), the host
// files in the GCI layout (cardhostfile.cpp), and the faults tests and the launcher inject
// (cardfaults.cpp).
#pragma once
#include "console/card/card.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cardlib {

// Every slot holds a 16-megabit card: 256 blocks, 251 of them for files.
const s32 kMemSizeMbits = 16;
const int kTotalBlocks = kMemSizeMbits * 1024 * 1024 / 8 / CARD_SECTOR_SIZE;
const int kEntrySize = 64;
const s32 kNoInjection = 1; // no result injected for the next call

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

extern Slot gSlots[CARD_NUM_SLOTS];
// The game and maker codes of this program's files.
extern u8 gGame[4];
extern u8 gCompany[2];

// ---- slots and asynchronous calls (card.cpp) ----
Slot* GetSlot(s32 chan);
// Records `result` as the slot's result code and returns it.
s32 Put(Slot& s, s32 result);
// A warning of the slot, under the name of the program that runs the card (the game or a
// tool that reads a card folder).
void Report(s32 chan, const std::string& text);
// A warning about a file of the slot's folder, said once however often the folder is read
// while the file stays as it is (`fingerprint`, a hash of its bytes, tells a changed file
// apart; 0 for none).
void ReportOnce(s32 chan, const std::string& text, size_t fingerprint = 0);
// Starts an asynchronous call: `work` runs at the next poll and gives the result (an
// injected result for `call` takes its place). READY.
s32 StartAsync(Slot& s, CARDCall call, CARDCallback callback, std::function<s32()> work);
// Common entry test of calls on a mounted card. READY with the slot in `out`, or the
// result to return (already recorded as the slot's result unless the slot is busy).
s32 Access(s32 chan, Slot** out);
// The synchronous variant of a call started as `started`: waits through the wait points.
s32 WaitDone(s32 chan, s32 started);

// ---- the directory and its blocks (cardfiles.cpp) ----
int FreeBlockCount(const Slot& s);
// Marks `count` free blocks used, preferring to start at `first`; returns the first one.
u16 AllocateBlocks(Slot& s, int count, int first);
// Blocks are not chained on a folder card, so freeing takes any used blocks of the count,
// beginning with the file's first block.
void FreeBlocks(Slot& s, const Entry& e);
// Empties the directory: no file, only the system blocks used.
void ClearDirectory(Slot& s);
// The entry of this program's file of that name, or null.
Entry* FindOurs(Slot& s, const char* name);

// ---- host files (cardhostfile.cpp) ----
// Reads the slot's folder into the directory. Files beyond what one card holds are left
// out with a warning; temporary files left by a write that never finished are removed.
// False when the folder cannot be read.
bool Scan(Slot& s, s32 chan);
// The host path of the entry's file in the slot's folder.
std::string HostPathOf(const Slot& s, const Entry& e);
// Replaces the entry's host file by the entry as given (header and blocks). The only host
// file ever replaced is the one the scan listed for this entry: a created file's first write
// puts a new host file in place and fails with EXIST when one has appeared there. A damaged
// file is never written over: the caller deletes it first when the player says so.
s32 WriteHostFile(Slot& s, s32 chan, Entry& e);
// Removes the entry's host file (nothing to do for one not yet on the host).
s32 RemoveHostFile(Slot& s, s32 chan, Entry& e);
// Puts the entry's host file under the name of `renamed` (the same entry with its new name):
// the renamed file is committed under its new host name, which must be free, and only then
// is the old host file removed. A process killed before the commit leaves the old name.
s32 MoveHostFile(Slot& s, s32 chan, const Entry& e, Entry& renamed);
// The game and maker codes are the first six bytes of the disc's header file, when the disc
// folder has one; otherwise our own.
void ReadGameCodes();

// ---- faults (cardfaults.cpp) ----
// The result injected for the slot's next `call` (taken once), or kNoInjection.
s32 TakeInjected(Slot& s, CARDCall call);
// Result codes of the transfers when the I/O-error fault is set.
bool IoFault(const Slot& s);
// A host write: the killed-process simulation stops it between the temporary file and the
// rename, and the card is then gone.
bool CrashHere(Slot& s);
// The launcher's scheduled pulls and put-backs of slot A (a retrace listener).
void ApplyScheduledPulls(u32);
// A card-file write of slot A is starting: a pull scheduled for it happens now.
bool PulledForWrite(Slot& s);

} // namespace cardlib
