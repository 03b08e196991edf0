// Text drawn with the demo disc's debug font through OpenGL headless, compared with a stored
// picture. The page texture is bound here by the test's renderer (the font's own page
// materials draw it once the material module exists).
#include "console/gx/gx_state.h"
#include "engine/core/gp.h"
#include "engine/core/tempmem.h"
#include "engine/platform/font.h"
#include "engine/render/view.h"
#include "support/render_compare.h"
#include "tests/engine/core/disc_fixture.h"

namespace {

alignas(32) u8 gFifo[4096];
u8* gPage = nullptr;

void DrawWithPageTexture(TextCharStrip** chars, int count, const Matrix& matrix) {
    GXTexObj obj;
    GXInitTexObj(&obj, gPage + 32, u16(ReadBE32(gPage + 4)), u16(ReadBE32(gPage + 8)), GX_TF_RGB5A3,
                 GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    Font::RenderChars(chars, count, matrix);
}

class FontRender : public DiscTest {};

TEST_F(FontRender, DemoFontTextWithColoursAndWrapping) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    FileSys_InitModule();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    Font::bInitialised = false;
    Font::InitModule();
    Font* font = Font::Create("DebugFont1", 1);
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->GetHeight(), 0.0f);
    int size = 0;
    gPage = static_cast<u8*>(FileSys_Load("DebugFont10.tex", &size, nullptr, 0));
    ASSERT_NE(gPage, nullptr);

    GX_SetBackend(nullptr);
    GXInit(gFifo, sizeof(gFifo));
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 40, 0}, GX_MAX_Z24);
    RenderTest_Capture();
    Orn_ResetVDMode();
    GP_SetDefaultGraphicsState();
    System_SetDisplayMode(1, 512, 448, 0, 24);
    System_SetOrthoSize(640, 512);
    View view;
    view.Init();
    view.Use();
    View_UseNoMaterial();
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    view.SetOrtho(true, 640.0f, 512.0f);
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(OrnVector3(320, 120, 0));
    // Word wrap in a 560-wide box, centred, with a coloured stretch and accented letters.
    font->DrawString("Dorvin and Rusko: <COLOUR=1,0.8,0.2,1>press Start</COLOUR> to play. "
                     "R\xE9glages \xE0 la carte!",
                     560, 120, &m, 5, 0x80808080u, 1.0f, 1.0f, DrawWithPageTexture);
    // Text that does not fit shrinks; a line break escape; right alignment.
    m.SetTranslation(OrnVector3(320, 330, 0));
    font->DrawString("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\\nabcdefghijklmnopqrstuvwxyz", 400, 60,
                     &m, 6, 0x8040C040u, 1.0f, 1.0f, DrawWithPageTexture);
    view.SetOrtho(false, 640.0f, 512.0f);
    RenderTest_Compare(RenderTest_Capture(), "engine_font_text");
    Orn_TempFree(gPage);
    font->Destroy();
}

} // namespace
