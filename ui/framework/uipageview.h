// The view a UI page is drawn through: the camera 1000 units in front of the page looking at
// its centre, the page's projection and its lights; and the switch between that view and the
// page's flat 640 x 512 projection.
#pragma once
#include "engine/core/math/vector.h"

class View;

// The ambient colour and the three directional lights of a page's view.
struct UIPageLights {
    OrnVector4 ambient;
    OrnVector4 colour[3];
    OrnVector3 direction[3];
};

// The lights most pages use (the front end's, the level select's, the HUD's): a grey ambient
// and three lights from above and below.
extern const UIPageLights kUIPageLights;

// Sets up view (null: nothing) to draw a page: camera, projection and lights.
void UI_InitPageView(View* view, float fieldOfView, float nearPlane, float farPlane,
                     const UIPageLights& lights);

// Turns the page's flat projection on or off for view (null: nothing, false); returns whether
// it was on, for the caller to put back.
bool UI_SetPageOrtho(View* view, bool on);
