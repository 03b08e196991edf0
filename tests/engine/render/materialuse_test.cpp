// Material use on the GPU: the state a draw carries after Material::Use (through the
// recording back end), the change tracking, the plain state, and the frame capture (through
// OpenGL, headless).
#include "console/gx/texdecode.h"
#include "engine/render/blitter.h"
#include "engine/render/primitive.h"
#include "support/rendercompare.h"
#include "tests/engine/render/materialfixture.h"
#include "tests/support/enginefixture.h"

namespace {

const char kUseMad[] = R"(
[opaque]
blend opaque
alias rock
[masked]
masked true
alias rock
[blended]
blend blend
alias rock
[additive]
blend additive
alias rock
[subtractive]
blend subtractive
alias rock
[clamped]
clampUV true, false
alias rock
[nodepth]
zread 0
alias rock
[single]
doublesided false
alias rock
[aref]
aref 0.5
alias rock
[sphere]
envmap sphere
alias rock
[edge]
type edgefadeout
blend additive
alias rock
[notexture]
)";

class MaterialUseTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        StartModules(
            {{"global.mad", kUseMad}, {"rock.tex", TexFile(8, 8, TexFormat::RGB5A3, 200)}});
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
        view.Use();
        Material::UseNone(-1);
    }
    // The state of a quad drawn right after Use.
    GXState DrawWith(Material* m) {
        m->Use();
        GX_RecordedDraws().clear();
        Blitter_Image quad = {0, 0, 100, 100, 0, 0, 0, 1, 1, {1, 1, 1, 1}};
        quad.Draw(1, 1.0f);
        GX_FlushBatch();
        EXPECT_EQ(GX_RecordedDraws().size(), 1u);
        return GX_RecordedDraws().empty() ? gGX : GX_RecordedDraws().back().state;
    }
    View view;
};

TEST_F(MaterialUseTest, BlendDepthAndAlphaTestByMaterial) {
    struct {
        const char* name;
        u8 blendMode, src, dst;
        u8 zEnable, zUpdate, zBefore;
        u8 alphaComp, alphaRef;
    } cases[] = {
        {"opaque", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 1, 1, 1, GX_GREATER, 0},
        {"masked", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 1, 1, 0, GX_GREATER, 0},
        {"blended", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 1, 1, 0, GX_GREATER, 0},
        {"additive", GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, 1, 0, 0, GX_GREATER, 0},
        {"subtractive", GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, 1, 0, 0, GX_GREATER, 0},
        {"nodepth", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0, 1, 0, GX_GREATER, 0},
        {"aref", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 1, 1, 0, GX_GREATER, 127},
    };
    for (auto c : cases) {
        GXState s = DrawWith(Material::Create(c.name));
        EXPECT_EQ(s.blendMode, c.blendMode) << c.name;
        EXPECT_EQ(s.blendSrc, c.src) << c.name;
        EXPECT_EQ(s.blendDst, c.dst) << c.name;
        EXPECT_EQ(s.zEnable, c.zEnable) << c.name;
        EXPECT_EQ(s.zFunc, GX_LEQUAL) << c.name;
        EXPECT_EQ(s.zUpdate, c.zUpdate) << c.name;
        EXPECT_EQ(s.zBeforeTex, c.zBefore) << c.name;
        EXPECT_EQ(s.alphaComp0, c.alphaComp) << c.name;
        EXPECT_EQ(s.alphaRef0, c.alphaRef) << c.name;
        EXPECT_EQ(s.dstAlphaEnable, 1) << c.name;
        EXPECT_EQ(s.dstAlpha, 127) << c.name;
        EXPECT_EQ(s.texMaps[0].format, u32(GX_TF_RGB5A3)) << c.name;
    }
}

