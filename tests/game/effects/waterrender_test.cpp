// The water and screen effects drawn headless with the demo disc's materials and compared
// with stored pictures: bubbles with and without a wobble, rings on water at chosen ages,
// a water jet with its splats, both kinds of fence curtain, and each kind of space warp over
// a chequered backdrop; a warp that bends nothing gives the backdrop back unchanged (the
// capture is read the right way up and in the right place).
#include <cmath>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/swapload.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/effects/ripple.h"
#include "game/effects/spacewarp.h"
#include "game/effects/waterstream.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "tests/game/renderfixture.h"
#include "tests/support/vectors.h"

namespace {

class WaterRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        savedValid = Cutscene::bIsValid;
        PictureSeeds::Seed(2468, 1357, 1.0f / 30.0f);
        Cutscene::bIsValid = true;
    }
    void TearDown() override {
        DiscPictureTest::TearDown();
        Cutscene::bIsValid = savedValid;
    }
    // The render state, the models and the particle pool started.
    View& Start(GXColor clear) {
        View& view = DiscPictureTest::Start(clear);
        Model::InitModule();
        StartParticles();
        return view;
    }
    // A chequer of 40-unit squares in the plane z = 0, 400 across, each square's colour from
    // its place so that a flipped or shifted copy cannot match.
    static void Backdrop() {
        Material::UseNone(-1);
        if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        OrnPrimitive(kOrnPrimStrip, 16);
        for (int j = 0; j < 10; j++)
            for (int i = 0; i < 10; i++) {
                const float x = -200.0f + 40.0f * float(i), y = -200.0f + 40.0f * float(j);
                const bool dark = ((i + j) & 1) != 0;
                const float r = 0.2f + 0.08f * float(i), g = 0.2f + 0.08f * float(j);
                const float b = dark ? 0.2f : 0.8f;
                OrnBegin(4);
                OrnSetColour(r, g, b, 1.0f);
                OrnSetPosition(x, y, 0.0f);
                OrnSetPosition(x, y + 40.0f, 0.0f);
                OrnSetPosition(x + 40.0f, y, 0.0f);
                OrnSetPosition(x + 40.0f, y + 40.0f, 0.0f);
                OrnEnd();
            }
    }
    bool savedValid = false;
};

TEST_F(WaterRender, BubblesWithAndWithoutAWobble) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{20, 50, 80, 0});
    auto* bubbles = Make<BubbleParticleSystem>("CLS_BubbleParticleSystem", "fx_water");
    // A column without axes on the left; on the right one wobbling about turned axes.
    Matrix axes;
    axes.SetIdentity();
    axes.SetRotationYaw(0.7f);
    for (int i = 0; i < 6; i++) {
        const float y = 10.0f + 12.0f * float(i);
        bubbles->Emit(V(-60, y, 0), V(0, 20, 0), nullptr, 4.0f, 1.0f + 0.3f * float(i), 200.0f);
        bubbles->Emit(V(60, y, 0), V(0, 20, 0), &axes, 6.0f, 1.0f + 0.3f * float(i), 200.0f);
    }
    for (int i = 0; i < 20; i++)
        bubbles->Update();
    view.SetCameraLookAt(V(0, 80, -260), V(0, 80, 0));
    view.Use();
    bubbles->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_bubbles");
}

TEST_F(WaterRender, RingsOnWaterAtChosenAges) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{30, 60, 90, 0});
    auto* ripple = Make<Ripple>("CLS_Ripple", nullptr);
    ASSERT_NE(ripple->material, nullptr) << "the demo disc's ring material";
    // Rings of size 4 started 8 updates apart, each living 1.2 s: after the last one's 8
    // updates their ages are about 1.07, 0.8, 0.53 and 0.27 s, each grown 2 units an update.
    gb.levelTime = 0.0f;
    for (int k = 0; k < 4; k++) {
        ripple->EmitRipple(V(-90.0f + 60.0f * float(k), 0, 20.0f * float(k & 1)), 4.0f, 1.2f);
        for (int i = 0; i < 8; i++) {
            gb.levelTime += gUpdateTimeDelta;
            ripple->Update();
        }
    }
    EXPECT_EQ(ripple->LiveCount(), 4);
    view.SetCameraLookAt(V(0, 180, -220), V(0, 0, 0));
    view.Use();
    ripple->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_ripples");
}

