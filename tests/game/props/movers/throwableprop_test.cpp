// The throwable prop: the launch per subtype, the broom's look-ahead, the hat's spin, landing
// and fade, the 4 s limit and the respawn, the gust's and the shield's send-back (once, along
// the throw), the hero's contact test, and the bad subtype and null payloads; the demo thrower's
// lead of its throws, and a berry leaving its thrower and striking it only when sent back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "game/demo/demothrower.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shieldmessage.h"
#include "game/props/movers/throwableprop.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/props/progressfakes.h"

namespace {

using herotest::MeshBuilder;

struct ThrowTest : herotest::HeroTest {
    ThrowablePropDescriptor type{};
    ThrowableProp prop{};
    // True once Make has initialised prop, so that Make and TearDown call Deinit only on a prop
    // that was set up.
    bool made = false;

    void SetUp() override {
        HeroTest::SetUp();
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f);
        World(b);
        // The globals get the fixture's collision and nothing else; a test that needs the hero
        // sets gb.hero itself after Start.
        gb.collisionManager = &mgr;
        gb.sceneManager = nullptr;
        gb.lightParticleSystem = nullptr;
        gb.hero = nullptr;
    }
    // Undoes the test in reverse order: the prop goes while the fixture's world still stands, and
    // gb.hero is cleared before the base class takes the rest down.
    void TearDown() override {
        ProgressFakes::Stop();
        if (made) prop.Deinit();
        gb.hero = nullptr;
        HeroTest::TearDown();
    }
    // A throwable of the subtype (no model), held at the position.
    void Make(int subtype, const OrnVector3& at) {
        if (made) prop.Deinit();
        // Keeps the order of a type read from a file: Init for the defaults, then the settings,
        // then LoadDone. The subtype therefore has to be in place before LoadDone runs.
        type = ThrowablePropDescriptor{};
        type.Init();
        type.name = const_cast<char*>("Thrown");
        type.subtype = subtype;
        type.LoadDone();
        prop = ThrowableProp{};
        prop.descriptor = &type;
        prop.Init();
        prop.LoadDone();
        // Written straight into the movement after LoadDone, so the position is exactly the one
        // asked for, with no step taken yet.
        prop.movement.pos = at;
        made = true;
    }
    // Launches the prop with the same vector as both aim and second. The message only points at
    // them, so they are locals that live until the call returns.
    void Throw(const OrnVector4& aim, float speed) {
        OrnVector4 a = aim, second = aim;
        Message_ThrowableProp m;
        m.aim = &a;
        m.second = &second;
        m.speed = speed;
        prop.Message(&m);
    }
    // Returns how many updates it took to reach the state, counted from 1, or -1 if n updates were
    // not enough. The state is read after each update, so a prop already there is still updated
    // once.
    int UpdatesUntil(int state, int n) {
        for (int i = 1; i <= n; i++) {
            prop.Update();
            if (prop.GetState() == state) return i;
        }
        return -1;
    }
    bool Disabled() const { return (prop.groupMask & kGroupDisabled) != 0; }
    // A shot's collision test of the kind centred at `at`; the throwable's answer.
    int Gust(int kind, const OrnVector3& at) {
        // Gives the message somewhere to write its result; the tests look only at the answer left
        // in handled.
        GameCollisionResult result{};
        OrnVector3 start = at;
        Message_ProjectileCollisionTest m;
        m.id = kMsgProjectileCollisionTest;
        m.projectileKind = kind;
        m.start = &start;
        m.result = &result;
        prop.Message(&m);
        return m.handled;
    }
};

