// The enemy's super-state machine: one table of cases per transition test (hit points, flinch
// requested, transitions allowed, the four distances, the animation done, the target
// attackable and the random draw give the next state), the sub-state machine's order, and the
// states' entry actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/enemies/enemyfixture.h"

namespace {

using enemytest::EnemyTest;

// These distances are squared, like the enemy's own measures, so compare them with squared limits:
// 900 units is 810000 and 1500 units is 2250000. kFar is thus too far to attack but still inside
// home, while kOutside, about 1732 units, is beyond both.
const float kNear = 10000.0f;      // 100 units
const float kFar = 1000000.0f;     // 1000 units: beyond the 900 of alert, attack and stand-down
const float kOutside = 3000000.0f; // beyond the 1500 of home
// Both markers are -1 because the tables use draws from 0 to 2 and name the next state by its
// constant, so neither can be mistaken for a real entry.
enum { kStay = -1, kNoDraw = -1 };

// A case lists only what differs from these defaults: a healthy, attackable situation with the
// animation still playing and nothing requested. Changing a default changes the meaning of each
// row that does not set that field.
struct Case {
    const char* what;
    int hp = 2;
    bool flinch = false;
    bool allowed = true;
    // The zero in toTarget is not neutral everywhere: Idle reads it as no target, while Patrol is
    // alerted by it. toMoveTarget starts far so that no row arrives by accident.
    float toTarget = 0.0f, homeToTarget = 0.0f, toMoveTarget = kFar, fromHome = 0.0f;
    bool done = false;
    bool attackable = true;
    int draw = kNoDraw; // the value of the test's one draw of OrnRand_Int(0, 3)
    int next = kStay;
};

class EnemyTransitions : public EnemyTest {
  protected:
    // Runs the transition test of `state` on the case and checks the state it leaves.
    void Run(int state, const Case& c) {
        SCOPED_TRACE(c.what);
        // The state is entered first because SetState also writes enemy fields, requestedState
        // among them. The case's values must come afterwards or they could be overwritten.
        enemy->SetState(state, true);
        enemy->hitPoints = c.hp;
        // Without a flinch the request equals the current state, which stands for no request
        // pending.
        enemy->requestedState = c.flinch ? kEnemyFlinch : state;
        enemy->transitionsAllowed = c.allowed;
        enemy->distanceSqToTarget = c.toTarget;
        enemy->distanceSqHomeToTarget = c.homeToTarget;
        enemy->distanceSqToMoveTarget = c.toMoveTarget;
        enemy->distanceSqFromHome = c.fromHome;
        AnimDone(c.done);
        // Attackability is driven through the global invincible flag, so it has to be cleared at
        // the end of Run or it would leak into the next case.
        gb.invincible = !c.attackable;
        // The seed is set right before the transition, so a draw made while entering the state
        // cannot use it up. SeedFor supplies a seed for the wanted draw; rows without one get the
        // fixed seed 1 and stay repeatable.
        nRndSeed = c.draw == kNoDraw ? 1u : SeedFor(c.draw, 3);
        bool switched = false;
        // The transition is called directly, not through Frame(), since a frame measures the
        // distances again and would replace the case's numbers.
        switch (state) {
        case kEnemyIdle:
            switched = enemy->IdleTransition();
            break;
        case kEnemyPatrol:
            switched = enemy->PatrolTransition();
            break;
        case kEnemyAlert:
            switched = enemy->AlertTransition();
            break;
        case kEnemyStandDown:
            switched = enemy->StandDownTransition();
            break;
        case kEnemyAttack:
            switched = enemy->AttackTransition();
            break;
        case kEnemyFlinch:
            switched = enemy->FlinchTransition();
            break;
        }
        // The return value and the state are checked separately: a transition must report true
        // exactly when it has changed the state.
        EXPECT_EQ(switched, c.next != kStay);
        EXPECT_EQ(enemy->GetState(), c.next == kStay ? state : c.next);
        gb.invincible = false;
    }
    void SetUp() override {
        EnemyTest::SetUp();
        Make(OrnVector3(0.0f, 0.0f, 0.0f));
        // With the start position these make three waypoints. Idle needs more than one before it
        // may go on patrol.
        Waypoints({OrnVector3(300.0f, 0.0f, 0.0f), OrnVector3(300.0f, 0.0f, 300.0f)});
    }
};

Case C(const char* what) {
    Case c;
    // Only the pointer is stored, so the text must outlive the case; the callers pass string
    // literals.
    c.what = what;
    return c;
}
// Takes a callable that edits the defaults, so each row shows just the fields that matter to it.
// Being a template, it also accepts lambdas with captures.
template <typename F> Case With(const char* what, F f) {
    Case c = C(what);
    f(c);
    return c;
}

// The rows fix the precedence: no hit points comes first, then a flinch request, and Alert only
// while transitions are allowed. Alert needs a nonzero distance inside 900 units and a target
// within 1500 units of home. Patrol needs the idle animation's end and a draw of 0.
TEST_F(EnemyTransitions, Idle) {
    const Case cases[] = {
        With("no hit points: Death at once",
             [](Case& c) {
                 c.hp = 0;
                 c.next = kEnemyDeath;
             }),
        With("Death before Flinch",
             [](Case& c) {
                 c.hp = 0;
                 c.flinch = true;
                 c.next = kEnemyDeath;
             }),
        With("flinch requested",
             [](Case& c) {
                 c.flinch = true;
                 c.next = kEnemyFlinch;
             }),
        With("Death even with transitions off",
             [](Case& c) {
                 c.hp = 0;
                 c.allowed = false;
                 c.next = kEnemyDeath;
             }),
        With("transitions off: no Alert",
             [](Case& c) {
                 c.allowed = false;
                 c.toTarget = c.homeToTarget = kNear;
             }),
        With("target near",
             [](Case& c) {
                 c.toTarget = c.homeToTarget = kNear;
                 c.next = kEnemyAlert;
             }),
        With("target at distance 0 is none", [](Case& c) { c.homeToTarget = kNear; }),
        With("target outside home",
             [](Case& c) {
                 c.toTarget = kNear;
                 c.homeToTarget = kOutside;
             }),
        With("idle ends, one in three",
             [](Case& c) {
                 c.done = true;
                 c.draw = 0;
                 c.next = kEnemyPatrol;
             }),
        With("idle ends, other draws",
             [](Case& c) {
                 c.done = true;
                 c.draw = 2;
             }),
        With("idle still playing", [](Case& c) { c.draw = 0; }),
    };
    for (const Case& c : cases)
        Run(kEnemyIdle, c);
}

TEST_F(EnemyTransitions, ASingleWaypointNeverPatrols) {
    // Deinit and Init empty the list that SetUp filled; Waypoints({}) then leaves the start
    // position alone in it.
    enemy->waypoints.Deinit();
    enemy->waypoints.Init();
    Waypoints({});
    ASSERT_EQ(enemy->waypoints.count, 1);
    // The draw of 0, which starts a patrol when there are more waypoints, is tried along with 1
    // and 2, so the result cannot depend on luck.
    for (int draw = 0; draw < 3; draw++)
        Run(kEnemyIdle, With("the start only", [&](Case& c) {
                c.done = true;
                c.draw = draw;
            }));
}

// Unlike Idle, Patrol looks neither at the target's distance from home nor for a zero distance.
// Rows about arrival must therefore set toTarget to kFar, or the default 0 would raise the alert
// instead.
TEST_F(EnemyTransitions, Patrol) {
    const Case cases[] = {
        With("no hit points",
             [](Case& c) {
                 c.hp = 0;
                 c.next = kEnemyDeath;
             }),
        With("flinch",
             [](Case& c) {
                 c.flinch = true;
                 c.next = kEnemyFlinch;
             }),
        With("alerted by distance alone, outside home",
             [](Case& c) {
                 c.toTarget = kNear;
                 c.homeToTarget = kOutside;
                 c.next = kEnemyAlert;
             }),
        // No "not 0" rule here: a target measured at 0 alerts too.
        With("target at distance 0", [](Case& c) { c.next = kEnemyAlert; }),
        With("arrived",
             [](Case& c) {
                 c.toTarget = kFar;
                 // Arrival is within 20 units, 400 when squared, and the limit itself is excluded:
                 // 399 arrives, 400 walks on.
                 c.toMoveTarget = 399.0f;
                 c.next = kEnemyIdle;
             }),
        With("not yet arrived",
             [](Case& c) {
                 c.toTarget = kFar;
                 c.toMoveTarget = 400.0f;
             }),
        With("transitions off",
             [](Case& c) {
                 c.allowed = false;
                 c.toTarget = kNear;
                 c.toMoveTarget = 0.0f;
             }),
    };
    for (const Case& c : cases)
        Run(kEnemyPatrol, c);
}

// Here Death waits for the animation to end, whereas a flinch interrupts it. Once it has ended,
// the distance decides: near and attackable leads to Attack, and far may lead to StandDown by a
// draw, but a target that cannot be attacked keeps the enemy alert either way.
TEST_F(EnemyTransitions, Alert) {
    const Case cases[] = {
        With("no hit points, animation playing", [](Case& c) { c.hp = 0; }),
        With("no hit points, animation done",
             [](Case& c) {
                 c.hp = 0;
                 c.done = true;
                 c.next = kEnemyDeath;
             }),
        With("flinch",
             [](Case& c) {
                 c.flinch = true;
                 c.next = kEnemyFlinch;
             }),
        With("near and attackable",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kNear;
                 c.next = kEnemyAttack;
             }),
        With("near, still alerting", [](Case& c) { c.toTarget = kNear; }),
        With("near, not attackable",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kNear;
                 c.attackable = false;
             }),
        With("far, not attackable: no stand-down",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kFar;
                 c.attackable = false;
                 c.draw = 1;
             }),
        With("far, two in three",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kFar;
                 // A draw of 1 leaves and a draw of 0 stays, the reverse of Idle, where 0 is the
                 // draw that makes the enemy go.
                 c.draw = 1;
                 c.next = kEnemyStandDown;
             }),
        With("far, one in three stays",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kFar;
                 c.draw = 0;
             }),
        With("transitions off",
             [](Case& c) {
                 c.allowed = false;
                 c.done = true;
                 c.toTarget = kNear;
             }),
    };
    for (const Case& c : cases)
        Run(kEnemyAlert, c);
}

