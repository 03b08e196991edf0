/*
 * Runs the rising button prompts and draws them with the rest of the HUD. ButtonsAdd fills the
 * ring with four passes of one random sequence; ButtonsUpdate then moves the prompts, picks the
 * one to answer, hands it to TestPrompt and turns a miss into a timed penalty that ends in
 * RestartStage or a lost game. The outcome is left in stageDone and failed for the caller to read.
 * Drawing feeds back into the rules' data: DrawPrompt sets the targetScale that ButtonsUpdate
 * moves scale toward, so prompts grow and shrink only while both are running.
 */
#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/input/controls.h"
#include "engine/input/nyxinput.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/buttonpress.h"

MiniGameHudData6AButtonPress buttonHudData;

namespace {

const float kStartT = 1.0f;
const float kPassGap = 1.5625f;   // t between the passes of a stage
const float kPromptGap = 0.3125f; // t between prompts, plus up to kPromptJitter
const float kPromptJitter = 0.125f;
const float kEarlyT = 0.9f;       // the first tenth of a unit tests nothing
const float kTestedT = 0.5f;      // prompts below the middle of the lower half are tested
const float kDemoAnswerT = -0.5f; // where the demonstration answers its prompts
const float kComboSeconds = 0.2f;
const float kPenaltySeconds = 2.0f;
const float kScaleRate = 2.0f;
const float kSlideSpeed = 640.0f;
const int kPairPercent = 40;
const int kAnswerSound = 373;
const int kMissSound = 374;
const float kLastAnswerPitch = 1.2f;
const unsigned kFailingColour = 0x800000FF;
const unsigned kUnwantedColour = 0x80202020;
const unsigned kColumnColour = 0x80080706;
const unsigned kHitZoneColour = 0x80202020;
enum { kPanel = 0, kBrackets = 1, kChanceLeft = 2, kChanceUsed = 3 };

// The glyphs of a prompt in a diamond round its centre: Y above, A below, B left, X right.
const float kGlyphOffset[kPromptButtonTypes][2] = {{0, -24}, {0, 24}, {-24, 0}, {24, 0}};

NyxInput* ActiveInput() {
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

// True only on the update where the button goes down, so a button kept held from one prompt does
// not answer the next.
bool NewlyPressed(const NyxInput* in, int button) {
    return in && in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

bool Held(const NyxInput* in, int button) {
    return in && in->current[button] != 0.0f;
}

void Flat(float left, float top, float right, float bottom, unsigned colour) {
    Blitter_UntexturedImage r{left, top, right, bottom, 0.1f, colour};
    r.Draw(1);
}

void Image(Material* material, float left, float top, float right, float bottom, float u0,
           float u1) {
    if (!material) return;
    material->Use();
    Blitter_Image r{left, top, right, bottom, 0.1f, u0, 0.0f, u1, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}};
    r.Draw(1, 1.0f);
}

// A colour word's three colour channels divided by four, its alpha kept.
unsigned Dimmed(unsigned colour) {
    // The mask drops the bits that the shift carries down from the neighbouring channel:
    // 0x80808080 becomes 0x80202020.
    return (colour & 0xFF000000u) | ((colour >> 2) & 0x003F3F3Fu);
}

bool TraceOn() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}

} // namespace

void MiniGameHudData6AButtonPress::Init() {
    MiniGameHudData::Init();
}

// Counts from the oldest live prompt. While added is at most 40 that is slot i itself; with added
// at 45 the oldest would be slot 5. With an empty ring there is no valid i, so callers check
// Live() first.
ButtonData& MiniGameHudData6AButtonPress::Ring(int i) {
    const unsigned n = unsigned(Live());
    return ring[(added - n + unsigned(i)) % kButtonPressRing];
}

// Empties the ring, which makes ButtonsUpdate return at once until ButtonsAdd has run. The
// starting values give 4 passes of 5, or 20 prompts, each crossing the 0.8 units of the hit zone
// in 1.2 seconds.
void MiniGameHudData6AButtonPress::ButtonsInit() {
    added = 0;
    failed = stageDone = false;
    current = -1;
    count = 5;
    interval = 1.5f;
}

void MiniGameHudData6AButtonPress::TracePrompt(const ButtonData& prompt) const {
    if (!TraceOn()) return;
    OSReport("buttons: stage %d misses %d prompt %d %.4f interval %.2f at %.3f\n", stage, misses,
             prompt.mask, double(prompt.t), double(interval), double(gb.levelTime));
}

