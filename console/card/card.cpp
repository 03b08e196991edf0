// The slots: their folders, the asynchronous calls completed at the wait points, and the calls
// on a whole card (probe, mount, check, format, free space).
#include "console/card/card.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "console/card/cardinternal.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "host/host.h"
#include "host/savefiles.h"

using namespace cardlib;

namespace {

// The first use of a slot creates its folder; a folder that cannot be created leaves the
// slot empty. Whether it can be written to is found out at each write, so a folder made
// writable later accepts the next save.
bool PrepareFolder(Slot& s, s32 chan) {
    // The first outcome is remembered, so a folder that failed is neither tried nor reported again
    // while `prepared` stays set.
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
    // `inserted` is tested first, so no folder is created for a card that is out.
    return s.inserted && PrepareFolder(s, chan);
}

// The slot is made idle and its callback pointer cleared before the callback runs. The callback
// can therefore start the next operation on the same slot without having its state overwritten
// here.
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
        Slot& s = gSlots[chan];
        // A pulled card never runs its waiting work. The slot is unmounted first, then the
        // operation's callback gets NOCARD, and the detach callback comes last. `wasMounted` keeps
        // the old state, because the flag is already cleared by then.
        if (!s.inserted && (s.mounted || s.busy)) {
            bool wasMounted = s.mounted;
            s.mounted = false;
            ClearDirectory(s);
            if (s.busy) Complete(s, chan, CARD_RESULT_NOCARD);
            // Read after the operation's callback, so if that callback unmounted the slot, the
            // detach callback is gone and is not called.
            if (wasMounted && s.detachCallback) s.detachCallback(chan, CARD_RESULT_NOCARD);
        } else if (s.busy) {
            // The work runs while its result is being evaluated, before Complete is entered, so
            // the slot still counts as busy during the operation.
            std::function<s32()> work = std::move(s.work);
            Complete(s, chan, work());
        }
    }
}

} // namespace

