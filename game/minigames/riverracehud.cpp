/*
 * Holds the figures that the race writes and the HUD draws: Init clears them for a new race, and
 * DrawHUD prints the timer, then the lap and split.
 */
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "game/minigames/racecourse.h"
#include "game/minigames/riverrace.h"

MiniGameHudData3ARiverRace riverRaceHudData;

void MiniGameHudData3ARiverRace::Init() {
    MiniGameHudData::Init();
    lap = 0;
    split = 0.0f;
    splitShowTime = 0.0f;
    wrongWay = false;
}

// The river race's split has no fade-in.
void MiniGameHudData3ARiverRace::DrawHUD(Font* font) {
    Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    DrawTimer(font);
    Race_DrawHudLines(font, RaceHudLines{lap, split, splitShowTime, wrongWay}, false);
}