// Going back into a fight needs the target both near and inside home, so a target lingering beyond
// the 1500 units does not draw the enemy out again. Death does not wait for the animation here.
TEST_F(EnemyTransitions, StandDown) {
    const Case cases[] = {
        With("no hit points: at once",
             [](Case& c) {
                 c.hp = 0;
                 c.next = kEnemyDeath;
             }),
        With("flinch",
             [](Case& c) {
                 c.flinch = true;
                 c.next = kEnemyFlinch;
             }),
        With("near and inside home",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = c.homeToTarget = kNear;
                 c.next = kEnemyAttack;
             }),
        With("near, outside home",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kNear;
                 c.homeToTarget = kOutside;
             }),
        With("near, not attackable: Alert",
             [](Case& c) {
                 c.done = true;
                 c.attackable = false;
                 c.toTarget = c.homeToTarget = kNear;
                 c.next = kEnemyAlert;
             }),
        // Attack and Alert wait for the animation's end; the walk home does not.
        With("near and inside home, animation playing",
             [](Case& c) { c.toTarget = c.homeToTarget = kNear; }),
        With("near, not attackable, animation playing",
             [](Case& c) {
                 c.attackable = false;
                 c.toTarget = c.homeToTarget = kNear;
             }),
        With("home reached, animation playing, target near",
             [](Case& c) {
                 // This row sets up the case for Alert as well, but with the animation still
                 // playing only the arrival can act, so Idle is the result.
                 c.attackable = false;
                 c.toTarget = c.homeToTarget = kNear;
                 // Home counts as reached within 50 units, 2500 when squared, with the limit
                 // excluded: 2499 arrives and 2500 keeps walking.
                 c.toMoveTarget = 2499.0f;
                 c.next = kEnemyIdle;
             }),
        With("home reached",
             [](Case& c) {
                 c.toMoveTarget = 2499.0f;
                 c.next = kEnemyIdle;
             }),
        With("walking home", [](Case& c) { c.toMoveTarget = 2500.0f; }),
    };
    for (const Case& c : cases)
        Run(kEnemyStandDown, c);
}

