// The world-3 boss's type, frame, choice of ground state, gust hits, water test, hurts, death,
// power-up, impact feedback, messages and the test aid, on a bare model in a small arena.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/effects/spacewarp.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/warpball.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/movementobject.h"
#include "tests/game/bosses/msbraskfixture.h"

namespace {

using MsBraskFight = msbrasktest::MsBraskTest;
using msbrasktest::BraskHome;
using msbrasktest::kHollowFloor;
using msbrasktest::kPuddleRest;

// One frame at 60 a second. Frame() called with no argument steps by the same amount, which the
// delay test relies on when it expects 1 - kBraskDt after one frame.
const float kBraskDt = 1.0f / 60.0f;

// A point at the given distance from her home, along -z when the angle is 0 and swung towards +x
// as it grows. With her rot.y at 0 she faces -z, so the angle is also how far she would have to
// turn to face the point.
OrnVector3 Ahead(float distance, float angle = 0.0f) {
    return BraskHome() + OrnVector3(std::sin(angle), 0.0f, -std::cos(angle)) * distance;
}

TEST_F(MsBraskFight, TypeHoldsItsValuesClipsAndEvents) {
    MakeBraskType();
    EXPECT_EQ(braskType.hitPoints, 3);
    // This is 3000 squared, the same limit that the transition table meets with throws at 3000 and
    // 3001.
    EXPECT_EQ(braskType.attackDistanceSq, 9000000.0f);
    EXPECT_EQ(braskType.aimHeight, 150.0f);
    EXPECT_EQ(braskType.collisionShape, kEnemyShapeNone);
    // The hex literals spell the floats one step above 60 and above 90. EXPECT_EQ compares
    // exactly, so a plain 60.0f or 90.0f would fail here.
    EXPECT_EQ(braskType.collisionRadius, 0x1.e00002p+5f);
    EXPECT_EQ(braskType.collisionHeight, 0x1.680002p+6f);
    EXPECT_EQ(braskType.movement.centreHeight, 100.0f);
    EXPECT_FALSE(braskType.fallDeath);
    OrnAnim* clips[] = {braskType.melee01,     braskType.laugh,          braskType.pushed01,
                        braskType.rangedGet01, braskType.rangedShow01,   braskType.rangedThrow01,
                        braskType.powerup02,   braskType.midAirThrow01,  braskType.flyLoop01,
                        braskType.flyExit01,   braskType.descendEntry01, braskType.descendLoop01,
                        braskType.ascendLoop01};
    for (OrnAnim* c : clips)
        EXPECT_NE(c, nullptr);
    // A bare model has none of her nodes: her position stands in for each.
    EXPECT_EQ(braskType.waistNode, -1);
    MakeBrask();
    // The model is bare, so this checks that her script has a handler under each name; a renamed
    // event shows up here by its name.
    for (const char* e : {"show", "throw", "stomp", "land", "step", "effectOn", "effectOff"})
        EXPECT_TRUE(FireEvent(brask->animScript, e)) << e;
    EXPECT_EQ(brask->NodePosition(braskType.waistNode).z, BraskHome().z);
    EXPECT_EQ(brask->cutscene.introId, kBraskIntro);
    EXPECT_EQ(brask->cutscene.outroId, kBraskOutro);
    // Making her is enough to mark her as encountered; no frame or fight is needed first.
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kBraskEnemyKind));
    EXPECT_EQ(brask->State(), kBraskIdle);
    EXPECT_EQ(brask->hitPoints, 3);
    // A replay, with her idol held, plays the other outro.
    RetireBrask();
    // The idol has to be marked before she is made, because the choice of outro is read straight
    // after creation.
    gb.gameStateData.SetIdolCollected(kBraskIdol, true);
    MakeBrask(false);
    EXPECT_EQ(brask->cutscene.outroId, kBraskOutroAgain);
}

