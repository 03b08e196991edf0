// The hero's messages, his hits, deaths and restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/camera/cameramessages.h"
#include "game/effects/screeneffect.h"
#include "game/props/progress/restartprop.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/teleportprop.h"
#include "game/vehicles/mountable.h"
#include "tests/game/hero/grabfixture.h"

namespace {

using herotest::GrabTest;

void ExpectAt(const OrnVector3& a, const OrnVector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
    EXPECT_NEAR(a.z, b.z, 0.01f) << what;
}

// A mount that notes the ids it is passed and can say it is dying.
struct NotingMount : Mountable {
    std::vector<int> ids;
    void Message(OrnMessage* m) override { ids.push_back(m->id); }
};

// One table: the message and the state it meets; the state after and what must hold.
TEST_F(GrabTest, MessageTable) {
    NotingMount board{};
    OrnVector3 where, speed;
    struct Case {
        const char* what;
        int before;
        std::function<void(Dorvin&)> prepare;
        std::function<void(Dorvin&)> send;
        int after;
        std::function<void(Dorvin&)> check;
    } cases[] = {
        {"3 answers in range", kDorvinIdle, nullptr,
         [](Dorvin& h) {
             Message_CharacterInRange m;
             m.id = kMsgCharacterInRange;
             h.Message(&m);
             EXPECT_TRUE(m.inRange);
         },
         kDorvinIdle, nullptr},
        {"10 answers where and how fast", kDorvinWalking,
         [](Dorvin& h) { h.movement.vel = V(5, 6, 7); },
         [&](Dorvin& h) {
             Message_AquireTarget m;
             m.id = kMsgAquireTarget;
             m.position = &where;
             m.velocity = &speed;
             h.Message(&m);
             EXPECT_TRUE(m.found);
             ExpectAt(where, V(10, 0, 20), "10 position");
             ExpectAt(speed, V(5, 6, 7), "10 velocity");
             // Without answer slots it still says found.
             Message_AquireTarget bare;
             bare.id = kMsgAquireTarget;
             h.Message(&bare);
             EXPECT_TRUE(bare.found);
         },
         kDorvinWalking, nullptr},
        {"11 hands him the mount", kDorvinWalking, nullptr,
         [&](Dorvin& h) {
             Message_EnterMountable m;
             m.id = kMsgEnterMountable;
             m.mount = &board;
             h.Message(&m);
         },
         kDorvinDriving, [&](Dorvin& h) { EXPECT_EQ(h.ride.mount, &board); }},
        {"11 without a mount", kDorvinWalking, nullptr,
         [](Dorvin& h) {
             Message_EnterMountable m;
             m.id = kMsgEnterMountable;
             h.Message(&m);
         },
         kDorvinWalking, [](Dorvin& h) { EXPECT_EQ(h.ride.mount, nullptr); }},
        {"11 while mounted", kDorvinDriving, [&](Dorvin& h) { h.ride.mount = &board; },
         [](Dorvin& h) {
             NotingMount other;
             Message_EnterMountable m;
             m.id = kMsgEnterMountable;
             m.mount = &other;
             h.Message(&m);
         },
         kDorvinDriving, [&](Dorvin& h) { EXPECT_EQ(h.ride.mount, &board); }},
        {"7 of kind 2 raises the action icon's request; other kinds do not", kDorvinIdle, nullptr,
         [](Dorvin& h) {
             Message_CutsceneEvent m;
             m.id = kMsgCutsceneEvent;
             m.kind = 3;
             h.Message(&m);
             EXPECT_EQ(h.actionIconTrigger, 0);
             m.kind = 2;
             h.Message(&m);
         },
         kDorvinIdle, [](Dorvin& h) { EXPECT_EQ(h.actionIconTrigger, 1); }},
        {"25 answers hit", kDorvinIdle, nullptr,
         [](Dorvin& h) {
             Message_ZorVanCollision m;
             m.id = kMsgZorVanCollision;
             h.Message(&m);
             EXPECT_TRUE(m.hit);
         },
         kDorvinIdle, nullptr},
        {"62 falls to his death", kDorvinFalling, nullptr,
         [](Dorvin& h) {
             OrnMessage m{kMsgFallDieEnter};
             h.Message(&m);
         },
         kDorvinDie,
         [&](Dorvin& h) {
             EXPECT_EQ(h.fallDeath, 1);
             EXPECT_EQ(h.hazardDeath, 0);
             EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 0);
             EXPECT_NEAR(h.jump.jumpStartY, 0.0f, 0.01f);
             ASSERT_FALSE(rec.ids.empty());
             EXPECT_EQ(rec.ids.front(), kMsgCameraPushLocked);
         }},
        {"62 while dying", kDorvinDieWait, [](Dorvin& h) { h.dieTime = 1.0f; },
         [](Dorvin& h) {
             OrnMessage m{kMsgFallDieEnter};
             h.Message(&m);
         },
         kDorvinDieWait, [](Dorvin&) { EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3); }},
        {"62 in the minigame idle", kDorvinMiniGameIdle, nullptr,
         [](Dorvin& h) {
             OrnMessage m{kMsgFallDieEnter};
             h.Message(&m);
         },
         kDorvinMiniGameIdle, nullptr},
        {"63 changes nothing", kDorvinWalking, nullptr,
         [](Dorvin& h) {
             OrnMessage m{kMsgFallDieExit};
             h.Message(&m);
         },
         kDorvinWalking, nullptr},
        {"65 leaves the mount", kDorvinDriving, [&](Dorvin& h) { h.ride.mount = &board; },
         [](Dorvin& h) {
             OrnMessage m{kMsgLeaveMountable};
             h.Message(&m);
         },
         kDorvinWalking,
         [&](Dorvin& h) {
             EXPECT_EQ(h.ride.mount, nullptr);
             ASSERT_EQ(board.ids.size(), 1u);
             EXPECT_EQ(board.ids[0], kMsgMountLeave);
         }},
        {"66 heals", kDorvinIdle,
         [](Dorvin& h) {
             gb.gameStateData.SetDorvinCurrentHealth(1);
             h.invulnerableTime = 2.0f;
         },
         [](Dorvin& h) {
             OrnMessage m{kMsgRestoreHealth};
             h.Message(&m);
         },
         kDorvinIdle,
         [](Dorvin& h) {
             EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
             EXPECT_EQ(h.invulnerableTime, 0.0f);
         }},
        {"72 grabs whatever he does", kDorvinSwing, nullptr,
         [](Dorvin& h) {
             OrnMessage m{kMsgTailGrab};
             h.Message(&m);
         },
         kDorvinVenusTrapGrab,
         [&](Dorvin&) {
             ASSERT_FALSE(rec.ids.empty());
             EXPECT_EQ(rec.ids.back(), kMsgCameraPushFixed);
         }},
        {"73 lets go", kDorvinVenusTrapGrab, nullptr,
         [](Dorvin& h) {
             OrnMessage m{kMsgTailRelease};
             h.Message(&m);
         },
         kDorvinIdle,
         [&](Dorvin&) {
             ASSERT_FALSE(rec.ids.empty());
             EXPECT_EQ(rec.ids.back(), kMsgCameraPopFixed);
         }},
        {"74 with the shield up", kDorvinWalking, [](Dorvin& h) { h.shield.active = 1; },
         [](Dorvin& h) {
             Message_VenusTrapGrab m;
             m.id = kMsgVenusTrapGrab;
             m.hurts = true;
             h.Message(&m);
             EXPECT_FALSE(m.grabbed);
         },
         kDorvinWalking,
         [](Dorvin& h) {
             EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
             h.shield.active = 0;
         }},
        {"74 hurts and grabs", kDorvinWalking, nullptr,
         [](Dorvin& h) {
             Message_VenusTrapGrab m;
             m.id = kMsgVenusTrapGrab;
             m.hurts = true;
             h.Message(&m);
             EXPECT_TRUE(m.grabbed);
         },
         kDorvinVenusTrapGrab,
         [](Dorvin&) { EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2); }},
        {"74 in the bubble pops it", kDorvinBubbleRoll, nullptr,
         [](Dorvin& h) {
             Message_VenusTrapGrab m;
             m.id = kMsgVenusTrapGrab;
             h.Message(&m);
             EXPECT_TRUE(m.grabbed);
         },
         kDorvinBubbleRoll, [](Dorvin& h) { EXPECT_EQ(h.bubble.pop, 1); }},
        {"75 throws", kDorvinVenusTrapGrab, nullptr,
         [](Dorvin& h) {
             OrnMessage m{kMsgVenusTrapThrow};
             h.Message(&m);
         },
         kDorvinVenusTrapThrow, [](Dorvin& h) { EXPECT_NEAR(h.movement.rot.x, 4.712389f, 1e-5f); }},
        {"116 carries him", kDorvinIdle, [](Dorvin& h) { h.movement.targetYaw = 0.5f; },
         [](Dorvin& h) {
             OrnVector4 to(11, 2, 21, 0);
             OrnVector3 turn(0, 0.25f, 0);
             Message_PlatformMove m;
             m.id = kMsgPlatformMove;
             m.newPosition = &to;
             m.rotationChange = &turn;
             m.movement = V(1, 2, 1);
             h.Message(&m);
             // A platform that leaves the position out is ignored.
             Message_PlatformMove bare;
             bare.id = kMsgPlatformMove;
             bare.movement = V(50, 50, 50);
             h.Message(&bare);
         },
         kDorvinIdle,
         [](Dorvin& h) {
             ExpectAt(h.movement.pos, V(11, 2, 21), "116 position");
             ExpectAt(h.movement.vel, V(1, 2, 1), "116 velocity");
             EXPECT_NEAR(h.movement.targetYaw, 0.75f, 1e-6f);
         }},
        {"116 while climbing", kDorvinClimbing, nullptr,
         [](Dorvin& h) {
             OrnVector4 to(500, 0, 0, 0);
             Message_PlatformMove m;
             m.id = kMsgPlatformMove;
             m.newPosition = &to;
             h.Message(&m);
         },
         kDorvinClimbing, [](Dorvin& h) { ExpectAt(h.movement.pos, V(10, 0, 20), "116"); }},
        {"132 answers", kDorvinBubbleRoll, nullptr,
         [](Dorvin& h) {
             Message_GetPos m;
             m.id = kMsgGetPos;
             h.Message(&m);
             EXPECT_TRUE(m.answered);
             EXPECT_EQ(m.position.x, 10.0f);
             EXPECT_EQ(m.position.z, 20.0f);
         },
         kDorvinBubbleRoll, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(V(10, 0, 20), c.before);
        board.ids.clear();
        rec.ids.clear();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        if (c.prepare) c.prepare(hero);
        c.send(hero);
        EXPECT_EQ(hero.GetState(), c.after);
        if (c.check) c.check(hero);
        hero.ride.mount = nullptr;
    }
}

