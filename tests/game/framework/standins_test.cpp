// The cutscene prop stand-in.
#include <gtest/gtest.h>

#include "game/triggers/eventmessage.h"
#include "game/framework/standins.h"
#include "tests/game/cutscene/cutscenefixture.h"
#include "game/effects/screeneffect.h"
#include "game/cutscene/cutsceneprop.h"

namespace {

// ---- the cutscene prop stand-in ----

// Counts the messages the prop's "OnCompletion" sends it.
class Receiver : public OrnProp {
  public:
    int received = 0;
    void Message(OrnMessage* m) override { received += m->id == kMsgScriptTrigger; }
};

class CutscenePropTest : public CutsceneTest {
  protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        Add("CS2a_01EN.tq2", Script(30));
        Begin();
        gUpdateTimeDelta = 0.25f; // exact steps for the countdown
        prop.Init();
        prop.onCompletion.SetTarget(&receiver, "ScriptTrigger");
    }
    // One in-game frame as the level runs it: the manager first, then the props, then the
    // one-frame flags cleared.
    void Tick(int n = 1) {
        for (int i = 0; i < n; i++) {
            gb.levelTime += gUpdateTimeDelta;
            Cutscene::Update();
            VoiceOver::Update();
            prop.Update();
            Cutscene::ResetFlagsForFrame();
            ScreenEffect::Update();
        }
    }
    void Arm() {
        OrnMessage m{kMsgActivate};
        prop.Message(&m);
    }
    CutsceneProp prop{};
    Receiver receiver;
};

// Armed by 51, it waits its delay, plays once, sends "OnCompletion" at the end and disarms;
// 51 while it plays changes nothing, and without a new 51 nothing plays again.
TEST_F(CutscenePropTest, EachArmingPlaysOnceAfterTheDelay) {
    prop.delay = 0.5f;
    prop.firstNumber = 1;
    prop.Reset();
    Tick(10);
    EXPECT_FALSE(Cutscene::IsActive(-1)) << "not armed: nothing";
    Arm();
    Tick(2);
    EXPECT_FALSE(Cutscene::IsActive(-1)) << "the countdown is at 0, not below";
    Tick();
    EXPECT_TRUE(Cutscene::IsActive(-1));
    EXPECT_EQ(prop.handle, 0);
    EXPECT_STREQ(Cutscene::cutsceneName, "CS2a_01EN.tq2");
    Arm();
    EXPECT_EQ(prop.handle, 0);
    for (int i = 0; i < 100 && prop.armed; i++)
        Tick();
    EXPECT_FALSE(prop.armed);
    EXPECT_EQ(prop.handle, -1);
    EXPECT_EQ(receiver.received, 1);
    EXPECT_FLOAT_EQ(prop.countdown, 0.5f);
    Tick(40);
    EXPECT_FALSE(Cutscene::IsActive(-1));
    EXPECT_EQ(receiver.received, 1);
    EXPECT_EQ(Cutscene::uniqueIDGen, 1) << "one play";
}

// A voice line that cannot start completes at once; a cutscene that is refused (cutscenes
// switched off) keeps the prop armed and asking, and never completes.
TEST_F(CutscenePropTest, RefusedPlays) {
    const struct {
        bool voiceOver, cutscenesOff;
        bool completes;
    } cases[] = {{true, false, true}, {false, true, false}};
    for (const auto& c : cases) {
        prop.Init();
        prop.onCompletion.SetTarget(&receiver, "ScriptTrigger");
        receiver.received = 0;
        prop.voiceOver = c.voiceOver;
        prop.firstNumber = 27; // no such line on this disc
        prop.Reset();
        gb.cutscenesOff = c.cutscenesOff;
        Arm();
        Tick(5);
        EXPECT_EQ(receiver.received, c.completes ? 1 : 0) << c.voiceOver;
        EXPECT_EQ(prop.armed, !c.completes) << c.voiceOver;
        EXPECT_EQ(prop.handle, -1) << c.voiceOver;
        EXPECT_FALSE(Cutscene::IsActive(-1));
        gb.cutscenesOff = false;
    }
}

} // namespace
