// The pirate: choosing the next attack, the charge's clips, his answers to the gadgets by
// kind, side, fish, charge and gum, the hand-over from the cannon, the swing's claim on the
// hero's contact test, the parrot on his shoulder and its launch, and his tuning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "tests/game/enemies/piratefixture.h"

namespace {

using piratetest::PirateTest;
using piratetest::RecordingParrot;

const OrnAnim* Anim(Enemy* e, const char* name) {
    return e->animScript.GetAnim(name);
}
bool Playing(Enemy* e, const char* name) {
    return e->animScript.current.anim && e->animScript.current.anim == Anim(e, name);
}

TEST_F(PirateTest, TypeTuning) {
    Pirate* p = NewPirate();
    const PirateDescriptor* t = p->Type();
    EXPECT_EQ(t->hitPoints, 2);
    EXPECT_EQ(t->alertDistanceSq, 1210000.0f);
    EXPECT_EQ(t->standDownDistanceSq, 1440000.0f);
    EXPECT_EQ(t->attackDistanceSq, 1102500.0f);
    EXPECT_EQ(t->homeDistanceSq, 5760000.0f);
    EXPECT_EQ(t->walkSpeed, 900.0f);
    EXPECT_EQ(t->runSpeed, 1800.0f);
    EXPECT_EQ(t->anims.flinch, Anim(p, "AttackIdle02"));
    EXPECT_NE(t->birdLaunch, nullptr);
    EXPECT_EQ(p->hitPoints, 2);
    EXPECT_TRUE(p->fishDrawn);
    EXPECT_EQ(p->attackFsm.GetState(), kPirateAttackIdle);
}

// The next attack by the parrot, both lines of sight and the distance; the index advances
// only when a choice is made, and a pattern value of 2 is never read.
TEST_F(PirateTest, DoNextAttackTable) {
    struct Case {
        bool parrot;
        bool ranged, movement;
        float distance;
        int sub;
        bool advances;
    } cases[] = {
        {true, true, true, 1050.0f, kPirateParrot, true},
        {true, true, true, 1051.0f, kPirateBlock, false}, // nothing changes
        {false, true, true, 200.0f, kPirateMelee, true},
        {false, true, true, 201.0f, kPirateCharge, true},
        {false, true, true, 1000.0f, kPirateCharge, true},
        {false, true, true, 1001.0f, kPirateAttackIdle, true},
        {false, false, true, 100.0f, kPirateAttackIdle, false},
        {false, true, false, 100.0f, kPirateAttackIdle, false},
    };
    for (const Case& c : cases) {
        Pirate* p = NewPirate(OrnVector3(0, 0, 0), c.parrot);
        p->attackFsm.SetState(p, kPirateBlock, true);
        p->lineOfSight.hasRangedLOS = c.ranged;
        p->lineOfSight.hasMovementLOS = c.movement;
        p->distanceSqToTarget = c.distance * c.distance;
        p->attackIndex = 1;
        p->DoNextAttack();
        EXPECT_EQ(p->attackFsm.GetState(), c.sub) << c.distance << " parrot " << c.parrot;
        EXPECT_EQ(p->attackIndex, c.advances ? 2 : 1) << c.distance;
    }
    // The pattern: the index runs 0 to 4 and back to 0, never onto the end value.
    Pirate* p = NewPirate();
    std::vector<int> seen;
    for (int i = 0; i < 7; i++) {
        p->IncrementAttackIndex();
        seen.push_back(p->attackIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1, 2}));
    // Nobody to attack: AttackIdle.
    p->attackFsm.SetState(p, kPirateBlock, true);
    p->targetChar = nullptr;
    p->DoNextAttack();
    EXPECT_EQ(p->attackFsm.GetState(), kPirateAttackIdle);
}

