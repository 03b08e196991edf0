// What the two races share: the finish line's four start lights and their count-down, the rival's
// blip on the race radar, the order checkpoints are passed in, and the HUD's lap, split and
// wrong-way lines.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

class Font;
class OrnProp;

enum { kRaceLights = 4 }; // three red start lights and the green one

// The sub-objects of "s_zred_1", "s_zred_2", "s_zred_3" and "s_zgreen" in the finish line's
// model; -1 for each without the line, its model or the sub-object.
void Race_FindLights(OrnProp* finishLine, int lights[kRaceLights]);
// Hides the lights that exist.
void Race_HideLights(OrnProp* finishLine, const int lights[kRaceLights]);
// Lights red light i once `stateTime` reaches i + 1 seconds (sound 381) and the green one at
// 4 seconds (sound 382), each sound at the finish line. Absent lights are skipped.
void Race_CountDownLights(OrnProp* finishLine, const int lights[kRaceLights], float stateTime);
// The rival on the race radar: its position and its facing (the negated Z row).
void Race_RegisterRival(const OrnProp* rival);

// The checkpoints a racer has flagged among the first `count`.
int Race_Touched(const u8* flags, int count);
// Whether checkpoint i counts for a racer with these flags: the first while the racer has none
// (or to close a lap once the last is flagged), any other only right after the one before it.
bool Race_Passes(const u8* flags, int i, int count);
// A lap as a slot of the three-lap time tables, held to 0 .. laps - 1.
int Race_LapSlot(int lap, int laps);

// The HUD lines under the race clock. The split shows only when its whole minutes and seconds
// are not both 0, green while the hero leads; with `fadeIn` it fades in over its first half
// second as well as out over its last second.
struct RaceHudLines {
    int lap; // from 0
    float split;
    float splitShowTime;
    bool wrongWay;
};
void Race_DrawHudLines(Font* font, const RaceHudLines& lines, bool fadeIn);
// The split's opacity, 0 to 1, at `showTime` seconds left of its four.
float Race_SplitFade(float showTime, bool fadeIn);