void MiniGameHudData6AButtonPress::ButtonsAdd() {
    added = 0;
    failing = failed = stageDone = false;
    current = -1;
    float t = kStartT;
    int previousMask = 0;
    // Four passes have to fit the ring of 40, so a pass is held to 10 prompts; beyond that the
    // copies below would overwrite the first pass they read from.
    const int passLength = std::clamp(count, 0, kButtonPressRing / 4);
    auto write = [&](int mask) {
        ButtonData& p = ring[added % kButtonPressRing];
        p = ButtonData{false, 320.0f, t, 1.0f, 1.0f, 0.0f, 0, mask};
        added++;
        TracePrompt(p);
        t += kPromptGap + OrnRand_Float(0.0f, kPromptJitter);
    };
    for (int i = 0; i < passLength; i++) {
        const bool pair = OrnRand_Int(0, 100) < kPairPercent;
        int mask = 0;
        do {
            const int a = OrnRand_Int(0, kPromptButtonTypes);
            int b = OrnRand_Int(0, kPromptButtonTypes);
            // Five draws at most for a second button that differs from the first; then the next
            // one in the table is taken, so a pair cannot collapse into a single button.
            for (int draws = 1; b == a && draws < 5; draws++)
                b = OrnRand_Int(0, kPromptButtonTypes);
            if (b == a) b = (a + 1) % kPromptButtonTypes;
            mask = 1 << a;
            if (pair) mask |= 1 << b;
        } while (mask == previousMask);
        previousMask = mask;
        write(mask);
    }
    // Later passes copy the first pass's masks but draw fresh jitter, so the buttons repeat while
    // their spacing varies a little.
    for (int pass = 1; pass < 4; pass++) {
        t += kPassGap;
        for (int i = 0; i < passLength; i++)
            write(ring[i].mask);
    }
}

// Replays the same prompts rather than drawing new ones. One shift applies to them all, so the
// spacing survives: with the oldest at -0.6, everything moves down by 1.6. The misses are kept,
// since they decide when the game is lost.
void MiniGameHudData6AButtonPress::RestartStage() {
    current = -1;
    failing = failed = stageDone = false;
    const int n = Live();
    if (n == 0) return;
    const float shift = kStartT - Ring(0).t;
    for (int i = 0; i < n; i++) {
        ButtonData& p = Ring(i);
        p.pressed = false;
        p.comboTimer = 0.0f;
        p.gotBits = 0;
        p.x = 320.0f;
        p.t += shift;
        TracePrompt(p);
    }
}

bool MiniGameHudData6AButtonPress::TestPrompt(int i, bool pressedAny, bool* answered) {
    ButtonData& p = Ring(i);
    const NyxInput* in = ActiveInput();
    // Only prompts that have risen to 0.5 get here, so presses before the first one does cost
    // nothing. Answered prompts still count, which makes a stray press between two prompts a miss.
    if (i != current) {
        // A press with nothing to answer.
        if (pressedAny && current == -1 && !stageDone) failed = true;
        return true;
    }
    if (p.comboTimer > 0.0f) {
        p.comboTimer -= gUpdateTimeDelta;
        if (p.comboTimer <= 0.0f) {
            p.comboTimer = 0.0f;
            failed = true; // the pair's second button came too late
        }
    }
    if (!pressedAny) {
        if (!p.IsActive()) failed = true; // let through the hit zone
        return true;
    }
    int first = -1, second = -1;
    for (int k = 0; k < kPromptButtonTypes; k++) {
        if (!(p.mask & (1 << k))) continue;
        if (first < 0)
            first = k;
        else if (second < 0)
            second = k;
    }
    int held = 0;
    for (int k = 0; k < kPromptButtonTypes; k++) {
        const int button = ButtonTypes[k];
        if (NewlyPressed(in, button)) {
            if (k != first && k != second) {
                failed = true;
                break;
            }
            p.gotBits |= k == first ? 1 : 2;
            // Only the first button starts the timer; the second does not extend it. A single
            // prompt starts it too, but is complete in the same call.
            if (p.comboTimer == 0.0f) p.comboTimer = kComboSeconds;
        }
        if (Held(in, button)) held++;
    }
    // For mask 5 the wanted buttons are 0 and 2: pressing 2 gives gotBits 2, then 0 makes it 3 and
    // the pair is complete. The held count covers all the prompt buttons, so a pair fails both
    // when its first button was let go and when a third is down.
    const int complete = second < 0 ? 1 : 3;
    if (p.gotBits != complete) return true;
    // Both of a pair held as it completes.
    if (second >= 0 && held != 2) {
        failed = true;
        return false;
    }
    p.pressed = true;
    current = -1;
    *answered = true;
    const int voice = NyxSound_Play(kAnswerSound, 0, -1);
    if (i == Live() - 1) {
        stageDone = true;
        NyxSound_SetPitch(voice, kLastAnswerPitch);
    }
    return true;
}

