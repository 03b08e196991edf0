// Tavik's sub-states on a bare model with real figures: the jump in, waiting and the close
// attack, summoning and throwing, the run and the blocker, the top floor, the flight paths and
// their drops, the landing, the ground attacks and the flying flinch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "game/bosses/zorvanmessages.h"
#include "game/physics/movementobject.h"
#include "tests/game/bosses/tavikfixture.h"

namespace {

using TavikMoves = taviktest::TavikTest;
using taviktest::ListPoint;

float HorizontalYaw(const OrnVector3& from, const OrnVector3& to) {
    OrnVector3 d = to - from;
    d.y = 0.0f;
    return NyxMath_GetYaw(d);
}

// The jump puts him on stage1's second-to-last point facing the last; a list of fewer than
// two points leaves him where he is. Each ends stage 0 in its first update.
TEST_F(TavikMoves, JumpByListLength) {
    for (int count : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE(count);
        MakeTavik({{1, count}, {2, 5}});
        tav->SetPos(OrnVector3(-50.0f, 0.0f, -50.0f));
        In(0);
        tav->stageLists[0].current = count > 0 ? count - 1 : 0; // stepping wraps round
        tav->SubstateUpdate();
        EXPECT_EQ(tav->Stage(), 1);
        if (count >= 2) {
            const OrnVector3 at = ListPoint(1, count - 2);
            EXPECT_EQ(tav->movement.pos.x, at.x);
            EXPECT_EQ(tav->movement.pos.z, at.z);
            EXPECT_NEAR(tav->movement.rot.y, HorizontalYaw(at, ListPoint(1, count - 1)), 1e-5f);
        } else {
            EXPECT_EQ(tav->movement.pos.x, -50.0f);
        }
        RetireTavik();
    }
}

TEST_F(TavikMoves, WaitAttacksCloseHeroesAndSummonsWithinTheLimit) {
    MakeTavik();
    In(1, kTavWait);
    EXPECT_EQ(tav->waitTimer, 3.0f);
    EXPECT_EQ(tav->staticTarget.x, ListPoint(2, 4).x);
    // Within 300 of him: the close attack at once.
    tav->distanceSqToTarget = 250.0f * 250.0f;
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavCloseAttack);
    struct Case {
        int limit, inPlay;
        bool summons;
    } cases[] = {{0, 0, true},  {0, 1, false}, {1, 1, true},
                 {1, 2, false}, {2, 2, true},  {2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.inPlay));
        for (int i = 0; i < kTavikPool; i++) {
            if (i < c.inPlay)
                pool[i]->Enable();
            else
                pool[i]->Disable();
        }
        tav->distanceSqToTarget = 350.0f * 350.0f;
        tav->summonLimit = c.limit;
        tav->listIndex = 0;
        tav->EnterSub(kTavWait, true);
        // Nothing before the timer runs out (the idle still plays).
        tav->animScript.current.state = 0;
        gUpdateTimeDelta = 2.9f;
        tav->SubstateUpdate();
        EXPECT_EQ(tav->SubState(), kTavWait);
        gUpdateTimeDelta = 0.2f;
        tav->SubstateUpdate();
        EXPECT_EQ(tav->SubState(), c.summons ? kTavSummon : kTavWait);
    }
}

TEST_F(TavikMoves, SummonHoldsAFigureAndWakesIt) {
    MakeTavik();
    In(1, kTavSummon);
    tav->listIndex = 1;
    ASSERT_NE(tav->heldFigure, nullptr);
    ZorVan* f = tav->heldFigure;
    EXPECT_EQ(f->movement.pos.x, ListPoint(2, 4).x);
    EXPECT_EQ(f->owner, tav);
    ProgressFakes::log().clear();
    Fire("summon");
    tav->SubstateUpdate();
    EXPECT_EQ(f->GetState(), kEnemyAttack);
    EXPECT_EQ(f->SubState(), kZorVanSummon);
    EXPECT_LE(Calls("voice 13-20").size(), 1u);
    EndAnim();
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavShove);
}

