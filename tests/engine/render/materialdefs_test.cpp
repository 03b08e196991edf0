// Material definitions, material ids, animators, aliases and the pool's reference counts.
#include "tests/engine/render/materialfixture.h"

namespace {

const char kMad[] = R"(
[b2]
blend 2
[b5]
blend 5
[b6]
blend 6
[b3]
blend opaque
blend 3
[alphaThenSingle]
blend alpha
doublesided false
[singleThenAlpha]
doublesided false
blend alpha
[env0]
type prelit
envmap 0
[envNone]
envmap
[maskedAref]
masked true
aref 0.3
[misc]
color 0.5, 0.25, 1
zread 0
zwrite 0
filter_gc 5
address true
id WATER, STONE
frobnicate 1
[numericId]
id 12
[noneId]
id NONE
[CM_plain]
[CM_aliased]
alias rock
[longAlias]
alias abcdefghijklmnopqrstuvwxyz0123456789
[grassy]
effect grass tall
[withOverlay]
overlay rock
[selfOverlay]
overlay selfOverlay
[animate]
animate 0.25, 0, 0.125
[scroll]
scroll 0.5, -0.25
[sinscroll]
sinscroll 0.5, 0.25, 0.25, 0.5
[rotate]
rotate 0.5, 0.5, 90
[sinrotate]
sinrotate 0.5, 0.5, 0.25, 30
[pulse]
colorpulse 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1, 0.25
[shortpulse]
colorpulse 0.5
[scrollThenRotate]
scroll 0.5, 0
rotate 0, 0, 90
)";

const char kIds[] = R"(// ids
#define MID_STONE MIDBIT0
#define MID_WATER MIDBIT3
#define MID_HUGE MIDBIT40
#define MID_NEG MIDBIT-2
#define MID_SHORT MID
)";

class MaterialDefsTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        StartModules({{"global.mad", kMad},
                      {"MaterialID.ini", kIds},
                      {"rock.tex", TexFile(8, 8, TexFormat::RGB5A3)},
                      {"moss.tex", TexFile(8, 8, TexFormat::RGB5A3)},
                      {"onlytga.tga", "not loaded"},
                      {"animate.tex", TexFile(8, 8, TexFormat::RGB5A3)}});
    }
    // The texture coordinate (u, v) through the material's texture matrix.
    static OrnVector3 Through(Material* m, float u, float v) {
        const Matrix& t = m->textureMatrix;
        return OrnVector3(u * t.m[0][0] + v * t.m[1][0] + t.m[3][0],
                          u * t.m[0][1] + v * t.m[1][1] + t.m[3][1], 0.0f);
    }
};

TEST_F(MaterialDefsTest, BlendValuesAndTheirFlags) {
    struct {
        const char* name;
        int blend;
        u32 flags;
    } cases[] = {
        {"b2", kMaterialBlendSubtractive, 0x10 | 0x80 | 0x800},
        {"b5", kMaterialBlendAlpha, 0x10 | 0x80 | 0x800},
        {"b6", kMaterialBlendBlend, 0x80 | 0x800},
        {"b3", kMaterialBlendOpaque, 0}, // 3 warns and changes nothing
        {"alphaThenSingle", kMaterialBlendAlpha, 0x10 | 0x800},
        {"singleThenAlpha", kMaterialBlendAlpha, 0x10 | 0x80 | 0x800},
        {"undefined", kMaterialBlendBlend, 0}, // no section: the start values
    };
    for (auto c : cases) {
        Material* m = Material::Create(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->blend, c.blend) << c.name;
        EXPECT_EQ(m->flags, c.flags) << c.name;
        EXPECT_EQ(m->filter, 2) << c.name;
    }
}

TEST_F(MaterialDefsTest, TypesMasksAndOtherKeys) {
    EXPECT_EQ(Material::Create("env0")->type, kMaterialTypePrelit);
    EXPECT_EQ(Material::Create("envNone")->type, kMaterialTypeSphereEnvMap);
    Material* masked = Material::Create("maskedAref");
    EXPECT_FLOAT_EQ(masked->alphaRef, 0.3f);
    EXPECT_EQ(masked->flags, 0x80u | 0x100 | 0x800);
    Material* misc = Material::Create("misc");
    EXPECT_FLOAT_EQ(misc->colour.x, 0.5f);
    EXPECT_FLOAT_EQ(misc->colour.y, 0.25f);
    EXPECT_FLOAT_EQ(misc->colour.z, 1.0f);
    EXPECT_FLOAT_EQ(misc->colour.w, 1.0f);
    EXPECT_EQ(misc->flags, 0x2u | 0x4 | 0x8 | 0x10);
    EXPECT_EQ(misc->filter, 2);
    EXPECT_EQ(misc->idMask, 0x9u);
    Material* grassy = Material::Create("grassy");
    // No grass type has the name "tall": the material grows no grass rather than keeping
    // the type -1, which would index the type tables out of bounds.
    EXPECT_EQ(grassy->effect, 0);
    EXPECT_EQ(grassy->grassType, 0);
}