// The charge: entry, loop at 3600, exit near the hero or far from home; a wall of a prop under
// way crashes it; the end of the exit chooses again.
TEST_F(PirateTest, ChargeChain) {
    NyxProp wall{};
    for (bool propWall : {false, true}) {
        Pirate* p = NewPirate();
        p->attackFsm.SetState(p, kPirateCharge, true);
        ASSERT_TRUE(Playing(p, "ChargeEntry01"));
        auto end = [&] {
            p->movement.ground = &p->movement.groundResult;
            p->movement.wallProp = propWall ? &wall : nullptr;
            p->distanceSqToTarget = 900.0f * 900.0f;
            Done(p->animScript);
            p->Update_Charge();
        };
        end();
        if (propWall) {
            EXPECT_TRUE(Playing(p, "ChargeCrash01"));
            EXPECT_EQ(p->speed, 0.0f);
            continue;
        }
        EXPECT_TRUE(Playing(p, "ChargeLoop01"));
        EXPECT_EQ(p->speed, 3600.0f);
        end(); // far from the hero and near home: the loop runs on
        EXPECT_TRUE(Playing(p, "ChargeLoop01"));
        p->distanceSqHomeToTarget = 2401.0f * 2401.0f;
        end();
        EXPECT_TRUE(Playing(p, "ChargeExit01"));
        EXPECT_EQ(p->speed, 0.0f);
        p->lineOfSight.hasRangedLOS = p->lineOfSight.hasMovementLOS = true;
        p->attackIndex = 0;
        end();
        EXPECT_EQ(p->attackFsm.GetState(), kPirateCharge) << "chosen again: 900 away";
        EXPECT_EQ(p->attackIndex, 1);
    }
    // Near the hero the loop ends at once.
    Pirate* p = NewPirate();
    p->attackFsm.SetState(p, kPirateCharge, true);
    p->PlayAnim(p->Type()->chargeLoop, 0.1f);
    p->distanceSqToTarget = 400.0f * 400.0f;
    Done(p->animScript);
    p->Update_Charge();
    EXPECT_TRUE(Playing(p, "ChargeExit01"));
}

// His answers by kind, side, fish, charge and gum.
TEST_F(PirateTest, HitTable) {
    enum Side { kFront, kBehind };
    struct Case {
        const char* name;
        int kind;
        Side side;
        bool fish;
        const char* playing; // the clip he is in, or none
        bool gummed;
        int reply;
        int hitPoints;
        int super; // -1: not checked
        int sub;   // -1: not checked
    } cases[] = {
        {"parry", 0, kFront, true, nullptr, false, 1, 2, kEnemyAttack, kPirateBlock},
        {"no fish", 0, kFront, false, nullptr, false, 3, 1, kEnemyFlinch, -1},
        {"charge loop", 0, kFront, true, "ChargeLoop01", false, 3, 1, kEnemyFlinch, -1},
        {"charge exit", 0, kFront, true, "ChargeExit01", false, 3, 1, kEnemyFlinch, -1},
        {"crashed", 0, kFront, true, "ChargeCrash01", false, 2, 2, kEnemyAttack, -1},
        {"gummed", 0, kFront, true, nullptr, true, 3, 1, kEnemyFlinch, -1},
        {"behind", 0, kBehind, true, nullptr, false, 3, 1, kEnemyFlinch, -1},
        {"shot", 1, kFront, true, nullptr, false, 3, 0, kEnemyDeath, -1},
        {"shot from behind", 1, kBehind, true, "ChargeLoop01", false, 3, 0, kEnemyDeath, -1},
        {"shot while crashed", 1, kFront, true, "ChargeCrash01", false, 2, 2, kEnemyAttack, -1},
        {"magnetic", 2, kFront, false, nullptr, false, 1, 2, kEnemyAttack, -1},
        {"warp", 3, kFront, true, nullptr, false, 3, 2, kEnemySpin, -1},
    };
    for (const Case& c : cases) {
        Pirate* p = NewPirate();
        p->SetState(kEnemyAttack, true);
        p->attackFsm.SetState(p, kPirateAttackIdle, true);
        p->fishDrawn = c.fish;
        if (c.playing) p->PlayAnim(p->animScript.GetAnim(c.playing), 0.1f);
        if (c.gummed) p->gum.off = false, p->gum.endTime = 1e9f;
        // The hero stands at +z: facing him is yaw pi.
        p->movement.targetYaw = c.side == kFront ? 3.1415927f : 0.0f;
        p->distanceSqToTarget = 1500.0f * 1500.0f;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        hit.velocity = OrnVector3(0, 0, 0);
        p->Message(&hit);
        EXPECT_EQ(hit.handled, c.reply) << c.name;
        EXPECT_EQ(p->hitPoints, c.hitPoints) << c.name;
        if (c.super >= 0) {
            EXPECT_EQ(p->GetState(), c.super) << c.name;
        }
        if (c.sub >= 0) {
            EXPECT_EQ(p->attackFsm.GetState(), c.sub) << c.name;
        }
        const bool crashAfter = c.kind == 0 && c.reply == 3 && c.hitPoints > 0 && c.side == kFront;
        if (crashAfter) {
            EXPECT_TRUE(Playing(p, "ChargeCrash01")) << c.name;
        }
    }
}