// Checks that a throw scales the aim to the speed and then adds the subtype's lift to the vertical
// part.
TEST_F(ThrowTest, LaunchAlongTheAimWithTheSubtypesLift) {
    struct Case {
        int subtype;
        float lift;
    } cases[] = {
        {kThrowableBroom, 20}, {kThrowableHat, 250}, {kThrowableBall, 20}, {kThrowableBerry, 35}};
    for (const Case& c : cases) {
        Make(c.subtype, OrnVector3(0, 100, 0));
        EXPECT_TRUE(Disabled()) << "made disabled";
        EXPECT_EQ(prop.GetState(), kThrowableIdle);
        // The aim (3, 0, 4) has length 5, so at speed 1000 it gives 600 along x and 800 along z.
        // It has no height of its own, which leaves y equal to the lift.
        Throw(OrnVector4(3, 0, 4, 0), 1000);
        EXPECT_EQ(prop.GetState(), kThrowableThrow) << c.subtype;
        EXPECT_NEAR(prop.movement.vel.x, 600.0f, 1e-3f) << c.subtype;
        EXPECT_NEAR(prop.movement.vel.z, 800.0f, 1e-3f) << c.subtype;
        EXPECT_EQ(prop.movement.vel.y, c.lift) << c.subtype;
        // The yaw is measured from +z towards +x, hence x is the first argument: atan2(3, 4) is
        // about 0.64.
        EXPECT_NEAR(prop.yaw, std::atan2(3.0f, 4.0f), 1e-6f);
    }
    // A zero aim throws straight up by the lift alone; a null aim is ignored.
    Make(kThrowableBroom, OrnVector3(0, 100, 0));
    // An aim without length has no direction to scale, so the horizontal velocity must come out as
    // 0 and not as the result of a division by zero.
    Throw(OrnVector4(0, 0, 0, 0), 1000);
    EXPECT_EQ(prop.movement.vel.x, 0.0f);
    EXPECT_EQ(prop.movement.vel.y, 20.0f);
    // Set back to Idle by hand, so that a state still Idle after the next message shows that the
    // message launched nothing.
    prop.stateMachine.SetState(&prop, kThrowableIdle);
    Message_ThrowableProp none;
    none.speed = 500;
    prop.Message(&none);
    EXPECT_EQ(prop.GetState(), kThrowableIdle);
}

TEST_F(ThrowTest, BadSubtypeIsABroomstick) {
    ThrowablePropDescriptor t{};
    t.Init();
    OrnIni file{};
    const std::string text = "[T]\n{\nsubtype = 7\n}\n";
    file.ParseData(text.c_str(), int(text.size()), 0);
    // Only LoadLine runs under the capture, so the text searched below is what that one line
    // printed.
    testing::internal::CaptureStdout();
    // A subtype out of range still counts as a line that was understood: LoadLine answers true,
    // warns and falls back to the broom.
    EXPECT_TRUE(t.LoadLine(file.GetSubLine(file.lines)));
    const std::string printed = testing::internal::GetCapturedStdout();
    file.Deinit();
    EXPECT_NE(printed.find("\"subtype\" 7 is not 0 to 3"), std::string::npos) << printed;
    EXPECT_EQ(t.subtype, kThrowableBroom);
    t.LoadDone();
    EXPECT_EQ(t.classMask, 16u);
    EXPECT_EQ(t.movement.collisionFlags, 19u);
    ThrowablePropDescriptor berry{};
    berry.Init();
    berry.subtype = kThrowableBerry;
    berry.LoadDone();
    EXPECT_EQ(berry.movement.collisionFlags, 19u & ~4u);
}

// Checks the time limit of a flight and that a prop in Death waits there until a respawn is asked
// for.
TEST_F(ThrowTest, ThrowEndsAtFourSecondsAndRespawnBringsItBack) {
    Make(kThrowableBroom, OrnVector3(0, 2000, 0));
    Throw(OrnVector4(1, 0, 0, 0), 10);
    // Without gravity and from 2000 up, the slow broom climbs by its lift and meets nothing in 4
    // s, so only the time limit can end the throw.
    prop.movement.gravity = 0.0f;
    const int frames = UpdatesUntil(kThrowableDeath, 400);
    // An update is a sixtieth of a second, so 4 s are 240 updates; one either way allows for
    // rounding in the summed time.
    EXPECT_NEAR(frames, 240, 1);
    for (int i = 0; i < 5; i++)
        prop.Update();
    EXPECT_EQ(prop.GetState(), kThrowableDeath) << "waits for the thrower without respawn";
    // Asked for after Death has begun. As entering Death clears the request, one made during the
    // flight would be lost.
    prop.SetRespawn(true);
    prop.Update();
    EXPECT_EQ(prop.GetState(), kThrowableIdle);
    EXPECT_TRUE(prop.respawnRequested) << "cleared on entering Death only";
}

TEST_F(ThrowTest, BroomEndsWhenItsLookAheadMeetsTheFloor) {
    Make(kThrowableBroom, OrnVector3(0, 100, 0));
    // Aimed straight down from 100 up at speed 10, the broom moves less than one unit in a frame.
    // It cannot touch the floor itself, so only the look-ahead can end the throw on the first
    // update.
    Throw(OrnVector4(0, -1, 0, 0), 10);
    prop.Update();
    EXPECT_EQ(prop.GetState(), kThrowableDeath) << "the floor lies within 150 along the aim";
}

