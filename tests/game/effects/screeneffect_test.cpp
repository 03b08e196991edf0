// The full-screen effects: the ramped values, the two fades, the letterbox, the iris mask's
// closing and opening by advances of the play time, the widescreen widths and the infra-red
// band, recorded as the blitter rectangles they draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/globals.h"
#include "engine/render/material.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "support/heapfixture.h"
#include "tests/game/hud/hudrecorder.h"
#include "tests/game/linkfakes.h"

namespace {

TEST(ControlFloatTest, ControlFloatStepsPerUpdateAndNeverPassesTheTarget) {
    ControlFloat f;
    f.SetTarget(1.0f, 0.5f); // 15 updates
    EXPECT_FLOAT_EQ(f.step, 1.0f / 15.0f);
    for (int i = 0; i < 14; i++)
        f.Update();
    EXPECT_LT(f.value, 1.0f);
    f.Update();
    f.Update();
    EXPECT_FLOAT_EQ(f.value, 1.0f);
    f.SetTarget(1.0f, 5.0f); // the same target: the step stays
    EXPECT_FLOAT_EQ(f.step, 1.0f / 15.0f);
    f.SetTarget(0.0f, 0.0f); // no time: there at the next update
    f.Update();
    EXPECT_FLOAT_EQ(f.value, 0.0f);
    // A value written directly past the target, with the old step leading away: it arrives.
    f.SetTarget(0.5f, 1.0f);
    f.value = 0.8f;
    f.Update();
    EXPECT_FLOAT_EQ(f.value, 0.5f);
    f.Jump(0.25f);
    EXPECT_FLOAT_EQ(f.value, 0.25f);
    EXPECT_FLOAT_EQ(f.target, 0.25f);
}

class ScreenEffectTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        gb.gameStateData.Init();
        LinkFakes::Reset();
        LinkFakes::hooks.createMaterial = [](const char*) -> Material* { return nullptr; };
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.levelTime = 0.0f;
        gb.gameStateData.SetScreenMode(0);
        ScreenEffect::Init();
    }
    void TearDown() override {
        HudRecorder::Stop();
        ScreenEffect::Deinit();
        gb.gameStateData.SetScreenMode(0);
        gUpdateTimeDelta = savedDelta;
        LinkFakes::Reset();
        gb.gameStateData.Deinit();
        HeapTest::TearDown();
    }
    // One in-game frame: the play time moves unless the world stands still.
    void Frame(bool worldMoves = true) {
        if (worldMoves) gb.levelTime += gUpdateTimeDelta;
        ScreenEffect::Update();
    }
    std::vector<RecordedQuad> Drawn() {
        HudRecorder::Start();
        ScreenEffect::Draw();
        HudRecorder::Stop();
        return HudRecorder::quads;
    }
    float savedDelta;
};

// Every level starts black and fades in over 15 updates, whatever the frame rate.
TEST_F(ScreenEffectTest, LevelFadesInOverFifteenUpdates) {
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 1.0f);
    auto first = Drawn();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].colour[3], 1.0f) << "the first frame is black";
    for (int i = 0; i < 14; i++)
        Frame();
    EXPECT_GT(ScreenEffect::screenAlpha.value, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha.value, 0.0f);
    EXPECT_TRUE(Drawn().empty()) << "both fades clear: nothing drawn";
}

// The second fade shows only while the main fade is clear; a main fade cancels it.
TEST_F(ScreenEffectTest, SecondFadeCancelledWhileTheMainFadeShows) {
    ScreenEffect::screenAlpha.Jump(0.0f);
    ScreenEffect::screenAlpha2.SetTarget(1.0f, 0.5f);
    for (int i = 0; i < 15; i++)
        Frame();
    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].colour[3], 1.0f);
    ScreenEffect::screenAlpha.SetTarget(0.5f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha2.value, 0.0f);
    EXPECT_FLOAT_EQ(ScreenEffect::screenAlpha2.target, 0.0f);
    drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].colour[3], 0.5f) << "only the main fade";
}

// The letterbox at 0.5: two black borders 40 high at half opacity; in widescreen every
// full-width rectangle reaches 107 units beyond both sides.
TEST_F(ScreenEffectTest, LetterboxAndWidescreenWidths) {
    ScreenEffect::screenAlpha.Jump(0.0f);
    ScreenEffect::borderAlpha.Jump(0.5f);
    for (int mode : {0, 1}) {
        gb.gameStateData.SetScreenMode(mode);
        auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), 2u);
        const float left = mode ? -107.0f : 0.0f, right = mode ? 747.0f : 640.0f;
        EXPECT_FLOAT_EQ(drawn[0].y[0], 0.0f);
        EXPECT_FLOAT_EQ(drawn[0].y[1], 40.0f);
        EXPECT_FLOAT_EQ(drawn[1].y[0], 472.0f);
        EXPECT_FLOAT_EQ(drawn[1].y[1], 512.0f);
        for (const auto& q : drawn) {
            EXPECT_FLOAT_EQ(q.x[0], left) << mode;
            EXPECT_FLOAT_EQ(q.x[2], right) << mode;
            EXPECT_FLOAT_EQ(q.colour[3], 0.5f);
            EXPECT_EQ(q.material, "");
        }
    }
}