// The beam's push: 0.18 of its speed, each flat component clamped to 200, backward along his
// Z axis, and only when the hero is more than 100 away; the magnetic ray never pushes.
TEST_F(PirateTest, BeamPushIsClamped) {
    struct Case {
        int kind;
        OrnVector3 velocity;
        float distance;
        float push;
    } cases[] = {
        {0, OrnVector3(1000, 0, 0), 1500.0f, 180.0f},
        {0, OrnVector3(5000, 900, 0), 1500.0f, 200.0f},
        {0, OrnVector3(-5000, 0, 5000), 1500.0f, std::sqrt(80000.0f)},
        {0, OrnVector3(5000, 0, 0), 100.0f, 0.0f},
        {2, OrnVector3(5000, 0, 0), 1500.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Pirate* p = NewPirate();
        p->movement.targetYaw = 0.0f; // from behind: no parry
        p->distanceSqToTarget = c.distance * c.distance;
        p->movement.vel = OrnVector3(0, 0, 0);
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        hit.velocity = c.velocity;
        p->HandleProjectileCollision(&hit);
        EXPECT_NEAR(p->movement.vel.z, c.push, 0.01f) << c.velocity.x << " at " << c.distance;
        EXPECT_EQ(p->movement.vel.x, 0.0f);
    }
}

// The cannon hands his gunner over: he blends from the cannon pose into Idle.
TEST_F(PirateTest, ReleasedFromTheCannon) {
    Pirate* p = NewPirate();
    OrnMessage release{};
    release.id = kMsgPirateReleased;
    p->Message(&release);
    EXPECT_EQ(p->GetState(), kEnemyAttack);
    EXPECT_EQ(p->attackFsm.GetState(), kPirateBlendFromCannon);
    EXPECT_TRUE(Playing(p, "FromCannonPirate01"));
    p->Update_BlendFromCannonPirate();
    EXPECT_EQ(p->GetState(), kEnemyAttack) << "not before the clip ends";
    Done(p->animScript);
    p->Update_BlendFromCannonPirate();
    EXPECT_EQ(p->GetState(), kEnemyIdle);
}

// The swing claims the hero's contact test within 200, only in Melee with a swing playing.
TEST_F(PirateTest, SwingClaimsTheContact) {
    struct Case {
        int sub;
        const char* clip;
        float distance;
        u32 claimed;
    } cases[] = {
        {kPirateMelee, "Melee01", 200.0f, 1}, {kPirateMelee, "Melee02", 150.0f, 1},
        {kPirateMelee, "Melee01", 201.0f, 0}, {kPirateMelee, "AttackIdle01", 100.0f, 0},
        {kPirateBlock, "Melee01", 100.0f, 0},
    };
    for (const Case& c : cases) {
        Pirate* p = NewPirate();
        p->SetState(kEnemyAttack, true);
        p->attackFsm.SetState(p, c.sub, true);
        p->PlayAnim(p->animScript.GetAnim(c.clip), 0.1f);
        p->distanceSqToTarget = c.distance * c.distance;
        EXPECT_EQ(Contact(p, OrnVector3(0, 0, c.distance)), c.claimed)
            << c.clip << " at " << c.distance;
    }
}

// Met alone he is type 56, with a parrot 58; without a parrot he never sends it and always
// shows his fish.
TEST_F(PirateTest, EncounterAndNoParrot) {
    for (bool withParrot : {false, true}) {
        gb.gameStateData.SetEnemyEncountered(56, false);
        gb.gameStateData.SetEnemyEncountered(58, false);
        Pirate* p = NewPirate(OrnVector3(0, 0, 0), withParrot);
        p->SetState(kEnemyAlert, true);
        EXPECT_EQ(gb.gameStateData.GetEnemyEncountered(56), !withParrot);
        EXPECT_EQ(gb.gameStateData.GetEnemyEncountered(58), withParrot);
        EXPECT_EQ(Playing(p, "BirdAttackIdle01"), withParrot);
    }
    Pirate* p = NewPirate();
    p->lineOfSight.hasRangedLOS = p->lineOfSight.hasMovementLOS = true;
    for (float d : {100.0f, 500.0f, 1050.0f, 2000.0f}) {
        p->distanceSqToTarget = d * d;
        p->DoNextAttack();
        EXPECT_NE(p->attackFsm.GetState(), kPirateParrot) << d;
    }
    for (int i = 0; i < 30; i++)
        Frame();
    EXPECT_TRUE(p->fishDrawn);
    EXPECT_TRUE(hand.Shown("m_Pir_Fish"));
}

// With a parrot on his shoulder the fish is hidden and the parrot sits at the shoulder node.
// In the Parrot sub-state, 67 goes to it every frame from frame 1430 of the launch clip on;
// once launched, the end of his clip shows the fish and plays "Alert01".
TEST_F(PirateTest, ParrotLaunchAtFrame1430) {
    Pirate* p = NewPirate(OrnVector3(0, 0, 0), true);
    RecordingParrot* parrot = static_cast<RecordingParrot*>(p->parrot);
    Frame();
    EXPECT_FALSE(hand.Shown("m_Pir_Fish"));
    EXPECT_TRUE(hand.Shown("m_Pir_Body"));
    const OrnVector3 shoulder = parrot->movement.pos;
    EXPECT_NEAR(shoulder.x, 20.0f, 0.01f);
    EXPECT_NEAR(shoulder.y, 160.0f, 0.01f);
    ASSERT_NE(parrot->targetPos, nullptr);
    EXPECT_EQ(parrot->targetPos, &hero.movement.pos);

    p->attackFsm.SetState(p, kPirateParrot, true);
    ASSERT_TRUE(Playing(p, "BirdLaunch01"));
    int sent = 0;
    for (int frame : {1420, 1429, 1430, 1431, 1445}) {
        p->animScript.SetCurrentFrame(float(frame), true);
        p->Update_Parrot();
        if (frame >= 1430) sent++;
        EXPECT_EQ(int(parrot->ids.size()), sent) << frame;
    }
    for (int id : parrot->ids)
        EXPECT_EQ(id, kMsgParrotLaunch);
    EXPECT_TRUE(p->parrotLaunched);
    // The launch clip ends: the fish is drawn.
    Done(p->animScript);
    p->Update();
    EXPECT_TRUE(p->fishDrawn);
    EXPECT_TRUE(hand.Shown("m_Pir_Fish"));
}

// Hits and death send a parrot still on the shoulder away once.
TEST_F(PirateTest, HitOrDeathLaunchesTheParrot) {
    for (int kind : {0, 1}) {
        Pirate* p = NewPirate(OrnVector3(0, 0, 0), true);
        RecordingParrot* parrot = static_cast<RecordingParrot*>(p->parrot);
        p->movement.targetYaw = 3.1415927f;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        p->Message(&hit);
        EXPECT_TRUE(p->parrotLaunched) << kind;
        EXPECT_EQ(parrot->ids, std::vector<int>{kMsgParrotLaunch}) << kind;
    }
}

// "bHasParrot" that is not a bool keeps false with a warning; a pirate with a parrot whose
// type has no parrot class keeps none and draws his fish.
TEST_F(PirateTest, ParrotKeyAndMissingType) {
    struct Case {
        const char* text;
        bool on;
    } cases[] = {{"bHasParrot = 1\n", true},
                 {"bHasParrot = true\n", true},
                 {"bHasParrot = 0\n", false},
                 {"bHasParrot = parrot\n", false},
                 {"bHasParrot = \n", false}};
    for (const Case& c : cases) {
        Pirate* p = MakePirate<Pirate>(&pirateType, OrnVector3(0, 0, 0));
        OrnIni ini{};
        ini.ParseData(c.text, int(strlen(c.text)), 0);
        OrnIniLine* line = ini.GetFirstLine();
        if (line) {
            EXPECT_TRUE(p->LoadLine(line)) << c.text;
        }
        ini.Deinit();
        EXPECT_EQ(p->hasParrot, c.on) << c.text;
        Load(p);
        // No scene here: the parrot type cannot be made.
        EXPECT_EQ(p->parrot, nullptr);
        EXPECT_TRUE(p->fishDrawn) << c.text;
        EXPECT_FALSE(p->ParrotOnShoulder());
    }
}

} // namespace