// Message 16 hurts within the squared range, not during invulnerability (even with the
// shield up), flashes the shield instead of hurting, and spares an invincible hero.
TEST_F(GrabTest, AreaDamage) {
    struct Case {
        const char* what;
        float range, invulnerable;
        bool shield, invincible;
        int health;
        float flash;
    } cases[] = {
        {"inside", 100.0f, 0.0f, false, false, 2, 0.0f},
        {"on the edge", 64.0f, 0.0f, false, false, 2, 0.0f},
        {"outside", 63.0f, 0.0f, false, false, 3, 0.0f},
        {"invulnerable", 100.0f, 1.0f, false, false, 3, 0.0f},
        {"invulnerable, shield", 100.0f, 1.0f, true, false, 3, 0.0f},
        {"shield", 100.0f, 0.0f, true, false, 3, 2.0f},
        {"invincible", 100.0f, 0.0f, false, true, 3, 0.0f},
    };
    for (const Case& c : cases) {
        Start(V(0, 0, 0));
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.invulnerableTime = c.invulnerable;
        hero.shield.active = c.shield;
        hero.shield.flashTime = 0.0f;
        gb.invincible = c.invincible;
        Message_AreaEffectDamage m;
        m.id = kMsgAreaEffectDamage;
        m.centre = OrnVector4(8, 0, 0, 0); // 8 away: squared 64
        m.range = c.range;
        hero.Message(&m);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.health) << c.what;
        EXPECT_EQ(hero.shield.flashTime, c.flash) << c.what;
        gb.invincible = false;
    }
}

