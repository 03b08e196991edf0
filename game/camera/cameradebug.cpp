/*
 * Shows the camera's state as lines of text and sets up the controller that other camera code asks
 * for its debug switches. Init turns the overlay on from the command line and leaves collision
 * enabled; DrawCamera then reads the camera without changing it. The current controller is a
 * shared static pointer that starts null, so users must test it. Drawing goes through a
 * replaceable function pointer.
 */
#include "game/camera/cameradebug.h"

#include <cmath>

#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/str.h"
#include "engine/input/nyxinput.h"
#include "engine/text/font.h"
#include "game/camera/nyxcamera.h"

static void DrawStringWithFont(Font* font, const char* text, float x, float y, float width,
                               float height, float scale, int align, unsigned int colour) {
    // Without a font the line is dropped.
    if (font) font->DrawString2dWrapped(text, x, y, width, height, scale, align, colour);
}

NyxCameraDebug* NyxCameraCommon::pDebug = nullptr;
NyxCameraDrawStringFn NyxCameraCommon::drawString = DrawStringWithFont;

void NyxCameraDebug::Init(NyxCamera* camera) {
    // Only the presence of the parameter counts, not its value.
    bShowInfo = System_GetCommandLineParameter("cameraDebug", false) != nullptr;
    bCameraCollision = true;
    pCamera = camera;
}

void NyxCamera::DrawCamera() {
    NyxCameraDebug* debug = NyxCameraCommon::GetDebug();
    // The positions and the delta are read only after this check, so an uninitialised camera is
    // never drawn.
    if (!bInitialised || !debug || !debug->bShowInfo) return;
    NyxCameraStateDescriptor* top = TopState();
    const OrnVector3 src = pSource->pos, tgt = pTarget->pos;
    const float time = pDelta->time;
    const NyxCameraDeltaAdjustTarget& a = pDelta->adjustTarget;
    const OrnVector3 view = tgt - src;
    const float length = view.Magnitude();
    // With the eye exactly on the target there is no direction to divide out, so the yaw is shown
    // as 0.
    const float yaw =
        length > 0.0f ? NyxMath_NormaliseAngle(NyxMath_GetYaw(view * (1.0f / length))) : 0.0f;
    NyxInput* input = GetInput();
    // Str_Printf's buffer is shared; each line is drawn before the next is formatted.
    float y = 350.0f;
    // Captures y by reference, so each line lands 20 below the last: the six lines run from 350 to
    // 450.
    auto draw = [&](const char* text) {
        NyxCameraCommon::drawString(gpDebugFont, text, 350.0f, y, 640.0f, 512.0f, 1.0f, 4,
                                    0x80FFFFFFu);
        y += 20.0f;
    };
    draw(Str_Printf("State:      %s", top ? top->name : "none"));
    draw(Str_Printf("Collision:  Enabled %d Floor %d Wall %d Roof %d HitTime %.3f",
                    TestUserStateFlag(UpdateCollision) ? 1 : 0,
                    pCollisionObject->floorContacts.count > 0 ? 1 : 0,
                    pCollisionObject->wallContacts.count > 0 ? 1 : 0,
                    pCollisionObject->ceilingContacts.count > 0 ? 1 : 0, collisionHitTime));
    draw(Str_Printf("source %.0f %.0f %.0f target %.0f %.0f %.0f", src.x, src.y, src.z, tgt.x,
                    tgt.y, tgt.z));
    // The value labelled deltaTime is the position on the zoom curve, not the length of the
    // update, and drag is the distance adjustment.
    draw(Str_Printf("deltaTime %.3f zDelta %.0f, yDelta %.0f, targetOffset %.0f, drag %.0f", time,
                    pDelta->GetCurrentZDelta(time, true), pDelta->GetCurrentYDelta(time, true),
                    pDelta->CurrentAt(time).z + (a.bEnabled ? a.current : 0.0f),
                    pDelta->distanceAdjust));
    draw(Str_Printf("pitch %.3f, yaw %.3f, roll %.0f", NyxMath_GetPitch(view), yaw, roll));
    draw(Str_Printf("Input: X1: %.3f Y1: %.3f X2: %.3f Y2: %.3f", input ? input->stickX : 0.0f,
                    input ? input->stickY : 0.0f, input ? input->subStickX : 0.0f,
                    input ? input->subStickY : 0.0f));
}
