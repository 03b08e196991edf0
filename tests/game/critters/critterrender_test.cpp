// Critter fields drawn through OpenGL headless, compared with stored pictures: butterflies
// that have flown, landed and sat at a fixed seed, two fields of one type showing the two
// halves of its wing texture, fireflies' framed quads on two frames of their strip, and the
// yard's other species in the butterfly's shape: a school round its leader, a frog mid-hop and
// sparrows on their perches.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/blitter.h"
#include "game/critters/butterfly.h"
#include "game/critters/firefly.h"
#include "game/critters/fish.h"
#include "game/critters/hopper.h"
#include "game/critters/nyxpathsegment.h"
#include "game/critters/sparrow.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "support/rendercompare.h"
#include "tests/engine/render/modelfixture.h"

namespace {

alignas(32) u8 gFifo[4096];

// The yard's butterfly: a small body and two wing quads on nodes either side of it, the wings'
// texture coordinates covering the left half of the texture (one of two variants).
const char kButterfly[] =
    "node c_body 0 0 0\nnode c_wing_l -2 0 0\nnode c_wing_r 2 0 0\n"
    "o A_body\nusemtl wing\n"
    "v -1.5 0 -7 60 50 40 255\nvt 0.02 0.02\nvw c_body\nv 1.5 0 -7 60 50 40 255\nvt 0.02 0.02\n"
    "vw c_body\nv 1.5 0 7 60 50 40 255\nvt 0.02 0.02\nvw c_body\nv -1.5 0 7 60 50 40 255\n"
    "vt 0.02 0.02\nvw c_body\nf -4/-4 -3/-3 -2/-2 -1/-1\n"
    "o A_wing_l\nusemtl wing\n"
    "v -2 0 12\nvt 0 1\nvw c_wing_l\nv -20 0 12\nvt 0.5 1\nvw c_wing_l\n"
    "v -20 0 -12\nvt 0.5 0\nvw c_wing_l\nv -2 0 -12\nvt 0 0\nvw c_wing_l\n"
    "f -4/-4 -3/-3 -2/-2 -1/-1\n"
    "o A_wing_r\nusemtl wing\n"
    "v 2 0 -12\nvt 0 0\nvw c_wing_r\nv 20 0 -12\nvt 0.5 0\nvw c_wing_r\n"
    "v 20 0 12\nvt 0.5 1\nvw c_wing_r\nv 2 0 12\nvt 0 1\nvw c_wing_r\n"
    "f -4/-4 -3/-3 -2/-2 -1/-1\n";
// Flapping on frames 0 to 10, folding up over the back on 20 to 30.
const char kButterflyAnim[] = "node c_body - 0 0 0\nnode c_wing_l c_body -2 0 0\n"
                              "node c_wing_r c_body 2 0 0\n"
                              "keyaa c_wing_l 0 0 0 0 0 0 1 -40\nkeyaa c_wing_r 0 0 0 0 0 0 1 40\n"
                              "keyaa c_wing_l 5 0 0 0 0 0 1 30\nkeyaa c_wing_r 5 0 0 0 0 0 1 -30\n"
                              "keyaa c_wing_l 10 0 0 0 0 0 1 -40\n"
                              "keyaa c_wing_r 10 0 0 0 0 0 1 40\n"
                              "keyaa c_wing_l 20 0 0 0 0 0 1 40\n"
                              "keyaa c_wing_r 20 0 0 0 0 0 1 -40\n"
                              "keyaa c_wing_l 30 0 0 0 0 0 1 80\n"
                              "keyaa c_wing_r 30 0 0 0 0 0 1 -80\n";
const char kMad[] = "[wing]\nalias wing\ndoublesided true\n[spark]\nalias spark\n";

// A picture of w x h whose colour comes from each texel's place.
template <typename F> std::string Picture(int w, int h, F colour) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            colour(x, y, &rgba[4 * size_t(y * w + x)]);
    std::string error;
    const std::vector<uint8_t> tex = Tex_MakeTexFile(rgba.data(), w, h, TexFormat::RGB5A3, &error);
    EXPECT_FALSE(tex.empty()) << error;
    return BytesToString(tex);
}

