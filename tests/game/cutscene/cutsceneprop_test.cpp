// The cutscene prop, with the real cutscene manager: arming, the delay, play-once entries,
// global cutscenes, the warp after a full-screen cutscene, voice lines, refused plays and
// resets.
#include <cstring>

#include <gtest/gtest.h>

#include "game/cutscene/cutsceneprop.h"
#include "game/effects/screeneffect.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/playonce.h"
#include "tests/game/cutscene/cutscenefixture.h"

namespace {

// Counts the messages the prop's "OnCompletion" sends it.
class Receiver : public OrnProp {
  public:
    int received = 0;
    void Message(OrnMessage* m) override { received += m->id == kMsgScriptTrigger; }
};

class CutscenePropTest : public CutsceneTest {
  public:
    void SetUp() override {
        CutsceneTest::SetUp();
        for (const char* name :
             {"CS2a_01EN.tq2", "CS2a_05EN.tq2", "CS2a_06EN.tq2", "CS1G_09EN.tq2"})
            Add(name, Script(30));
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
    void TickOnce() { Tick(); }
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

// Plays the prop's cutscene to its end: the name that played, or "" when none did.
std::string PlayThrough(CutscenePropTest* t, CutsceneProp& prop) {
    std::string name;
    for (int i = 0; i < 200 && prop.armed; i++) {
        t->TickOnce();
        if (name.empty() && prop.handle != -1 && Cutscene::IsPlaying(prop.handle))
            name = Cutscene::cutsceneName;
    }
    return name;
}

TEST_F(CutscenePropTest, DelayOfTwoSeconds) {
    prop.delay = 2.0f;
    prop.firstNumber = 1;
    prop.Reset();
    Arm();
    Tick(8); // 2 seconds: the countdown stands at 0
    EXPECT_EQ(prop.handle, -1);
    Tick();
    EXPECT_EQ(prop.handle, 0);
}

TEST_F(CutscenePropTest, PlayOnceThenTheRepeatNumber) {
    PlayOnceController::PrepareForLevelLoad();
    prop.playOnce.playOnceId = PlayOnceController::AllocatePlayOnceID();
    prop.firstNumber = 5;
    prop.repeatNumber = 6;
    prop.Reset();
    const char* expected[] = {"CS2a_05EN.tq2", "CS2a_06EN.tq2", "CS2a_06EN.tq2"};
    for (const char* want : expected) {
        Arm();
        EXPECT_EQ(PlayThrough(this, prop), want);
        EXPECT_FALSE(prop.armed);
    }
    // Without a repeat number a later activation disarms at once and plays nothing.
    prop.repeatNumber = -1;
    int plays = Cutscene::uniqueIDGen;
    Arm();
    Tick();
    EXPECT_FALSE(prop.armed);
    EXPECT_EQ(Cutscene::uniqueIDGen, plays);
    EXPECT_EQ(receiver.received, 3);
}

TEST_F(CutscenePropTest, TheGlobalNumberWinsTheFirstPlay) {
    prop.globalNumber = 9;
    prop.firstNumber = 5;
    prop.canSkip = false;
    prop.Reset();
    Arm();
    Tick();
    EXPECT_STREQ(Cutscene::cutsceneName, "CS1G_09EN.tq2");
    EXPECT_FALSE(Cutscene::bCanSkip);
}

// After a full-screen cutscene the hero goes to the warp place through his own placing (in
// his idle state) and the companion restarts beside him;
// after a windowed one both stay.
TEST_F(CutscenePropTest, TheWarpFollowsOnlyFullScreenCutscenes) {
    // The companion's restart starts it afresh in its idle state: from state 0, a restart shows.
    RuskoDescriptor companionType{};
    companionType.Init();
    Rusko companion{};
    companion.descriptor = &companionType;
    companion.Init();
    companion.movement.Init(&companionType.movement, nullptr, nullptr);
    DorvinDescriptor heroType{};
    heroType.Init();
    Dorvin hero{};
    Matrix heroMatrix = Matrix::identity;
    gb.hero = &hero;
    gb.companion = &companion;
    for (bool windowed : {true, false}) {
        hero = Dorvin{};
        hero.descriptor = &heroType;
        hero.Init();
        hero.movement.Init(&heroType.movement, nullptr, nullptr);
        hero.fsm.Init(dorvinStates, kDorvinWalking, &hero);
        heroMatrix = Matrix::identity;
        hero.matrix = &heroMatrix;
        companion.fsm.currentState = kRuskoNone;
        prop.Init();
        prop.firstNumber = 1;
        prop.windowed = windowed;
        prop.warpHero = true;
        prop.warpPos = OrnVector3(10.0f, 20.0f, 30.0f);
        prop.warpYaw = 1.0f;
        prop.Reset();
        Arm();
        EXPECT_EQ(PlayThrough(this, prop), "CS2a_01EN.tq2");
        OrnVector3 at = heroMatrix.GetTranslation();
        if (windowed) {
            EXPECT_EQ(at.x + at.y + at.z, 0.0f);
            EXPECT_EQ(hero.GetState(), kDorvinWalking);
            EXPECT_EQ(companion.GetState(), kRuskoNone);
        } else {
            EXPECT_FLOAT_EQ(at.x, 10.0f);
            EXPECT_FLOAT_EQ(at.z, 30.0f);
            EXPECT_FLOAT_EQ(hero.movement.pos.y, 20.0f);
            EXPECT_FLOAT_EQ(hero.movement.rot.y, 1.0f);
            Matrix yawed = Matrix::identity;
            yawed.SetRotationYaw(1.0f);
            EXPECT_FLOAT_EQ(heroMatrix.m[0][0], yawed.m[0][0]);
            EXPECT_FLOAT_EQ(heroMatrix.m[2][0], yawed.m[2][0]);
            EXPECT_EQ(hero.GetState(), kDorvinIdle);
            EXPECT_EQ(companion.GetState(), kRuskoIdle);
        }
        hero.matrix = nullptr;
    }
    gb.hero = nullptr;
    gb.companion = nullptr;
}

// "OnActivation" as the cutscene starts, "OnCompletion" as it ends.
TEST_F(CutscenePropTest, SendsActivationAndCompletion) {
    Receiver started;
    prop.onActivation.SetTarget(&started, "ScriptTrigger");
    prop.firstNumber = 1;
    prop.Reset();
    Arm();
    for (int i = 0; i < 200 && started.received == 0; i++)
        Tick();
    EXPECT_EQ(started.received, 1);
    EXPECT_EQ(receiver.received, 0);
    EXPECT_TRUE(Cutscene::IsPlaying(-1));
    PlayThrough(this, prop);
    EXPECT_EQ(started.received, 1);
    EXPECT_EQ(receiver.received, 1);
}

// A voice line that does not start still activates and completes on the next frame.
TEST_F(CutscenePropTest, VoiceOverModeCompletesARefusedLine) {
    Receiver started;
    prop.onActivation.SetTarget(&started, "ScriptTrigger");
    prop.voiceOver = true;
    prop.firstNumber = 27;
    prop.Reset();
    gb.voiceOverOn = false;
    Arm();
    Tick();
    EXPECT_EQ(prop.handle, 1);
    EXPECT_EQ(started.received, 1);
    Tick();
    EXPECT_EQ(prop.handle, -1);
    EXPECT_FALSE(prop.armed);
    EXPECT_EQ(receiver.received, 1);
}

TEST_F(CutscenePropTest, ResetKeepsItArmedAndRestartsTheCountdown) {
    prop.delay = 1.0f;
    prop.firstNumber = 1;
    prop.Reset();
    Arm();
    Tick(3);
    prop.Reset();
    EXPECT_TRUE(prop.armed);
    EXPECT_FLOAT_EQ(prop.countdown, 1.0f);
    Tick(4);
    EXPECT_EQ(prop.handle, -1);
    Tick();
    EXPECT_EQ(prop.handle, 0);
    // A reset while it plays forgets the handle.
    prop.Reset();
    EXPECT_EQ(prop.handle, -1);
    EXPECT_TRUE(prop.armed);
}

TEST_F(CutscenePropTest, NothingRunsUnarmed) {
    prop.firstNumber = 1;
    prop.Reset();
    Tick(20);
    EXPECT_EQ(Cutscene::uniqueIDGen, 0);
    EXPECT_FLOAT_EQ(prop.countdown, 0.0f) << "the countdown does not run either";
}

// With cutscenes off the handle stays -1; the first attempt uses up the play-once entry, so
// the next frame asks for the repeat number, and without one it disarms.
TEST_F(CutscenePropTest, CutscenesOffUseUpThePlayOnceEntry) {
    PlayOnceController::PrepareForLevelLoad();
    prop.playOnce.playOnceId = PlayOnceController::AllocatePlayOnceID();
    prop.firstNumber = 5;
    prop.Reset();
    gb.cutscenesOff = true;
    Arm();
    Tick();
    EXPECT_EQ(prop.handle, -1);
    EXPECT_TRUE(prop.armed);
    EXPECT_TRUE(prop.playOnce.HasPlayed());
    Tick();
    EXPECT_FALSE(prop.armed);
    gb.cutscenesOff = false;
}

// A first play with no number keeps the prop armed and asking.
TEST_F(CutscenePropTest, NoNumberKeepsItArmed) {
    prop.Reset();
    Arm();
    Tick(5);
    EXPECT_TRUE(prop.armed);
    EXPECT_EQ(Cutscene::uniqueIDGen, 0);
}

TEST_F(CutscenePropTest, ReadsItsKeys) {
    OrnIni ini;
    const char text[] = "delay = 2\nbWindowed = 1\nbVoiceOver = 1\nbCanSkip = 0\nCutNr = 9\n"
                        "CutNr2 = 1\nGlobalNr = 3\nbWarpDorvin = 1\nWarpPos = 1, 2, 3\n"
                        "WarpYaw = 0.5\nPlayOnceID = 77\n";
    ini.ParseData(text, int(sizeof(text) - 1), kIniFlagNoEmptyLines);
    prop.Init();
    for (OrnIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine())
        EXPECT_TRUE(prop.LoadLine(line)) << line->GetFieldName();
    EXPECT_FLOAT_EQ(prop.delay, 2.0f);
    EXPECT_TRUE(prop.windowed && prop.voiceOver && prop.warpHero);
    EXPECT_FALSE(prop.canSkip);
    EXPECT_EQ(prop.firstNumber, 9);
    EXPECT_EQ(prop.repeatNumber, 1);
    EXPECT_EQ(prop.globalNumber, 3);
    EXPECT_FLOAT_EQ(prop.warpPos.z, 3.0f);
    EXPECT_FLOAT_EQ(prop.warpYaw, 0.5f);
    EXPECT_EQ(prop.playOnce.playOnceId, 77);
    // Missing numbers stay -1.
    prop.Init();
    EXPECT_EQ(prop.firstNumber + prop.repeatNumber + prop.globalNumber, -3);
}

} // namespace
