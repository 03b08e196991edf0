// The companion's ruv ski on a lake built in the test: 49 and 50 by the active flag, the throttle
// buttons (both held: forward), the yaw rate and its turn clips, the wake ring at speed, out of
// the water and back, the engine loop's volume, a bare 8 to what it touches,
// and the sinking (no control, back at the start before 87, 66 to the hero).
#include <cmath>
#include <string>
#include <vector>

#include "engine/collision/colmanager.h"
#include "game/hero/dorvin.h"
#include "game/minigames/minigame.h"
#include "game/vehicles/ruskoruvski.h"
#include "tests/game/minigames/listeningminigame.h"
#include "tests/game/vehicles/boatfixture.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;

const float kSkiDt = 1.0f / 60.0f;

// The hero as far as the ski needs him: the messages he is sent.
class HearingHero : public Dorvin {
  public:
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

// A minigame that notes where the ski was when it heard each message.
class SkiWatchingGame : public ListeningMiniGame {
  public:
    RuskoRuvSki* ski = nullptr;
    std::vector<OrnVector3> skiAt;
    void Message(OrnMessage* m) override {
        ListeningMiniGame::Message(m);
        skiAt.push_back(ski ? ski->movement.pos : OrnVector3(0, 0, 0));
    }
};

// A box of the test's world owned by a prop that keeps what it hears.
struct HearingBox : OrnProp {
    OrnVector3 centre, turn{0.0f, 0.0f, 0.0f};
    OrnCollisionInfo info{0, true, this, nullptr};
    std::vector<int> heard;
    void Build(OrnCollisionManager& mgr, const OrnVector3& at, const OrnVector3& size) {
        centre = at;
        mgr.AddBox(&centre, &turn, size, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &info, 0);
    }
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id;
        return n;
    }
};

class SkiTest : public BoatWorld {
  protected:
    void SetUp() override {
        BoatWorld::SetUp();
        ProgressFakes::answers().ownVoices = true;
    }
    RuskoRuvSki* Ski(const std::string& lines = "pos = 0, 0, 0\n",
                     OrnAnimScript* script = nullptr) {
        return Boat<RuskoRuvSki>("CLS_RuskoRuvSki", lines, script);
    }
    // A lake round the origin, and an island 200 above the water from z -5000 to -3000.
    RuskoRuvSki* Afloat() {
        if (!live) {
            Pool(-20000.0f, -20000.0f, 20000.0f, 20000.0f, 0.0f);
            MeshBuilder b;
            b.Floor(-20000.0f, -20000.0f, 20000.0f, 20000.0f, -3000.0f);
            b.Floor(-1000.0f, -5000.0f, 1000.0f, -3000.0f, 200.0f);
            Begin(b);
        }
        RuskoRuvSki* s = Ski();
        Frames(s, 10);
        EXPECT_TRUE(s->IsInWater());
        return s;
    }
    static void PlaceAt(RuskoRuvSki* s, const OrnVector3& at, const OrnVector3& vel) {
        Message_PopMountable pop{};
        pop.id = kMsgPopMountable;
        pop.position = OrnVector4(at.x, at.y, at.z, 1.0f);
        s->Message(&pop);
        s->movement.vel = vel;
    }
    int EngineVolume() const {
        int v = -2;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            if (c.event == 300) v = c.volume;
        for (const ProgressFakes::VolumeCall& c : ProgressFakes::volumes())
            if (c.event == 300 && c.volume >= 0) v = c.volume;
        return v;
    }
};

// 49 starts driving and 50 stops it only by the active flag: a 49 to a ski already active and a
// 50 to one inactive are dropped, whatever state it is in.
TEST_F(SkiTest, StartAndStopOnlyByTheActiveFlag) {
    struct Case {
        const char* what;
        bool activeBefore;
        int stateBefore;
        int message;
        bool activeAfter;
        int stateAfter;
    } cases[] = {
        {"49 idle", false, kSkiIdle, kMsgMountStart, true, kSkiDriving},
        {"49 already active", true, kSkiIdle, kMsgMountStart, true, kSkiIdle},
        {"50 driving", true, kSkiDriving, kMsgMountStop, false, kSkiIdle},
        {"50 not active", false, kSkiDriving, kMsgMountStop, false, kSkiDriving},
    };
    RuskoRuvSki* s = Afloat();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->fsm.SetState(s, c.stateBefore);
        s->active = c.activeBefore;
        Bare(s, c.message);
        EXPECT_EQ(s->active, c.activeAfter);
        EXPECT_EQ(s->fsm.GetState(), c.stateAfter);
    }
}

