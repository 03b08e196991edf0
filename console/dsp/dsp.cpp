/*
 * Stands in for the signal processor with a single mail slot: a mail sent is held until it is read
 * back as the reply, and a newer mail replaces an unread one.
 */
#include "console/dsp/dsp.h"

static bool sInitialised = false;
static bool sHalted = false;
static u32 sMail = 0;
static bool sMailWaiting = false;

void DSPInit() {
    sInitialised = true;
    sHalted = false;
    sMailWaiting = false;
}

BOOL DSPCheckInit() {
    return sInitialised ? TRUE : FALSE;
}
void DSPReset() {
    sMailWaiting = false;
    sHalted = false;
}
void DSPHalt() {
    sHalted = true;
}

void DSPSendMailToDSP(u32 mail) {
    // A halted processor drops mail until DSPInit or DSPReset.
    if (sHalted) return;
    sMail = mail;
    sMailWaiting = true;
}

u32 DSPCheckMailToDSP() {
    return 0;
} // delivered at once
u32 DSPCheckMailFromDSP() {
    return sMailWaiting ? 1u : 0u;
}

u32 DSPReadMailFromDSP() {
    sMailWaiting = false;
    return sMail;
}
