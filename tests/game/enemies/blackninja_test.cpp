// The black ninja: his alert radius from his path, his reaction and its bad values, hiding
// (undrawn and deaf), the way each reaction shows him, the attack sub-states row by row with
// their exits and timers, the smoke's counts, the despawn's restart, and the hits he takes only
// while he fights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/fx/animscript.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/effects/recordingparticles.h"
#include "tests/game/enemies/meleefixture.h"

namespace {

using meleetest::MeleeTest;

struct BlackNinjaTest : MeleeTest {
    RecordingSystem<SmokePuffParticleSystem> smoke;
    void SetUp() override {
        MeleeTest::SetUp();
        gb.smokePuffParticleSystem = &smoke;
    }
    void TearDown() override {
        gb.smokePuffParticleSystem = nullptr;
        MeleeTest::TearDown();
    }
    // A ninja of the reaction with a path from his start 300 east and 400 north of it.
    BlackNinja* WithPath(int reaction) {
        return NewBlack("alertReaction = " + std::to_string(reaction) +
                        "\nwaypoints\n{\nwaypoint = 150, 0, 200\nwaypoint = 300, 0, 400\n}\n");
    }
    // Straight into the sub-state, in Attack.
    static void Into(BlackNinja* b, int sub) {
        b->SetState(kEnemyAttack, true);
        b->attackFsm.SetState(b, sub, true);
    }
};

// Twice the straight distance between the path's ends, or 500 without a path; a path whose
// ends meet, bad sub-lines and bad reactions are warned about.
TEST_F(BlackNinjaTest, AlertRadiusAndBadLines) {
    struct Case {
        const char* name;
        std::string lines;
        float radius;
        int reaction;
        const char* warning;
    } cases[] = {
        {"no path", "", 500.0f, 0, nullptr},
        {"path", "waypoints\n{\nwaypoint = 300, 0, 400\n}\n", 1000.0f, 0, nullptr},
        {"bad sub-line skipped", "waypoints\n{\nwaypoint = here\nwaypoint = 0, 0, 250\n}\n", 500.0f,
         0, "is not a vector"},
        {"ends meet", "waypoints\n{\nwaypoint = 200, 0, 0\nwaypoint = 0, 0, 0\n}\n", 0.0f, 0,
         "ends where it starts"},
        {"empty block", "waypoints\n{\n}\n", 500.0f, 0, nullptr},
        {"reaction 2", "alertReaction = 2\n", 500.0f, 2, nullptr},
        {"reaction 7", "alertReaction = 7\n", 500.0f, 7, "is not 0 to 2"},
        {"reaction text", "alertReaction = smoke\n", 500.0f, 0, "is not a number"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        BlackNinja* b = NewBlack(c.lines);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NEAR(std::sqrt(b->alertDistanceSq), c.radius, 0.01f) << c.name;
        EXPECT_EQ(b->alertReaction, c.reaction) << c.name;
        if (c.warning) {
            EXPECT_NE(printed.find(c.warning), std::string::npos) << c.name << ": " << printed;
        }
        // Only reactions 1 and 2 hide: 7 is visible from the start.
        EXPECT_EQ(b->visible, c.reaction != 1 && c.reaction != 2) << c.name;
    }
    const BlackNinjaDescriptor* t = &blackType;
    EXPECT_EQ(t->movement.motionFlags, 5u);
    EXPECT_NEAR(t->movement.turnRate, 25.132742f, 1e-5f);
    EXPECT_EQ(t->movement.drag, 7.0f);
    EXPECT_EQ(t->movement.slideIterations, 5);
    EXPECT_EQ(t->lineOfSight.maxRange, 1000.0f);
    EXPECT_EQ(t->lineOfSight.movementHoldTime, 1.5f);
    EXPECT_FALSE(t->fallDeath);
    EXPECT_EQ(t->hitPoints, 2);
    EXPECT_EQ(t->flinch2, NewBlack("")->animScript.GetAnim("Flinch02"));
}

// A hiding ninja is not drawn and no message reaches him: neither the hero's contact nor a
// hit; a visible one answers both.
TEST_F(BlackNinjaTest, HidingNinjaIsUndrawnAndDeaf) {
    for (bool visible : {true, false}) {
        BlackNinja* b = NewBlack("alertReaction = 2\n");
        b->SetState(kEnemyAttack, true);
        b->attackFsm.SetState(b, kBlackNinjaHoldPosition, true);
        b->visible = visible;
        b->drawn = false;
        b->Draw();
        EXPECT_EQ(b->drawn, visible);
        HeroAt(b->GetPosition());
        EXPECT_EQ(HeroContact(b), visible ? 1u : 0u) << visible;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kProjectileLightBeam;
        b->Message(&hit);
        EXPECT_EQ(hit.handled, visible ? 3 : 2) << visible;
        EXPECT_EQ(b->hitPoints, visible ? 0 : 2) << visible;
    }
}

// How each reaction shows him when he attacks: the visible one holds at once; the hiding ones
// jump along the path or appear in smoke (also reaction 1 without a path).
TEST_F(BlackNinjaTest, ReactionsOnEnteringAttack) {
    struct Case {
        std::string lines;
        int sub;
    } cases[] = {
        {"alertReaction = 0\n", kBlackNinjaHoldPosition},
        {"alertReaction = 1\nwaypoints\n{\nwaypoint = 0, 0, 300\n}\n", kBlackNinjaJumpFromBush},
        {"alertReaction = 1\n", kBlackNinjaMaterialise},
        {"alertReaction = 2\n", kBlackNinjaMaterialise},
    };
    for (const Case& c : cases) {
        BlackNinja* b = NewBlack(c.lines);
        b->SetState(kEnemyAttack, true);
        EXPECT_EQ(b->attackFsm.GetState(), c.sub) << c.lines;
        EXPECT_TRUE(b->visible) << c.lines;
        EXPECT_EQ(b->lineOfSight.from, &b->movement.pos) << "a sight test runs: " << c.lines;
    }
}

// The alert: within the radius only; Alert plays 136 and records 16; on to Attack once the
// alert clip is done.
TEST_F(BlackNinjaTest, AlertAndItsSound) {
    BlackNinja* b = NewBlack("alertReaction = 2\n");
    b->distanceSqToTarget = 501.0f * 501.0f;
    EXPECT_FALSE(b->IdleTransition());
    b->distanceSqToTarget = 499.0f * 499.0f;
    EXPECT_TRUE(b->IdleTransition());
    EXPECT_EQ(b->GetState(), kEnemyAlert);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterBlackNinja));
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(sounds, std::vector<std::string>{"sound 136"});
    NotDone(b);
    EXPECT_FALSE(b->AlertTransition());
    Done(b);
    EXPECT_TRUE(b->AlertTransition());
    EXPECT_EQ(b->GetState(), kEnemyAttack);
}

