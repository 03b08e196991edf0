/*
 * Gives a lap race its start lights, its checkpoint order and its HUD lines, as free functions
 * that keep no state of their own: flags, light indices and times belong to the caller. The
 * indices come from Race_FindLights and are then handed to the hiding and the count-down, which
 * needs the lights hidden beforehand. Checkpoint progress is read from a racer's flag bytes, and
 * the HUD lines are formatted from a small record of lap, split and warning.
 */
#include "game/minigames/racecourse.h"

#include <cstdlib>

#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/scene/prop.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/hud/radar.h"
#include "game/minigames/minigame.h"
#include "ui/framework/uiformat.h"
#include "ui/framework/uiwidgets.h"

namespace {

const char* const kLightNames[kRaceLights] = {"s_zred_1", "s_zred_2", "s_zred_3", "s_zgreen"};
const int kSoundRedLight = 381;
const int kSoundGreenLight = 382;

enum {
    kStringSplitAhead = 1000,
    kStringSplitBehind = 1001,
    kStringWrongWay = 1002,
    kStringLap = 1003,
};
const unsigned kLapColour = 0x80707070u;
// The split colours leave the top byte clear, since Race_DrawHudLines ORs the fading alpha into
// it; the other two carry a fixed 0x80.
const unsigned kAheadColour = 0x197319u;
const unsigned kBehindColour = 0x000080u;
const unsigned kWrongWayColour = 0x80000080u;
const float kFadeInFrom = 3.5f;

void DrawLine(Font* font, int stringId, const int* values, int count, float x, float y, int align,
              unsigned colour) {
    char text[128];
    UI_FormatInts(text, sizeof text, UI_TranslationString(stringId), values, count);
    gMiniGameDrawString(font, text, x, y, 640.0f, 512.0f, 1.0f, align, colour);
}

float Unit(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

void Race_FindLights(OrnProp* finishLine, int lights[kRaceLights]) {
    Model* model = finishLine ? finishLine->model : nullptr;
    for (int i = 0; i < kRaceLights; i++)
        lights[i] = model ? model->GetSubObjectIndex(kLightNames[i]) : -1;
}

void Race_HideLights(OrnProp* finishLine, const int lights[kRaceLights]) {
    Model* model = finishLine ? finishLine->model : nullptr;
    if (!model) return;
    for (int i = 0; i < kRaceLights; i++)
        if (lights[i] >= 0) model->EnableSubObject(lights[i], false);
}

void Race_CountDownLights(OrnProp* finishLine, const int lights[kRaceLights], float stateTime) {
    Model* model = finishLine ? finishLine->model : nullptr;
    if (!model) return;
    for (int i = 0; i < kRaceLights; i++) {
        const int light = lights[i];
        // The sub-object's enabled state doubles as the record that its sound was played, so a
        // light sounds once. At 2.5 seconds lights 0 and 1 are on and light 2 waits for 3.
        if (light < 0 || stateTime < float(i + 1) || model->IsSubObjectEnabled(light)) continue;
        model->EnableSubObject(light, true);
        const OrnVector3 at = finishLine->matrix ? finishLine->matrix->GetTranslation()
                                                 : OrnVector3(0.0f, 0.0f, 0.0f);
        NyxSound_Play3d(i < kRaceLights - 1 ? kSoundRedLight : kSoundGreenLight, &at, 0, -1, 0.0f,
                        0.0f);
    }
}

void Race_RegisterRival(const OrnProp* rival) {
    if (!rival || !rival->matrix) return;
    FrontEnd_Radar_RegisterVehiclePos(rival->matrix->GetTranslation(),
                                      rival->matrix->GetZAxis() * -1.0f);
}

int Race_Touched(const u8* flags, int count) {
    int n = 0;
    for (int i = 0; i < count; i++)
        n += flags[i] != 0;
    return n;
}

bool Race_Passes(const u8* flags, int i, int count) {
    if (flags[i] && i != 0) return false;
    if (i == 0 && Race_Touched(flags, count) == 0) return true;
    // With four checkpoints, i = 2 needs flag 1 and i = 0 needs flag (0 + 4 - 1) % 4 = 3, the last
    // one.
    return flags[(i + count - 1) % count] != 0;
}

// A lap counter that has reached `laps` still gets a valid slot: of three laps, lap 3 maps to slot
// 2.
int Race_LapSlot(int lap, int laps) {
    return lap < 0 ? 0 : (lap >= laps ? laps - 1 : lap);
}

float Race_SplitFade(float showTime, bool fadeIn) {
    // `showTime` counts down, so 3.75 is a quarter second into the four and gives 1 - 2 * 0.25 =
    // 0.5.
    if (fadeIn && showTime > kFadeInFrom) return Unit(1.0f - 2.0f * (showTime - kFadeInFrom));
    return Unit(showTime);
}

void Race_DrawHudLines(Font* font, const RaceHudLines& lines, bool fadeIn) {
    const float offset = gb.gameStateData.GetScreenMode() != 0 ? -107.0f : 0.0f;
    const int shownLap = lines.lap + 1;
    DrawLine(font, kStringLap, &shownLap, 1, 352.0f + offset, 460.0f, 4, kLapColour);
    // The sign is dropped here and told by text and colour instead: -75.5 gives 1 and 15, while
    // -0.6 gives 0 and 0 and draws nothing.
    const int time[2] = {std::abs(int(lines.split / 60.0f)), std::abs(int(lines.split) % 60)};
    if (time[0] + time[1] != 0) {
        const unsigned alpha = unsigned(128.0f * Race_SplitFade(lines.splitShowTime, fadeIn)) << 24;
        const bool ahead = lines.split >= 0.0f;
        DrawLine(font, ahead ? kStringSplitAhead : kStringSplitBehind, time, 2, 520.0f + offset,
                 460.0f, 4, alpha | (ahead ? kAheadColour : kBehindColour));
    }
    if (lines.wrongWay)
        DrawLine(font, kStringWrongWay, nullptr, 0, 320.0f, 420.0f, 5, kWrongWayColour);
}
