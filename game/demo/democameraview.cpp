#include "game/demo/democameraview.h"

#include "engine/core/math/matrix.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"

namespace {
// How far ahead of the eye the camera looks.
constexpr float kLookDistance = 1000.0f;
} // namespace

void DemoCameraView::LoadDone() {
    OrnProp::LoadDone();
    const OrnPropLoadInfo& info = OrnProp::loadInfo;
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(info.rot);
    eye = info.pos;
    target = info.pos + m.GetZAxis() * kLookDistance;
}

void DemoCameraView::Update() {
    OrnProp::Update();
    if (!gb.camera) return;
    // The game-points state once, then its points every frame: the state reads the points
    // stored in the frame it runs.
    if (!bPushed) {
        OrnMessage push{kMsgCameraPushGamePoints};
        gb.camera->Message(&push);
        bPushed = true;
    }
    GamePointsMessage points;
    points.Init(eye, target);
    gb.camera->Message(&points);
}