// Restart points: 137 takes the position, the camera point and the facing from the point's
// matrix (a message without the prop keeps the facing); 138 takes all three from the message;
// both are passed on to a mount.
TEST_F(GrabTest, RestartPointMessages) {
    NotingMount board{};
    Start(V(0, 0, 0));
    hero.restartDir = OrnVector4(1, 0, 0, 0);
    Message_RestartPointActivated m;
    m.id = kMsgRestartPointActivated;
    m.checkpoint = nullptr;
    m.restartPosition = V(5, 6, 7);
    m.cameraPosition = V(1, 2, 3);
    hero.Message(&m);
    EXPECT_EQ(hero.restartPos.x, 5.0f);
    EXPECT_EQ(hero.restartCameraPos.z, 3.0f);
    EXPECT_EQ(hero.restartDir.x, 1.0f);

    herotest::LineOwner point;
    point.place.SetRotationYaw(0.0f); // Z axis (0, 0, 1): faces -z
    m.checkpoint = &point;
    hero.ride.mount = &board;
    hero.Message(&m);
    EXPECT_NEAR(hero.restartDir.z, -1.0f, 1e-6f);
    EXPECT_NEAR(hero.restartDir.x, 0.0f, 1e-6f);

    Message_SetRestartPoint s;
    s.id = kMsgSetRestartPoint;
    s.direction = OrnVector4(0, 0, 1, 0);
    s.position = OrnVector4(9, 9, 9, 0);
    s.cameraPosition = OrnVector4(8, 8, 8, 0);
    hero.Message(&s);
    EXPECT_EQ(hero.restartDir.z, 1.0f);
    EXPECT_EQ(hero.restartPos.y, 9.0f);
    EXPECT_EQ(hero.restartCameraPos.x, 8.0f);
    ASSERT_EQ(board.ids.size(), 2u);
    EXPECT_EQ(board.ids[0], kMsgRestartPointActivated);
    EXPECT_EQ(board.ids[1], kMsgSetRestartPoint);
    hero.ride.mount = nullptr;
}

