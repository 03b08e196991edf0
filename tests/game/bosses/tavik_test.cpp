// Tavik's stage machine on a bare model: his type, the walk of a stage's row and the hit rules,
// the hit sequence through all ten stages, the figures the level's spawn message places, the
// gadget hits, his messages, taunts, restart, defeat and the test aid's start; and a whole
// fight by his own updates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses/zorvanmessages.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "tests/game/bosses/tavikfixture.h"

namespace {

using TavikStages = taviktest::TavikTest;
using taviktest::ListPoint;

TEST_F(TavikStages, TypeValuesClipsAndNodes) {
    MakeTavType();
    EXPECT_EQ(tavType.hitPoints, 6);
    EXPECT_EQ(tavType.collisionShape, int(kEnemyShapeCapsule));
    EXPECT_EQ(tavType.collisionRadius, 10.0f);
    EXPECT_EQ(tavType.collisionHeight, 120.0f);
    EXPECT_FALSE(tavType.fallDeath);
    EXPECT_FALSE(tavType.heroSolid);
    EXPECT_EQ(tavType.movement.radius, 50.0f);
    EXPECT_EQ(tavType.movement.centreHeight, 55.0f);
    EXPECT_EQ(tavType.movement.gravity, -1960.0f);
    EXPECT_EQ(tavType.movement.collisionFlags, 19u);
    EXPECT_EQ(tavType.movement.skipMask, 0x10001100u);
    const TavikAnims& a = tavType.tavAnims;
    EXPECT_EQ(a.summon, tavScript.GetAnim("Summon01"));
    EXPECT_EQ(a.run, tavScript.GetAnim("normalrun01"));
    EXPECT_EQ(a.closeAttack, tavScript.GetAnim("CloseAttack"));
    EXPECT_EQ(a.jumpExit, tavScript.GetAnim("JumpExit01"));
    const char* numbered[] = {"Shove0", "flyEntry0", "flyLoop0", "flyExit0", "Zorspawn0"};
    for (int k = 0; k < 3; k++) {
        OrnAnim* const got[] = {a.shove[k], a.flyEntry[k], a.flyLoop[k], a.flyExit[k],
                                a.zorSpawn[k]};
        for (int n = 0; n < 5; n++) {
            const std::string name = numbered[n] + std::to_string(k + 1);
            EXPECT_NE(got[n], nullptr) << name;
            EXPECT_EQ(got[n], tavScript.GetAnim(name.c_str())) << name;
        }
    }
    // The events in their order: summon 0, shove 1, spawn 2, drop 3.
    const char* events[] = {"summon", "shove", "spawn", "drop"};
    for (int e = 0; e < 4; e++) {
        tavScript.eventMask = 0;
        ASSERT_TRUE(FireEvent(tavScript, events[e]));
        EXPECT_EQ(tavScript.eventMask, u64(1) << e) << events[e];
    }
    // A bare model has no skeleton: every node is missing.
    EXPECT_EQ(tavType.neckNode, -1);
    EXPECT_EQ(tavType.toeNodes[1], -1);
}

TEST_F(TavikStages, StartsAsleepInStageZeroWithSixHitPoints) {
    MakeTavik();
    EXPECT_EQ(tav->Stage(), 0);
    EXPECT_EQ(tav->SubState(), kTavJump);
    EXPECT_EQ(tav->hitPoints, 6);
    EXPECT_FALSE(tav->blocker.IsEnabled());
    EXPECT_EQ(Spawned(), 0);
    EXPECT_EQ(events.Count(66), 1) << "OnBegin at the restart";
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kTavikEnemyKind));
    EXPECT_EQ(tav->cutscene.introId, kTavikIntro);
    EXPECT_EQ(tav->cutscene.outroId, kTavikOutro);
}

TEST_F(TavikStages, OutroAfterTheIdolIsTen) {
    gb.gameStateData.SetIdolCollected(kTavikIdol, true);
    MakeTavik();
    EXPECT_EQ(tav->cutscene.outroId, kTavikOutroAgain);
}