TEST_F(MaterialUseTest, MaskedCutsAtTheReferenceInTheStages) {
    GXState s = DrawWith(Material::Create("masked"));
    ASSERT_EQ(s.numTevStages, 1);
    const GXTevStageState& t = s.tev[0];
    // Alpha: texture alpha > K1 alpha ? vertex alpha : 0, with K1 alpha = 255 x 0.5.
    EXPECT_EQ(t.alphaOp, GX_TEV_COMP_A8_GT);
    EXPECT_EQ(t.alphaIn[0], GX_CA_TEXA);
    EXPECT_EQ(t.alphaIn[1], GX_CA_KONST);
    EXPECT_EQ(t.alphaIn[2], GX_CA_RASA);
    EXPECT_EQ(t.kasel, GX_TEV_KASEL_K1_A);
    EXPECT_EQ(s.kColors[1].a, 127);
    EXPECT_EQ(t.colorIn[1], GX_CC_TEXC);
    EXPECT_EQ(t.colorIn[2], GX_CC_RASC);
    EXPECT_EQ(s.alphaComp0, GX_GREATER);
    EXPECT_EQ(s.alphaRef0, 0);
}

TEST_F(MaterialUseTest, WrapCullingTexGensAndRenderState) {
    GXState c = DrawWith(Material::Create("clamped"));
    EXPECT_EQ(c.texMaps[0].wrapS, GX_CLAMP);
    EXPECT_EQ(c.texMaps[0].wrapT, GX_REPEAT);
    EXPECT_EQ(c.numTexGens, 1);
    EXPECT_EQ(c.texGen[0].src, GX_TG_TEX0);
    EXPECT_EQ(c.texGen[0].mtx, u32(GX_TEXMTX0));
    // Sidedness is a flag for model drawing; the state carries it there, not here.
    EXPECT_EQ(Material::Create("single")->flags & (kMaterialDoubleSided | 0x800), 0x800u);
    EXPECT_EQ(Material::Create("blended")->flags & (kMaterialDoubleSided | 0x800), 0x880u);
    GXState sph = DrawWith(Material::Create("sphere"));
    EXPECT_EQ(sph.texGen[0].src, GX_TG_NRM);
    EXPECT_EQ(sph.texGen[0].mtx, u32(GX_PNMTX2));
    EXPECT_EQ(sph.texGen[0].postMtx, u32(GX_PTTEXMTX0));
    EXPECT_TRUE(sph.texGen[0].normalize);
    EXPECT_FLOAT_EQ(sph.postMem[0][0], 0.5f);
    EXPECT_FLOAT_EQ(sph.postMem[1][1], -0.5f);
    GXState e = DrawWith(Material::Create("edge"));
    EXPECT_EQ(e.numTexGens, 2);
    EXPECT_EQ(e.numTevStages, 2);
    EXPECT_EQ(e.tev[1].texMap, GX_TEXMAP1);
    EXPECT_EQ(e.swapTable[1][0], GX_CH_GREEN);
    EXPECT_EQ(e.texMaps[1].width, 32);
    // The render state: alpha test off and a destination alpha out of range.
    gRenderState.alphaTestOff = 1;
    gRenderState.destinationAlpha = 300;
    Material* aref = Material::Create("aref");
    aref->flags |= kMaterialDirty;
    GXState r = DrawWith(aref);
    EXPECT_EQ(r.alphaComp0, GX_ALWAYS);
    EXPECT_EQ(r.dstAlpha, 127);
}