// A teleporter places him in Idle at its point and yaw, the camera at its camera point; the
// cable car's form without a camera point is not sent, so SetPosition's own point is tested
// directly: 100 behind him along his Z axis and 100 up.
TEST_F(GrabTest, TeleportAndSetPosition) {
    Start(V(0, 0, 0), kDorvinWalking);
    hero.movement.vel = V(100, 0, 0);
    Message_Teleport t{};
    t.id = kMsgTeleport;
    t.position = V(300, 10, -40);
    t.cameraPosition = V(320, 200, 0);
    t.yaw = 1.0f;
    hero.Message(&t);
    EXPECT_EQ(hero.GetState(), kDorvinIdle);
    ExpectAt(hero.GetPosition(), V(300, 10, -40), "teleport");
    ExpectAt(hero.movement.vel, V(0, 0, 0), "teleport velocity");
    EXPECT_EQ(hero.movement.targetYaw, 1.0f);
    ASSERT_EQ(rec.restarts.size(), 1u);
    ExpectAt(rec.restarts[0], V(320, 200, 0), "teleport camera");

    Matrix m = Matrix::identity;
    hero.matrix = &m;
    hero.SetPosition(V(0, 0, 0), 0.0f, nullptr); // yaw 0: Z axis (0, 0, 1)
    ASSERT_EQ(rec.restarts.size(), 2u);
    ExpectAt(rec.restarts[1], V(0, 100, 100), "placed camera");
    hero.SetPosition(V(50, 0, 0), ORN_PI / 2, nullptr); // Z axis (-1, 0, 0)
    ExpectAt(rec.restarts[2], V(-50, 100, 0), "placed camera, turned");
    hero.matrix = nullptr;
}

// The projectile test without a hit record, or with one another target has taken, does
// nothing and never touches the hero's model.
TEST_F(GrabTest, ProjectileTestWithoutRoom) {
    Start(V(0, 0, 0));
    OrnVector3 from = V(0, 50, -100), to = V(0, 50, 100);
    herotest::LineOwner other;
    GameCollisionResult taken{};
    taken.owner = &other;
    Message_ProjectileCollisionTest m{};
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = 7;
    m.start = &from;
    m.end = &to;
    m.result = nullptr;
    hero.Message(&m);
    m.result = &taken;
    hero.Message(&m);
    EXPECT_EQ(taken.owner, &other);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

// ---- damage ----

// Three unblocked hits 2.6 s apart take the health from 3 to 0 and the frame's checks enter
// Die; hits within 2.5 s of the last do nothing; a shieldable hit on the shield only flashes.
// Each hit taken slides the HUD's lives-and-health panel on with its switch; the others leave
// it off.
TEST_F(GrabTest, HitsInvulnerabilityAndShield) {
    FlatWorld();
    Start(V(0, 0, 0));
    hero.DamageDorvin(true, false);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2);
    EXPECT_EQ(hero.invulnerableTime, 2.5f);
    EXPECT_TRUE(SlidOn(HUD_LIVES, true)) << "first hit";
    hero.DamageDorvin(true, false);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2);
    EXPECT_EQ(Hud_Slider(HUD_LIVES)->state, HudSlider::kOff) << "hit while invulnerable";
    for (int i = 0; i < 156; i++) // 2.6 s
        Frame();
    hero.shield.active = 1;
    hero.DamageDorvin(false, true);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2);
    EXPECT_EQ(hero.invulnerableTime, 0.0f);
    EXPECT_EQ(hero.shield.flashTime, 2.0f);
    EXPECT_EQ(Hud_Slider(HUD_LIVES)->state, HudSlider::kOff) << "hit on the shield";
    hero.DamageDorvin(false, false); // not shieldable: the shield does not help
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 1);
    EXPECT_TRUE(SlidOn(HUD_LIVES, true)) << "unshieldable hit";
    hero.shield.active = 0;
    for (int i = 0; i < 156; i++)
        Frame();
    hero.DamageDorvin(true, false);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 0);
    EXPECT_TRUE(SlidOn(HUD_LIVES, true)) << "last hit";
    Frame();
    EXPECT_EQ(hero.GetState(), kDorvinDie);
}