TEST_F(ThrowTest, HatSpinsLandsStaysThenFadesAndDisables) {
    Make(kThrowableHat, OrnVector3(0, 10, 0));
    Throw(OrnVector4(0, 0, 1, 0), 100);
    // Read after the throw, because launching sets the yaw from the aim.
    const float yaw0 = prop.yaw;
    prop.Update();
    EXPECT_NEAR(prop.yaw - yaw0, kPi / 6.0f, 1e-5f) << "a twelfth of a turn a frame";
    // 600 updates are 10 s, well past the 4 s limit, so a result of -1 means that the hat reached
    // this state by neither way.
    const int landed = UpdatesUntil(kThrowableDieAndDisable, 600);
    ASSERT_GT(landed, 0) << "lands (or ends at 4 s)";
    EXPECT_TRUE(prop.hatLanded);
    // Enabled explicitly, so that the loop below counts up to the disabling done at the end of the
    // fade and not to one already in force.
    prop.Enable();
    int frames = 0;
    while (!Disabled() && frames < 600) {
        prop.Update();
        prop.Draw();
        frames++;
        // One frame short of the first second. The timer starts below zero and the hat stays
        // opaque until it reaches 0; 60 still frames and 240 of fading make the 300 expected
        // below.
        if (frames == 59) {
            EXPECT_LT(prop.fadeTimer, 0.0f) << "opaque for the first second";
        }
    }
    EXPECT_NEAR(frames, 300, 2) << "1 s still, then 4 s of fading";
}

TEST_F(ThrowTest, GustSendsBallBackOnceAlongTheThrow) {
    Make(kThrowableBall, OrnVector3(0, 500, 0));
    Throw(OrnVector4(1, 0, 0, 0), 1000);
    prop.movement.vel = OrnVector3(0, 0, 500); // drifted off the throw's line
    // Centres the shot 50 from the ball. No update runs in this test, so the prop stays at (0,
    // 500, 0) for each shot.
    auto gust = [&](int kind) { return Gust(kind, OrnVector3(0, 500, 50)); };
    EXPECT_EQ(gust(kProjectileBlast), kProjectileNotHandled);
    EXPECT_EQ(gust(kProjectileWind), kProjectileAbsorbed);
    // The direction comes from the throw and the speed from the present velocity: thrown along +x
    // but now moving at 500 along z, the ball returns at 500 along -x, not at the 1000 of its
    // launch.
    EXPECT_NEAR(prop.movement.vel.x, -500.0f, 1e-3f);
    EXPECT_NEAR(prop.movement.vel.z, 0.0f, 1e-3f);
    EXPECT_TRUE(prop.flags & kThrowableReflected);
    EXPECT_EQ(gust(kProjectileWind), kProjectileNotHandled) << "once per throw";
    // A berry's velocity is turned round.
    Make(kThrowableBerry, OrnVector3(0, 500, 0));
    Throw(OrnVector4(1, 0, 0, 0), 1000);
    // Unlike the ball, the berry ignores the line of its throw: (100, 50, 0) becomes (-100, -50,
    // 0), the vertical part included.
    prop.movement.vel = OrnVector3(100, 50, 0);
    gust(kProjectileWind);
    EXPECT_NEAR(prop.movement.vel.x, -100.0f, 1e-3f);
    EXPECT_NEAR(prop.movement.vel.y, -50.0f, 1e-3f);
}