namespace cardlib {

Slot gSlots[CARD_NUM_SLOTS];

Slot* GetSlot(s32 chan) {
    return chan >= 0 && chan < CARD_NUM_SLOTS ? &gSlots[chan] : nullptr;
}

// Records a result and hands it back, so an immediate outcome can be stored and returned in one
// statement.
s32 Put(Slot& s, s32 result) {
    s.result = result;
    return result;
}

void Report(s32 chan, const std::string& text) {
    std::fprintf(stderr, "%s: memory card slot %c: %s\n", program_invocation_short_name, 'A' + chan,
                 text.c_str());
}

// The same text with the same fingerprint is printed once per slot; a different fingerprint lets
// the text through again.
void ReportOnce(s32 chan, const std::string& text, size_t fingerprint) {
    Slot* s = GetSlot(chan);
    if (s && !s->told.insert(text + "#" + std::to_string(fingerprint)).second) return;
    Report(chan, text);
}

// An injected result replaces the work but not the procedure: the slot still goes busy and the
// callback still runs at the next poll. READY here means only that the operation was started; its
// outcome arrives in `result`.
s32 StartAsync(Slot& s, CARDCall call, CARDCallback callback, std::function<s32()> work) {
    s32 injected = TakeInjected(s, call);
    if (injected != kNoInjection) work = [injected] { return injected; };
    s.busy = true;
    s.work = std::move(work);
    s.callback = callback;
    s.result = CARD_RESULT_BUSY;
    return CARD_RESULT_READY;
}

// The common entry check for calls that need a mounted card. `*out` is set for every valid
// channel, even when an error is returned.
s32 Access(s32 chan, Slot** out) {
    Slot* s = GetSlot(chan);
    if (!s) return CARD_RESULT_FATAL_ERROR;
    *out = s;
    // Returned without Put, because storing a code here would overwrite the BUSY that belongs to
    // the waiting operation.
    if (s->busy) return Present(*s, chan) ? CARD_RESULT_BUSY : CARD_RESULT_NOCARD;
    if (!Present(*s, chan) || !s->mounted) return Put(*s, CARD_RESULT_NOCARD);
    return CARD_RESULT_READY;
}

s32 WaitDone(s32 chan, s32 started) {
    // Any other code means that nothing was started, so there is nothing to wait for. Otherwise
    // the loop relies on OS_WaitPoint running Poll, which replaces BUSY with the outcome.
    if (started != CARD_RESULT_READY) return started;
    s32 r;
    while ((r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY)
        OS_WaitPoint();
    return r;
}

} // namespace cardlib

// ---------------------------------------------------------------------------------------
// Library

void CARDInit() {
    const HostSettings& settings = Host_Settings();
    for (s32 chan = 0; chan < CARD_NUM_SLOTS; chan++) {
        Slot& s = gSlots[chan];
        // Replacing the whole slot also drops a waiting operation, without calling its callback.
        s = Slot();
        s.folder = chan == CARD_SLOT_A ? settings.cardDir : settings.cardDirB;
        // Zero is CARD_RESULT_READY, itself a result that can be injected, so "nothing injected"
        // needs a marker of its own.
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

// Answers directly and not through Put, so a probe during an operation leaves the slot's BUSY code
// in place.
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
    // The work area is only checked for null; the directory is kept in the slot itself.
    if (!s || !workArea) return CARD_RESULT_FATAL_ERROR;
    if (s->busy) return CARD_RESULT_BUSY;
    if (!Present(*s, chan)) return Put(*s, CARD_RESULT_NOCARD);
    if (s->fault == CARD_FAULT_WRONG_DEVICE) return Put(*s, CARD_RESULT_WRONGDEVICE);
    (void)attachCallback; // cards are inserted by the host side (CARD_Insert)
    s->detachCallback = detachCallback;
    // An injected BROKEN or ENCODING still mounts the card, as those results do.
    s32 injected = TakeInjected(*s, CARD_CALL_MOUNT);
    bool mountAnyway = injected == CARD_RESULT_BROKEN || injected == CARD_RESULT_ENCODING;
    // TakeInjected has already consumed the result, so it is put back for StartAsync to find and
    // use in place of the work. BROKEN and ENCODING are not put back, since the work below has to
    // run to mount the card.
    if (injected != kNoInjection && !mountAnyway) s->injected[CARD_CALL_MOUNT] = injected;
    // No completion callback is passed, so the caller learns the outcome from CARDGetResultCode.
    return StartAsync(*s, CARD_CALL_MOUNT, nullptr, [s, chan, mountAnyway, injected]() -> s32 {
        // A failed scan leaves the card unmounted and wins over an injected BROKEN or ENCODING.
        if (!Scan(*s, chan)) return CARD_RESULT_IOERROR;
        if (mountAnyway) {
            s->mounted = true;
            return injected;
        }
        // Set before the fault results, because Access demands a mounted card: without it a BROKEN
        // or ENCODING card could not be formatted, which is what clears those faults.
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
    // An injected result leaves the mount and any waiting operation untouched.
    if (injected != kNoInjection) return Put(*s, injected);
    // Unmounting cancels a waiting operation: it never happens.
    if (s->busy) Complete(*s, chan, CARD_RESULT_CANCELED);
    s->mounted = false;
    // With the callback gone, pulling the card later goes unannounced.
    s->detachCallback = nullptr;
    ClearDirectory(*s);
    return Put(*s, Present(*s, chan) ? CARD_RESULT_READY : CARD_RESULT_NOCARD);
}

s32 CARDCheckAsync(s32 chan, CARDCallback callback) {
    Slot* s;
    s32 r = Access(chan, &s);
    if (r != CARD_RESULT_READY) return r;
    // The answer comes from the slot's fault alone; no file is read.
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
        // Stops at the first file that cannot be removed. Files removed before it stay removed, so
        // a failed format can leave the card partly emptied.
        for (Entry& e : s->dir) {
            if (!e.used || !e.ours) continue;
            s32 removed = RemoveHostFile(*s, chan, e);
            if (removed != CARD_RESULT_READY) return removed;
            // Must come before the entry is reset, since it needs the entry as it was.
            FreeBlocks(*s, e);
            e = Entry();
        }
        // Reached only when every file of this game is gone, so a failed format keeps the fault.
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
    // On these errors the outputs are left unwritten.
    if (s->fault == CARD_FAULT_BROKEN) return Put(*s, CARD_RESULT_BROKEN);
    if (s->fault == CARD_FAULT_ENCODING) return Put(*s, CARD_RESULT_ENCODING);
    int files = 0;
    for (const Entry& e : s->dir)
        files += e.used ? 0 : 1;
    // Ten free blocks are reported as 10 * 8192 = 81920 bytes.
    if (bytesNotUsed) *bytesNotUsed = FreeBlockCount(*s) * CARD_SECTOR_SIZE;
    if (filesNotUsed) *filesNotUsed = files;
    return Put(*s, CARD_RESULT_READY);
}

const char* CARD_Folder(s32 chan) {
    Slot* s = GetSlot(chan);
    // The pointer refers to the slot's own string, so it must not be kept across CARDInit, which
    // replaces it.
    return s ? s->folder.c_str() : "";
}
