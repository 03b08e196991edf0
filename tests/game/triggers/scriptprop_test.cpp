// The script relay, the condition codes and the conditional trigger.
#include "game/triggers/scriptprop.h"

#include <functional>

#include "game/triggers/conditionaltrigger.h"
#include "tests/game/triggers/triggerfixture.h"

namespace {

class RelayTest : public TriggerTest {
  protected:
    // Receivers 11 to 14 and a relay (ID 2) with the given lines.
    ScriptProp* LoadRelay(const std::string& lines) {
        // "[-]" separates props of the same class within a section. The caller's lines land inside
        // the relay's own block, so each of them has to end with a newline.
        LoadLevel("[Receiver]\n{\nID = 11, a\n[-]\nID = 12, b\n[-]\nID = 13, c\n[-]\n"
                  "ID = 14, d\n}\n[Relay]\n{\nID = 2, relay\n" +
                  lines + "}\n");
        return PropAs<ScriptProp>(2);
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
};

// Builds one message block of a relay: Wire(1, "Close", 12) gives a "Message1" block that sends
// Close to prop 12. The message name is not checked, so "none" can be passed to make a slot that
// sends nothing.
std::string Wire(int slot, const char* message, int target) {
    return "Message" + std::to_string(slot) + "\n{\nMessage = " + message +
           "\nTargetID = " + std::to_string(target) + "\n}\n";
}

TEST_F(RelayTest, ScriptTriggerSendsInOrderAndAGapEndsTheChain) {
    // The slots are written in the order 1, 0, 3, 2, so the expected inbox proves that the slot
    // number decides the sending order, not the position in the file.
    ScriptProp* relay = LoadRelay(Wire(1, "Close", 12) + Wire(0, "Open", 11) +
                                  Wire(3, "Activate", 13) + Wire(2, "none", 14));
    ASSERT_NE(relay, nullptr);
    Send(relay, kMsgScriptTrigger);
    EXPECT_EQ(Inbox(), (std::vector<Received>{{11, 53}, {12, 54}}))
        << "Message2 sends nothing, so Message3 is never reached";
    Inbox().clear();
    Send(relay, 53);
    EXPECT_TRUE(Inbox().empty()) << "only 59 is relayed";
}

TEST_F(RelayTest, WithoutMessageZeroNothingIsSent) {
    // An unset slot 0 is a gap at the very start of the chain, so the valid slots 1 and 2 are not
    // reached.
    ScriptProp* relay = LoadRelay(Wire(1, "Close", 12) + Wire(2, "Open", 13));
    Send(relay, kMsgScriptTrigger);
    EXPECT_TRUE(Inbox().empty());
}

// Of the three triggers, the first arrives while the relay is held and is dropped, not kept for
// later. The other two, after Activate and after the reset, give the two 53s.
TEST_F(RelayTest, DeactivateHoldsTheRelayUntilActivateOrAReset) {
    ScriptProp* relay = LoadRelay(Wire(0, "Open", 11));
    Send(relay, kMsgDeactivate);
    Send(relay, kMsgScriptTrigger);
    EXPECT_TRUE(Inbox().empty());
    Send(relay, kMsgActivate);
    Send(relay, kMsgScriptTrigger);
    Send(relay, kMsgDeactivate);
    scene->ResetAll();
    Send(relay, kMsgScriptTrigger);
    EXPECT_EQ(InboxOf(11), (std::vector<int>{53, 53}));
}

// A reset restores the state the relay was loaded with, here inactive, so it undoes the earlier
// Activate. Only the middle one of the three triggers gets through.
TEST_F(RelayTest, ARelayLoadedInactiveWaitsForActivateAfterEveryReset) {
    ScriptProp* relay = LoadRelay("bActive = 0\n" + Wire(0, "Open", 11));
    Send(relay, kMsgScriptTrigger);
    EXPECT_TRUE(Inbox().empty());
    Send(relay, kMsgActivate);
    Send(relay, kMsgScriptTrigger);
    scene->ResetAll();
    Send(relay, kMsgScriptTrigger);
    EXPECT_EQ(InboxOf(11), (std::vector<int>{53}));
}

// ---- condition codes ----

class ConditionTest : public TriggerTest {};

TEST_F(ConditionTest, EveryCodeAgainstPreparedProgress) {
    GameStateData& g = gb.gameStateData;
    // Level 1 ("w2a"): tool 1, invention 1, companion upgrade 1. Level 3: none of them.
    // Level 2: an invention (2) but no tool.
    struct Case {
        // Each case is evaluated twice, on fresh progress and again after `prepare`, so a true
        // result is tied to the progress just set.
        int code;
        int level;
        std::function<void()> prepare; // makes the condition true where it can be
        bool whenPrepared;
    };
    auto allInventions = [&] {
        for (int i = 0; i < kGameInventions; i++)
            g.SetInventionAssembled(i, true);
    };
    auto allTools = [&] {
        for (int i = 0; i < kGameGadgets; i++)
            g.SetWeaponAssembled(i, true);
    };
    auto levelDone = [&] {
        g.SetInventionAssembled(1, true);
        g.SetWeaponAssembled(1, true);
        g.SetRuskoUpgradeCollected(1, true);
    };
    // The false cases matter as much as the true ones. On level 3, assembling every invention does
    // not satisfy code 8, and setting part 4 of invention 0 does not satisfy code 17, so a level
    // without an invention must not fall back to index 0. Codes 0, 22, -1 and 1000 lie outside the
    // valid range of 1 to 21 and are false whatever the progress.
    const Case cases[] = {
        {1, 1, [] {}, true},
        {2, 1, [&] { g.SetRuskoUpgradeCollected(1, true); }, true},
        {2, 3, [&] { g.SetRuskoUpgradeCollected(6, true); }, false},
        {3, 1, [&] { g.SetPlayOnce(1, true); }, true},
        {4, 1, [&] { g.SetPlayOnce(2, true); }, true},
        {5, 1, [&] { g.SetIdolCollected(0, true); }, true},
        {6, 1, [&] { g.SetIdolCollected(1, true); }, true},
        {7, 1, [&] { g.SetIdolCollected(2, true); }, true},
        {8, 1, [&] { g.SetInventionAssembled(1, true); }, true},
        {8, 3, allInventions, false},
        {9, 1, [&] { g.SetWeaponAssembled(1, true); }, true},
        {9, 2, allTools, false},
        {10, 1, [&] { g.SetPlayOnce(20, true); }, true},
        {11, 1, allInventions, true},
        {12, 1, allTools, true},
        {13, 1, [&] { g.SetInventionPartCollected(1, 0, true); }, true},
        {14, 2, [&] { g.SetInventionPartCollected(2, 1, true); }, true},
        {15, 1, [&] { g.SetInventionPartCollected(1, 2, true); }, true},
        {16, 1, [&] { g.SetInventionPartCollected(1, 3, true); }, true},
        {17, 1, [&] { g.SetInventionPartCollected(1, 4, true); }, true},
        {17, 3, [&] { g.SetInventionPartCollected(0, 4, true); }, false},
        {18, 1, [&] { g.SetWeaponPartCollected(1, 0, true); }, true},
        {19, 1, [&] { g.SetWeaponPartCollected(1, 1, true); }, true},
        {20, 1, [&] { g.SetWeaponPartCollected(1, 2, true); }, true},
        {20, 2, [&] { g.SetWeaponPartCollected(0, 2, true); }, false},
        {21, 1, levelDone, true},
        {21, 3, levelDone, false},
        {0, 1, allInventions, false},
        {22, 1, allTools, false},
        {-1, 1, [] {}, false},
        {1000, 1, [] {}, false},
    };
    for (const Case& c : cases) {
        // Progress is cleared for each case so that nothing prepared earlier can satisfy a later
        // code; the level is chosen after the reset.
        g.Reset();
        g.SetCurrentLevel(c.level);
        bool fresh = Condition_Evaluate(c.code);
        c.prepare();
        bool prepared = Condition_Evaluate(c.code);
        EXPECT_EQ(prepared, c.whenPrepared) << "code " << c.code << " level " << c.level;
        // Code 1 is the only one that holds with no progress at all.
        EXPECT_EQ(fresh, c.code == 1) << "code " << c.code << " on a fresh save";
        // Negation simply flips the result, so an unknown code such as 1000 counts as true once
        // negated.
        ConditionalObject negated{c.code, true};
        EXPECT_EQ(negated.IsTrue(), !prepared) << "code " << c.code << " negated";
    }
}

TEST_F(ConditionTest, AllInventionsAndAllToolsNeedEveryOne) {
    GameStateData& g = gb.gameStateData;
    // Each pass assembles everything but one item, so a check that skips any index, the first and
    // last included, would be caught.
    for (int missing = 0; missing < kGameInventions; missing++) {
        g.Reset();
        for (int i = 0; i < kGameInventions; i++)
            g.SetInventionAssembled(i, i != missing);
        EXPECT_FALSE(Condition_Evaluate(kConditionAllInventions)) << "without " << missing;
    }
    for (int missing = 0; missing < kGameGadgets; missing++) {
        g.Reset();
        for (int i = 0; i < kGameGadgets; i++)
            g.SetWeaponAssembled(i, i != missing);
        EXPECT_FALSE(Condition_Evaluate(kConditionAllTools)) << "without " << missing;
    }
}

// ---- the conditional trigger ----

class ConditionalTriggerTest : public TriggerTest {
  protected:
    void LoadConditional(const std::string& lines) {
        gb.hero = &hero;
        // The hero starts 1000 units away, far outside the radius of 50, so the first Walk(true)
        // is a real entry.
        hero.SetPos(1000, 0, 0);
        LoadLevel("[Receiver]\n{\nID = 8, listener\n}\n[Conditional]\n{\nID = 3, cond\n"
                  "triggersphere\n{\nradius = 50\n}\nOnEnter\n{\nMessage = Open\nTargetID = 8\n"
                  "}\nOnExit\n{\nMessage = Close\nTargetID = 8\n}\n" +
                  lines + "}\n");
        cond = PropAs<ConditionalTriggerProp>(3);
        ASSERT_NE(cond, nullptr);
    }
    // Puts the hero at the centre or far outside and runs one update, in which the trigger can
    // notice the entry or exit. Calling it twice with the same value is no new crossing.
    void Walk(bool inside) {
        hero.SetPos(inside ? 0.0f : 1000.0f, 0, 0);
        cond->Update();
    }
    ConditionalTriggerProp* cond = nullptr;
};

// Condition 5 is false until idol 0 is collected, and bNegative turns that round. The first entry
// and exit therefore send 53 and 54, while the second pair, after the idol, sends nothing.
TEST_F(ConditionalTriggerTest, EventsGoOnlyWhileTheConditionHolds) {
    LoadConditional("condition = 5\nbNegative = 1\n");
    EXPECT_NE(cond->trigger.flags & kTriggerSilent, 0u);
    Walk(true);
    Walk(false);
    gb.gameStateData.SetIdolCollected(0, true);
    Walk(true);
    Walk(false);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 54}));
}

