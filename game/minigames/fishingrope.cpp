// What the harpoon gun shows: the line as one curved tube segment between the muzzle and the
// harpoon, the harpoon head, the splash of a miss and the harpoon's shadow on the water, the
// tension meter at the left of the screen and the controller prompt at the top, tilted the way
// the player should push the stick.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/text/translation.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/fishing.h"

namespace {

// Squared, so a rope shorter than 10 units is rejected without taking a root.
const float kShortLine2 = 100.0f;
const float kShadowHalf = 80.0f;
const float kPromptStep = 0.2f;
const unsigned kMeterBackDark = 0x80080706u;
const unsigned kMeterBackStrain = 0x80000033u;
const unsigned kMeterFull = 0x80000080u;
const unsigned kCaptionColour = 0x80808080u;

// A null material draws nothing, which lets the callers pass the result of Hud() on unchecked.
void Image(Material* m, float l, float t, float r, float b, float ua, float va, float ub,
           float vb) {
    if (!m) return;
    m->Use();
    Blitter_Image image{l, t, r, b, 0.0f, ua, va, ub, vb, {1.0f, 1.0f, 1.0f, 1.0f}};
    image.Draw(1, 1.0f);
}

void Quad(float l, float t, float r, float b, unsigned colour) {
    Material::UseNone(-1);
    Blitter_UntexturedImage q{l, t, r, b, 0.0f, colour};
    q.Draw(1);
}

Material* Hud(int i) {
    return gb.miniGame ? gb.miniGame->GetHUDMaterial(i) : nullptr;
}

// The index is tested against the number of loaded strings before the array is read, and a null
// entry becomes an empty string, so the caller gets a non-null pointer either way.
const char* Caption() {
    const char* text =
        kFishMeterCaption < gNmbrOfStrings ? gpTranslation_StringArray[kFishMeterCaption] : nullptr;
    return text ? text : "";
}

} // namespace

// Moves by a fixed 0.2 per call, not per second, and clamps at the target so the value never
// swings past it. From 0 towards 0.9 it gives 0.2, 0.4, 0.6, 0.8 and then 0.9.
float Fishing_PromptStep(float shown, float target) {
    if (shown < target) return std::fmin(shown + kPromptStep, target);
    if (shown > target) return std::fmax(shown - kPromptStep, target);
    return target;
}

// Clears the old segment before anything else, so the early return for a short line leaves zero
// segments and Draw() skips the rope.
void HarpoonGun::BuildRope() {
    rope.numSegments = 0;
    const OrnVector3 s = ropeStart, e = ropeEnd;
    const OrnVector3 d = s - e;
    if (Dot(d, d) < kShortLine2) return;
    const float length = std::sqrt(Dot(d, d));
    const OrnVector3 a = GetTargetNodeDir();
    const float t = tension, k = slack;
    OrnSplineTube::Node start{e, OrnVector3(1.0f, 1.0f, 1.0f), OrnVector4(1.0f, 1.0f, 1.0f, 1.0f)};
    OrnSplineTube::Node end{s, OrnVector3(1.0f, 1.0f, 1.0f), OrnVector4(1.0f, 1.0f, 1.0f, 1.0f)};
    // Tangent at the harpoon end, since the tube starts at ropeEnd and d points back to the
    // muzzle. With no slack it is d itself; with full slack it points straight up at half the
    // line's length. At length 1000 and slack 0.5 it is half of d plus 250 up.
    const OrnVector3 leaving = d * (1.0f - k) + OrnVector3(0.0f, 0.5f * k * length, 0.0f);
    // Tangent at the muzzle end. At tension 1 it is d, so with slack 0 both tangents match the
    // chord and the line is straight. As tension falls, it blends towards the reversed target node
    // direction, with a lift that fades as either slack or tension nears 1.
    const OrnVector3 arriving = d * t + (a * -length) * (1.0f - t) +
                                OrnVector3(0.0f, 0.8f * (1.0f - k) * (1.0f - t) * length, 0.0f);
    rope.AddStartNode(start);
    rope.AddSegment(end, leaving, arriving, 5.0f);
}