TEST_F(MaterialUseTest, StateIsRebuiltOnlyWhenItMustBe) {
    Material* m = Material::Create("aref");
    m->Use();
    ASSERT_EQ(Material::pCurrMat, m);
    // A second Use with nothing changed leaves the pipe alone.
    GXSetNumTevStages(7);
    m->Use();
    EXPECT_EQ(gGX.numTevStages, 7);
    // Neutral to a colour with alpha 64: rebuilt with the colour stage first.
    OrnMaterial_MixedColor = 0xFF804040u;
    m->Use();
    EXPECT_EQ(gGX.numTevStages, 2);
    EXPECT_EQ(gGX.kColors[0].r, 0xFF);
    EXPECT_EQ(gGX.kColors[0].a, 0x40);
    EXPECT_EQ(gGX.tev[0].colorScale, GX_CS_SCALE_2);
    EXPECT_EQ(gGX.alphaRef0, 63); // 255 x 0.5 x 64 / 128
    // Alpha 64 to 32: only the constant colour is reloaded.
    GXSetNumTevStages(7);
    OrnMaterial_MixedColor = 0xFF804020u;
    m->Use();
    EXPECT_EQ(gGX.numTevStages, 7);
    EXPECT_EQ(gGX.kColors[0].a, 0x20);
    // Lights on: rebuilt, with the light stage between colour and texture.
    OrnLight_LightMask = 1;
    m->Use();
    EXPECT_EQ(gGX.numTevStages, 3);
    EXPECT_EQ(gGX.tev[1].channel, GX_COLOR1A1);
    // UseNone forgets the current material and resets the mixed colour.
    Material::UseNone(-1);
    EXPECT_EQ(Material::pCurrMat, nullptr);
    EXPECT_EQ(OrnMaterial_MixedColor, kMaterialNeutralColour);
    EXPECT_EQ(gGX.numTevStages, 1);
    EXPECT_EQ(gGX.numTexGens, 0);
    // A material without a texture draws plain and is not current.
    OrnLight_LightMask = 0;
    Material* none = Material::Create("notexture");
    ASSERT_EQ(none->texture, nullptr);
    GXSetNumTevStages(7);
    none->Use();
    EXPECT_EQ(Material::pCurrMat, nullptr);
    EXPECT_EQ(gGX.numTevStages, 1);
}

TEST_F(MaterialUseTest, MovieTargetsConvertTheirPlanes) {
    static u8 y[64 * 32], u[32 * 16], v[32 * 16];
    Material* m = Material::CreateMpegTarget("film", nullptr, 64, 32);
    EXPECT_EQ(m->type, kMaterialTypePrelit);
    EXPECT_EQ(m->blend, kMaterialBlendOpaque);
    EXPECT_EQ(m->flags & 6u, 6u);
    m->texture->yPlane = y;
    m->texture->uPlane = u;
    m->texture->vPlane = v;
    GXState s = DrawWith(m);
    EXPECT_EQ(s.numTevStages, 4);
    EXPECT_EQ(s.numTexGens, 2);
    EXPECT_EQ(s.blendMode, GX_BM_NONE);
    EXPECT_EQ(s.alphaComp0, GX_ALWAYS);
    EXPECT_EQ(s.texMaps[0].data, y);
    EXPECT_EQ(s.texMaps[1].width, 32);
    EXPECT_EQ(s.texMaps[2].data, v);
    EXPECT_EQ(s.tevRegs[GX_TEVREG0].r, -90);
    EXPECT_EQ(s.kColors[2].a, 128);
}

alignas(32) u8 gFifo[4096];

// Drawn through OpenGL, headless, with the modules started over the archive's files.
class OpenGLMaterialTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
        GX_SetBackend(nullptr);
        GXInit(gFifo, sizeof(gFifo));
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        StartModules(Files());
    }
    virtual std::vector<ZfaTestFile> Files() { return {}; }
};

class CaptureRender : public OpenGLMaterialTest {
  protected:
    // Fills the EFB: left half red, right half blue, the bottom quarter green.
    void PaintFrame() {
        GXSetCopyClear(GXColor{255, 0, 0, 255}, GX_MAX_Z24);
        RenderTest_Capture();
        for (u16 y = 0; y < 448; y++)
            for (u16 x = 0; x < 512; x++)
                if (x >= 256 || y >= 336) GXPokeARGB(x, y, y >= 336 ? 0xFF00FF00u : 0xFF0000FFu);
    }
};

