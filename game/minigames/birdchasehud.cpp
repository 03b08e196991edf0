// What the bird chase draws: the brackets round its birds and batteries, and its HUD (the birds
// left, two frames, the energy wedge and a turning battery).
#include <cstdio>

#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/framework/gameglobals.h"
#include "game/hud/hud.h"
#include "game/minigames/birdchase.h"

namespace {

// Draws the markers in the world and the chase's panel. DrawTarget projects a point through the
// current view and sets four corner pictures round it. DrawHUD uses a view of its own for the
// wedge and the battery model, then puts the caller's view back. Positions assume a 640 by 512
// screen, and the wide mode pushes the panels outward by a margin. The HUD data's Init must have
// prepared the view and the model before DrawHUD runs.
const char* const kBatteryModel = "prop_Battery";
// 320 times this is 427, and 427 less 320 is 107, the value of kWideShift; the two describe the
// same wide screen and must change together.
const float kWideScale = 1.33438f;
const float kBracket = 15.0f;
const float kBracketMax = 40.0f;
// Divided by the squared distance: 1000 away gives 10, and at 500 or nearer the size stays at 40.
const float kBracketReach = 10000000.0f;
const float kWideShift = 107.0f;
const float kMeterLeft = 500.0f;
const float kMeterWidth = 110.0f;
const float kMeterLow = 66.0f;  // the slanted top at the empty end
const float kMeterRise = 38.0f; // up to 28 at the full end
const float kMeterBottom = 74.0f;
const float kIconPitch = 0.19634954f; // pi / 16
const float kIconScale = 0.8f;
const float kIconDepth = 700.0f;
const int kMaterialBird = 6;
const int kMaterialWhite = 7;
const int kMaterialBatteryFirst = 8;
const int kMaterialBatteryLast = 11;
const u32 kNoDepth = kMaterialNoZTest | kMaterialNoZWrite;

// Shared state: Init sets its camera and projection, and DrawHUD changes its aspect and ortho mode
// on each draw.
View minigameHudView;

// Passing left greater than right, or top greater than bottom, mirrors the picture; DrawTarget
// uses this for its corners.
void Image(float left, float top, float right, float bottom, const OrnVector4& c) {
    Blitter_Image image{left, top,  right, bottom, 0.0f,
                        0.0f, 0.0f, 1.0f,  1.0f,   {c.x, c.y, c.z, c.w}};
    image.Draw(1, 1.0f);
}

float Margin() {
    return gb.gameStateData.GetScreenMode() != 0 ? kWideShift : 0.0f;
}

// Five corners make three triangles. The primitive type and matrix must be set beforehand, as
// DrawHUD does.
void Strip(const float (*v)[2], const OrnVector4& colour) {
    OrnBegin(5);
    for (int i = 0; i < 5; i++) {
        OrnSetColour(colour);
        OrnSetPosition(v[i][0], v[i][1], 0.0f);
    }
    OrnEnd();
}

} // namespace

void MiniGame5ABirdChase::DrawTarget(const OrnVector3& at, const OrnVector4& colour) {
    View* view = View::pCurrentView;
    if (!view) return;
    const float d2 = (at - view->position).MagnitudeSquared();
    // A camera exactly on the point would divide by zero, so it gets the largest size.
    float s = d2 > 0.0f ? kBracketReach / d2 : kBracketMax;
    if (s > kBracketMax) s = kBracketMax;
    OrnVector3 p;
    view->TransformPoint3Dto2D(&p, at);
    // Negated inside tests also drop NaN coordinates. The next one leaves 100 units of slack, so a
    // marker whose centre is just off the screen can still show its edge.
    if (!(p.z >= 0.0f && p.z <= 100000.0f)) return;
    if (!(p.x >= -100.0f && p.x <= 740.0f && p.y >= -100.0f && p.y <= 740.0f)) return;
    float x = p.x;
    const float y = p.y;
    // Stretches about the centre after the bounds test: x = 0 becomes -107 and x = 640 becomes
    // 747.
    if (gb.gameStateData.GetScreenMode() != 0) x = (x - 320.0f) * kWideScale + 320.0f;
    if (targetMaterial)
        targetMaterial->Use();
    else
        Material::UseNone(-1);
    view->SetLocalToWorldMatrix(nullptr);
    // Each from its outer corner to its inner one: the corner picture mirrored four ways.
    const float b = kBracket;
    Image(x - s - b, y - s - b, x - s, y - s, colour);
    Image(x + s + b, y - s - b, x + s, y - s, colour);
    Image(x - s - b, y + s + b, x - s, y + s, colour);
    Image(x + s + b, y + s + b, x + s, y + s, colour);
}

// ---- the HUD ----

void MiniGame5ABirdChaseHudData::Init() {
    MiniGameHudData::Init();
    birdsLeft = 0;
    energy = 1.0f;
    shownEnergy = 0.0f;
    if (!batteryModel) batteryModel = Hud_CreateModel(kBatteryModel, nullptr);
    minigameHudView.Init();
    minigameHudView.SetCameraLookAt(OrnVector3(0.0f, 0.0f, -1000.0f), OrnVector3(0.0f, 0.0f, 0.0f));
    // 1.0471976 is 60 degrees in radians.
    minigameHudView.SetProjection(1.0471976f, 50.0f, 1000.0f);
}

