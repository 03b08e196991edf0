// The water valve: the turning profile of one gum shot, frame by frame; its events and their
// order; gum by state; the off message, the restart and the aim point; the turning sound.
#include <cmath>

#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "tests/game/bosses/waterarenafixture.h"

namespace {

using arenatest::Listener;
using arenatest::WaterArenaTest;

constexpr float kValveDt = 1.0f / 60.0f;

struct ValveTest : WaterArenaTest {
    WaterValve* valve = nullptr;
    // The four events, each to a listener of its own message: 150 "OnGum", 151 "OnUnGum",
    // 152 "OnStop", 153 "OnStart"; `events` keeps them in the order they came, with the frame.
    Listener target;
    struct Event {
        int frame;
        int id;
    };
    std::vector<Event> events;
    int frame = 0;

    void Make(bool withClip = true) {
        valve = &Valve(OrnVector3(0, 0, 0), withClip);
        valve->onGum.SetTarget(&target, "WaterPipeBlocked");
        valve->onUnGum.SetTarget(&target, "WaterPipeUnblocked");
        valve->onStop.SetTarget(&target, "SteamOn");
        valve->onStart.SetTarget(&target, "SteamOff");
    }
    int Gum(int kind = kProjectileGum) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        valve->Message(&hit);
        return hit.handled;
    }
    void Step() {
        const size_t before = target.heard.size();
        Frame(valve, kValveDt);
        frame++;
        for (size_t i = before; i < target.heard.size(); i++)
            events.push_back({frame, target.heard[i]});
    }
    // Frames until the state changes (at most `limit`); the frames taken.
    int RunState(int limit = 1000) {
        const int from = valve->state;
        int n = 0;
        while (valve->state == from && n < limit) {
            Step();
            n++;
        }
        return n;
    }
};

TEST_F(ValveTest, OneGumShotSlowsSettlesStandsStrainsAndFreesTheValveOnTime) {
    Make();
    ASSERT_EQ(valve->state, kValveTurning);
    EXPECT_EQ(Gum(), kProjectileAbsorbed);
    ASSERT_TRUE(valve->gum.IsActive());
    // The frame table: each stage's length in frames (60 a second) and what the speed does.
    EXPECT_EQ(RunState(), 1); // it sees the gum on the next frame
    EXPECT_EQ(valve->state, kValveSlowingDown);
    float last = 1.0f;
    int slowing = 0;
    while (valve->state == kValveSlowingDown && slowing < 100) {
        Step();
        slowing++;
        if (valve->state == kValveSlowingDown) {
            EXPECT_LT(valve->speed, last);
            EXPECT_NEAR(valve->speed, std::sin(1.570796f * valve->timer / 0.5f), 1e-5f);
            last = valve->speed;
        }
    }
    EXPECT_NEAR(slowing, 30, 1); // 0.5 s
    ASSERT_EQ(valve->state, kValveSettling);
    // Two settling swings of a second each, backwards first: 0.5, then 0.15.
    float low[2] = {0, 0};
    int settling = 0;
    while (valve->state == kValveSettling && settling < 400) {
        const int swing = settling / 60;
        Step();
        settling++;
        if (swing < 2) low[swing] = std::fmin(low[swing], valve->speed);
        EXPECT_LE(std::fabs(valve->speed), 0.5f + 1e-5f);
    }
    EXPECT_NEAR(settling, 120, 2);
    EXPECT_NEAR(low[0], -0.5f, 0.01f);
    EXPECT_NEAR(low[1], -0.15f, 0.01f);
    ASSERT_EQ(valve->state, kValveStopped);
    // Stopped for 0.1 s.
    int stopped = 0;
    while (valve->state == kValveStopped && stopped < 100) {
        EXPECT_NEAR(valve->speed, 0.0f, 1e-5f);
        Step();
        stopped++;
    }
    EXPECT_NEAR(stopped, 6, 1);
    ASSERT_EQ(valve->state, kValveStraining);
    // Straining: a swing of 0.125, one of 0.417, then free (above 0.95) at 1.39.
    float high[3] = {0, 0, 0};
    int straining = 0;
    while (valve->state == kValveStraining && straining < 400) {
        Step();
        straining++;
        const int part = straining <= 30 ? 0 : straining <= 60 ? 1 : 2;
        high[part] = std::fmax(high[part], std::fabs(valve->speed));
    }
    EXPECT_NEAR(straining, 120, 2);
    EXPECT_NEAR(high[0], 0.125f, 0.01f);
    EXPECT_NEAR(high[1], 0.125f, 0.01f);
    EXPECT_NEAR(high[2], 0.417f, 0.01f);
    EXPECT_NEAR(valve->amplitude, 0.125f / 0.09f, 0.01f);
    ASSERT_EQ(valve->state, kValveBreakingFree);
    // Speeding up from a standstill to full speed in 0.5 s, its gum gone.
    int speeding = 0;
    last = -1.0f;
    while (valve->state == kValveBreakingFree && speeding < 100) {
        Step();
        speeding++;
        EXPECT_GT(valve->speed, last);
        last = valve->speed;
        EXPECT_FALSE(valve->gum.IsActive());
    }
    EXPECT_NEAR(speeding, 30, 1);
    EXPECT_EQ(valve->state, kValveTurning);
    Step();
    EXPECT_FLOAT_EQ(valve->speed, 1.0f);
    EXPECT_EQ(valve->state, kValveTurning);
    EXPECT_EQ(valve->animScript->speed, 1.0f);
}