// A pushes forward (-z) at 1200 and lowers the rev value, X backwards at 1200 and raises it; with
// both held A wins. Held, the forward thrust settles at 2000 against the drag of 0.6.
TEST_F(SkiTest, ThrottleButtonsBothHeldGoForward) {
    struct Case {
        const char* what;
        bool a, x;
        float direction; // of the thrust along -z
    } cases[] = {{"A", true, false, 1.0f}, {"X", false, true, -1.0f}, {"both", true, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuskoRuvSki* s = Afloat();
        Bare(s, kMsgMountStart);
        Press(5, c.a);
        Press(7, c.x);
        Frames(s, 1);
        EXPECT_FLOAT_EQ(s->thrust, 1200.0f * c.direction);
        ExpectNear(s->movement.accel, OrnVector3(0, 0, -1200.0f * c.direction), 1e-2f, "thrust");
        EXPECT_LT(s->revRate * c.direction, 0.0f);
        Press(5, false);
        Press(7, false);
        Frames(s, 1);
        EXPECT_EQ(s->thrust, 0.0f);
    }
    RuskoRuvSki* s = Afloat();
    Bare(s, kMsgMountStart);
    Press(5, true);
    Frames(s, 60 * 12);
    EXPECT_NEAR(s->movement.speed, 2000.0f, 60.0f);
}

// The turn clips by the yaw rate: above 0.1 "turnLeft", which goes on as "turningLeft" once it
// has ended; below -0.1 "turnRight", then "turningRight"; within 0.1 "idle". With the stick
// centred the yaw rate decays by the angular drag until the clip is "idle" again.
TEST_F(SkiTest, TurnClipsByTheYawRateAndItsDecay) {
    const std::string text = "mesh ski\nskeleton ski\nanim idle\n0-10\nanim turnLeft\n0-10\n"
                             "anim turningLeft\n0-10\nanim turnRight\n0-10\n"
                             "anim turningRight\n0-10\n";
    int size = 0;
    OrnAnimScriptTemplate tpl{};
    tpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "ski.bad", &size);
    ASSERT_NE(tpl.data, nullptr);
    tpl.refCount = 1 << 20;
    OrnAnimScript script{};
    script.scriptTemplate = &tpl;
    Lake(20000.0f, 0.0f, -3000.0f);
    RuskoRuvSki* s = Ski("pos = 0, 0, 0\n", &script);
    Bare(s, kMsgMountStart);
    auto playing = [&] {
        return std::string(script.current.anim ? script.current.anim->name : "(none)");
    };
    EXPECT_EQ(playing(), "idle");
    struct Step {
        float yawRate;
        bool ended;
        const char* clip;
    } steps[] = {{0.5f, false, "turnLeft"},      {0.5f, true, "turningLeft"},
                 {0.5f, false, "turningLeft"},   {0.09f, false, "idle"},
                 {-0.5f, false, "turnRight"},    {-0.5f, true, "turningRight"},
                 {-0.5f, false, "turningRight"}, {-0.09f, false, "idle"}};
    for (const Step& st : steps) {
        s->movement.angVel.y = st.yawRate;
        if (st.ended) script.current.state |= kAnimStateEnded;
        Frames(s, 1);
        EXPECT_EQ(playing(), st.clip) << st.yawRate;
    }
    // Full stick settles near 4 radians a second; centred, the rate decays to within 0.1.
    pad.stickX = 1.0f;
    Frames(s, 180);
    EXPECT_NEAR(s->movement.angVel.y, 4.0f * (1.0f - kPi * kSkiDt), 1e-2f);
    EXPECT_TRUE(playing() == "turnLeft" || playing() == "turningLeft") << playing();
    pad.stickX = 0.0f;
    Frames(s, 30);
    EXPECT_GT(s->movement.angVel.y, 0.1f) << "decaying, not stopped";
    EXPECT_LT(s->movement.angVel.y, 4.0f * 0.5f);
    Frames(s, 120);
    EXPECT_LT(std::fabs(s->movement.angVel.y), 0.1f);
    EXPECT_EQ(playing(), "idle");
    Fx_Free(tpl.data);
}