void Set(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

class CritterRender : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        savedTime = gb.levelTime;
        savedHero = gb.hero;
        savedSeed = nRndSeed;
        gb.levelTime = 0.0f;
        gb.hero = nullptr;
        nRndSeed = kOrnRandFirstSeed;
    }
    void TearDown() override {
        for (CritterField* f : fields)
            f->Deinit();
        gb.levelTime = savedTime;
        gb.hero = savedHero;
        nRndSeed = savedSeed;
        ModelTest::TearDown();
    }
    bool OpenGL() {
        if (!RenderTest_OpenGL()) return false;
        GX_SetBackend(nullptr);
        GXInit(gFifo, sizeof(gFifo));
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetCopyClear(GXColor{30, 40, 50, 0}, GX_MAX_Z24);
        RenderTest_Capture();
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        Add("global.mad", kMad);
        // The wings: orange with a dark rim on the left half, blue with a white rim on the
        // right half.
        Add("wing.tex", Picture(16, 8, [](int x, int y, uint8_t* p) {
                const bool rim = x == 0 || x == 7 || x == 8 || x == 15 || y == 0 || y == 7;
                if (x < 8)
                    rim ? Set(p, 90, 30, 0) : Set(p, 250, 150, 30);
                else
                    rim ? Set(p, 240, 240, 240) : Set(p, 40, 90, 230);
            }));
        // Four frames side by side: red, green, yellow and white squares in a dark border.
        Add("spark.tex", Picture(32, 8, [](int x, int y, uint8_t* p) {
                const int frame = x / 8, u = x % 8;
                const bool rim = u == 0 || u == 7 || y == 0 || y == 7;
                const uint8_t c[4][3] = {
                    {230, 40, 40}, {40, 220, 60}, {240, 220, 40}, {250, 250, 250}};
                rim ? Set(p, 20, 20, 20) : Set(p, c[frame][0], c[frame][1], c[frame][2]);
            }));
        AddModel("butterfly", kButterfly);
        AddAnim("butterflyflap", kButterflyAnim);
        Start();
        gUpdateTimeDelta = 1.0f / 30.0f;
        model = Model::Create("butterfly", "butterflyflap");
        EXPECT_NE(model, nullptr);
        wing = Material::Create("wing");
        EXPECT_NE(wing, nullptr);
        fly.cycle = 1, fly.start = 0, fly.end = 10;
        sit.cycle = 0, sit.start = 20, sit.end = 30;
        return model && wing;
    }
    void Type(CritterFieldButterflyDescriptor* d, int mappings) {
        d->Init();
        d->model = model;
        d->material = wing;
        d->animScript = &script;
        d->minimumScale = 1.0f;
        d->maximumScale = 1.0f;
        d->textureMappingCount = mappings;
        d->LoadDone();
        d->fly = &fly;
        d->sit = &sit;
    }
    template <typename F>
    F* Field(F* f, CritterFieldDescriptor* d, int count, const OrnVector3& pos,
             const OrnVector3& scale, int mapping = 0) {
        f->descriptor = d;
        f->Init();
        f->critterCount = count;
        f->textureMapping = mapping;
        OrnProp::loadInfo.pos = pos;
        OrnProp::loadInfo.scale = scale;
        f->LoadDone();
        fields.push_back(f);
        return f;
    }
    // A type of another species in the butterfly's shape, its clips the flap and the fold (the
    // test's script has none of its own: the type is told so, and they are set after).
    void Dress(CritterFieldDescriptor* d) {
        d->model = model;
        d->material = wing;
        d->animScript = &script;
        d->minimumScale = 1.0f;
        d->maximumScale = 1.0f;
        d->warnedEntry = true;
        d->LoadDone();
    }
    // A line between two points, in the floor's colour.
    void DrawLine(const OrnVector3& a, const OrnVector3& b) {
        Blitter_Line3D line = {
            {a.x, a.y, a.z}, {b.x, b.y, b.z}, {0.9f, 0.8f, 0.5f, 1}, {0.9f, 0.8f, 0.5f, 1}};
        Material::UseNone(-1);
        view.SetLocalToWorldMatrix(nullptr);
        line.Draw(1, 0);
    }
    void Look(const OrnVector3& eye, const OrnVector3& at) {
        view.Init();
        view.SetCameraLookAt(eye, at);
        view.Use();
        GXSetCullMode(GX_CULL_NONE);
    }
    // The outline of the field's bottom face, where its critters land.
    void DrawFloor(CritterField* f) {
        const OrnVector3 c[4] = {f->localToWorld.TransformPoint(OrnVector3(-0.5f, -0.5f, -0.5f)),
                                 f->localToWorld.TransformPoint(OrnVector3(0.5f, -0.5f, -0.5f)),
                                 f->localToWorld.TransformPoint(OrnVector3(0.5f, -0.5f, 0.5f)),
                                 f->localToWorld.TransformPoint(OrnVector3(-0.5f, -0.5f, 0.5f))};
        Blitter_Line3D lines[4];
        for (int i = 0; i < 4; i++) {
            const OrnVector3& a = c[i];
            const OrnVector3& b = c[(i + 1) % 4];
            lines[i] = {
                {a.x, a.y, a.z}, {b.x, b.y, b.z}, {0.5f, 0.9f, 0.5f, 1}, {0.5f, 0.9f, 0.5f, 1}};
        }
        Material::UseNone(-1);
        view.SetLocalToWorldMatrix(nullptr);
        lines[0].Draw(4, 0);
    }

    Model* model = nullptr;
    Material* wing = nullptr;
    // The tests' types and fields, released by TearDown.
    CritterFieldButterflyDescriptor type;
    CritterFieldDescriptor sparkType;
    CritterFieldModel<Butterfly> butterflies, left, right;
    CritterFieldParticle<Firefly> sparks;
    CritterFieldFishDescriptor fishType;
    CritterFieldModel<Fish> school;
    CritterFieldHopperDescriptor frogType;
    CritterFieldModel<Hopper> frogs;
    CritterFieldSparrowDescriptor sparrowType;
    CritterFieldModel<Sparrow> sparrows;
    NyxPathSegmentProp rail;
    OrnVector3 railPoints[5];
    OrnAnimScript script;
    OrnAnim fly{}, sit{};
    std::vector<CritterField*> fields;
    float savedTime = 0.0f;
    Dorvin* savedHero = nullptr;
    u32 savedSeed = 0;
};

