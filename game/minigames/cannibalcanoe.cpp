// The crossing's canoe: a lane platform that paddles along with a figure standing at its bow
// and two collision spheres following it, the front one the figure's.
#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/render/renderstate.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/minigame.h"
#include "game/minigames/rivercrossing.h"

namespace {
const float kCanoeLift = 50.0f;
const float kSphereRadius = 50.0f;
const float kSphereAbove = 60.0f;
const float kSphereReach = 50.0f; // along the canoe's Z axis
const float kFigureAbove = 10.0f;
const u32 kSphereFlags = 0x40000002u;
const OrnVector4 kRearColour(1.0f, 0.0f, 0.0f, 1.0f);
const OrnVector4 kFrontColour(0.0f, 1.0f, 0.0f, 1.0f);
} // namespace

// Cleared once for the type, so that several canoes without a figure give one warning between
// them.
void CanibalCanoeDescriptor::Init() {
    PlatformDescriptor::Init();
    warnedNoFront = false;
}

void CanibalCanoe::Init() {
    PlatformSharePath::Init();
    // -1 and null mean no bow point and no figure; Update tests both before it moves the figure.
    frontRefPoint = -1;
    front = nullptr;
    frontSphereCentre = rearSphereCentre = OrnVector3(0.0f, 0.0f, 0.0f);
}

void CanibalCanoe::LoadDone() {
    PlatformSharePath::LoadDone();
    if (animScript)
        if (OrnAnim* paddle = animScript->GetAnim("PaddleSlow01"))
            animScript->SetAnim(paddle, 1.0f, 0.0f, 0);
    OrnSceneManager* scene = gb.sceneManager;
    OrnProp* made = scene ? scene->CreateProp("CanibalCanoeFront") : nullptr;
    // A prop may be made and still not be usable as a figure. It is then disabled so that it does
    // not linger in the scene, and the canoe goes on with front null.
    front = OrnPropCreation_AsBuilt<CanibalCanoeFront>(made);
    if (!front) {
        if (made) made->Disable();
        CanibalCanoeDescriptor* d = static_cast<CanibalCanoeDescriptor*>(descriptor);
        if (d && !d->warnedNoFront)
            OSReport("Warning: CanibalCanoe %d: no CanibalCanoeFront type; the canoe paddles "
                     "without its figure\n",
                     id);
        if (d) d->warnedNoFront = true;
    }
    frontRefPoint = model ? model->GetRefPointIndex("r_Front") : -1;
    targetHeightOffset = kCanoeLift;
    // Placed before they are registered, so the spheres do not start at the zeros from Init.
    PlaceSpheres();
    if (!gb.collisionManager) return;
    gb.collisionManager->AddSphere(&rearSphereCentre, kSphereRadius, 0.0f, kRearColour,
                                   ORN_COLLISION_DYNAMIC, &collisionInfo, kSphereFlags);
    // The front sphere carries the figure's collision info rather than the canoe's, so the figure
    // can switch off its own when it dies. Without a figure there is no front sphere.
    if (front)
        gb.collisionManager->AddSphere(&frontSphereCentre, kSphereRadius, 0.0f, kFrontColour,
                                       ORN_COLLISION_DYNAMIC, &front->collisionInfo, kSphereFlags);
}

// The bow lies toward negative Z: an unturned canoe at the origin has its rear sphere at (0, 60,
// 50) and its front one at (0, 60, -50).
void CanibalCanoe::PlaceSpheres() {
    const OrnVector3 at = MiniGame_PropPosition(this) + OrnVector3(0.0f, kSphereAbove, 0.0f);
    const OrnVector3 z = matrix ? matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f);
    rearSphereCentre = at + z * kSphereReach;
    frontSphereCentre = at - z * kSphereReach;
}

// The platform moves first, so the spheres and the figure take this update's position and not the
// last one's. The figure gets the canoe's heading too, as it stores its own turn relative to it.
void CanibalCanoe::Update() {
    PlatformSharePath::Update();
    PlaceSpheres();
    // Without its bow point the figure stays where it was made.
    if (!front || !front->model || !model || frontRefPoint < 0) return;
    const OrnVector3 bow =
        model->GetRefPointWorldPosition(frontRefPoint) + OrnVector3(0.0f, kFigureAbove, 0.0f);
    front->UpdatePosAndFacing(bow, movement.rot.y);
}

void CanibalCanoe::Draw() {
    if (!model) return;
    // The flag is shared render state, so it is put back for whatever is drawn next.
    const s32 kept = gRenderState.alphaTestOff;
    gRenderState.alphaTestOff = 1;
    model->Draw(nullptr);
    gRenderState.alphaTestOff = kept;
}

// The figure is a separate prop, so it has to be switched on and off along with the canoe.
void CanibalCanoe::Enable() {
    PlatformSharePath::Enable();
    if (front) front->Enable();
}

void CanibalCanoe::Disable() {
    PlatformSharePath::Disable();
    if (front) front->Disable();
}