TEST_F(TavikStages, SubstateTransitionTable) {
    MakeTavik();
    struct Case {
        int stage, sub, listIndex;
        bool pending;
        int hits, hp;
        int stageAfter, subAfter, indexAfter;
        const char* why;
        int hpTaken = 0; // by the flinch entered
    } cases[] = {
        // Rule 4: the next place; 17 back to 0, 18 back to 1, 19 the next stage.
        {1, kTavWait, 0, false, 0, 6, 1, kTavSummon, 1, "next place"},
        {1, kTavShove, 2, false, 0, 6, 1, kTavWait, 0, "17: from the start"},
        {2, kTavShove, 3, false, 0, 6, 2, kTavWait, 1, "18: from the second"},
        {2, kTavRunToDest, 0, false, 0, 6, 2, kTavWait, 1, "the run, then the loop"},
        {4, kTavFlyTopFloor, 1, false, 0, 6, 5, kTavLandTopFloor, 0, "19: the next stage"},
        {6, kTavGroundAttack, 3, false, 0, 2, 6, kTavFlyLaunch, 0, "the flying loop again"},
        // Rule 3: the close attack's return, to the step it interrupted, from its start.
        {1, kTavCloseAttack, 0, false, 0, 6, 1, kTavWait, 0, "the close attack's return"},
        {3, kTavCloseAttack, 2, false, 0, 6, 3, kTavSummon, 2, "back into the summon"},
        // Rule 2: a flinch's end meets the stage's tolerance.
        {1, kTavFlinch, 0, false, 1, 5, 2, kTavRunToDest, 0, "one hit ends stage 1"},
        {4, kTavFlinch, 0, false, 1, 3, 5, kTavLandTopFloor, 0, "any flinch ends stage 4"},
        {6, kTavFlinch, 3, false, 0, 2, 6, kTavFlyLaunch, 0, "below the tolerance: walks on"},
        // Rule 1 on the ground: Flinch.
        {2, kTavSummon, 2, true, 0, 5, 2, kTavFlinch, 2, "a hit in the ground stages", 1},
        {5, kTavLandTopFloor, 0, true, 0, 3, 5, kTavFlinch, 0, "a hit on the top floor", 1},
        // Rule 1 in the air: FlyFlinch; landed, a flinch or at 1 hit point the next stage.
        {7, kTavFlyAttack, 1, true, 0, 2, 7, kTavFlyFlinch, 1, "in the air"},
        {7, kTavFlyLand, 2, true, 0, 2, 7, kTavFlyFlinch, 2, "landing"},
        {7, kTavFlyFlinch, 1, true, 0, 2, 7, kTavFlinch, 1, "landed with hit points", 1},
        {7, kTavGroundAttack, 3, true, 0, 1, 8, kTavFlyLaunch, 0, "at 1: the stage ends"},
        {8, kTavFlyFlinch, 1, true, 0, 1, kTavikDeathStage, kTavFlyFlinch, 1, "the defeat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        In(c.stage, c.sub);
        tav->listIndex = c.listIndex;
        tav->hitPending = c.pending;
        tav->hitsThisStage = c.hits;
        tav->hitPoints = c.hp;
        tav->SubstateTransition();
        EXPECT_EQ(tav->Stage(), c.stageAfter);
        if (c.stageAfter != kTavikDeathStage) {
            EXPECT_EQ(tav->SubState(), c.subAfter);
        }
        EXPECT_EQ(tav->listIndex, c.indexAfter);
        // A transition takes no hit point; a flinch it enters takes one.
        EXPECT_EQ(tav->hitPoints, c.hp - c.hpTaken);
    }
}

// A pending hit that no sub-state can take in the air waits.
TEST_F(TavikStages, PendingHitWaitsOutsideTheFlyingSubStates) {
    MakeTavik();
    In(6, kTavCloseAttack);
    tav->hitPending = 1;
    tav->SubstateTransition();
    EXPECT_EQ(tav->Stage(), 6);
    EXPECT_EQ(tav->SubState(), kTavCloseAttack);
    EXPECT_EQ(tav->hitPending, 1);
}

TEST_F(TavikStages, HitsIgnoredWhenTheyCannotCount) {
    MakeTavik();
    struct Case {
        int stage, sub;
        bool handled, heroDead;
        const char* why;
    } cases[] = {
        {0, kTavJump, false, false, "stage 0"},
        {2, kTavFlinch, false, false, "while flinching"},
        {7, kTavFlyFlinch, false, false, "while flinching in the air"},
        {2, kTavWait, true, false, "already handled"},
        {2, kTavWait, false, true, "the hero dead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        In(c.stage, c.sub);
        ProgressFakes::log().clear();
        gb.gameStateData.SetDorvinCurrentHealth(c.heroDead ? 0 : 6);
        Message_ZorVanCollision m;
        m.id = kMsgZorVanCollision;
        m.hit = c.handled;
        tav->Message(&m);
        EXPECT_EQ(m.hit, c.handled);
        EXPECT_EQ(tav->hitPending, 0);
        EXPECT_EQ(tav->SubState(), c.sub);
        EXPECT_TRUE(Sounds().empty());
    }
    gb.gameStateData.SetDorvinCurrentHealth(6);
    In(2, kTavWait);
    ProgressFakes::log().clear();
    EXPECT_TRUE(Hit());
    EXPECT_EQ(tav->SubState(), kTavFlinch);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound 216"});
    EXPECT_EQ(Calls("voice"), std::vector<std::string>{"voice stop"});
}

// The whole fight by its hits: each hit through its flinch (or flying flinch and fall), the
// stages and hit points it leaves, the sixth hit into the defeat without a seventh point.
TEST_F(TavikStages, HitSequenceThroughEveryStage) {
    MakeTavik();
    struct Step {
        int stage, sub; // where the hit lands
        int stageAfter, hpAfter;
    } steps[] = {
        {1, kTavWait, 2, 5},      {2, kTavShove, 3, 4},        {3, kTavSummon, 4, 3},
        {6, kTavFlyAttack, 7, 2}, {7, kTavGroundAttack, 8, 1}, {8, kTavFlyAttack, 9, 1},
    };
    tav->hitPoints = 6;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stage);
        // Straight into the stage as the walk would reach it (the hit points are kept).
        tav->SetState(s.stage, true);
        tav->EnterSub(s.sub, true);
        ASSERT_TRUE(Hit());
        for (int guard = 0; guard < 4 && tav->Stage() == s.stage; guard++) {
            if (tav->SubState() == kTavFlyFlinch) {
                EndAnim();
                tav->SubstateUpdate(); // the flinch played: he falls
                tav->movement.contactFlags |= kContactGround;
                tav->SubstateUpdate(); // landed
            } else if (tav->SubState() == kTavFlinch) {
                EndAnim();
                tav->SubstateUpdate();
            }
        }
        EXPECT_EQ(tav->Stage(), s.stageAfter);
        EXPECT_EQ(tav->hitPoints, s.hpAfter);
    }
    EXPECT_TRUE(tav->IsDead());
}