TEST_F(ThrowTest, ShieldSendsBackBallsAndBerriesNotYetReflected) {
    Make(kThrowableBall, OrnVector3(0, 500, 0));
    Throw(OrnVector4(0, 0, 2, 0), 1000);
    // The speed is 500, from 300 and 400, and the direction differs from the throw's +z. The
    // result (0, 0, -500) can then only come from the throw's line and the present speed.
    prop.movement.vel = OrnVector3(300, 0, 400);
    OrnVector3 centre(0, 500, 100);
    Message_RuskoShield shield;
    shield.id = kMsgRuskoShield;
    shield.centre = nullptr;
    shield.radius = 150;
    prop.Message(&shield);
    EXPECT_EQ(prop.flags, 0u) << "no centre: ignored";
    // The centre lies 100 from the ball, so a radius of 50 misses it and one of 150 reaches it.
    shield.radius = 50;
    shield.centre = &centre;
    prop.Message(&shield);
    EXPECT_EQ(prop.flags, 0u) << "outside the sphere";
    shield.radius = 150;
    prop.Message(&shield);
    EXPECT_NEAR(prop.movement.vel.z, -500.0f, 1e-3f) << "back along the throw at its speed";
    EXPECT_NEAR(prop.movement.vel.x, 0.0f, 1e-3f);
    // A new velocity that the shield would turn if it acted again; finding it unchanged shows that
    // the reflected flag is checked.
    prop.movement.vel = OrnVector3(0, 0, 100);
    prop.Message(&shield);
    EXPECT_EQ(prop.movement.vel.z, 100.0f) << "already reflected";
    // Placed exactly at the shield's centre, so it is the subtype and not the distance that makes
    // the shield pass it by.
    Make(kThrowableBroom, OrnVector3(0, 500, 100));
    Throw(OrnVector4(0, 0, 1, 0), 1000);
    prop.Message(&shield);
    EXPECT_EQ(prop.flags, 0u) << "brooms and hats are not sent back";
}

// Checks each condition for a berry to claim the hero's contact, one at a time; the refused tries
// leave it in flight for the next.
TEST_F(ThrowTest, HerosContactTestClaimedByTheBerryWithinSeventy) {
    Start(OrnVector3(0, 0, 0));
    gb.hero = &hero;
    auto touch = [&](const OrnVector3& at) {
        OrnVector3 point = at;
        u32 word = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &point;
        m.radius = 30;
        m.sender = nullptr;
        m.result = &word;
        prop.Message(&m);
        // A claim is made by pointing result at another record whose first word is not 0. The
        // caller's own word is not written to, so the pointer has to be compared as well.
        return m.result != &word && m.result && *m.result != 0;
    };
    Make(kThrowableBerry, OrnVector3(0, 500, 0));
    Throw(OrnVector4(1, 0, 0, 0), 1000);
    // The berry's point is its position raised by its radius (25).
    EXPECT_FALSE(touch(OrnVector3(0, 525 + 71, 0)));
    // The prop finds the hero through gb.hero, which is why it was set before the first touch.
    hero.shield.active = 1;
    EXPECT_FALSE(touch(OrnVector3(0, 525 + 60, 0))) << "the shield is up";
    hero.shield.active = 0;
    prop.harmless = true;
    EXPECT_FALSE(touch(OrnVector3(0, 525 + 60, 0))) << "harmless";
    prop.harmless = false;
    EXPECT_TRUE(touch(OrnVector3(0, 525 + 60, 0)));
    EXPECT_EQ(prop.hitRecord.hit, 1u);
    // The berry flies at (1000, 35, 0), so the x of its unit direction is about 0.999.
    EXPECT_NEAR(prop.hitRecord.pushX, 1.0f, 0.05f) << "its direction of flight";
    EXPECT_EQ(prop.GetState(), kThrowableDeath);
    // The point is the berry's own centre, so only the Death state can refuse it.
    EXPECT_FALSE(touch(OrnVector3(0, 525, 0))) << "only in flight";
    // A broom without reference spheres never claims.
    Make(kThrowableBroom, OrnVector3(0, 500, 0));
    Throw(OrnVector4(1, 0, 0, 0), 1000);
    EXPECT_FALSE(touch(OrnVector3(0, 500, 0)));
}

