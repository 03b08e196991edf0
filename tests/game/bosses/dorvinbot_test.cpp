// The hero's giant robot of the battle rounds, on the final level's arena fixture: a ride made
// on a model built in memory (its driver's parts, its nozzle and claw points) with a script of
// all of its clips, the real hero inside it, scripted logical input, a fake boss that answers
// the grab test as told, a gum gun of the gadget's class and the recording camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/math/nyxmath.h"
#include "engine/input/controls.h"
#include "game/bosses/dorvinbot.h"
#include "game/effects/screeneffect.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/hero/dorvin.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

const float kRideDt = 1.0f / 60.0f;

// The boss as the ride meets it: it answers the grab test as set and notes the held matrices.
struct GrabbedBoss : w6ctest::RecProp {
    bool yes = false;
    int held = 0;
    Matrix last;
    void Message(OrnMessage* m) override {
        w6ctest::RecProp::Message(m);
        if (m->id == kMsgVexobotGrabTest) {
            Message_VexobotGrabTest* t = static_cast<Message_VexobotGrabTest*>(m);
            t->grabbed = yes;
            if (yes) t->grabOrigin = OrnVector4(0.0f, 50.0f, 0.0f, 0.0f);
        }
        if (m->id == kMsgVexobotGrabbed) {
            held++;
            const Message_VexobotGrabbed* g = static_cast<Message_VexobotGrabbed*>(m);
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 4; c++)
                    last.m[r][c] = g->matrix[r * 4 + c];
        }
    }
};

struct Ride : w6ctest::W6CTest {
    DorvinBotDescriptor botType{};
    bool botTypeMade = false;
    OrnAnimScriptTemplate botTpl{};
    OrnAnimScript botScript;
    std::unique_ptr<HandModel> botBody;
    DorvinBot* bot = nullptr;
    std::unique_ptr<DorvinBot> ownedBot;
    GrabbedBoss grabBoss;
    ProjectileManagerDescriptor gunType{};
    BubbleGumGun_ProjMgr_01 gun;
    bool gunMade = false;
    bool withGun = true, withBoss = true;
    static constexpr float kClawAhead = 150.0f;