void MiniGameHudData6AButtonPress::ButtonsUpdate(bool demo) {
    const int n = Live();
    if (n == 0) return;
    const float dt = gUpdateTimeDelta;
    // Scheme 0 while prompts exist: the logical buttons are the pad's Y, A, B and X.
    Controls_SetDefaultMapping();
    const NyxInput* in = ActiveInput();
    bool early = Ring(0).t > kEarlyT;
    bool pressedAny = false;
    for (int button : ButtonTypes)
        pressedAny = pressedAny || NewlyPressed(in, button);
    // Taken before the walk, so that a miss found in this update starts a penalty, and one already
    // running is only counted down.
    const bool wasFailing = failing;
    bool demoAnswers = false;
    if (demo) {
        // The demonstration answers its prompts by itself and never fails.
        current = 0;
        // The demonstration just scrolls until its oldest prompt reaches the middle of the hit
        // zone, then marks all prompts as answered in one update. From 1 to -0.5 at an interval of
        // 1.5 that takes 2.25 seconds.
        if (Ring(0).t >= kDemoAnswerT)
            early = true;
        else
            demoAnswers = true;
    }
    bool answered = false;
    for (int i = 0; i < n; i++) {
        ButtonData& p = Ring(i);
        if (p.scale < p.targetScale)
            p.scale = std::min(p.scale + kScaleRate * dt, p.targetScale);
        else
            p.scale = std::max(p.scale - kScaleRate * dt, p.targetScale);
        if (interval > 0.0f) p.t -= dt / interval;
        if (early) continue;
        if (demoAnswers) {
            p.pressed = true;
            stageDone = true;
            continue;
        }
        if (failing) {
            current = -1;
            continue;
        }
        // The walk goes from the oldest prompt to the newest, so the oldest unanswered one in the
        // zone is taken first and kept until it is answered or missed.
        if (current == -1 && p.IsActive() && !p.pressed) current = i;
        // One answer an update: without the answered test, the same press would be held against
        // the following prompts and count as a miss.
        if (answered || p.t > kTestedT) continue;
        if (!TestPrompt(i, pressedAny, &answered)) break;
    }
    if (failed && !wasFailing) {
        penaltyTimer = kPenaltySeconds;
        failed = false;
        failing = true;
        misses++;
        NyxSound_Play(kMissSound, 0, -1);
    } else if (wasFailing && penaltyTimer > 0.0f) {
        penaltyTimer = std::max(penaltyTimer - dt, 0.0f);
        if (penaltyTimer > 0.0f) return;
        // The first two misses replay the stage. After the third, failing stays set and the timer
        // stays at 0, so no new penalty begins and failed remains true for the caller.
        if (misses < kButtonPressChances)
            RestartStage();
        else
            failed = true; // the third miss loses
    }
}

void MiniGameHudData6AButtonPress::DrawParticle(ButtonData* prompt) {
    OrnParticleSystem* system = gb.light2DParticleSystem;
    if (!system) return;
    for (int k = 0; k < 2; k++) {
        OrnParticle* particle = system->CreateParticle();
        if (!particle) continue;
        particle->position =
            OrnVector4(prompt->x + kGlyphOffset[k][0],
                       256.0f * prompt->t + 256.0f + kGlyphOffset[k][1], 0.0f, 1.0f);
        // The channels are drawn into locals because C++ leaves the order of argument evaluation
        // open, which could change which draw feeds which channel.
        const float red = OrnRand_Float(0.0f, 1.0f);
        const float green = OrnRand_Float(0.0f, 1.0f);
        const float blue = OrnRand_Float(0.0f, 1.0f);
        particle->colour = OrnVector4(red, green, blue, 1.0f);
        particle->angle = 0.0f;
        if (OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(particle)) {
            d->sizeScale = OrnRand_Float(&viewSeed, 1.0f, 3.0f);
            const float vx = OrnRand_Float(&viewSeed, -110.0f, 110.0f);
            const float vy = OrnRand_Float(&viewSeed, -110.0f, 110.0f);
            d->velocity = OrnVector3(vx, vy, 0.0f);
            d->spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
        }
    }
}

