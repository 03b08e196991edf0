#include "game/cutscene/cutsceneprop.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"

void CutsceneEvents::Init() {
    *this = CutsceneEvents();
}

void CutsceneEvents::HandleEvent(const char* text, bool paused) {
    handled++;
    OSReport("CutsceneEvent: %s%s\n", text ? text : "", paused ? " (paused)" : "");
}

void CutsceneProp::Init() {
    NyxProp::Init();
    countdown = 0.0f;
    delay = 0.0f;
    armed = false;
    voiceOver = false;
    handle = -1;
    firstNumber = -1;
    onCompletion.Init();
}

bool CutsceneProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadBool("bVoiceOver", &voiceOver)) return true;
    if (line->LoadFloat("delay", &delay)) return true;
    if (line->LoadInt("CutNr", &firstNumber)) return true;
    return onCompletion.LoadLine(line, "OnCompletion");
}

void CutsceneProp::Reset() {
    OrnProp::Reset();
    countdown = delay;
    handle = -1;
}

void CutsceneProp::Resolve() {
    OrnProp::Resolve();
    onCompletion.Resolve();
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
    if (handle == -1) {
        countdown -= gUpdateTimeDelta;
        if (countdown >= 0.0f || firstNumber == -1) return;
        // Nothing to play keeps the prop armed; a refused cutscene (cutscenes off) leaves the
        // handle at -1, and the next frame asks again.
        if (voiceOver) {
            VoiceOver::Play(firstNumber, nullptr);
            handle = 1;
        } else {
            handle = Cutscene::Play(firstNumber, 0, false);
        }
        return;
    }
    bool ended = voiceOver ? !VoiceOver::IsActive() : Cutscene::IsPlayEnding(handle);
    if (!ended) return;
    handle = -1;
    armed = false;
    countdown = delay;
    onCompletion.Send();
}
