// The laboratory robots: their tuning, shadow tables and cutscene registrations, the attack
// choice of each at its bounds, the charge's walk, run and crash, the turn band and the push
// away from a target inside them, their answers to the gadgets, the engine loop while
// charging, the swing's claim on the hero's contact test, and the science robot's two deaths.
#include <gtest/gtest.h>

#include <cstring>

#include "game/cutscene/trelliplayer.h"
#include "game/enemies/laserbolt.h"
#include "game/enemies/sciencebot.h"
#include "game/enemies/securitybot.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shadownodes.h"
#include "tests/game/enemies/enemyfixture.h"

namespace robottest {

// Both robots' clips, short, none looping.
const char* RobotScript() {
    return "mesh robot\nskeleton robot\n"
           "anim Idle01\n0-10\ncycle loop\n"
           "anim AttackIdle01\n0-10\n"
           "anim Walk01\n0-10\n"
           "anim Run01\n0-10\n"
           "anim LeftTurn01\n0-10\n"
           "anim TurnLeft01\n0-10\n"
           "anim Flinch02\n0-10\n"
           "anim Flinch\n0-10\n"
           "anim Melee01\n0-10\n"
           "anim Melee02\n0-10\n"
           "anim RangedEntry\n0-10\n"
           "anim RangedLoop\n0-10\n"
           "anim RangedExit\n0-10\n"
           "anim Death\n0-10\n"
           "anim FallFlinch01\n0-10\n"
           "anim SpinFlinch01\n0-10\n"
           "anim FallDeath01\n0-10\n"
           "anim FallDeathIdle02\n0-10\n"
           "anim SpinDeath01\n0-10\n"
           "anim SpinDeathIdle01\n0-10\n"
           "anim attack01\n0-10\n";
}

u32 Bits(float f) {
    u32 b;
    memcpy(&b, &f, sizeof(b));
    return b;
}

struct RobotTest : enemytest::EnemyTest {
    SecurityBotDescriptor securityType{};
    ScienceBotDescriptor scienceType{};
    EnemyDescriptor* loaded[2] = {nullptr, nullptr};