TEST_F(WaterRender, AJetWithItsSplats) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{40, 60, 50, 0});
    WaterStream stream{};
    stream.Init();
    stream.Reset();
    ASSERT_NE(stream.jetMaterial, nullptr) << "the demo disc's jet material";
    ASSERT_NE(stream.splatMaterial, nullptr) << "the demo disc's splat material";
    // Ten drops along an arc from the nozzle (the newest) down to the water, and three splats
    // of different ages where earlier drops landed.
    stream.count = 10;
    for (int i = 0; i < 10; i++) {
        const float t = 1.0f - float(i) / 9.0f;
        stream.Drop(i) =
            WaterStreamDrop{V(-150.0f + 250.0f * t, 150.0f - 150.0f * t * t, 0), V(0, 0, 0), i < 9};
    }
    const float ages[3] = {0.75f, 0.5f, 0.25f};
    for (int s = 0; s < 3; s++) {
        WaterSplat& w = stream.splats[s];
        const float cx = 60.0f + 35.0f * float(s), cz = -20.0f + 30.0f * float(s);
        const float half = 50.0f + 40.0f * (0.75f - ages[s]);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int k = 0; k < 4; k++) {
            w.vertex[k].position[0] = cx + corners[k][0] * half;
            w.vertex[k].position[1] = 5.0f;
            w.vertex[k].position[2] = cz + corners[k][1] * half;
            w.vertex[k].u = corners[k][0] > 0 ? 1.0f : 0.0f;
            w.vertex[k].v = corners[k][1] > 0 ? 1.0f : 0.0f;
            w.vertex[k].colour[0] = w.vertex[k].colour[1] = w.vertex[k].colour[2] = 1.0f;
            w.vertex[k].colour[3] = ages[s];
        }
        w.angle = 0.8f * float(s);
    }
    view.SetCameraLookAt(V(0, 200, -330), V(0, 50, 0));
    view.Use();
    stream.Draw();
    stream.Deinit();
    RenderTest_Compare(RenderTest_Capture(), "game_effects_waterstream");
}

TEST_F(WaterRender, FenceCurtainsWhiteAndUnderWater) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    const struct {
        int level;
        const char* picture;
    } shots[] = {{3, "game_effects_fence"}, {8, "game_effects_fence_underwater"}};
    for (const auto& shot : shots) {
        View& view = Start(GXColor{25, 25, 35, 0});
        gb.levelNumber = shot.level;
        auto* fence = Make<ElectricFenceEffect>("CLS_ElectricFenceEffect", nullptr);
        ASSERT_NE(fence->material, nullptr) << "the demo disc's pulse material";
        fence->Add(V(-150, 60, 0), V(-20, 60, 40), OrnVector4(0.4f, 0.8f, 1, 1));
        fence->Add(V(-20, 60, 40), V(140, 60, 0), OrnVector4(1, 0.5f, 0.2f, 1));
        view.SetCameraLookAt(V(0, 120, -320), V(0, 60, 0));
        view.Use();
        fence->Draw();
        RenderTest_Compare(RenderTest_Capture(), shot.picture);
    }
}

TEST_F(WaterRender, AWarpThatBendsNothingGivesTheBackdropBack) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{0, 0, 0, 0});
    view.SetCameraLookAt(V(0, 0, -400), V(0, 0, 0));
    view.Use();
    Backdrop();
    const std::vector<u8> backdrop = RenderTest_Capture();
    auto* warp = Make<SpaceWarp>("CLS_SpaceWarp", "capture");
    Backdrop();
    // A patch 240 across, facing the camera, placed by its own matrix in the same plane.
    warp->Activate(0, V(0, 0, 0), V(2.4f, 2.4f, 1), 2.5f, 8, false);
    warp->placement.SetIdentity();
    warp->Draw();
    const std::vector<u8> warped = RenderTest_Capture();
    // The copy is taken at half the resolution, so edges blur by a texel; a flipped or
    // shifted copy moves whole squares.
    int bad = 0;
    for (size_t i = 0; i < warped.size(); i++)
        bad += std::abs(int(warped[i]) - int(backdrop[i])) > 40;
    EXPECT_LT(bad, int(warped.size() / 100)) << "channel values far from the backdrop";
}

TEST_F(WaterRender, EachWarpOverTheBackdrop) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    const struct {
        int type;
        const char* picture;
    } shots[] = {{1, "game_effects_warp_ripple"},
                 {2, "game_effects_warp_shimmer"},
                 {8, "game_effects_warp_jitter"},
                 {16, "game_effects_warp_bulge"}};
    for (const auto& shot : shots) {
        View& view = Start(GXColor{0, 0, 0, 0});
        view.SetCameraLookAt(V(0, 0, -400), V(0, 0, 0));
        view.Use();
        viewSeed = 1357;
        auto* warp = Make<SpaceWarp>("CLS_SpaceWarp", "capture");
        Backdrop();
        warp->Activate(shot.type, V(0, 0, 0), V(2.4f, 2.4f, 1), 2.5f, 10, true);
        // At this phase the wobble is at its largest, 0.005 of the screen.
        warp->phase = 1.57f;
        warp->Draw();
        RenderTest_Compare(RenderTest_Capture(), shot.picture);
    }
}

} // namespace