// Hits in stages 4 and 5 cost a hit point each and end their stage at the flinch's end.
TEST_F(TavikStages, HitsInTheRunAndOnTheTopFloor) {
    MakeTavik();
    tav->hitPoints = 3;
    for (int stage : {4, 5}) {
        SCOPED_TRACE(stage);
        In(stage, stage == 4 ? kTavFlyTopFloor : kTavLandTopFloor);
        ASSERT_TRUE(Hit());
        EXPECT_EQ(tav->SubState(), kTavFlinch);
        EndAnim();
        tav->SubstateUpdate();
        EXPECT_EQ(tav->Stage(), stage + 1);
    }
    EXPECT_EQ(tav->hitPoints, 1);
}

TEST_F(TavikStages, SpawnMessagePlacesTwoFiguresAtTheirPoints) {
    MakeTavik({{1, 3}, {2, 5}, {3, 5}});
    In(1, kTavWait);
    OrnMessage spawn{kMsgZorvanSpawn};
    tav->Message(&spawn);
    ZorVan* placed[2] = {nullptr, nullptr};
    int n = 0;
    for (ZorVan* f : pool)
        if (f->movement.pos.z < 2000.0f && n < 2) placed[n++] = f;
    ASSERT_EQ(n, 2);
    // The pool hands its last-added figure first; each is placed at point 1 or 3, facing the
    // next point (along +x), sent to attack point 0 off its platform.
    for (ZorVan* f : placed) {
        const OrnVector3 at = f->movement.pos;
        EXPECT_TRUE(at.x == ListPoint(2, 1).x || at.x == ListPoint(2, 3).x) << at.x;
        EXPECT_NEAR(f->matrix->GetZAxis().x, 1.0f, 1e-5f);
        EXPECT_EQ(f->SubState(), kZorVanMoveOffElevator);
        EXPECT_EQ(f->movement.startPos.x, ListPoint(2, 0).x);
        EXPECT_EQ(f->movement.startPos.z, ListPoint(2, 0).z);
    }
    EXPECT_NE(placed[0]->movement.pos.x, placed[1]->movement.pos.x);
}