void HarpoonGun::Draw() {
    if (gb.paused) reelLatch = true;
    Mountable::Draw();
    if (grasp) {
        grasp->placement.SetRotationPYR(graspRotation);
        grasp->placement.SetTranslation(graspPosition);
        grasp->SetLocalToWorldDirty();
        grasp->Draw(nullptr);
    }
    if (rope.numSegments > 0) rope.Draw();
    DrawMeter();
    if (shotPhase == kShotMissed && splash && splash->model) splash->model->Draw(nullptr);
    HarpoonGunDescriptor* t = Type();
    if (shotPhase == kShotFlying && t && t->shadowMaterial) {
        // The shadow takes x and z from the harpoon but its height from the water, so it lies flat
        // on the surface however high the harpoon flies.
        const float h = WaterHeight(ropeEnd);
        const float x = ropeEnd.x, z = ropeEnd.z;
        const float corners[4][4] = {{x - kShadowHalf, z - kShadowHalf, 0.0f, 0.0f},
                                     {x + kShadowHalf, z - kShadowHalf, 1.0f, 0.0f},
                                     {x - kShadowHalf, z + kShadowHalf, 0.0f, 1.0f},
                                     {x + kShadowHalf, z + kShadowHalf, 1.0f, 1.0f}};
        // The corners run in a zigzag, as a triangle strip needs: the two triangles share the edge
        // between corners 1 and 2.
        Blitter_TriStrip strip[4];
        for (int i = 0; i < 4; i++)
            strip[i] = Blitter_TriStrip{{corners[i][0], h, corners[i][1]},
                                        {0.5f, 0.5f, 0.5f, 0.5f},
                                        corners[i][2],
                                        corners[i][3]};
        t->shadowMaterial->Use();
        // The corners are already world positions, so no model matrix may be left applied to them.
        if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        strip[0].Draw(4, 0.0f);
    }
}

// The meter while the fishing plays, has just played or shows its HUD, unless a full-screen
// cutscene plays. Its state writes to the tension are the game's rules.
void HarpoonGun::DrawMeter() {
    MiniGame* manager = gb.miniGame;
    MiniGameProp* current = manager ? manager->current : nullptr;
    if (!current) return;
    const int status = current->status;
    // Reading manager->showHud needs no null test: current can only be set when manager is.
    const bool shown = status == kMiniGamePlaying || status == kMiniGameLoseCut ||
                       status == kMiniGameWinCut || status == kMiniGameQuitCut || manager->showHud;
    if (!shown || current->type != kMiniGameFishing) return;
    if (Cutscene::IsActive(-1) && !Cutscene::bWindowed) return;
    // In the other screen modes the meter spans -77 to 23 instead of 30 to 130. The pieces below
    // are placed from l and r, so they shift together.
    const float l = gb.gameStateData.GetScreenMode() != 0 ? 30.0f - 107.0f : 30.0f;
    const float r = l + 100.0f;

    bool dark = fishState == kFishPieceAdrift || fishState == kFishSwimming ||
                fishState == kFishLineBroken || fishState == kFishSwallowing ||
                shotPhase == kShotStopped;
    // This changes the member, not just the picture, and only when the tests above let the meter
    // be drawn. The swallow clip must be checked afterwards, because it overrides the dark state
    // with a full meter.
    if (dark) tension = 0.0f;
    if (FishPlaying(kFishClipSwallow)) {
        dark = false;
        tension = 1.0f;
    }
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    const bool calm = dark || fightTimer < 0.0f || fishState == kFishPieceHooked;
    Quad(l + 34.0f, 292.0f, r - 34.0f, 408.0f, calm ? kMeterBackDark : kMeterBackStrain);
    // Exactly full is a plain coloured block and exactly zero draws no fill. In between, the image
    // is cropped from the top along with its texture, so it is not squashed: tension 0.25 puts the
    // top at 378 and starts v at 0.75.
    if (tension == 1.0f)
        Quad(l + 36.0f, 294.0f, r - 36.0f, 406.0f, kMeterFull);
    else if (tension != 0.0f)
        Image(Hud(5), l + 36.0f, 406.0f - 112.0f * tension, r - 36.0f, 406.0f, 0.0f, 1.0f - tension,
              1.0f, 1.0f);
    const struct {
        int material;
        float top, bottom;
    } frame[4] = {
        {0, 260.0f, 324.0f}, {2, 376.0f, 440.0f}, {1, 323.0f, 376.0f}, {1, 324.0f, 376.0f}};
    for (const auto& f : frame) {
        Image(Hud(f.material), l, f.top, l + 32.0f, f.bottom, 0.0f, 0.0f, 1.0f, 1.0f);
        // Running u from 1 to 0 mirrors the left-hand piece for the right side.
        Image(Hud(f.material), r - 32.0f, f.top, r, f.bottom, 1.0f, 0.0f, 0.0f, 1.0f);
    }
    Image(Hud(3), l + 32.0f, 266.4f, r - 32.0f, 285.6f, 0.35f, 0.35f, 0.65f, 0.8f);
    Image(Hud(3), l + 32.0f, 414.4f, r - 32.0f, 433.6f, 0.35f, 0.35f, 0.65f, 0.8f);
    if (gMiniGameDrawString)
        gMiniGameDrawString(gb.frontEndFont, Caption(), l + 8.0f + 320.0f, 250.0f, 640.0f, 512.0f,
                            0.8f, 4, kCaptionColour);
}

