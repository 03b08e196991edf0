/*
 * Loads the level's camera override volumes, steps their triggers and tells the camera when a
 * target enters or leaves. Init, LoadLine, LoadDone and Resolve run in that order, and LoadDone
 * refuses data the camera would divide by zero on. In a CameraOverride, Update sends push and pop
 * messages that carry just the volume's pointer; its settings travel separately, when
 * kMsgCameraRequestOverrideData arrives and OverrideCamera answers. BossCamOverride follows the
 * same life cycle with one trigger, but sends its two props on entry and a pop without payload on
 * leaving.
 */
#include "game/camera/cameraoverride.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/triggers/eventmessage.h"

namespace {
// For this type time is a countdown rather than a 0..1 value, so LoadDone leaves it unclamped and
// Update ends the override by it.
constexpr int kLookAt = 7;

const char* NameOf(const OrnProp* prop) {
    return prop && prop->descriptor && prop->descriptor->name ? prop->descriptor->name : "?";
}

// Activation switches a trigger and forgets whether the target was inside.
void SetTriggerActive(TriggerObject& trigger, bool active) {
    trigger.flags &= ~u32(kTriggerInside | kTriggerLatched);
    if (active)
        trigger.flags |= kTriggerActive;
    else
        trigger.flags &= ~u32(kTriggerActive);
}

// With no camera in the scene the message is dropped silently, so callers need no check of their
// own.
void SendCamera(OrnProp* camera, int id, CameraOverride* volume) {
    if (!camera) return;
    Message_PushOverride message; // the pop has the same layout
    message.id = id;
    message.pOverride = volume;
    camera->Message(&message);
}
} // namespace

// Index 3 has no case of its own; the default gives it 2.0, which keeps the steps of 0.5 between
// 1.5 and 2.5.
float CameraOverride_SmoothFactor(int index) {
    switch (index) {
    case 0:
        return 0.5f;
    case 1:
        return 1.0f;
    case 2:
        return 1.5f;
    case 4:
        return 2.5f;
    default:
        return 2.0f;
    }
}

float CameraOverride_FieldOfView(int index) {
    // Steps of five degrees, from 35 at index 0 to 120 at index 17. Init's index 5 gives 35 + 25 =
    // 60, the same as the fallback.
    const float degrees = index >= 0 && index <= 17 ? 35.0f + 5.0f * float(index) : 60.0f;
    return degrees * 0.017453292f;
}

// ---- CameraOverride ----

void CameraOverride::Init() {
    OrnProp::Init();
    boxTrigger.Init(this);
    polyTrigger.Init(this);
    cameraBoxLow = cameraBoxSize = cameraBoxAngles = OrnVector3(0, 0, 0);
    cameraBoxMatrix = Matrix::identity;
    // LoadSplinePoints calls Deinit even before the first block, so the spline must already be in
    // a defined, empty state.
    spline = {};
    type = 0;
    priority = 0;
    time = 0.0f;
    bSnap = false;
    smoothIndex = 1;
    fovIndex = 5;
    overrideId = 0;
    pCamera = nullptr;
    lookAtTimer = -1.0f;
    bRejected = false;
}

void CameraOverride::LoadCameraBox(OrnIniLine* line) {
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l)) {
        OrnVector3 pos;
        // The position goes straight into the matrix, while the angles arrive on separate lines
        // and are gathered until LoadDone turns them into the rotation.
        if (l->LoadVector3("pos", &pos)) {
            cameraBoxMatrix.SetTranslation(pos);
            continue;
        }
        if (l->LoadFloat("width", &cameraBoxSize.x) || l->LoadFloat("height", &cameraBoxSize.y) ||
            l->LoadFloat("depth", &cameraBoxSize.z))
            continue;
        if (l->LoadFloat("pitch", &cameraBoxAngles.x) || l->LoadFloat("yaw", &cameraBoxAngles.y))
            continue;
        l->LoadFloat("roll", &cameraBoxAngles.z);
    }
    ini->GetLine(line);
}

void CameraOverride::LoadSplinePoints(OrnIniLine* line) {
    OrnIni* ini = line->owner;
    // Two passes over the block: Init takes the node count up front, so the waypoints are counted
    // before any is added.
    int count = 0;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l))
        if (l->IsField("waypoint")) count++;
    // A second block replaces the first.
    spline.Deinit();
    spline.Init(count, false);
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l)) {
        OrnVector3 point;
        if (l->LoadVector3("waypoint", &point)) {
            spline.AddNode(point);
        } else {
            OSReport("Warning: CameraOverride %s: a \"Splinepoints\" line that is not a "
                     "\"waypoint\" is skipped\n",
                     NameOf(this));
        }
    }
    ini->GetLine(line);
}

