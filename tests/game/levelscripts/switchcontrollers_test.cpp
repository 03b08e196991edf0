// The controllers of single levels that count switches and triggers (the gate switch
// controller, the genetic controller and the car lift), over the switch tests' fixture.
#include "game/levelscripts/switchcontrollers.h"
#include "tests/game/props/switches/switchfixture.h"

namespace {

using namespace switchfixture;
using ProgressFakes::Count;
using ProgressFakes::log;

// ---- the controllers' links ----

TEST_F(SwitchTest, ControllerIdsOfTheWrongClassCountAsNone) {
    // Each link here finds a prop of the wrong class: platformID and SecondaryTargetID1 point at
    // Receivers, SecondaryTargetID2 at the sky controller, and the names Lever1 and Lever2 belong
    // to a Receiver and a switch. Lever3 has no prop at all. The test wants null in these slots
    // rather than a pointer cast to the wrong type.
    Load(Instance("SKY", 10, "platformID = 20\n") + Instance("Receiver", 20) +
         Instance("SWITCHES", 11, "SecondaryTargetID1 = 20\nSecondaryTargetID2 = 10\n") +
         Instance("CARLIFT", 12) + Instance("Receiver", 21, "", "Lever1") +
         Instance("SWITCH", 22, "", "Lever2"));
    EXPECT_EQ(PropAs<SkyGateController>(10)->platform, nullptr);
    auto* c = PropAs<Gate5BController>(11);
    for (LightSwitch* s : c->switches)
        EXPECT_EQ(s, nullptr);
    auto* lift = PropAs<W6ACarLiftController>(12);
    for (LeverProp* l : lift->lever)
        EXPECT_EQ(l, nullptr);
    // Without a platform the close still happens; with no levers the lift does nothing.
    Send(PropAs<SkyGateController>(10), kMsgSkyAreaEnter);
    Send(PropAs<SkyGateController>(10), kMsgGateClose);
    PropAs<SkyGateController>(10)->Update();
    Send(lift, kMsgActivate);
    EXPECT_EQ(lift->LeversOn(), 0);
}
// ---- the gate switch controller ----

std::string FourSwitches(const std::string& controllerBody) {
    // The switches get ids 11 to 14, the controller 30 and the receiver 20. The body decides which
    // ids the controller is linked to, so a test can leave a switch unlinked without changing the
    // level.
    std::string s;
    for (int i = 1; i <= 4; i++)
        s += Instance("SWITCH", 10 + i);
    return s + Instance("SWITCHES", 30, controllerBody + Event("OnComplete", "Open", 20)) +
           Instance("Receiver", 20);
}

TEST_F(SwitchTest, TheControllerCompletesOnceInAnyOrderAndResetUnlightsAndClears) {
    Load(FourSwitches("SecondaryTargetID1 = 11\nSecondaryTargetID2 = 12\n"
                      "SecondaryTargetID3 = 13\nSecondaryTargetID4 = 14\n"));
    auto* c = PropAs<Gate5BController>(30);
    // Three of the four switches, out of order, with an update after each. The receiver must still
    // be empty, so neither the last id nor a partial count is enough.
    for (int id : {13, 11, 14}) {
        Shot(PropAs<LightSwitch>(id), kProjectileLightShot);
        c->Update();
    }
    EXPECT_TRUE(InboxOf(20).empty());
    Shot(PropAs<LightSwitch>(12), kProjectileLightShot);
    c->Update();
    // The second update runs with the four switches still lit; a controller that kept no record of
    // having completed would send Open again here.
    c->Update();
    EXPECT_EQ(InboxOf(20), std::vector<int>{kMsgGateOpen});
    Send(c, kMsgSwitchesReset);
    for (int id = 11; id <= 14; id++)
        EXPECT_FALSE(PropAs<LightSwitch>(id)->hit);
    for (int id = 11; id <= 14; id++)
        Shot(PropAs<LightSwitch>(id), kProjectileLightShot);
    c->Update();
    EXPECT_EQ(InboxOf(20).size(), 1u) << "no second completion";
}

TEST_F(SwitchTest, AControllerWithAMissingSwitchNeverCompletes) {
    // Switch 14 exists and gets lit below, but the fourth link names id 99, which no prop has.
    // Four lit switches therefore do not stand in for four resolved links.
    Load(FourSwitches("SecondaryTargetID1 = 11\nSecondaryTargetID2 = 12\n"
                      "SecondaryTargetID3 = 13\nSecondaryTargetID4 = 99\n"));
    auto* c = PropAs<Gate5BController>(30);
    for (int id = 11; id <= 14; id++)
        Shot(PropAs<LightSwitch>(id), kProjectileLightShot);
    c->Update();
    EXPECT_TRUE(InboxOf(20).empty());
}

// ---- the counting controllers ----

TEST_F(SwitchTest, TheGeneticControllerCompletesInTheUpdateAfterTheThirdCount) {
    // The count may go below zero. Two exits then four enters end at 2 and do not complete, while
    // a fifth enter reaches 3. A count held at zero would have passed 3 in the second case.
    const int in = kMsgCountEnter, out = kMsgCountExit;
    struct Case {
        std::vector<int> messages;
        bool completes;
    } cases[] = {
        {{in, in, out, in, in}, true},
        {{out, out, in, in, in, in}, false},
        {{out, out, in, in, in, in, in}, true},
    };
    std::string level;
    for (int k = 0; k < 3; k++)
        level += Instance("GENETIC", 10 + k, Event("OnComplete", "Open", 20 + k)) +
                 Instance("Receiver", 20 + k);
    Load(level);
    for (int k = 0; k < 3; k++) {
        auto* g = PropAs<ControllerGenetic>(10 + k);
        for (int id : cases[k].messages)
            Send(g, id);
        EXPECT_TRUE(InboxOf(20 + k).empty()) << "not in the message";
        // Completion belongs to Update, not to the message that brings the third count. The second
        // call checks that Open is sent once.
        g->Update();
        g->Update();
        EXPECT_EQ(InboxOf(20 + k).size(), cases[k].completes ? 1u : 0u) << k;
    }
}

TEST_F(SwitchTest, TheCarLiftPlaysAStagePerLeverOnAndCompletesWithThree) {
    Clips liftClips("mesh lift\nskeleton lift\nanim idle\n0-10\nanim start\n0-10\n"
                    "anim stutter\n0-10\nanim rotate\n0-10\n");
    Load(Instance("PULL", 11, "", "Lever1") + Instance("PULL", 12, "", "Lever2") +
         Instance("PULL", 13, "", "Lever3") +
         Instance("CARLIFT", 30, Event("OnComplete", "Open", 20)) + Instance("Receiver", 20));
    auto* lift = PropAs<W6ACarLiftController>(30);
    OrnAnimScript* s = Lend(lift, liftClips);
    // The idle clip is started by hand, so that the round with no lever on can show that the lift
    // leaves the playing clip alone.
    s->SetAnim(s->GetAnim("idle"), 1.0f, 0.0f, 0);
    auto playing = [&] { return std::string(s->current.anim ? s->current.anim->name : ""); };
    const char* stages[] = {"idle", "start", "stutter", "rotate"};
    for (int on = 0; on <= 3; on++) {
        // Each round sets the three levers afresh: with on = 2, levers 11 and 12 are activated and
        // 13 is deactivated.
        for (int k = 0; k < 3; k++)
            Send(PropAs<LeverProp>(11 + k), k < on ? kMsgActivate : kMsgDeactivate);
        Send(lift, kMsgActivate);
        EXPECT_EQ(playing(), stages[on]) << on;
        EXPECT_EQ(InboxOf(20).size(), on == 3 ? 1u : 0u) << on;
    }
    // A lever that sprang back no longer counts.
    Send(PropAs<LeverProp>(12), kMsgDeactivate);
    // Levers 11 and 13 remain on, a count of two, so the lift goes back to the second stage and
    // sends no further Open.
    Send(lift, kMsgActivate);
    EXPECT_EQ(playing(), "stutter");
    EXPECT_EQ(InboxOf(20).size(), 1u);
}

} // namespace
