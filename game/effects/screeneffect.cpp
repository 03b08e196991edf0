#include "game/effects/screeneffect.h"

#include "engine/render/blitter.h"

int ScreenEffect_MaskState() {
    return ScreenMask::GetState();
}

void ControlFloat::SetTarget(float newTarget, float seconds) {
    if (newTarget == target) return;
    target = newTarget;
    // No time: the whole distance in one step.
    step = seconds > 0.0f ? (target - value) / (30.0f * seconds) : target - value;
}

void ControlFloat::Update() {
    if (value == target) return;
    // A step that does not lead to the target (value or target written directly since the
    // step was sized) would never arrive: the value arrives at once instead.
    if ((value < target && step <= 0.0f) || (value > target && step >= 0.0f)) {
        value = target;
        return;
    }
    value += step;
    if ((step > 0.0f && value > target) || (step < 0.0f && value < target)) value = target;
}

int ScreenMask::state = 0;
int ScreenMask::material = 1;

void ScreenMask::SetState(int newState, int withMaterial) {
    state = newState;
    material = withMaterial;
}

bool ScreenEffect::bInfraRed = false;
ControlFloat ScreenEffect::screenAlpha;
ControlFloat ScreenEffect::borderAlpha;

void ScreenEffect::Reset() {
    screenAlpha = ControlFloat();
    borderAlpha = ControlFloat();
    ScreenMask::state = 0;
}

void ScreenEffect::Update() {
    screenAlpha.Update();
    borderAlpha.Update();
    if (ScreenMask::state == 1)
        ScreenMask::state = 2;
    else if (ScreenMask::state == 3)
        ScreenMask::state = 0;
}

// Black with an opacity of 0..1 (the blitter's alpha runs to 128).
static unsigned BlackWithAlpha(float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    return unsigned(alpha * 128.0f + 0.5f) << 24;
}

void ScreenEffect::Draw() {
    const float kBorderHeight = 64.0f;
    float b = borderAlpha.value;
    if (b > 0.0f) {
        Blitter_UntexturedImage bars[2] = {
            {0, 0, 640, kBorderHeight * b, 0.0f, BlackWithAlpha(b)},
            {0, 512 - kBorderHeight * b, 640, 512, 0.0f, BlackWithAlpha(b)}};
        bars[0].Draw(2);
    }
    float a = ScreenMask::state == 1 || ScreenMask::state == 2 ? 1.0f : screenAlpha.value;
    if (a > 0.0f) {
        Blitter_UntexturedImage quad = {0, 0, 640, 512, 0.0f, BlackWithAlpha(a)};
        quad.Draw(1);
    }
}
