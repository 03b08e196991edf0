/*
 * Feeds queued ADPCM tracks to the audio interface, which pulls samples through a source function.
 * Queueing loads a whole file into memory; the source decodes it block by block and picks the
 * following track when the blocks run out. The queue is linked through the callers' own track
 * records, so a record must stay alive until it is removed, flushed or dropped by a shutdown.
 * DTKInit comes before any queueing, because it empties the queue as well as registering the
 * source and the poller.
 */
#include "console/dtk/dtk.h"

#include <cstdio>
#include <map>
#include <vector>

#include "console/ai/ai.h"
#include "console/dtk/adp.h"
#include "console/dtk/dtkfile.h"
#include "console/os/os.h"

namespace {

struct Playing {
    std::vector<u8> data; // whole blocks only
};

bool sInitialised = false;
DTKTrack* sFirst = nullptr; // the queue, in order
DTKTrack* sCurrent = nullptr;
std::map<DTKTrack*, Playing> sData;
u32 sState = DTK_STATE_STOP;
u32 sRepeat = DTK_MODE_NOREPEAT;
u32 sBlock = 0; // next block of the current track
s16 sDecoded[ADP_BLOCK_SAMPLES * 2];
// Next pair to hand out of sDecoded; ADP_BLOCK_SAMPLES means the buffer is used up and a block
// must be decoded first.
u32 sDecodedAt = ADP_BLOCK_SAMPLES;
ADPChannelState sLeft = {}, sRight = {};
DTKFlushCallback sFlushCallback = nullptr;
bool sFlushPending = false;

void Event(DTKTrack* t, u32 event) {
    if (t && t->callback && (t->eventMask & event)) t->callback(event);
}

void StartTrack(DTKTrack* t) {
    sCurrent = t;
    sBlock = 0;
    sDecodedAt = ADP_BLOCK_SAMPLES;
    // The predictor builds on earlier samples, so history left from another track would distort
    // the start of this one.
    sLeft = sRight = ADPChannelState{};
    Event(t, DTK_EVENT_TRACK_STARTED);
}

DTKTrack* Last() {
    DTKTrack* t = sFirst;
    while (t && t->next)
        t = t->next;
    return t;
}

// The track after the one that ended, by the repeat mode; null stops the stream.
DTKTrack* Following(DTKTrack* t) {
    if (sRepeat == DTK_MODE_REPEAT1) return t;
    if (t->next) return t->next;
    return sRepeat == DTK_MODE_ALLREPEAT ? sFirst : nullptr;
}

void Stop() {
    sState = DTK_STATE_STOP;
    AISetStreamPlayState(AI_STREAM_STOP);
}

// The audio interface's stream source: stereo samples at the stream's rate.
u32 Source(s16* out, u32 frames) {
    u32 n = 0;
    while (n < frames) {
        // Tested for each pair, since an event callback further down may stop, pause or remove the
        // track.
        if (sState != DTK_STATE_RUN || !sCurrent) break;
        if (sDecodedAt >= ADP_BLOCK_SAMPLES) {
            const std::vector<u8>& data = sData[sCurrent].data;
            // A track of 64 bytes holds two blocks: at sBlock 2 the test is 96 > 64 and the track
            // has ended. The 64-bit product cannot wrap for a long file.
            if ((sBlock + 1) * u64(ADP_BLOCK_BYTES) > data.size()) {
                DTKTrack* ended = sCurrent;
                Event(ended, DTK_EVENT_TRACK_ENDED);
                DTKTrack* next = Following(ended);
                if (!next) {
                    // Stopped before the event, so the callback already sees DTK_STATE_STOP.
                    Stop();
                    Event(ended, DTK_EVENT_PLAYBACK_STOPPED);
                    break;
                }
                StartTrack(next);
                continue;
            }
            ADP_DecodeBlock(data.data() + sBlock * ADP_BLOCK_BYTES, &sLeft, &sRight, sDecoded);
            sBlock++;
            sDecodedAt = 0;
        }
        out[n * 2] = sDecoded[sDecodedAt * 2];
        out[n * 2 + 1] = sDecoded[sDecodedAt * 2 + 1];
        sDecodedAt++;
        n++;
    }
    return n;
}

} // namespace

void DTK_Poll() {
    if (!sFlushPending) return;
    // Flag and callback are cleared before the call, so that the callback may start another flush
    // without losing it.
    sFlushPending = false;
    DTKFlushCallback cb = sFlushCallback;
    sFlushCallback = nullptr;
    if (cb) cb();
}

void DTKInit() {
    if (sInitialised) return;
    sInitialised = true;
    sFirst = sCurrent = nullptr;
    sData.clear();
    sState = DTK_STATE_STOP;
    sRepeat = DTK_MODE_NOREPEAT;
    AISetStreamSampleRate(AI_SAMPLERATE_48KHZ);
    AI_SetStreamSource(Source);
    OS_AddWaitPoller(DTK_Poll);
}

void DTKShutdown() {
    Stop();
    sFirst = sCurrent = nullptr;
    sData.clear();
    sInitialised = false;
    AI_SetStreamSource(nullptr);
}