// The prompt leans the way the stick must go to turn the gun toward the hooked fish: the gun
// turns toward a larger yaw on a negative horizontal value.
void HarpoonGun::CalculateControllerDir() {
    if (fishState == kFishHooked) {
        // The half turn added to the yaw can carry it out of range, so it is wrapped back to
        // between -pi and pi: a yaw of 3.0 becomes about 6.14 and then -0.14.
        float h = NyxMath_GetYaw(GetTargetNodePos() - JawPosition()) + kPi;
        if (h > kPi) h -= 2.0f * kPi;
        if (h <= -kPi) h += 2.0f * kPi;
        float y = yaw;
        if (y <= -2.0f * kPi) y += 2.0f * kPi;
        if (y > 2.0f * kPi) y -= 2.0f * kPi;
        // At a pull of exactly 0.5 the lean has a fixed size and only the sign of h picks the
        // side; the gun's own yaw plays no part.
        if (fishPull == 0.5f) {
            promptTarget[0] = 0.5f;
            promptTarget[1] = h > 0.0f ? 0.9f : -0.9f;
        } else {
            promptTarget[0] = -0.2f;
            // The sideways lean grows with the angle still to turn: 0.55 radians gives 0.45, and
            // 1.1 gives 0.9.
            const float size = 0.9f * std::fabs(h - y) / 1.1f;
            promptTarget[1] = h > y ? -size : size;
        }
    } else {
        // The targets drop to zero but the step below still runs, so the prompt eases back instead
        // of snapping.
        promptTarget[0] = promptTarget[1] = 0.0f;
    }
    for (int i = 0; i < 2; i++)
        promptShown[i] = Fishing_PromptStep(promptShown[i], promptTarget[i]);
}

// Draws the controller model through its own perspective view, then puts back that view's ortho
// setting and the view that was current before.
void HarpoonGun::DoDraw() {
    if (!controllerModel) return;
    View* previous = View::pCurrentView;
    View* view = &minigameHarpoonHudView;
    view->Use();
    const bool wasOrtho = view->SetOrtho(false, 640.0f, 512.0f);
    view->SetLocalToWorldMatrix(nullptr);
    OrnVector3 p;
    // Finds the 3D point that appears at the top centre of the 640 by 512 screen at depth 700, so
    // the model can be placed there.
    view->TransformPoint2Dto3D(320.0f, 40.0f, 700.0f, &p);
    Matrix& m = controllerModel->placement;
    m = Matrix::identity;
    m.SetRotationToScale(0.18f);
    // The 0.3 is a resting pitch, so the model stays tilted even when both prompt values are zero.
    m.RotatePYR(&m, OrnVector3(0.3f + promptShown[0], promptShown[1], 0.0f));
    m.SetTranslation(p);
    controllerModel->SetLocalToWorldDirty();
    // The flags are saved because the extra bit is meant for this one draw; without the restore it
    // would stay set on the material.
    const u32 flags = controllerMaterial ? controllerMaterial->flags : 0;
    if (controllerMaterial) controllerMaterial->flags |= 8u;
    controllerModel->Draw(nullptr);
    if (controllerMaterial) controllerMaterial->flags = flags;
    view->SetOrtho(wasOrtho, 640.0f, 512.0f);
    if (previous) previous->Use();
}
