// The view entries of the scene's service table, from the current view.
#include "engine/render/view.h"
#include "engine/scene/sceneservices.h"

// Returns false and leaves out untouched when there is no current view, so its fields mean
// something only after a true result.
static bool CurrentView(OrnSceneView* out) {
    View* view = View::pCurrentView;
    if (!view) return false;
    out->cameraPosition = view->cameraMatrix.GetTranslation();
    out->forward = view->cameraMatrix.GetZAxis();
    out->viewProjection = view->viewProjectionMatrix;
    return true;
}

static void SetLocalToWorld(Matrix* localToWorld) {
    // Without a current view the matrix is dropped, not kept for a later one.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(localToWorld);
}

void OrnScene_InstallViewServices() {
    OrnSceneServices s{};
    s.currentView = CurrentView;
    s.viewSetLocalToWorld = SetLocalToWorld;
    OrnScene_SetServices(s);
}