// Without InitInfraRed the band is drawn untextured in its two colours, for one frame.
TEST_F(ScreenEffectTest, InfraRedBandWithoutMaterials) {
    ScreenEffect::screenAlpha.Jump(0.0f);
    ScreenEffect::bInfraRed = true;
    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    const float colours[2][4] = {{0.1f, 0.8f, 0.8f, 1.0f}, {0.2f, 0.0f, 0.0f, 0.5f}};
    for (int i = 0; i < 2; i++) {
        EXPECT_FLOAT_EQ(drawn[i].y[0], 80.0f);
        EXPECT_FLOAT_EQ(drawn[i].y[1], 432.0f);
        EXPECT_EQ(drawn[i].material, "");
        for (int c = 0; c < 4; c++)
            EXPECT_FLOAT_EQ(drawn[i].colour[c], colours[i][c]);
    }
    EXPECT_FALSE(ScreenEffect::bInfraRed);
    EXPECT_TRUE(Drawn().empty()) << "cleared by the draw";
}

// The mask closes in 36 advances and opens in 33; it stands still while the play time does,
// while the fades keep moving.
TEST_F(ScreenEffectTest, MaskClosesAndOpensByAdvancesOfThePlayTime) {
    ScreenMask& mask = ScreenEffect::screenMask;
    mask.SetState(ScreenMask::kClosing);
    EXPECT_FLOAT_EQ(mask.scale, 0.5f);
    EXPECT_FLOAT_EQ(ScreenMask::currentRotate, 0.0f);
    for (int i = 0; i < 35; i++)
        Frame();
    EXPECT_EQ(mask.GetState(), ScreenMask::kClosing);
    ScreenEffect::screenAlpha.SetTarget(1.0f, 0.5f);
    const float before = ScreenEffect::screenAlpha.value;
    Frame(false); // paused: the mask stands, the fade moves
    EXPECT_EQ(mask.GetState(), ScreenMask::kClosing);
    EXPECT_GT(ScreenEffect::screenAlpha.value, before);
    Frame();
    EXPECT_EQ(mask.GetState(), ScreenMask::kClosed);
    EXPECT_GE(mask.scale, 15.0f);
    ScreenEffect::screenAlpha.Jump(0.0f);
    auto closed = Drawn();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FLOAT_EQ(closed[0].colour[3], 1.0f);
    EXPECT_FLOAT_EQ(closed[0].y[1], 512.0f);
    for (int i = 0; i < 10; i++)
        Frame();
    EXPECT_EQ(mask.GetState(), ScreenMask::kClosed) << "closed stays closed";
    mask.SetState(ScreenMask::kOpening);
    for (int i = 0; i < 32; i++)
        Frame();
    EXPECT_EQ(mask.GetState(), ScreenMask::kOpening);
    Frame();
    EXPECT_EQ(mask.GetState(), ScreenMask::kOff);
    EXPECT_TRUE(Drawn().empty());
}

// A level left and the next one started: the mask's first advance there comes at the play
// time of the last one in the level before, and is not taken for a frame that stood still.
TEST_F(ScreenEffectTest, TheNextLevelsMaskAdvancesAtTheSamePlayTime) {
    ScreenMask& mask = ScreenEffect::screenMask;
    mask.SetState(ScreenMask::kClosing);
    Frame();
    ScreenEffect::Deinit();
    gb.levelTime = 0.0f;
    ScreenEffect::Init();
    mask.SetState(ScreenMask::kClosing);
    const float start = mask.scale;
    Frame();
    EXPECT_GT(mask.scale, start);
}

// The level exit closes with the second material; at closed the mask material is current
// again; a half-closed mask turns its texture about the centre by its scale.
TEST_F(ScreenEffectTest, MaskMaterialsAndTextureMatrix) {
    Material first{}, second{};
    ScreenMask& mask = ScreenEffect::screenMask;
    mask.maskMaterial = mask.currentMaterial = &first;
    mask.secondMaterial = &second;
    mask.CloseWithSecondMaterial();
    EXPECT_EQ(mask.currentMaterial, &second);
    for (int i = 0; i < 10; i++)
        Frame();
    ScreenEffect::screenAlpha.Jump(0.0f);
    Drawn();
    // The texture's centre stays put; its corner moves by the scale and the turn.
    const Matrix& t = second.textureMatrix;
    const OrnVector3 centre = t.TransformPoint(OrnVector3(0.5f, 0.5f, 0.0f));
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    const OrnVector3 corner = t.TransformPoint(OrnVector3(1.0f, 0.5f, 0.0f));
    EXPECT_NEAR(std::hypot(corner.x - 0.5f, corner.y - 0.5f), 0.5f * mask.scale, 1e-4f);
    for (int i = 0; i < 30; i++)
        Frame();
    EXPECT_EQ(mask.GetState(), ScreenMask::kClosed);
    EXPECT_EQ(mask.currentMaterial, &first);
    mask.maskMaterial = mask.secondMaterial = mask.currentMaterial = nullptr;
}

} // namespace
