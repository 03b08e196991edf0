/*
 * Produces the game's sound on the host and paces it, in place of the console's audio interface.
 * Two callbacks, one on each retrace and one at each wait point, work out how many stereo samples
 * are due and ask AI_Produce for them. AI_Produce cuts whole mixed frames into pieces of the size
 * asked for and passes them to the WAV file and the audio device. A frame is mixed from the AX
 * voices, then the resampled stream, then the movie sound. sProduced is the running total that
 * pacing is measured against, and neither callback does anything before AIInit.
 */
#include "console/ai/ai.h"

#include <cstring>

#include "console/ax/ax.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "host/audio.h"
#include "host/host.h"

namespace {

bool sInitialised = false;
u32 sDspRate = AI_SAMPLERATE_32KHZ;
u32 sStreamRate = AI_SAMPLERATE_48KHZ;
u8 sVolLeft = 0, sVolRight = 0;
u32 sPlayState = AI_STREAM_STOP;
u32 sStreamCount = 0;
u32 sTrigger = 0;
AIStreamCallback sStreamCallback = nullptr;
AIStreamSource sSource = nullptr;
AIMovieMixer sMovieMixer = nullptr;

// Stream resampling state: position between two stream samples, 16.16.
u32 sStreamFrac = 0;
s16 sStreamPrev[2] = {0, 0};
s16 sStreamNext[2] = {0, 0};
// False makes the next MixStream fetch both ends of the interpolation afresh.
bool sStreamPrimed = false;

// Output: mixed samples not yet handed out.
s16 sPending[AX_FRAME_SAMPLES * 2];
u32 sPendingCount = 0; // stereo samples left in sPending
// Counted in stereo samples, hence the factor of 2 when indexing sPending.
u32 sPendingAt = 0;
u64 sProduced = 0;
bool sManual = false;
bool sOutputStarted = false;
u32 sRetraces = 0;
u64 sStartTime = 0;

const u32 kDeviceTarget = 2048; // stereo samples kept queued on the device (64 ms)

s16 Clamp16(s32 x) {
    return s16(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
}

// A source that runs dry yields silence, so callers may ignore the result.
bool NextStreamSample(s16* lr) {
    if (!sSource) return false;
    if (sSource(lr, 1) != 1) {
        lr[0] = lr[1] = 0;
        return false;
    }
    return true;
}

// Adds to what is already in the buffer, so the voices must have been written first.
void MixStream(s16* out) {
    if (sPlayState != AI_STREAM_START || !sSource) {
        sStreamPrimed = false;
        return;
    }
    if (!sStreamPrimed) {
        NextStreamSample(sStreamPrev);
        NextStreamSample(sStreamNext);
        sStreamFrac = 0;
        sStreamPrimed = true;
    }
    // Stream samples per output sample, 16.16.
    const u32 step = sStreamRate == AI_SAMPLERATE_48KHZ ? 0x18000u : 0x10000u;
    const s32 vl = sVolLeft, vr = sVolRight;
    for (int i = 0; i < AX_FRAME_SAMPLES; i++) {
        // The product needs 64 bits: a difference and a fraction can each come near 65535. With
        // 100 and 200 at fraction 0x8000 the result is 150.
        s32 l = sStreamPrev[0] + s32((s64(sStreamNext[0] - sStreamPrev[0]) * sStreamFrac) >> 16);
        s32 r = sStreamPrev[1] + s32((s64(sStreamNext[1] - sStreamPrev[1]) * sStreamFrac) >> 16);
        // Volume 255 leaves the sample unchanged and 0 mutes it.
        out[i * 2] = Clamp16(out[i * 2] + l * vl / 255);
        out[i * 2 + 1] = Clamp16(out[i * 2 + 1] + r * vr / 255);
        sStreamFrac += step;
        // At 48 kHz the step is 1.5, so the loop runs once, then twice, in turn: three stream
        // samples for two output samples.
        while (sStreamFrac >= 0x10000) {
            sStreamFrac -= 0x10000;
            sStreamPrev[0] = sStreamNext[0];
            sStreamPrev[1] = sStreamNext[1];
            NextStreamSample(sStreamNext);
            sStreamCount++;
            // A trigger of 0 turns this off. The count is cleared before the callback, which
            // therefore sees 0 and runs in the middle of mixing a frame.
            if (sTrigger && sStreamCount >= sTrigger) {
                sStreamCount = 0;
                if (sStreamCallback) sStreamCallback(sTrigger);
            }
        }
    }
}

void Emit(const s16* samples, u32 frames) {
    if (Host_WavIsOpen()) Host_WavWrite(samples, int(frames));
    if (Host_AudioDeviceOpen()) Host_AudioQueue(samples, int(frames));
}

// Fixed-step runs: exactly one retrace's worth of sound per retrace.
void OnRetrace(u32) {
    if (sManual || !sInitialised || !Host_Settings().fixedStep) return;
    sRetraces++;
    // The target comes from the total number of retraces, so rounding never builds up. At 32000
    // samples and 60 retraces a second the totals go 533, 1066, 1600.
    u64 target = u64(sRetraces) * AX_SAMPLE_RATE / VI_RetraceRate();
    if (target > sProduced) AI_Produce(u32(target - sProduced));
    // A window run in fixed-step goes faster than real time: keep the device's queue short.
    if (Host_AudioDeviceOpen() && Host_AudioQueuedFrames() > AX_SAMPLE_RATE / 2)
        Host_AudioClearQueue();
}

// Real-time runs: at every wait point, top the device up, or follow the time base.
void OnWait() {
    if (sManual || !sInitialised || Host_Settings().fixedStep) return;
    if (Host_AudioDeviceOpen()) {
        u32 queued = Host_AudioQueuedFrames();
        if (queued < kDeviceTarget) AI_Produce(kDeviceTarget - queued);
        return;
    }
    u64 elapsed = u64(OSGetTime()) - sStartTime;
    u64 target = elapsed * AX_SAMPLE_RATE / OS_TIMER_CLOCK;
    if (target <= sProduced) return;
    u64 missing = target - sProduced;
    if (missing > AX_SAMPLE_RATE) { // a long stall: skip ahead rather than catch up
        // The skipped part is counted as produced without being mixed. If 40000 are missing at
        // 32000 Hz, 36800 are passed over and 3200 are mixed, which lands exactly on the target.
        sProduced = target - AX_SAMPLE_RATE / 10;
        missing = AX_SAMPLE_RATE / 10;
    }
    AI_Produce(u32(missing));
}

void CloseOutput() {
    Host_WavClose();
}

// Runs once per process and AIReset does not undo it, so a second AIInit cannot register the
// callbacks twice.
void StartOutput() {
    if (sOutputStarted) return;
    sOutputStarted = true;
    const HostSettings& s = Host_Settings();
    if (!s.audioOut.empty() &&
        Host_WavOpen(s.audioOut.c_str(), AX_SAMPLE_RATE, s.audioOutFramesBefore))
        Host_AddShutdownHook(CloseOutput);
    if (!s.headless) Host_AudioOpenDevice(AX_SAMPLE_RATE);
    VI_AddRetraceListener(OnRetrace);
    OS_AddWaitPoller(OnWait);
}

} // namespace

void AIInit(u8* stack) {
    (void)stack;
    if (sInitialised) return;
    sInitialised = true;
    sDspRate = AI_SAMPLERATE_32KHZ;
    sPlayState = AI_STREAM_STOP;
    sStreamCount = 0;
    sStreamPrimed = false;
    sPendingCount = 0;
    // The retrace count, start time and produced total must restart together, since pacing
    // compares them with one another.
    sRetraces = 0;
    sStartTime = u64(OSGetTime());
    sProduced = 0;
    StartOutput();
}

BOOL AICheckInit() {
    return sInitialised ? TRUE : FALSE;
}

void AIReset() {
    sInitialised = false;
    sPlayState = AI_STREAM_STOP;
    sVolLeft = sVolRight = 0;
    sStreamPrimed = false;
}

void AISetDSPSampleRate(u32 rate) {
    sDspRate = rate;
}
u32 AIGetDSPSampleRate() {
    return sDspRate;
}
void AISetStreamSampleRate(u32 rate) {
    sStreamRate = rate;
}
u32 AIGetStreamSampleRate() {
    return sStreamRate;
}
void AISetStreamVolLeft(u8 volume) {
    sVolLeft = volume;
}
void AISetStreamVolRight(u8 volume) {
    sVolRight = volume;
}
u8 AIGetStreamVolLeft() {
    return sVolLeft;
}
u8 AIGetStreamVolRight() {
    return sVolRight;
}

// Any value other than AI_STREAM_START counts as stop. Stopping keeps the sample count but drops
// the two buffered samples.
void AISetStreamPlayState(u32 state) {
    if (state == sPlayState) return;
    sPlayState = state == AI_STREAM_START ? AI_STREAM_START : AI_STREAM_STOP;
    if (sPlayState == AI_STREAM_STOP) sStreamPrimed = false;
}

u32 AIGetStreamPlayState() {
    return sPlayState;
}
u32 AIGetStreamSampleCount() {
    return sStreamCount;
}
void AIResetStreamSampleCount() {
    sStreamCount = 0;
}
void AISetStreamTrigger(u32 count) {
    sTrigger = count;
}

AIStreamCallback AIRegisterStreamCallback(AIStreamCallback callback) {
    AIStreamCallback old = sStreamCallback;
    sStreamCallback = callback;
    return old;
}

void AI_SetStreamSource(AIStreamSource source) {
    sSource = source;
    // Keeps samples of the old source from being blended into the new one.
    sStreamPrimed = false;
}

void AI_SetMovieMixer(AIMovieMixer mixer) {
    sMovieMixer = mixer;
}

void AI_MixFrame(s16* out) {
    AX_RunFrame(out);
    MixStream(out);
    if (sMovieMixer) sMovieMixer(out);
}

// What is left of a mixed frame waits in sPending for the next call. If a frame holds 160 samples,
// asking for 533 from empty takes three whole frames and 53 of a fourth, leaving 107.
void AI_Produce(u32 frames) {
    s16 chunk[AX_FRAME_SAMPLES * 2];
    while (frames > 0) {
        if (sPendingCount == 0) {
            AI_MixFrame(sPending);
            sPendingCount = AX_FRAME_SAMPLES;
            sPendingAt = 0;
        }
        u32 n = frames < sPendingCount ? frames : sPendingCount;
        // A stereo sample is two s16 values, 4 bytes.
        memcpy(chunk, sPending + sPendingAt * 2, n * 4);
        Emit(chunk, n);
        sPendingAt += n;
        sPendingCount -= n;
        frames -= n;
        sProduced += n;
    }
}

u64 AI_FramesProduced() {
    return sProduced;
}
// While this is set both callbacks stand aside, and sound advances only when the caller runs
// AI_Produce itself.
void AI_SetManualPacing(BOOL manual) {
    sManual = manual != FALSE;
}