    void SetUp() override {
        W6CTest::SetUp();
        gUpdateTimeDelta = kRideDt;
        UseCamera();
        grabBoss.At(OrnVector3(0.0f, 0.0f, -1000.0f));
        LinkFakes::hooks.findProp = [this](OrnSceneManager*, const char* name) -> OrnProp* {
            const std::string n = name ? name : "";
            if (n == "DorvinBot") return bot;
            if (n == "Vexobot") return withBoss ? &grabBoss : nullptr;
            if (n == "DorvinBotGun_ProjMgr_01") return withGun ? &gun : nullptr;
            if (n == "W6C_CONTROLLER") return &controller;
            return nullptr;
        };
        ScreenEffect::screenMask.state = ScreenMask::kOff;
    }
    void TearDown() override {
        if (hero.ride.mount) hero.ride.mount = nullptr;
        if (bot) {
            bot->animScript = nullptr;
            bot->armScript.scriptTemplate = bot->gunScript.scriptTemplate = nullptr;
            bot->Deinit();
        }
        if (gunMade) gun.Deinit();
        if (botTypeMade) botType.Deinit();
        if (botTpl.data) Fx_Free(botTpl.data);
        ScreenEffect::screenMask.state = ScreenMask::kOff;
        W6CTest::TearDown();
        // Its sphere lived in the world's collision until the fixture let the world go.
        ownedBot.reset();
        bot = nullptr;
    }
    static std::string BotScript() {
        std::string s = "mesh demo_dorvinbot\nskeleton demo_dorvinbot\n";
        for (const char* n : kDorvinBotAnimNames) {
            s += std::string("anim ") + n + "\n0-10\n";
            if (std::string(n) == "ArmThrow") s += "event Throw 5\n";
        }
        return s;
    }
    // The ride at home (0, 0, 0) facing -z, its lines given, loaded and resolved.
    DorvinBot* MakeBot(const std::string& lines = "releasedPos = 100, 0, -500\n") {
        const std::string text = BotScript();
        int size = 0;
        botTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "dorvinbot.bad", &size);
        botTpl.refCount = 1 << 20;
        botScript = OrnAnimScript{};
        botScript.scriptTemplate = &botTpl;
        botType.Init();
        botType.name = const_cast<char*>("DorvinBot");
        botType.LoadDone();
        botTypeMade = true;
        if (withGun) {
            gunType.Init();
            gunType.maxProjectiles = 4;
            gun.descriptor = &gunType;
            gun.Init();
            gun.LoadDone();
            gunMade = true;
        }
        botBody = std::make_unique<HandModel>(
            std::vector<std::string>{"M_DX6_Body", "m_dx6_helmet", "M_Robot_Chest"},
            std::vector<std::string>{"r_DorvinBotGoo", "r_dorvinBotClaw"},
            std::vector<OrnVector3>{OrnVector3(-60.0f, 200.0f, -100.0f),
                                    OrnVector3(60.0f, 150.0f, -kClawAhead)});
        ownedBot = std::make_unique<DorvinBot>();
        bot = ownedBot.get();
        bot->descriptor = &botType;
        bot->Init();
        bot->model = &botBody->model;
        bot->matrix = &botBody->model.placement;
        bot->animScript = &botScript;
        std::string block = lines;
        OrnIni ini{};
        ini.ParseData(block.c_str(), int(block.size()), 0);
        for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.PeekNextLine(l))
            bot->LoadLine(l);
        ini.Deinit();
        bot->LoadDone();
        bot->armScript.scriptTemplate = bot->gunScript.scriptTemplate = &botTpl;
        bot->Resolve();
        bot->Reset();
        return bot;
    }
    // The arena's recording props (the cogs among them), then the ride.
    DorvinBot* Arena(const std::string& lines = "releasedPos = 100, 0, -500\n") {
        MakeArena(false);
        for (w6ctest::RecProp* c : vexoCogs)
            c->At(OrnVector3(5000.0f, 0.0f, 5000.0f));
        return MakeBot(lines);
    }
    // The ride driven: the hero in it, in Move at its battle point.
    DorvinBot* Driven() {
        DorvinBot* b = Arena();
        Tools_SendMessage(b, kMsgRideMountHero);
        return b;
    }
    // One frame of the ride with the stick and the three buttons as given.
    void Drive(float x = 0.0f, float y = 0.0f, bool run = false, bool fire = false,
               bool grab = false) {
        for (int i = 0; i < kNyxInputButtons; i++)
            pad.previous[i] = pad.current[i];
        pad.stickX = x;
        pad.stickY = y;
        pad.current[kDorvinBotRun] = run ? 1.0f : 0.0f;
        pad.current[kDorvinBotFire] = fire ? 1.0f : 0.0f;
        pad.current[kDorvinBotGrab] = grab ? 1.0f : 0.0f;
        gb.levelTime += kRideDt;
        bot->Update();
    }
    void EndBody() { bot->animScript->current.state |= kAnimStateEnded; }
    void EndArm() { bot->armScript.current.state |= kAnimStateEnded; }
    bool BodyPlays(OrnAnim* a) const { return a && bot->animScript->current.anim == a; }
    bool ArmPlays(OrnAnim* a) const { return a && bot->armScript.current.anim == a; }
    int LiveShots() const {
        int n = 0;
        for (Projectile* p = gun.liveHead; p; p = p->next)
            n++;
        return n;
    }
};

void RideNear(const OrnVector3& a, const OrnVector3& b, float e = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, e);
    EXPECT_NEAR(a.y, b.y, e);
    EXPECT_NEAR(a.z, b.z, e);
}