// At 2000 a second about 40 wake quads are laid a second, one each 50 behind the hull; the ring
// keeps the newest 30, about 1500 long, each 30 above the water.
TEST_F(SkiTest, WakeAtSpeedKeepsTheNewest30) {
    RuskoRuvSki* s = Afloat();
    Bare(s, kMsgMountStart);
    Press(5, true);
    PlaceAt(s, OrnVector3(0, 0, 0), OrnVector3(0, 0, -2000.0f));
    Frames(s, 1);
    const int first = s->wake.count;
    Frames(s, 30);
    EXPECT_NEAR(s->wake.count - first, 20, 2) << "half a second at 2000";
    Frames(s, 60);
    ASSERT_EQ(s->wake.count, 30);
    EXPECT_NEAR(s->movement.speed, 2000.0f, 50.0f);
    auto centre = [](const BoatWakeEntry& e) {
        OrnVector3 c(0, 0, 0);
        for (const OrnVector4& k : e.corners)
            c = c + OrnVector3(k.x, 0.0f, k.z) * 0.25f;
        return c;
    };
    const OrnVector3 oldest = centre(s->wake.Live(0)), newest = centre(s->wake.Live(29));
    EXPECT_NEAR((newest - oldest).Magnitude(), 29.0f * 50.0f, 60.0f);
    EXPECT_GT(newest.z, s->movement.pos.z) << "behind the ski";
    EXPECT_NEAR(newest.z - s->movement.pos.z, 50.0f, 60.0f);
    for (const OrnVector4& k : s->wake.Live(29).corners)
        EXPECT_NEAR(k.y, 30.0f, 1.0f) << "30 above the water";
}

// Out of the water the ski lays nothing and its last wake point follows it: sliding off the
// island into the lake, the ribbon starts where it came onto the water, with no quad across the
// land.
TEST_F(SkiTest, WakeStopsOnLandAndStartsAgainWhereItReenters) {
    RuskoRuvSki* s = Afloat();
    ASSERT_EQ(s->wake.count, 0);
    Bare(s, kMsgMountStart);
    PlaceAt(s, OrnVector3(0, 200, -3600), OrnVector3(0, 0, 800.0f));
    Frames(s, 5);
    ASSERT_FALSE(s->IsInWater());
    EXPECT_EQ(s->wake.count, 0) << "nothing laid on land";
    int frames = 0;
    while (!s->IsInWater() && frames < 300) {
        Frames(s, 1);
        frames++;
    }
    ASSERT_TRUE(s->IsInWater());
    Frames(s, 20);
    ASSERT_GT(s->wake.count, 0);
    for (int i = 0; i < s->wake.count; i++) {
        float z = 0.0f;
        for (const OrnVector4& k : s->wake.Live(i).corners)
            z += 0.25f * k.z;
        EXPECT_GT(z, -3000.0f - 60.0f) << "quad " << i << " lies over the water";
    }
}

// The engine loop (300) plays while driving at 255 x (0.2 + |rev| / 80), clamped: 51 at rest and
// 255 once the throttle has revved it up.
TEST_F(SkiTest, EngineVolumeByTheRevValue) {
    RuskoRuvSki* s = Afloat();
    Bare(s, kMsgMountStart);
    Frames(s, 70);
    ProgressFakes::volumes().clear();
    Frames(s, 1);
    EXPECT_EQ(EngineVolume(), 51);
    EXPECT_NE(s->engineSound.voice, 0);
    Press(5, true);
    Frames(s, 120);
    EXPECT_FLOAT_EQ(s->revRate, -80.0f) << "clamped";
    EXPECT_EQ(EngineVolume(), 255);
}

