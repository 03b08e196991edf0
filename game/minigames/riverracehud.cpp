#include <cstdlib>

#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/riverrace.h"
#include "ui/framework/uiformat.h"
#include "ui/framework/uiwidgets.h"

MiniGameHudData3ARiverRace riverRaceHudData;

namespace {

enum {
    kStringSplitAhead = 1000,
    kStringSplitBehind = 1001,
    kStringWrongWay = 1002,
    kStringLap = 1003,
};
const unsigned kLapColour = 0x80707070u;
const unsigned kAheadColour = 0x197319u;
const unsigned kBehindColour = 0x000080u;
const unsigned kWrongWayColour = 0x80000080u;

void DrawLine(Font* font, int stringId, const int* values, int count, float x, float y, int align,
              unsigned colour) {
    char text[128];
    UI_FormatInts(text, sizeof text, UI_TranslationString(stringId), values, count);
    gMiniGameDrawString(font, text, x, y, 640.0f, 512.0f, 1.0f, align, colour);
}

} // namespace

void MiniGameHudData3ARiverRace::Init() {
    MiniGameHudData::Init();
    lap = 0;
    split = 0.0f;
    splitShowTime = 0.0f;
    wrongWay = false;
}

void MiniGameHudData3ARiverRace::DrawHUD(Font* font) {
    Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    DrawTimer(font);
    const float offset = gb.gameStateData.GetScreenMode() != 0 ? -107.0f : 0.0f;
    const int shownLap = lap + 1;
    DrawLine(font, kStringLap, &shownLap, 1, 352.0f + offset, 460.0f, 4, kLapColour);
    const int time[2] = {std::abs(int(split / 60.0f)), std::abs(int(split) % 60)};
    if (time[0] + time[1] != 0) {
        float shown = splitShowTime;
        shown = shown < 0.0f ? 0.0f : (shown > 1.0f ? 1.0f : shown);
        const unsigned alpha = unsigned(128.0f * shown) << 24;
        const bool ahead = split >= 0.0f;
        DrawLine(font, ahead ? kStringSplitAhead : kStringSplitBehind, time, 2, 520.0f + offset,
                 460.0f, 4, alpha | (ahead ? kAheadColour : kBehindColour));
    }
    if (wrongWay) DrawLine(font, kStringWrongWay, nullptr, 0, 320.0f, 420.0f, 5, kWrongWayColour);
}
