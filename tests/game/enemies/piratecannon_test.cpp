// The pirate cannon: its type, the firing arc at its bounds, the watch-and-fire table, the
// barrel's return to rest, the volleys of balls fired in turn, the gunner climbing down near
// the hero, the empty cannon as a turret, and the types it needs missing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/pirate.h"
#include "game/enemies/piratecannon.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/vehicles/vehiclefixture.h"

namespace {

using vehicletest::ExpectNear;
using vehicletest::VehicleTest;

// The cannon's skeleton: the barrel's pivot 50 up, the muzzle 40 ahead of it (along -z) and
// 10 up, the gunner's place 80 behind the cannon.
const char* const kCannonAnim = "node z_root - 0 0 0\n"
                                "node z_PirateCannon_nossle z_root 0 50 0\n"
                                "node z_Cannon_Node z_PirateCannon_nossle 0 60 -40\n"
                                "node z_Pir_RealPos z_root 0 0 80\n"
                                "key z_root 0 0 0 0 0 0 0 1\n"
                                "key z_root 100 0 0 0 0 0 0 1\n";
const char* const kCannonScript = "mesh cannon\nskeleton cannon\n"
                                  "anim Idle01\n0-10\nanim Idle02\n0-10\nanim Idle03\n0-10\n"
                                  "anim Alert01\n0-10\n"
                                  "anim RangedEntry01\n0-20\nevent fire 10-11\n"
                                  "anim RangedLoop01\n0-20\nevent fire 10-11\n"
                                  "anim RangedExit01\n0-10\n"
                                  "anim Dismount01\n0-30\n";
const char* const kCannonTypes = "[PirateCannon]\nalias = CLS_PirateCannon\nBadFile = cannon\n"
                                 "Type = dynamic\n";
const char* const kCrewTypes = "[Pirate01]\nalias = CLS_Pirate\nType = dynamic\n"
                               "[WaterCannonBall]\nalias = CLS_WaterCannonBall\nModel = clamp\n"
                               "Type = dynamic\n";

class PirateCannonTest : public VehicleTest {
  protected:
    // A cannon at the origin facing -z, with its gunner's and balls' types unless `crew` is
    // false; the hero at a point, or none.
    PirateCannon* Cannon(bool crew = true, bool withHero = true,
                         const OrnVector3& heroAt = OrnVector3(0, 0, -3000)) {
        AddAnim("cannon", kCannonAnim);
        AddModel("cannon", std::string("node z_root 0 0 0\n") +
                               UnitQuads({"m_prop_Cannon_Pirate", "m_Pir_Gunner", "C_base"}));
        Add("cannon.bad", kCannonScript);
        StartGuns();
        if (withHero) PlaceHero(heroAt);
        LoadGuns("[PirateCannon]\n{\nID = 1\n}\n",
                 std::string(kCannonTypes) + (crew ? kCrewTypes : ""));
        PirateCannon* c = PropAs<PirateCannon>(1);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static void End(PirateCannon* c) { c->animScript->current.state |= kAnimStateEnded; }
    static bool Playing(PirateCannon* c, const char* name) {
        return c->animScript && c->animScript->current.anim &&
               c->animScript->current.anim == c->animScript->GetAnim(name);
    }
};

TEST_F(PirateCannonTest, TypeAndLoadWithoutAHero) {
    // The cannon is made before any hero: its target stays unset, nothing is read.
    PirateCannon* c = Cannon(true, false);
    ASSERT_NE(c, nullptr);
    const PirateCannonDescriptor* t = c->Type();
    EXPECT_EQ(t->firingRangeSq, 1440000.0f);
    EXPECT_EQ(t->tooCloseRangeSq, 160000.0f);
    EXPECT_EQ(t->maxPitch, 0.5235988f);
    EXPECT_EQ(t->minPitch, -0.3490658f);
    EXPECT_EQ(t->maxYaw, 1.0471976f);
    EXPECT_EQ(t->minYaw, -1.0471976f);
    EXPECT_GE(c->TurretNode(), 0);
    EXPECT_GE(c->TargetNode(), 0);
    EXPECT_GE(t->gunnerNode, 0);
    EXPECT_TRUE(c->manned);
    EXPECT_EQ(c->fsm.GetState(), kTurretMounted);
    EXPECT_EQ(c->targetPos, nullptr);
    ASSERT_NE(c->cannonPirate, nullptr);
    EXPECT_TRUE(c->cannonPirate->groupMask & kGroupDisabled);
    for (WaterCannonBall* b : c->cannonBalls)
        EXPECT_NE(b, nullptr);
    c->Update(); // still no hero
    EXPECT_EQ(c->targetPos, nullptr);
}

// The aim point (60 above the target) within the limits, bounds included.
TEST_F(PirateCannonTest, FiringArcAtItsBounds) {
    PirateCannon* c = Cannon();
    ASSERT_NE(c, nullptr);
    OrnVector3 target;
    c->targetPos = &target;
    const float r = 1000.0f;
    struct Case {
        float yaw, pitch;
        bool in;
    } cases[] = {{0.0f, 0.0f, true},       {1.04f, 0.0f, true},   {1.06f, 0.0f, false},
                 {-1.04f, 0.0f, true},     {-1.06f, 0.0f, false}, {0.0f, 0.52f, true},
                 {0.0f, 0.53f, false},     {0.0f, -0.34f, true},  {0.0f, -0.36f, false},
                 {3.1415927f, 0.0f, false}};
    for (const Case& k : cases) {
        // From the pivot (0, 50, 0): yaw from -z toward +x; a positive pitch aims down.
        const OrnVector3 dir(std::sin(k.yaw) * std::cos(k.pitch), -std::sin(k.pitch),
                             -std::cos(k.yaw) * std::cos(k.pitch));
        target = OrnVector3(0, 50, 0) + dir * r - OrnVector3(0, 60.000004f, 0);
        EXPECT_EQ(c->IsHeroInFiringArc(), k.in) << k.yaw << " " << k.pitch;
    }
}

// The watch-and-fire table at the end of a clip, near (within 1200) and far.
TEST_F(PirateCannonTest, VolleyTable) {
    struct Case {
        int step;
        bool near;
        int nextStep;
        int state;
        const char* clip; // started, or none
    } cases[] = {
        {0, true, 2, kTurretMounted, nullptr},        {0, false, 1, kTurretMounted, "Idle"},
        {1, true, 2, kTurretMounted, nullptr},        {1, false, 2, kTurretMounted, "Alert01"},
        {2, true, 3, kTurretFiring, "RangedEntry01"}, {2, false, 3, kTurretFiring, "RangedEntry01"},
        {3, true, 2, kTurretMounted, nullptr},        {3, false, 0, kTurretMounted, nullptr},
        {4, true, 2, kTurretMounted, nullptr},        {4, false, 0, kTurretMounted, nullptr},
    };
    PirateCannon* c = Cannon();
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
        c->fsm.SetState(c, kTurretMounted, true);
        c->animScript->SetAnim(nullptr, 1.0f, 0.0f, 0);
        const OrnAnim* before = c->animScript->current.anim;
        c->volleyStep = k.step;
        c->NextVolleyStep(k.near ? 1200.0f * 1200.0f : 1201.0f * 1201.0f);
        EXPECT_EQ(c->volleyStep, k.nextStep) << k.step << " near " << k.near;
        EXPECT_EQ(c->fsm.GetState(), k.state) << k.step << " near " << k.near;
        const OrnAnim* now = c->animScript->current.anim;
        if (!k.clip) {
            EXPECT_EQ(now, before) << k.step << " near " << k.near;
        } else {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(std::string(now->name).find(k.clip), 0u) << now->name;
        }
        if (k.state == kTurretFiring) {
            EXPECT_EQ(c->fireTimer, 3.0f);
        }
        // Far from the hero the barrel does not follow him.
        if (!k.near) {
            EXPECT_FALSE(c->aiming);
        }
    }
}

// Back to rest: twice by min(0.5 k dt, 1); a change of at most 0.01 lands on the rest.
TEST(PirateCannonRest, EasesAndSnaps) {
    const float dt = 1.0f / 60.0f;
    struct Case {
        float angle, rest, k, result;
    } cases[] = {
        {1.0f, 0.0f, 4.0f, 1.0f * (1 - 2.0f / 60) * (1 - 2.0f / 60)},
        {1.0f, 0.0f, 2.0f, 1.0f * (1 - 1.0f / 60) * (1 - 1.0f / 60)},
        {0.1f, 0.0f, 2.0f, 0.0f}, // 0.0033 this frame: snapped
        {-0.5f, 0.2f, 4.0f, 0.2f + (-0.7f) * (1 - 2.0f / 60) * (1 - 2.0f / 60)},
        {0.3f, 0.3f, 4.0f, 0.3f},
    };
    for (const Case& c : cases) {
        const float once = c.angle + (c.rest - c.angle) * std::fmin(0.5f * c.k * dt, 1.0f);
        const float twice = once + (c.rest - once) * std::fmin(0.5f * c.k * dt, 1.0f);
        const float expected = std::fabs(twice - c.angle) <= 0.01f ? c.rest : twice;
        const float got = PirateCannon_ToRest(c.angle, c.rest, c.k, dt);
        EXPECT_FLOAT_EQ(got, expected) << c.angle << " rate " << c.k;
        if (c.result == c.rest) {
            EXPECT_EQ(got, c.rest) << c.angle << " rate " << c.k;
        }
    }
    // A long frame moves all the way.
    EXPECT_EQ(PirateCannon_ToRest(2.0f, 0.5f, 4.0f, 1.0f), 0.5f);
}

// The fire event launches the balls in turn from 50 along the muzzle at 1600; while all three
// fly a fourth shot is lost.
TEST_F(PirateCannonTest, FireEventLaunchesBallsInTurn) {
    PirateCannon* c = Cannon();
    ASSERT_NE(c, nullptr);
    c->volleyStep = 2;
    c->fsm.SetState(c, kTurretFiring, true);
    const OrnVector3 muzzle = c->GetTargetNodePos();
    const OrnVector3 dir = c->GetTargetNodeDir();
    ExpectNear(muzzle, OrnVector3(0, 60, -40), "the muzzle node");
    for (int shot = 0; shot < 4; shot++) {
        c->animScript->eventMask = 1;
        c->Update_Firing();
        const int ball = shot % 3;
        EXPECT_EQ(c->nextBall, (shot + 1) % 3);
        WaterCannonBall* b = c->cannonBalls[ball];
        EXPECT_EQ(b->state, kBallLaunched) << shot;
        if (shot < 3) {
            ExpectNear(OrnVector3(b->position.x, b->position.y, b->position.z),
                       muzzle + dir * 50.0f, "from 50 along the muzzle");
            ExpectNear(OrnVector3(b->velocity.x, b->velocity.y, b->velocity.z), dir * 1600.0f,
                       "at 1600");
            b->position.x += 123.0f; // where it flies to meanwhile
        } else {
            EXPECT_NEAR(b->position.x, muzzle.x + dir.x * 50.0f + 123.0f, 1e-3f)
                << "the fourth shot is lost";
        }
    }
}

// The hero within 400: the barrel returns to rest, "Dismount01" plays, and at its end the
// gunner appears at his node as a pirate blending into the fight; the empty cannon is Idle,
// draws only the cannon and can be mounted as a turret.
TEST_F(PirateCannonTest, GunnerClimbsDownNearTheHero) {
    PirateCannon* c = Cannon(true, true, OrnVector3(0, 0, -3000));
    ASSERT_NE(c, nullptr);
    c->Update();
    // The barrel turned away from rest, as tracking left it.
    c->SetTurretPY(0.3f, 0.4f);
    MoveHero(OrnVector3(0, 0, -399));
    c->Update();
    EXPECT_TRUE(c->leaving);
    EXPECT_FALSE(c->aiming);
    int frames = 0;
    while (!Playing(c, "Dismount01") && frames < 600) {
        c->Update();
        frames++;
    }
    ASSERT_TRUE(Playing(c, "Dismount01"));
    EXPECT_TRUE(c->AtRest());
    EXPECT_TRUE(c->cannonPirate->groupMask & kGroupDisabled) << "not before the clip ends";
    End(c);
    c->Update_Mounted();
    EXPECT_FALSE(c->manned);
    EXPECT_EQ(c->fsm.GetState(), kTurretIdle);
    Pirate* p = c->cannonPirate;
    EXPECT_FALSE(p->groupMask & kGroupDisabled);
    EXPECT_NEAR(p->movement.pos.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p->movement.pos.z, 80.0f, 1e-3f) << "at the gunner's node";
    EXPECT_EQ(p->movement.startPos.z, 80.0f);
    EXPECT_EQ(p->GetState(), kEnemyAttack);
    EXPECT_EQ(p->attackFsm.GetState(), kPirateBlendFromCannon);
    // Unmanned: only the cannon itself is drawn, and 11 mans it as a turret.
    c->Draw();
    EXPECT_TRUE(c->model->IsSubObjectEnabled(c->model->GetSubObjectIndex("m_prop_Cannon_Pirate")));
    EXPECT_FALSE(c->model->IsSubObjectEnabled(c->model->GetSubObjectIndex("m_Pir_Gunner")));
    Send(c, kMsgEnterMountable);
    EXPECT_EQ(c->fsm.GetState(), kTurretMounted);
    const float yaw = c->yaw;
    pad.stickX = 1.0f;
    c->Update();
    EXPECT_NE(c->yaw, yaw) << "the pad turns the empty cannon";
    EXPECT_FALSE(c->manned) << "the pirate does not return";
}

// Without the gunner's and the balls' types the cannon keeps none, warns, and its volleys and
// dismount skip what needs them.
TEST_F(PirateCannonTest, MissingCrewTypes) {
    PirateCannon* c = Cannon(false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cannonPirate, nullptr);
    for (WaterCannonBall* b : c->cannonBalls)
        EXPECT_EQ(b, nullptr);
    EXPECT_NE(loadPrinted.find("\"Pirate01\""), std::string::npos) << loadPrinted;
    c->fsm.SetState(c, kTurretFiring, true);
    c->animScript->eventMask = 1;
    c->Update_Firing();
    c->fsm.SetState(c, kTurretMounted, true);
    c->Dismount();
    EXPECT_FALSE(c->manned);
    EXPECT_EQ(c->fsm.GetState(), kTurretIdle);
}

} // namespace