    void SetUp() override {
        EnemyTest::SetUp();
        NyxTrelliPlayer::InitDropShadowList(40);
    }
    void TearDown() override {
        Retire();
        made = false;
        for (EnemyDescriptor* t : loaded)
            if (t) {
                t->animScript = nullptr;
                t->Deinit();
            }
        NyxTrelliPlayer::DeinitDropShadowList();
        EnemyTest::TearDown();
    }
    template <typename T> T* Robot(EnemyDescriptor* t, int slot) {
        if (!loaded[slot]) {
            t->Init();
            t->name = const_cast<char*>(slot == 0 ? "SecurityBot" : "ScienceBot");
            if (!tpl.data) MakeScript(RobotScript());
            t->animScript = &script;
            t->LoadDone();
            loaded[slot] = t;
        }
        T* r = new T();
        MakeInto(t, r);
        return r;
    }
    void MakeInto(EnemyDescriptor* t, Enemy* r) {
        Retire();
        enemy = r;
        r->descriptor = t;
        r->Init();
        body = Model{};
        body.placement.SetIdentity();
        r->model = &body;
        r->matrix = &body.placement;
        r->animScript.scriptTemplate = t->animScript->scriptTemplate;
        r->movement.startPos = OrnVector3(0, 0, 0);
        r->LoadDone();
        r->Resolve();
        made = true;
    }
    SecurityBot* Security() { return Robot<SecurityBot>(&securityType, 0); }
    ScienceBot* Science() { return Robot<ScienceBot>(&scienceType, 1); }
    LabRobot* Make(bool security) {
        return security ? static_cast<LabRobot*>(Security()) : static_cast<LabRobot*>(Science());
    }
    static bool Playing(Enemy* e, const char* name) {
        return e->animScript.current.anim &&
               e->animScript.current.anim == e->animScript.GetAnim(name);
    }
    static void Sight(Enemy* e, bool los, float distance) {
        e->lineOfSight.hasMovementLOS = los;
        e->lineOfSight.hasRangedLOS = los;
        e->distanceSqToTarget = distance * distance;
    }
    static int Hit(Enemy* e, int kind) {
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        m.handled = kProjectileNotHandled;
        e->Message(&m);
        return m.handled;
    }
};

TEST_F(RobotTest, TuningShadowsAndRegistrations) {
    struct Case {
        bool security;
        float alert, standDown, attack, home;
        const char* flinch;
    } cases[] = {
        {true, 1440000.0f, 1690000.0f, 1000000.0f, 5760000.0f, "Flinch02"},
        {false, 250000.0f, 490000.0f, 250000.0f, 4000000.0f, "FallFlinch01"},
    };
    for (const Case& c : cases) {
        LabRobot* r = Make(c.security);
        const EnemyDescriptor* t = r->Descriptor();
        EXPECT_EQ(t->hitPoints, 2);
        EXPECT_EQ(t->alertDistanceSq, c.alert);
        EXPECT_EQ(t->standDownDistanceSq, c.standDown);
        EXPECT_EQ(t->attackDistanceSq, c.attack);
        EXPECT_EQ(t->homeDistanceSq, c.home);
        EXPECT_EQ(t->walkSpeed, 600.0f);
        EXPECT_EQ(t->runSpeed, 1200.0f);
        EXPECT_EQ(t->collisionShape, kEnemyShapeCapsule);
        EXPECT_EQ(t->collisionRadius, 40.0f);
        EXPECT_EQ(t->collisionHeight, 150.0f);
        EXPECT_EQ(t->anims.flinch, r->animScript.GetAnim(c.flinch));
        EXPECT_EQ(r->hitPoints, 2);
        EXPECT_EQ(r->attackFsm.GetState(), kLabRobotAttackIdle);
        // The shadow rows, bit for bit: the arms' 30.000002 is not 30.
        const DropShadowNode* s = t->shadowTable;
        ASSERT_EQ(s, c.security ? gSecurityBotStaticShadowNodes : gScienceBotStaticShadowNodes);
        EXPECT_STREQ(s[0].nodeName, "Body");
        EXPECT_EQ(s[0].size, 40.0f);
        EXPECT_STREQ(s[1].nodeName, c.security ? "Forearm_L" : "hand_L");
        EXPECT_STREQ(s[2].nodeName, c.security ? "Forearm_R" : "hand_R");
        for (int i = 1; i < 3; i++) {
            EXPECT_EQ(Bits(s[i].size), 0x41F00001u) << i;
            EXPECT_EQ(s[i].alpha, 0.3f);
        }
        EXPECT_EQ(s[3].nodeName, nullptr);
    }
    // Only the security robot's type registers, "Guard1" then "Guard2", with its own table.
    ASSERT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 2);
    EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[0].name, "Guard1");
    EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[1].name, "Guard2");
    EXPECT_EQ(NyxTrelliPlayer::pDropShadowNodeLists[1].table, gSecurityBotStaticShadowNodes);
    // A full registry refuses the second name and keeps its size.
    NyxTrelliPlayer::DeinitDropShadowList();
    NyxTrelliPlayer::InitDropShadowList(1);
    SecurityBotDescriptor again{};
    again.Init();
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 1);
    again.Deinit();
}

// The security robot's choice by code, sight and distance (equal bounds included); at code 2
// beyond 1000 nothing changes at all.
TEST_F(RobotTest, SecurityChoiceTable) {
    struct Case {
        int index; // 0: code 2, 1: code 1
        bool los;
        float distance;
        int sub;
        bool advances;
    } cases[] = {
        {0, false, 100.0f, kLabRobotAttackIdle, true},
        {0, true, 180.0f, kLabRobotMelee, true},
        {0, true, 181.0f, kSecurityBotRanged, true},
        {0, true, 1000.0f, kSecurityBotRanged, true},
        {0, true, 1001.0f, kSecurityBotFlinchSpin, false},
        {1, false, 100.0f, kLabRobotAttackIdle, true},
        {1, true, 180.0f, kLabRobotMelee, true},
        {1, true, 800.0f, kLabRobotCharge, true},
        {1, true, 801.0f, kSecurityBotRanged, true},
        {1, true, 1000.0f, kSecurityBotRanged, true},
        {1, true, 1001.0f, kLabRobotAttackIdle, true},
    };
    for (const Case& c : cases) {
        SecurityBot* r = Security();
        r->SetAttack(kSecurityBotFlinchSpin);
        Sight(r, c.los, c.distance);
        r->attackIndex = c.index;
        r->DoNextAttack();
        EXPECT_EQ(r->attackFsm.GetState(), c.sub) << c.index << " " << c.distance;
        // Code 1 is the last before the end mark: its advance wraps to 0.
        EXPECT_EQ(r->attackIndex, c.advances ? (c.index + 1) % 2 : c.index) << c.distance;
    }
    // A target that may not be attacked: AttackIdle, and the index stays.
    SecurityBot* r = Security();
    r->SetAttack(kSecurityBotRanged);
    r->targetChar = nullptr;
    r->DoNextAttack();
    EXPECT_EQ(r->attackFsm.GetState(), kLabRobotAttackIdle);
    EXPECT_EQ(r->attackIndex, 0);
    // Entering Attack at code 2 with the target beyond 1000 leaves no sub-state: it stands.
    r = Security();
    r->SetTargetChar(&hero);
    HeroAt(OrnVector3(0, 0, 1100.0f));
    Sight(r, true, 1100.0f);
    r->lineOfSight.descriptor = nullptr; // untuned, a new test finds the way clear
    r->SetState(kEnemyAttack, true);
    EXPECT_EQ(r->attackFsm.GetState(), -1);
    EXPECT_EQ(r->attackIndex, 0);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterSecurityBot));
}

