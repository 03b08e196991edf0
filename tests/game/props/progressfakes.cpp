/*
 * Each wrapped call first tests a switch: when its fake is off it forwards to the real function,
 * otherwise it appends a line to a shared log or answers from the shared Answers. Start clears
 * that state and hooks music and the HUD through LinkFakes; a test then sets answers, runs game
 * code and reads the log with Count or Lines. Playing a cutscene adds its id to the active set
 * that later queries read. 3-D sounds can likewise get voices that the mixer calls find again by
 * handle. Stop drops the hooks and both switches.
 */
#include "tests/game/props/progressfakes.h"

#include <cstdio>

#include "engine/core/math/vector.h"
#include "engine/input/rumble.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "tests/game/linkfakes.h"

namespace ProgressFakes {

bool on = false;
// Start leaves this as it is and Stop clears it, so a test that needs the wider set of fakes must
// set it itself.
bool scripted = false;

Answers& answers() {
    static Answers a;
    return a;
}

std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}

std::vector<SoundCall>& sounds() {
    static std::vector<SoundCall> s;
    return s;
}

std::vector<VolumeCall>& volumes() {
    static std::vector<VolumeCall> v;
    return v;
}

// The event each own voice was started for, and whether it still plays.
struct OwnVoice {
    int event;
    bool playing;
};
// A handle is an index into this list plus kFirstOwnVoice, so entries are never removed one by
// one: that would shift the handles already given out.
static std::vector<OwnVoice>& ownVoices() {
    static std::vector<OwnVoice> v;
    return v;
}
const int kFirstOwnVoice = 1000;
// With three voices started, 1002 gives the third, while 1003 and -1 give null. The pointer is
// good until the next voice is added, since the vector may then move its entries.
static OwnVoice* Own(int handle) {
    const int i = handle - kFirstOwnVoice;
    return i >= 0 && i < int(ownVoices().size()) ? &ownVoices()[size_t(i)] : nullptr;
}

int Count(const std::string& prefix) {
    return int(Lines(prefix).size());
}

// The match is on plain text, not whole words: "cutscene stop" also finds "cutscene stop all", and
// "slide 8" would find "slide 80". End the prefix with a space where a longer number could follow.
// An empty prefix returns the whole log.
std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log())
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// Play ids begin at 100 again and own voices at 1000, so a test can rely on exact numbers whatever
// ran before it.
void Start() {
    answers() = Answers{};
    log().clear();
    sounds().clear();
    volumes().clear();
    ownVoices().clear();
    on = true;
    // The music goes through the link fakes' own wrapper.
    LinkFakes::hooks.playLevelMusic = [](int type, float, float, int) {
        log().push_back("music " + std::to_string(type));
    };
    // So do the HUD's calls.
    LinkFakes::hooks.hudSlideOn = [](HudSliders id, bool) {
        log().push_back("slide " + std::to_string(int(id)));
    };
    LinkFakes::hooks.hudUpdateValue = [](HudSliders id) {
        log().push_back("hud value " + std::to_string(int(id)));
    };
}

// The log, sounds and answers stay readable after this; the next Start clears them.
void Stop() {
    on = false;
    scripted = false;
    LinkFakes::hooks.playLevelMusic = nullptr;
    LinkFakes::hooks.hudSlideOn = nullptr;
    LinkFakes::hooks.hudUpdateValue = nullptr;
}

} // namespace ProgressFakes

using ProgressFakes::answers;
using ProgressFakes::log;
using ProgressFakes::on;
using ProgressFakes::Own;
using ProgressFakes::ownVoices;
using ProgressFakes::volumes;

// The cutscene manager's own rules for switched-off cutscenes stay in force: with the
// development switch, the real calls answer.
static bool Faking() {
    // The development switch is read at each call, so a test can flip it midway and the next
    // cutscene call follows it.
    return on && !gb.cutscenesOff;
}
// The calls only the boss tests fake.
static bool FakingCutscenes() {
    return Faking() && ProgressFakes::scripted;
}
// Leaves the cutscene switch out: the voice and rumble calls that use this stay faked even with
// cutscenes off.
static bool FakingPad() {
    return on && ProgressFakes::scripted;
}

