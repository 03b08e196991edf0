/*
 * Runs and draws a minigame's clock, its best time and the blink of a new record. EnableTimer
 * starts the clock and fetches the stored best time, Update advances it, and WinGame either
 * reports a slower win at once or starts the blink. While the blink lasts Update holds the time
 * still, then stores it and sends the win, so a record delays message 85. The drawing functions
 * all end in gMiniGameDrawString.
 */
#include <cmath>
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/minigame.h"

// The three tables share one index: entry 1 is button 5, drawn as character 135 at scale 1.5.
const int ButtonTypes[kPromptButtonTypes] = {4, 5, 6, 7};
const int ButtonTypesChar[kPromptButtonTypes] = {133, 135, 136, 134};
const float ButtonScales[kPromptButtonTypes] = {1.0f, 1.5f, 1.0f, 1.0f};

namespace {

float DrawWithFont(Font* font, const char* text, float x, float y, float width, float height,
                   float scale, int align, unsigned colour) {
    return font ? font->DrawString2dWrapped(text, x, y, width, height, scale, align, colour) : 0.0f;
}

const float kRecordBlink = 5.0f; // seconds a record blinks before it is stored
const float kRecordShown = 4.0f; // seconds into the blink when the best time changes
const float kBlinkPeriod = 0.2f; // one blink: shown while above half of it
const unsigned kTimeColour = 0x808080;
const unsigned kBestColour = 0x800040;
enum { kLabelTime = 1004, kLabelBest = 1005 };

void DrawPiece(const char* text, float x, float y, int align, unsigned colour) {
    // Callers give y relative to 256, so the clock's 60 lands at 316.
    gMiniGameDrawString(gb.frontEndFont, text, x, y + 256.0f, 640.0f, 512.0f, 1.0f, align, colour);
}

const char* Translated(int label) {
    const char* text =
        label >= 0 && label < gNmbrOfStrings ? gpTranslation_StringArray[label] : nullptr;
    return text ? text : "";
}

} // namespace

float (*gMiniGameDrawString)(Font* font, const char* text, float x, float y, float width,
                             float height, float scale, int align, unsigned colour) = DrawWithFont;

void MiniGameHudData::Init() {
    timerOn = false;
    time = 0.0f;
    bestTime = 0.0f;
    recordTime = -1.0f;
    blinkTime = 0.0f;
}

void MiniGameHudData::EnableTimer(int type) {
    timerOn = true;
    bestTime = gb.gameStateData.GetMinigameBestTime(type);
    time = 0.0f;
    recordTime = -1.0f;
    // Outside a record Update leaves this alone, so the full period keeps the clock steadily lit;
    // at 0 DrawTimer would hide it.
    blinkTime = kBlinkPeriod;
}

void MiniGameHudData::Update() {
    const float dt = gUpdateTimeDelta;
    if (recordTime < 0.0f) {
        if (timerOn) time += dt;
        return;
    }
    blinkTime -= dt;
    if (blinkTime < 0.0f) blinkTime = kBlinkPeriod;
    recordTime += dt;
    if (recordTime < kRecordBlink) return;
    recordTime = -1.0f;
    timerOn = false;
    // Without a current minigame there is no record to store it under, and nobody to tell.
    MiniGame* manager = gb.miniGame;
    if (!manager || !manager->current) return;
    // Stored before the win is sent, so its handlers already read the new record.
    gb.gameStateData.SetMinigameBestTime(manager->GetType(), time);
    MiniGame_SendCurrent(kMsgMiniGameWin);
}

void MiniGameHudData::WinGame() {
    recordTime = -1.0f;
    // No stored time, or an equal one, counts as a record. The timer stays on, as DrawTimer needs
    // it during the blink.
    if (bestTime == 0.0f || time <= bestTime) {
        recordTime = 0.0f;
        return;
    }
    timerOn = false;
    MiniGame_SendCurrent(kMsgMiniGameWin);
}

void MiniGameHudData::DrawHUD(Font* font) {
    DrawTimer(font);
}

void MiniGameHudData::DrawTimer(Font*) {
    if (!timerOn || time <= 0.0f) return;
    float fade = 1.0f;
    if (recordTime >= 0.0f) fade = std::fmax(0.0f, (kRecordBlink - recordTime) / kRecordBlink);
    // Alpha fills the top byte above the 24-bit colour: 2.5 s into the blink the fade is 0.5 and
    // alpha is 64.
    const unsigned alpha = unsigned(int(128.0f * fade)) << 24;
    if (blinkTime > 0.1f) {
        // A time of 83.5 gives 1 minute, 23 seconds and 30 sixtieths.
        const int whole = int(time);
        MiniGame_DrawTime(kLabelTime, std::abs(int(time / 60.0f)), std::abs(whole % 60),
                          int(60.0f * (time - float(whole))), 60.0f, alpha + kTimeColour);
    }
    // Changes the shown value for the blink's last second; Update stores it when the blink ends.
    if (recordTime >= kRecordShown) bestTime = time;
    if (bestTime > 0.0f) {
        const int whole = int(bestTime);
        MiniGame_DrawTime(kLabelBest, std::abs(int(bestTime / 60.0f)), std::abs(whole % 60),
                          int(60.0f * (bestTime - float(whole))), 40.0f, alpha + kBestColour);
    }
}

void MiniGame_DrawDigit(int value, float x, float y, unsigned colour) {
    char text[16];
    snprintf(text, sizeof text, "%d", value / 10);
    DrawPiece(text, x, y, 1, colour);
    snprintf(text, sizeof text, "%d", value - 10 * (value / 10));
    DrawPiece(text, x + 14.0f, y, 1, colour);
}

void MiniGame_DrawTime(int label, int minutes, int seconds, int sixtieths, float y,
                       unsigned colour) {
    // Character cells are 14 apart: digits at 292 and 306, a colon at 320, the next digits from
    // 334.
    MiniGame_DrawDigit(minutes, 292.0f, y, colour);
    MiniGame_DrawDigit(seconds, 334.0f, y, colour);
    MiniGame_DrawDigit(sixtieths, 376.0f, y, colour);
    DrawPiece(Translated(label), 542.0f, y, 0, colour);
    DrawPiece(":", 320.0f, y, 1, colour);
    DrawPiece(":", 362.0f, y, 1, colour);
}
