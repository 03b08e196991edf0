/*
 * Moves, judges and draws the button prompts of the sumo bout. ButtonsAdd lays out a sequence to
 * the right of the hit line, ButtonsUpdate slides it left and compares the presses with the prompt
 * in the window, and DrawHUD shows the result. The outcome is left in succeeded and failed for the
 * minigame to read. Update and drawing depend on each other: DrawHUD sets the scale that
 * ButtonsUpdate works toward and slides the box whose position decides whether the prompts move.
 */
#include <algorithm>
#include <cmath>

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
#include "game/minigames/sumo.h"

MiniGameHudData2ASumo sumoHudData;

namespace {

const float kRestY = 120.0f;
const float kBoxIn = 320.0f;
const float kBoxOut = 700.0f;
const float kBoxSpeed = 500.0f; // units a second
const float kScaleRate = 2.0f;
const float kWaitingScale = 1.6f;
const int kHitSound = 21;
const unsigned kFailedColour = 0x800000FF;
const unsigned kSucceededColour = 0x8000FF00;

float ScreenWidth() {
    return gb.gameStateData.GetScreenMode() != 0 ? 747.0f : 640.0f;
}

NyxInput* ActiveInput() {
    // With player control off, the prompts read gb.nullInput instead of the real pad.
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

bool NewlyPressed(const NyxInput* in, int button) {
    // True only on the change from zero to non-zero, so a held button counts once. A null input
    // counts as no press.
    return in && in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

// A spark of the 2D light system where a hit prompt stood.
void EmitHitSpark(float x, float y) {
    // Without a particle system or a free particle the spark is left out. Colour draws name no
    // seed, like the prompt draws in ButtonsAdd, while the others use viewSeed; keep each draw on
    // its own source.
    OrnParticleSystem* system = gb.light2DParticleSystem;
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return;
    p->position = OrnVector4(x, y, 0.0f, 1.0f);
    // One draw a statement, not several in one call's arguments (whose order is the
    // compiler's): the last component is drawn first, as the stored runs were made.
    const float blue = OrnRand_Float(0.0f, 0.3f);
    const float green = OrnRand_Float(0.0f, 0.3f);
    const float red = OrnRand_Float(0.0f, 0.3f);
    p->colour = OrnVector4(red, green, blue, 1.0f);
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    if (OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p)) {
        const float vy = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float vx = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        d->velocity = OrnVector3(vx, vy, 0.0f);
        d->spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
        d->sizeScale = OrnRand_Float(&viewSeed, 2.0f, 3.0f);
    }
}

void Flat(float left, float top, float right, float bottom, unsigned colour) {
    Blitter_UntexturedImage r{left, top, right, bottom, 0.1f, colour};
    r.Draw(1);
}

void Framed(float left, float top, float right, float bottom, float u0, float u1, float v0,
            float v1) {
    // The parameters come in pairs, u0 u1 then v0 v1, but the image takes u0 v0 u1 v1. A pair
    // given in descending order mirrors the picture on that axis.
    Blitter_Image r{left, top, right, bottom, 0.1f, u0, v0, u1, v1, {1.0f, 1.0f, 1.0f, 1.0f}};
    r.Draw(1, 1.0f);
}

} // namespace

void MiniGameHudData2ASumo::Init() {
    MiniGameHudData::Init();
    // Only the ring position is reset here; prompts and box keep their values.
    ringStep = kRingMiddle;
}

SumoButtonData& MiniGameHudData2ASumo::Live(int i) {
    // The array is used as a ring, with buttonCount as the running total. A count of 32 makes
    // first 2, so Live(0) is slot 2 and Live(29) is slot 1.
    const int first = buttonCount > kSumoButtons ? buttonCount - kSumoButtons : 0;
    return buttons[(first + i) % kSumoButtons];
}

void MiniGameHudData2ASumo::ButtonsInit() {
    buttonCount = 0;
    failed = succeeded = false;
    currentButton = -1;
    numButtons = 4;
    buttonTime = 4.5f;
    // Forgets the last type, so the next sequence may open with any button.
    lastButtonType = -1;
}

// Replaces the current sequence with numButtons new prompts. lastButtonType is kept from the
// previous sequence, so the no-repeat rule also holds across the two.
void MiniGameHudData2ASumo::ButtonsAdd() {
    buttonCount = 0;
    failed = succeeded = false;
    currentButton = -1;
    float start = 1.0f;
    auto add = [&](int type) {
        SumoButtonData& b = buttons[buttonCount % kSumoButtons];
        b.button = ButtonTypes[type];
        b.offset = start;
        b.y = kRestY;
        b.hit = false;
        b.scale = b.targetScale = 1.0f;
        buttonCount++;
    };
    if (numButtons == 1) {
        // The demonstration's one prompt.
        lastButtonType = 1;
        add(1);
        return;
    }
    for (int i = 0; i < numButtons; i++) {
        int r = OrnRand_Int(0, kSumoButtonTypes);
        // Up to four more draws to avoid repeating a button; if they all match, the next type in
        // the table is taken, which keeps the loop bounded.
        for (int draws = 1; r == lastButtonType && draws < 5; draws++)
            r = OrnRand_Int(0, kSumoButtonTypes);
        if (r == lastButtonType) r = (r + 1) % kSumoButtonTypes;
        lastButtonType = r;
        add(r);
        // Gaps run from 0.125 to about 0.225. At 4.5 seconds a crossing, the smallest gap leaves
        // 0.56 seconds between two prompts. The window is 0.2 wide, so two can be inside it at
        // once.
        start += 0.125f + OrnRand_Float(0.0f, 0.1f);
    }
}

void MiniGameHudData2ASumo::ButtonsUpdate(bool demo) {
    const float dt = gUpdateTimeDelta;
    const int n = LiveCount();
    if (n == 0) return;
    Controls_SetDefaultMapping();
    const NyxInput* in = ActiveInput();
    bool anyPressed = false;
    for (int b : ButtonTypes)
        anyPressed = anyPressed || NewlyPressed(in, b);
    // Until the oldest prompt has covered a tenth of the way, 0.45 seconds at 4.5 a crossing,
    // presses are ignored. After that, a press with no prompt waiting fails the sequence.
    bool notArrived = Live(0).offset > 0.9f;
    bool forceHit = false;
    if (demo) {
        // The demonstration ignores the player: notArrived stays true until the prompt passes the
        // hit line, then forceHit marks it as hit and ends the sequence in success.
        currentButton = 0;
        if (Live(0).offset >= 0.0f)
            notArrived = true;
        else
            forceHit = true;
    }
    bool hitThisFrame = false;
    for (int i = 0; i < n; i++) {
        SumoButtonData& b = Live(i);
        // Approaches the target set by DrawHUD without overshooting: from 1 to 1.6 takes 0.3
        // seconds.
        if (b.scale < b.targetScale)
            b.scale = std::min(b.scale + kScaleRate * dt, b.targetScale);
        else
            b.scale = std::max(b.scale - kScaleRate * dt, b.targetScale);
        // A failure freezes the row where it stands, while a success lets it run on. The test on
        // buttonTime also prevents a division by zero.
        if (!failed && buttonTime > 0.0f) b.offset -= dt / buttonTime;
        if (!failed && !succeeded) {
            if (b.IsActive()) {
                b.y = kRestY;
            } else {
                // The prompt bobs on its way in. The swing shrinks from 18 units at an offset of 1
                // to none at 0.25, so it is level before it reaches the window.
                const float a = std::clamp(std::fabs(b.offset), 0.25f, 1.0f);
                b.y = kRestY + 24.0f * (a - 0.25f) * std::sin(10.0f * b.offset);
            }
            if (forceHit) {
                b.hit = true;
                succeeded = true;
            } else if (!notArrived) {
                // The oldest prompt not yet hit claims the window and keeps it until it is hit or
                // missed.
                if (currentButton == -1 && b.IsActive() && !b.hit) currentButton = i;
                // hitThisFrame lets one press count for one prompt only, even when the next is
                // already in the window.
                if (i == currentButton && !hitThisFrame) {
                    if (anyPressed) {
                        currentButton = -1;
                        // Only the expected button is tested, so pressing it together with a wrong
                        // one still counts as a hit.
                        if (!NewlyPressed(in, b.button)) {
                            failed = true;
                            break;
                        }
                        b.hit = true;
                        hitThisFrame = true;
                        NyxSound_Play(kHitSound, 0, -1);
                        if (i == n - 1) {
                            succeeded = true;
                            break;
                        }
                    } else if (!b.IsActive()) {
                        // Let through the window.
                        failed = true;
                        break;
                    }
                }
            }
        }
        if (failed || succeeded) {
            currentButton = -1;
            // Finished prompts rise off the screen, older ones faster: with four prompts, the
            // first moves 12 units a call and the last 6. The step is per call, not scaled by
            // time.
            b.y -= 2.0f * float(n - i + 2);
        }
    }
    // A prompt button with nothing in the window is a miss.
    if (!notArrived && currentButton == -1 && !hitThisFrame && anyPressed && !succeeded)
        failed = true;
}

void MiniGameHudData2ASumo::DrawHUD(Font* font) {
    Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    const float width = ScreenWidth();
    // Drawn from the newest to the oldest, so that the prompt due next lies on top.
    for (int i = LiveCount() - 1; i >= 0; i--) {
        SumoButtonData& b = Live(i);
        b.targetScale = 1.0f;
        unsigned colour;
        if (failed) {
            colour = kFailedColour;
        } else if (succeeded) {
            colour = kSucceededColour;
        } else {
            // Brightness follows the scale: 64 at scale 1, rising to about 128 at 1.6.
            const int g = int(128.0f * (0.5f + 0.5f * (b.scale - 1.0f) / 0.6f));
            const unsigned grey = unsigned(std::clamp(g, 0, 255));
            colour = 0x80000000u | grey << 16 | grey << 8 | grey;
            if (i == currentButton && b.IsActive() && !b.hit) b.targetScale = kWaitingScale;
        }
        // Offset 0 falls on x = 320 and offset 1 on the right edge. On a 640 screen, 0.5 gives
        // 480.
        const float x = b.offset * (width - 320.0f) + 320.0f;
        // A hit prompt is no longer drawn as a letter; it gives off one spark a draw until it is
        // 0.2 past the line.
        if (b.hit && b.offset > -0.2f) {
            EmitHitSpark(x, b.y);
            continue;
        }
        if (b.hit || b.y <= -16.0f || b.offset <= -1.0f || b.offset >= 1.0f) continue;
        int type = 0;
        // Stops at the last type even without a match, so the index stays inside the tables.
        while (type < kSumoButtonTypes - 1 && ButtonTypes[type] != b.button)
            type++;
        const char glyph[2] = {char(ButtonTypesChar[type]), 0};
        gMiniGameDrawString(font, glyph, x, b.y, 640.0f, 512.0f, b.scale * ButtonScales[type], 5,
                            colour);
    }
    // The clamps make the box stop at exactly 320 or 700, values that PromptsMove and the test
    // below rely on.
    const float dt = gUpdateTimeDelta;
    if (boxShown)
        boxX = std::max(boxX - kBoxSpeed * dt, kBoxIn);
    else
        boxX = std::min(boxX + kBoxSpeed * dt, kBoxOut);
    if (boxX < kBoxOut) DrawBox();
}

void MiniGameHudData2ASumo::DrawBox() {
    const float c = boxX;
    const float width = ScreenWidth();
    // The panel and the band to its right are each skipped while they start beyond the screen
    // edge. In place, at c = 320, the panel spans 272 to 352 and the band runs from there to the
    // edge.
    if (c - 48.0f < width) Flat(c - 48.0f, 82.0f, c + 32.0f, 158.0f, 0x33534C45u);
    if (c + 32.0f < width) Flat(c + 32.0f, 92.0f, width, 148.0f, 0x50080706u);
    if (c - 80.0f >= width || !boxMaterial) return;
    boxMaterial->Use();
    // One picture makes all four corners: u is reversed for the left pair and v for the lower
    // pair. At c = 320 the frame spans x from 240 to 384.
    Framed(c - 80.0f, 50.0f, c - 8.0f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    Framed(c - 80.0f, 140.0f, c - 8.0f, 190.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    Framed(c - 8.0f, 50.0f, c + 64.0f, 100.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    Framed(c - 8.0f, 140.0f, c + 64.0f, 190.0f, 0.0f, 1.0f, 1.0f, 0.0f);
}