void DTKSetInterruptFrequency(u32 samples) {
    AISetStreamTrigger(samples);
}

u32 DTKQueueTrack(const char* fileName, DTKTrack* track, u32 eventMask, DTKCallback callback) {
    if (!track || !fileName) return DTK_QUEUE_CANNOT_OPEN;
    // A record already in the queue is unlinked first, as linking it twice would corrupt the list.
    // Removal clears its next pointer, which also ends this loop. If loading then fails, the
    // record stays out of the queue.
    for (DTKTrack* t = sFirst; t; t = t->next)
        if (t == track) DTKRemoveTrack(track);
    std::vector<u8> data;
    if (!DTK_ReadWholeFile(fileName, data)) return DTK_QUEUE_CANNOT_OPEN;
    if (data.size() < ADP_BLOCK_BYTES) {
        OSReport("DTK: %s holds no whole block of streamed audio\n", fileName);
        return DTK_QUEUE_BAD_FILE;
    }
    if (data.size() % ADP_BLOCK_BYTES)
        OSReport("DTK: %s ends in a partial block, which is not played\n", fileName);
    u32 length = data.size() > 0xFFFFFFF0u ? 0xFFFFFFE0u : u32(data.size());
    // Cuts the data to whole blocks: a file of 100 bytes keeps 96 for playing, while the record's
    // length stays 100.
    data.resize(length / ADP_BLOCK_BYTES * ADP_BLOCK_BYTES);
    // The record keeps the caller's pointer, not a copy of the name.
    track->fileName = const_cast<char*>(fileName);
    track->eventMask = eventMask;
    track->callback = callback;
    track->startAddress = 0;
    track->length = length;
    track->streamError = 0;
    track->next = nullptr;
    track->prev = Last();
    if (track->prev)
        track->prev->next = track;
    else
        sFirst = track;
    sData[track].data.swap(data);
    // With no current track the new one becomes current at once, so its STARTED event comes before
    // QUEUED. Sound still waits for DTK_STATE_RUN.
    if (!sCurrent) StartTrack(track);
    Event(track, DTK_EVENT_TRACK_QUEUED);
    return DTK_QUEUE_SUCCESS;
}

u32 DTKRemoveTrack(DTKTrack* track) {
    for (DTKTrack* t = sFirst; t; t = t->next) {
        if (t != track) continue;
        if (t->prev)
            t->prev->next = t->next;
        else
            sFirst = t->next;
        if (t->next) t->next->prev = t->prev;
        // Removing the current track does not move on to its neighbour: playback stops, and a
        // later RUN begins at the head of the queue unless a newly queued track has become
        // current.
        if (sCurrent == t) {
            sCurrent = nullptr;
            if (sState == DTK_STATE_RUN || sState == DTK_STATE_PAUSE) Stop();
        }
        sData.erase(t);
        t->next = t->prev = nullptr;
        return 1;
    }
    return 0;
}

void DTKFlushTracks(DTKFlushCallback callback) {
    while (sFirst)
        DTKRemoveTrack(sFirst);
    Stop();
    // The callback waits for DTK_Poll; a second flush before that replaces it.
    sFlushCallback = callback;
    sFlushPending = true;
}

void DTKSetRepeatMode(u32 mode) {
    sRepeat = mode;
}
u32 DTKGetRepeatMode() {
    return sRepeat;
}

u32 DTKSetState(u32 state) {
    switch (state) {
    case DTK_STATE_STOP:
        Stop();
        if (sCurrent) StartTrack(sCurrent); // a stopped track starts again from its start
        break;
    case DTK_STATE_RUN:
        if (!sCurrent && sFirst) StartTrack(sFirst);
        if (!sCurrent) return sState;
        sState = DTK_STATE_RUN;
        AISetStreamPlayState(AI_STREAM_START);
        break;
    case DTK_STATE_PAUSE:
        // Only a running stream can pause. Block position and history are kept, so RUN goes on
        // with the next sample.
        if (sState == DTK_STATE_RUN) {
            sState = DTK_STATE_PAUSE;
            AISetStreamPlayState(AI_STREAM_STOP);
        }
        break;
    default:
        break;
    }
    return sState;
}

u32 DTKGetState() {
    return sState;
}

void DTKNextTrack() {
    // Ignores the repeat mode: at the end of the queue nothing happens. The play state is left as
    // it is.
    if (sCurrent && sCurrent->next) StartTrack(sCurrent->next);
}

void DTKPrevTrack() {
    if (sCurrent && sCurrent->prev) StartTrack(sCurrent->prev);
}

u32 DTKGetPosition() {
    if (!sCurrent) return 0;
    // Counts decoded blocks, so it runs ahead of the samples handed out: it reads 32 while the
    // first block is still being played.
    return sCurrent->startAddress + sBlock * ADP_BLOCK_BYTES;
}

DTKTrack* DTKGetCurrentTrack() {
    return sCurrent;
}

void DTKSetVolume(u8 left, u8 right) {
    AISetStreamVolLeft(left);
    AISetStreamVolRight(right);
}

u16 DTKGetVolume() {
    return u16(AIGetStreamVolLeft() << 8 | AIGetStreamVolRight());
}