TEST_F(MaterialDefsTest, MaterialIds) {
    EXPECT_EQ(Material::GetMaterialIDMask("water"), 8u);
    EXPECT_EQ(Material::GetMaterialIDMask("NONE"), 0u);
    EXPECT_EQ(Material::GetMaterialIDMask("unknown"), 0u);
    // Out of range, negative or missing bit numbers name no bit.
    EXPECT_EQ(Material::GetMaterialIDMask("HUGE"), 0u);
    EXPECT_EQ(Material::GetMaterialIDMask("NEG"), 0u);
    EXPECT_EQ(Material::GetMaterialIDMask("SHORT"), 0u);
    EXPECT_EQ(Material::Create("numericId")->idMask, 12u);
    EXPECT_EQ(Material::Create("noneId")->idMask, 0u);
    // Another field leaves the mask alone.
    OrnIni* ini = Material::GetMaterialIni();
    OrnIniLine* line = ini->GotoLine("misc", "zread");
    int mask = 77;
    EXPECT_FALSE(Material::LoadMaterialID(line, "id", &mask));
    EXPECT_EQ(mask, 77);
}

TEST_F(MaterialDefsTest, TexturesByNameAliasAndPrefix) {
    Material* rock = Material::Create("rock");
    ASSERT_NE(rock->texture, nullptr);
    EXPECT_STREQ(rock->texture->name, "rock");
    EXPECT_EQ(Material::Create("CM_plain")->texture, nullptr);
    Material* aliased = Material::Create("CM_aliased");
    ASSERT_NE(aliased->texture, nullptr);
    EXPECT_EQ(aliased->texture, rock->texture);
    EXPECT_EQ(rock->texture->referenceCount, 2);
    // Only ".tex" counts: a ".tga" of the name gives no texture.
    EXPECT_EQ(Material::Create("onlytga")->texture, nullptr);
    // An alias longer than a texture name is cut to 31 characters.
    EXPECT_EQ(Material::Create("longAlias")->InitFromMatDefs("longAlias"),
              std::string("abcdefghijklmnopqrstuvwxyz01234"));
}

TEST_F(MaterialDefsTest, PoolSharingOverlaysAndReferenceCounts) {
    int before = LiveMaterials();
    Material* a = Material::Create("withOverlay");
    ASSERT_NE(a->overlay, nullptr);
    Material* rock = Material::Find("rock");
    EXPECT_EQ(a->overlay, rock);
    EXPECT_EQ(Material::Create("WITHOVERLAY"), a);
    EXPECT_EQ(a->referenceCount, 2);
    Texture* tex = rock->texture;
    a->Destroy();
    EXPECT_EQ(Material::Find("withOverlay"), a);
    a->Destroy();
    EXPECT_EQ(Material::Find("withOverlay"), nullptr);
    EXPECT_EQ(Material::Find("rock"), nullptr); // the overlay went with it
    EXPECT_EQ(Texture::Find("rock"), nullptr);
    EXPECT_EQ(LiveMaterials(), before);
    (void)tex;
    // A freed record comes back for the next material and is not taken for the current one.
    Material* m = Material::Create("moss");
    m->Use();
    EXPECT_EQ(Material::pCurrMat, m);
    m->Destroy();
    EXPECT_EQ(Material::pCurrMat, nullptr);
    Material* again = Material::Create("rock");
    EXPECT_EQ(again, m);
    // An overlay naming its own material is dropped.
    Material* self = Material::Create("selfOverlay");
    EXPECT_EQ(self->overlay, nullptr);
    EXPECT_EQ(self->referenceCount, 1);
    self->ReloadGuts();
}

TEST_F(MaterialDefsTest, AnimateStepsAtEachPeriod) {
    Material* m = Material::Create("animate");
    gUpdateTimeDelta = 0.0625f;
    // A step each time the timer passes 0.125 s: every second frame from the third on.
    const float expected[] = {0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 0.0f, 0.0f, 0.25f};
    for (float u : expected) {
        Material::Update();
        EXPECT_FLOAT_EQ(m->textureMatrix.m[3][0], u);
        EXPECT_FLOAT_EQ(m->textureMatrix.m[3][1], 0.0f);
    }
}

TEST_F(MaterialDefsTest, ScrollAndSinScroll) {
    Material* s = Material::Create("scroll");
    Material* ss = Material::Create("sinscroll");
    gUpdateTimeDelta = 0.5f;
    const float u[] = {0.25f, 0.5f, 0.75f, 0.0f, 0.25f};
    const float v[] = {-0.125f, -0.25f, -0.375f, -0.5f, -0.625f};
    for (int f = 0; f < 5; f++) {
        Material::Update();
        EXPECT_FLOAT_EQ(s->textureMatrix.m[3][0], u[f]) << f;
        EXPECT_FLOAT_EQ(s->textureMatrix.m[3][1], v[f]) << f;
        // Phases 2 pi f t, wrapped: u at 0.25 Hz, v at 0.5 Hz.
        float pu = NormaliseAngle(ORN_TWO_PI * 0.125f * float(f + 1));
        float pv = NormaliseAngle(ORN_TWO_PI * 0.25f * float(f + 1));
        EXPECT_NEAR(ss->textureMatrix.m[3][0], 0.5f * std::sin(pu), 1e-5f) << f;
        EXPECT_NEAR(ss->textureMatrix.m[3][1], 0.25f * std::sin(pv), 1e-5f) << f;
    }
    EXPECT_EQ(s->GetUVScroll().x, 0.5f);
    EXPECT_EQ(s->GetUVScroll().y, -0.25f);
    EXPECT_EQ(ss->GetUVScroll().x, 0.5f);
    EXPECT_EQ(Material::Create("rock")->GetUVScroll().x, 0.0f);
}