// The face's one hurt call: a "spared" flag that applies does nothing at all (the rolling
// bubble does not even pop); otherwise the hit is DamageDorvin's, shield rule included.
TEST_F(GrabTest, FaceHurtSparesOnlyAsItsFlagsSay) {
    enum Guard { kNone, kShield, kBlink, kInvulnerable, kSwitch };
    struct Case {
        const char* what;
        unsigned how;
        Guard guard;
        int health; // after the hit, from 3
        bool popped;
    };
    const Case cases[] = {
        {"plain hit through the shield", 0, kShield, 2, true},
        {"shieldable hit on the shield", kHeroHurtShieldable, kShield, 3, true},
        {"spared by the shield", kHeroHurtSparedByShield, kShield, 3, false},
        {"shield spares nothing without one", kHeroHurtSparedByShield, kNone, 2, true},
        {"spared while invincible", kHeroHurtSparedByInvincible, kBlink, 3, false},
        {"spared while blinking", kHeroHurtSparedByRecovery, kBlink, 3, false},
        {"spared while invulnerable", kHeroHurtSparedByRecovery, kInvulnerable, 3, false},
        {"spared by the switch", kHeroHurtSparedByRecovery, kSwitch, 3, false},
        {"recovery spares nothing when fresh", kHeroHurtSparedByRecovery, kNone, 2, true},
    };
    for (const Case& c : cases) {
        Start(V(0, 0, 0));
        gb.hero = &hero;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.bubble.state = Dorvin::Bubble::kRolling;
        hero.bubble.pop = 0;
        hero.shield.active = c.guard == kShield;
        hero.invulnerableTime = c.guard == kBlink ? 1.0f : 0.0f;
        hero.invulnerable = c.guard == kInvulnerable;
        gb.invincible = c.guard == kSwitch;
        Hero_Hurt(c.how);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.health) << c.what;
        EXPECT_EQ(hero.bubble.pop != 0, c.popped) << c.what;
        gb.invincible = false;
        gb.hero = nullptr;
    }
    gb.gameStateData.SetDorvinCurrentHealth(3);
    Hero_Hurt(kHeroHurtImpact); // no hero: nothing
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

// Steps 1 to 3 run even when he is protected: the bubble bursts, companion control ends with
// the camera popped (source and target at his position plus the saved offsets, the tracked
// props restored) and the duplicate ends.
TEST_F(GrabTest, HitWhileProtectedStillEndsBubbleCompanionAndDuplicate) {
    Start(V(10, 0, 0));
    herotest::LineOwner a, b;
    hero.invulnerableTime = 1.0f;
    hero.bubble.state = Dorvin::Bubble::kRolling;
    hero.bubble.pop = 0;
    hero.controllingRusko = 1;
    DorvinDuplicate copy{};
    herotest::ReadyDuplicate(&copy);
    hero.duplicate = &copy;
    hero.savedCameraA = &a;
    hero.savedCameraB = &b;
    hero.ruskoCameraOffsetA = OrnVector4(0, 100, 200, 0);
    hero.ruskoCameraOffsetB = OrnVector4(0, 50, 0, 0);
    hero.DamageDorvin(false, false);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(hero.bubble.pop, 1);
    EXPECT_EQ(hero.controllingRusko, 0);
    EXPECT_NE(copy.groupMask & kGroupDisabled, 0u) << "the duplicate ends";
    EXPECT_EQ(rec.pBossHero, &a);
    EXPECT_EQ(rec.pBoss, &b);
    ASSERT_EQ(rec.pops.size(), 2u);
    ExpectAt(rec.pops[0], V(10, 100, 200), "pop source");
    ExpectAt(rec.pops[1], V(10, 50, 0), "pop target");
}

