// Flushing and synchronisation. Drawing is finished when a back-end call returns, so the
// pipe is always idle; draw-sync tokens are delivered in order at the next flush, drawing
// wait or OS wait point, as the pipe's interrupt would deliver them after the commands
// before them.
#include <deque>

#include "console/gx/backend.h"
#include "console/gx/gxinternal.h"
#include "console/os/os.h"

static std::deque<u16> sTokens;
static u16 sLastToken = 0;
static GXDrawSyncCallback sDrawSync = nullptr;
static GXDrawDoneCallback sDrawDone = nullptr;
static bool sPollerAdded = false;

void GX_DeliverDrawSync() {
    while (!sTokens.empty()) {
        u16 token = sTokens.front();
        sTokens.pop_front();
        sLastToken = token;
        if (sDrawSync) sDrawSync(token);
    }
}

void GXSetDrawSync(u16 token) {
    if (!sPollerAdded) {
        sPollerAdded = true;
        OS_AddWaitPoller(GX_DeliverDrawSync);
    }
    sTokens.push_back(token);
}

u16 GXReadDrawSync() {
    GX_DeliverDrawSync();
    return sLastToken;
}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback cb) {
    GXDrawSyncCallback old = sDrawSync;
    sDrawSync = cb;
    return old;
}

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb) {
    GXDrawDoneCallback old = sDrawDone;
    sDrawDone = cb;
    return old;
}

void GXFlush() {
    GX_FlushBatch();
    GX_DeliverDrawSync();
}

void GXSetDrawDone() {
    GXFlush();
    if (sDrawDone) sDrawDone();
}

void GXWaitDrawDone() {
    GX_FlushBatch();
    GX_Backend()->Finish();
    GX_DeliverDrawSync();
}

void GXDrawDone() {
    GXSetDrawDone();
    GXWaitDrawDone();
}

void GXPixModeSync() {
    GX_FlushBatch();
}
void GXSetMisc(u32, u32) {}
