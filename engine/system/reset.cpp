#include "engine/system/reset.h"

#include "console/gx/gx.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "engine/system/discerr.h"
#include "engine/system/system.h"
#include "engine/input/input.h"
#include "engine/movie/video.h"
#include "engine/card/memorycard.h"
#include "engine/sound/sound.h"

DVDFileInfo seekHack;
bool seekFinished = true;
int resetState = 0;
bool bMainThreadSuspended = false;

void SeekHackFinished(s32 result, DVDFileInfo* fileInfo) {
    (void)result;
    (void)fileInfo;
    seekFinished = true;
}

bool System_AnyMemCardBusy() {
    return OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy ||
           OrnMemoryCard_GetStatus(1) == kOrnMemCardBusy;
}

// Pauses the voices and suspends the main thread, unless this function already did.
static void SuspendForDiscError(bool pauseAlways) {
    if (pauseAlways || !bMainThreadSuspended) {
        Sound_SysPauseVoices();
    }
    if (!bMainThreadSuspended) {
        OSSuspendThread(pMainThread);
        bMainThreadSuspended = true;
    }
}

// The drive works again: the error goes, and a main thread that this function or the music
// streaming suspended runs on.
static void DriveBusy() {
    DiscErr_ClearError();
    if (OSIsThreadSuspended(pMainThread) && bMainThreadSuspended) {
        Sound_SysResumeVoices();
        OSResumeThread(pMainThread);
        bMainThreadSuspended = false;
    } else if (SoundSuspendedMainThread) {
        SoundSuspendedMainThread = 0;
        OSResumeThread(pMainThread);
    }
}

static void WatchResetButton() {
    switch (resetState) {
    case 0:
        if (OSGetResetButtonState()) resetState = 1;
        break;
    case 1:
        if (OSGetResetButtonState()) break;
        resetState = 2;
        OSSuspendThread(pMainThread);
        bMainThreadSuspended = true;
        // A save in progress finishes first; the card operation steps at each wait.
        while (System_AnyMemCardBusy()) {
            OrnMemoryCard_Update();
            VIWaitForRetrace();
        }
        System_DoReset(!DVDCheckDisk(), false, soundInitialised);
    default:
        break;
    }
}

static void WatchDrive() {
    switch (DVDGetDriveStatus()) {
    case DVD_STATE_END:
        if (DVDCheckDisk()) {
            DriveBusy();
        } else if (seekFinished) {
            // Only a command makes the drive look at the disc; a seek that cannot be queued
            // (no probe file) is tried again on a later pass.
            seekFinished = false;
            if (!DVDSeekAsyncPrio(&seekHack, 0, SeekHackFinished, 2)) seekFinished = true;
        }
        break;
    case DVD_STATE_BUSY:
        DriveBusy();
        break;
    case DVD_STATE_NO_DISK:
        DiscErr_SetError(1);
        SuspendForDiscError(true);
        break;
    case DVD_STATE_COVER_OPEN:
        DiscErr_SetError(2);
        SuspendForDiscError(false);
        break;
    case DVD_STATE_WRONG_DISK:
        DiscErr_SetError(4);
        SuspendForDiscError(true);
        break;
    case DVD_STATE_RETRY:
        DiscErr_SetError(3);
        SuspendForDiscError(true);
        break;
    default:
        break;
    }
}

void System_IdleFunction(void* param) {
    (void)param;
    WatchResetButton();
    if (resetState != 2) WatchDrive();
    if (DiscErr_IsError()) {
        Input_StopAllVibration();
        DiscErr_DrawErrorString();
    }
}

void System_DoReset(bool discNotReady, bool toMenu, bool soundReady) {
    if (discNotReady) {
        VISetBlack(TRUE);
        VIFlush();
        VIWaitForRetrace();
        if (soundReady) {
            resetSoundDeinit = true;
            Sound_DeinitModule();
        }
        OSResetSystem(OS_RESET_HOTRESET, 0, toMenu ? TRUE : FALSE);
    }
    GXDrawDone();
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    // A movie playing is stopped and the movie player shut down.
    Video_DeinitModule();
    // With the disc in the drive the music stream can be stopped and flushed, so it is not
    // skipped here (resetSoundDeinit stays clear).
    if (soundReady) Sound_DeinitModule();
    OSResetSystem(OS_RESET_RESTART, 0, FALSE);
}
