#include "game/effects/screeneffect.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/matrix.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "game/framework/gameglobals.h"

namespace {
const float kUpdatesPerSecond = 30.0f;
const float kWideOverhang = 107.0f;
const float kBorderHeight = 80.0f;
const float kInfraRedTop = 80.0f;
const float kInfraRedBottom = 432.0f;

Material* CreateMaterial(const char* name) {
    return name ? Material::Create(name) : nullptr;
}
void DestroyMaterial(Material*& m) {
    if (m) m->Destroy();
    m = nullptr;
}

// The full-screen rectangle, textured (0, 0) to (1, 1), in the colour.
void FullScreen(const float colour[4], Material* material) {
    ScreenEffect::DrawBar(0.0f, 512.0f, colour, material);
}
} // namespace

// ---- ControlFloat ----

void ControlFloat::SetTarget(float newTarget, float seconds) {
    if (newTarget == target) return;
    target = newTarget;
    // No time: the whole distance in one step (an infinite step would give inf, or 0/0 when
    // the value already stands at the target).
    step = seconds > 0.0f ? (target - value) / (kUpdatesPerSecond * seconds) : target - value;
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
    // Rounding: n equal steps sized to cover a distance may fall short of it by a few units
    // of the last place; such a remainder counts as arrived, so that a ramp of n steps ends
    // in n updates.
    if (std::fabs(target - value) <= std::fabs(step) * 1e-4f) value = target;
}

// ---- ScreenMask ----

float ScreenMask::currentRotate = 0.0f;
float ScreenMask::rotateSpeed = 5.0f;
float ScreenMask::fLastTime = -1.0f;

void ScreenMask::Init(const char* maskMaterialName, const char* secondMaterialName, float minScale,
                      float maxScale) {
    state = kOff;
    minimumScale = minScale;
    maximumScale = maxScale;
    scale = minScale;
    maskMaterial = CreateMaterial(maskMaterialName);
    secondMaterial = CreateMaterial(secondMaterialName);
    currentMaterial = maskMaterial;
}

void ScreenMask::Deinit() {
    DestroyMaterial(secondMaterial);
    DestroyMaterial(maskMaterial);
    // As before its Init: no scales, no materials, off.
    *this = ScreenMask{};
}

void ScreenMask::SetState(int newState) {
    state = newState;
    if (newState == kClosing) {
        currentRotate = 0.0f;
        scale = minimumScale;
    }
}

void ScreenMask::CloseWithSecondMaterial() {
    SetState(kClosing);
    currentMaterial = secondMaterial;
}

void ScreenMask::Update() {
    // The mask stands still while the play time does (paused, debug camera).
    if (gb.levelTime == fLastTime) return;
    fLastTime = gb.levelTime;
    if (state == kClosed || state == kOff) return;
    const float step = scale / 10.0f;
    if (state == kClosing) {
        currentRotate += gUpdateTimeDelta * rotateSpeed;
        scale += step;
        if (scale >= maximumScale) {
            currentMaterial = maskMaterial;
            SetState(kClosed);
        }
    } else if (state == kOpening) {
        currentRotate -= gUpdateTimeDelta * rotateSpeed;
        scale -= step;
        if (scale <= minimumScale) SetState(kOff);
    }
}

void ScreenMask::Draw() {
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (state == kOff) return;
    if (state == kClosed) {
        FullScreen(kBlack, nullptr);
        return;
    }
    Material* material = currentMaterial;
    if (material) {
        // Scaled and turned about the texture's centre.
        Matrix t = Matrix::identity;
        t.SetTranslation(OrnVector3(-0.5f, -0.5f, 0.0f));
        t.Scale4x3(&t, OrnVector3(scale, scale, 1.0f));
        t.RotateRoll(&t, currentRotate);
        t.m[3][0] += 0.5f;
        t.m[3][1] += 0.5f;
        material->textureMatrix = t;
    }
    FullScreen(kBlack, material);
}

// ---- ScreenEffect ----