// The throw per shove clip: the figure leaps along the list's first-to-last line (+x here).
TEST_F(TavikMoves, ShoveThrowsByClip) {
    MakeTavik();
    struct Case {
        const char* clip;
        float vertical, speed;
    } cases[] = {{"Shove01", 0.785398f, 1000.0f},
                 {"Shove02", 0.19635f, 1200.0f},
                 {"Shove03", 0.392699f, 1500.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        In(1, kTavShove);
        tav->animScript.SetAnim(TavClip(c.clip), 1.0f, 0.0f, 0);
        ZorVan* f = pool[0];
        f->Enable();
        f->SetState(kEnemyAttack, true);
        tav->heldFigure = f;
        ProgressFakes::log().clear();
        tav->animScript.eventMask = 0;
        Fire("shove");
        tav->SubstateUpdate();
        EXPECT_EQ(tav->heldFigure, nullptr);
        EXPECT_NEAR(f->throwDirection.x, 1.0f, 1e-5f);
        EXPECT_NEAR(f->throwDirection.y, c.vertical, 1e-5f);
        EXPECT_NEAR(f->throwDirection.z, 0.0f, 1e-5f);
        EXPECT_EQ(f->throwSpeed, c.speed);
        EXPECT_EQ(f->SubState(), kZorVanPropel) << "the leap";
        EXPECT_EQ(Sounds(), std::vector<std::string>{"sound 514"});
    }
}

TEST_F(TavikMoves, CloseAttackHurtsOnceInsideTheGrowingRing) {
    MakeTavik();
    In(1, kTavWait);
    tav->Enable();
    HeroAt(OrnVector3(0.0f, 0.0f, 120.0f));
    tav->SetTargetChar(gb.HeroCharacter());
    ProgressFakes::log().clear();
    tav->EnterSub(kTavCloseAttack, true);
    EXPECT_TRUE(TavPlays("CloseAttack"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound 515"});
    EXPECT_TRUE(ring.active);
    const int health = gb.gameStateData.GetDorvinCurrentHealth();
    // The ring reaches 120 (the hero at 120 along z, 10 higher) only after a while.
    int hurtAt = -1;
    for (int frame = 0; frame < 120; frame++) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        ring.Update();
        tav->SubstateUpdate();
        if (hurtAt < 0 && gb.gameStateData.GetDorvinCurrentHealth() < health) hurtAt = frame;
        if (hurtAt < 0) {
            EXPECT_LT(ring.GetRadius(), 121.0f) << frame;
        }
    }
    EXPECT_GT(hurtAt, 0);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), health - 1) << "once";
    EndAnim();
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavWait) << "back to what it interrupted";
}

TEST_F(TavikMoves, RunKillsTheFiguresMovesTheBlockerAndArrives) {
    MakeTavik();
    In(2);
    EXPECT_TRUE(tav->blocker.IsEnabled());
    ASSERT_EQ(tav->SubState(), kTavRunToDest);
    pool[0]->Enable();
    pool[0]->SetState(kEnemyAttack, true);
    tav->EnterSub(kTavRunToDest, true);
    EXPECT_TRUE(pool[0]->IsDead());
    EXPECT_TRUE(TavPlays("normalrun01"));
    // The blocker ahead of him towards the first point (+z of list 3's -600 is -z).
    EXPECT_NEAR(tav->blocker.frontPos.z, -50.0f, 1e-3f);
    EXPECT_EQ(tav->blocker.frontPos.y, 100.0f);
    // Arrived at point 0 of five: on to point 1; at point 3 (count - 2) the run ends.
    tav->SubstateUpdate();
    EXPECT_EQ(tav->speed, 2000.0f);
    tav->SetPos(ListPoint(3, 0) + OrnVector3(20.0f, 0.0f, 0.0f));
    tav->SubstateUpdate();
    EXPECT_EQ(tav->stageLists[2].current, 1);
    EXPECT_EQ(tav->staticTarget.x, ListPoint(3, 1).x);
    tav->stageLists[2].current = 3;
    tav->SetStaticTargetPos(ListPoint(3, 3));
    tav->SetPos(ListPoint(3, 3));
    tav->SubstateUpdate();
    EXPECT_EQ(tav->speed, 0.0f);
    EXPECT_EQ(tav->SubState(), kTavWait);
    // A run in stage 4 switches the blocker off.
    In(4);
    EXPECT_FALSE(tav->blocker.IsEnabled());
}

TEST_F(TavikMoves, TopFloorFlightByBranch) {
    MakeTavik();
    In(4, kTavFlyTopFloor);
    tav->listIndex = 1;
    HeroAt(OrnVector3(0.0f, 0.0f, 2000.0f));
    // On the ground, the hero far: idles.
    tav->SubstateUpdate();
    EXPECT_FALSE(tav->Flying());
    // The hero within 500 and not below him by more than 50: the take-off to the next point.
    HeroAt(OrnVector3(0.0f, 0.0f, 400.0f));
    ProgressFakes::log().clear();
    tav->SubstateUpdate();
    EXPECT_TRUE(TavPlays("flyEntry01"));
    EXPECT_TRUE(tav->Flying());
    EXPECT_EQ(Calls("voice queue"), std::vector<std::string>{"voice queue 22 at"});
    EXPECT_EQ(tav->staticTarget.x, ListPoint(5, 1).x);
    tav->SubstateUpdate();
    EXPECT_EQ(tav->speed, 50.0f + 1960.0f);
    EndAnim();
    tav->SubstateUpdate();
    EXPECT_TRUE(TavPlays("flyLoop01"));
    tav->SubstateUpdate();
    EXPECT_EQ(tav->speed, 150.0f + 1960.0f);
    tav->SetPos(tav->staticTarget + OrnVector3(5.0f, 0.0f, 0.0f));
    tav->SubstateUpdate();
    EXPECT_EQ(tav->Stage(), 5);
}