void MiniGameHudData6AButtonPress::DrawPrompt(int i, Font* font) {
    ButtonData& p = Ring(i);
    // The resting size. The prompt being answered asks for 1.2 and a penalty for 0.001; this is
    // set before the off-screen test, so hidden prompts settle too.
    p.targetScale = 0.8f;
    if (p.pressed) {
        if (p.t < 1.0f) DrawParticle(&p);
        return;
    }
    for (int k = 0; k < kPromptButtonTypes; k++) {
        const float x = p.x + p.scale * kGlyphOffset[k][0];
        const float y = slide + 256.0f + p.scale * kGlyphOffset[k][1] + 256.0f * p.t;
        unsigned colour;
        if (failing) {
            colour = kFailingColour;
            p.targetScale = 0.001f; // the prompts shrink away
        } else if (p.mask & (1 << k)) {
            // Brightness follows size: about 89 at scale 0.8, 108 at 1.0 and 128 at 1.2.
            const int v = int(128.0f * (0.7f + 0.3f * (p.scale - 0.8f) / 0.4f));
            const unsigned grey = unsigned(std::clamp(v, 0, 255));
            colour = 0x80000000u | grey << 16 | grey << 8 | grey;
            if (i == current && p.IsActive()) p.targetScale = 1.2f;
        } else {
            colour = kUnwantedColour;
        }
        if (gb.paused) colour = Dimmed(colour);
        if (y <= -32.0f || y > 640.0f) continue;
        const char glyph[2] = {char(ButtonTypesChar[k]), 0};
        gMiniGameDrawString(font, glyph, x, y, 640.0f, 512.0f, p.scale * ButtonScales[k], 5,
                            colour);
    }
}

void MiniGameHudData6AButtonPress::DrawChances() {
    const float top = 26.25f + slide;
    // The bottom edge moves twice as fast as the top, so the icons flatten as they leave; DrawHUD
    // stops drawing them by the same sum, at a slide of about -29.4.
    const float bottom = 58.75f + 2.0f * slide;
    // The newest used chance blinks during the penalty.
    const bool blink = failing && (int(5.0f * penaltyTimer) & 1) != 0;
    for (int j = 0; j < kButtonPressChances; j++) {
        // During a penalty the newest miss switches every 0.2 seconds: at 2.0 seconds left 5 * 2.0
        // is even and it shows as used, at 1.9 the 9 is odd and it shows as left.
        const bool used = j < misses && !(blink && j == misses - 1);
        const float left = 267.1875f + 35.546875f * float(j);
        Image(materials[used ? kChanceUsed : kChanceLeft], left, top, left + 32.5f, bottom, 0.0f,
              1.0f);
    }
}

void MiniGameHudData6AButtonPress::DrawHUD(Font* font) {
    Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    if (gb.miniGame && gb.miniGame->WasPlaying())
        slide -= kSlideSpeed * gUpdateTimeDelta;
    else
        slide = 0.0f;
    Flat(240.0f, 0.0f, 400.0f, 640.0f, kColumnColour);
    Flat(240.0f, 58.0f + slide, 400.0f, 242.0f + slide, kHitZoneColour);
    if (250.0f + slide > 0.0f) {
        Image(materials[kBrackets], 224.0f, 50.0f + slide, 256.0f, 250.0f + slide, 0.0f, 1.0f);
        // Left and right are swapped to mirror the bracket.
        Image(materials[kBrackets], 416.0f, 50.0f + slide, 384.0f, 250.0f + slide, 0.0f, 1.0f);
    }
    // Prompts vanish as soon as the HUD starts to slide. The oldest is drawn last, over the newer
    // ones.
    if (slide == 0.0f) {
        Material::UseNone(-1);
        for (int i = Live() - 1; i >= 0; i--)
            DrawPrompt(i, font);
    }
    if (75.0f + slide > 0.0f)
        Image(materials[kPanel], 255.0f, 10.0f + slide, 385.0f, 75.0f + slide, 0.0f, 1.0f);
    if (58.75f + 2.0f * slide > 0.0f) DrawChances();
    Material::UseNone(-1);
}