ControlFloat ScreenEffect::screenAlpha;
ControlFloat ScreenEffect::screenAlpha2;
ControlFloat ScreenEffect::borderAlpha;
ScreenMask ScreenEffect::screenMask;
bool ScreenEffect::bInfraRed = false;
Material* ScreenEffect::pMaskInfraRed = nullptr;
Material* ScreenEffect::pMaskInfraRedAdd = nullptr;

float ScreenEffect_Left() {
    return gb.gameStateData.GetScreenMode() != 0 ? -kWideOverhang : 0.0f;
}

float ScreenEffect_Right() {
    return gb.gameStateData.GetScreenMode() != 0 ? 640.0f + kWideOverhang : 640.0f;
}

void ScreenEffect::Init() {
    screenAlpha.Jump(1.0f);
    screenAlpha.SetTarget(0.0f, 0.5f);
    screenAlpha2.Jump(0.0f);
    borderAlpha.Jump(0.0f);
    screenMask.Init("fx_screenmask", "fx_screenmask2", 0.5f, 15.0f);
    bInfraRed = false;
    pMaskInfraRed = pMaskInfraRedAdd = nullptr;
}

void ScreenEffect::Deinit() {
    DestroyMaterial(pMaskInfraRed);
    DestroyMaterial(pMaskInfraRedAdd);
    screenMask.Deinit();
    Reset();
}

void ScreenEffect::Reset() {
    screenAlpha = ControlFloat();
    screenAlpha2 = ControlFloat();
    borderAlpha = ControlFloat();
    screenMask.state = ScreenMask::kOff;
    // The next level's play time starts again from 0: the mask's first update there must not
    // be taken for a frame in which the time stood still.
    ScreenMask::fLastTime = -1.0f;
    bInfraRed = false;
}

void ScreenEffect::InitInfraRed() {
    DestroyMaterial(pMaskInfraRed);
    DestroyMaterial(pMaskInfraRedAdd);
    pMaskInfraRed = CreateMaterial("fx_InfraRedSub");
    pMaskInfraRedAdd = CreateMaterial("fx_InfraRedAdd");
}

void ScreenEffect::Update() {
    screenAlpha.Update();
    // The second fade is cancelled while the main fade shows.
    if (screenAlpha.value != 0.0f && screenAlpha2.value != 0.0f) screenAlpha2.Jump(0.0f);
    screenAlpha2.Update();
    borderAlpha.Update();
    screenMask.Update();
}

void ScreenEffect::DrawBar(float top, float bottom, const float colour[4], Material* material) {
    Blitter_Image r;
    r.left = ScreenEffect_Left();
    r.right = ScreenEffect_Right();
    r.top = top;
    r.bottom = bottom;
    r.depth = 0.0f;
    r.ua = r.va = 0.0f;
    r.ub = r.vb = 1.0f;
    for (int i = 0; i < 4; i++)
        r.colour[i] = colour[i];
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
    r.Draw(1, 1.0f);
}

void ScreenEffect::Draw() {
    if (bInfraRed) {
        const float sub[4] = {0.1f, 0.8f, 0.8f, 1.0f};
        const float add[4] = {0.2f, 0.0f, 0.0f, 0.5f};
        DrawBar(kInfraRedTop, kInfraRedBottom, sub, pMaskInfraRed);
        DrawBar(kInfraRedTop, kInfraRedBottom, add, pMaskInfraRedAdd);
        bInfraRed = false;
    }
    const float fade = screenAlpha.value != 0.0f ? screenAlpha.value : screenAlpha2.value;
    if (fade != 0.0f) {
        const float black[4] = {0.0f, 0.0f, 0.0f, fade};
        FullScreen(black, nullptr);
    }
    const float b = borderAlpha.value;
    if (b != 0.0f) {
        const float h = kBorderHeight * b;
        const float black[4] = {0.0f, 0.0f, 0.0f, b};
        DrawBar(0.0f, h, black, nullptr);
        DrawBar(512.0f - h, 512.0f, black, nullptr);
    }
    screenMask.Draw();
}
