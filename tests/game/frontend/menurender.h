// Menu screens of the built demo disc drawn through OpenGL, in the menus' 640 x 512 page:
// whole-program runs keep such suites ("...Render") apart.
#pragma once
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "tests/game/demo/demorender.h"
#include "tests/game/frontend/frontendfixture.h"

class MenuRenderTest : public FrontEndTest {
  protected:
    // The drawing started over the cleared page, the fonts loaded and the English strings
    // chosen. Call after the disc is mounted and OpenGL is known to be there.
    static View& StartMenus(GXColor clear) {
        View& view = DemoRender_Start(clear);
        Font::bInitialised = false;
        Font::InitModule();
        Translation_InitModule();
        Translation_SetLanguage(kLanguageEnglish);
        return view;
    }
    // Draws `object` alone on the page and compares the picture with the stored one.
    static void DrawAndCompare(View& view, UIObject* object, const char* picture) {
        Material::UseNone(-1);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        view.SetOrtho(true, 640.0f, 512.0f);
        RenderContext root;
        object->Draw(&root);
        view.SetOrtho(false, 640.0f, 512.0f);
        RenderTest_Compare(RenderTest_Capture(), picture);
    }
};