// The jump out of the bush: a second along the path, set on it each frame, the clips by the
// third, then HoldPosition.
TEST_F(BlackNinjaTest, JumpFromBushAlongThePath) {
    BlackNinja* b = WithPath(1);
    b->SetState(kEnemyAttack, true);
    ASSERT_EQ(b->attackFsm.GetState(), kBlackNinjaJumpFromBush);
    struct Step {
        float dt;
        const char* clip;
    } steps[] = {{0.2f, "ChargeEntry01"}, {0.2f, "ChargeLoop01"}, {0.3f, "ChargeExit01"}};
    float t = 0.0f;
    for (const Step& s : steps) {
        gUpdateTimeDelta = s.dt;
        t += s.dt;
        b->JumpFromBushUpdate();
        EXPECT_TRUE(Playing(b, s.clip)) << t;
        const OrnVector3 on = b->PathPoint(t);
        EXPECT_NEAR(b->movement.pos.z, on.z, 0.01f) << t;
    }
    gUpdateTimeDelta = 0.31f;
    b->JumpFromBushUpdate();
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaHoldPosition);
    EXPECT_EQ(b->pathProgress, 1.0f);
}

// Materialise and Despawn: ten puffs a burst, three a frame while the smoke lasts, the spin
// while it lasts and none after; the despawn restarts him hidden at his start with full hit
// points in Idle.
TEST_F(BlackNinjaTest, SmokeAppearAndVanish) {
    BlackNinja* b = NewBlack("alertReaction = 2\n", OrnVector3(100, 0, 100));
    b->SetState(kEnemyAttack, true);
    ASSERT_EQ(b->attackFsm.GetState(), kBlackNinjaMaterialise);
    EXPECT_EQ(smoke.made.size(), 10u);
    EXPECT_EQ(b->smokeTimer, 0.5f);
    for (auto& m : smoke.made) {
        EXPECT_EQ(m->d.alphaScale, 0.2f);
        EXPECT_EQ(m->d.velocity.x, 0.0f);
    }
    smoke.made.clear();
    Frame(0.25f);
    EXPECT_EQ(smoke.made.size(), 3u);
    EXPECT_EQ(smoke.made[0]->d.alphaScale, 0.1f);
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaMaterialise);
    Frame(0.25f); // the smoke runs out this frame
    EXPECT_EQ(b->smokeTimer, 0.0f);
    Frame(0.25f);
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaHoldPosition);
    EXPECT_EQ(b->movement.angVel.y, 0.0f);
    // Despawn: hurt and moved, he comes back whole and hidden.
    b->hitPoints = 1;
    b->SetPos(OrnVector3(900, 0, 900));
    b->movement.pos = OrnVector3(900, 0, 900);
    smoke.made.clear();
    b->attackFsm.SetState(b, kBlackNinjaDespawn, true);
    EXPECT_EQ(smoke.made.size(), 10u);
    EXPECT_EQ(b->speed, 0.0f);
    b->DespawnUpdate();
    EXPECT_NEAR(b->movement.angVel.y, 25.132742f, 1e-5f);
    gUpdateTimeDelta = 0.5f;
    b->DespawnUpdate();
    EXPECT_EQ(b->GetState(), kEnemyIdle);
    EXPECT_EQ(b->hitPoints, 2);
    EXPECT_EQ(b->movement.pos.x, 100.0f);
    EXPECT_EQ(b->movement.pos.z, 100.0f);
    EXPECT_FALSE(b->visible);
    EXPECT_EQ(b->holdTimer, 0.0f);
    EXPECT_EQ(b->lastIdle, -1);
    // Without a smoke system he appears all the same.
    gb.smokePuffParticleSystem = nullptr;
    b->SetState(kEnemyAttack, true);
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaMaterialise);
    EXPECT_TRUE(b->visible);
}

