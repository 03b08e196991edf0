// The battery charger: charging in range, its chimes, its flash and its once-per-save
// cutscene.
#include "game/props/progress/batterycharger.h"

#include "tests/game/props/progressfixture.h"

namespace {

using ProgressFakes::answers;
using ProgressFakes::Count;
using ProgressFakes::log;

// Drives one charger by hand: SetUp loads a level with two of them, takes the one Find returns and
// lends it an identity matrix, so range is measured from the origin. Tests move the hero, run
// frames, then read the battery and the fakes' log.
class ChargerTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gUpdateTimeDelta = 0.1f;
        LoadProgressLevel("[Charger]\n{\npos = 0, 0, 0\n[-]\npos = 1000, 0, 0\n}\n");
        charger = Find<BatteryCharger>("Charger");
        ASSERT_NE(charger, nullptr);
        own.SetIdentity();
        charger->matrix = &own;
        // The hero starts 2000 units off, so no frame charges until a test brings him in.
        hero.SetPos(0, 0, 2000);
    }
    // The flash test lends the charger models that are locals of its body, so the pointer is
    // dropped before the base class tears the level down. The null check covers a SetUp that
    // failed, since gtest still runs TearDown then.
    void TearDown() override {
        if (charger) charger->model = nullptr;
        ProgressTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            charger->Update();
    }
    int Battery() { return gb.gameStateData.GetBatteryPower(); }
    Matrix own;
    BatteryCharger* charger = nullptr;
};

// Flag 17 is set beforehand to keep the cutscene out of the way. The first frame takes 95 to the
// cap of 100, not 105, and chimes. At 0.1 s a frame, the first return is frame 24, 2.3 s after the
// chime, and the second is frame 35, 3.4 s after it.
TEST_F(ChargerTest, AFullBatteryChimesOnceWhileTheHeroStaysAndAgainAfterThreeSeconds) {
    gb.gameStateData.SetPlayOnce(17, true);
    gb.gameStateData.SetBatteryPower(95);
    hero.SetPos(10, 0, 0);
    Frames(1);
    EXPECT_EQ(Battery(), 100);
    EXPECT_EQ(log(), (std::vector<std::string>{"slide 2", "sound 102"}));
    Frames(20);
    EXPECT_EQ(Count("sound"), 1) << "no repeat while he stands there";
    // Away and back within three seconds of the chime: silent; after them: once more.
    hero.SetPos(0, 0, 2000);
    Frames(2);
    EXPECT_FALSE(charger->charging);
    hero.SetPos(10, 0, 0);
    Frames(1);
    EXPECT_EQ(Count("sound"), 1);
    hero.SetPos(0, 0, 2000);
    Frames(10);
    hero.SetPos(10, 0, 0);
    Frames(5);
    EXPECT_EQ(Count("sound 102"), 2);
}

// Four frames take 50 to 90 with a tick each. The fifth reaches 100 and gives the chime in place
// of the tick, while the slide is logged on all five.
TEST_F(ChargerTest, EachTickBelowFullTicksAndAddsTenUnits) {
    gb.gameStateData.SetPlayOnce(17, true);
    gb.gameStateData.SetBatteryPower(50);
    hero.SetPos(0, 0, 30);
    Frames(4);
    EXPECT_EQ(Battery(), 90);
    EXPECT_EQ(Count("sound 3"), 4);
    Frames(1);
    EXPECT_EQ(Battery(), 100);
    EXPECT_EQ(Count("sound 3"), 4);
    EXPECT_EQ(Count("sound 102"), 1);
    EXPECT_EQ(Count("slide 2"), 5);
}

// The second case measures a true distance: 30 and 40 on two axes make exactly 50, though their
// sum is 70.
TEST_F(ChargerTest, ExactlyFiftyUnitsAwayIsInRange) {
    gb.gameStateData.SetPlayOnce(17, true);
    gb.gameStateData.SetBatteryPower(0);
    struct Case {
        OrnVector3 at;
        bool charging;
    } cases[] = {{{50, 0, 0}, true}, {{30, 40, 0}, true}, {{50.01f, 0, 0}, false}};
    // The same charger serves each case in turn, so the last one also shows the flag falling from
    // true back to false.
    for (const Case& c : cases) {
        hero.SetPos(c.at.x, c.at.y, c.at.z);
        Frames(1);
        EXPECT_EQ(charger->charging, c.charging) << c.at.x << " " << c.at.y;
    }
}

TEST_F(ChargerTest, TheChargerCutscenePlaysOncePerSave) {
    gb.gameStateData.SetBatteryPower(100);
    hero.SetPos(0, 0, 0);
    Frames(1);
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(17));
    EXPECT_EQ(ProgressFakes::Lines("play"), std::vector<std::string>{"play 17 3 now"});
    EXPECT_EQ(Count("sound 102"), 0) << "no chime over a cutscene";
    // An empty active set means to the pad and props that the cutscene is over.
    answers().active.clear();
    hero.SetPos(0, 0, 2000);
    // Forty frames are 4 s, past the three-second limit on chimes, so the return can only be
    // silent if the flag wrongly brings the cutscene back.
    Frames(40);
    hero.SetPos(0, 0, 0);
    Frames(1);
    EXPECT_EQ(Count("play"), 1);
    EXPECT_EQ(Count("sound 102"), 1);
}

// The battery is low, so any charging without a hero would show as a change from 10.
TEST_F(ChargerTest, WithoutAHeroTheChargerIsIdle) {
    gb.hero = nullptr;
    gb.gameStateData.SetBatteryPower(10);
    Frames(10);
    EXPECT_EQ(Battery(), 10);
    EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(ChargerTest, TheFlashLightsOnTheChargersOwnModelOnly) {
    HandModel type({"m_body", "M_Flash"});
    HandModel mine({"m_body", "M_Flash"});
    auto* d = static_cast<BatteryChargerDescriptor*>(charger->descriptor);
    d->model = &type.model;
    d->LoadDone();
    // The index stays in the descriptor after the lookup, so the local model can be taken away
    // again.
    d->model = nullptr;
    EXPECT_EQ(d->flashIndex, 1) << "found without regard to case";
    EXPECT_TRUE(type.Shown("m_flash")) << "the type's model is left alone";
    charger->model = &mine.model;
    charger->LoadDone();
    // The matrix is set again after LoadDone so that range is still measured from the origin.
    charger->matrix = &own;
    EXPECT_FALSE(mine.Shown("m_flash"));
    hero.SetPos(0, 0, 0);
    gb.gameStateData.SetPlayOnce(17, true);
    Frames(1);
    EXPECT_TRUE(mine.Shown("m_flash"));
    EXPECT_TRUE(type.Shown("m_flash"));
    hero.SetPos(0, 0, 2000);
    Frames(1);
    EXPECT_FALSE(mine.Shown("m_flash"));
    // A type without the flash: index -1, nothing shown or hidden.
    HandModel plain({"m_body"});
    d->model = &plain.model;
    // A second LoadDone on the same descriptor must replace the 1 found earlier, not keep it.
    d->LoadDone();
    d->model = nullptr;
    EXPECT_EQ(d->flashIndex, -1);
    charger->model = &plain.model;
    hero.SetPos(0, 0, 0);
    Frames(1);
    EXPECT_TRUE(plain.Shown("m_body"));
}

} // namespace
