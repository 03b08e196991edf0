// Music streamed from the disc by the disc-track streamer: one track at a time, optionally
// repeating, with a fade at the start and end of each track.
#include <cstdio>
#include <cstring>

#include "console/ai/ai.h"
#include "console/dtk/dtk.h"
#include "console/dvd/dvd.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "engine/sound/soundinternal.h"

static char musicTrackName[32];
static char sMusicPath[32];
static DTKTrack musicDataStructure;
static volatile u8 bTracksFlushed = 0;

// Bytes of stream over which a track fades in at its start and out at its end.
static const u32 kMusicFadeBytes = 109716;
// The longest a wait for the streamer may take before it is given up (ten seconds).
static const int kMusicWaitLimit = 600;

static void DTK_FlushCallback() {
    bTracksFlushed = 1;
}

static void SendStreamVolume() {
    float v = float(musicVolume) * musicMasterVolumeMultiplier * musicFadeVolumeMultiplier;
    u8 b = v <= 0.0f ? 0 : v >= 255.0f ? 255 : u8(int(v));
    AISetStreamVolLeft(b);
    AISetStreamVolRight(b);
}

// One pass of a suspending wait: the main thread gives the idle loop a retrace, as it would
// while suspended, and the idle loop's resume finds it running.
static void SuspendPass() {
    SoundSuspendedMainThread = 1;
    OS_WaitPoint();
    VI_WaitOneRetrace();
}

static void WaitWhileBusy(bool suspending) {
    for (int i = 0; DTKGetState() == DTK_STATE_BUSY; i++) {
        if (i >= kMusicWaitLimit) {
            OSReport("Sound: the music streamer stayed busy; going on\n");
            return;
        }
        if (suspending)
            SuspendPass();
        else
            OS_RunWaitPollers();
    }
}

static void FlushAndWait() {
    bTracksFlushed = 0;
    DTKFlushTracks(DTK_FlushCallback);
    for (int i = 0; !bTracksFlushed; i++) {
        if (i >= kMusicWaitLimit) {
            OSReport("Sound: the music streamer did not report its flush; going on\n");
            return;
        }
        OS_WaitPoint();
        if (!bTracksFlushed) VI_WaitOneRetrace();
    }
}

void Sound_MusicInit() {
    musicVolume = 255;
    musicFadeVolumeMultiplier = 1.0f;
    bTracksFlushed = 0;
    musicTrackName[0] = '\0';
    memset(&musicDataStructure, 0, sizeof(musicDataStructure));
}

void Sound_MusicPlay(const char* name, bool loop) {
    if (!name) name = "";
    snprintf(musicTrackName, sizeof(musicTrackName), "%s", name);
    // A name too long for the path buffer is refused rather than cut to another file's name.
    int n = snprintf(sMusicPath, sizeof(sMusicPath), "music/%s.adp", name);
    bool fits = n > 0 && n < int(sizeof(sMusicPath));
    if (!fits) OSReport("Sound: music track name \"%s\" is too long\n", name);
    DTKSetRepeatMode(loop ? DTK_MODE_REPEAT1 : DTK_MODE_NOREPEAT);
    WaitWhileBusy(true);
    DTKSetState(DTK_STATE_STOP);
    WaitWhileBusy(true);
    for (int i = 0; musicDataStructure.streamError && i < kMusicWaitLimit; i++)
        SuspendPass();
    FlushAndWait();
    WaitWhileBusy(true);
    if (!fits) return;
    if (DTKQueueTrack(sMusicPath, &musicDataStructure, 0, nullptr) != DTK_QUEUE_SUCCESS) return;
    WaitWhileBusy(false);
    DTKSetState(DTK_STATE_RUN);
}

void Sound_MusicStop() {
    WaitWhileBusy(true);
    DTKSetState(DTK_STATE_STOP);
}

void Sound_MusicPause(bool pause) {
    WaitWhileBusy(false);
    u32 state = DTKGetState();
    if (pause && state == DTK_STATE_RUN)
        DTKSetState(DTK_STATE_PAUSE);
    else if (!pause && state == DTK_STATE_PAUSE)
        DTKSetState(DTK_STATE_RUN);
}

bool Sound_MusicIsPlaying() {
    u32 state = DTKGetState();
    return state == DTK_STATE_RUN || state == DTK_STATE_PAUSE;
}

void Sound_MusicSetVolume(u8 volume) {
    musicVolume = volume;
    SendStreamVolume();
}

u8 Sound_MusicGetVolume() {
    return musicVolume;
}

void Sound_MusicUpdateFade() {
    if (DTKGetState() != DTK_STATE_RUN) return;
    s64 p = DTKGetPosition();
    s64 s = musicDataStructure.startAddress;
    s64 e = s + musicDataStructure.length;
    if (p > e - s64(kMusicFadeBytes)) {
        musicFadeVolumeMultiplier -= 0.0166667f;
        if (musicFadeVolumeMultiplier < 0.0f) musicFadeVolumeMultiplier = 0.0f;
    } else if (p < s + s64(kMusicFadeBytes)) {
        musicFadeVolumeMultiplier += 0.0166667f;
        if (musicFadeVolumeMultiplier > 1.0f) musicFadeVolumeMultiplier = 1.0f;
    }
    SendStreamVolume();
}

// Stops and flushes the stream at shut-down, unless the disc is gone or the reset path
// asked to skip it.
void Sound_MusicShutdown() {
    bool skip = resetSoundDeinit || !DVDCheckDisk();
    resetSoundDeinit = false;
    if (skip) return;
    WaitWhileBusy(false);
    DTKSetState(DTK_STATE_STOP);
    WaitWhileBusy(false);
    FlushAndWait();
    bTracksFlushed = 0;
}

// Tests look at the track the streamer was given.
const DTKTrack* Sound_MusicTrack() {
    return &musicDataStructure;
}
const char* Sound_MusicTrackName() {
    return musicTrackName;
}