TEST_F(TavikStages, SpawnMessageWithAShortFacingAndAnEmptyPool) {
    MakeTavik({{1, 3}, {2, 2}});
    In(1, kTavWait);
    OrnMessage spawn{kMsgZorvanSpawn};
    tav->Message(&spawn);
    // Points 3 and 4 are missing: both read as his home, so the second figure's facing is
    // shorter than 0.001 and its axis is zero.
    int zero = 0, sent = 0;
    for (ZorVan* f : pool) {
        const bool attacking = f->GetState() == kEnemyAttack;
        sent += attacking ? 1 : 0;
        if (attacking && f->matrix->GetZAxis().MagnitudeSquared() == 0.0f) zero++;
    }
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(zero, 1);
    // With every figure in play the message sends nothing.
    for (ZorVan* f : pool) {
        f->Enable();
        f->SetState(kEnemyIdle, true);
    }
    tav->Message(&spawn);
    for (ZorVan* f : pool)
        EXPECT_EQ(f->GetState(), kEnemyIdle);
}

TEST_F(TavikStages, GadgetHitsChargeOnlyTheMagneticKinds) {
    MakeTavik();
    struct Case {
        int kind, sub;
        int reply;
        bool charges;
    } cases[] = {
        {kProjectileSpiral, kTavWait, kProjectileAbsorbed, true},
        {kProjectileWarpBall, kTavShove, kProjectileAbsorbed, true},
        {kProjectileLightBeam, kTavWait, kProjectileReflect, false},
        {kProjectileGum, kTavWait, kProjectileReflect, false},
        {kProjectileWind, kTavWait, kProjectileReflect, false},
        {kProjectileSpiral, kTavFlinch, kProjectileNotHandled, false},
        {kProjectileWarpBall, kTavFlyFlinch, kProjectileNotHandled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " in " + std::to_string(c.sub));
        In(c.sub == kTavFlyFlinch ? 7 : 2, c.sub);
        magnetic.pendingCharge = 0.0f;
        const int hp = tav->hitPoints;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        tav->Message(&hit);
        EXPECT_EQ(hit.handled, c.reply);
        EXPECT_EQ(magnetic.pendingCharge > 0.0f, c.charges);
        EXPECT_EQ(tav->hitPoints, hp);
    }
}

TEST_F(TavikStages, MessagesHeAnswers) {
    MakeTavik();
    In(2, kTavWait);
    // Ignored: the tests, the play-dead blast, 162.
    for (int id : {int(kMsgProjectileCollisionTest), int(kMsgPlayDeadAreaEffectDamage), 162,
                   int(kMsgZorVanHitOwner)}) {
        SCOPED_TRACE(id);
        OrnMessage m{id};
        tav->Message(&m);
        EXPECT_EQ(tav->Stage(), 2);
        EXPECT_EQ(tav->SubState(), kTavWait);
    }
    // 27: a figure killed; the held one is let go.
    tav->heldFigure = pool[0];
    Message_ZorVanKilled killed;
    killed.figure = pool[1];
    tav->Message(&killed);
    EXPECT_EQ(tav->figuresKilled, 1);
    EXPECT_EQ(tav->heldFigure, pool[0]);
    killed.figure = pool[0];
    tav->Message(&killed);
    EXPECT_EQ(tav->figuresKilled, 2);
    EXPECT_EQ(tav->heldFigure, nullptr);
    // 28: unchanged while uncharged; charged, his neck (his position without a skeleton).
    Message_TavikMagnetised q;
    tav->Message(&q);
    EXPECT_EQ(q.magnetised, 0);
    magnetic.charge = 0.02f;
    tav->SetPos(OrnVector3(10.0f, 0.0f, 20.0f));
    tav->Message(&q);
    EXPECT_EQ(q.magnetised, 1);
    EXPECT_EQ(q.charge, 0.02f);
    EXPECT_EQ(q.neck.x, 10.0f);
    EXPECT_EQ(q.neck.z, 20.0f);
    // 147: his own restart.
    OrnMessage restarted{kMsgHeroRestarted};
    tav->Message(&restarted);
    EXPECT_EQ(tav->Stage(), 0);
    EXPECT_EQ(tav->hitPoints, 6);
}