// The science robot's choice: codes 0 and 1 alike, bounds 180 and 500, the pattern 1 1 0 1.
TEST_F(RobotTest, ScienceChoiceTable) {
    struct Case {
        bool los;
        float distance;
        int sub;
    } cases[] = {
        {false, 100.0f, kLabRobotAttackIdle},
        {true, 180.0f, kLabRobotMelee},
        {true, 500.0f, kLabRobotCharge},
        {true, 501.0f, kLabRobotAttackIdle},
    };
    for (int index : {0, 2}) // codes 1 and 0
        for (const Case& c : cases) {
            ScienceBot* r = Science();
            r->SetAttack(kScienceBotFlinchSpin);
            Sight(r, c.los, c.distance);
            r->attackIndex = index;
            r->DoNextAttack();
            EXPECT_EQ(r->attackFsm.GetState(), c.sub) << index << " " << c.distance;
            EXPECT_EQ(r->attackIndex, index + 1);
        }
    ScienceBot* r = Science();
    std::vector<int> seen;
    for (int i = 0; i < 5; i++) {
        r->IncrementAttackIndex();
        seen.push_back(r->attackIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
    r->SetTargetChar(&hero);
    HeroAt(OrnVector3(0, 0, 600.0f));
    Sight(r, true, 600.0f);
    r->SetState(kEnemyAttack, true);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterScienceBot));
}

// The charge of each robot: walk, run above its share of the maximum speed, walk again near
// the target or far from home, the next choice after a slow walk, and a fall on a prop's wall.
TEST_F(RobotTest, ChargeChain) {
    struct Case {
        bool security;
        float runAbove; // 176 or 32
        float walkWithin;
        int fallState;
        float chargeAt; // a distance at which the next choice is the charge again
    } cases[] = {
        {true, 176.0f, 252.0f, kSecurityBotFlinchFall, 700.0f},
        {false, 32.0f, 324.0f, kScienceBotFlinchFall, 400.0f},
    };
    NyxProp crate{};
    for (const Case& c : cases) {
        LabRobot* r = Make(c.security);
        r->SetTargetChar(&hero);
        r->SetAttack(kLabRobotCharge);
        ASSERT_TRUE(Playing(r, "Walk01"));
        EXPECT_EQ(r->speed, 1200.0f);
        EXPECT_TRUE(r->chargeSoundOn);
        Sight(r, true, c.chargeAt);
        r->attackIndex = c.security ? 1 : 0;
        r->Update_Charge();
        EXPECT_TRUE(Playing(r, "Walk01")) << "nothing until the clip is done";
        AnimDone(true);
        r->movement.vel = OrnVector3(c.runAbove, 0, 0);
        r->Update_Charge();
        EXPECT_EQ(r->attackFsm.GetState(), kLabRobotCharge) << "not above: chosen again";
        AnimDone(true);
        r->movement.vel = OrnVector3(c.runAbove + 1.0f, 0, 0);
        r->Update_Charge();
        ASSERT_TRUE(Playing(r, "Run01"));
        EXPECT_EQ(r->speed, 1800.0f);
        AnimDone(true);
        Sight(r, true, c.walkWithin + 1.0f);
        r->Update_Charge();
        EXPECT_TRUE(Playing(r, "Run01"));
        AnimDone(true);
        Sight(r, true, c.walkWithin);
        r->Update_Charge();
        EXPECT_TRUE(Playing(r, "Walk01"));
        EXPECT_EQ(r->speed, 0.0f);
        // Far from home the run slows too.
        r->Play(r->Robot()->run);
        AnimDone(true);
        Sight(r, true, c.chargeAt);
        r->distanceSqHomeToTarget = r->Descriptor()->homeDistanceSq + 1.0f;
        r->Update_Charge();
        EXPECT_TRUE(Playing(r, "Walk01"));
        // On the ground against a prop's item: the fall.
        AnimDone(true);
        r->movement.ground = &r->movement.groundResult;
        r->movement.wallProp = &crate;
        r->Update_Charge();
        EXPECT_EQ(r->attackFsm.GetState(), c.fallState);
        EXPECT_TRUE(Playing(r, c.security ? "Flinch02" : "FallFlinch01"));
        EXPECT_FALSE(r->chargeSoundOn) << "the loop ends with the charge";
        // Out of sight the charge gives up at once.
        r->movement.wallProp = nullptr;
        r->SetAttack(kLabRobotCharge);
        Sight(r, false, 700.0f);
        r->Update_Charge();
        EXPECT_EQ(r->attackFsm.GetState(), kLabRobotAttackIdle);
        EXPECT_EQ(r->speed, 0.0f);
        EXPECT_FALSE(r->chargeSoundOn);
    }
}