// The three deaths: a health death plays 1.5 s of Die, then 1.5 s of DieWait; a fall death
// goes to DieWait in its first update and lasts 1.5 s in all; a hazard death does not move
// him. Afterwards health is 3, lives one less, battery at least 50, and he stands at the
// restart point in Idle with the camera at the default point.
TEST_F(GrabTest, DeathsAndRestart) {
    struct Case {
        const char* what;
        u8 fall, hazard;
        int framesToWait; // updates until DieWait
        int framesTotal;
        bool moves;
    } cases[] = {
        {"health", 0, 0, 91, 181, true},
        {"fall", 1, 0, 1, 91, true},
        {"hazard", 0, 1, 91, 181, false},
    };
    FlatWorld();
    for (const Case& c : cases) {
        Start(V(0, 300, 0));
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.gameStateData.SetBatteryPower(10);
        hero.restartPos = OrnVector4(100, 0, -50, 0);
        hero.restartDir = OrnVector4(0, 0, 1, 0);
        hero.restartCameraPos = OrnVector4(0, 0, 0, 0);
        hero.fallDeath = c.fall;
        hero.hazardDeath = c.hazard;
        rec.restarts.clear();
        hero.SetState(kDorvinDie);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 2) << c.what;
        // The life lost: the lives panel reads it and slides on to switch, the battery's too.
        EXPECT_EQ(Hud_Lives(), 2) << c.what;
        EXPECT_TRUE(SlidOn(HUD_LIVES, true)) << c.what;
        EXPECT_TRUE(SlidOn(HUD_BATTERY, false)) << c.what;
        int frames = 0;
        float lowest = 300.0f;
        while (hero.GetState() == kDorvinDie && frames < 400) {
            Frame();
            frames++;
            lowest = std::min(lowest, hero.GetPosition().y);
        }
        EXPECT_EQ(frames, c.framesToWait) << c.what;
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), ScreenMask::kClosing) << c.what;
        while (hero.GetState() == kDorvinDieWait && frames < 400) {
            if (hero.GetState() == kDorvinDieWait) lowest = std::min(lowest, hero.GetPosition().y);
            Frame();
            frames++;
        }
        EXPECT_EQ(lowest < 299.0f, c.moves) << c.what;
        EXPECT_NEAR(frames, c.framesTotal, 1) << c.what;
        EXPECT_EQ(hero.GetState(), kDorvinIdle) << c.what;
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), ScreenMask::kOpening) << c.what;
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3) << c.what;
        EXPECT_EQ(gb.gameStateData.GetBatteryPower(), 50) << c.what;
        // The restart shows the full health and the topped-up battery at once.
        EXPECT_EQ(Hud_Health(), 3) << c.what;
        EXPECT_EQ(Hud_PowerLevel(), 50) << c.what;
        EXPECT_TRUE(SlidOn(HUD_LIVES, false)) << c.what;
        EXPECT_TRUE(SlidOn(HUD_BATTERY, false)) << c.what;
        ExpectAt(hero.movement.pos, V(100, 0, -50), c.what);
        // No camera point stored: 200 behind, 120.00001 beside, 200 up.
        ASSERT_FALSE(rec.restarts.empty()) << c.what;
        ExpectAt(rec.restarts.back(), V(100 + 120.00001f, 200, -50 - 200), c.what);
    }
}

// With the invincibility switch a fall death by message 62 still happens but takes no life.
TEST_F(GrabTest, InvincibleFallDeathTakesNoLife) {
    Start(V(0, 0, 0), kDorvinFalling);
    gb.invincible = true;
    OrnMessage m{kMsgFallDieEnter};
    hero.Message(&m);
    EXPECT_EQ(hero.GetState(), kDorvinDie);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 3);
    gb.invincible = false;
}

// IsGameOver waits for the mask to close (state 2 or 3) even with no lives left.
TEST_F(GrabTest, GameOverWaitsForTheMask) {
    Start(V(0, 0, 0));
    gb.gameStateData.SetDorvinCurrentLives(0);
    const int masks[] = {0, 1, 2, 3};
    const bool over[] = {false, false, true, true};
    for (int i = 0; i < 4; i++) {
        ScreenEffect::screenMask.state = masks[i];
        EXPECT_EQ(hero.IsGameOver(), over[i]) << masks[i];
    }
    ScreenEffect::screenMask.state = ScreenMask::kOff;
}

} // namespace
