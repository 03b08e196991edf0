// NyxSoundProp: waits until its event can start near the listener, plays it through a sound
// player placed at the prop, and pauses for a random time between plays.
#include "engine/sound/nyxsoundprop.h"

#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/globals.h"
#include "engine/sound/nyxsound.h"

// Lines still to be skipped after a "dummySphere" line. Props load one at a time, so one
// counter serves them all; Init clears it.
static int sDummySphereLines = 0;

void NyxSoundPropDescriptor::Init() {
    OrnPropDescriptor::Init();
    box = BoundingVolume{{-5.0f, -5.0f, -5.0f}, 8.660254f, {10.0f, 10.0f, 10.0f}, 0};
    boundingVolume = &box;
}

void NyxSoundProp::Init() {
    OrnProp::Init();
    state = kWaitingToStart;
    soundEvent = 0;
    timer = 0.0f;
    minDelay = 0.0f;
    maxDelay = 0.0f;
    player.Init(0.5f);
    ownMatrix.SetIdentity();
    matrix = &ownMatrix;
    sDummySphereLines = 0;
}

bool NyxSoundProp::LoadLine(OrnIniLine* line) {
    // The two lines after "dummySphere" describe an editor sphere; nothing reads them.
    if (sDummySphereLines > 0) {
        sDummySphereLines--;
        return true;
    }
    if (OrnProp::LoadLine(line)) return true;
    const char* name = nullptr;
    if (line->LoadString("sound", &name)) {
        if (name && name[0] == '*') name++;
        soundEvent = NyxSound_ResolveSound(name);
        return true;
    }
    if (line->IsField("dummySphere")) {
        sDummySphereLines = 2;
        return true;
    }
    if (line->LoadFloat("minDelay", &minDelay)) return true;
    if (line->LoadFloat("maxDelay", &maxDelay)) return true;
    return false;
}

void NyxSoundProp::LoadDone() {
    OrnProp::LoadDone();
    ownMatrix = loadInfo.matrix;
}

void NyxSoundProp::Deinit() {
    OrnProp::Deinit();
    NyxSound_Stop(&player.voice);
}

void NyxSoundProp::Reset() {
    OrnProp::Reset();
    NyxSound_Stop(&player.voice);
    timer = 0.0f;
    state = kWaitingToStart;
}

void NyxSoundProp::Update() {
    switch (state) {
    case kWaitingToStart:
        // Out of range the player starts nothing; a new delay is drawn every frame.
        player.Update(soundEvent, false, true, this, nullptr, 0, -1);
        timer = OrnRand_Float(minDelay, maxDelay);
        if (player.voice != 0) state = kPlaying;
        break;
    case kPlaying:
        player.Update(soundEvent, false, true, this, nullptr, 0, -1);
        if (player.voice == 0 || !NyxSound_IsVoicePlaying(player.voice)) {
            player.voice = 0;
            state = kPausing;
        }
        break;
    case kPausing:
        timer -= gUpdateTimeDelta;
        if (timer <= 0.0f) state = kWaitingToStart;
        break;
    default:
        break;
    }
}

void NyxSoundProp::Message(OrnMessage* message) {
    if (message && message->id == kMsgStopUpdate) {
        NyxSound_Stop(&player.voice);
        state = kWaitingToStart;
    }
    OrnProp::Message(message);
}