TEST_F(CritterRender, ButterfliesFlyingAndSittingAtAFixedSeed) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    Type(&type, 0);
    CritterFieldModel<Butterfly>& f = butterflies;
    Field(&f, &type, 8, OrnVector3(0, 100, 0), OrnVector3(300, 200, 300));
    // Long enough for some to have landed and folded their wings while others fly on.
    for (int i = 0; i < 450; i++) {
        gb.levelTime += gUpdateTimeDelta;
        f.Update();
    }
    int sitting = 0, flying = 0;
    for (int i = 0; i < 8; i++) {
        sitting += f.Critters()[i].GetState() == kFlutterIdle;
        flying += f.Critters()[i].GetState() == kFlutterFly;
    }
    EXPECT_GT(sitting, 0);
    EXPECT_GT(flying, 0);
    Look(OrnVector3(0, 260, -420), OrnVector3(0, 60, 0));
    DrawFloor(&f);
    f.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_critters_butterflies");
}

TEST_F(CritterRender, TwoFieldsOfOneTypeShowTheirOwnHalfOfTheWingTexture) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    Type(&type, 2);
    // Left the first variant (orange), right the second (blue); each drawn as it comes.
    Field(&left, &type, 4, OrnVector3(-90, 60, 0), OrnVector3(120, 80, 120), 0);
    Field(&right, &type, 4, OrnVector3(90, 60, 0), OrnVector3(120, 80, 120), 1);
    Look(OrnVector3(0, 220, -200), OrnVector3(0, 40, 0));
    left.Draw();
    right.Draw();
    EXPECT_FLOAT_EQ(wing->textureMatrix.m[3][0], 0.5f);
    RenderTest_Compare(RenderTest_Capture(), "game_critters_texture_mapping");
}

// Four fireflies in a row, each on the frame of its index (0, one of the first second's, to 3)
// of a four-frame strip; a second later each shows the next frame.
TEST_F(CritterRender, FirefliesAreFramedQuadsFacingTheCamera) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    CritterFieldDescriptor& d = sparkType;
    d.Init();
    d.material = Material::Create("spark");
    ASSERT_NE(d.material, nullptr);
    d.materialFrameWidth = 0.25f;
    d.materialFrameCount = 4;
    d.materialFPS = 1;
    d.minimumScale = 20.0f;
    d.maximumScale = 20.0f;
    d.LoadDone();
    Field(&sparks, &d, 4, OrnVector3(0, 50, 0), OrnVector3(400, 100, 100));
    gb.levelTime = 10.0f;
    const float ahead[4] = {-1.5f, 0.5f, 1.5f, 2.5f};
    for (int i = 0; i < 4; i++) {
        Firefly& c = sparks.Critters()[i];
        c.SetPosition(OrnVector3(float(i) * 60.0f - 90.0f, 40.0f + 20.0f * float(i & 1), 0));
        c.animationStart = gb.levelTime - ahead[i];
        EXPECT_EQ(c.GetAnimationFrame(), i);
    }
    Look(OrnVector3(0, 80, -300), OrnVector3(0, 50, 0));
    sparks.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_critters_particles");

    gb.levelTime += 1.0f;
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(sparks.Critters()[i].GetAnimationFrame(), i + 1);
    Look(OrnVector3(0, 80, -300), OrnVector3(0, 50, 0));
    sparks.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_critters_fireflies_next_frame");
}