bool CameraOverride::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->IsField("triggerbox")) return boxTrigger.LoadLineSection(line, "triggerbox");
    if (line->IsField("triggerpoly")) return polyTrigger.LoadLineSection(line, "triggerpoly");
    if (line->IsField("camerabox")) {
        LoadCameraBox(line);
        return true;
    }
    if (line->IsField("Splinepoints")) {
        LoadSplinePoints(line);
        return true;
    }
    // The common trigger keys belong to both triggers; the one that tests sends the events.
    const bool box = boxTrigger.LoadLineSection(line, "triggerbox");
    // Both calls run before the test, because a short-circuiting || would keep a key the box
    // trigger took from reaching the polygon trigger.
    const bool poly = polyTrigger.LoadLineSection(line, "triggerpoly");
    if (box || poly) return true;
    // The triggers took these.
    if (line->IsField("bActive") || line->IsField("TriggerTargetID")) return true;
    if (line->LoadInt("priority", &priority) || line->LoadInt("type", &type) ||
        line->LoadInt("ID", &overrideId) || line->LoadFloat("Time", &time) ||
        line->LoadInt("FOV", &fovIndex) || line->LoadBool("bSnap", &bSnap) ||
        line->LoadInt("smooth", &smoothIndex))
        return true;
    return false;
}

void CameraOverride::LoadDone() {
    OrnProp::LoadDone();
    boxTrigger.LoadDone();
    polyTrigger.LoadDone();
    cameraBoxMatrix.SetRotationPYR(cameraBoxAngles);
    // The box is centred on its matrix's position, so its low corner is minus half the size: a
    // width of 10 gives x = -5.
    cameraBoxLow = cameraBoxSize * -0.5f;
    priority = 1;
    // Other kinds hold time to 0..1, so 1.5 becomes 1. A look-at keeps its value: a negative one
    // starts no countdown, and 0 runs out on the first update that finds the target inside.
    if (type != kLookAt) time = time < 0.0f ? 0.0f : (time > 1.0f ? 1.0f : time);
    lookAtTimer = time;
    // The camera kinds divide by the trigger box's extent (1 and 8 on every axis, 2 by its
    // height) and by the spline's length (3): such data is refused here.
    const char* refusal = nullptr;
    if (!HasTriggerBox()) {
        OSReport("Warning: CameraOverride %s has no \"triggerbox\" block; its camera kinds "
                 "read the box\n",
                 NameOf(this));
        if (type == 1 || type == 2 || type == 8) refusal = "no trigger box";
    } else {
        // HasTriggerBox has tested the kTriggerBox flag, which is what makes this cast valid.
        const OrnVector4& size = static_cast<TriggerBoxData*>(boxTrigger.shape)->size;
        if ((type == 1 || type == 8) && (size.x == 0.0f || size.y == 0.0f || size.z == 0.0f))
            refusal = "a trigger box without width, height or depth";
        if (type == 2 && size.y == 0.0f) refusal = "a trigger box without height";
    }
    // The negated comparison also refuses a NaN length, which a test for length <= 0 would let
    // through.
    if (type == 3 && !(spline.length > 0.0f)) refusal = "no spline of positive length";
    if (refusal) {
        // The prop stays in the scene and its trigger is still stepped; Update returns before the
        // push.
        bRejected = true;
        OSReport("Warning: CameraOverride %s of type %d has %s; the volume is ignored\n",
                 NameOf(this), type, refusal);
    }
}

void CameraOverride::Deinit() {
    OrnProp::Deinit();
    boxTrigger.Deinit();
    polyTrigger.Deinit();
    spline.Deinit();
    // The camera's copies share the node array and never free it, so this prop releases it and
    // then drops its own stale pointer.
    spline = {};
}

void CameraOverride::Resolve() {
    OrnProp::Resolve();
    boxTrigger.Resolve();
    polyTrigger.Resolve();
    pCamera = gb.sceneManager ? gb.sceneManager->FindProp("CLS_GameCamera") : nullptr;
    boxTrigger.Reset();
    polyTrigger.Reset();
    if (descriptor) descriptor->classMask = kPropClassCameraOverride;
}

void CameraOverride::Update() {
    OrnProp::Update();
    // One trigger is stepped: the polygon if it has a shape, else the box. A volume with both
    // still describes itself to the camera by its box.
    TriggerObject& t = TestedTrigger();
    t.Update();
    if (bRejected) return;
    if (t.Entered()) {
        SendCamera(pCamera, kMsgCameraPushOverride, this);
        // Each entry restarts the countdown, so a look-at that ran out returns only after the
        // target has left and entered again.
        lookAtTimer = time;
    }
    if (t.Left()) SendCamera(pCamera, kMsgCameraPopOverride, this);
    // A look-at ends itself even if the target stays. With time 2 and steps of 0.5 the timer runs
    // 1.5, 1, 0.5, 0, and the fourth update pops; the -1 set then keeps later updates from popping
    // again.
    if ((t.flags & kTriggerInside) && time > -1.0f && lookAtTimer >= 0.0f && type == kLookAt) {
        lookAtTimer -= gUpdateTimeDelta;
        if (lookAtTimer <= 0.0f) {
            SendCamera(pCamera, kMsgCameraPopOverride, this);
            lookAtTimer = -1.0f;
        }
    }
}

