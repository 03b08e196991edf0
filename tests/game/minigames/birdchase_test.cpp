// The bird chase over a play area of the test's own, with the real companion: the keys (a bad
// radius or height band keeps the zone off, stray battery lines are skipped), the energy, the
// batteries and the drop, the win and the loss, the release of the companion, the bird calls,
// the energy wedge, and the birds' flight (no push at the target, the height band's spring, a
// caught bird still and off the radar, a start inside the band).
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "game/framework/gamecodes.h"
#include "game/hero/rusko.h"
#include "game/hud/radar.h"
#include "game/minigames/birdchase.h"
#include "tests/game/linkfakes.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace birdchasetest {

const char* kChaseTypes = "[Chase]\nalias = CLS_MiniGame5ABirdChase\nType = global\n"
                          "[CLS_MGBC_Bird]\nType = global\n"
                          "[CLS_MGBC_Battery]\nType = global\n"
                          "[CUTPIRATE01]\nalias = CLS_Receiver\nType = global\n";

const char* kGoodArea = "PlayArea\n{\npos = 0, 500, 0\nradius = 600\n}\nminY = 200\nmaxY = 1200\n"
                        "BatteryList\n{\nwaypoint = 0, 300, 0\nwaypoint = 400, 600, 0\n}\n";

class BirdChaseTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        memset(heroBlock, 0, sizeof heroBlock);
        seated = new (heroBlock) SeatedHero;
        gb.hero = seated;
        gb.camera = &camera;
        ruskoType.Init();
        rusko.descriptor = &ruskoType;
        rusko.Init();
        rusko.LoadDone();
        gb.companion = &rusko;
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            flat.push_back(index);
            return -1;
        };
    }
    void TearDown() override {
        LinkFakes::hooks.soundPlay = nullptr;
        gb.companion = nullptr;
        rusko.Deinit();
        gb.camera = nullptr;
        gb.hero = &hero;
        MiniGameTest::TearDown();
        seated->~SeatedHero();
    }
    void LoadChase(const std::string& keys = kGoodArea, bool pirate = true) {
        if (loaded) {
            scene->Deinit();
            OrnSceneManagerInit init{0.0f, 1.0f};
            scene->Init(&init);
        }
        loaded = true;
        std::string text = "[Chase]\n{\nID = 30, chase\npos = 0, 0, 0\n"
                           "triggersphere\n{\npos = 0, 0, -300\nradius = 100\n}\n" +
                           keys + "}\n";
        if (pirate) text += "[CUTPIRATE01]\n{\nID = 31\npos = 0, 0, 0\n}\n";
        testing::internal::CaptureStdout();
        LoadMiniGames(kLevelW5a, text, kChaseTypes);
        printed = testing::internal::GetCapturedStdout();
        chase = PropAs<MiniGame5ABirdChase>(30);
        gb.miniGame->current = chase;
        Inbox().clear();
        camera.heard.clear();
    }
    static void Send(MiniGame5ABirdChase* g, int id) {
        OrnMessage m{id};
        g->Message(&m);
    }
    // Set up and in play, the companion flying at `at`.
    void Play(const OrnVector3& at = OrnVector3(0.0f, 2000.0f, 0.0f)) {
        Send(chase, kMsgMiniGameSetUp);
        Send(chase, kMsgMiniGamePlay);
        ASSERT_EQ(chase->fsm.GetState(), kBirdChasePlayGame);
        rusko.movement.pos = at;
    }
    void Frame() { chase->fsm.Update(chase); }
    static MiniGame5ABirdChaseHudData& Hud() { return MiniGame5ABirdChasehudData; }
    // Catches all but the last bird.
    void CatchSeven() {
        for (int i = 0; i < 7; i++)
            chase->birds[i]->Collect();
        Hud().birdsLeft = 1;
    }
    // A bird or battery where the companion catches it.
    OrnVector3 Reach() const { return rusko.movement.pos + OrnVector3(0.0f, 40.0f, 0.0f); }
    void PutBird(int i, const OrnVector3& at) {
        MGBC_Bird* b = chase->birds[i];
        b->movement.pos = at;
        if (b->matrix) b->matrix->SetTranslation(at);
    }
    void PutBattery(int i, const OrnVector3& at) { chase->batteries[i]->Restart(at); }
    // Sound events started at a place, and those started without one.
    int Sounds(int event) const {
        int n = 0;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            n += c.event == event;
        return n;
    }
    int FlatSounds(int event) const {
        int n = 0;
        for (int e : flat)
            n += e == event;
        return n;
    }

    alignas(SeatedHero) unsigned char heroBlock[sizeof(SeatedHero)];
    SeatedHero* seated = nullptr;
    RecordingCamera camera{};
    RuskoDescriptor ruskoType{};
    Rusko rusko{};
    MiniGame5ABirdChase* chase = nullptr;
    std::string printed;
    bool loaded = false;
    std::vector<int> flat; // sound events started without a place
};

