// Text drawn with the demo disc's debug font through OpenGL headless, compared with a stored
// picture: the font's page material with its texture, through the module's own renderer.
#include "console/gx/gxstate.h"
#include "engine/render/gp.h"
#include "engine/text/font.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "support/rendercompare.h"
#include "tests/engine/core/discfixture.h"
#include "tests/support/enginefixture.h"

namespace {

alignas(32) u8 gFifo[4096];
class FontRender : public DiscTest {};

TEST_F(FontRender, DemoFontTextWithColoursAndWrapping) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    GX_SetBackend(nullptr);
    GXInit(gFifo, sizeof(gFifo));
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    FileSys_InitModule();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    Font::bInitialised = false;
    System_StartModules({kSystemFonts, kSystemTextures, kSystemMaterials});
    Font* font = Font::Create("DebugFont1", 1);
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->GetHeight(), 0.0f);
    ASSERT_NE(font->pageMaterials[0], nullptr);
    ASSERT_NE(font->pageMaterials[0]->texture, nullptr);

    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 40, 0}, GX_MAX_Z24);
    RenderTest_Capture();
    EngineFixture_SetUpDisplay();
    System_SetOrthoSize(640, 512);
    View view;
    view.Init();
    view.Use();
    Material::UseNone(-1);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    view.SetOrtho(true, 640.0f, 512.0f);
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(OrnVector3(320, 120, 0));
    // Word wrap in a 300-wide box, centred, with a coloured stretch and accented letters.
    font->DrawString("Dorvin and Rusko: <COLOUR=1,0.8,0.2,1>press Start</COLOUR> to play. "
                     "R\xE9glages \xE0 la carte!",
                     300, 120, &m, 5, 0x80808080u, 1.0f, 1.0f, nullptr);
    // Text that does not fit shrinks; a line break escape; right alignment.
    m.SetTranslation(OrnVector3(320, 330, 0));
    font->DrawString("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\\nabcdefghijklmnopqrstuvwxyz", 200, 40,
                     &m, 6, 0x8040C040u, 1.0f, 1.0f, nullptr);
    view.SetOrtho(false, 640.0f, 512.0f);
    RenderTest_Compare(RenderTest_Capture(), "engine_font_text");
    font->Destroy();
}

// The camera's debug overlay draws six lines 20 units apart across the 640-unit screen with
// the debug font at scale 1: the demo disc's font is short enough for that spacing and narrow
// enough that even the longest line stays one line, so no two lines overlap.
TEST_F(FontRender, TheDebugFontFitsTheCameraOverlaysLines) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    FileSys_InitModule();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    Font::bInitialised = false;
    System_StartModules({kSystemFonts, kSystemTextures, kSystemMaterials});
    Font* font = Font::Create("DebugFont1", 1);
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->GetHeight(), 20.0f);
    const char* const lines[] = {
        "State:      State_LockedChase",
        "Collision:  Enabled 1 Floor 1 Wall 1 Roof 1 HitTime 10.000",
        "source -1000 1000 -1000 target -1000 1000 -1000",
        "deltaTime 0.500 zDelta 1370, yDelta 276, targetOffset 114, drag 100",
        "pitch -0.283, yaw -3.142, roll 0",
        "Input: X1: -1.000 Y1: -1.000 X2: -1.000 Y2: -1.000",
    };
    for (const char* line : lines) {
        TextLineData laid{};
        font->BuildLines(font->PrepareText(line), 640.0f, 512.0f, &laid, 1.0f, 1.0f);
        EXPECT_EQ(laid.count, 1) << line;
        EXPECT_EQ(laid.fit, 1.0f) << line;
    }
    font->Destroy();
}

} // namespace
