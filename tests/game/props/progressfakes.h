// Recording stand-ins for the calls the level's progression props make: the cutscene
// manager's play and queries, the voice-over, sound events and music, the HUD and radar, the
// autosave and the game-state machine. The linker routes each call here (the __wrap_
// definitions in progressfakes.cpp); while ProgressFakes::on is false every call runs the real
// function, so other tests of the program are not affected.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace ProgressFakes {

extern bool on;

// What the fakes answer.
struct Answers {
    int nextPlayId = 100;     // the play id the next Cutscene::Play returns
    std::set<int> active;     // play ids that are active
    bool anyActive = false;   // a cutscene nobody here started is active
    std::set<int> stopped;    // play ids that report WasStopped
    std::set<int> ending;     // play ids that report IsPlayEnding
    bool voiceActive = false; // a voice line speaks
    bool voiceHeld = false;   // every sound voice handle reports playing
};
Answers& answers();

// The calls in order, one line each: "play ID flags queue", "music TYPE", "voice FIRST-LAST",
// "queue LINE" (a queued voice line), "sound EVENT", "stop HANDLE" (a sound stopped), "hud value
// N", "slide N", "blip TYPE", "autosave", "state N".
std::vector<std::string>& log();
// How many lines of the log begin with the prefix.
int Count(const std::string& prefix);
// The lines that begin with the prefix, in order.
std::vector<std::string> Lines(const std::string& prefix);

// Recording on, answers and log fresh; Stop turns it off.
void Start();
void Stop();

} // namespace ProgressFakes
