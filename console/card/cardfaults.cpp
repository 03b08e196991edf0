// The faults that tests and the launcher inject: results of the next call, a card pulled or
// put back, a process killed in the middle of a host write, and the count of host writes.
#include "console/card/card.h"

#include <vector>

#include "console/card/cardinternal.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "host/host.h"

using namespace cardlib;

namespace {

// The launcher's card faults (--card-fault): slot A's card pulled at a frame or when a
// card-file write starts, and put back some frames later.
enum { kPullWaiting = 0, kPullPulled = 1, kPullOver = 2 };
struct ScheduledPull {
    int state = kPullWaiting;
    u32 pulledAt = 0;
};
std::vector<ScheduledPull> sPulls;

void PullScheduled(size_t i, const char* why) {
    sPulls[i].state = kPullPulled;
    sPulls[i].pulledAt = VI_FrameCount();
    gSlots[CARD_SLOT_A].inserted = false;
    OSReport("card: slot A pulled%s at frame %u\n", why, sPulls[i].pulledAt);
}

} // namespace

namespace cardlib {

s32 TakeInjected(Slot& s, CARDCall call) {
    s32 r = s.injected[call];
    s.injected[call] = kNoInjection;
    return r;
}

bool IoFault(const Slot& s) {
    return s.fault == CARD_FAULT_IO_ERROR;
}

bool CrashHere(Slot& s) {
    if (s.crashAfter < 0) return false;
    if (s.crashAfter-- > 0) return false;
    s.inserted = false;
    return true;
}

void ApplyScheduledPulls(u32) {
    const std::vector<HostCardFault>& faults = Host_Settings().cardFaults;
    sPulls.resize(faults.size());
    const u32 frame = VI_FrameCount();
    for (size_t i = 0; i < faults.size(); i++) {
        const HostCardFault& f = faults[i];
        if (sPulls[i].state == kPullWaiting && !f.onWrite && frame >= u32(f.frame))
            PullScheduled(i, "");
        if (sPulls[i].state == kPullPulled && f.frames > 0 &&
            frame >= sPulls[i].pulledAt + u32(f.frames)) {
            sPulls[i].state = kPullOver;
            CARD_Insert(CARD_SLOT_A);
            OSReport("card: slot A put back at frame %u\n", frame);
        }
    }
}

bool PulledForWrite(Slot& s) {
    if (&s != &gSlots[CARD_SLOT_A]) return false;
    const std::vector<HostCardFault>& faults = Host_Settings().cardFaults;
    sPulls.resize(faults.size());
    for (size_t i = 0; i < faults.size(); i++)
        if (faults[i].onWrite && sPulls[i].state == kPullWaiting) {
            PullScheduled(i, " as a write starts");
            return true;
        }
    return false;
}

} // namespace cardlib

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