// A play area without a usable radius or with minY above maxY is named and keeps the start
// zone off; only "waypoint" lines of "BatteryList" make batteries, the others are named and
// skipped; a level without "CUTPIRATE01" is told, and 80 then goes nowhere.
TEST_F(BirdChaseTest, BadKeysAreNamedAndKeepTheZoneOff) {
    struct Case {
        const char* what;
        std::string keys;
        bool zoneOn;
        int batteries;
        const char* named; // in the warnings; null for none
    } cases[] = {
        {"good", kGoodArea, true, 2, nullptr},
        {"no radius", "PlayArea\n{\npos = 0, 500, 0\n}\nminY = 200\nmaxY = 1200\n", false, 0,
         "needs a radius"},
        {"radius 0", "PlayArea\n{\nradius = 0\n}\nminY = 200\nmaxY = 1200\n", false, 0,
         "needs a radius"},
        {"radius too big", "PlayArea\n{\nradius = 200000\n}\nmaxY = 1200\n", false, 0,
         "needs a radius"},
        {"band upside down", "PlayArea\n{\nradius = 600\n}\nminY = 1300\nmaxY = 1200\n", false, 0,
         "is above maxY"},
        {"a stray battery line",
         "PlayArea\n{\nradius = 600\n}\nmaxY = 1200\n"
         "BatteryList\n{\nwaypoint = 0, 300, 0\nmarker = 1, 2, 3\nwaypoint = 5, 5, 5\n}\n",
         true, 2, "\"marker\" in BatteryList"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadChase(c.keys);
        EXPECT_EQ(chase->trigger.IsActive(), c.zoneOn);
        EXPECT_EQ(chase->batteryCount, c.batteries);
        for (int i = 0; i < c.batteries; i++)
            EXPECT_NE(chase->batteries[i], nullptr);
        if (c.named)
            EXPECT_NE(printed.find(c.named), std::string::npos) << printed;
        else
            EXPECT_EQ(printed.find("Warning"), std::string::npos) << printed;
    }
    LoadChase(kGoodArea, false);
    EXPECT_NE(printed.find("lacks CUTPIRATE01"), std::string::npos) << printed;
    Send(chase, kMsgMiniGameBegin);
    LoadChase();
    Send(chase, kMsgMiniGameBegin);
    EXPECT_EQ(InboxOf(31), std::vector<int>{202});
}

// The set-up places the eight birds on the rim in the band, enabled and flying, the batteries at
// their points, the HUD at 8 birds with a full charge and an empty meter, and the companion in
// its chase over the area's centre at minY, without control until play begins.
TEST_F(BirdChaseTest, SetUpPlacesBirdsAndBatteries) {
    LoadChase();
    for (MGBC_Bird* b : chase->birds)
        ASSERT_NE(b, nullptr);
    Send(chase, kMsgMiniGameSetUp);
    for (int i = 0; i < kBirdChaseBirds; i++) {
        const MGBC_Bird* b = chase->birds[i];
        const OrnVector3 p = b->movement.pos;
        EXPECT_NEAR(std::hypot(p.x, p.z), 600.0f, 0.1f) << i;
        EXPECT_GE(p.y, 700.0f - 1e-3f);
        EXPECT_LE(p.y, 1200.0f);
        EXPECT_EQ(b->fsm.GetState(), kBirdFly);
        EXPECT_FLOAT_EQ(b->thrust, 1000.0f + 300.0f * float(i));
    }
    EXPECT_EQ(Hud().birdsLeft, 8);
    EXPECT_EQ(Hud().energy, 1.0f);
    EXPECT_EQ(Hud().shownEnergy, 0.0f);
    EXPECT_EQ(rusko.fsm.GetState(), kRuskoBirdChase);
    EXPECT_EQ(rusko.playArea, &chase->playArea);
    EXPECT_FALSE(rusko.controlsEnabled);
    Send(chase, kMsgMiniGamePlay);
    EXPECT_TRUE(rusko.controlsEnabled);
    EXPECT_TRUE(Hud().timerOn);
}

// The energy drains 0.03 a second; the meter rises at 2 a second and drops at once; a battery
// fills the energy whatever it held (at 1.0 nothing shows), hides and plays 3 once.
TEST_F(BirdChaseTest, EnergyMeterAndBatteries) {
    LoadChase();
    Play();
    for (int i = 0; i < 31; i++)
        Frame();
    EXPECT_NEAR(Hud().energy, 1.0f - 0.03f * 31.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(Hud().shownEnergy, Hud().energy, 1e-4f) << "risen past it, then held to it";
    struct Case {
        float energy;
    } cases[] = {{1.0f}, {0.4f}, {0.0f}};
    int collected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        Hud().energy = c.energy;
        flat.clear();
        PutBattery(collected, Reach());
        Frame();
        EXPECT_TRUE(chase->batteries[collected]->IsCollected());
        EXPECT_EQ(Hud().energy, 1.0f);
        EXPECT_EQ(FlatSounds(3), 1);
        Frame();
        EXPECT_EQ(FlatSounds(3), 1) << "once";
        if (++collected == chase->batteryCount) {
            Send(chase, kMsgMiniGameSetUp);
            Send(chase, kMsgMiniGamePlay);
            collected = 0;
        }
    }
}

// The eighth bird caught in the frame the energy runs out wins: no drop starts.
TEST_F(BirdChaseTest, TheEighthBirdAsTheEnergyRunsOutWins) {
    LoadChase();
    Play();
    CatchSeven();
    Hud().energy = 0.0001f;
    PutBird(7, Reach());
    flat.clear();
    Frame();
    EXPECT_EQ(FlatSounds(267), 1) << "the catch's call";
    EXPECT_EQ(Hud().energy, 0.0f);
    EXPECT_EQ(Hud().birdsLeft, 0);
    EXPECT_EQ(chase->fsm.GetState(), kBirdChaseIdle);
    EXPECT_FALSE(rusko.dropEnabled);
    EXPECT_NE(chase->status, kMiniGameLoseCut);
}

// Out of energy the companion drops; the loss comes once his own drop timer passes 2.0 s
// (87 to the current minigame, the clock stopped, the machine idle). A battery during the drop
// ends it in the same frame, and the next drop starts its timer from 0.
TEST_F(BirdChaseTest, TheDropLosesAfterTwoSecondsAndABatteryEndsIt) {
    LoadChase();
    Play();
    Hud().energy = 0.0f;
    Frame();
    ASSERT_TRUE(rusko.dropEnabled);
    EXPECT_EQ(rusko.dropTime, 0.0f);
    rusko.dropTime = 1.5f;
    PutBattery(0, Reach());
    Frame();
    EXPECT_FALSE(rusko.dropEnabled) << "the battery ended the drop";
    EXPECT_EQ(Hud().energy, 1.0f);
    Hud().energy = 0.0f;
    Frame();
    ASSERT_TRUE(rusko.dropEnabled);
    EXPECT_EQ(rusko.dropTime, 0.0f) << "a new drop";
    struct Step {
        float dropTime;
        bool lost;
    } steps[] = {{1.0f, false}, {2.0f, false}, {2.01f, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dropTime);
        rusko.dropTime = s.dropTime;
        const int status = chase->status;
        Frame();
        EXPECT_EQ(chase->fsm.GetState(), s.lost ? kBirdChaseIdle : kBirdChasePlayGame);
        EXPECT_EQ(chase->status != status, s.lost) << "87 handled by the frame";
        if (s.lost) {
            EXPECT_FALSE(Hud().timerOn);
        }
    }
}

// The release of the companion and the camera (201) waits for the clock to stop: a record's
// blink keeps it on; a quit (83) stops it at once, so the next idle update releases them.
TEST_F(BirdChaseTest, ReleaseWaitsForTheClock) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "record");
        LoadChase();
        Play();
        camera.heard.clear();
        if (quit) {
            Send(chase, kMsgMiniGameQuit);
        } else {
            chase->fsm.SetState(chase, kBirdChaseIdle);
            Hud().timerOn = true; // the record blinks
            Frame();
            EXPECT_EQ(rusko.fsm.GetState(), kRuskoBirdChase) << "held through the blink";
            EXPECT_TRUE(camera.heard.empty());
            Hud().timerOn = false;
        }
        EXPECT_FALSE(Hud().timerOn);
        Frame();
        EXPECT_NE(rusko.fsm.GetState(), kRuskoBirdChase);
        EXPECT_FALSE(rusko.controlsEnabled);
        EXPECT_EQ(camera.heard, std::vector<int>{201});
        Frame();
        EXPECT_EQ(camera.heard, std::vector<int>{201}) << "once per entry";
    }
}