// Steps each subtype through a whole throw and compares, update by update, the sounds made with
// the rise of the bounce flag.
TEST_F(ThrowTest, OnlyTheBallSoundsAndOnlyOnANewBounce) {
    struct Case {
        int subtype;
        bool sounds;
    } cases[] = {{kThrowableBroom, false},
                 {kThrowableHat, false},
                 {kThrowableBall, true},
                 {kThrowableBerry, false}};
    for (const Case& c : cases) {
        Make(c.subtype, OrnVector3(0, 300, 0));
        Throw(OrnVector4(1, 0, 0, 0), 300);
        // Started after the throw, so that only sounds made by the updates are counted.
        ProgressFakes::Start();
        int rising = 0, impact = -1;
        bool before = false;
        for (int i = 0; i < 300 && prop.GetState() == kThrowableThrow; i++) {
            const int heard = ProgressFakes::Count("sound");
            prop.Update();
            const bool now = (prop.movement.contactFlags & kContactBounced) != 0;
            // Sounds made by this one update. This local hides the fixture's member of the same
            // name inside the loop.
            const int made = ProgressFakes::Count("sound") - heard;
            // Keeps the index, from 0, of the first update that bounced; the replay further down
            // stops just before it.
            if (now && impact < 0) impact = i;
            if (c.sounds) {
                EXPECT_EQ(made, now && !before ? 1 : 0) << c.subtype << " step " << i;
                rising += now && !before;
            } else {
                EXPECT_EQ(made, 0) << c.subtype << " step " << i;
            }
            before = now;
        }
        ProgressFakes::Stop();
        if (!c.sounds) continue;
        // Thrown flat, it meets the floor once and rolls on (its bounce takes the velocity
        // from the movement made) until the throw's 4 s are up.
        EXPECT_EQ(rising, 1) << "one impact";
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds()) {
            EXPECT_EQ(s.event, 96);
            EXPECT_EQ(s.volume, -1) << "the event's own volume";
            EXPECT_EQ(s.range, 0.0f);
        }
        EXPECT_EQ(prop.GetState(), kThrowableDeath);
        // The same impact after a step that had bounced already is no new bounce: quiet.
        ASSERT_GT(impact, 0);
        // The same throw is flown again. After as many updates as the impact's index, the next one
        // is the update that bounces.
        Make(c.subtype, OrnVector3(0, 300, 0));
        Throw(OrnVector4(1, 0, 0, 0), 300);
        for (int i = 0; i < impact; i++)
            prop.Update();
        // Forces the flag on before the impact, so the bounce that follows is no longer a rise
        // from off to on.
        prop.movement.contactFlags |= kContactBounced;
        ProgressFakes::Start();
        prop.Update();
        EXPECT_TRUE(prop.movement.contactFlags & kContactBounced);
        EXPECT_EQ(ProgressFakes::Count("sound"), 0);
        ProgressFakes::Stop();
    }
}

// A demo thrower standing at the origin with the fixture's throwable in its hand (100 up), a
// hero at `heroAt`; its first throw comes after `interval`.
struct ThrowerStand {
    NyxPropDescriptor type{};
    // The thrower keeps pointers to this matrix and to the type, so both are members that live as
    // long as it does.
    Matrix place;
    DemoThrower thrower{};
    ThrowerStand(ThrowableProp* t, float speed) {
        type.Init();
        type.name = const_cast<char*>("Thrower");
        thrower.descriptor = &type;
        thrower.Init();
        place.SetIdentity();
        thrower.matrix = &place;
        thrower.speed = speed;
        thrower.interval = 0.1f;
        thrower.throwables[0] = t;
        thrower.count = 1;
        // Comes last, once the matrix, speed, interval and throwables are all set.
        thrower.Reset();
    }
    ~ThrowerStand() { thrower.Deinit(); }
    // Updates it until its throwable leaves the hand.
    bool UntilThrown(ThrowableProp* t) {
        // 60 updates are a second, ten times the 0.1 s interval. It returns before the throwable
        // has had an update of its own, so the caller still sees the launch velocity.
        for (int i = 0; i < 60; i++) {
            thrower.Update();
            if (t->GetState() == kThrowableThrow) return true;
        }
        return false;
    }
};