// A bare 8 goes every frame to a prop the ski touches: a box in the sphere behind it hears it
// on each frame of the contact and no more once it has gone.
TEST_F(SkiTest, TouchedPropsHearEightEveryFrame) {
    RuskoRuvSki* s = Afloat();
    HearingBox box;
    // In the sphere behind the hull, clear of the ski's own collision sphere.
    box.Build(mgr, OrnVector3(0.0f, 50.0f, 140.0f), OrnVector3(30.0f, 30.0f, 30.0f));
    int before = box.Count(8);
    for (int i = 0; i < 5; i++) {
        Frames(s, 1);
        EXPECT_GT(box.Count(8), before) << "frame " << i;
        before = box.Count(8);
    }
    box.centre = OrnVector3(0.0f, 50.0f, -5000.0f);
    mgr.ForceUpdate(box.info.item);
    Frames(s, 2);
    before = box.Count(8);
    Frames(s, 3);
    EXPECT_EQ(box.Count(8), before);
    box.info.enabled = false;
}

// Health at 0 while driving: sinking with 301, no control (the throttle gives no thrust), the
// model drawn lower by 100 a second; past 200 the ski is back at its start, idle and inactive,
// before the current minigame hears 87, and the hero hears 66. Without a minigame only 66.
TEST_F(SkiTest, SinkingEndsTheRideBackAtTheStart) {
    for (bool withGame : {true, false}) {
        SCOPED_TRACE(withGame ? "a minigame plays" : "no minigame");
        MiniGame manager{};
        SkiWatchingGame game;
        HearingHero hero;
        gb.hero = &hero;
        // The hero here does not restore his health on 66.
        gb.gameStateData.SetDorvinCurrentHealth(3);
        RuskoRuvSki* s = Afloat();
        game.ski = s;
        if (withGame) {
            manager.current = &game;
            gb.miniGame = &manager;
        }
        Bare(s, kMsgMountStart);
        Press(5, true);
        Frames(s, 30);
        ProgressFakes::sounds().clear();
        gb.gameStateData.SetDorvinCurrentHealth(0);
        Frames(s, 1);
        ASSERT_EQ(s->fsm.GetState(), kSkiSinking);
        int sinks = 0;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            sinks += c.event == 301;
        EXPECT_EQ(sinks, 1);
        Frames(s, 60);
        EXPECT_EQ(s->thrust, 0.0f) << "no control while sinking";
        ExpectNear(s->movement.accel, OrnVector3(0, 0, 0), 0.0f, "no thrust");
        EXPECT_NEAR(s->sinkDepth, 100.0f, 2.0f);
        EXPECT_TRUE(hero.heard.empty());
        int frames = 61;
        while (s->fsm.GetState() == kSkiSinking && frames < 600) {
            Frames(s, 1);
            frames++;
        }
        EXPECT_NEAR(frames * kSkiDt, 2.0f, 2.5f * kSkiDt) << "200 at 100 a second";
        EXPECT_EQ(s->fsm.GetState(), kSkiIdle);
        EXPECT_FALSE(s->active);
        EXPECT_EQ(s->sinkDepth, 0.0f);
        ExpectNear(s->movement.pos, OrnVector3(0, 0, 0), 1.0f, "back at the start");
        EXPECT_EQ(hero.heard, std::vector<int>{66});
        ASSERT_EQ(game.heard.size(), withGame ? 1u : 0u);
        if (withGame) {
            EXPECT_EQ(game.heard.front(), 87);
            ExpectNear(game.skiAt.front(), OrnVector3(0, 0, 0), 1.0f, "at the start before 87");
        }
        gb.miniGame = nullptr;
        gb.hero = nullptr;
        Press(5, false);
    }
}

// A model without the ruv points: no flames and no smoke, and nothing read by a missing index.
TEST_F(SkiTest, NoRuvPointsNoFlamesOrSmoke) {
    RuskoRuvSki* s = Afloat();
    EXPECT_EQ(s->ruvRefPoint[0], -1);
    EXPECT_EQ(s->ruvRefPoint[1], -1);
    OrnVector3 at;
    EXPECT_FALSE(s->JetPoint(0, &at));
    Bare(s, kMsgMountStart);
    Press(5, true);
    Frames(s, 60);
    EXPECT_EQ(s->smokeTrails[0].count, 0);
    EXPECT_EQ(s->smokeTrails[1].count, 0);
}

} // namespace
