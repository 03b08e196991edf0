// The world-3 boss's ground attacks and air phase: the stomp, the ring, the throw, walking
// home and being pushed; the volleys, flights, dives and the landing; the path she flies, the
// search for a free point on her flight circle, and her two fires.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "game/physics/movementobject.h"
#include "tests/game/bosses/msbraskfixture.h"

namespace {

using MsBraskMoves = msbrasktest::MsBraskTest;
using msbrasktest::BraskHome;
using msbrasktest::kHollowFloor;

// The same step that Frame takes by default, for tests that call an update themselves and so must
// set gUpdateTimeDelta by hand.
const float kMovesDt = 1.0f / 60.0f;

// She faces -z, so a point in front of her has a smaller z: InFront(200) is (0, 0, -1700).
OrnVector3 InFront(float distance) {
    return BraskHome() + OrnVector3(0.0f, 0.0f, -distance);
}

// Each stomp starts the spawner; the request ends when the stomps reach the maximum.
TEST_F(MsBraskMoves, StompDropsStalactitesUntilItsMaximum) {
    MakeBrask();
    HeroAt(InFront(3001)); // out of reach: nothing else to choose
    for (int done = 0; done < 2; done++) {
        SCOPED_TRACE(done);
        In(kBraskIdle);
        brask->stompRequest = true;
        brask->stompCount = done;
        brask->attackCount = 0;
        // The recording spawner sets this to 5 when activated and nothing in this test counts it
        // down, so zero stands for a shower that has run out.
        spawner.remaining = 0.0f;
        EXPECT_TRUE(brask->StateTransition());
        EXPECT_EQ(brask->State(), kBraskStomp);
        EXPECT_EQ(brask->attackCount, 5);
        Fire("stomp");
        brask->StompUpdate();
        // The recorder keeps its messages across both passes, so the count is 1 after the first
        // stomp and 2 after the second.
        EXPECT_EQ(spawner.Count(kMsgActivate), done + 1);
        spawner.remaining = 0.0f;
        // The order matters: ClearAnim drops the stomp event, so the next update does not see it
        // twice, but it also wipes the ended flag, so EndAnim has to follow it.
        ClearAnim();
        EndAnim();
        brask->homeDistanceSq = 0.0f;
        brask->StompUpdate();
        EXPECT_EQ(brask->stompCount, done + 1);
        // The maximum here is 2: after the first stomp 1 < 2 keeps the request up, after the
        // second 2 < 2 drops it.
        EXPECT_EQ(brask->stompRequest, done + 1 < 2);
    }
    EXPECT_EQ(brask->State(), kBraskIdle);
    EXPECT_EQ(Calls("rumble").size(), 2u);
}

// Three updates walk through the attack: one with no event leaves the ring pending, one with the
// stamp's event creates it at her place, and one with the clip ended leaves the state and sets the
// delays before her next ring and throw.
TEST_F(MsBraskMoves, ShockwaveReleasesTheRingOnItsStamp) {
    MakeBrask();
    HeroAt(InFront(200));
    In(kBraskShockwave);
    EXPECT_TRUE(brask->shockwavePending);
    EXPECT_EQ(brask->attackCount, 1);
    brask->ShockwaveUpdate();
    EXPECT_FALSE(brask->shockwave.active);
    Fire("stomp");
    brask->ShockwaveUpdate();
    EXPECT_TRUE(brask->shockwave.active);
    EXPECT_EQ(brask->shockwave.centre.z, BraskHome().z);
    EXPECT_FALSE(brask->shockwavePending);
    ClearAnim();
    EndAnim();
    brask->ShockwaveUpdate();
    EXPECT_EQ(brask->shockwaveDelay, 2.0f);
    EXPECT_NE(brask->State(), kBraskShockwave);
    EXPECT_GE(brask->throwDelay, 1.0f);
    EXPECT_LT(brask->throwDelay, 2.0f);
}

// The throw's clips in turn, the fireballs in her right hand shown and thrown on their events;
// after two hurts three at once with aims 0, 1 and 2.
TEST_F(MsBraskMoves, ThrowShowsAndThrowsItsFireballs) {
    MakeBrask();
    OpenSweeps();
    HeroAt(InFront(2000));
    for (int hits : {0, 2}) {
        SCOPED_TRACE(hits);
        brask->Restart();
        brask->hitCount = hits;
        In(kBraskThrow);
        EXPECT_TRUE(BraskPlays("RangedGet01"));
        // The fireballs are taken from slot 0 upwards, so one hurtless throw shows balls[0] alone
        // and a throw after two hurts shows balls[0] to balls[2], with the rest staying hidden.
        const int count = hits == 2 ? 3 : 1;
        Fire("show");
        brask->ThrowUpdate();
        for (int i = 0; i < kBraskFireballs; i++)
            EXPECT_EQ(balls[i].shown, i < count) << i;
        ClearAnim();
        EndAnim();
        brask->ThrowUpdate();
        EXPECT_TRUE(BraskPlays("RangedShow01"));
        ClearAnim();
        EndAnim();
        brask->ThrowUpdate();
        EXPECT_TRUE(BraskPlays("RangedThrow01"));
        ClearAnim();
        Fire("throw");
        brask->ThrowUpdate();
        EXPECT_EQ(brask->shockwaveDelay, 2.0f);
        std::vector<float> headings;
        for (int i = 0; i < count; i++) {
            EXPECT_TRUE(balls[i].thrown);
            headings.push_back(NyxMath_GetYaw(balls[i].velocity));
        }
        if (count == 3) {
            // Ball 0 is the reference and the other two must each leave it by more than 0.2
            // radians, whichever side they go to.
            EXPECT_GT(std::fabs(headings[1] - headings[0]), 0.2f);
            EXPECT_GT(std::fabs(headings[2] - headings[0]), 0.2f);
        }
        ClearAnim();
        EndAnim();
        brask->ThrowUpdate();
        EXPECT_NE(brask->State(), kBraskThrow);
        EXPECT_GE(brask->throwDelay, 1.0f);
        // The balls belong to the fixture and outlive the pass, so their shown and thrown flags
        // are cleared before the next one counts them.
        for (MsBraskFireball& b : balls)
            b.Reset();
    }
}

// A hero who rushes in before the throw makes her drop what she shows and stamp instead.
TEST_F(MsBraskMoves, AHeroRushingInTurnsTheThrowIntoTheRing) {
    MakeBrask();
    HeroAt(InFront(2000));
    In(kBraskThrow);
    Fire("show");
    brask->ThrowUpdate();
    ASSERT_TRUE(balls[0].shown);
    // The hero moves only after the fireball is in her hand, so the update has something to drop.
    // The ring's delay is zeroed as well, since a throw or a ring leaves 2 seconds on it.
    HeroAt(InFront(300));
    brask->shockwaveDelay = 0.0f;
    ClearAnim();
    brask->ThrowUpdate();
    EXPECT_TRUE(balls[0].tossed);
    EXPECT_EQ(brask->State(), kBraskShockwave);
    // The toss falls in front of her: along her facing, -z.
    EXPECT_LT(balls[0].velocity.z, 0.0f);
}

TEST_F(MsBraskMoves, WalkHomeShovesTheHeroAndStopsAtHome) {
    MakeBrask();
    // 500 to the side of home, which is why homeDistanceSq is given as 250000 (500 squared) below;
    // WalkUpdate is called directly, so the test supplies the distances itself.
    BraskAt(BraskHome() + OrnVector3(500.0f, 0.0f, 0.0f));
    In(kBraskWalk);
    EXPECT_EQ(brask->speed, 1000.0f);
    EXPECT_EQ(brask->staticTarget.x, BraskHome().x);
    Fire("step");
    // The hero stands 50 from her along +z, so the shove on her step must go wholly into z, with
    // no lift in y.
    HeroAt(brask->GetPosition() + OrnVector3(0.0f, 0.0f, 50.0f));
    brask->homeDistanceSq = 250000.0f;
    brask->WalkUpdate();
    EXPECT_EQ(Calls("rumble").size(), 1u);
    EXPECT_NEAR(hero.movement.vel.z, 500.0f, 1e-3f);
    EXPECT_EQ(hero.movement.vel.y, 0.0f);
    // At home (within 15) with the hero out of range: idle.
    HeroAt(InFront(3500));
    brask->distanceSqToTarget = 3500.0f * 3500.0f;
    brask->attackCount = 4;
    // Just inside the limit: 15 squared is 225, so 224 counts as being at home.
    brask->homeDistanceSq = 224.0f;
    ClearAnim();
    brask->WalkUpdate();
    EXPECT_EQ(brask->attackCount, 0);
    EXPECT_EQ(brask->State(), kBraskIdle);
}

TEST_F(MsBraskMoves, PushedEndsInTheWaterOrBackInIdle) {
    MakeBrask();
    OpenSweeps();
    for (bool wet : {false, true}) {
        SCOPED_TRACE(wet);
        brask->Restart();
        HeroAt(InFront(3500));
        const OrnVector3 c = kMsBraskPuddleCentres[0];
        // The wet case puts her on the hollow's floor at -120, 40 under the full surface at -80;
        // the dry one leaves her at home.
        BraskAt(wet ? OrnVector3(c.x, kHollowFloor, c.z) : BraskHome());
        // The velocity is set before the state is entered, because entering must not wipe it.
        brask->movement.vel = OrnVector3(100.0f, 0.0f, 0.0f);
        In(kBraskPushed);
        EXPECT_EQ(brask->movement.vel.x, 100.0f) << "she keeps the gust's push";
        Fire("land");
        brask->PushedUpdate();
        EXPECT_FALSE(Calls("rumble").empty());
        ClearAnim();
        EndAnim();
        brask->PushedUpdate();
        EXPECT_EQ(brask->State(), wet ? kBraskFlinch : kBraskIdle);
    }
}

// The air phase: after one hurt three volleys of one fireball, after two four of two, with
// the flights between, then home and the landing.
TEST_F(MsBraskMoves, TheAirPhaseRunsItsLegsInOrder) {
    MakeBrask();
    OpenSweeps();
    HeroAt(InFront(1500));
    // The states are those entered after the powerup, ending in 0, the idle state that stops the
    // loop. The run 13, 14, 11 comes twice after one hurt and three times after two; the rest of
    // the two lists is the same.
    struct Case {
        int hits;
        std::vector<int> states;
        int perVolley;
    } cases[] = {
        {1, {11, 12, 13, 14, 11, 13, 14, 11, 15, 16, 0}, 1},
        {2, {11, 12, 13, 14, 11, 13, 14, 11, 13, 14, 11, 15, 16, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        brask->Restart();
        brask->hitCount = c.hits;
        In(kBraskPowerup);
        EndAnim();
        brask->PowerupUpdate();
        // Only changes between frames are recorded, so a state that lasts many frames appears
        // once.
        std::vector<int> seen{brask->State()};
        int volleyFrame = 0;
        // The cap is about 83 seconds of play at 1/60; a phase that never reaches idle then fails
        // the comparison of states instead of looping for ever.
        for (int frame = 0; frame < 5000 && brask->State() != kBraskIdle; frame++) {
            ClearAnim();
            const int s = brask->State();
            if (s == kBraskMidAirThrow) {
                // A volley is driven over successive frames: the first fires the show event, the
                // second counts what that showed and fires the throw, and the third counts what
                // was thrown and ends the clip. Each count reads the result of the Frame before
                // it.
                if (volleyFrame == 0) {
                    // The last volley's balls may still be flying, and would be added to this
                    // one's counts.
                    for (MsBraskFireball& b : balls)
                        b.Reset();
                    Fire("show");
                } else if (volleyFrame == 1) {
                    int shown = 0;
                    for (MsBraskFireball& b : balls)
                        shown += b.shown ? 1 : 0;
                    EXPECT_EQ(shown, c.perVolley);
                    Fire("throw");
                } else {
                    int thrown = 0;
                    for (MsBraskFireball& b : balls)
                        thrown += b.thrown ? 1 : 0;
                    EXPECT_EQ(thrown, c.perVolley);
                    EndAnim();
                }
                volleyFrame++;
            } else {
                volleyFrame = 0;
                // Only the dive's entry clip and the landing have their clips ended by the test;
                // the other legs get nothing but frames and must finish by themselves.
                if ((s == kBraskDescend && BraskPlays("descendEntry01")) || s == kBraskLand)
                    EndAnim();
            }
            Frame();
            if (brask->State() != seen.back()) seen.push_back(brask->State());
        }
        EXPECT_EQ(seen, c.states);
        // She has to be a ground enemy again in full: the movement mode, bit 0 of the collision
        // flags and her type's own gravity are checked together.
        EXPECT_EQ(brask->movementMode, kEnemyMoveGround);
        EXPECT_NEAR(brask->voiceTimer, 120.0f, 2.0f * kMovesDt) << "the taunts again";
        EXPECT_NEAR(brask->GetPosition().x, BraskHome().x, 20.0f);
        EXPECT_NEAR(brask->GetPosition().z, BraskHome().z, 20.0f);
        EXPECT_NE(brask->movement.collisionFlags & 1u, 0u);
        EXPECT_EQ(brask->movement.gravity, braskType.movement.gravity);
    }
    // Each rise out of a dive plays its sound.
    int rises = 0;
    for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
        rises += s.event == kBraskAscendSound ? 1 : 0;
    // The sounds of both cases are in one list. Each case has one rise fewer than its volleys: 2
    // for three volleys and 3 for four.
    EXPECT_EQ(rises, 2 + 3);
}

// With two hurts her left hand holds slots 2 and 3, with one hurt slot 1.
TEST_F(MsBraskMoves, TheVolleysSlotsAndHands) {
    MakeBrask();
    HeroAt(InFront(1500));
    for (int hits : {1, 2}) {
        SCOPED_TRACE(hits);
        brask->Restart();
        brask->hitCount = hits;
        In(kBraskMidAirThrow);
        // Both events are set before a single update, so that one call has to show the fireballs
        // and throw them too.
        Fire("show");
        Fire("throw");
        brask->MidAirThrowUpdate();
        EXPECT_EQ(brask->fireballsShown, hits > 1 ? 2 : 1);
        EXPECT_EQ(brask->fireballsThrown, hits > 1 ? 2 : 1);
        for (MsBraskFireball& b : balls)
            b.Reset();
    }
}

TEST_F(MsBraskMoves, FlyAlongSplineWaitsForHerAndEndsNearTheEnd) {
    MakeBrask();
    brask->movementMode = kEnemyMoveFree;
    const OrnVector3 a = BraskHome() + OrnVector3(0.0f, 500.0f, 0.0f);
    const OrnVector3 b = a + OrnVector3(600.0f, 0.0f, 0.0f);
    // Emptying the node count and the length first makes the path exactly these two nodes, 600
    // apart.
    brask->flightPath.numNodes = 0;
    brask->flightPath.length = 0.0f;
    brask->flightPath.AddNode(a);
    brask->flightPath.AddNode(b);
    brask->flightT = 0.0f;
    BraskAt(a + OrnVector3(0.0f, 150.0f, 0.0f)); // 150 off the path
    gUpdateTimeDelta = kMovesDt;
    EXPECT_FALSE(brask->FlyAlongSpline(600.0f));
    EXPECT_EQ(brask->flightT, 0.0f) << "the path waits while she lags beyond 100";
    // Although flightT stays at 0, the same call brings her the 150 down onto the path, so the
    // next one can move on.
    EXPECT_NEAR(brask->GetPosition().y, a.y, 0.5f);
    int frames = 0;
    while (!brask->FlyAlongSpline(600.0f) && frames < 200)
        frames++;
    // 600 units at 600 a second take one second, 60 frames; the cap of 200 ends the loop if she
    // never arrives.
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(brask->flightT, 1.0f);
    EXPECT_NEAR(brask->GetPosition().x, b.x, 20.0f);
}

// The search steps round the 1200 circle from her side of home: a free point at once, blocked
// ones by pi/8, and a circle blocked all round ends after sixteen steps on the last.
TEST_F(MsBraskMoves, TheCircleSearchStepsUntilFreeAndStops) {
    MakeBrask();
    brask->movementMode = kEnemyMoveFree;
    BraskAt(BraskHome() + OrnVector3(300.0f, 500.0f, 0.0f)); // east of home, facing -z
    int blocked = 0;
    int asked = 0;
    ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe& p, OrnCollisionResult*) {
        EXPECT_EQ(p.radius, 50.0f);
        EXPECT_NEAR(p.start.y - p.end.y, 200.0f, 1e-3f);
        // The first `blocked` sweeps report a hit and the later ones a free way; 0 frees the first
        // point, and 100 is more than the search ever asks.
        return asked++ < blocked;
    };
    const float east = NyxMath_GetYaw(OrnVector3(1.0f, 0.0f, 0.0f));
    // Heading east + pi/2 points south, away from her facing: the side step turns back.
    struct Case {
        int blocked;
        float heading;
    } cases[] = {{0, east - kPi / 4},
                 {1, east - kPi / 4 - kPi / 8},
                 {3, east - kPi / 4 - 3 * kPi / 8},
                 {100, east - kPi / 4 - 15 * kPi / 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        blocked = c.blocked;
        asked = 0;
        OrnVector3 out;
        brask->FindFlyToSideTarget(&out);
        // One sweep for each blocked point and one for the free one, at most 16. Sixteen sweeps
        // have only fifteen steps of pi/8 between them, hence the 15 in the last heading.
        EXPECT_EQ(asked, std::min(c.blocked + 1, 16));
        const OrnVector3 want = BraskHome() + NyxMath_GetDirection(c.heading) * 1200.0f;
        EXPECT_NEAR(out.x, want.x, 0.05f);
        EXPECT_NEAR(out.z, want.z, 0.05f);
    }
    // The rise's first step is a half to a whole turn either way.
    blocked = 0;
    for (int i = 0; i < 20; i++) {
        asked = 0;
        OrnVector3 out;
        brask->FindAscendTarget(&out);
        const OrnVector3 d = out - BraskHome();
        // The smaller angle between the two headings, so it lies between 0 and pi; the point must
        // be at least pi/2 round the circle from her own side.
        const float turn = std::fabs(NyxMath_GetSmallestAngle(NyxMath_GetYaw(d), east));
        EXPECT_GE(turn, kPi / 2 - 1e-3f);
        EXPECT_NEAR(std::hypot(d.x, d.z), 1200.0f, 0.1f);
    }
}

TEST_F(MsBraskMoves, ThePillarOfFireBurnsBetweenItsEvents) {
    MakeBrask();
    // The hurts set both fires: the flames made in each update while the pillar burns, and the
    // interval that the end of the pillar leaves for the fire at her feet. After three hurts that
    // interval is -1, which means no fire there.
    struct Case {
        int hits;
        size_t perFrame;
        float interval;
    } cases[] = {{0, 15, 1.0f / 45}, {1, 15, 1.0f / 30}, {2, 3, 1.0f / 15}, {3, 3, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        brask->hitCount = c.hits;
        ClearAnim();
        Fire("effectOn");
        fire->made.clear();
        brask->UpdatePillarOfFire();
        ASSERT_EQ(fire->made.size(), c.perFrame);
        for (size_t i = 0; i < fire->made.size(); i++) {
            // Flames may go up or down, so the size of the speed is compared. After two hurts the
            // range 250 to 500 shrinks by 0.7 to 175 to 350.
            const float v = std::fabs(fire->Data(i).velocity.y);
            const float scale = c.hits >= 2 ? 0.7f : 1.0f;
            EXPECT_GE(v, 250.0f * scale - 1e-3f);
            EXPECT_LT(v, 500.0f * scale);
            EXPECT_LT(fire->Data(i).alphaScale, scale + 1e-6f);
        }
        ClearAnim();
        Fire("effectOff");
        fire->made.clear();
        brask->UpdatePillarOfFire();
        EXPECT_TRUE(fire->made.empty());
        EXPECT_FLOAT_EQ(brask->fireInterval, c.interval);
    }
}

TEST_F(MsBraskMoves, TheRipplingFireKeepsItsRateAtMostOneAFrame) {
    MakeBrask();
    // Sixty updates each: at 1/60 that is one second, giving 45 or 15 particles. At 0.1 it is six
    // seconds, in which 270 would fall due at 45 a second, but one a frame holds it to 60.
    struct Case {
        float interval;
        float dt;
        size_t made;
    } cases[] = {{1.0f / 45, 1.0f / 60, 45},
                 {1.0f / 15, 1.0f / 60, 15},
                 {1.0f / 45, 0.1f, 60},
                 {-1.0f, 1.0f / 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        brask->fireInterval = c.interval;
        brask->fireClock = brask->nextFireTime = 0.0f;
        feet->made.clear();
        gUpdateTimeDelta = c.dt;
        for (int i = 0; i < 60; i++)
            brask->UpdateRipplingFire();
        // One either way is allowed for rounding where a particle falls due right at a frame's
        // edge.
        EXPECT_NEAR(double(feet->made.size()), double(c.made), 1.0);
        for (size_t i = 0; i < feet->made.size(); i++)
            EXPECT_LE(std::fabs(feet->made[i]->p.position.x), 50.0f) << "in her feet's frame";
    }
    // The particles' positions are relative to her, so the system's matrix has to carry her place
    // in the world.
    EXPECT_EQ(feet->systemMatrix.GetTranslation().z, BraskHome().z);
}

TEST_F(MsBraskMoves, TheLandingShovesTheHeroEveryFrameWithinReach) {
    MakeBrask();
    brask->movementMode = kEnemyMoveFree;
    In(kBraskLand);
    HeroAt(BraskHome() + OrnVector3(0.0f, 0.0f, 100.0f));
    // No event has been fired yet: the shove depends only on the hero being near, while the
    // spawner waits for the land event below.
    for (int i = 0; i < 3; i++)
        brask->LandUpdate();
    EXPECT_NEAR(hero.movement.vel.Magnitude(), 3000.0f, 1e-2f);
    Fire("land");
    brask->LandUpdate();
    EXPECT_EQ(spawner.Count(kMsgActivate), 1);
    HeroAt(BraskHome() + OrnVector3(0.0f, 0.0f, 151.0f));
    // The earlier shoves are cleared, so any speed left after the next update could only come from
    // a shove at 151, just out of reach.
    hero.movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    ClearAnim();
    brask->LandUpdate();
    EXPECT_EQ(hero.movement.vel.Magnitude(), 0.0f);
    EndAnim();
    brask->LandUpdate();
    EXPECT_EQ(brask->State(), kBraskIdle);
    EXPECT_EQ(brask->movementMode, kEnemyMoveGround);
}

// Without a spawner in the level she warns once at Resolve and never sends to one; her
// systems are forgotten when she goes.
TEST_F(MsBraskMoves, AMissingSpawnerIsWarnedAndLeftAlone) {
    // Set before MakeBrask, because the fixture's lookup reads this flag when Resolve searches for
    // the spawner.
    spawnerPlaced = false;
    testing::internal::CaptureStdout();
    MakeBrask();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Warning: MsBrask: no \"StalactiteSpawner\""), std::string::npos) << out;
    EXPECT_EQ(brask->stalactiteSpawner, nullptr);
    // The stomp, the landing and the restart are each run without a spawner, and none may send it
    // a message.
    brask->stompRequest = true;
    HeroAt(InFront(3001));
    brask->StateTransition();
    Fire("stomp");
    Frame();
    In(kBraskLand);
    Fire("land");
    Frame();
    brask->Restart();
    EXPECT_TRUE(spawner.heard.empty());
    // Retired here and not left to TearDown, so the cleared pointers can be checked; TearDown's
    // own call then finds no boss and returns.
    RetireBrask();
    EXPECT_EQ(MsBrask::pFirePS, nullptr);
    EXPECT_EQ(MsBrask::pSteamPS, nullptr);
}

} // namespace