extern "C" {
// These names follow the linker's wrap option: a call to a wrapped symbol goes to __wrap_ plus its
// mangled name, and __real_ plus that name reaches the original. C linkage keeps the names from
// being mangled a second time. The compiler can't check these declarations against the real
// functions, so a changed parameter or return type must be carried over here by hand, in both the
// name and the signature.
int __real__ZN8Cutscene4PlayEiib(int id, int flags, bool queueOnly);
int __real__ZN8Cutscene4PlayEPKcib(const char* name, int flags, bool queueOnly);
bool __real__ZN8Cutscene9IsPlayingEi(int id);
bool __real__ZN8Cutscene14IsPlayStartingEi(int id);
bool __real__ZN8Cutscene8IsEndingEi(int id);
void __real__ZN8Cutscene7StopAllEv();
void __real__ZN8Cutscene4StopEv();
void __real__ZN9VoiceOver4PlayEiP10OrnVector3(int line, OrnVector3* position);
void __real__ZN9VoiceOver9PlayQueueEiP10OrnVector3(int line, OrnVector3* position);
void __real__ZN9VoiceOver4StopEv();
void __real__Z14OrnRumble_Playifffcf(InputDevices pad, float motor, float pulse, float duration,
                                     char pattern, float last);
bool __real__ZN8Cutscene8IsActiveEi(int id);
bool __real__ZN8Cutscene10WasStoppedEi(int id);
bool __real__ZN8Cutscene12IsPlayEndingEi(int id);
bool __real__ZN9VoiceOver8IsActiveEv();
void __real__ZN9VoiceOver12PlayRndRangeEiiP10OrnVector3PiPj(int first, int last,
                                                            OrnVector3* position, int* lastId,
                                                            unsigned* usedMask);
int __real__Z15NyxSound_Play3diPK10OrnVector3jiff(int index, const OrnVector3* pos, unsigned mask,
                                                  int volume, float unused, float range);
void __real__Z13NyxSound_StopPi(int* handle);
bool __real__Z20Sound_IsVoicePlayingi(int handle);
void __real__Z10Sound_Stopi(int handle);
void __real__Z14Sound_Update3diiPKf(int handle, int volume, const float* position);
bool __real__Z23NyxSound_IsVoicePlayingi(int handle);
void __real__Z17Autosave_Activatev();
// SwitchState is a non-static member, so its hidden this pointer arrives as an ordinary first
// argument.
void __real__ZN16GameStateMachine11SwitchStateEijj(GameStateMachine* self, int state,
                                                   unsigned flags, unsigned colour);
int __real__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(BlipTypes type, OrnProp* prop,
                                                          bool tutorial);

// After Start, playing id 7 with flags 0 and queueOnly false logs "play 7 0 now", returns 100 and
// makes 100 active; the next play returns 101. A play that is just queued counts as active at once
// too.
static int Played(const std::string& what, int flags, bool queueOnly) {
    log().push_back("play " + what + " " + std::to_string(flags) + " " +
                    (queueOnly ? "queue" : "now"));
    int playId = answers().nextPlayId++;
    answers().active.insert(playId);
    return playId;
}
// An id of -1 asks whether the set holds anything at all; any other id must be in it.
static bool Answer(const std::set<int>& ids, int id) {
    return id == -1 ? !ids.empty() : ids.count(id) != 0;
}
int __wrap__ZN8Cutscene4PlayEiib(int id, int flags, bool queueOnly) {
    if (!Faking()) return __real__ZN8Cutscene4PlayEiib(id, flags, queueOnly);
    return Played(std::to_string(id), flags, queueOnly);
}
int __wrap__ZN8Cutscene4PlayEPKcib(const char* name, int flags, bool queueOnly) {
    if (!FakingCutscenes()) return __real__ZN8Cutscene4PlayEPKcib(name, flags, queueOnly);
    // Building a std::string from a null pointer is undefined, so a null name is logged as a fixed
    // word.
    return Played(name ? name : "(none)", flags, queueOnly);
}
bool __wrap__ZN8Cutscene9IsPlayingEi(int id) {
    if (!FakingCutscenes()) return __real__ZN8Cutscene9IsPlayingEi(id);
    return Answer(answers().active, id);
}
bool __wrap__ZN8Cutscene14IsPlayStartingEi(int id) {
    if (!FakingCutscenes()) return __real__ZN8Cutscene14IsPlayStartingEi(id);
    return Answer(answers().starting, id);
}
bool __wrap__ZN8Cutscene8IsEndingEi(int id) {
    if (!FakingCutscenes()) return __real__ZN8Cutscene8IsEndingEi(id);
    return Answer(answers().closing, id);
}
// Empties the active set alone; ids a test put in starting, closing, ending or stopped keep
// answering true until the test removes them.
void __wrap__ZN8Cutscene7StopAllEv() {
    if (!FakingCutscenes()) {
        __real__ZN8Cutscene7StopAllEv();
        return;
    }
    log().push_back("cutscene stop all");
    answers().active.clear();
    answers().anyActive = false;
}
// Needs no scripted flag, unlike StopAll. The ended ids don't move to the stopped set; a test that
// wants WasStopped to report them adds them itself.
void __wrap__ZN8Cutscene4StopEv() {
    if (!Faking()) {
        __real__ZN8Cutscene4StopEv();
        return;
    }
    log().push_back("cutscene stop");
    answers().active.clear();
    answers().anyActive = false;
}
bool __wrap__ZN8Cutscene8IsActiveEi(int id) {
    if (!Faking()) return __real__ZN8Cutscene8IsActiveEi(id);
    // anyActive counts just for this general question. With it set and no ids active, IsActive(-1)
    // is true but IsActive(100) is false, and a faked IsPlaying(-1) is false as well, since that
    // reads the set alone.
    if (id == -1) return answers().anyActive || !answers().active.empty();
    return answers().active.count(id) != 0;
}
bool __wrap__ZN8Cutscene10WasStoppedEi(int id) {
    if (!Faking()) return __real__ZN8Cutscene10WasStoppedEi(id);
    // Here -1 has no special meaning; it is looked up like any other id.
    return answers().stopped.count(id) != 0;
}
bool __wrap__ZN8Cutscene12IsPlayEndingEi(int id) {
    if (!Faking()) return __real__ZN8Cutscene12IsPlayEndingEi(id);
    return answers().ending.count(id) != 0;
}
bool __wrap__ZN9VoiceOver8IsActiveEv() {
    if (!on) return __real__ZN9VoiceOver8IsActiveEv();
    return answers().voiceActive;
}
// No line is picked, so lastId and usedMask keep the caller's values. Code that reads them
// afterwards sees no change.
void __wrap__ZN9VoiceOver12PlayRndRangeEiiP10OrnVector3PiPj(int first, int last,
                                                            OrnVector3* position, int* lastId,
                                                            unsigned* usedMask) {
    if (!on) {
        __real__ZN9VoiceOver12PlayRndRangeEiiP10OrnVector3PiPj(first, last, position, lastId,
                                                               usedMask);
        return;
    }
    log().push_back("voice " + std::to_string(first) + "-" + std::to_string(last) +
                    (position ? " at" : ""));
}
void __wrap__ZN9VoiceOver4PlayEiP10OrnVector3(int line, OrnVector3* position) {
    if (!FakingPad()) {
        __real__ZN9VoiceOver4PlayEiP10OrnVector3(line, position);
        return;
    }
    log().push_back("voice play " + std::to_string(line) + (position ? " at" : ""));
}
// Queued lines are noted whenever the fakes are on: the placed hint props queue theirs too.
void __wrap__ZN9VoiceOver9PlayQueueEiP10OrnVector3(int line, OrnVector3* position) {
    if (!on) {
        __real__ZN9VoiceOver9PlayQueueEiP10OrnVector3(line, position);
        return;
    }
    log().push_back("voice queue " + std::to_string(line) + (position ? " at" : ""));
}
void __wrap__ZN9VoiceOver4StopEv() {
    if (!FakingPad()) {
        __real__ZN9VoiceOver4StopEv();
        return;
    }
    log().push_back("voice stop");
}
void __wrap__Z14OrnRumble_Playifffcf(InputDevices pad, float motor, float pulse, float duration,
                                     char pattern, float last) {
    if (!FakingPad()) {
        __real__Z14OrnRumble_Playifffcf(pad, motor, pulse, duration, pattern, last);
        return;
    }
    char line[96];
    // The pattern is a char, so it is cast to print as a number. The size limit cuts off an
    // overlong line rather than writing past the buffer.
    snprintf(line, sizeof line, "rumble %d %.2f %.2f %.2f %d %.2f", int(pad), motor, pulse,
             duration, int(pattern), last);
    log().push_back(line);
}
int __wrap__Z15NyxSound_Play3diPK10OrnVector3jiff(int index, const OrnVector3* pos, unsigned mask,
                                                  int volume, float unused, float range) {
    if (!on)
        return __real__Z15NyxSound_Play3diPK10OrnVector3jiff(index, pos, mask, volume, unused,
                                                             range);
    log().push_back("sound " + std::to_string(index));
    ProgressFakes::sounds().push_back(
        {index, pos ? pos->x : 0.0f, pos ? pos->y : 0.0f, pos ? pos->z : 0.0f, volume, range});
    // The call is already logged by now, so a sound shows up in both records whether or not it
    // gets a voice.
    if (!answers().ownVoices) return -1;
    ownVoices().push_back({index, true});
    // The voice was added just above, so its index is the size less one: the first sound after
    // Start returns 1000, the second 1001.
    return ProgressFakes::kFirstOwnVoice + int(ownVoices().size()) - 1;
}
// Handles that aren't own voices go to the real mixer even while the fakes are on, including the
// -1 given when ownVoices is off. Stop and the 3-D update below do the same.
bool __wrap__Z20Sound_IsVoicePlayingi(int handle) {
    if (on && Own(handle)) return Own(handle)->playing;
    return __real__Z20Sound_IsVoicePlayingi(handle);
}
void __wrap__Z10Sound_Stopi(int handle) {
    if (!on || !Own(handle)) {
        __real__Z10Sound_Stopi(handle);
        return;
    }
    // The log names the event rather than the handle, so tests needn't know the order in which
    // voices started.
    log().push_back("mixer stop " + std::to_string(Own(handle)->event));
    Own(handle)->playing = false;
}
void __wrap__Z14Sound_Update3diiPKf(int handle, int volume, const float* position) {
    if (!on || !Own(handle)) {
        __real__Z14Sound_Update3diiPKf(handle, volume, position);
        return;
    }
    // The position isn't recorded, and a voice already stopped is still noted.
    volumes().push_back({Own(handle)->event, volume});
}
void __wrap__Z13NyxSound_StopPi(int* handle) {
    if (!on) {
        __real__Z13NyxSound_StopPi(handle);
        return;
    }
    if (!handle) return;
    // Zero means no sound here, so stopping twice through the same variable logs once: the first
    // call sets it to 0. A handle of -1 isn't zero and does log "stop -1".
    if (*handle != 0) log().push_back("stop " + std::to_string(*handle));
    *handle = 0;
}
bool __wrap__Z23NyxSound_IsVoicePlayingi(int handle) {
    if (!on) return __real__Z23NyxSound_IsVoicePlayingi(handle);
    // The handle is ignored: one flag answers for all voices on this path, separate from the
    // per-voice state behind Sound_IsVoicePlaying.
    return answers().voiceHeld;
}
void __wrap__Z17Autosave_Activatev() {
    if (!on) {
        __real__Z17Autosave_Activatev();
        return;
    }
    log().push_back("autosave");
}
void __wrap__ZN16GameStateMachine11SwitchStateEijj(GameStateMachine* self, int state,
                                                   unsigned flags, unsigned colour) {
    if (!on) {
        __real__ZN16GameStateMachine11SwitchStateEijj(self, state, flags, colour);
        return;
    }
    // Flags and colour are written in decimal, so a test that compares the whole line must convert
    // hexadecimal values.
    log().push_back("state " + std::to_string(state) + " " + std::to_string(flags) + " " +
                    std::to_string(colour));
}
int __wrap__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(BlipTypes type, OrnProp* prop,
                                                          bool tutorial) {
    if (!on) return __real__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(type, prop, tutorial);
    log().push_back("blip " + std::to_string(type));
    // The blip is logged before this choice, so tests can count blips either way. Without
    // realRadar the caller gets 0 and the real blip table isn't touched.
    if (answers().realRadar)
        return __real__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(type, prop, tutorial);
    return 0;
}
}
