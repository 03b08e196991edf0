// Drawing critter fields through the recording back end: the model fields (the texture
// offset of the type's material, the ground colour then white with the field's alpha, the
// fourth column forced, invisible critters neither posed nor drawn) and the particle fields
// of fireflies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/gx/gxhost.h"
#include "engine/fx/animscript.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "game/critters/butterfly.h"
#include "game/critters/firefly.h"
#include "game/framework/gameglobals.h"
#include "tests/engine/render/modelfixture.h"

namespace {

const char kWing[] = "node c_body 0 0 0\no A_wing\nusemtl red\n"
                     "v 0 0 0\nvw c_body\nv 10 0 0\nvw c_body\nv 10 0 10\nvw c_body\n"
                     "v 0 0 10\nvw c_body\nf -4 -3 -2 -1\n";
const char kWingAnim[] = "node c_body - 0 0 0\nkeyaa c_body 0 0 0 0 0 0 1 0\n"
                         "keyaa c_body 10 0 0 0 0 0 1 40\n";

class CritterDraw : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        savedTime = gb.levelTime;
        savedHero = gb.hero;
        gb.levelTime = 0.0f;
        gb.hero = nullptr;
        gUpdateTimeDelta = 1.0f / 30.0f;
        AddModel("wing", kWing);
        AddAnim("wingflap", kWingAnim);
        Start();
        model = Model::Create("wing", "wingflap");
        ASSERT_NE(model, nullptr);
        material = model->GetSubObjectMaterial(0, 0);
        ASSERT_NE(material, nullptr);
        once.cycle = 0, once.start = 0, once.end = 10;
    }
    void TearDown() override {
        EXPECT_TRUE(fields.empty()) << "a test leaves its fields with Done()";
        gb.levelTime = savedTime;
        gb.hero = savedHero;
        ModelTest::TearDown();
    }
    // A type with the model, its material and a script, read from its lines' values.
    void Type(CritterFieldButterflyDescriptor* d, int count, bool random) {
        d->Init();
        d->model = model;
        d->material = material;
        d->animScript = &script;
        d->textureMappingCount = count;
        d->textureMappingRandom = random;
        d->LoadDone();
        d->fly = &once;
        d->sit = &once;
    }
    template <typename F> F* Field(F* f, CritterFieldDescriptor* d, int count, int mapping = 0) {
        f->descriptor = d;
        f->Init();
        f->critterCount = count;
        f->textureMapping = mapping;
        OrnProp::loadInfo.scale = OrnVector3(400, 200, 400);
        f->LoadDone();
        fields.push_back(f);
        return f;
    }
    // Releases the test's fields (they live in the test's own frame).
    void Done() {
        for (CritterField* f : fields)
            f->Deinit();
        fields.clear();
    }
    size_t Draws() {
        GX_FlushBatch();
        size_t n = GX_RecordedDraws().size();
        GX_RecordedDraws().clear();
        return n;
    }

    Model* model = nullptr;
    Material* material = nullptr;
    OrnAnimScript script;
    OrnAnim once{};
    std::vector<CritterField*> fields;
    float savedTime = 0.0f;
    Dorvin* savedHero = nullptr;
};

TEST_F(CritterDraw, TheTypesMaterialIsOffsetToTheInstancesVariant) {
    struct Case {
        const char* what;
        int count, mapping;
        bool random;
        float want; // the U offset after drawing; -1: left as it was (0.3)
    } cases[] = {
        {"4 variants, the third", 4, 2, false, 0.5f},
        {"one variant: untouched", 1, 2, false, -1},
        {"no variants: untouched", 0, 3, false, -1},
        {"random: the first", 4, 2, true, 0.0f},
        {"beyond the last: the last", 2, 7, false, 0.5f},
        {"below the first: the first", 2, -3, false, 0.0f},
    };
    for (const Case& c : cases) {
        CritterFieldButterflyDescriptor d;
        Type(&d, c.count, c.random);
        CritterFieldModel<Butterfly> f;
        Field(&f, &d, 2, c.mapping);
        material->textureMatrix.m[3][0] = 0.3f;
        f.Draw();
        EXPECT_FLOAT_EQ(material->textureMatrix.m[3][0], c.want < 0 ? 0.3f : c.want) << c.what;
        Done();
    }
}

