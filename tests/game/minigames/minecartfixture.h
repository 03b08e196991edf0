// The mine-cart ride on a track of strips built in the test, riding segment 0, with a fixed
// frame time, an input the test sets, and a manager whose current minigame keeps its messages.
#pragma once
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/minecart.h"
#include "tests/game/minigames/listeningminigame.h"
#include "tests/game/minigames/minetrackstrips.h"
#include "tests/support/heapfixture.h"

namespace minecartridetest {

using minetracktest::StripSource;
using minetracktest::StripSpec;

inline const float kFrame = 1.0f / 60.0f;

// A strip from `from` along the unit `dir`, `quads` quads of `step`.
inline StripSpec Line(const std::string& name, const OrnVector3& from, const OrnVector3& dir,
                      int quads, float step = 100.0f) {
    StripSpec s;
    s.name = name;
    for (int j = 0; j <= quads; j++) {
        s.centres.push_back(from + dir * (step * float(j)));
        s.v.push_back(100.0f - float(j));
    }
    return s;
}
inline const OrnVector3 kAhead(0.0f, 0.0f, -1.0f); // along -z, the side +x: the cart stands upright

// A prop that keeps the ids it is sent.
class HearingProp : public OrnProp {
  public:
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

class MineCartRideTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        saved = {gUpdateTimeDelta, gb.input, gb.miniGame, gb.hero, gb.camera, gb.companion};
        gUpdateTimeDelta = kFrame;
        input = NyxInput{};
        gb.input = &input;
        gb.hero = nullptr;
        gb.camera = nullptr;
        gb.companion = nullptr;
        manager.current = &current;
        gb.miniGame = &manager;
        ride.Init();
    }
    void TearDown() override {
        ride.track.Release();
        gUpdateTimeDelta = saved.dt;
        gb.input = saved.input;
        gb.miniGame = saved.miniGame;
        gb.hero = saved.hero;
        gb.camera = saved.camera;
        gb.companion = saved.companion;
        HeapTest::TearDown();
    }
    // The ride on these strips, riding segment 0 at speed 500.
    void Ride(std::vector<StripSpec> strips) {
        StripSource source(std::move(strips));
        testing::internal::CaptureStdout();
        ride.track.Clear();
        ASSERT_TRUE(ride.track.Build(&source, "room_test"));
        ride.SetUpCart();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ride.ResetRide();
        ride.ride.SetState(&ride, kCartRiding);
        ride.speed = 500.0f;
        ride.CalculateCartLTW();
    }
    // One frame of riding: the machine's update, the pose, the junction.
    void Frame() {
        ride.ride.Update(&ride);
        ride.CalculateCartLTW();
        ride.JunctionInput();
    }
    void Press(int button) {
        input.previous[button] = 0.0f;
        input.current[button] = 1.0f;
    }

    struct Saved {
        float dt;
        NyxInput* input;
        MiniGame* miniGame;
        Dorvin* hero;
        GameCamera* camera;
        Rusko* companion;
    } saved{};
    NyxInput input{};
    MiniGame manager{};
    ListeningMiniGame current;
    MineCartRide ride{};
};

} // namespace minecartridetest
