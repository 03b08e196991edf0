/*
 * Streams a movie as a chain of small steps that share the one global P. THP_Poll queues reads,
 * decodes each arrived record into a free plane set and puts its sound in the ring; THP_OnRetrace
 * picks the set on display by the clock, and THP_MixAudio drains the ring. Calls go Init, Open,
 * SetBuffer, Prepare, Play; Prepare can run again after Stop with the same buffer. A failure ends
 * in THP_PLAYER_ERROR, where polling, picture clock and mixing all stand still.
 */
#include "console/thp/thpplayer.h"

#include <cmath>
#include <cstring>

#include "console/ai/ai.h"
#include "console/bigendian.h"
#include "console/ax/ax.h"
#include "console/dvd/dvd.h"
#include "console/os/os.h"
#include "console/thp/thpjpeg.h"
#include "console/vi/vi.h"

namespace {

enum { kReadBuffers = 2, kDecodeSets = 3, kAudioFramesKept = kDecodeSets + 3 };

// A buffer goes free, busy, done and back to free once decoded. A failed read leaves it busy until
// ResetPlayback.
enum ReadState { kReadFree, kReadBusy, kReadDone };
// A set goes free, queued (decoded, awaiting its time), shown, releasing (replaced, perhaps still
// being drawn) and back to free.
enum SetState { kSetFree, kSetQueued, kSetShown, kSetReleasing };

struct ReadBuffer {
    u8* data;
    u32 size;
    u32 frame; // index of the frame record it holds
    ReadState state;
};

struct DecodeSet {
    u8* y;
    u8* u;
    u8* v;
    u32 frame;
    SetState state;
};

struct Player {
    bool initialised;
    bool audioSystem;
    bool open;
    DVDFileInfo file;
    THPMovieInfo info;
    u8* buffer;
    ReadBuffer reads[kReadBuffers];
    DecodeSet sets[kDecodeSets];
    s16* ring; // stereo sound samples at the movie's rate
    // Counted in left/right pairs, not single s16 values: pair n lies at ring[2n] and ring[2n +
    // 1].
    u32 ringCapacity, ringRead, ringCount;
    s32 state;
    bool prepared, playRequested;
    // -1 plays no sound.
    s32 track;
    u32 framesRead;    // frame records whose read was queued
    u32 framesDecoded; // frame records decoded
    // Where the next record lies. A nextSize of 0 means its length is not known yet, since it
    // stands in the record before.
    u32 nextOffset, nextSize;
    ReadBuffer* inFlight;
    bool staleRead; // a read of a stopped playback is still queued on the file
    // Set by the read callback; THP_Poll turns it into the error state.
    bool readFailed;
    u32 playRetraces;
    u32 playStart; // the retrace count when the first frame went on display
    int shown;     // set on display, or -1
    f32 volume;    // 0..127
    // The step is added once per audio frame; 0 means no fade is running.
    f32 volumeTarget, volumeStep;
    // Sound resampling: position between two movie samples, 16.16.
    u32 frac;
    s16 prev[2], next[2];
    // False until prev and next hold samples of this playback.
    bool primed;
};

Player P;

// Rounds up to a multiple of 32: 33 gives 64, 64 stays 64.
u32 Round32(u32 n) {
    return (n + 31u) & ~31u;
}

// For 640 x 480 this is 307200 + 2 * 76800 = 460800 bytes.
u32 PlaneSetBytes() {
    const THPVideoInfo& v = P.info.video;
    return Round32(THP_YPlaneBytes(v.xSize, v.ySize)) +
           2 * Round32(THP_UVPlaneBytes(v.xSize, v.ySize));
}

u32 RingFrames() {
    return P.info.audioComponent >= 0 ? P.info.header.audioMaxSamples * kAudioFramesKept : 0;
}

void Fail() {
    P.state = THP_PLAYER_ERROR;
}

// Completes the read in flight. After a stop inFlight is null, so a late completion only clears
// staleRead and cannot touch the new playback's buffers.
void ReadDone(s32 result, DVDFileInfo*) {
    P.staleRead = false;
    if (!P.inFlight) return;
    // A short read counts as failed. The sign is tested first because a negative result cast to
    // u32 would look like a huge length.
    if (result < 0 || u32(result) < P.inFlight->size)
        P.readFailed = true;
    else
        P.inFlight->state = kReadDone;
    P.inFlight = nullptr;
}

bool Active() {
    return P.open && P.buffer && P.prepared &&
           (P.state == THP_PLAYER_PREPARE || P.state == THP_PLAYER_PLAY);
}

// Queues the next frame record's read into a free buffer. The record must lie inside the
// file: the drive would read zeros past its end.
void IssueRead() {
    // One read at a time: the next record's length is unknown until this one arrives. A stale read
    // may still be writing into a buffer, so it must finish first too.
    if (P.inFlight || P.staleRead || P.framesRead >= P.info.header.numFrames) return;
    ReadBuffer* rb = nullptr;
    for (ReadBuffer& r : P.reads)
        if (r.state == kReadFree) rb = rb ? rb : &r;
    if (!rb) return;
    u32 length = DVDGetLength(&P.file);
    // The offset is compared before the subtraction, so length - nextOffset cannot wrap below
    // zero.
    if (P.nextSize < 8 + 4 * P.info.numComponents || P.nextSize > P.info.header.bufSize ||
        P.nextOffset > length || P.nextSize > length - P.nextOffset) {
        Fail();
        return;
    }
    rb->size = P.nextSize;
    rb->frame = P.framesRead;
    rb->state = kReadBusy;
    // Set before the read is queued, so that ReadDone finds it however early it runs.
    P.inFlight = rb;
    if (!DVDReadAsyncPrio(&P.file, rb->data, s32(P.nextSize), s32(P.nextOffset), ReadDone, 2)) {
        P.inFlight = nullptr;
        Fail();
        return;
    }
    P.framesRead++;
    P.nextOffset += P.nextSize;
    P.nextSize = 0; // known once this record has arrived
}

// Puts decoded sound into the ring; when the ring is full the oldest samples give way, so
// that pictures never wait for the sound.
void PushSound(const THPFrameLayout& layout) {
    if (!P.ring || P.track < 0) return;
    THPAudioBlock block;
    if (!THP_ParseAudioBlock(P.info, layout.audio, layout.audioSize, u32(P.track), &block)) return;
    static s16 scratch[2][16384];
    u32 n = block.numSamples;
    u32 channels = P.info.audio.sndChannels;
    // Each channel is decoded into its own scratch row, then interleaved below; a mono track goes
    // to both sides.
    for (u32 c = 0; c < channels; c++)
        THP_DecodeAudioChannel(block, int(c), scratch[c], n, 1);
    for (u32 i = 0; i < n; i++) {
        // With capacity 4, ringRead 3 and ringCount 4, the read index wraps to 0 and the count
        // drops to 3, so the new pair lands in slot 3, the one just given up.
        if (P.ringCount == P.ringCapacity) {
            P.ringRead = (P.ringRead + 1) % P.ringCapacity;
            P.ringCount--;
        }
        u32 at = (P.ringRead + P.ringCount) % P.ringCapacity;
        P.ring[at * 2] = scratch[0][i];
        P.ring[at * 2 + 1] = scratch[channels > 1 ? 1 : 0][i];
        P.ringCount++;
    }
}

// Decodes the oldest read frame into a free plane set.
bool DecodeOne() {
    ReadBuffer* rb = nullptr;
    // Matched by frame number, not buffer order, so that frames and their sound are decoded in
    // sequence.
    for (ReadBuffer& r : P.reads)
        if (r.state == kReadDone && r.frame == P.framesDecoded) rb = &r;
    if (!rb) return false;
    DecodeSet* set = nullptr;
    for (DecodeSet& s : P.sets)
        if (s.state == kSetFree) set = set ? set : &s;
    if (!set) return false;
    THPFrameLayout layout;
    const THPVideoInfo& v = P.info.video;
    if (!THP_ParseFrame(P.info, rb->data, rb->size, &layout) ||
        !THP_DecodeJpeg(layout.video, layout.videoSize, v.xSize, v.ySize, set->y, set->u, set->v)) {
        Fail();
        return false;
    }
    // Sound enters the ring at decoding, ahead of its picture's display; the ring's six frames of
    // room cover that lead.
    PushSound(layout);
    set->frame = P.framesDecoded;
    set->state = kSetQueued;
    rb->state = kReadFree;
    P.framesDecoded++;
    return true;
}

// The record that arrived says how long the next one is.
void NoteArrivals() {
    for (ReadBuffer& r : P.reads) {
        // Only the newest record read can tell the next length, and only once: with framesRead 5
        // that is frame 4.
        if (r.state != kReadDone || r.frame + 1 != P.framesRead || P.nextSize != 0) continue;
        P.nextSize = Console_BE32(r.data);
    }
}

DecodeSet* QueuedFrame(u32 frame) {
    for (DecodeSet& s : P.sets)
        if (s.state == kSetQueued && s.frame == frame) return &s;
    return nullptr;
}

// Puts a queued set on display and moves the others on. Releasing is tested before shown; the
// other way round, the set just replaced would become free in the same pass.
void Show(DecodeSet* set) {
    for (DecodeSet& s : P.sets) {
        // A frame replaced before it was drawn is free at once; the one just drawn waits
        // for the next draw-done.
        if (s.state == kSetReleasing) s.state = kSetFree;
        if (s.state == kSetShown) s.state = kSetReleasing;
    }
    set->state = kSetShown;
    P.shown = int(set - P.sets);
}

// Returns playback to its start but keeps the state, the buffer and the volume, which callers set
// themselves. With the file open, a read in flight becomes stale and holds back new reads until it
// completes.
void ResetPlayback() {
    P.prepared = P.playRequested = false;
    if (P.inFlight && P.open) P.staleRead = true;
    P.inFlight = nullptr;
    P.readFailed = false;
    P.framesRead = P.framesDecoded = 0;
    P.playRetraces = 0;
    P.shown = -1;
    P.ringRead = P.ringCount = 0;
    P.primed = false;
    for (ReadBuffer& r : P.reads)
        r.state = kReadFree;
    for (DecodeSet& s : P.sets)
        s.state = kSetFree;
}

s16 Clamp16(s32 x) {
    return s16(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
}

// An empty ring yields silence, so a late decode is heard as a gap and not as repeated sound.
bool NextSample(s16* lr) {
    if (P.ringCount == 0) {
        lr[0] = lr[1] = 0;
        return false;
    }
    lr[0] = P.ring[P.ringRead * 2];
    lr[1] = P.ring[P.ringRead * 2 + 1];
    P.ringRead = (P.ringRead + 1) % P.ringCapacity;
    P.ringCount--;
    return true;
}

} // namespace

// A second call shuts the player down first. THPPlayerQuit withdraws only the mixer; the poller
// and listener return at once while P.initialised is false.
BOOL THPPlayerInit(s32 audioSystem) {
    if (P.initialised) THPPlayerQuit();
    memset(&P, 0, sizeof(P));
    P.initialised = true;
    P.audioSystem = audioSystem != 0;
    // After the memset 0 would name the first set, so "none" has to be set explicitly.
    P.shown = -1;
    P.volume = P.volumeTarget = 127.0f;
    P.file.slot = -1;
    OS_AddWaitPoller(THP_Poll);
    VI_AddRetraceListener(THP_OnRetrace);
    if (P.audioSystem) AI_SetMovieMixer(THP_MixAudio);
    return TRUE;
}

void THPPlayerQuit() {
    if (!P.initialised) return;
    THPPlayerClose();
    AI_SetMovieMixer(nullptr);
    P.initialised = false;
}

BOOL THPPlayerOpen(const char* fileName, BOOL onMemory) {
    if (!P.initialised || P.open) return FALSE;
    // Clears an earlier error. The buffer is dropped as well, since its layout depends on the
    // movie: THPPlayerSetBuffer is needed after each open.
    P.state = THP_PLAYER_STOP;
    P.buffer = nullptr;
    ResetPlayback();
    if (onMemory || !fileName || !DVDOpen(fileName, &P.file)) {
        Fail();
        return FALSE;
    }
    // The header and component list fit in the first kilobyte of any movie.
    u8 head[1024];
    u32 length = DVDGetLength(&P.file);
    s32 want = s32(length < sizeof(head) ? length : sizeof(head));
    s32 got = DVDReadPrio(&P.file, head, want, 0, 2);
    if (got != want || !THP_ParseInfo(head, u32(want), length, &P.info)) {
        DVDClose(&P.file);
        Fail();
        return FALSE;
    }
    P.open = true;
    return TRUE;
}

BOOL THPPlayerClose() {
    if (!P.open) return FALSE;
    DVDClose(&P.file); // drops a queued read
    // Cleared before ResetPlayback, which would otherwise mark the dropped read as stale and block
    // reads for the next movie.
    P.open = false;
    P.staleRead = false;
    P.buffer = nullptr;
    ResetPlayback();
    if (P.state != THP_PLAYER_ERROR) P.state = THP_PLAYER_STOP;
    return TRUE;
}

// Must add up the same pieces as THPPlayerSetBuffer lays out: read buffers, plane sets, then the
// ring at 4 bytes a stereo pair.
u32 THPPlayerCalcNeedMemory() {
    if (!P.open) return 0;
    return kReadBuffers * Round32(P.info.header.bufSize) + kDecodeSets * PlaneSetBytes() +
           Round32(RingFrames() * 4);
}

// Refused while prepared, even after the movie has played out, because the pieces would move under
// the playback. Every piece before the ring is a multiple of 32 bytes, so each keeps the alignment
// of `buffer`.
BOOL THPPlayerSetBuffer(u8* buffer) {
    if (!P.open || !buffer || P.prepared) return FALSE;
    P.buffer = buffer;
    u8* at = buffer;
    for (ReadBuffer& r : P.reads) {
        r.data = at;
        r.state = kReadFree;
        at += Round32(P.info.header.bufSize);
    }
    const THPVideoInfo& v = P.info.video;
    for (DecodeSet& s : P.sets) {
        s.y = at;
        s.u = s.y + Round32(THP_YPlaneBytes(v.xSize, v.ySize));
        s.v = s.u + Round32(THP_UVPlaneBytes(v.xSize, v.ySize));
        s.state = kSetFree;
        at += PlaneSetBytes();
    }
    P.ringCapacity = RingFrames();
    // A null ring makes PushSound and THP_MixAudio return early.
    P.ring = P.ringCapacity ? reinterpret_cast<s16*>(at) : nullptr;
    return TRUE;
}

BOOL THPPlayerGetVideoInfo(THPVideoInfo* info) {
    if (!P.open || !info) return FALSE;
    *info = P.info.video;
    return TRUE;
}

BOOL THPPlayerGetAudioInfo(THPAudioInfo* info) {
    if (!P.open || !info || P.info.audioComponent < 0) return FALSE;
    *info = P.info.audio;
    return TRUE;
}

f32 THPPlayerGetFrameRate() {
    return P.open ? P.info.header.frameRate : 0.0f;
}

u32 THPPlayerGetTotalFrame() {
    return P.open ? P.info.header.numFrames : 0;
}

BOOL THPPlayerPrepare(s32 frameNum, s32 playFlag, s32 audioTrack) {
    if (!P.open) return FALSE;
    if (!P.buffer) { // nowhere to read or decode: the movie cannot play
        Fail();
        return FALSE;
    }
    if (frameNum != 0 || playFlag != 0) return FALSE;
    // Also restarts a movie already playing or in error.
    ResetPlayback();
    P.prepared = true;
    bool hasTrack = P.info.audioComponent >= 0 && audioTrack >= 0 &&
                    u32(audioTrack) < P.info.audio.sndNumTracks;
    P.track = hasTrack ? audioTrack : -1;
    P.nextOffset = P.info.header.movieDataOffset;
    P.nextSize = P.info.header.firstFrameSize;
    P.state = THP_PLAYER_PREPARE;
    // Queues the first read at once, so a bad first record can already show in the return value.
    THP_Poll();
    return P.state == THP_PLAYER_ERROR ? FALSE : TRUE;
}

// Only notes the request; THP_OnRetrace makes the change to THP_PLAYER_PLAY.
BOOL THPPlayerPlay() {
    if (!P.open || !P.prepared || P.state != THP_PLAYER_PREPARE) return FALSE;
    P.playRequested = true;
    return TRUE;
}

// The movie stays open with its buffer. An error is kept, so that the caller can still see it.
void THPPlayerStop() {
    if (!P.open) return;
    ResetPlayback();
    if (P.state != THP_PLAYER_ERROR) P.state = THP_PLAYER_STOP;
}

s32 THPPlayerGetState() {
    return P.state;
}

// Rounds the time up to whole audio frames: 12 ms gives 3. From 127 to 0 in 100 ms is 20 frames of
// -6.35 each. The fade moves on only while THP_MixAudio runs in the play state.
void THPPlayerSetVolume(s32 volume, s32 time) {
    if (volume < 0) volume = 0;
    if (volume > 127) volume = 127;
    P.volumeTarget = f32(volume);
    // Audio frames of 5 ms over the fade time.
    s32 frames = time > 0 ? (time + 4) / 5 : 0;
    if (frames == 0) {
        P.volume = P.volumeTarget;
        P.volumeStep = 0.0f;
    } else {
        P.volumeStep = (P.volumeTarget - P.volume) / f32(frames);
    }
}

// The volume reached so far in a fade, rounded, not its target.
s32 THPPlayerGetVolume() {
    return s32(P.volume + 0.5f);
}

// The pointers lead into the caller's buffer, and the planes are decoded over once their set is
// free again.
BOOL THPPlayerGetDisplayedFrame(THPDisplayedFrame* frame) {
    if (!P.open || P.shown < 0 || !frame) return FALSE;
    const DecodeSet& s = P.sets[P.shown];
    frame->y = s.y;
    frame->u = s.u;
    frame->v = s.v;
    frame->frameNumber = s32(s.frame);
    return TRUE;
}

// The set on display stays as it is and can be drawn again.
void THPPlayerDrawDone() {
    for (DecodeSet& s : P.sets)
        if (s.state == kSetReleasing) s.state = kSetFree;
}

// Repeats until a pass neither decodes nor queues a read, which happens when the sets are full, a
// read is pending or the movie is all read.
void THP_Poll() {
    if (!P.initialised || !Active()) return;
    for (;;) {
        if (P.readFailed) {
            Fail();
            return;
        }
        // Must come before DecodeOne, which frees the buffer holding the next length; IssueRead
        // would then see 0 and fail.
        NoteArrivals();
        bool decoded = DecodeOne();
        if (P.state == THP_PLAYER_ERROR) return;
        u32 before = P.framesRead;
        IssueRead();
        if (P.state == THP_PLAYER_ERROR) return;
        if (!decoded && before == P.framesRead) return;
    }
}

// Starts playback once it is requested and frame 0 is decoded, then moves the display along with
// the clock.
void THP_OnRetrace(u32 retraceCount) {
    if (!P.initialised || !Active()) return;
    if (P.state == THP_PLAYER_PREPARE) {
        DecodeSet* first = QueuedFrame(0);
        if (!P.playRequested || !first) return;
        Show(first);
        P.playRetraces = 0;
        P.playStart = retraceCount;
        P.primed = false;
        P.state = THP_PLAYER_PLAY;
        return;
    }
    // Counted from the retrace count, so that retraces a slow frame let pass still count.
    P.playRetraces = retraceCount - P.playStart;
    double rate = VI_RetraceRate();
    // At 30 frames a second and 60 Hz, 5 retraces give floor(2.5) = frame 2.
    u32 target = u32(std::floor(double(P.playRetraces) * double(P.info.header.frameRate) / rate));
    // A 300-frame movie ends here at retrace 600. The last set shown stays on display.
    if (target >= P.info.header.numFrames) {
        P.state = THP_PLAYER_PLAYED;
        return;
    }
    // The newest decoded frame not later than the clock goes on display.
    for (;;) {
        u32 shownFrame = P.shown >= 0 ? P.sets[P.shown].frame : 0;
        if (shownFrame >= target) break;
        DecodeSet* next = QueuedFrame(shownFrame + 1);
        // The frame is not decoded yet: the current one stays up, and a later retrace catches up.
        if (!next) break;
        Show(next);
    }
}

// Adds to what `out` already holds, and leaves it untouched when there is nothing to play.
void THP_MixAudio(s16* out) {
    if (!P.initialised || !P.ring || P.track < 0 || P.state != THP_PLAYER_PLAY) return;
    if (!P.primed) {
        NextSample(P.prev);
        NextSample(P.next);
        P.frac = 0;
        P.primed = true;
    }
    // Movie samples per output sample, 16.16.
    u32 step = u32((u64(P.info.audio.sndFrequency) << 16) / AX_SAMPLE_RATE);
    if (P.volumeStep != 0.0f) {
        P.volume += P.volumeStep;
        // The last step may overshoot or miss by rounding, so the volume is pinned to the target
        // and the fade ends.
        if ((P.volumeStep > 0.0f && P.volume >= P.volumeTarget) ||
            (P.volumeStep < 0.0f && P.volume <= P.volumeTarget)) {
            P.volume = P.volumeTarget;
            P.volumeStep = 0.0f;
        }
    }
    s32 vol = s32(P.volume + 0.5f);
    for (int i = 0; i < AX_FRAME_SAMPLES; i++) {
        for (int c = 0; c < 2; c++) {
            // Linear interpolation: prev 100, next 200 and frac 0x4000 give 125. The product needs
            // 64 bits, as 65535 * 65535 exceeds an s32.
            s32 s = P.prev[c] + s32((s64(P.next[c] - P.prev[c]) * P.frac) >> 16);
            out[i * 2 + c] = Clamp16(out[i * 2 + c] + s * vol / 127);
        }
        P.frac += step;
        // A loop, because a movie rate above the output rate can use up several samples at once:
        // 0x8000 + 0x18000 takes two.
        while (P.frac >= 0x10000) {
            P.frac -= 0x10000;
            P.prev[0] = P.next[0];
            P.prev[1] = P.next[1];
            NextSample(P.next);
        }
    }
}