// The turn starts only in the thin band 0 < offset . facing < 0.8; the push moves the robot
// off a target standing inside it.
TEST_F(RobotTest, TurnBandAndPush) {
    struct Case {
        float ahead; // the target's offset along the facing (-z)
        bool turns;
    } cases[] = {{0.0f, false}, {0.5f, true}, {0.8f, false}, {-0.5f, false}, {100.0f, false}};
    for (const Case& c : cases) {
        SecurityBot* r = Security();
        r->SetTargetChar(&hero);
        HeroAt(OrnVector3(300.0f, 0, -c.ahead));
        r->SetState(kEnemyAttack, true);
        r->Play(r->Robot()->attackIdle);
        r->AttackUpdate();
        EXPECT_EQ(Playing(r, "LeftTurn01"), c.turns) << c.ahead;
    }
    struct Push {
        OrnVector3 at;
        bool pushed;
    } pushes[] = {{OrnVector3(50, 0, 0), true},
                  {OrnVector3(90, 0, 0), false},
                  {OrnVector3(50, 150, 0), false},
                  {OrnVector3(50, 149, 0), true}};
    for (const Push& p : pushes) {
        ScienceBot* r = Science();
        r->SetTargetChar(&hero);
        HeroAt(p.at);
        r->movement.vel = OrnVector3(0, 0, 0);
        r->SeparationPush();
        if (p.pushed)
            EXPECT_EQ(r->movement.vel.x, -p.at.x) << p.at.y;
        else
            EXPECT_EQ(r->movement.vel.x, 0.0f) << p.at.x << " " << p.at.y;
    }
}

// The gadgets by kind: the light gun's reply (1 from the security robot, untouched by the
// science robot), the ray's spin (ignored while spinning) and the warp's fall with the target
// frozen, the kills and their deaths.
TEST_F(RobotTest, HitsByKind) {
    for (bool security : {true, false}) {
        const int spin = security ? int(kSecurityBotFlinchSpin) : int(kScienceBotFlinchSpin);
        const int fall = security ? int(kSecurityBotFlinchFall) : int(kScienceBotFlinchFall);
        LabRobot* r = Make(security);
        r->SetTargetChar(&hero);
        HeroAt(OrnVector3(0, 0, -2000.0f));
        for (int kind : {kProjectileLightBeam, kProjectileLightShot}) {
            EXPECT_EQ(Hit(r, kind), security ? kProjectileReflect : kProjectileNotHandled);
            EXPECT_EQ(r->hitPoints, 2);
            EXPECT_EQ(r->GetState(), kEnemyIdle);
        }
        EXPECT_EQ(Hit(r, kProjectileSpiral), kProjectileNotHandled) << "left as sent";
        EXPECT_EQ(r->hitPoints, 1);
        EXPECT_EQ(r->GetState(), kEnemyAttack);
        EXPECT_EQ(r->attackFsm.GetState(), spin);
        EXPECT_EQ(r->moveTarget, &r->staticTarget) << "frozen";
        EXPECT_EQ(r->staticTarget.z, -2000.0f);
        Hit(r, kProjectileSpiral);
        EXPECT_EQ(r->hitPoints, 1) << "no cost while spinning";
        r->SetAttack(kLabRobotAttackIdle);
        r->hitPoints = 2;
        Hit(r, kProjectileWarpBall);
        EXPECT_EQ(r->attackFsm.GetState(), fall);
        EXPECT_EQ(r->hitPoints, 1);
        Hit(r, kProjectileWarpBall);
        EXPECT_EQ(r->GetState(), kEnemyDeath);
        EXPECT_TRUE(Playing(r, security ? "Death" : "FallDeath01"));
    }
    // The science robot's deaths: a ray kill spins and keeps its spin over a restart.
    ScienceBot* s = Science();
    s->hitPoints = 1;
    Hit(s, kProjectileSpiral);
    EXPECT_TRUE(Playing(s, "SpinDeath01"));
    AnimDone(true);
    s->DeathUpdate();
    EXPECT_TRUE(Playing(s, "SpinDeathIdle01"));
    s->Restart();
    EXPECT_TRUE(s->spinDeath);
    s->SetState(kEnemyIdle, true);
    s->hitPoints = 1;
    s->SetState(kEnemyDeath, true);
    EXPECT_TRUE(Playing(s, "SpinDeath01")) << "a later death of another cause still spins";
    s = Science();
    s->hitPoints = 1;
    Hit(s, kProjectileWarpBall);
    EXPECT_TRUE(Playing(s, "FallDeath01"));
    AnimDone(true);
    s->DeathUpdate();
    EXPECT_TRUE(Playing(s, "FallDeathIdle02"));
}