TEST_F(CritterDraw, VisibleCrittersArePosedAndDrawnWhiteWithTheFieldsAlpha) {
    CritterFieldButterflyDescriptor d;
    Type(&d, 0, false);
    CritterFieldModel<Butterfly> f;
    Field(&f, &d, 3);
    f.groundColour = OrnVector4(0.2f, 0.3f, 0.4f, 1.0f);
    f.alpha = 0.5f;
    Butterfly* c = f.Critters();
    Draws();

    // No critter shown: the model keeps the ground colour and nothing is drawn.
    for (int i = 0; i < 3; i++)
        c[i].SetVisible(false);
    f.Draw();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(model->colour.x, 0.2f);
    EXPECT_EQ(model->colour.z, 0.4f);

    for (int i = 0; i < 3; i++)
        c[i].SetVisible(true);
    f.Draw();
    const size_t all = Draws();
    ASSERT_GT(all, 0u);

    // The middle one hidden: a third fewer draws, and its clip is not advanced.
    gb.levelTime = 5.0f; // every clip long past its end
    c[1].SetVisible(false);
    c[2].localToWorld.m[0][3] = 7.0f;
    c[2].localToWorld.m[3][3] = 3.0f;
    f.Update();
    f.Draw();
    EXPECT_EQ(Draws(), all * 2 / 3);
    EXPECT_TRUE(c[0].anim.IsFinished());
    EXPECT_FALSE(c[1].anim.IsFinished()) << "hidden: updated but not posed";
    EXPECT_TRUE(c[2].anim.IsFinished());
    // The model is left as the last critter drew it.
    EXPECT_EQ(model->colour.x, 1.0f);
    EXPECT_EQ(model->colour.y, 1.0f);
    EXPECT_EQ(model->colour.w, 0.5f);
    EXPECT_EQ(model->placement.m[0][3], 0.0f) << "the fourth column is forced";
    EXPECT_EQ(model->placement.m[3][3], 1.0f);
    EXPECT_EQ(model->placement.m[3][0], c[2].localToWorld.m[3][0]);
    EXPECT_EQ(model->placement.m[3][2], c[2].localToWorld.m[3][2]);
    Done();
}

TEST_F(CritterDraw, ATypeWithoutItsPiecesDrawsNothingAndSaysSoOnce) {
    CritterFieldButterflyDescriptor d;
    Type(&d, 0, false);
    d.animScript = nullptr;
    CritterFieldModel<Butterfly> f;
    Field(&f, &d, 2);
    Draws();
    testing::internal::CaptureStdout();
    f.Draw();
    f.Draw();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_NE(out.find("animation script"), std::string::npos);
    EXPECT_EQ(out.find("animation script"), out.rfind("animation script")) << "once";
    Done();
}

TEST_F(CritterDraw, ParticleFieldsDrawOneFramedQuadPerVisibleCritter) {
    CritterFieldDescriptor d;
    d.Init();
    d.material = material;
    d.materialFrameWidth = 0.25f;
    d.minimumScale = 6.0f;
    d.maximumScale = 6.0f;
    d.materialFrameCount = 4;
    d.materialFPS = 1;
    d.LoadDone();
    CritterFieldParticle<Firefly> f;
    Field(&f, &d, 4);
    f.alpha = 0.75f;
    // Each on the frame of its index, 0 (one of the first second's) to 3.
    gb.levelTime = 10.0f;
    const float ahead[4] = {-1.5f, 0.5f, 1.5f, 2.5f};
    for (int i = 0; i < 4; i++)
        f.Critters()[i].animationStart = gb.levelTime - ahead[i];
    f.Critters()[3].SetVisible(false);
    Draws();
    const int before = pCounterBlitsDrawn;
    f.Draw();
    EXPECT_EQ(pCounterBlitsDrawn - before, 3);
    GX_FlushBatch();
    std::vector<GXVertex> v;
    for (const GXRecordedDraw& r : GX_RecordedDraws())
        v.insert(v.end(), r.vertices.begin(), r.vertices.end());
    GX_RecordedDraws().clear();
    ASSERT_EQ(v.size() % 3u, 0u);
    // Each quad: its corners round the critter's place, its colour the alpha, its U range
    // its frame's strip.
    std::vector<float> us;
    for (const GXVertex& x : v) {
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(x.clr[0][k], 0.75f, 1.0f / 255.0f) << "bytes on the way";
        us.push_back(x.tex[0][0]);
    }
    float lo = 1e9f, hi = -1e9f;
    for (float u : us) {
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    int first = 99, last = -1;
    for (int i = 0; i < 3; i++) {
        first = std::min(first, f.Critters()[i].GetAnimationFrame());
        last = std::max(last, f.Critters()[i].GetAnimationFrame());
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    EXPECT_FLOAT_EQ(lo, 0.25f * float(first));
    EXPECT_FLOAT_EQ(hi, 0.25f * float(last + 1));
    // Particle critters are scaled by their scale.
    EXPECT_FLOAT_EQ(f.Critters()[0].localToWorld.m[0][0], 6.0f);
    Done();
}

} // namespace