// With the animation done, three things end an attack: a target that cannot be attacked gives
// Alert, while a target beyond 900 units or an enemy beyond 1500 units from home gives StandDown.
// Before that only a flinch gets through; even Death waits.
TEST_F(EnemyTransitions, Attack) {
    const Case cases[] = {
        With("no hit points, animation playing",
             [](Case& c) {
                 c.hp = 0;
                 c.toTarget = kNear;
             }),
        With("no hit points, animation done",
             [](Case& c) {
                 c.hp = 0;
                 c.done = true;
                 c.next = kEnemyDeath;
             }),
        With("flinch",
             [](Case& c) {
                 c.flinch = true;
                 c.next = kEnemyFlinch;
             }),
        With("target no longer attackable",
             [](Case& c) {
                 c.done = true;
                 c.attackable = false;
                 c.toTarget = kNear;
                 c.next = kEnemyAlert;
             }),
        With("target far",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kFar;
                 c.next = kEnemyStandDown;
             }),
        With("far from home",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kNear;
                 // This is the enemy's own distance from home, not the target's: the target is
                 // near, yet the enemy has strayed about 1732 units and must turn back.
                 c.fromHome = kOutside;
                 c.next = kEnemyStandDown;
             }),
        With("attacking on",
             [](Case& c) {
                 c.done = true;
                 c.toTarget = kNear;
             }),
        With("mid-animation",
             [](Case& c) {
                 c.attackable = false;
                 c.toTarget = kFar;
             }),
    };
    for (const Case& c : cases)
        Run(kEnemyAttack, c);
}

