#include "game/camera/gamecamera.h"

#include "console/os/os.h"
#include "engine/core/math/matrix.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "game/demo/democharacter.h"
#include "game/demo/demonyx.h"
#include "game/framework/gameglobals.h"

void NyxCamera::Use() {
    View* view = View::pCurrentView ? View::pCurrentView : gb.view;
    if (!view) return;
    view->SetCameraLookAt(position, target);
}

void GameCamera::Init() {
    NyxCamera::Init();
    fieldOfView = kGameCameraFov;
}

void GameCamera::LoadDone() {
    NyxCamera::LoadDone();
    // The instance's "pos" and "rot": the camera looks along the rotated z axis.
    const OrnPropLoadInfo& info = OrnProp::loadInfo;
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(info.rot);
    position = info.pos;
    target = info.pos + m.GetZAxis() * float(kGameCameraTargetDistance);
}

void GameCamera::Restart(OrnVector3 at) {
    OrnVector3 look = target - position;
    position = at;
    target = at + look;
}

void GameCamera::UpdateCamera() {
    // The props between the camera and whom it watches fade (message 215): the demo's walking
    // character stands for the hero; without it, the point the camera looks at.
    DemoCharacter* character = DemoCharacter_Find(gb.sceneManager);
    Model* model = character ? character->model : nullptr;
    DemoNyx_CameraInTheWay(position, model ? model->GetCentre() : target);
}

GameCamera* GameCamera_FromProp(OrnProp* prop) {
    if (!prop || !prop->descriptor || !prop->descriptor->creationRow) return nullptr;
    if (prop->descriptor->creationRow->createProp != OrnPropCreation_NewProp<GameCamera>) {
        OSReport("Level: CLS_GameCamera is not a camera; the level has none\n");
        return nullptr;
    }
    return static_cast<GameCamera*>(prop);
}
