/*
 * Emulates ARAM as one lazily mapped block of host memory and moves data with plain copies.
 * Starting a DMA or posting an ARQ request only queues it; the copy happens in AR_Poll, which
 * drains the direct transfers first and then the ARQ requests, both through Perform. Completion
 * callbacks therefore run on whichever thread of control polls, never inside the call that queued
 * the work. ARAlloc and ARFree only move a stack top and do not touch the bytes.
 */
#include "console/ar/ar.h"

#include <cstring>
#include <deque>
#include <vector>

#include "console/os/os.h"
#include "host/memory.h"

namespace {

struct Transfer {
    u32 type;
    uintptr_t mainmem;
    u32 aram;
    u32 length;
};

u8* sMemory = nullptr; // AR_SIZE bytes, mapped on first use
bool sInitialised = false;
std::deque<Transfer> sQueue;
ARCallback sCallback = nullptr;
u32 sStackTop = AR_RESERVED_SIZE;
// Caller's array, borrowed and not copied: it must outlive its use by ARAlloc and ARFree.
u32* sBlockList = nullptr;
u32 sBlockCapacity = 0;
u32 sBlockCount = 0;

// Zero pages that become resident when written: the game fills a small part of ARAM.
void EnsureMemory() {
    if (!sMemory) sMemory = static_cast<u8*>(Host_MapZeroed(AR_SIZE));
    if (!sMemory) OSPanic(__FILE__, __LINE__, "AR: cannot reserve %u bytes\n", AR_SIZE);
}

// Moves one transfer's bytes, cut at the end of ARAM.
void Perform(const Transfer& t) {
    EnsureMemory();
    if (t.aram >= AR_SIZE || t.mainmem == 0) {
        OSReport("AR: DMA to ARAM address 0x%08x outside the memory, skipped\n", t.aram);
        return;
    }
    u32 length = t.length;
    // Compared by subtraction because aram + length could wrap in 32 bits. At 0xFFFF00 with length
    // 0x200, 0x100 bytes remain and only those are copied.
    if (length > AR_SIZE - t.aram) {
        OSReport("AR: DMA of %u bytes at 0x%08x leaves the memory, cut\n", t.length, t.aram);
        length = AR_SIZE - t.aram;
    }
    u8* main = reinterpret_cast<u8*>(t.mainmem);
    // Any other type value copies out of ARAM.
    if (t.type == ARAM_DIR_MRAM_TO_ARAM)
        memcpy(sMemory + t.aram, main, length);
    else
        memcpy(main, sMemory + t.aram, length);
}

} // namespace

static void ARQ_Poll();

void AR_Poll() {
    // Each finished transfer reports through the callback current at its completion.
    while (!sQueue.empty()) {
        // Copied and popped before the callback runs, so a callback may start another DMA, which
        // this same loop then completes. The callback is called even when Perform skipped or cut
        // the transfer.
        Transfer t = sQueue.front();
        sQueue.pop_front();
        Perform(t);
        if (sCallback) sCallback();
    }
    ARQ_Poll();
}

u32 ARInit(u32* stackIndexAddr, u32 numEntries) {
    // Until ARReset, further calls ignore their arguments and keep the allocation stack.
    if (!sInitialised) {
        EnsureMemory();
        sInitialised = true;
        sStackTop = AR_RESERVED_SIZE;
        sBlockList = stackIndexAddr;
        sBlockCapacity = stackIndexAddr ? numEntries : 0;
        sBlockCount = 0;
        OS_AddWaitPoller(AR_Poll);
    }
    return AR_RESERVED_SIZE;
}

BOOL ARCheckInit() {
    return sInitialised ? TRUE : FALSE;
}

// Drops queued transfers without calling back. ARAM contents and the ARQ queues stay, and the
// stack top is rewound only by the next ARInit.
void ARReset() {
    sInitialised = false;
    sQueue.clear();
    sCallback = nullptr;
}

u32 ARGetBaseAddress() {
    return AR_RESERVED_SIZE;
}
u32 ARGetSize() {
    return AR_SIZE;
}

u32 ARAlloc(u32 length) {
    u32 address = sStackTop;
    // The top never exceeds AR_SIZE, so the subtraction cannot wrap. Returning 0 is unambiguous as
    // failure because blocks start at AR_RESERVED_SIZE.
    if (length > AR_SIZE - sStackTop) {
        OSReport("AR: ARAlloc of %u bytes does not fit\n", length);
        return 0;
    }
    sStackTop += length;
    if (sBlockList && sBlockCount < sBlockCapacity) sBlockList[sBlockCount++] = length;
    return address;
}