// The charge's exits in order.
TEST_F(BlackNinjaTest, ChargeExitsInOrder) {
    struct Case {
        float distance;
        bool sight;
        float fromHome;
        int sub;
    } cases[] = {
        {90, false, 4000, kBlackNinjaMelee},      {91, false, 0, kBlackNinjaHoldPosition},
        {1500, true, 0, kBlackNinjaHoldPosition}, {1499, true, 3000, kBlackNinjaDespawn},
        {1499, true, 2999, kBlackNinjaCharge},
    };
    for (const Case& c : cases) {
        BlackNinja* b = NewBlack("");
        Into(b, kBlackNinjaCharge);
        b->lineOfSight.hasMovementLOS = c.sight;
        b->distanceSqToTarget = c.distance * c.distance;
        b->distanceSqFromHome = c.fromHome * c.fromHome;
        b->ChargeUpdate();
        EXPECT_EQ(b->attackFsm.GetState(), c.sub) << c.distance << " " << c.fromHome;
        if (c.sub == kBlackNinjaCharge) {
            EXPECT_EQ(b->speed, 4000.0f);
        }
    }
}

// HoldPosition: a charge when all four conditions hold, the face-travel bit on; otherwise the
// hold timer runs down to the despawn. After a charge the timer keeps what was left, and the
// look-around heading stays in force.
TEST_F(BlackNinjaTest, HoldPositionChargesOrRunsDown) {
    struct Case {
        bool sight;
        float distance, fromHome;
        bool charges;
    } cases[] = {{true, 999, 0, true},
                 {false, 999, 0, false},
                 {true, 1000, 0, false},
                 {true, 999, 3000, false}};
    for (const Case& c : cases) {
        BlackNinja* b = NewBlack("");
        Into(b, kBlackNinjaHoldPosition);
        EXPECT_EQ(b->holdTimer, 15.0f);
        EXPECT_FALSE(b->FaceTravel());
        b->lineOfSight.hasMovementLOS = c.sight;
        b->distanceSqToTarget = c.distance * c.distance;
        b->distanceSqFromHome = c.fromHome * c.fromHome;
        gUpdateTimeDelta = 1.0f;
        b->HoldPositionUpdate();
        EXPECT_EQ(b->attackFsm.GetState(), c.charges ? kBlackNinjaCharge : kBlackNinjaHoldPosition)
            << c.distance;
        EXPECT_EQ(b->FaceTravel(), c.charges);
        EXPECT_EQ(b->holdTimer, c.charges ? 15.0f : 14.0f);
    }
    BlackNinja* b = NewBlack("");
    Into(b, kBlackNinjaHoldPosition);
    b->lineOfSight.hasMovementLOS = false;
    b->holdTimer = 0.5f;
    gUpdateTimeDelta = 0.5f;
    b->HoldPositionUpdate();
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaDespawn);
    // The charge leaves the hold timer running: the look-around heading is applied each frame.
    b = NewBlack("");
    Into(b, kBlackNinjaHoldPosition);
    b->holdTimer = 7.0f;
    b->lookHeading = 1.25f;
    b->attackFsm.SetState(b, kBlackNinjaCharge, true);
    HeroAt(OrnVector3(0, 0, 500));
    b->lineOfSight.from = nullptr;
    b->lineOfSight.hasMovementLOS = true;
    Frame();
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaCharge);
    EXPECT_EQ(b->holdTimer, 7.0f);
    EXPECT_EQ(b->movement.targetYaw, 1.25f);
}