TEST_F(ConditionalTriggerTest, AFalseEntryDoesNotSpendThePlayOnceEntry) {
    LoadConditional("condition = 5\nPlayOnce = 1\n");
    Walk(true);
    Walk(false);
    EXPECT_TRUE(Inbox().empty());
    // The play-once flag is spent only by an entry that sends; had this silent one used it up, the
    // entry after the idol could never send.
    EXPECT_FALSE(cond->trigger.playOnce.HasPlayed());
    gb.gameStateData.SetIdolCollected(0, true);
    Walk(true);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53}));
    EXPECT_FALSE(cond->trigger.IsActive()) << "it switched itself off";
    // Once spent, the trigger sends neither the exit's 54 nor a second 53.
    Walk(false);
    Walk(true);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53}));
    scene->ResetAll();
    EXPECT_FALSE(cond->trigger.IsActive());
    EXPECT_NE(cond->trigger.flags & kTriggerSilent, 0u) << "Reset keeps it silent";
}

TEST_F(ConditionalTriggerTest, DisabledItNeitherUpdatesNorSends) {
    // With no condition line the events are not held back, as the last entry shows, so only the
    // prop's disabled state can explain the silence before it.
    LoadConditional("");
    OrnMessage off{kMsgDeactivate};
    cond->Message(&off);
    EXPECT_TRUE(cond->trigger.IsActive()) << "52 goes to the prop, not to its trigger";
    Walk(true);
    // The hero stands inside, yet neither flag is set: a disabled prop does not update its trigger
    // at all.
    EXPECT_EQ(cond->trigger.flags & (kTriggerEntered | kTriggerLatched), 0u);
    scene->ResetAll();
    Walk(true);
    EXPECT_TRUE(Inbox().empty()) << "no reset enables it again";
    OrnMessage on{kMsgActivate};
    cond->Message(&on);
    // The hero has not moved since the last Walk, but the trigger saw none of the updates while
    // disabled, so this one still counts as an entry.
    Walk(true);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53}));
}

} // namespace
