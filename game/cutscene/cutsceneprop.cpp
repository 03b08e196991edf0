/*
 * Waits for the arming message, counts a delay down by frame time, then starts a cutscene or a
 * voice line and polls it until it ends. Update does nothing while disarmed; the handle tells
 * waiting (-1) from running, so one function starts the play on one frame and watches it on later
 * ones. Completion returns the prop to its waiting state, ready to be armed again.
 */
#include "game/cutscene/cutsceneprop.h"

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"

void CutsceneProp::Init() {
    NyxProp::Init();
    countdown = 0.0f;
    delay = 0.0f;
    armed = false;
    windowed = false;
    voiceOver = false;
    canSkip = true;
    handle = -1;
    warpHero = false;
    warpPos = OrnVector3(0.0f, 0.0f, 0.0f);
    warpYaw = 0.0f;
    firstNumber = -1;
    repeatNumber = -1;
    globalNumber = -1;
    onCompletion.Init();
    onActivation.Init();
    playOnce.Init();
}

bool CutsceneProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (playOnce.LoadLine(*line)) return true;
    if (line->LoadBool("bCanSkip", &canSkip)) return true;
    if (line->LoadBool("bVoiceOver", &voiceOver)) return true;
    if (line->LoadBool("bWindowed", &windowed)) return true;
    if (line->LoadFloat("delay", &delay)) return true;
    if (line->LoadInt("CutNr", &firstNumber)) return true;
    if (line->LoadInt("CutNr2", &repeatNumber)) return true;
    if (line->LoadInt("GlobalNr", &globalNumber)) return true;
    if (line->LoadBool("bWarpDorvin", &warpHero)) return true;
    if (line->LoadVector3("WarpPos", &warpPos)) return true;
    if (line->LoadFloat("WarpYaw", &warpYaw)) return true;
    if (onCompletion.LoadLine(line, "OnCompletion")) return true;
    return onActivation.LoadLine(line, "OnActivation");
}

void CutsceneProp::LoadDone() {
    OrnProp::LoadDone();
}

void CutsceneProp::Reset() {
    OrnProp::Reset();
    // Init zeroes the countdown, so a loaded delay reaches it only here and in Complete.
    countdown = delay;
    handle = -1;
}

void CutsceneProp::Resolve() {
    OrnProp::Resolve();
    onCompletion.Resolve();
    onActivation.Resolve();
}

void CutsceneProp::Message(OrnMessage* message) {
    if (message && message->id == kMsgActivate)
        armed = true;
    else
        NyxProp::Message(message);
}

void CutsceneProp::Update() {
    if (!armed) return;
    NyxProp::Update();
    if (voiceOver)
        UpdateVoiceOver();
    else
        UpdateCutscene();
}

// With a delay of 0.05 and frames of 0.02 the third call is the first to return true. The value
// then stays below 0 until reloaded, so a refused play is tried again on each frame.
bool CutsceneProp::CountedDown() {
    countdown -= gUpdateTimeDelta;
    return countdown < 0.0f;
}

// The state is put back before the event goes out, so an OnCompletion that arms this same prop
// again is not undone here.
void CutsceneProp::Complete() {
    handle = -1;
    armed = false;
    countdown = delay;
    onCompletion.Send();
}

void CutsceneProp::UpdateCutscene() {
    if (handle == -1) {
        if (!CountedDown()) return;
        int flags = (windowed ? CSF_WINDOWED : 0) | (canSkip ? 0 : CSF_NOSKIP);
        // A refused play (cutscenes off) leaves the handle at -1: the next frame decides again.
        // With nothing to play on a first play the prop stays armed.
        if (playOnce.TestAndPlay()) {
            if (globalNumber != -1)
                handle = Cutscene::Play(globalNumber, flags | CSF_GLOBAL, false);
            else if (firstNumber != -1)
                handle = Cutscene::Play(firstNumber, flags, false);
        } else if (repeatNumber != -1) {
            handle = Cutscene::Play(repeatNumber, flags, false);
        } else {
            armed = false;
        }
        return;
    }
    if (Cutscene::IsPlayStarting(handle)) onActivation.Send();
    if (!Cutscene::IsPlayEnding(handle)) return;
    Complete();
    // Only a full-screen cutscene moves the hero, and only after OnCompletion has been sent.
    if (!windowed && warpHero) {
        Hero_Warp(warpPos, warpYaw);
        Companion_Restart();
    }
}

void CutsceneProp::UpdateVoiceOver() {
    if (handle == -1) {
        if (!CountedDown()) return;
        int number = -1;
        if (playOnce.TestAndPlay())
            number = firstNumber;
        else if (repeatNumber != -1)
            number = repeatNumber;
        else
            armed = false;
        if (number == -1) return;
        // A line that does not start (voice-over off, or something else speaking) still
        // counts as running: it completes on the next frame.
        onActivation.Send();
        VoiceOver::Play(number, nullptr);
        handle = 1;
        return;
    }
    // No id is kept for a voice line: the 1 in the handle only marks it as started, and its end is
    // read from the player as a whole.
    if (!VoiceOver::IsActive()) Complete();
}