// Eight fish a few seconds after loading: the leader swimming on, the seven round it in their
// flattened places, all facing its way.
TEST_F(CritterRender, ASchoolHoldsItsPlacesRoundTheLeader) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    fishType.Init();
    fishType.flock = true;
    fishType.animated = false;
    Dress(&fishType);
    fishType.swim = &fly;
    fishType.animated = true;
    Field(&school, &fishType, 8, OrnVector3(0, 100, 0), OrnVector3(600, 200, 600));
    for (int i = 0; i < 90; i++) {
        gb.levelTime += gUpdateTimeDelta;
        school.Update();
    }
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(school.Critters()[i].GetState(), kSchoolFollowSwim);
    const OrnVector3 at = school.Critters()[0].GetPosition();
    Look(at + OrnVector3(0, 260, -300), at);
    DrawFloor(&school);
    school.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_critters_school");
}

// Three frogs on the field's floor, one of them at the top of a hop of 150 that rises by 40.
TEST_F(CritterRender, AFrogAtTheTopOfItsHop) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    frogType.Init();
    frogType.idleCount = 1;
    frogType.jumping.distance = 1.5f;
    frogType.jumping.height = 0.4f;
    frogType.jumping.time = 0.5f;
    Dress(&frogType);
    frogType.idle[0] = &sit;
    frogType.jump = &fly;
    Field(&frogs, &frogType, 3, OrnVector3(0, 50, 0), OrnVector3(400, 100, 400));
    Hopper* h = frogs.Critters();
    const OrnVector3 spots[3] = {OrnVector3(-120, 0, 60), OrnVector3(0, 0, -60),
                                 OrnVector3(120, 0, 40)};
    for (int i = 0; i < 3; i++) {
        h[i].idleTimer = 1000.0f;
        h[i].jumping.end = OrnVector4(spots[i].x, spots[i].y, spots[i].z, 1);
        h[i].groundQuery.height = 0.0f;
    }
    gb.levelTime += gUpdateTimeDelta;
    frogs.Update();
    // The middle one hops towards +x: 7 of its 15 updates put it by the top of the arc.
    NyxMath_BuildMatrixFromUp(h[1].GetLocalToWorld(), OrnVector3(0, 1, 0), OrnVector3(1, 0, 0));
    nRndSeed = kOrnRandFirstSeed;
    frogType.jumping.turnAmount = 0.0f;
    h[1].fsm.SetState(&h[1], kHopperJump);
    for (int i = 0; i < 7; i++) {
        gb.levelTime += gUpdateTimeDelta;
        frogs.Update();
    }
    EXPECT_EQ(h[1].GetState(), kHopperJump);
    EXPECT_GT(h[1].GetPosition().y, 35.0f);
    // Low and near, the hop's line on the floor below it.
    Look(OrnVector3(40, 50, -260), OrnVector3(40, 20, 0));
    DrawFloor(&frogs);
    DrawLine(Xyz(h[1].jumping.start), Xyz(h[1].jumping.end));
    frogs.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_critters_hopper_arc");
}

// Five sparrows on the five points of a rail, flown up from the lawn as the hero came near.
TEST_F(CritterRender, SparrowsOnTheirPerches) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    sparrowType.Init();
    Dress(&sparrowType);
    sparrowType.fly = &fly;
    sparrowType.idle1 = sparrowType.idle2 = sparrowType.land = sparrowType.groundJump = &sit;
    Field(&sparrows, &sparrowType, 5, OrnVector3(0, 100, 0), OrnVector3(500, 200, 400));
    for (int i = 0; i < 5; i++)
        railPoints[i] = OrnVector3(-160.0f + 80.0f * float(i), 80, 150);
    rail.path.points = railPoints;
    rail.path.count = 5;
    sparrows.pathSegment = &rail;
    for (int i = 0; i < 5; i++)
        sparrows.Critters()[i].Resolve();
    Dorvin hero{};
    Matrix heroMatrix;
    heroMatrix.SetIdentity();
    heroMatrix.SetTranslation(OrnVector3(0, 0, 0));
    hero.matrix = &heroMatrix;
    gb.hero = &hero;
    // Near enough to send them all up, and he stays within 600 of their homes.
    for (int i = 0; i < 5; i++) {
        Sparrow& s = sparrows.Critters()[i];
        s.SetPosition(OrnVector3(-100.0f + 50.0f * float(i), 0, -60));
        s.home = s.GetPosition();
    }
    for (int i = 0; i < 90; i++) {
        gb.levelTime += gUpdateTimeDelta;
        sparrows.Update();
    }
    gb.hero = nullptr;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(sparrows.Critters()[i].GetState(), kSparrowIdlePerch) << i;
        EXPECT_LT((sparrows.Critters()[i].GetPosition() - railPoints[i]).Magnitude(), 1e-2f);
    }
    Look(OrnVector3(0, 110, -40), OrnVector3(0, 75, 150));
    DrawFloor(&sparrows);
    DrawLine(railPoints[0] - OrnVector3(40, 0, 0), railPoints[4] + OrnVector3(40, 0, 0));
    sparrows.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_critters_sparrows_perched");
}

} // namespace