// No row sets flinch, because for this state Run would request kEnemyFlinch either way.
TEST_F(EnemyTransitions, FlinchLeadsIntoAttackWhateverTheDistance) {
    const Case cases[] = {
        With("flinch ends",
             [](Case& c) {
                 c.done = true;
                 // 1e9 is about 31600 units, far past the attack and home limits, so reaching
                 // Attack shows that Flinch tests neither distance.
                 c.toTarget = 1e9f;
                 c.fromHome = 1e9f;
                 c.next = kEnemyAttack;
             }),
        With("flinch playing", [](Case& c) { c.toTarget = kNear; }),
        With("no hit points, ends",
             [](Case& c) {
                 c.hp = 0;
                 c.done = true;
                 c.next = kEnemyDeath;
             }),
        With("no hit points, playing", [](Case& c) { c.hp = 0; }),
        With("transitions off",
             [](Case& c) {
                 c.allowed = false;
                 c.done = true;
             }),
    };
    for (const Case& c : cases)
        Run(kEnemyFlinch, c);
}

// ---- the two machines ----

// An enemy whose attack sub-states record their steps, as a type's table would; sub-state 0's
// Init moves on to sub-state 1 at once.
struct RecordingEnemy : Enemy {
    // Not owned: it points to the test's local vector. It must be set before any recorded step
    // runs, and those steps must be over before the vector goes out of scope.
    std::vector<std::string>* log = nullptr;
    void AttackDeinit() override { log->push_back("attack deinit"); }
    void Sub0Init() {
        log->push_back("sub 0 init");
        // Changes state while the machine is still entering sub-state 0. The machine must finish
        // this nested change and keep 1, not put back the 0 it was asked for.
        attackFsm.SetState(this, 1, false);
    }
    void Sub0Deinit() { log->push_back("sub 0 deinit"); }
    void Sub1Init() { log->push_back("sub 1 init"); }
    void Sub1Deinit() { log->push_back("sub 1 deinit"); }
    void Sub1Update() {
        log->push_back("sub 1 update");
        attackFsm.SetState(this, 0, false);
    }
};
typedef void (Enemy::*EnemyFn)();
template <typename F> EnemyFn E(F f) {
    // A pointer to a derived class's member may be cast to the base type, but calling it is valid
    // only on an object that really is of the derived class. The table below must therefore be
    // used with a RecordingEnemy alone.
    return static_cast<EnemyFn>(f);
}
// The index in the table is the sub-state's number. The entries are Init, Deinit and Update in
// that order, and a null entry is a step the sub-state lacks.
const ImmediateFSM<Enemy>::State kRecordingSubStates[] = {
    {E(&RecordingEnemy::Sub0Init), E(&RecordingEnemy::Sub0Deinit), nullptr, nullptr},
    {E(&RecordingEnemy::Sub1Init), E(&RecordingEnemy::Sub1Deinit), E(&RecordingEnemy::Sub1Update),
     nullptr},
};

