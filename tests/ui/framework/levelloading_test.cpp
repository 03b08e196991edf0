// The demo disc's level loading layout, loaded into a UI system, entered and drawn headless
// in the view's 640 x 512 2D mode, compared with a stored picture.
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "tests/game/framework/demorender.h"
#include "tests/ui/framework/uifixture.h"
#include "ui/framework/uielements.h"

namespace {

using LevelLoadingTest = UITest;

// The layout is checked in two stages: the named elements must exist with the expected types, then
// the screen is pushed, updated once and drawn for the picture compare. A missing disc archive
// fails the test, while a missing OpenGL context just skips it.
TEST_F(LevelLoadingTest, DrawsTheLoadingScreen) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = DemoRender_Start(GXColor{0, 0, 0, 0});
    // The flag is static and would keep a value set earlier in the process, so it is cleared
    // before the font module starts.
    Font::bInitialised = false;
    Font::InitModule();
    Translation_InitModule();
    Translation_SetLanguage(kLanguageEnglish);

    ASSERT_TRUE(system->Load("LevelLoading.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    system->Message(&reset);
    UIObject* screen = system->FindChild("Scr_LoadLevel");
    ASSERT_NE(ui_cast<UIScreen>(screen), nullptr);
    // static_cast does no run-time check, so the ui_cast assertion above has to pass first.
    UIContainer* s = static_cast<UIContainer*>(screen);
    ASSERT_NE(ui_cast<UIText>(s->FindChild("Txt_LevelName")), nullptr);
    ASSERT_NE(ui_cast<UIImage>(s->FindChild("Img_Level")), nullptr);
    ASSERT_NE(ui_cast<UIImage>(s->FindChild("Bar_Progress")), nullptr);
    EXPECT_NE(ui_cast<UIText>(s->FindChild("Txt_LevelName"))->font, nullptr);
    EXPECT_NE(ui_cast<UIImage>(s->FindChild("Img_Level"))->material, nullptr);

    system->PushScreen("Scr_LoadLevel");
    system->Update(); // entered
    Material::UseNone(-1);
    // No depth test and no depth writes, so elements cover each other purely in drawing order.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    view.SetOrtho(true, 640.0f, 512.0f);
    RenderContext root;
    system->Draw(&root);
    view.SetOrtho(false, 640.0f, 512.0f);
    RenderTest_Compare(RenderTest_Capture(), "ui_level_loading");
    system->FreeResources();
}

} // namespace