TEST_F(CaptureRender, CaptureIsFilledFromTheFrame) {
    PaintFrame();
    Material* capture = Material::Find("capture");
    ASSERT_NE(capture, nullptr);
    capture->CaptureDrawBuffer(0, 0, 0, 0);
    u8* pixels = Material_CaptureBuffer();
    DCInvalidateRange(pixels, 256 * 256 * 4);
    std::vector<u8> rgba(256 * 256 * 4);
    ASSERT_TRUE(GX_DecodeTexture(GX_TF_RGBA8, pixels, 256 * 256 * 4, 256, 256, rgba.data()));
    auto at = [&](int x, int y) { return &rgba[4 * size_t(y * 256 + x)]; };
    EXPECT_EQ(at(10, 10)[0], 255); // red, top left
    EXPECT_EQ(at(10, 10)[2], 0);
    EXPECT_EQ(at(200, 100)[2], 255); // blue, top right
    EXPECT_EQ(at(200, 100)[0], 0);
    EXPECT_EQ(at(100, 250)[1], 255); // green, bottom
}

TEST_F(CaptureRender, ALaterTargetOfAnotherSizeStaysInItsOwnPixels) {
    PaintFrame();
    Material::Find("capture")->CaptureDrawBuffer(0, 0, 0, 0);
    // 64 x 32 RGBA8 with guard bytes after it: the copy must fit the target.
    std::vector<u8> block(64 * 32 * 4 + 65536, 0xA5);
    Material* small = Material::CreateFromRawData("small", block.data(), 0, 64, 32);
    small->CaptureDrawBuffer(0, 0, 0, 0);
    DCInvalidateRange(block.data(), u32(block.size()));
    for (size_t i = 64 * 32 * 4; i < block.size(); i++)
        ASSERT_EQ(block[i], 0xA5) << i;
    std::vector<u8> rgba(64 * 32 * 4);
    ASSERT_TRUE(GX_DecodeTexture(GX_TF_RGBA8, block.data(), 64 * 32 * 4, 64, 32, rgba.data()));
    EXPECT_EQ(rgba[0], 255); // the frame's top left is red
    // A CMPR ".tex" or other non-raw target receives nothing.
    alignas(32) static u8 rgb565[16 * 16 * 2];
    memset(rgb565, 0x5A, sizeof(rgb565));
    Material* other = Material::CreateFromRawData("rgb565", rgb565, 74, 16, 16);
    other->CaptureDrawBuffer(0, 0, 0, 0);
    DCInvalidateRange(rgb565, sizeof(rgb565));
    for (u8 b : rgb565)
        ASSERT_EQ(b, 0x5A);
}

// A material given up right after a draw with it, and its memory released: the draw, still
// waiting in the graphics layer's batch, must have read the texels before they went.
class DrawnMaterialRender : public OpenGLMaterialTest {
  protected:
    std::vector<ZfaTestFile> Files() override {
        return {{"global.mad", kUseMad}, {"rock.tex", TexFile(8, 8, TexFormat::RGB5A3)}};
    }
};

TEST_F(DrawnMaterialRender, ADrawIsWholeWhenItsMaterialGoesRightAfter) {
    GXSetCopyClear(GXColor{0, 0, 0, 255}, GX_MAX_Z24);
    RenderTest_Capture();
    EngineFixture_SetUpDisplay();
    System_SetOrthoSize(640, 512);
    View view;
    view.Init();
    view.Use();
    view.SetOrtho(true, 640, 512);
    // The material and its texels above a mark, as a screen's resources are.
    u8* mark = heap.Mark();
    Material* m = Material::Create("opaque");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->texture->referenceCount, 1);
    m->Use();
    OrnPrimitive(kOrnPrimStrip, 0);
    OrnSetMatrix(Matrix::identity);
    OrnBegin(4);
    const float corners[4][2] = {{0, 0}, {0, 512}, {640, 0}, {640, 512}};
    for (const auto& c : corners) {
        OrnSetColour(1, 1, 1, 1);
        OrnSetTexCoord1(c[0] / 640, c[1] / 512);
        OrnSetPosition(c[0], c[1], 0);
    }
    OrnEnd();
    m->Destroy();
    heap.Release(mark);
    std::vector<u8> rgba = RenderTest_Capture();
    // Texel (x, y) of the file is (x * 4, y * 4, 100): the centre is drawn with the picture's
    // blue, not the black of the clear.
    EXPECT_NEAR(rgba[(224 * 512 + 256) * 4 + 2], 100, 8);
}

} // namespace
