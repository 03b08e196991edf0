/*
 * Points a view at the origin from 1000 units down negative z, gives it the caller's projection
 * and lights, and lets a caller switch it to a fixed-size flat projection and back.
 */
#include "ui/framework/uipageview.h"

#include "engine/render/view.h"

namespace {
const float kPageWidth = 640.0f;
const float kPageHeight = 512.0f;
} // namespace

const UIPageLights kUIPageLights = {
    OrnVector4(0.6f, 0.6f, 0.6f, 1.0f),
    {OrnVector4(0.5f, 0.5f, 0.5f, 1.0f), OrnVector4(0.75f, 0.75f, 0.75f, 1.0f),
     OrnVector4(0.5f, 0.5f, 0.5f, 1.0f)},
    {OrnVector3(0.2f, 1.0f, 0.7f), OrnVector3(-0.2f, 1.0f, 0.5f), OrnVector3(0.0f, -1.0f, 0.0f)},
};

void UI_InitPageView(View* view, float fieldOfView, float nearPlane, float farPlane,
                     const UIPageLights& lights) {
    if (!view) return;
    view->Init();
    view->SetCameraLookAt(OrnVector3(0.0f, 0.0f, -1000.0f), OrnVector3(0.0f, 0.0f, 0.0f));
    view->SetProjection(fieldOfView, nearPlane, farPlane);
    // The view's setters are handed pointers while lights is const, so each value goes through a
    // local copy and the shared kUIPageLights stays as it is.
    OrnVector4 ambient = lights.ambient;
    view->SetAmbientColor(&ambient);
    for (int i = 0; i < 3; i++) {
        OrnVector4 colour = lights.colour[i];
        OrnVector3 direction = lights.direction[i];
        view->SetLightColor(i, &colour);
        view->SetLightDirection(i, &direction);
    }
}

bool UI_SetPageOrtho(View* view, bool on) {
    return view ? view->SetOrtho(on, kPageWidth, kPageHeight) : false;
}