TEST_F(TavikStages, OffersHimselfToTheAimWhileAlive) {
    MakeTavik();
    In(2, kTavWait);
    HeroAt(OrnVector3(0.0f, 0.0f, 600.0f));
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        tav->hitPoints = dead ? 0 : 6;
        Message_AquireWeaponTarget aim;
        aim.InitHero(&hero.movement.pos, OrnVector3(0.0f, 0.0f, -1.0f));
        tav->Message(&aim);
        EXPECT_EQ(aim.bestProp == tav, !dead);
    }
}

TEST_F(TavikStages, TauntsFirstAfterSixtySecondsThenEveryTwoMinutes) {
    MakeTavik();
    In(1, kTavWait);
    tav->summonLimit = 99; // he stays in Wait
    HeroAt(OrnVector3(0.0f, 0.0f, 2000.0f));
    auto queued = [] { return Calls("voice queue"); };
    ProgressFakes::log().clear();
    Frame(59.0f);
    EXPECT_TRUE(queued().empty());
    Frame(1.5f);
    EXPECT_EQ(queued(), (std::vector<std::string>{"voice queue 27 at", "voice queue 28 at"}));
    ProgressFakes::log().clear();
    Frame(100.0f);
    EXPECT_TRUE(queued().empty());
    Frame(20.5f);
    EXPECT_EQ(queued().size(), 2u);
    // A later stage, once a taunt has played, waits 120 s; the flying stages taunt with 29, 30.
    In(6, kTavGroundAttack);
    EXPECT_EQ(tav->tauntTimer, 120.0f);
    tav->tauntTimer = 0.01f;
    ProgressFakes::log().clear();
    Frame();
    EXPECT_EQ(queued(), (std::vector<std::string>{"voice queue 29 at", "voice queue 30 at"}));
}

TEST_F(TavikStages, RestartLeavesPooledFiguresDisabledAndSleeps) {
    MakeTavik();
    In(3, kTavWait);
    tav->blocker.info.enabled = true;
    tav->hitPoints = 2;
    tav->pool.Spawn(Matrix::identity, tav);
    pool[5]->Enable();
    tav->active = false;
    tav->Restart();
    EXPECT_EQ(tav->Stage(), 0);
    EXPECT_EQ(tav->hitPoints, 6);
    EXPECT_FALSE(tav->blocker.IsEnabled());
    EXPECT_EQ(Spawned(), 0);
    EXPECT_NE(tav->groupMask & kGroupDisabled, 0u) << "asleep until woken";
}

TEST_F(TavikStages, DefeatSendsOnDefeatTwiceSetsTheIdolAndPlaysTheOutroOnce) {
    MakeTavik();
    pool[0]->Enable();
    pool[0]->SetState(kEnemyAttack, true);
    magnetic.charge = 0.5f;
    In(8, kTavFlyFlinch);
    tav->hitPending = 1;
    tav->hitPoints = 1;
    tav->SubstateTransition();
    ASSERT_EQ(tav->Stage(), kTavikDeathStage);
    EXPECT_EQ(events.Count(67), 1);
    EXPECT_EQ(magnetic.charge, 0.0f);
    EXPECT_TRUE(pool[0]->IsDead());
    EXPECT_TRUE(TavPlays("DeathEntry01")) << "dropped from the air";
    ProgressFakes::log().clear();
    tav->fsm.Update(tav);
    EXPECT_EQ(events.Count(67), 1);
    EXPECT_FALSE(gb.gameStateData.GetIdolCollected(kTavikIdol));
    EndAnim();
    tav->fsm.Update(tav);
    EXPECT_EQ(events.Count(67), 2);
    EXPECT_TRUE(gb.gameStateData.GetIdolCollected(kTavikIdol));
    EXPECT_EQ(Calls("play 2").size(), 1u);
    tav->fsm.Update(tav);
    EXPECT_EQ(Calls("play 2").size(), 1u);
    EXPECT_EQ(events.Count(67), 2);
}

