// The state machine of the game's objects: what SetState runs, and in which order.
#include "game/framework/immediatefsm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An owner whose operations write to a log. State 0 and 1 have every slot; state 2 has
// none; state 3's Init switches on to state 1 and state 1's Update switches to state 0 when
// asked to.
struct Owner {
    enum { kIdle, kWalk, kEmpty, kBounce };
    ImmediateFSM<Owner> fsm;
    std::string log;
    bool walkLeaves = false;

    void IdleInit() { log += "I0 "; }
    void IdleDeinit() { log += "D0 "; }
    void IdleUpdate() { log += "U0 "; }
    void WalkInit() { log += "I1 "; }
    void WalkDeinit() { log += "D1 "; }
    void WalkUpdate() {
        log += "U1 ";
        if (walkLeaves) fsm.SetState(this, kIdle);
    }
    void BounceInit() {
        log += "I3 ";
        fsm.SetState(this, kWalk);
    }
    void BounceDeinit() { log += "D3 "; }
    void Never() { log += "X "; }

    static const ImmediateFSM<Owner>::State states[4];
};

const ImmediateFSM<Owner>::State Owner::states[4] = {
    {&Owner::IdleInit, &Owner::IdleDeinit, &Owner::IdleUpdate, &Owner::Never},
    {&Owner::WalkInit, &Owner::WalkDeinit, &Owner::WalkUpdate, &Owner::Never},
    {nullptr, nullptr, nullptr, nullptr},
    {&Owner::BounceInit, &Owner::BounceDeinit, nullptr, &Owner::Never},
};

TEST(ImmediateFSM, InitEntersTheFirstState) {
    Owner o;
    o.fsm.Init(Owner::states, Owner::kWalk, &o);
    EXPECT_EQ(o.log, "I1 ");
    EXPECT_EQ(o.fsm.GetState(), Owner::kWalk);
    EXPECT_EQ(o.fsm.previousState, -1);
    o.fsm.Update(&o);
    EXPECT_EQ(o.log, "I1 U1 ");
}

TEST(ImmediateFSM, SetStateRunsDeinitThenInit) {
    struct Case {
        const char* what;
        int from;
        int to;
        bool force;
        const char* log; // after Init of `from`
        int current;
        int previous;
    };
    const Case cases[] = {
        {"same state", Owner::kIdle, Owner::kIdle, false, "", 0, -1},
        {"same state forced", Owner::kIdle, Owner::kIdle, true, "D0 I0 ", 0, 0},
        {"another state", Owner::kIdle, Owner::kWalk, false, "D0 I1 ", 1, 0},
        {"to -1", Owner::kWalk, -1, false, "D1 ", -1, 1},
        {"into empty slots", Owner::kIdle, Owner::kEmpty, false, "D0 ", 2, 0},
        {"out of empty slots", Owner::kEmpty, Owner::kWalk, false, "I1 ", 1, 2},
        {"empty to itself forced", Owner::kEmpty, Owner::kEmpty, true, "", 2, 2},
        // State 3's Init switches on to 1 inside the same call: 3 is left before the
        // outer SetState returns, and becomes the previous state.
        {"switch from inside Init", Owner::kIdle, Owner::kBounce, false, "D0 I3 D3 I1 ", 1, 3},
    };
    for (const Case& c : cases) {
        Owner o;
        o.fsm.Init(Owner::states, c.from, &o);
        o.log.clear();
        o.fsm.SetState(&o, c.to, c.force);
        EXPECT_EQ(o.log, c.log) << c.what;
        EXPECT_EQ(o.fsm.GetState(), c.current) << c.what;
        EXPECT_EQ(o.fsm.previousState, c.previous) << c.what;
    }
}

TEST(ImmediateFSM, SwitchFromInsideUpdateTakesEffectAtOnce) {
    Owner o;
    o.fsm.Init(Owner::states, Owner::kWalk, &o);
    o.walkLeaves = true;
    o.log.clear();
    o.fsm.Update(&o);
    EXPECT_EQ(o.log, "U1 D1 I0 ");
    EXPECT_EQ(o.fsm.GetState(), Owner::kIdle);
    EXPECT_EQ(o.fsm.previousState, Owner::kWalk);
    // The new state's Update runs first at the next update.
    o.log.clear();
    o.fsm.Update(&o);
    EXPECT_EQ(o.log, "U0 ");

    // A state without an Update slot idles.
    o.fsm.SetState(&o, Owner::kEmpty);
    o.log.clear();
    o.fsm.Update(&o);
    EXPECT_EQ(o.log, "");
}

TEST(ImmediateFSM, StateListsEndAtTheFirstNegativeValue) {
    Owner o;
    o.fsm.Init(Owner::states, Owner::kIdle, &o);
    o.fsm.SetState(&o, Owner::kWalk);
    EXPECT_TRUE(o.fsm.IsState(Owner::kWalk, -1));
    EXPECT_TRUE(o.fsm.IsState(Owner::kEmpty, Owner::kWalk, -1));
    EXPECT_FALSE(o.fsm.IsState(Owner::kIdle, Owner::kEmpty, -1));
    EXPECT_FALSE(o.fsm.IsState(Owner::kIdle, -1, Owner::kWalk)); // after the terminator
    EXPECT_FALSE(o.fsm.IsState(-1));
    EXPECT_TRUE(o.fsm.IsLastState(Owner::kEmpty, Owner::kIdle, -1));
    EXPECT_FALSE(o.fsm.IsLastState(Owner::kWalk, -1));
    EXPECT_FALSE(o.fsm.IsLastState(-1));
    // With no state at all, a list of only the terminator still says no.
    o.fsm.SetState(&o, -1);
    EXPECT_FALSE(o.fsm.IsState(-1));
    EXPECT_TRUE(o.fsm.IsLastState(Owner::kWalk, -1));
}

TEST(ImmediateFSM, DeinitLeavesNoStateAndKeepsThePrevious) {
    Owner o;
    o.fsm.Init(Owner::states, Owner::kIdle, &o);
    o.fsm.SetState(&o, Owner::kWalk);
    o.log.clear();
    o.fsm.Deinit(&o);
    EXPECT_EQ(o.log, "D1 ");
    EXPECT_EQ(o.fsm.GetState(), -1);
    EXPECT_EQ(o.fsm.previousState, Owner::kIdle);
    o.fsm.Update(&o);
    o.fsm.Deinit(&o);
    EXPECT_EQ(o.log, "D1 ");
    EXPECT_EQ(o.fsm.previousState, Owner::kIdle);
}

// An owner messaged before its own set-up asks for a state before the machine has a table:
// nothing runs and nothing is kept, and Init afterwards starts as usual.
TEST(ImmediateFSM, BeforeInitEveryCallDoesNothing) {
    Owner o;
    o.fsm.SetState(&o, Owner::kWalk);
    o.fsm.SetState(&o, Owner::kIdle, true);
    o.fsm.Update(&o);
    o.fsm.Deinit(&o);
    EXPECT_EQ(o.log, "");
    EXPECT_EQ(o.fsm.GetState(), -1);
    EXPECT_EQ(o.fsm.previousState, -1);
    o.fsm.Init(Owner::states, Owner::kIdle, &o);
    EXPECT_EQ(o.log, "I0 ");
    EXPECT_EQ(o.fsm.GetState(), Owner::kIdle);
}

} // namespace
