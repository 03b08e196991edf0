// The screen-effect stand-in: ramped values that never pass their target, direct jumps, and the
// mask's closing and opening steps.
#include <gtest/gtest.h>

#include "game/framework/standins.h"
#include "game/effects/screeneffect.h"

namespace {

TEST(ScreenEffectStandIn, ControlFloatStepsPerUpdateAndNeverPassesTheTarget) {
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

TEST(ScreenEffectStandIn, MaskClosesAndOpensOnTheNextUpdate) {
    ScreenEffect::Reset();
    ScreenMask::SetState(1, 2);
    EXPECT_EQ(ScreenMask::material, 2);
    ScreenEffect::Update();
    EXPECT_EQ(ScreenMask::GetState(), 2);
    ScreenEffect::Update();
    EXPECT_EQ(ScreenMask::GetState(), 2); // closed stays closed
    ScreenMask::SetState(3);
    ScreenEffect::Update();
    EXPECT_EQ(ScreenMask::GetState(), 0);
}

} // namespace