// The movement block by its fields' names, and the two values after it that the ride reads.
TEST_F(Ride, TypeBlockAndTrailingValues) {
    botType.Init();
    const MovementObjectDescriptor& m = botType.movement;
    EXPECT_EQ(m.radius, 80.0f);
    EXPECT_EQ(m.maxSpeed, 1000.0f);
    EXPECT_EQ(m.turnRate, 3.0f);
    EXPECT_EQ(m.centreHeight, 100.0f);
    EXPECT_EQ(m.gravity, -1980.0f);
    EXPECT_EQ(m.steerRate, 0.0f);
    EXPECT_EQ(m.unused, 0.0f);
    EXPECT_EQ(m.collisionFlags, 1101u);
    EXPECT_EQ(m.skipMask, 0x10000100u);
    EXPECT_EQ(m.motionFlags, 1u);
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.drag, 3.0f);
    EXPECT_NEAR(m.angularDrag, 3.14159f, 1e-5f);
    EXPECT_EQ(m.slideIterations, 5);
    EXPECT_EQ(m.unstickIterations, 5);
    EXPECT_EQ(botType.sphereRadius, 80.0f);
    EXPECT_EQ(botType.capsuleHeight, 260.0f);
}

// "releasedPos": a vector is taken; anything else is (0, 0, 0) with a warning naming the key.
TEST_F(Ride, ReleasedPosLines) {
    struct Case {
        const char* line;
        OrnVector3 at;
        bool warns;
    } cases[] = {
        {"releasedPos = 10, 20, 30\n", OrnVector3(10, 20, 30), false},
        {"releasedPos = 1, 1e39, 3\n", OrnVector3(0, 0, 0), true},
        {"releasedPos = 1, 2\n", OrnVector3(0, 0, 0), true},
        {"releasedPos = left\n", OrnVector3(0, 0, 0), true},
        {"releasedPos\n", OrnVector3(0, 0, 0), true},
    };
    MakeArena(false);
    botType.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DorvinBot probe;
        probe.descriptor = &botType;
        probe.Init();
        probe.releasedPos = OrnVector3(7.0f, 7.0f, 7.0f);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(LoadBlock(&probe, c.line));
        const std::string out = testing::internal::GetCapturedStdout();
        RideNear(probe.releasedPos, c.at);
        EXPECT_EQ(out.find("\"releasedPos\" is not a finite vector") != std::string::npos, c.warns)
            << out;
    }
}

