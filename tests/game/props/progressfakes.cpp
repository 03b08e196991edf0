#include "tests/game/props/progressfakes.h"

#include "engine/core/math/vector.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "tests/game/linkfakes.h"

namespace ProgressFakes {

bool on = false;

Answers& answers() {
    static Answers a;
    return a;
}

std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}

int Count(const std::string& prefix) {
    return int(Lines(prefix).size());
}

std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log())
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

void Start() {
    answers() = Answers{};
    log().clear();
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

void Stop() {
    on = false;
    LinkFakes::hooks.playLevelMusic = nullptr;
    LinkFakes::hooks.hudSlideOn = nullptr;
    LinkFakes::hooks.hudUpdateValue = nullptr;
}

} // namespace ProgressFakes

using ProgressFakes::answers;
using ProgressFakes::log;
using ProgressFakes::on;

// The cutscene manager's own rules for switched-off cutscenes stay in force: with the
// development switch, the real calls answer.
static bool Faking() {
    return on && !gb.cutscenesOff;
}

extern "C" {
int __real__ZN8Cutscene4PlayEiib(int id, int flags, bool queueOnly);
bool __real__ZN8Cutscene8IsActiveEi(int id);
bool __real__ZN8Cutscene10WasStoppedEi(int id);
bool __real__ZN8Cutscene12IsPlayEndingEi(int id);
bool __real__ZN9VoiceOver8IsActiveEv();
void __real__ZN9VoiceOver12PlayRndRangeEiiP10OrnVector3PiPj(int first, int last,
                                                            OrnVector3* position, int* lastId,
                                                            unsigned* usedMask);
int __real__Z15NyxSound_Play3diPK10OrnVector3jiff(int index, const OrnVector3* pos, unsigned mask,
                                                  int volume, float unused, float range);
void __real__ZN9VoiceOver9PlayQueueEiP10OrnVector3(int id, OrnVector3* position);
void __real__Z13NyxSound_StopPi(int* handle);
bool __real__Z23NyxSound_IsVoicePlayingi(int handle);
void __real__Z17Autosave_Activatev();
void __real__ZN16GameStateMachine11SwitchStateEijj(GameStateMachine* self, int state,
                                                   unsigned flags, unsigned colour);
int __real__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(BlipTypes type, OrnProp* prop,
                                                          bool tutorial);

int __wrap__ZN8Cutscene4PlayEiib(int id, int flags, bool queueOnly) {
    if (!Faking()) return __real__ZN8Cutscene4PlayEiib(id, flags, queueOnly);
    log().push_back("play " + std::to_string(id) + " " + std::to_string(flags) + " " +
                    (queueOnly ? "queue" : "now"));
    int playId = answers().nextPlayId++;
    answers().active.insert(playId);
    return playId;
}
bool __wrap__ZN8Cutscene8IsActiveEi(int id) {
    if (!Faking()) return __real__ZN8Cutscene8IsActiveEi(id);
    if (id == -1) return answers().anyActive || !answers().active.empty();
    return answers().active.count(id) != 0;
}
bool __wrap__ZN8Cutscene10WasStoppedEi(int id) {
    if (!Faking()) return __real__ZN8Cutscene10WasStoppedEi(id);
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
int __wrap__Z15NyxSound_Play3diPK10OrnVector3jiff(int index, const OrnVector3* pos, unsigned mask,
                                                  int volume, float unused, float range) {
    if (!on)
        return __real__Z15NyxSound_Play3diPK10OrnVector3jiff(index, pos, mask, volume, unused,
                                                             range);
    log().push_back("sound " + std::to_string(index));
    return -1;
}
void __wrap__ZN9VoiceOver9PlayQueueEiP10OrnVector3(int id, OrnVector3* position) {
    if (!on) {
        __real__ZN9VoiceOver9PlayQueueEiP10OrnVector3(id, position);
        return;
    }
    log().push_back("queue " + std::to_string(id) + (position ? " at" : ""));
}
void __wrap__Z13NyxSound_StopPi(int* handle) {
    if (!on) {
        __real__Z13NyxSound_StopPi(handle);
        return;
    }
    if (!handle) return;
    if (*handle != 0) log().push_back("stop " + std::to_string(*handle));
    *handle = 0;
}
bool __wrap__Z23NyxSound_IsVoicePlayingi(int handle) {
    if (!on) return __real__Z23NyxSound_IsVoicePlayingi(handle);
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
    log().push_back("state " + std::to_string(state) + " " + std::to_string(flags) + " " +
                    std::to_string(colour));
}
int __wrap__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(BlipTypes type, OrnProp* prop,
                                                          bool tutorial) {
    if (!on) return __real__Z22FrontEnd_Radar_AddBlip9BlipTypesP7OrnPropb(type, prop, tutorial);
    log().push_back("blip " + std::to_string(type));
    return 0;
}
}