// Releases the most recently recorded block and returns the new top: after one 0x100 block at
// 0x4000, the top goes from 0x4100 back to 0x4000. With nothing recorded, the top and *length are
// left alone.
u32 ARFree(u32* length) {
    if (!sBlockList || sBlockCount == 0) return sStackTop;
    u32 size = sBlockList[--sBlockCount];
    sStackTop -= size;
    if (length) *length = size;
    return sStackTop;
}

void ARStartDMA(u32 type, uintptr_t mainmemAddr, u32 aramAddr, u32 length) {
    sQueue.push_back(Transfer{type, mainmemAddr, aramAddr, length});
}

u32 ARGetDMAStatus() {
    AR_Poll();
    return sQueue.empty() ? 0u : 1u;
}

ARCallback ARRegisterDMACallback(ARCallback callback) {
    ARCallback old = sCallback;
    sCallback = callback;
    return old;
}

const u8* AR_Memory() {
    EnsureMemory();
    return sMemory;
}

u8* AR_MutableMemory() {
    EnsureMemory();
    return sMemory;
}

// ---------------------------------------------------------------------------------------
// ARQ: high-priority requests go before low ones; each poll moves every queued request
// chunk by chunk (the chunk size only matters for how requests interleave).

namespace {
// Indexed by priority: 0 is low, 1 is high.
std::deque<ARQRequest*> sArqQueue[2];
u32 sChunkSize = 4096;
bool sArqInitialised = false;
} // namespace

void ARQInit() {
    if (sArqInitialised) return;
    sArqInitialised = true;
    sArqQueue[0].clear();
    sArqQueue[1].clear();
    // Registered here too, so requests complete even if ARInit was not called.
    OS_AddWaitPoller(AR_Poll);
}

void ARQReset() {
    sArqQueue[0].clear();
    sArqQueue[1].clear();
    sArqInitialised = false;
}

BOOL ARQCheckInit() {
    return sArqInitialised ? TRUE : FALSE;
}

void ARQPostRequest(ARQRequest* request, u32 owner, u32 type, u32 priority, uintptr_t source,
                    uintptr_t dest, u32 length, ARQCallback callback) {
    if (!request) return;
    request->next = nullptr;
    request->owner = owner;
    request->type = type;
    // Anything but high becomes low, which keeps the value a valid index into the two queues.
    request->priority = priority == ARQ_PRIORITY_HIGH ? ARQ_PRIORITY_HIGH : ARQ_PRIORITY_LOW;
    request->source = source;
    request->dest = dest;
    request->length = length;
    request->callback = callback;
    // The queue holds the caller's pointer, so the request must stay alive until its callback runs
    // or it is removed.
    sArqQueue[request->priority].push_back(request);
}

void ARQRemoveRequest(ARQRequest* request) {
    for (auto& q : sArqQueue)
        for (auto it = q.begin(); it != q.end(); ++it)
            if (*it == request) {
                q.erase(it);
                // Erasing invalidates the iterator, so the inner loop must end here; the other
                // queue is still searched.
                break;
            }
}

void ARQRemoveOwnerRequest(u32 owner) {
    for (auto& q : sArqQueue)
        for (auto it = q.begin(); it != q.end();)
            it = (*it)->owner == owner ? q.erase(it) : it + 1;
}

void ARQFlushQueue() {
    sArqQueue[0].clear();
    sArqQueue[1].clear();
}

void ARQSetChunkSize(u32 size) {
    // Rounds up to a multiple of 32, at least 32: 100 becomes 128.
    sChunkSize = size < 32 ? 32 : (size + 31) & ~31u;
}
u32 ARQGetChunkSize() {
    return sChunkSize;
}

static void ARQ_Poll() {
    for (int priority = 1; priority >= 0; priority--) {
        auto& q = sArqQueue[priority];
        while (!q.empty()) {
            ARQRequest* r = q.front();
            // Popped before the callback, which may therefore post the same request again. A high
            // request posted by a low one's callback waits for a later poll, since the high queue
            // has already been passed.
            q.pop_front();
            Transfer t;
            t.type = r->type;
            t.length = r->length;
            if (r->type == ARQ_TYPE_MRAM_TO_ARAM) {
                t.mainmem = r->source;
                t.aram = u32(r->dest);
            } else {
                t.mainmem = r->dest;
                t.aram = u32(r->source);
            }
            // Goes straight to Perform, so the callback from ARRegisterDMACallback is not called
            // for ARQ requests.
            Perform(t);
            if (r->callback) r->callback(reinterpret_cast<uintptr_t>(r));
        }
    }
}