TEST_F(ThrowTest, DemoThrowerLeadsItsThrowsToTheHero) {
    // The thrower aims at the hero's middle (75 up) from its hand (100 up); within 1000 and
    // its reach the throw comes down on it, where a straight throw falls short (about 150 at
    // 500 and speed 900).
    const struct {
        int subtype;
        float x, z, speed;
    } cases[] = {{kThrowableBroom, 500, 0, 900},    {kThrowableBroom, -300, 400, 900},
                 {kThrowableBroom, 600, -500, 900}, {kThrowableHat, 0, -500, 900},
                 {kThrowableBerry, 350, 350, 700},  {kThrowableBall, -200, -200, 1250}};
    for (const auto& c : cases) {
        Start(OrnVector3(c.x, 0, c.z));
        gb.hero = &hero;
        Make(c.subtype, OrnVector3(0, 0, 0));
        ThrowerStand stand(&prop, c.speed);
        ASSERT_TRUE(stand.UntilThrown(&prop)) << c.subtype;
        const OrnVector3 target(c.x, 75, c.z);
        // Tracks the closest sample to the hero's middle. Even at 1250 the samples lie under 21
        // apart, so a path through the target leaves one within about 11.
        float nearest = 1e9f;
        for (int i = 0; i < 240 && prop.GetState() == kThrowableThrow; i++) {
            nearest = std::min(nearest, (prop.movement.pos - target).Magnitude());
            prop.Update();
        }
        // Samples a frame apart (15 to 21 units of flight).
        EXPECT_LT(nearest, 20.0f) << "subtype " << c.subtype << " at " << c.x << ", " << c.z;
    }
    // Beyond 1000 it throws straight at him.
    Start(OrnVector3(1200, 0, 0));
    gb.hero = &hero;
    Make(kThrowableBroom, OrnVector3(0, 0, 0));
    ThrowerStand stand(&prop, 900);
    ASSERT_TRUE(stand.UntilThrown(&prop));
    // From the hand at 100 to the hero's middle at 75 the aim is (1200, -25, 0), about 1200.3
    // long. Scaled to 900 it gives roughly 899.8 and -18.7, and the broom's lift of 20 is added to
    // y below.
    const OrnVector3 straight =
        OrnVector3(1200, -25, 0) * (900.0f / std::sqrt(1200.0f * 1200.0f + 625.0f));
    EXPECT_NEAR(prop.movement.vel.x, straight.x, 1e-2f);
    EXPECT_NEAR(prop.movement.vel.y, straight.y + prop.Lift(), 1e-2f);
}

TEST_F(ThrowTest, BerryLeavesItsThrowerAndStrikesItWhenSentBack) {
    // The thrower: a recording prop whose collision sphere (radius 40, 60 up) holds its hand;
    // the berry leaves the hand flying level at 400 a second toward +x.
    struct Struck : OrnProp {
        std::vector<bool> back; // per 195: whether the berry had been sent back
        ThrowableProp* berry = nullptr;
        // Records strikes only and drops other messages, noting whether the berry carried the
        // reflected flag at that moment.
        void Message(OrnMessage* m) override {
            if (m->id == kMsgThrowableStrike) back.push_back(berry->flags & kThrowableReflected);
        }
    } thrower;
    OrnVector3 centre(0, 0, 0);
    OrnCollisionInfo info{0, true, &thrower, nullptr};
    mgr.AddSphere(&centre, 40.0f, 60.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &info, 0);
    // Brings the sphere into the collision manager's state before the berry flies. The hand at 80
    // lies 20 from the sphere's centre at 60, well inside its radius of 40.
    mgr.Update();
    Make(kThrowableBerry, OrnVector3(0, 80, 0));
    thrower.berry = &prop;
    // Tells the berry whose collision to leave out while it flies out of the hand.
    prop.throwerCollisionInfo = &info;
    Throw(OrnVector4(1, 0, 0, 0), 400);
    prop.movement.gravity = 0.0f;
    // Replaces the launch velocity to remove the berry's lift, so that it flies level.
    prop.movement.vel = OrnVector3(400, 0, 0);
    // 20 updates at 400 a second cover about 133 units, which takes the berry clear of the sphere.
    for (int i = 0; i < 20; i++)
        prop.Update();
    EXPECT_EQ(prop.GetState(), kThrowableThrow) << "left the hand in flight";
    EXPECT_TRUE(thrower.back.empty()) << "its thrower is not struck by the berry leaving it";
    EXPECT_TRUE(info.enabled) << "the thrower's collision is back on after each step";
    EXPECT_GT(prop.movement.pos.x, 100.0f);
    // The gust sends it back; it flies into its thrower and strikes it.
    Gust(kProjectileWind, prop.movement.pos);
    ASSERT_TRUE(prop.flags & kThrowableReflected);
    // Once sent back the berry no longer leaves its thrower out, which is what lets the return
    // flight strike it.
    EXPECT_EQ(prop.throwerCollisionInfo, nullptr);
    // 60 updates reach 400 units, about three times the way back.
    for (int i = 0; i < 60 && prop.GetState() == kThrowableThrow; i++)
        prop.Update();
    ASSERT_FALSE(thrower.back.empty()) << "the berry sent back did not strike its thrower";
    EXPECT_TRUE(thrower.back.front()) << "struck by its own throw, sent back";
    EXPECT_EQ(prop.GetState(), kThrowableDeath);
}

} // namespace