void MiniGame5ABirdChaseHudData::Deinit() {
    Hud_DestroyModel(batteryModel);
}

// Expects value from 0 to 1. At 0.5 with no margin the split falls at x = 555, where the slanted
// top is at 47, and the filled part is coloured (0.45, 0.45, 0.1). At 0 only the dark strip is
// written, at 1 only the filled one, so out needs room for two.
int BirdChase_Wedge(float value, float margin, BirdChaseStrip out[2]) {
    const float x0 = kMeterLeft + margin;
    const float xv = x0 + kMeterWidth * value;
    const float xe = x0 + kMeterWidth;
    const float top = kMeterLow - kMeterRise * value;
    int n = 0;
    if (xv != x0)
        out[n++] = {
            {{xv, top}, {x0, kMeterLow}, {xv, kMeterLow}, {x0, kMeterBottom}, {xv, kMeterBottom}},
            OrnVector4(0.8f - 0.7f * value, 0.1f + 0.7f * value, 0.1f, 1.0f)};
    if (xe != xv)
        out[n++] = {{{xe, kMeterLow - kMeterRise},
                     {xv, top},
                     {xe, top},
                     {xv, kMeterBottom},
                     {xe, kMeterBottom}},
                    OrnVector4(0.1f, 0.1f, 0.1f, 1.0f)};
    return n;
}

void MiniGame5ABirdChaseHudData::DrawHealth(float value) {
    BirdChaseStrip strips[2];
    const int n = BirdChase_Wedge(value, Margin(), strips);
    for (int i = 0; i < n; i++)
        Strip(strips[i].v, strips[i].colour);
}

void MiniGame5ABirdChaseHudData::DrawHUD(Font* font) {
    View* was = View::pCurrentView;
    Material::UseNone(-1);
    if (was) was->SetLocalToWorldMatrix(nullptr);
    DrawTimer(font);
    MiniGame* manager = gb.miniGame;
    // Once the last bird is caught only the timer is still drawn.
    if (birdsLeft > 0 && manager) {
        const float m = Margin();
        // The left box moves left by the margin and the right one moves right, so both keep to the
        // edges: on the wide screen x0 is -91.
        const float x0 = 16.0f - m;
        const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
        if (Material* bird = manager->GetHUDMaterial(kMaterialBird)) {
            bird->Use();
            Image(x0 + 10.0f, 26.0f, x0 + 60.0f, 76.0f, white);
        }
        char text[16];
        snprintf(text, sizeof text, "%d", birdsLeft);
        if (gMiniGameDrawString)
            gMiniGameDrawString(font, text, x0 + 60.0f + 48.0f + 320.0f, 51.0f, 640.0f, 512.0f,
                                2.0f, 4, 0x80808080u);
        manager->Draw5ABox(x0, 16.0f, x0 + 190.0f, 86.0f, 16.0f, 24.0f);
        manager->Draw5ABox(440.0f + m, 16.0f, 630.0f + m, 86.0f, 16.0f, 24.0f);
        // The energy wedge, flat on the screen.
        View& v = minigameHudView;
        if (m != 0.0f)
            v.SetAspectRatio(0.75f, 1.0f);
        else
            v.SetAspectRatio(1.0f, 1.0f);
        v.Use();
        if (Material* white = manager->GetHUDMaterial(kMaterialWhite))
            white->Use();
        else
            Material::UseNone(-1);
        // Ortho makes the wedge's coordinates plain screen units. It is switched off again before
        // the battery, which is placed by depth, and the earlier setting is restored at the end.
        const bool wasOrtho = v.SetOrtho(true, 640.0f, 512.0f);
        OrnPrimitive(12, 3);
        OrnSetMatrix(Matrix::identity);
        DrawHealth(shownEnergy);
        v.SetOrtho(false, 640.0f, 512.0f);
        // The battery, turned a little toward the viewer, drawn over everything.
        if (batteryModel) {
            OrnVector3 p;
            v.TransformPoint2Dto3D(480.0f + m, 46.0f, kIconDepth, &p);
            Matrix placed = Matrix::identity;
            placed.Scale(&placed, kIconScale);
            placed.RotatePYR(&placed, OrnVector3(kIconPitch, 0.0f, 0.0f));
            // Set last, so neither the scale nor the pitch shifts the point found above.
            placed.SetTranslation(p);
            batteryModel->placement = placed;
            batteryModel->SetLocalToWorldDirty();
            // Indexed by material number, so only entries 8 to 11 are used. The flags belong to
            // the manager's materials and must be put back after the draw, or whatever else uses
            // them would go on ignoring depth.
            u32 saved[kMaterialBatteryLast + 1] = {};
            for (int i = kMaterialBatteryFirst; i <= kMaterialBatteryLast; i++)
                if (Material* mat = manager->GetHUDMaterial(i)) {
                    saved[i] = mat->flags;
                    mat->flags |= kNoDepth;
                }
            batteryModel->Draw(nullptr);
            for (int i = kMaterialBatteryFirst; i <= kMaterialBatteryLast; i++)
                if (Material* mat = manager->GetHUDMaterial(i)) mat->flags = saved[i];
        }
        v.SetOrtho(wasOrtho, 640.0f, 512.0f);
    }
    if (was) was->Use();
}