// While his cutscene plays he neither moves nor draws.
TEST_F(TavikStages, NothingHappensWhileHisCutscenePlays) {
    MakeTavik();
    In(kTavikDeathStage);
    EndAnim();
    tav->fsm.Update(tav);
    CutscenePlays(tav->cutscene.playId);
    tav->SetPos(OrnVector3(5.0f, 0.0f, 5.0f));
    tav->movement.vel = OrnVector3(0.0f, 0.0f, -100.0f);
    Frame();
    EXPECT_EQ(tav->movement.pos.z, 5.0f);
}

TEST_F(TavikStages, TestAidStartsAsHitsWouldLeaveHim) {
    struct Case {
        int hits, stage, hp, list;
    } cases[] = {{0, 1, 6, 2}, {1, 2, 5, 3}, {2, 3, 4, 4},
                 {3, 4, 3, 5}, {4, 7, 2, 7}, {5, 8, 1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        gb.bossHits = c.hits;
        MakeTavik();
        EXPECT_EQ(tav->Stage(), c.stage);
        // The level's reset after Resolve starts him so again; the hero's restart does not.
        tav->Reset();
        EXPECT_EQ(tav->Stage(), c.stage);
        HeroAt(OrnVector3(0.0f, 0.0f, 3000.0f));
        Frame();
        EXPECT_EQ(tav->hitPoints, c.hp);
        EXPECT_EQ(tav->groupMask & kGroupDisabled, 0u) << "awake";
        // At the list's first point (the ground stages still there after a frame).
        if (c.stage <= 3) {
            EXPECT_EQ(tav->movement.pos.x, ListPoint(c.list, 0).x);
            EXPECT_EQ(tav->movement.pos.z, ListPoint(c.list, 0).z);
        }
        OrnMessage restarted{kMsgHeroRestarted};
        tav->Message(&restarted);
        EXPECT_EQ(tav->Stage(), 0);
        RetireTavik();
    }
}

// A whole fight by his own updates: woken, he jumps to his first place; a figure's hit lands
// in each stage that takes one as soon as it can count, and the stages with no hits (his run
// and flight to the top floor, his landing there) end by themselves. Every stage comes in
// turn, 0 to 9; the defeat sends "OnDefeat" twice, records the idol, plays the outro, and its
// end finishes the level (the next one unlocked, the level select asked for).
TEST_F(TavikStages, AWholeFightByHisUpdatesFromTheWakeToTheOutro) {
    MakeTavik();
    OrnMessage wake{kMsgActivate};
    tav->Message(&wake);
    std::vector<int> stages{tav->Stage()};
    int hits = 0;
    bool hitThisStage = false;
    float inStage = 0.0f;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 600 && tav->Stage() != kTavikDeathStage; frame++) {
        // The hero keeps 400 in front of him: near enough to draw him on to the top floor,
        // outside his close attack.
        HeroAt(tav->GetPosition() + OrnVector3(0.0f, 0.0f, 400.0f));
        Frame(dt);
        inStage += dt;
        if (tav->Stage() != stages.back()) {
            stages.push_back(tav->Stage());
            inStage = 0.0f;
            hitThisStage = false;
        }
        const int stage = tav->Stage(), sub = tav->SubState();
        const bool takes = (stage >= 1 && stage <= 3) || (stage >= 6 && stage <= 8);
        if (takes && !hitThisStage && inStage > 1.0f && sub != kTavFlinch && sub != kTavFlyFlinch &&
            Hit()) {
            hits++;
            hitThisStage = true;
        }
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(hits, 6);
    ASSERT_EQ(tav->Stage(), kTavikDeathStage);
    ProgressFakes::log().clear();
    for (int frame = 0; frame < 600 && Calls("play 2").empty(); frame++)
        Frame(dt);
    EXPECT_EQ(events.Count(67), 2) << "OnDefeat at the defeat and as the outro starts";
    EXPECT_TRUE(gb.gameStateData.GetIdolCollected(kTavikIdol));
    ASSERT_EQ(Calls("play 2").size(), 1u);
    CutsceneEnds(tav->cutscene.playId);
    testing::internal::CaptureStdout();
    Frame(dt);
    Frame(dt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "level exit: w2c completed, w3a unlocked\n");
    EXPECT_TRUE(gb.gameStateData.GetLevelCompleted(3));
    EXPECT_TRUE(gb.gameStateData.GetLevelUnlocked(4));
    EXPECT_EQ(ProgressFakes::Lines("state"), std::vector<std::string>{"state 2 0 0"});
}

} // namespace