// Bird calls (266) come every 1 to 5 seconds from a bird drawn among all eight, caught ones too,
// at that bird's place.
TEST_F(BirdChaseTest, BirdCallsComeFromCaughtBirdsToo) {
    LoadChase();
    Play();
    for (MGBC_Bird* b : chase->birds)
        b->Collect();
    Hud().birdsLeft = 8; // the catches were the test's, not the minigame's
    ProgressFakes::sounds().clear();
    const int frames = 60 * 30;
    for (int i = 0; i < frames; i++) {
        Frame();
        Hud().energy = 1.0f;
    }
    const int calls = Sounds(266);
    EXPECT_GE(calls, 30 / 5);
    EXPECT_LE(calls, 30 / 1 + 1);
    for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds()) {
        if (c.event != 266) continue;
        bool fromABird = false;
        for (const MGBC_Bird* b : chase->birds) {
            const OrnVector3 p = b->GetPosition();
            fromABird = fromABird || (std::fabs(p.x - c.x) < 1e-3f && std::fabs(p.z - c.z) < 1e-3f);
        }
        EXPECT_TRUE(fromABird);
    }
}

// The wedge: empty, half and full; only the parts with width.
TEST(BirdChaseWedge, StripsForEmptyHalfAndFull) {
    struct Case {
        float value, margin;
        int strips;
        float xv; // where the filled part ends
    } cases[] = {{0.0f, 0.0f, 1, 500.0f},
                 {0.5f, 0.0f, 2, 555.0f},
                 {1.0f, 0.0f, 1, 610.0f},
                 {0.5f, 107.0f, 2, 662.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BirdChaseStrip s[2];
        ASSERT_EQ(BirdChase_Wedge(c.value, c.margin, s), c.strips);
        const float x0 = 500.0f + c.margin, xe = 610.0f + c.margin;
        const float top = 66.0f - 38.0f * c.value;
        if (c.value > 0.0f) {
            const float want[5][2] = {{c.xv, top}, {x0, 66}, {c.xv, 66}, {x0, 74}, {c.xv, 74}};
            for (int k = 0; k < 5; k++) {
                EXPECT_FLOAT_EQ(s[0].v[k][0], want[k][0]) << k;
                EXPECT_FLOAT_EQ(s[0].v[k][1], want[k][1]) << k;
            }
            EXPECT_FLOAT_EQ(s[0].colour.x, 0.8f - 0.7f * c.value);
            EXPECT_FLOAT_EQ(s[0].colour.y, 0.1f + 0.7f * c.value);
        }
        if (c.value < 1.0f) {
            const BirdChaseStrip& e = s[c.strips - 1];
            const float want[5][2] = {{xe, 28}, {c.xv, top}, {xe, top}, {c.xv, 74}, {xe, 74}};
            for (int k = 0; k < 5; k++) {
                EXPECT_FLOAT_EQ(e.v[k][0], want[k][0]) << k;
                EXPECT_FLOAT_EQ(e.v[k][1], want[k][1]) << k;
            }
            EXPECT_FLOAT_EQ(e.colour.x, 0.1f);
        }
    }
}

// The birds: a target at the bird's own place gives no push; below and above the band its
// vertical speed is sprung back by 10 x the distance a second, inside it nothing; a caught bird
// neither moves nor shows on the radar; a start with maxY - 500 below minY stays in the band.
TEST_F(BirdChaseTest, BirdsFlyInTheBand) {
    LoadChase();
    Send(chase, kMsgMiniGameSetUp);
    MGBC_Bird* b = chase->birds[0];
    b->target = b->movement.pos;
    b->retargetTimer = 5.0f;
    b->movement.vel = OrnVector3(0, 0, 0);
    b->FlyUpdate();
    EXPECT_EQ(b->movement.accel.MagnitudeSquared(), 0.0f) << "no push at the target";
    struct Case {
        float y;
        float spring; // the vertical speed after one update
    } cases[] = {
        {100.0f, 10.0f * 100.0f / 60.0f}, {700.0f, 0.0f}, {1300.0f, -10.0f * 100.0f / 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        b->movement.pos = OrnVector3(600.0f, c.y, 0.0f);
        b->movement.vel = OrnVector3(0, 0, 0);
        b->target = OrnVector3(-600.0f, c.y, 0.0f);
        b->retargetTimer = 5.0f;
        b->FlyUpdate();
        EXPECT_NEAR(b->movement.vel.y, c.spring, 0.05f);
    }
    const int before = FrontEnd_Radar_NumBirds();
    b->Collect();
    const OrnVector3 at = b->movement.pos;
    for (int i = 0; i < 10; i++)
        b->Update();
    EXPECT_EQ(FrontEnd_Radar_NumBirds(), before);
    EXPECT_NEAR((b->movement.pos - at).Magnitude(), 0.0f, 1e-4f);

    BirdChasePlayArea narrow{OrnVector4(0, 0, 0, 1), 600.0f, 1000.0f, 1200.0f};
    for (int i = 0; i < 50; i++) {
        b->Restart(&narrow, 1000.0f);
        EXPECT_GE(b->movement.pos.y, 1000.0f);
        EXPECT_LE(b->movement.pos.y, 1200.0f);
    }
}

} // namespace birdchasetest