// 36 puts the hero in once and the ride at its battle point in Move, also when it is driven
// already; 37 takes him out and parks it at home; the driver's parts (by prefix, any case)
// show only while he drives.
TEST_F(Ride, MountAndStandDown) {
    Arena();
    EXPECT_EQ(bot->State(), kDorvinBotInactive);
    EXPECT_FALSE(botBody->Shown("M_DX6_Body"));
    Tools_SendMessage(bot, kMsgRideMountHero);
    EXPECT_EQ(hero.ride.mount, Mountable_Face(bot));
    EXPECT_EQ(bot->State(), kDorvinBotMove);
    RideNear(bot->movement.pos, OrnVector3(100.0f, 0.0f, -500.0f));
    EXPECT_TRUE(botBody->Shown("M_DX6_Body"));
    EXPECT_TRUE(botBody->Shown("m_dx6_helmet"));
    EXPECT_TRUE(botBody->Shown("M_Robot_Chest"));
    // Again while driven: the same place, and he stays in it.
    bot->movement.pos = OrnVector3(900.0f, 0.0f, 900.0f);
    Tools_SendMessage(bot, kMsgRideMountHero);
    EXPECT_EQ(hero.ride.mount, Mountable_Face(bot));
    RideNear(bot->movement.pos, OrnVector3(100.0f, 0.0f, -500.0f));
    // A reset that took him out (as the level's does after the round's set-up): the next 36
    // puts him back in, although the ride was never parked.
    hero.ride.mount = nullptr;
    hero.SetState(kDorvinIdle);
    Tools_SendMessage(bot, kMsgRideMountHero);
    EXPECT_EQ(hero.ride.mount, Mountable_Face(bot));
    EXPECT_EQ(bot->State(), kDorvinBotMove);
    Tools_SendMessage(bot, kMsgRideStandDown);
    EXPECT_EQ(bot->State(), kDorvinBotInactive);
    EXPECT_EQ(hero.ride.mount, nullptr);
    RideNear(bot->movement.pos, OrnVector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(botBody->Shown("M_DX6_Body"));
    EXPECT_FALSE(botBody->Shown("m_dx6_helmet"));
    EXPECT_TRUE(botBody->Shown("M_Robot_Chest"));
}

// 198 from the boss: nothing while parked; driven, the camera shakes, the pad rumbles, the
// ride flies off away from the boss (4000 x frame time, flat), thrust cleared, the knock-back
// at full strength decaying at twice the frame time, "RunToStop" playing.
TEST_F(Ride, KnockBack) {
    Arena();
    bosstest::RecordingCamera& cam = UseCamera();
    Tools_SendMessage(bot, kMsgVexobotRobotHit);
    EXPECT_EQ(bot->pushTimer, 0.0f);
    EXPECT_TRUE(cam.shakes.empty());
    Tools_SendMessage(bot, kMsgRideMountHero);
    grabBoss.At(OrnVector3(100.0f, 300.0f, -1500.0f)); // 1000 ahead of it, above
    bot->movement.accel = OrnVector3(5.0f, 0.0f, 5.0f);
    ProgressFakes::log().clear();
    Tools_SendMessage(bot, kMsgVexobotRobotHit);
    ASSERT_EQ(cam.shakes.size(), 1u);
    RideNear(cam.shakes[0].shake, OrnVector3(10.0f, 110.0f, 10.0f));
    EXPECT_FALSE(cam.shakes[0].positiveOnly);
    ASSERT_EQ(Calls("rumble").size(), 1u);
    EXPECT_EQ(Calls("rumble")[0], "rumble 0 0.40 0.40 0.05 16 4.00");
    // The x and z parts of the unit vector from the boss: its height shortens them.
    const float flat = 1000.0f / std::sqrt(1000.0f * 1000.0f + 300.0f * 300.0f);
    RideNear(bot->movement.vel, OrnVector3(0.0f, 0.0f, 4000.0f * kRideDt * flat));
    RideNear(bot->movement.accel, OrnVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bot->pushTimer, 1.0f);
    EXPECT_TRUE(BodyPlays(bot->anims.runToStop));
    // The frames after: the push goes on while above 0.3, and fades.
    bot->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    Drive();
    EXPECT_NEAR(bot->pushTimer, 1.0f - 2.0f * kRideDt, 1e-5f);
    float last = bot->pushTimer;
    for (int i = 0; i < 60; i++) {
        Drive();
        EXPECT_LE(bot->pushTimer, last);
        last = bot->pushTimer;
    }
    EXPECT_EQ(bot->pushTimer, 0.0f);
}

// The tracks: speed along the facing when moving forward, along the back when moving
// backward, never sideways but while knocked back (the old velocity blended in by the push).
TEST_F(Ride, TrackSteeringNeverSlidesSideways) {
    Driven();
    struct Case {
        const char* what;
        OrnVector3 vel;
        float push;
        OrnVector3 after; // horizontal
    } cases[] = {
        {"forward and sideways", OrnVector3(300.0f, 0.0f, -400.0f), 0.0f,
         OrnVector3(0.0f, 0.0f, -500.0f)},
        {"backward and sideways", OrnVector3(300.0f, 0.0f, 400.0f), 0.0f,
         OrnVector3(0.0f, 0.0f, 500.0f)},
        {"sideways while pushed", OrnVector3(500.0f, 0.0f, 0.0f), 0.5f,
         OrnVector3(250.0f, 0.0f, -250.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot->movement.vel = c.vel;
        bot->pushTimer = c.push;
        bot->matrix->SetIdentity();
        bot->TrackSteering(bot->movement.vel);
        EXPECT_NEAR(bot->movement.vel.x, c.after.x, 1e-2f);
        EXPECT_NEAR(bot->movement.vel.z, c.after.z, 1e-2f);
    }
}

// The body states: Idle's variations after 5 to 10 s, Move's thrust of 1800 in the camera's
// frame with the tracks scrolling 0.1 a frame, MoveFast's 3500 along the facing (0.2), Idle
// as soon as the run button is let go, and no run while the claw throws.
TEST_F(Ride, BodyStates) {
    Driven();
    // The camera looks along +x.
    bosstest::RecordingCamera& cam = UseCamera();
    cam.pSource->pos = OrnVector3(-300.0f, 100.0f, 0.0f);
    cam.pTarget->pos = OrnVector3(0.0f, 100.0f, 0.0f);
    Drive();
    EXPECT_EQ(bot->State(), kDorvinBotIdle);
    EXPECT_TRUE(BodyPlays(bot->anims.idle01));
    EXPECT_GE(bot->idleTimer, 5.0f - kRideDt);
    EXPECT_LE(bot->idleTimer, 10.0f);
    // Idle01 again while the timer runs, a variation once it has run out.
    EndBody();
    Drive();
    EXPECT_TRUE(BodyPlays(bot->anims.idle01));
    bot->idleTimer = 0.0f;
    EndBody();
    Drive();
    EXPECT_TRUE(BodyPlays(bot->anims.idle02) || BodyPlays(bot->anims.idle03));
    EXPECT_GE(bot->idleTimer, 5.0f);
    // The stick forward drives along the camera's view.
    Drive(0.0f, 1.0f);
    EXPECT_EQ(bot->State(), kDorvinBotMove);
    const float tracks = bot->tracksOffset;
    Drive(0.0f, 1.0f);
    RideNear(bot->movement.accel, OrnVector3(1800.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_NEAR(bot->tracksOffset, std::fmod(tracks + 0.1f, 1.0f), 1e-4f);
    EXPECT_NEAR(bot->movement.targetYaw, NyxMath_GetYaw(OrnVector3(1.0f, 0.0f, 0.0f)), 1e-4f);
    // The stick right: (forward z, 0, -forward x).
    Drive(1.0f, 0.0f);
    RideNear(bot->movement.accel, OrnVector3(0.0f, 0.0f, -1800.0f), 1.0f);
    // Run: thrust along the facing.
    Drive(0.0f, 1.0f, true);
    EXPECT_EQ(bot->State(), kDorvinBotMoveFast);
    EXPECT_EQ(bot->movement.turnRate, 1.0f);
    const float before = bot->tracksOffset;
    Drive(0.0f, 0.0f, true);
    RideNear(bot->movement.accel, bot->Facing() * 3500.0f, 1.0f);
    EXPECT_NEAR(bot->tracksOffset, std::fmod(before + 0.2f, 1.0f), 1e-4f);
    Drive(0.0f, 1.0f, false);
    EXPECT_EQ(bot->State(), kDorvinBotIdle);
    // While the claw throws, the run button does nothing.
    bot->armState = kDorvinBotArmSpinning;
    Drive(0.0f, 0.0f, true);
    EXPECT_EQ(bot->State(), kDorvinBotIdle);
    Drive(0.0f, 1.0f, true);
    EXPECT_EQ(bot->State(), kDorvinBotMove);
    Drive(0.0f, 1.0f, true);
    EXPECT_EQ(bot->State(), kDorvinBotMove);
}

// Run, fire and grab are each fed by a pad button in every in-game control scheme, through
// the scheme's map or the raw buttons' fixed places.
TEST(RideButtons, EveryInGameSchemeReachesThem) {
    const struct {
        int button;
        const char* what;
    } buttons[] = {{kDorvinBotRun, "run"}, {kDorvinBotFire, "fire"}, {kDorvinBotGrab, "grab"}};
    for (int scheme = 0; scheme < kControlSchemes; scheme++) {
        for (const auto& b : buttons) {
            bool fed = false;
            for (int i = 0; i < kNyxInputMappedButtons; i++)
                fed = fed || inputMapping[scheme].button[i] == b.button ||
                      defaultMapping[i] == b.button;
            EXPECT_TRUE(fed) << b.what << " in scheme " << scheme;
        }
    }
}

// The tracks' texture offset stays in [0, 1) whatever it is moved by.
TEST_F(Ride, TracksWrap) {
    Arena();
    for (float step : {0.1f, 0.2f, 0.7f, 1.0f, 2.5f}) {
        bot->MoveTracks(step);
        EXPECT_GE(bot->tracksOffset, 0.0f);
        EXPECT_LT(bot->tracksOffset, 1.0f);
    }
}

// The gun: a new press in Idle or Move fires one shot of gum from the nozzle along the facing
// (1600, rising 500), owned by the ride and ignoring its sphere, with sound 73; held, it does
// not fire again; a press within 0.3 s does not either; running never fires.
TEST_F(Ride, Firing) {
    Driven();
    Drive();
    ASSERT_EQ(bot->State(), kDorvinBotIdle);
    ProgressFakes::sounds().clear();
    Drive(0.0f, 0.0f, false, true);
    ASSERT_EQ(LiveShots(), 1);
    Projectile* shot = gun.liveHead;
    EXPECT_EQ(shot->owner, bot);
    EXPECT_EQ(shot->ownerCollisionInfo, &bot->collisionInfo);
    EXPECT_NEAR(shot->velocity.y, 500.0f, 1.0f);
    EXPECT_NEAR(shot->velocity.x * shot->velocity.x + shot->velocity.z * shot->velocity.z,
                1600.0f * 1600.0f, 100.0f);
    EXPECT_TRUE(bot->gunAnimating);
    EXPECT_TRUE(ArmPlays(nullptr) || bot->gunScript.current.anim == bot->anims.rangedLoop01);
    bool played = false;
    for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
        played = played || c.event == 73;
    EXPECT_TRUE(played);
    // Held: nothing more.
    for (int i = 0; i < 30; i++)
        Drive(0.0f, 0.0f, false, true);
    EXPECT_EQ(LiveShots(), 1);
    // A quick second press is in the cooldown, a later one fires.
    Drive();
    bot->gunCooldown = 0.2f;
    Drive(0.0f, 0.0f, false, true);
    EXPECT_EQ(LiveShots(), 1);
    Drive();
    bot->gunCooldown = -0.01f;
    Drive(0.0f, 0.0f, false, true);
    EXPECT_EQ(LiveShots(), 2);
    // Running: no shot.
    Drive(0.0f, 0.0f, true);
    bot->gunCooldown = -1.0f;
    Drive(0.0f, 0.0f, true, true);
    EXPECT_EQ(bot->State(), kDorvinBotMoveFast);
    EXPECT_EQ(LiveShots(), 2);
}

// Without a gun manager or a boss the press does nothing but animate.
TEST_F(Ride, MissingGunAndBoss) {
    withGun = withBoss = false;
    Driven();
    Drive();
    Drive(0.0f, 0.0f, false, true, true);
    EXPECT_TRUE(bot->gunAnimating);
    EndArm();
    Drive();
    EXPECT_EQ(bot->armState, kDorvinBotArmMissed);
    EXPECT_FALSE(bot->holdingBoss);
}

// The claw: a press in Idle or Move reaches; the grab test at the claw along the facing; a
// "no" ends in "ArmMiss" and a ready arm, a "yes" lifts (519, the offset answered), spins
// until the next press, throws; the "Throw" event sends 194 once and lets go.
TEST_F(Ride, ClawWithTheBossAnsweringYesAndNo) {
    Driven();
    Drive();
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        grabBoss.yes = yes;
        grabBoss.Clear();
        Drive(0.0f, 0.0f, false, false, true);
        EXPECT_EQ(bot->armState, kDorvinBotArmReaching);
        EXPECT_TRUE(ArmPlays(bot->anims.armGrab));
        // Held, it reaches on; the test comes at the clip's end.
        Drive(0.0f, 0.0f, false, false, true);
        EXPECT_EQ(grabBoss.Count(kMsgVexobotGrabTest), 0);
        EndArm();
        ProgressFakes::sounds().clear();
        Drive();
        EXPECT_EQ(grabBoss.Count(kMsgVexobotGrabTest), 1);
        if (!yes) {
            EXPECT_EQ(bot->armState, kDorvinBotArmMissed);
            EXPECT_TRUE(ArmPlays(bot->anims.armMiss));
            EXPECT_FALSE(bot->holdingBoss);
            EndArm();
            Drive();
            EXPECT_EQ(bot->armState, kDorvinBotArmReady);
            continue;
        }
        EXPECT_EQ(bot->armState, kDorvinBotArmLifting);
        EXPECT_TRUE(bot->holdingBoss);
        RideNear(bot->grabOffset, OrnVector3(0.0f, 50.0f, 0.0f));
        bool grabSound = false;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            grabSound = grabSound || c.event == 519;
        EXPECT_TRUE(grabSound);
        EndArm();
        Drive();
        EXPECT_EQ(bot->armState, kDorvinBotArmSpinning);
        EXPECT_GT(grabBoss.held, 0);
        for (int i = 0; i < 20; i++)
            Drive();
        EXPECT_EQ(bot->armState, kDorvinBotArmSpinning);
        Drive(0.0f, 0.0f, false, false, true);
        EXPECT_EQ(bot->armState, kDorvinBotArmThrowing);
        for (int i = 0; i < 40 && bot->holdingBoss; i++)
            Drive();
        EXPECT_FALSE(bot->holdingBoss);
        EXPECT_EQ(grabBoss.Count(kMsgVexobotThrown), 1);
        const int held = grabBoss.held;
        for (int i = 0; i < 40; i++)
            Drive();
        EXPECT_EQ(grabBoss.held, held);
        EXPECT_EQ(grabBoss.Count(kMsgVexobotThrown), 1);
        EXPECT_EQ(bot->armState, kDorvinBotArmReady);
    }
}

// The hold matrix: half a turn in yaw then a quarter turn back in roll over the hand (the
// ride's matrix without a skeleton), placed so that the held point sits 30 behind the claw.
TEST_F(Ride, HoldMatrix) {
    Driven();
    bot->grabOffset = OrnVector3(0.0f, 50.0f, 0.0f);
    const Matrix m = bot->HoldMatrix();
    const OrnVector3 claw = bot->ClawPos();
    const OrnVector3 held = m.TransformDirection(bot->grabOffset) + m.GetTranslation();
    RideNear(held + m.GetZAxis() * 30.0f, claw);
    // Rows stay unit and at right angles.
    EXPECT_NEAR(m.GetXAxis().MagnitudeSquared(), 1.0f, 1e-4f);
    EXPECT_NEAR(m.GetZAxis().MagnitudeSquared(), 1.0f, 1e-4f);
    EXPECT_NEAR(Dot(m.GetXAxis(), m.GetZAxis()), 0.0f, 1e-4f);
}

// While it holds the boss its sphere grows toward 240 by 300 and skips the boss's bit; after,
// it shrinks back toward 80 by 100.
TEST_F(Ride, SphereEasesWhileHolding) {
    Driven();
    bot->holdingBoss = true;
    Drive();
    EXPECT_EQ(bot->movement.skipMask, 0x10000100u | 0x40000000u);
    EXPECT_GT(bot->movement.radius, 80.0f);
    float last = bot->movement.radius;
    for (int i = 0; i < 600; i++)
        Drive();
    EXPECT_GT(bot->movement.radius, last);
    EXPECT_NEAR(bot->movement.radius, 240.0f, 5.0f);
    EXPECT_NEAR(bot->movement.centreHeight, 300.0f, 5.0f);
    bot->holdingBoss = false;
    for (int i = 0; i < 600; i++)
        Drive();
    EXPECT_EQ(bot->movement.skipMask, 0x10000100u);
    EXPECT_NEAR(bot->movement.radius, 80.0f, 5.0f);
    EXPECT_NEAR(bot->movement.centreHeight, 100.0f, 5.0f);
}

// While throwing, the ride is kept within 2500 of the arena's centre, 2000 next to a cog:
// beyond the radius by more than half a unit its thrust is cut and its speed a tenth, and it
// is pulled back by 100 x frame time x the excess / 50.
TEST_F(Ride, RestrictMovement) {
    Driven();
    struct Case {
        const char* what;
        int arm;
        OrnVector3 at;
        OrnVector3 cog;
        float radius; // 0: not held in
    } cases[] = {
        {"ready arm far out", kDorvinBotArmReady, OrnVector3(3000, 0, 0), OrnVector3(5000, 0, 5000),
         0.0f},
        {"throwing far out", kDorvinBotArmThrowing, OrnVector3(3000, 0, 0),
         OrnVector3(5000, 0, 5000), 2500.0f},
        {"spinning inside", kDorvinBotArmSpinning, OrnVector3(2400, 0, 0),
         OrnVector3(5000, 0, 5000), 0.0f},
        {"lifting beside a cog", kDorvinBotArmLifting, OrnVector3(2200, 0, 0),
         OrnVector3(2200, 0, 100), 2000.0f},
        {"a cog 600 away", kDorvinBotArmLifting, OrnVector3(2400, 0, 0), OrnVector3(2400, 0, 600),
         2340.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vexoCogs[2]->At(c.cog);
        bot->armState = c.arm;
        bot->movement.pos = c.at;
        bot->movement.vel = OrnVector3(100.0f, 0.0f, 0.0f);
        bot->movement.accel = OrnVector3(50.0f, 0.0f, 0.0f);
        bot->RestrictMovement();
        const float r = std::fabs(c.at.x);
        if (c.radius == 0.0f || r <= c.radius) {
            RideNear(bot->movement.pos, c.at);
            RideNear(bot->movement.vel, OrnVector3(100.0f, 0.0f, 0.0f));
            continue;
        }
        RideNear(bot->movement.accel, OrnVector3(0.0f, 0.0f, 0.0f));
        RideNear(bot->movement.vel, OrnVector3(10.0f, 0.0f, 0.0f));
        EXPECT_NEAR(bot->movement.pos.x, r - 100.0f * kRideDt * (r - c.radius) / 50.0f, 1e-2f);
    }
}

// Explode once: the cutscenes stopped, a life, the HUD's lives, the mask closing; a second
// call does nothing. 3 s later the restart: at the battle point with the hero, health 3, the
// mask opening, 147 to every prop. An invincible hero keeps his life.
TEST_F(Ride, ExplodeAndRestart) {
    for (bool invincible : {false, true}) {
        SCOPED_TRACE(invincible);
        if (!bot) Driven();
        gb.invincible = invincible;
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.gameStateData.SetDorvinCurrentHealth(0);
        ProgressFakes::log().clear();
        scene.sent.clear();
        bot->movement.pos = OrnVector3(700.0f, 0.0f, 700.0f);
        bot->Explode();
        bot->Explode();
        EXPECT_TRUE(bot->IsInDieState());
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), invincible ? 3 : 2);
        EXPECT_EQ(ProgressFakes::Count("cutscene stop all"), 1);
        EXPECT_EQ(ProgressFakes::Count("hud value 1"), 1);
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), ScreenMask::kClosing);
        EXPECT_NEAR(bot->deathTimer, 3.0f, 1e-5f);
        int frames = 0;
        while (bot->IsInDieState() && frames < 400) {
            Drive();
            frames++;
        }
        EXPECT_NEAR(float(frames) * kRideDt, 3.0f, 2.0f * kRideDt);
        RideNear(bot->movement.pos, OrnVector3(100.0f, 0.0f, -500.0f));
        RideNear(hero.movement.pos, OrnVector3(100.0f, 0.0f, -500.0f));
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), ScreenMask::kOpening);
        EXPECT_EQ(scene.Count(kMsgHeroRestarted), 1);
        EXPECT_EQ(bot->pushTimer, 0.0f);
    }
    gb.invincible = false;
}

// Driven, it feeds the camera each frame (its matrix, a look point 40 above); parked, never.
TEST_F(Ride, CameraData) {
    Arena();
    bosstest::RecordingCamera& cam = UseCamera();
    cam.heard.clear();
    Drive();
    int n = 0;
    for (int id : cam.heard)
        n += id == kMsgCameraHeroData;
    EXPECT_EQ(n, 0);
    Tools_SendMessage(bot, kMsgRideMountHero);
    cam.heard.clear();
    Drive();
    Drive();
    n = 0;
    for (int id : cam.heard)
        n += id == kMsgCameraHeroData;
    EXPECT_EQ(n, 2);
}

} // namespace