// The idles of HoldPosition: idle 2 for 0, idle 3 for 1 and idle 1 otherwise of a draw of 7; 2
// and 3 never twice in a row, each with a new look-around heading.
TEST_F(BlackNinjaTest, HoldPositionIdles) {
    BlackNinja* b = NewBlack("");
    Into(b, kBlackNinjaHoldPosition);
    b->lineOfSight.hasMovementLOS = false;
    gUpdateTimeDelta = 0.01f;
    nRndSeed = SeedFor(1, 7);
    Done(b);
    b->HoldPositionUpdate();
    EXPECT_EQ(b->lastIdle, 2);
    EXPECT_TRUE(Playing(b, "Idle03"));
    const float heading = b->lookHeading;
    EXPECT_GE(heading, 0.0f);
    EXPECT_LT(heading, 6.2831855f);
    // The same draw again is drawn anew: never idle 3 twice running.
    nRndSeed = SeedFor(1, 7);
    Done(b);
    b->HoldPositionUpdate();
    EXPECT_NE(b->lastIdle, 2);
    nRndSeed = SeedFor(5, 7);
    Done(b);
    b->HoldPositionUpdate();
    EXPECT_EQ(b->lastIdle, 0);
    EXPECT_TRUE(Playing(b, "Idle01"));
}

// Melee's end: a hero out of reach is charged again, a near one swung at again, and with no
// one to attack he waits in AttackIdle; a hero right against him pushes him clear.
TEST_F(BlackNinjaTest, MeleeEndsAndPushesClear) {
    struct Case {
        float distance;
        bool target;
        int sub;
    } cases[] = {{91, true, kBlackNinjaCharge},
                 {90, true, kBlackNinjaMelee},
                 {90, false, kBlackNinjaAttackIdle}};
    for (const Case& c : cases) {
        BlackNinja* b = NewBlack("");
        Into(b, kBlackNinjaMelee);
        EXPECT_FALSE(b->FaceTravel());
        if (!c.target) b->targetChar = nullptr;
        b->distanceSqToTarget = c.distance * c.distance;
        Done(b);
        b->MeleeUpdate();
        EXPECT_EQ(b->attackFsm.GetState(), c.sub) << c.distance << " " << c.target;
        if (c.sub == kBlackNinjaCharge) {
            EXPECT_TRUE(b->FaceTravel());
        }
    }
    BlackNinja* b = NewBlack("");
    Into(b, kBlackNinjaMelee);
    HeroAt(OrnVector3(40, 0, 30));
    b->movement.vel = OrnVector3(0, 0, 0);
    NotDone(b);
    b->MeleeUpdate();
    EXPECT_EQ(b->movement.vel.x, -40.0f);
    EXPECT_EQ(b->movement.vel.z, -30.0f);
}

