// Recording stand-ins for the calls the level's progression props and the bosses make: the
// cutscene manager's play and queries, the voice-over, sound events and music, the HUD and
// radar, the pad's rumble, the autosave and the game-state machine. The linker routes each call
// here (the __wrap_ definitions in progressfakes.cpp); while ProgressFakes::on is false every
// call runs the real function, so other tests of the program are not affected.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace ProgressFakes {

extern bool on;
// While on too, the bosses' calls are faked as well: the cutscene queries IsPlaying,
// IsPlayStarting and IsEnding, StopAll and the play by name, the voice-over's Play, PlayQueue and
// Stop, and the pad's rumble. Stop clears it.
extern bool scripted;

// What the fakes answer.
struct Answers {
    int nextPlayId = 100;     // the play id the next Cutscene::Play returns
    std::set<int> active;     // play ids that are active
    bool anyActive = false;   // a cutscene nobody here started is active
    std::set<int> stopped;    // play ids that report WasStopped
    std::set<int> ending;     // play ids that report IsPlayEnding
    std::set<int> starting;   // play ids that report IsPlayStarting
    std::set<int> closing;    // play ids that report IsEnding (their last frames)
    bool voiceActive = false; // a voice line speaks
    bool voiceHeld = false;   // every sound voice handle reports playing
    // The 3-D sounds started get voices of their own (1000 up), which the mixer reports playing
    // until they are stopped; otherwise each gets -1, which the mixer does not know.
    bool ownVoices = false;
    // The radar's own AddBlip answers (the blip table fills as in the game).
    bool realRadar = false;
};
Answers& answers();

// The calls in order, one line each: "play ID flags queue", "play NAME flags queue",
// "cutscene stop all", "music TYPE", "voice FIRST-LAST", "voice play LINE", "voice queue LINE",
// "voice stop", "sound EVENT", "stop HANDLE" (a sound stopped), "mixer stop EVENT" (an own voice
// stopped), "rumble PAD STRENGTH STRENGTH SECONDS PATTERN LAST" (the numbers to two places),
// "hud value N", "slide N", "blip TYPE", "cutscene stop" (the current one ends: every one
// asked to play is inactive then),
// "autosave", "state N". A cutscene asked to play is active until the test ends it; "cutscene
// stop all" ends every one. "voice queue" is noted whenever the fakes are on, the other voice,
// rumble and cutscene lines only while `scripted` is set.
std::vector<std::string>& log();
// Each sound event started at a place, with its volume and range as the caller gave them.
struct SoundCall {
    int event;
    float x, y, z; // where it plays (0 when no place was given)
    int volume;    // -1: the event's own
    float range;   // 0: the event's own
};
std::vector<SoundCall>& sounds();
// How many lines of the log begin with the prefix.
int Count(const std::string& prefix);
// The lines that begin with the prefix, in order.
std::vector<std::string> Lines(const std::string& prefix);

// Each volume the mixer is asked to give a playing 3-D voice (with `ownVoices`), with the event
// the voice was started for.
struct VolumeCall {
    int event;
    int volume; // -1: unchanged
};
std::vector<VolumeCall>& volumes();

// Recording on, answers and log fresh; Stop turns it off.
void Start();
void Stop();

} // namespace ProgressFakes