TEST_F(TavikMoves, LandingSendsTheLeversAndLiftsAfterSixKills) {
    MakeTavik();
    HeroAt(OrnVector3(0.0f, 0.0f, 3000.0f));
    tav->SetPos(OrnVector3(0.0f, 400.0f, -1000.0f));
    In(5);
    EXPECT_EQ(tav->movement.pos.z, -700.0f) << "moved by 300 along z";
    for (int id : {60, 61, 62, 65})
        EXPECT_EQ(events.Count(id), 1) << id;
    Message_ZorVanKilled killed;
    for (int i = 0; i < 5; i++)
        tav->Message(&killed);
    tav->SubstateUpdate();
    EXPECT_EQ(events.Count(63), 0);
    tav->Message(&killed);
    tav->SubstateUpdate();
    EXPECT_EQ(events.Count(63), 1);
    EXPECT_EQ(events.Count(64), 1);
    EXPECT_EQ(tav->figuresKilled, 0);
    // The hero up on the top floor within 800: line 21 and the next stage.
    ProgressFakes::log().clear();
    HeroAt(OrnVector3(0.0f, 350.0f, -300.0f));
    tav->SubstateUpdate();
    EXPECT_EQ(Calls("voice queue"), std::vector<std::string>{"voice queue 21 at"});
    EXPECT_EQ(tav->Stage(), 6);
}

// A flight path: his position, pattern x 2 + 5 random nodes 100 above list 7's first point,
// each at least 250 from the one before (or the 20th try), and a low closing node that the
// third pattern has no room for.
TEST_F(TavikMoves, FlightPathNodesByPattern) {
    MakeTavik();
    In(6, kTavGroundAttack);
    const OrnVector3 p0 = ListPoint(7, 0);
    for (int pattern = 0; pattern < 3; pattern++) {
        SCOPED_TRACE(pattern);
        tav->flightPattern = pattern;
        tav->SetPos(OrnVector3(3.0f, 0.0f, 4.0f));
        tav->NextFlightAttackPattern();
        const int random = pattern * 2 + 5;
        ASSERT_EQ(tav->flight.numNodes, pattern == 2 ? 10 : random + 2);
        EXPECT_EQ(tav->flight.nodes[0].pos.x, 3.0f);
        for (int i = 1; i <= random && i < 10; i++) {
            const OrnVector3 n = tav->flight.nodes[i].pos;
            EXPECT_EQ(n.y, p0.y + 100.0f);
            EXPECT_LE(std::fabs(n.x - p0.x), 350.0f);
            EXPECT_LE(std::fabs(n.z - p0.z), 350.0f);
        }
        if (pattern < 2) {
            const OrnVector3 last = tav->flight.nodes[random + 1].pos;
            EXPECT_EQ(last.y, p0.y + 30.0f);
            EXPECT_EQ(last.x, tav->flight.nodes[random].pos.x);
        }
    }
}

TEST_F(TavikMoves, FlyAttackPaceWaitingAndEnd) {
    MakeTavik();
    In(6, kTavGroundAttack);
    for (int pattern = 0; pattern < 3; pattern++) {
        SCOPED_TRACE(pattern);
        tav->flightPattern = pattern;
        tav->SetPos(ListPoint(7, 0));
        tav->EnterSub(kTavFlyAttack, true);
        EXPECT_EQ(tav->movement.gravity, 0.0f);
        const float length = tav->flight.length;
        ASSERT_GT(length, 0.0f);
        tav->SubstateUpdate();
        EXPECT_NEAR(tav->flightParam * length, (250.0f + 50.0f * float(pattern)) / 60.0f, 1e-2f);
        // Left behind by more than 100: the point waits.
        const float param = tav->flightParam;
        tav->SetPos(tav->movement.pos + OrnVector3(0.0f, 500.0f, 0.0f));
        tav->SubstateUpdate();
        EXPECT_NEAR(tav->flightParam, param, 1e-6f);
    }
    // At the end within 20: the next sub-state.
    tav->listIndex = 1;
    tav->flightParam = 1.0f;
    float inv = 1.0f;
    tav->SetPos(tav->flight.GetMeasure(1.0f, &NyxSpline_PositionMixer, &inv));
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavFlyLand);
}