// Each frame the three delays count down within their limits, the walk-home timer runs while
// she is away from home and the hero far from it, and a frame that finds her busy gives its
// time back.
TEST_F(MsBraskFight, FrameDelaysAndTheWalkHomeTimer) {
    MakeBrask();
    HeroAt(OrnVector3(0.0f, 0.0f, 1500.0f)); // 3000 from her home
    // Three different outcomes in one frame: 5 is cut to the maximum of 2, 0.01 is shorter than a
    // frame and must stop at 0 and not go negative, and 1 simply loses one frame.
    brask->throwDelay = 5.0f;
    brask->laughDelay = 0.01f;
    brask->shockwaveDelay = 1.0f;
    Frame();
    EXPECT_EQ(brask->throwDelay, 2.0f) << "kept within its maximum";
    EXPECT_EQ(brask->laughDelay, 0.0f);
    EXPECT_FLOAT_EQ(brask->shockwaveDelay, 1.0f - kBraskDt);
    EXPECT_EQ(brask->walkBackTimer, 0.0f) << "at home";

    // The states in which an expired timer may send her home. Idle and laugh give way to the walk;
    // a throw is busy, so she must finish it first.
    struct Case {
        int state;
        bool walks;
    } cases[] = {{kBraskIdle, true}, {kBraskLaugh, true}, {kBraskThrow, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        brask->SetState(c.state, true);
        BraskAt(BraskHome() + OrnVector3(300.0f, 0.0f, 0.0f));
        // From 0 the first frame arms the timer at its full 5 seconds and does not treat 0 as
        // already expired.
        brask->walkBackTimer = 0.0f;
        Frame();
        EXPECT_EQ(brask->walkBackTimer, 5.0f) << "away from home with the hero far";
        // Half a frame left means that the next frame runs it out. Idle and laugh then switch to
        // the walk; in the throw the frame is taken off and given back, so the same half frame
        // remains and she can leave as soon as she is free.
        brask->walkBackTimer = kBraskDt * 0.5f;
        ClearAnim();
        Frame();
        EXPECT_EQ(brask->State(), c.walks ? kBraskWalk : c.state);
        if (!c.walks) {
            EXPECT_FLOAT_EQ(brask->walkBackTimer, kBraskDt * 0.5f) << "the frame added back";
        }
    }
    // The hero near home stops the timer.
    In(kBraskIdle);
    // The hero is now 1000 from her home, where 3000 counted as far. The running 3 seconds are
    // dropped to 0 and not merely paused.
    HeroAt(BraskHome() + OrnVector3(0.0f, 0.0f, 1000.0f));
    brask->walkBackTimer = 3.0f;
    Frame();
    EXPECT_EQ(brask->walkBackTimer, 0.0f);
}

// Being pushed too far from home has two answers: a free state switches to the walk, while a busy
// one keeps its state and loses its horizontal speed, so that she cannot slide further out.
TEST_F(MsBraskFight, PushedPastTheLimitSheStopsAndWalksWhenFree) {
    MakeBrask();
    struct Case {
        int state;
        int after;
    } cases[] = {{kBraskIdle, kBraskWalk}, {kBraskThrow, kBraskThrow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        brask->SetState(c.state, true);
        // She stands 720 from home, past the limit, with speed on both x and z so that the check
        // on each axis means something.
        BraskAt(BraskHome() + OrnVector3(0.0f, 0.0f, 720.0f));
        brask->movement.vel = OrnVector3(300.0f, 0.0f, 300.0f);
        ClearAnim();
        Frame();
        EXPECT_EQ(brask->State(), c.after);
        // The speed is checked just for the busy case, since the walk sets her moving by its own
        // rules.
        if (c.after == c.state) {
            EXPECT_EQ(brask->movement.vel.x, 0.0f);
            EXPECT_EQ(brask->movement.vel.z, 0.0f);
        }
    }
}

TEST_F(MsBraskFight, TauntsEveryTwoMinutesUntilHurt) {
    MakeBrask();
    // Half a frame left, so one frame runs the timer out: one line plays, the next is queued
    // behind it, and the timer starts again at 120 seconds.
    brask->voiceTimer = kBraskDt * 0.5f;
    Frame();
    EXPECT_EQ(Calls("voice"), (std::vector<std::string>{"voice play 31", "voice queue 32"}));
    EXPECT_EQ(brask->voiceTimer, 120.0f);
    In(kBraskFlinch);
    // After a hurt, 0 means that the taunts are off, not that one is due.
    EXPECT_EQ(brask->voiceTimer, 0.0f);
    In(kBraskIdle);
    // Ten steps of 20 seconds make 200, well beyond the 120 of a full wait, so a timer that was
    // still running would have added calls to the two already logged.
    for (int i = 0; i < 10; i++)
        Frame(20.0f);
    EXPECT_EQ(Calls("voice").size(), 2u) << "no taunt after a hurt";
}

// The rules in their order; each case starts idle at home with the hero 3000 ahead.
TEST_F(MsBraskFight, StateTransitionTakesTheFirstRuleThatHolds) {
    MakeBrask();
    // Rows near the top leave several rules true at once to prove the order: "stomp" also asks for
    // a laugh, is far from home and has the hero close, yet the stomp wins. Later rows step over
    // one limit at a time: 10000 against 10001 is a home distance of 100 squared, the ring reaches
    // 350 and the throw starts beyond it, the throw ends at 3000, and the facing limit lies
    // between 0.39 and 0.41 radians.
    struct Case {
        const char* name;
        OrnVector3 hero;
        bool stomp, spawnerDropping, laugh;
        int attacks;
        float homeSq, shockDelay, throwDelay;
        bool switched;
        int state;
    } cases[] = {
        {"stomp", Ahead(300), true, false, true, 5, 20000, 0, 0, true, kBraskStomp},
        {"no stomp while dropping", Ahead(3000), true, true, true, 0, 0, 0, 0, true, kBraskLaugh},
        {"laugh", Ahead(300), false, false, true, 5, 20000, 0, 0, true, kBraskLaugh},
        {"walk home", Ahead(300), false, false, false, 5, 10001, 0, 0, true, kBraskWalk},
        {"near home", Ahead(300), false, false, false, 5, 10000, 0, 0, true, kBraskShockwave},
        {"ring at 350", Ahead(350), false, false, false, 0, 0, 0, 0, true, kBraskShockwave},
        {"ring waits", Ahead(350), false, false, false, 0, 0, 1, 0, false, kBraskIdle},
        {"throw beyond 350", Ahead(351), false, false, false, 0, 0, 0, 0, true, kBraskThrow},
        {"throw at 3000", Ahead(3000), false, false, false, 0, 0, 0, 0, true, kBraskThrow},
        {"out of range", Ahead(3001), false, false, false, 0, 0, 0, 0, false, kBraskIdle},
        {"throw waits", Ahead(1000), false, false, false, 0, 0, 0, 0.5f, false, kBraskIdle},
        {"facing 0.39", Ahead(1000, 0.39f), false, false, false, 0, 0, 0, 0, true, kBraskThrow},
        {"facing 0.41", Ahead(1000, 0.41f), false, false, false, 0, 0, 0, 0, false, kBraskIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every input the rules read is written again after the state is entered, so nothing left
        // by the row before or by entering idle can decide the result.
        In(kBraskIdle);
        // Facing -z makes the angle given to Ahead() the exact turn between her and the hero.
        brask->movement.rot.y = 0.0f;
        HeroAt(c.hero);
        brask->targetChar = &hero;
        brask->stompRequest = c.stomp;
        brask->stompCount = 0;
        // Time left on the spawner means that it is still dropping, which holds back a requested
        // stomp.
        spawner.remaining = c.spawnerDropping ? 5.0f : 0.0f;
        brask->laughRequest = c.laugh;
        brask->attackCount = c.attacks;
        brask->homeDistanceSq = c.homeSq;
        brask->shockwaveDelay = c.shockDelay;
        brask->throwDelay = c.throwDelay;
        // The return value tells whether the state changed; rows that expect false also expect her
        // still idle.
        EXPECT_EQ(brask->StateTransition(), c.switched);
        EXPECT_EQ(brask->State(), c.state);
        EXPECT_FALSE(brask->laughRequest) << "taken by every call";
    }
    // The stomps run out at the type's maximum.
    In(kBraskIdle);
    // The stomp is asked for with its count already at 2, the maximum. The hero stands at 3001,
    // out of reach of ring and throw, and the last row left no laugh, no home distance and no
    // dropping spawner, so a refused stomp leaves no rule to fire.
    brask->stompRequest = true;
    brask->stompCount = 2;
    brask->attackCount = 0;
    HeroAt(Ahead(3001));
    EXPECT_FALSE(brask->StateTransition());
}

// The hit is counted when the flinch ends, not when it starts. The count after adding decides the
// way on: 0 becomes 1 and 1 becomes 2, both leading to the power-up, and 2 becomes 3, which is
// death.
TEST_F(MsBraskFight, TheFlinchsEndCountsTheHitAndLeadsOn) {
    MakeBrask();
    struct Case {
        int hitsBefore;
        int state;
    } cases[] = {{0, kBraskPowerup}, {1, kBraskPowerup}, {2, kBraskDeath}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitsBefore);
        brask->Restart();
        // Written after Restart so that the flinch starts from the row's count.
        brask->hitCount = c.hitsBefore;
        In(kBraskFlinch);
        EXPECT_TRUE(brask->StateTransition());
        EXPECT_EQ(brask->hitCount, c.hitsBefore + 1);
        EXPECT_EQ(brask->State(), c.state);
    }
}

TEST_F(MsBraskFight, GustHitsByKindGroundAndState) {
    MakeBrask();
    const OrnVector3 dir(1000.0f, 0.0f, 0.0f);
    // A blast lifts her as well as pushing: the gust's 1000 along x gets 300 upward, and the sum
    // is scaled back to a length of 1000. 1090000 is 1000 squared plus 300 squared, so the result
    // is about 958 along x and 287 up.
    const OrnVector3 blast = OrnVector3(1000.0f, 300.0f, 0.0f) * (1000.0f / std::sqrt(1090000.0f));
    // Reply 3 comes with a change of speed, 2 with a blast that she shrugs off, and 1 with the
    // kinds that do nothing to her. A throw takes the push but keeps its state. The shockwave
    // resists while its ring is pending and yields once it is out. Wind adds a hundredth of its
    // speed, 10 from 1000, without a change of state.
    struct Case {
        const char* name;
        int kind, state;
        bool grounded;
        float vy;
        bool pending;
        int reply, after;
        OrnVector3 vel;
    } cases[] = {
        {"blast idle", kProjectileBlast, kBraskIdle, true, 0, false, 3, kBraskPushed, blast},
        {"blast laugh", kProjectileBlast, kBraskLaugh, true, 0, false, 3, kBraskPushed, blast},
        {"blast throw", kProjectileBlast, kBraskThrow, true, 0, false, 3, kBraskThrow, blast},
        {"blast wind-up", kProjectileBlast, kBraskShockwave, true, 0, true, 2, kBraskShockwave,
         OrnVector3(0, 0, 0)},
        {"blast ring out", kProjectileBlast, kBraskShockwave, true, 0, false, 3, kBraskPushed,
         blast},
        {"blast walking", kProjectileBlast, kBraskWalk, true, 0, false, 2, kBraskWalk,
         OrnVector3(0, 0, 0)},
        {"blast jumping", kProjectileBlast, kBraskIdle, true, 5, false, 2, kBraskIdle,
         OrnVector3(0, 5, 0)},
        {"blast in the air", kProjectileBlast, kBraskIdle, false, 0, false, 2, kBraskIdle,
         OrnVector3(0, 0, 0)},
        {"wind idle", kProjectileWind, kBraskIdle, true, 0, false, 3, kBraskIdle,
         OrnVector3(10, 0, 0)},
        {"spiral", kProjectileSpiral, kBraskIdle, true, 0, false, 1, kBraskIdle,
         OrnVector3(0, 0, 0)},
        {"light", kProjectileLightShot, kBraskIdle, true, 0, false, 1, kBraskIdle,
         OrnVector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brask->SetState(c.state, true);
        // Set after the state is entered, so that the row's value stands: the two shockwave rows
        // differ in this flag alone.
        brask->shockwavePending = c.pending;
        brask->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        Grounded(c.grounded);
        // The vertical speed goes in last, after the velocity is cleared. The "jumping" row needs
        // it: she still counts as grounded, but a speed of 5 upward is enough to refuse the push.
        brask->movement.vel.y = c.vy;
        EXPECT_EQ(Gust(c.kind, dir), c.reply);
        EXPECT_EQ(brask->State(), c.after);
        EXPECT_NEAR(brask->movement.vel.x, c.vel.x, 1e-3f);
        EXPECT_NEAR(brask->movement.vel.y, c.vel.y, 1e-3f);
        EXPECT_NEAR(brask->movement.vel.z, c.vel.z, 1e-3f);
    }
}

TEST_F(MsBraskFight, WaterMeansTheSweepsWaterAtOrAboveHerFeet) {
    MakeBrask();
    const OrnVector3 c = kMsBraskPuddleCentres[0];
    std::vector<bool> collisionDuringSweep;
    // The hook finds nothing in the way and notes whether her own collision was on at that moment.
    // The flag has to be copied here, because it is back on by the time IsInWater returns.
    ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe& p, OrnCollisionResult*) {
        collisionDuringSweep.push_back(brask->collisionInfo.enabled);
        EXPECT_EQ(p.radius, 50.0f);
        return false;
    };
    // Standing in the hollow is not enough: a surface level with her feet counts, one unit lower
    // does not, and in free movement the same spot is dry.
    struct Case {
        const char* name;
        OrnVector3 at;
        float surface;
        int mode;
        bool water;
    } cases[] = {
        {"in the hollow", OrnVector3(c.x, kHollowFloor, c.z), kPuddleRest, kEnemyMoveGround, true},
        {"surface at her feet", OrnVector3(c.x, kHollowFloor, c.z), kHollowFloor, kEnemyMoveGround,
         true},
        {"surface below her feet", OrnVector3(c.x, kHollowFloor, c.z), kHollowFloor - 1.0f,
         kEnemyMoveGround, false},
        {"flying", OrnVector3(c.x, kHollowFloor, c.z), kPuddleRest, kEnemyMoveFree, false},
        {"at home", BraskHome(), kPuddleRest, kEnemyMoveGround, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BraskAt(k.at);
        PuddleProbes::surfaces()[0].height = k.surface;
        brask->movementMode = k.mode;
        brask->collisionInfo.enabled = true;
        EXPECT_EQ(brask->IsInWater(), k.water);
        EXPECT_TRUE(brask->collisionInfo.enabled) << "restored";
    }
    for (bool on : collisionDuringSweep)
        EXPECT_FALSE(on) << "her own sphere is out of her sweep";
}

// Entering the flinch does all of this at once: it takes a hit point, starts one puddle draining,
// tells that puddle's grate, drops the balls in hand and resets the attack count.
TEST_F(MsBraskFight, TheHurtEvaporatesOnePuddleAndDropsTheHeldFireballs) {
    MakeBrask();
    const OrnVector3 c = kMsBraskPuddleCentres[0];
    // Puddle 1 given puddle 0's surface: she stands in both, and only the first boils away.
    brask->puddles[1].waterHandle = brask->puddles[0].waterHandle;
    BraskAt(OrnVector3(c.x, kHollowFloor, c.z));
    balls[0].Show();
    balls[1].Show();
    // A ball that has left her hand must keep its flight, so it is shown like the others but
    // marked as thrown.
    balls[1].thrown = true;
    balls[2].Show();
    balls[3].Show();
    // Not 0, so that the reset further down can be seen.
    brask->attackCount = 4;
    In(kBraskFlinch);
    EXPECT_EQ(brask->hitPoints, 2);
    EXPECT_EQ(brask->puddles[0].sinkTimer, 5.0f);
    EXPECT_EQ(brask->puddles[1].sinkTimer, 0.0f);
    EXPECT_EQ(grates[0].Count(kMsgWaterGone), 1);
    EXPECT_EQ(grates[1].Count(kMsgWaterGone), 0);
    EXPECT_TRUE(balls[0].tossed);
    EXPECT_FALSE(balls[1].tossed) << "in flight";
    EXPECT_TRUE(balls[2].tossed);
    EXPECT_FALSE(balls[3].tossed) << "only the first three slots";
    EXPECT_EQ(brask->fireInterval, 0.2f);
    EXPECT_EQ(brask->attackCount, 0);
    EXPECT_EQ(brask->voiceTimer, 0.0f);
    // Standing in the water while she flinches changes nothing more.
    ClearAnim();
    // She is still in the water here. If the water test could start a new flinch from within one,
    // this frame would cost a second hit point.
    Frame();
    EXPECT_EQ(brask->hitPoints, 2);
    EXPECT_EQ(brask->State(), kBraskFlinch);
    // Steam rises from her while she flinches, and "land" shakes.
    EXPECT_EQ(steam->made.size() % 10, 3u) << "three of hers beside the puddle's ten";
    // A closed grate keeps her out of the puddle: a flinch there evaporates none.
    brask->Restart();
    // Closed after Restart and with the record emptied, as the message from the first flinch would
    // otherwise still be counted.
    grates[0].SetOpen(false);
    grates[0].heard.clear();
    BraskAt(OrnVector3(c.x, kHollowFloor, c.z));
    In(kBraskFlinch);
    EXPECT_EQ(brask->puddles[0].sinkTimer, 0.0f);
    EXPECT_EQ(grates[0].Count(kMsgWaterGone), 0);
}

// A hit point goes on entering the flinch, and the branch is taken when its clip ends. The first
// two hurts lead through the power-up to the throw from the air, the third to death.
TEST_F(MsBraskFight, ThreeHurtsKillHerAndDeathWaitsForALiveHero) {
    MakeBrask();
    for (int hurt = 1; hurt <= 3; hurt++) {
        SCOPED_TRACE(hurt);
        In(kBraskFlinch);
        EXPECT_EQ(brask->hitPoints, 3 - hurt);
        EndAnim();
        brask->FlinchUpdate();
        EXPECT_EQ(brask->State(), hurt < 3 ? kBraskPowerup : kBraskDeath);
        if (hurt < 3) {
            // The power-up takes her off the ground: free movement, no gravity and the lowest
            // collision flag cleared.
            EXPECT_EQ(brask->movementMode, kEnemyMoveFree);
            EXPECT_EQ(brask->movement.gravity, 0.0f);
            EXPECT_EQ(brask->movement.collisionFlags & 1u, 0u);
            EndAnim();
            brask->PowerupUpdate();
            EXPECT_EQ(brask->State(), kBraskMidAirThrow);
            // Restart brings her down from the air but also undoes the hurts, so the count and the
            // hit points are put back to where this hurt left them.
            brask->Restart();
            brask->hitCount = hurt;
            brask->hitPoints = 3 - hurt;
        }
    }
    EXPECT_TRUE(brask->IsDead());
    EXPECT_EQ(brask->fireInterval, -1.0f) << "her feet stop burning";
    EXPECT_EQ(Calls("sound"), (std::vector<std::string>{"sound 520", "sound 520"}));
    // The hero dead: she waits.
    gb.gameStateData.SetDorvinCurrentHealth(0);
    EndAnim();
    brask->DeathUpdate();
    EXPECT_FALSE(gb.gameStateData.GetIdolCollected(kBraskIdol));
    EXPECT_TRUE(Calls("play").empty());
    gb.gameStateData.SetDorvinCurrentHealth(3);
    brask->DeathUpdate();
    EXPECT_TRUE(gb.gameStateData.GetIdolCollected(kBraskIdol));
    EXPECT_EQ(Calls("play").size(), 1u) << "the outro";
    EXPECT_FALSE(brask->collisionInfo.enabled);
}

// Dead in a puddle not yet drained, she stays dead: the frame's water test does not bring her
// back into a flinch (another hurt, a fourth hit counted).
TEST_F(MsBraskFight, DeadInTheWaterSheStaysDead) {
    MakeBrask();
    OpenSweeps();
    const OrnVector3 c = kMsBraskPuddleCentres[0];
    BraskAt(OrnVector3(c.x, kHollowFloor, c.z));
    // One hurt short of death: the flinch takes the last hit point and its end makes the count 3.
    brask->hitCount = 2;
    brask->hitPoints = 1;
    In(kBraskFlinch);
    EndAnim();
    brask->FlinchUpdate();
    ASSERT_EQ(brask->State(), kBraskDeath);
    // Without this the test could pass on dry ground. A puddle sinks 14 a second, so the five
    // frames below lower it by little more than 1.
    ASSERT_TRUE(brask->IsInWater());
    for (int i = 0; i < 5; i++) {
        ClearAnim();
        Frame();
    }
    EXPECT_EQ(brask->State(), kBraskDeath);
    EXPECT_EQ(brask->hitCount, 3);
    EXPECT_EQ(brask->hitPoints, 0);
}

// The shake goes to the camera as given; the rumble weakens to none at 4000.
TEST_F(MsBraskFight, ImpactFeedbackByDistance) {
    MakeBrask();
    bosstest::RecordingCamera& cam = UseCamera();
    // The strength falls in a straight line, 0.5 * (1 - distance / 4000): 2000 gives 0.25 and 4000
    // gives 0. At 6000 the line would reach -0.25, so it has to be held at 0.
    struct Case {
        float distance;
        const char* rumble;
    } cases[] = {{0, "rumble 0 0.50 0.50 0.05 16 4.00"},
                 {2000, "rumble 0 0.25 0.25 0.05 16 4.00"},
                 {4000, "rumble 0 0.00 0.00 0.05 16 4.00"},
                 {6000, "rumble 0 0.00 0.00 0.05 16 4.00"}};
    gUpdateTimeDelta = kBraskDt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        HeroAt(Ahead(c.distance));
        // Emptied for each row, since the comparison expects exactly one rumble.
        ProgressFakes::log().clear();
        brask->ImpactFeedback(OrnVector3(10.0f, 200.0f, 10.0f), 0.5f);
        EXPECT_EQ(Calls("rumble"), std::vector<std::string>{c.rumble});
        ASSERT_FALSE(cam.shakes.empty());
        EXPECT_EQ(cam.shakes.back().shake.y, 200.0f);
        EXPECT_EQ(cam.shakes.back().shake.x, 10.0f);
        EXPECT_FALSE(cam.shakes.back().positiveOnly);
    }
}

TEST_F(MsBraskFight, MessagesLaughAimRestartAndTheRest) {
    MakeBrask();
    // 21: the companion plays dead near her.
    struct Case {
        const char* name;
        int state;
        float laughDelay;
        // Each refusal breaks one condition. The range is 500, so 100 is inside and 600 outside;
        // "too high" is 300 up with no sideways distance, within range but over the height limit
        // of 200.
        OrnVector3 centre;
        bool laughs;
    } cases[] = {
        {"idle", kBraskIdle, 0, BraskHome() + OrnVector3(0, 0, 100), true},
        {"walking", kBraskWalk, 0, BraskHome() + OrnVector3(0, 0, 100), true},
        {"throwing", kBraskThrow, 0, BraskHome() + OrnVector3(0, 0, 100), false},
        {"laughed lately", kBraskIdle, 1, BraskHome() + OrnVector3(0, 0, 100), false},
        {"too far", kBraskIdle, 0, BraskHome() + OrnVector3(0, 0, 600), false},
        {"too high", kBraskIdle, 0, BraskHome() + OrnVector3(0, 300, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brask->SetState(c.state, true);
        brask->laughDelay = c.laughDelay;
        Message_PlayDeadAreaEffectDamage m;
        m.id = kMsgPlayDeadAreaEffectDamage;
        m.position = OrnVector4(c.centre.x, c.centre.y, c.centre.z, 1.0f);
        m.rangeSquared = 500.0f * 500.0f;
        m.heightLimit = 200.0f;
        brask->Message(&m);
        EXPECT_EQ(brask->State(), c.laughs ? kBraskLaugh : c.state);
        EXPECT_EQ(brask->hitPoints, 3) << "no damage";
    }
    // 41: she offers her waist with no height window.
    Message_AquireWeaponTarget aim;
    aim.id = kMsgAquireWeaponTarget;
    const OrnVector3 from = BraskHome() + OrnVector3(0.0f, 100.0f, 600.0f);
    // The vector is scaled to length 1, as 1 + 0.15 squared is 1.0225. Over the 600 to her it
    // drops 90 from a start of 100, so it passes 10 above her position, which stands in for the
    // waist on a bare model.
    aim.InitHero(&from, OrnVector3(0.0f, -0.15f, -1.0f) * (1.0f / std::sqrt(1.0225f)));
    brask->Message(&aim);
    EXPECT_EQ(aim.bestProp, brask);
    // 147: back to the start, her spawner stopped, unless she is dead.
    In(kBraskShockwave);
    brask->hitPoints = 1;
    // A draining puddle and one frame move the surface off its rest height, so that the restart
    // has something to undo.
    brask->puddles[0].Evaporate();
    Frame();
    // Earlier messages are dropped so that the count of 1 belongs to this restart.
    spawner.heard.clear();
    OrnMessage restart{kMsgHeroRestarted};
    brask->Message(&restart);
    EXPECT_EQ(brask->State(), kBraskIdle);
    EXPECT_EQ(brask->hitPoints, 3);
    EXPECT_EQ(brask->puddles[0].Height(), kPuddleRest);
    EXPECT_EQ(PuddleProbes::surfaces()[0].height, kPuddleRest);
    EXPECT_EQ(spawner.Count(kMsgDeactivate), 1);
    In(kBraskDeath);
    // A dead boss ignores the restart, which would otherwise put her back to idle with 3 hit
    // points.
    brask->hitPoints = 0;
    brask->Message(&restart);
    EXPECT_EQ(brask->State(), kBraskDeath);
    // A dead boss offers no target.
    Message_AquireWeaponTarget late;
    late.id = kMsgAquireWeaponTarget;
    late.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
    brask->Message(&late);
    EXPECT_EQ(late.bestProp, nullptr);
}

TEST_F(MsBraskFight, SheHoldsAFreeWarpOverHerHead) {
    OrnPropDescriptor warpType{};
    SpaceWarp warps[2];
    for (SpaceWarp& w : warps) {
        w.descriptor = &warpType;
        w.Init();
    }
    // Time left marks a warp as taken, so she must pass over the first and claim index 1.
    warps[0].timeLeft = 3.0f; // busy
    // The manager is global and is about to point at warps local to this test, so it is copied
    // first and put back at the end.
    SpaceWarpManager saved = gSpaceWarpManager;
    gSpaceWarpManager.warps[0] = &warps[0];
    gSpaceWarpManager.warps[1] = &warps[1];
    MakeBrask();
    EXPECT_EQ(brask->spaceWarpIndex, 1);
    EXPECT_EQ(warps[1].type, u32(SpaceWarp::kJitter));
    EXPECT_EQ(warps[1].duration, 10.5f);
    EXPECT_EQ(warps[1].gridSize, 10);
    EXPECT_EQ(warps[1].scale.y, 4.5f);
    // Run down by hand: the frame must refill it to the full 10.5, which keeps the warp from
    // running out while she holds it, and move its centre to 350 above her.
    warps[1].timeLeft = 1.0f;
    Frame();
    EXPECT_EQ(warps[1].timeLeft, 10.5f);
    EXPECT_FLOAT_EQ(warps[1].centre.y, brask->GetPosition().y + 350.0f);
    // She goes first, while the warp she holds is still valid; then the warps are shut down and
    // the saved manager returns.
    RetireBrask();
    for (SpaceWarp& w : warps)
        w.Deinit();
    gSpaceWarpManager = saved;
}

// The test aid: bosshits=N starts her as N hurts leave her, on the ground at home; outside 0
// to 2 it is ignored with a warning.
TEST_F(MsBraskFight, BossHitsStartTheFightPartWay) {
    // 3 would mean a boss already dead, so it is the refused value: she starts with no hits
    // counted and all 3 hit points. A value of 2 starts her with 1 hit point left.
    for (int n : {0, 1, 2, 3}) {
        SCOPED_TRACE(n);
        // Set before she is made, because the start of the fight is worked out then.
        gb.bossHits = n;
        MakeBrask();
        const bool taken = n <= 2;
        EXPECT_EQ(brask->hitCount, taken ? n : 0);
        EXPECT_EQ(brask->hitPoints, taken ? 3 - n : 3);
        EXPECT_EQ(brask->State(), kBraskIdle);
        EXPECT_EQ(brask->movementMode, kEnemyMoveGround);
        EXPECT_EQ(brask->GetPosition().z, BraskHome().z);
        RetireBrask();
    }
}

} // namespace