TEST_F(ValveTest, TheEventsComeAtTheirTimesAndStartBeforeUnGum) {
    Make();
    Gum();
    for (int i = 0; i < 60 * 6; i++)
        Step();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].id, 150); // "OnGum", the frame after the shot
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_EQ(events[1].id, 152); // "OnStop", about 0.5 s after it
    EXPECT_NEAR(events[1].frame, 31, 1);
    EXPECT_EQ(events[2].id, 153); // "OnStart", about 2.6 s after it
    EXPECT_NEAR(events[2].frame, 157, 3);
    EXPECT_EQ(events[3].id, 151); // then "OnUnGum", in the same frame
    EXPECT_EQ(events[3].frame, events[2].frame);
}

TEST_F(ValveTest, GumCountsByStateAndOtherShotsDoNothing) {
    Make();
    struct Case {
        int state;
        float timer;
        int stateAfter;
        float timerAfter;
        bool gumOn;
        bool sound;
    } cases[] = {
        {kValveTurning, 0.1f, kValveTurning, 0.5f, true, true},
        {kValveSlowingDown, 0.2f, kValveSlowingDown, 0.2f, false, false},
        {kValveSettling, 0.1f, kValveSettling, 0.1f, false, false},
        {kValveStopped, 0.05f, kValveStopped, 0.05f, false, false},
        {kValveStraining, 0.3f, kValveStraining, 0.3f, false, false},
        // Caught while speeding up: the slowing starts from about the speed reached.
        {kValveBreakingFree, 0.2f, kValveTurning, 0.3f, true, false},
        {kValveOff, 0.4f, kValveOff, 0.4f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        valve->Restart();
        ProgressFakes::sounds().clear();
        valve->state = c.state;
        valve->timer = c.timer;
        EXPECT_EQ(Gum(), kProjectileAbsorbed);
        EXPECT_EQ(valve->state, c.stateAfter);
        EXPECT_NEAR(valve->timer, c.timerAfter, 1e-6f);
        EXPECT_EQ(valve->gum.IsActive(), c.gumOn);
        EXPECT_EQ(ProgressFakes::sounds().size(), c.sound ? 1u : 0u);
        if (c.sound && !ProgressFakes::sounds().empty()) {
            EXPECT_EQ(ProgressFakes::sounds()[0].event, 19);
        }
        // Other kinds of shot get no answer and change nothing.
        for (int kind : {kProjectileLightShot, kProjectileWind, kProjectileBlast}) {
            const int stateBefore = valve->state;
            const float timerBefore = valve->timer;
            EXPECT_EQ(Gum(kind), kProjectileNotHandled);
            EXPECT_EQ(valve->state, stateBefore);
            EXPECT_EQ(valve->timer, timerBefore);
        }
    }
    // The gum from a shot while speeding up is seen on the next frame: it slows again.
    valve->Restart();
    valve->state = kValveBreakingFree;
    valve->timer = 0.2f;
    Gum();
    Step();
    EXPECT_EQ(valve->state, kValveSlowingDown);
}

TEST_F(ValveTest, OffStopsItForGoodWithoutOnStop) {
    Make();
    Bare(valve, kMsgWaterValveOff);
    EXPECT_EQ(valve->state, kValveOff);
    for (int i = 0; i < 60 * 12; i++) {
        Step();
        ASSERT_EQ(valve->speed, 0.0f);
    }
    // Still covered in gum long after a gum shot's ten seconds, and no event was sent.
    EXPECT_TRUE(valve->gum.IsActive());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(valve->state, kValveOff);
    // 147 makes it turn again, its gum gone.
    Bare(valve, kMsgHeroRestarted);
    EXPECT_EQ(valve->state, kValveTurning);
    EXPECT_FALSE(valve->gum.IsActive());
    EXPECT_FLOAT_EQ(valve->timer, 0.5f);
}

TEST_F(ValveTest, ItOffersThePointFiftyAboveItAsATarget) {
    Make();
    const OrnVector3 from(0, 50, 500);
    Message_AquireWeaponTarget aim;
    aim.id = kMsgAquireWeaponTarget;
    aim.InitHero(&from, OrnVector3(0, 0, -1));
    valve->Message(&aim);
    EXPECT_EQ(aim.bestProp, valve);
    EXPECT_FLOAT_EQ(aim.bestPosition.y, 50.0f);
    EXPECT_FLOAT_EQ(aim.bestPosition.z, 0.0f);
}

TEST_F(ValveTest, TheProjectileTestClaimsGumShotsThatMeetItsSphere) {
    Make();
    struct Case {
        const char* what;
        int kind;
        OrnVector3 start, end;
        bool segment;
        bool claimed;
    } cases[] = {
        {"gum through its middle", kProjectileGum, {0, 40, 200}, {0, 40, -200}, true, true},
        {"gum passing wide", kProjectileGum, {300, 40, 200}, {300, 40, -200}, true, false},
        {"a gum blob touching it", kProjectileGum, {0, 40, 80}, {}, false, true},
        {"a gum blob apart", kProjectileGum, {0, 40, 200}, {}, false, false},
        {"a light shot through it", kProjectileLightShot, {0, 40, 200}, {0, 40, -200}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        valve->Restart();
        GameCollisionResult result{};
        OrnVector3 start = c.start, end = c.end;
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = c.kind;
        test.start = &start;
        test.end = c.segment ? &end : nullptr;
        test.radius = c.segment ? 0.0f : 30.0f;
        test.result = &result;
        valve->Message(&test);
        EXPECT_EQ(result.owner, c.claimed ? valve : nullptr);
        EXPECT_EQ(test.handled, c.claimed ? kProjectileAbsorbed : kProjectileNotHandled);
        EXPECT_EQ(valve->gum.IsActive(), c.claimed);
    }
    // A test another prop has claimed is not the valve's.
    valve->Restart();
    Listener other;
    GameCollisionResult taken{};
    taken.owner = &other;
    OrnVector3 start(0, 40, 200), end(0, 40, -200);
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    test.projectileKind = kProjectileGum;
    test.start = &start;
    test.end = &end;
    test.result = &taken;
    valve->Message(&test);
    EXPECT_EQ(taken.owner, &other);
    EXPECT_FALSE(valve->gum.IsActive());
}

TEST_F(ValveTest, TheTurningSoundFollowsTheSpeedAndIsSilentWhileItStands) {
    ArenaProbes::recordSound = true;
    Make();
    Gum();
    std::vector<float> speeds;
    for (int i = 0; i < 60 * 6; i++) {
        Step();
        speeds.push_back(valve->speed);
    }
    const std::vector<ArenaProbes::SoundUpdate>& updates = ArenaProbes::soundUpdates();
    ASSERT_EQ(updates.size(), speeds.size());
    ASSERT_EQ(ArenaProbes::pitches().size(), speeds.size());
    int silent = 0;
    for (size_t i = 0; i < speeds.size(); i++) {
        const float c = std::fmin(std::fmax(speeds[i], 0.0f), 1.0f);
        ASSERT_EQ(updates[i].event, 160);
        ASSERT_EQ(updates[i].owner, valve);
        // 255 x c, truncated.
        ASSERT_EQ(updates[i].volume, int(255.0f * c)) << i;
        ASSERT_FLOAT_EQ(ArenaProbes::pitches()[i], c) << i;
        silent += updates[i].volume == 0 ? 1 : 0;
    }
    // Silent while it stands, and while it swings backwards.
    EXPECT_GT(silent, 6);
}

TEST_F(ValveTest, AValveWithoutItsClipStillRunsItsStatesEventsAndSound) {
    ArenaProbes::recordSound = true;
    Make(false);
    ASSERT_EQ(valve->ValveType()->idle, nullptr);
    Gum();
    for (int i = 0; i < 60 * 6; i++)
        Step();
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(valve->state, kValveTurning);
    EXPECT_FALSE(ArenaProbes::soundUpdates().empty());
}

} // namespace