TEST_F(EnemyTest, SubStatesChangeInsideTheirOwnStepsAndLeaveBeforeTheSuperState) {
    std::vector<std::string> log;
    RecordingEnemy* r = new RecordingEnemy();
    r->log = &log;
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    MakeEnemy(OrnVector3(0.0f, 0.0f, 0.0f), true, r);
    r->SetState(kEnemyAttack, false);
    // The sub-state machine starts after Attack is entered, so that the later change to Idle has a
    // running sub-state to leave.
    r->attackFsm.Init(kRecordingSubStates, 0, r);
    EXPECT_EQ(log, (std::vector<std::string>{"sub 0 init", "sub 0 deinit", "sub 1 init"}));
    EXPECT_EQ(r->attackFsm.GetState(), 1) << "the change made inside Init holds";
    EXPECT_EQ(r->attackFsm.previousState, 0);
    log.clear();
    // One Update records five steps: sub-state 1 asks for 0 and is left, then 0's Init asks for 1
    // at once. The machine ends where it began, without updating 1 a second time.
    r->attackFsm.Update(r);
    EXPECT_EQ(log, (std::vector<std::string>{"sub 1 update", "sub 1 deinit", "sub 0 init",
                                             "sub 0 deinit", "sub 1 init"}));
    log.clear();
    r->SetState(kEnemyIdle, false);
    EXPECT_EQ(log, (std::vector<std::string>{"sub 1 deinit", "attack deinit"}))
        << "the sub-state leaves before the super-state's Deinit";
    // -1 means that no sub-state is active, so the next attack does not start inside an old one.
    EXPECT_EQ(r->attackFsm.GetState(), -1);
    EXPECT_EQ(r->requestedState, kEnemyIdle);
}

TEST_F(EnemyTest, StatesSetTheirSpeedTargetAndAnimation) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    Waypoints({OrnVector3(300.0f, 0.0f, 0.0f), OrnVector3(300.0f, 0.0f, 300.0f)});
    HeroAt(OrnVector3(0.0f, 0.0f, 500.0f));
    enemy->SetState(kEnemyPatrol, false);
    EXPECT_EQ(enemy->speed, 800.0f);
    // Patrol aims at the enemy's own copy of the waypoint, Alert at the hero's position itself,
    // which follows him as he moves, and StandDown at the entry in the waypoint list.
    EXPECT_EQ(enemy->moveTarget, &enemy->staticTarget);
    EXPECT_EQ(enemy->staticTarget.x, 300.0f) << "the next waypoint";
    EXPECT_EQ(enemy->animScript.current.anim, type.anims.walk);
    enemy->SetState(kEnemyAlert, false);
    EXPECT_EQ(enemy->speed, 0.0f);
    EXPECT_EQ(enemy->moveTarget, &hero.movement.pos) << "the target's live position";
    EXPECT_EQ(enemy->animScript.current.anim, type.anims.alert);
    // Set to something other than 800, so the speed check after StandDown can tell the fixed speed
    // from the type's.
    type.walkSpeed = 100.0f;
    // From here the last waypoint is 10 and 20 units off, 500 when squared, against 78500 for the
    // first one added and 162500 for the start. Index 0 is the start, so the nearest is number 2.
    enemy->SetPos(OrnVector3(290.0f, 0.0f, 280.0f));
    enemy->SetState(kEnemyStandDown, false);
    EXPECT_EQ(enemy->speed, 800.0f) << "a fixed speed, not the type's walk speed";
    EXPECT_EQ(enemy->moveTarget, enemy->waypoints.Get(2)) << "the nearest waypoint";
    // A velocity left over from walking, which entering Attack has to clear along with the speed.
    enemy->movement.vel = OrnVector3(5.0f, 0.0f, 0.0f);
    enemy->SetState(kEnemyAttack, false);
    EXPECT_EQ(enemy->speed, 0.0f);
    EXPECT_EQ(enemy->movement.vel.x, 0.0f);
    enemy->SetState(kEnemyIdle, false);
    // Idle may play either of two animations and no seed is fixed here, so both are accepted.
    EXPECT_TRUE(enemy->animScript.current.anim == type.anims.idle[0] ||
                enemy->animScript.current.anim == type.anims.idle[1]);
}

} // namespace