TEST_F(TavikMoves, FlyAttackDropsFiguresByParameterAndCount) {
    MakeTavik();
    In(6, kTavGroundAttack);
    tav->flightPattern = 0;
    tav->EnterSub(kTavFlyAttack, true);
    // Pattern 0 drops once the parameter passes 1/3, 2/3, with fewer than 2 in play.
    tav->flightParam = 0.30f;
    tav->SubstateUpdate();
    EXPECT_FALSE(TavPlays("Zorspawn01"));
    tav->flightParam = 0.34f;
    tav->SubstateUpdate();
    EXPECT_TRUE(TavPlays("Zorspawn01"));
    EXPECT_EQ(tav->figuresDropped, 1);
    Fire("spawn");
    tav->SubstateUpdate();
    ASSERT_NE(tav->heldFigure, nullptr);
    ZorVan* f = tav->heldFigure;
    tav->animScript.eventMask = 0;
    Fire("drop");
    tav->SubstateUpdate();
    EXPECT_EQ(f->GetState(), kEnemyAttack);
    EndAnim();
    tav->SubstateUpdate();
    EXPECT_TRUE(TavPlays("flyLoop01"));
    // Two in play: no drop past 2/3.
    pool[4]->Enable();
    pool[5]->Enable();
    tav->flightParam = 0.7f;
    tav->SubstateUpdate();
    EXPECT_FALSE(TavPlays("Zorspawn01"));
}

// The ground attack's throw per pattern: along his facing (-z), steeper and faster by pattern;
// a hit during the summon sends the figure in his hand off to attack from his position.
TEST_F(TavikMoves, GroundAttackAndKickByPattern) {
    MakeTavik();
    struct Case {
        int pattern;
        float vertical, speed;
    } cases[] = {{0, kPi / 6.0f, 1000.0f}, {1, kPi / 8.0f, 2000.0f}, {2, kPi / 10.0f, 3000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        for (ZorVan* f : pool)
            f->Disable();
        In(6 + c.pattern, kTavGroundAttack);
        tav->flightPattern = c.pattern;
        tav->EnterSub(kTavGroundAttack, true);
        ASSERT_TRUE(TavPlays("Summon01"));
        ZorVan* f = tav->heldFigure;
        ASSERT_NE(f, nullptr);
        EndAnim();
        tav->SubstateUpdate();
        ASSERT_EQ(tav->SubState(), kTavGroundKickZorVan);
        tav->animScript.eventMask = 0;
        Fire("shove");
        tav->SubstateUpdate();
        const OrnVector3 facing = tav->Facing();
        EXPECT_NEAR(f->throwDirection.x, facing.x, 1e-5f);
        EXPECT_NEAR(f->throwDirection.z, facing.z, 1e-5f);
        EXPECT_NEAR(f->throwDirection.y, c.vertical, 1e-5f);
        EXPECT_EQ(f->throwSpeed, c.speed);
        EXPECT_EQ(tav->heldFigure, nullptr);
    }
    // A hit during the summon: the figure is sent to attack before the flinch.
    for (ZorVan* f : pool)
        f->Disable();
    In(7, kTavGroundAttack);
    ZorVan* f = tav->heldFigure;
    ASSERT_NE(f, nullptr);
    tav->hitPoints = 3;
    ASSERT_TRUE(Hit());
    EXPECT_EQ(tav->SubState(), kTavFlinch);
    EXPECT_EQ(tav->heldFigure, nullptr);
    EXPECT_EQ(f->GetState(), kEnemyAttack);
    EXPECT_EQ(f->movement.startPos.x, tav->GetPosition().x);
}

TEST_F(TavikMoves, FlyingFlinchFallsAndLands) {
    MakeTavik();
    In(7, kTavFlyAttack);
    tav->hitPoints = 2;
    magnetic.charge = 0.5f;
    ASSERT_TRUE(Hit());
    ASSERT_EQ(tav->SubState(), kTavFlyFlinch);
    EXPECT_TRUE(TavPlays("flyFlinch01"));
    EXPECT_EQ(tav->droppedFromAir, 1);
    tav->movement.contactFlags = kContactGround;
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavFlyFlinch) << "still in the air's flinch";
    EndAnim();
    tav->SubstateUpdate();
    EXPECT_FALSE(tav->Flying());
    EXPECT_EQ(tav->movement.gravity, -1960.0f);
    EXPECT_EQ(magnetic.charge, 0.0f);
    tav->movement.contactFlags = 0;
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavFlyFlinch);
    tav->movement.contactFlags = kContactGround;
    tav->SubstateUpdate();
    EXPECT_EQ(tav->SubState(), kTavFlinch);
    EXPECT_TRUE(TavPlays("flyFlinch02"));
    EXPECT_EQ(tav->hitPoints, 1);
}

} // namespace