TEST_F(MaterialDefsTest, RotateAndSinRotateTurnAboutThePivot) {
    Material* r = Material::Create("rotate");
    Material* sr = Material::Create("sinrotate");
    gUpdateTimeDelta = 1.0f;
    for (int f = 1; f <= 5; f++) {
        Material::Update();
        float angle = NormaliseAngle(float(f) * 90.0f * ORN_PI / 180.0f);
        // The pivot stays; the point a quarter to its right turns with the angle.
        OrnVector3 p = Through(r, 0.5f, 0.5f);
        EXPECT_NEAR(p.x, 0.5f, 1e-5f);
        EXPECT_NEAR(p.y, 0.5f, 1e-5f);
        OrnVector3 q = Through(r, 0.75f, 0.5f);
        EXPECT_NEAR(q.x, 0.5f + 0.25f * std::cos(angle), 1e-5f) << f;
        EXPECT_NEAR(q.y, 0.5f - 0.25f * std::sin(angle), 1e-5f) << f;
        float phase = NormaliseAngle(ORN_TWO_PI * 0.25f * float(f));
        float a = 30.0f * ORN_PI / 180.0f * std::sin(phase);
        OrnVector3 s = Through(sr, 0.75f, 0.5f);
        EXPECT_NEAR(s.x, 0.5f + 0.25f * std::cos(a), 1e-5f) << f;
        EXPECT_NEAR(s.y, 0.5f - 0.25f * std::sin(a), 1e-5f) << f;
    }
}

TEST_F(MaterialDefsTest, UpdatersMultiplyInLineOrder) {
    Material* m = Material::Create("scrollThenRotate");
    gUpdateTimeDelta = 1.0f; // scroll (0.5, 0), then a quarter turn about (0, 0)
    Material::Update();
    OrnVector3 p = Through(m, 0.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -0.5f, 1e-6f);
}

TEST_F(MaterialDefsTest, ColorPulse) {
    Material* m = Material::Create("pulse");
    gUpdateTimeDelta = 1.0f; // a quarter cycle per frame
    const float k[] = {1.5f, 1.0f, 0.5f, 1.0f, 1.5f};
    const float a[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (float kf : k) {
        Material::Update();
        const float* c = &m->colour.x;
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(c[i], a[i] + (1.0f - a[i]) * kf, 1e-5f) << kf;
    }
    // Absent items: colour A 0, colour B 1, rate 0 (phase 0, k = 1).
    Material* s = Material::Create("shortpulse");
    Material::Update();
    EXPECT_FLOAT_EQ(s->colour.x, 1.0f);
    EXPECT_FLOAT_EQ(s->colour.y, 1.0f);
    EXPECT_FLOAT_EQ(s->colour.w, 1.0f);
    // The texture matrix of a material without updaters keeps what ScrollUVOffset adds.
    Material* rock = Material::Create("rock");
    rock->ScrollUVOffset(0.75f, -0.25f);
    Material::Update();
    rock->ScrollUVOffset(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(rock->textureMatrix.m[3][0], 0.25f);
    EXPECT_FLOAT_EQ(rock->textureMatrix.m[3][1], 0.75f);
    // Destroying a material takes its animators off the list.
    m->Destroy();
    s->Destroy();
    Material::Update();
}

TEST_F(MaterialDefsTest, AliasesTakeAndReleaseReferences) {
    Material* rock = Material::Create("rock");
    Material* moss = Material::Create("moss");
    rock->flags &= ~kMaterialDirty;
    rock->SetTextureAlias(moss);
    EXPECT_EQ(rock->aliasTexture, moss->texture);
    EXPECT_EQ(moss->texture->referenceCount, 2);
    EXPECT_TRUE(rock->flags & kMaterialDirty);
    rock->SetTextureAlias(rock->texture); // its own texture: no alias
    EXPECT_EQ(rock->aliasTexture, nullptr);
    EXPECT_EQ(moss->texture->referenceCount, 1);
    EXPECT_EQ(rock->texture->referenceCount, 1);
}

TEST_F(MaterialDefsTest, UnloadAndReloadThroughTheMaterial) {
    gSwapLoad.textureMode = 1;
    Material* m = Material::Create("withOverlay");
    gSwapLoad.textureMode = 0;
    Texture* t = m->overlay->texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixels, nullptr);
    m->ReloadGuts();
    EXPECT_NE(t->pixels, nullptr);
    m->UnloadGuts();
    EXPECT_EQ(t->pixels, nullptr);
}

} // namespace