void CameraOverride::Message(OrnMessage* message) {
    OrnProp::Message(message);
    if (!message) return;
    switch (message->id) {
    case kMsgUpdateOn:
    case kMsgActivate:
        SetTriggerActive(boxTrigger, true);
        break;
    case kMsgUpdateOff:
    case kMsgDeactivate:
        SetTriggerActive(boxTrigger, false);
        // The flags that remember the target inside were just cleared, so the pop goes out here
        // instead of waiting for Update to see the target leave.
        SendCamera(gb.camera, kMsgCameraPopOverride, this);
        break;
    case kMsgCameraRequestOverrideData:
        // The answer is sent within this call, so the data has reached the camera by the time the
        // request returns.
        OverrideCamera();
        break;
    case kMsgLinkToProp: {
        OrnProp* prop = static_cast<Message_LinkToProp*>(message)->pProp;
        boxTrigger.target = prop;
        polyTrigger.target = prop;
        break;
    }
    default:
        break;
    }
}

void CameraOverride::OverrideCamera() {
    if (!pCamera) return;
    Message_UpdateOverrideData data;
    data.type = type;
    if (HasTriggerBox()) {
        const TriggerBoxData* box = static_cast<TriggerBoxData*>(boxTrigger.shape);
        const OrnVector3 size(box->size.x, box->size.y, box->size.z);
        // The corner takes the full transform, the size only the turn. An unrotated 10 x 4 x 6 box
        // at (100, 0, 0) gives the corner (95, -2, -3), and adding half the extent leads back to
        // the centre. Under rotation an extent component can be negative.
        data.triggerVolume.corner = box->matrix.TransformPoint(size * -0.5f);
        data.triggerVolume.extent = box->matrix.TransformDirection(size);
        data.triggerMatrix = box->matrix;
    } else {
        data.triggerVolume.corner = data.triggerVolume.extent = OrnVector3(0, 0, 0);
    }
    data.cameraVolume.corner = cameraBoxMatrix.TransformPoint(cameraBoxLow);
    data.cameraVolume.extent = cameraBoxMatrix.TransformDirection(cameraBoxSize);
    data.spline = spline;
    data.time = time;
    data.smooth = CameraOverride_SmoothFactor(smoothIndex);
    data.fov = CameraOverride_FieldOfView(fovIndex);
    data.bSnap = bSnap;
    data.cameraMatrix = cameraBoxMatrix;
    pCamera->Message(&data);
}

// ---- BossCamOverride ----

void BossCamOverride::Init() {
    OrnProp::Init();
    trigger.Init(this);
    heroTargetId = bossTargetId = -1;
    pHero = pBoss = nullptr;
}

bool BossCamOverride::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (trigger.LoadLineSection(line, "triggerbox")) return true;
    // The trigger took these.
    if (line->IsField("bActive") || line->IsField("TriggerTargetID")) return true;
    return line->LoadInt("heroTarget", &heroTargetId) || line->LoadInt("bossTarget", &bossTargetId);
}

void BossCamOverride::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
}

void BossCamOverride::Deinit() {
    OrnProp::Deinit();
    trigger.Deinit();
}

void BossCamOverride::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
    trigger.Reset();
    pHero = OrnSceneManager::PropResolver_Resolve(heroTargetId);
    pBoss = OrnSceneManager::PropResolver_Resolve(bossTargetId);
    if (!pHero || !pBoss)
        OSReport("Warning: BossCamOverride %s: \"heroTarget\" %d or \"bossTarget\" %d names no "
                 "prop; the volume never starts the boss camera\n",
                 NameOf(this), heroTargetId, bossTargetId);
}

void BossCamOverride::Update() {
    OrnProp::Update();
    trigger.Update();
    if (trigger.Entered()) OverrideCamera();
    if (trigger.Left()) ReleaseCamera();
}

void BossCamOverride::OverrideCamera() {
    // The camera is read from gb at each send, not kept from Resolve; a missing prop makes entry
    // do nothing.
    if (!gb.camera || !pHero || !pBoss) return;
    Message_BossCamEnter message;
    message.id = kMsgCameraBossCamEnter;
    message.pHero = pHero;
    message.pBoss = pBoss;
    gb.camera->Message(&message);
}

void BossCamOverride::ReleaseCamera() {
    if (!gb.camera) return;
    OrnMessage release{kMsgCameraPopBossCam};
    gb.camera->Message(&release);
}

void BossCamOverride::Message(OrnMessage* message) {
    if (!message) return;
    switch (message->id) {
    case kMsgUpdateOn:
    case kMsgActivate:
        SetTriggerActive(trigger, true);
        break;
    case kMsgUpdateOff:
    case kMsgDeactivate:
        SetTriggerActive(trigger, false);
        // Sent whether or not the boss camera was started, since the cleared flags no longer tell.
        ReleaseCamera();
        break;
    default:
        // Unlike in CameraOverride, the base class sees only the ids not handled above.
        OrnProp::Message(message);
        break;
    }
}