// Hits count only in Attack, Spin or gum: one light-gun hit kills him through Flinch; a push
// flinches him with "Flinch02" and moves him by its share; outside, the reply stays 2.
TEST_F(BlackNinjaTest, HitsOnlyWhileHeFights) {
    struct Case {
        const char* name;
        int state;
        int kind;
        int reply, super, hitPoints;
        bool variant;
        float vx;
    } cases[] = {
        {"beam in Idle", kEnemyIdle, kProjectileLightBeam, 2, kEnemyIdle, 2, false, 0.0f},
        {"beam in Alert", kEnemyAlert, kProjectileLightShot, 2, kEnemyAlert, 2, false, 0.0f},
        {"beam in Attack", kEnemyAttack, kProjectileLightBeam, 3, kEnemyDeath, 0, false, 0.0f},
        {"beam in Spin", kEnemySpin, kProjectileLightShot, 3, kEnemyDeath, 0, false, 0.0f},
        {"wind in Attack", kEnemyAttack, kProjectileWind, 2, kEnemyAttack, 2, true, 25.0f},
        {"blast in Attack", kEnemyAttack, kProjectileBlast, 2, kEnemyAttack, 2, true, 600.0f},
        {"wind in Idle", kEnemyIdle, kProjectileWind, 2, kEnemyIdle, 2, false, 0.0f},
        {"gum in Attack", kEnemyAttack, kProjectileGum, 3, kEnemyGummed, 2, false, 0.0f},
    };
    for (const Case& c : cases) {
        BlackNinja* b = NewBlack("");
        b->SetState(c.state, true);
        b->movement.vel = OrnVector3(0, 0, 0);
        EXPECT_EQ(Hit(b, c.kind, OrnVector3(1000, 0, 0)), c.reply) << c.name;
        EXPECT_EQ(b->GetState(), c.super) << c.name;
        EXPECT_EQ(b->hitPoints, c.hitPoints) << c.name;
        EXPECT_EQ(b->flinchVariant, c.variant) << c.name;
        EXPECT_NEAR(b->movement.vel.x, c.vx, 1e-3f) << c.name;
        if (c.variant) {
            EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaFlinch) << c.name;
            EXPECT_TRUE(Playing(b, "Flinch02")) << c.name;
            Done(b);
            b->FlinchUpdate();
            EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaHoldPosition) << c.name;
        }
    }
}

// The path run of a ninja hidden with reaction 0 after a restart: along the path at 300 a
// second, slowing within 80 of the point, then the charge.
TEST_F(BlackNinjaTest, RunToWaypoint) {
    BlackNinja* b = WithPath(0);
    Into(b, kBlackNinjaRunToWaypoint);
    EXPECT_TRUE(Playing(b, "Run01"));
    const float length = b->path->length;
    gUpdateTimeDelta = 0.1f;
    b->RunToWaypointUpdate();
    EXPECT_NEAR(b->pathProgress, 30.0f / length, 1e-5f);
    const OrnVector3 point = b->PathPoint(b->pathProgress);
    const float d = (point - b->GetPosition()).Magnitude();
    EXPECT_NEAR(b->speed, 4000.0f * std::fmin(d, 80.0f) / 80.0f, 0.1f);
    gUpdateTimeDelta = length / 300.0f;
    b->RunToWaypointUpdate();
    EXPECT_EQ(b->attackFsm.GetState(), kBlackNinjaCharge);
}

} // namespace