// The swing's claim on the hero's contact test: the security robot only while a melee clip
// plays, the science robot through all of Melee; neither beyond 180.
TEST_F(RobotTest, MeleeClaimsContact) {
    for (bool security : {true, false}) {
        LabRobot* r = Make(security);
        r->SetTargetChar(&hero);
        // Beyond the body's own contact test: only the swing's claim counts.
        HeroAt(OrnVector3(0, 0, -1000.0f));
        r->SetState(kEnemyAttack, true);
        r->distanceSqToTarget = 180.0f * 180.0f;
        r->SetAttack(kLabRobotMelee);
        EXPECT_EQ(HeroContact(r), 1u) << security;
        r->Play(r->Robot()->walk);
        EXPECT_EQ(HeroContact(r), security ? 0u : 1u) << "before or after the swing";
        r->SetAttack(kLabRobotMelee);
        r->distanceSqToTarget = 181.0f * 181.0f;
        EXPECT_EQ(HeroContact(r), 0u);
        r->distanceSqToTarget = 100.0f * 100.0f;
        r->SetAttack(kLabRobotAttackIdle);
        EXPECT_EQ(HeroContact(r), 0u);
    }
}

// The engine loop plays only while the charge runs, faded in and out.
TEST_F(RobotTest, EngineLoopOnlyWhileCharging) {
    for (bool security : {true, false}) {
        LabRobot* r = Make(security);
        r->SetTargetChar(&hero);
        HeroAt(OrnVector3(0, 0, -700.0f));
        EXPECT_FALSE(r->chargeSoundOn);
        r->SetState(kEnemyAttack, true);
        r->SetAttack(kLabRobotCharge);
        EXPECT_TRUE(r->chargeSoundOn);
        r->SetState(kEnemyStandDown, true);
        EXPECT_FALSE(r->chargeSoundOn) << "leaving Attack leaves the charge";
        EXPECT_EQ(r->chargeSound.fadeInTime, 1.0f);
        EXPECT_EQ(r->chargeSound.fadeOutTime, 1.0f);
    }
}

// The shot: from the muzzle toward the target 80 up, scattered, at 3000; nothing without a
// manager or the muzzle node (warned once).
TEST_F(RobotTest, RangedFiresOneBoltOrNothing) {
    SecurityBot* r = Security();
    r->SetTargetChar(&hero);
    HeroAt(OrnVector3(0, 0, -900.0f));
    r->SetState(kEnemyAttack, true);
    r->SetAttack(kSecurityBotRanged);
    EXPECT_TRUE(Playing(r, "RangedEntry"));
    AnimDone(true);
    r->Update_Ranged(); // no manager in the level: the clips only
    EXPECT_TRUE(Playing(r, "RangedLoop"));
    AnimDone(true);
    r->Update_Ranged();
    EXPECT_TRUE(Playing(r, "RangedExit"));
    AnimDone(true);
    r->Update_Ranged();
    EXPECT_EQ(r->attackFsm.GetState(), kLabRobotCharge);
    EXPECT_FALSE(r->Type()->warnedMuzzle);
    // A manager and a model without the muzzle node: warned once, nothing fired.
    ProjectileManagerDescriptor boltType{};
    boltType.Init();
    boltType.maxProjectiles = 2;
    SecurityBotLaser_ProjMgr_01 bolts{};
    bolts.descriptor = &boltType;
    bolts.Init();
    bolts.LoadDone();
    r->Type()->laser = &bolts;
    r->Fire();
    r->Fire();
    EXPECT_TRUE(r->Type()->warnedMuzzle);
    EXPECT_EQ(bolts.LiveCount(), 0);
    EXPECT_EQ(boltType.projectileKind, kProjectileSecurityBotLaser);
    r->Type()->laser = nullptr;
    bolts.Deinit();
}

} // namespace robottest
