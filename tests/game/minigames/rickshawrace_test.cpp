// The rickshaw race on a level parsed from text: the upgrade that arms a start zone configured
// off, the missing props it names, more than twenty checkpoints, the checkpoint and lap rules for
// both racers, the split and its fade, the wrong-way blink, the bump with its two masses, the
// messages 80 to 88 it sends round, the start lights' count-down and the burning wreck's
// emission clock.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/text/font.h"
#include "game/framework/heromessages.h"
#include "game/minigames/racecourse.h"
#include "game/minigames/rickshawrace.h"
#include "game/triggers/triggerprop.h"
#include "game/vehicles/threewheeler.h"
#include "tests/game/frontend/menurender.h"
#include "tests/game/minigames/minigamefixture.h"
#include "tests/game/props/laserfixture.h"
#include "tests/support/handmodel.h"

using namespace minigametest;

namespace rickshawracetest {

// Everything the race tells the props round it, in order: "<who> <id>", "<who> reset".
std::vector<std::string>& Heard() {
    static std::vector<std::string> log;
    return log;
}

const ImmediateFSM<Character>::State kIdleStates[64] = {};

void Hear(const char* who, int id) {
    if (id >= 0 && id != kMsgHeroRestarted)
        Heard().push_back(std::string(who) + " " + std::to_string(id));
}

class HearingKart : public RuskoGokart {
  public:
    void Message(OrnMessage* m) override {
        Hear("kart", m->id);
        RuskoGokart::Message(m);
    }
};

class HearingCart : public Rickshaw {
  public:
    void Message(OrnMessage* m) override {
        Hear("rickshaw", m->id);
        Rickshaw::Message(m);
    }
    void Reset() override {
        Heard().push_back("rickshaw reset");
        Rickshaw::Reset();
    }
};

class HearingProp : public ReceiverProp {
  public:
    void Message(OrnMessage* m) override {
        Hear(descriptor && descriptor->name ? descriptor->name : "?", m->id);
        ReceiverProp::Message(m);
    }
    void Reset() override {
        Heard().push_back(std::string(descriptor && descriptor->name ? descriptor->name : "?") +
                          " reset");
        ReceiverProp::Reset();
    }
};

// The hero stand-in, placed and restarted with states that do nothing (as the river race's).
class HearingHero : public CheckpointHero {
  public:
    HearingHero() {
        fsm.stateTable = kIdleStates;
        specialModel = false;
        model = nullptr;
        controllingRusko = 0;
        duplicateActive = 0;
        duplicate = nullptr;
        bubble.model = nullptr;
        restartPos = restartDir = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    OrnProp* mountedOn = nullptr;
    void Message(OrnMessage* m) override {
        Hear("hero", m->id);
        if (m->id == kMsgEnterMountable) mountedOn = static_cast<Message_EnterMountable*>(m)->mount;
        CheckpointHero::Message(m);
    }
};

class HearingCamera : public GameCamera {
  public:
    void Message(OrnMessage* m) override {
        if (m->id == 99 || m->id == 100) Hear("camera", m->id);
    }
};

const char* kRickshawRaceTypes =
    "[MiniGame2ARickshaw]\nalias = CLS_MiniGame2ARickshaw\nType = global\n"
    "[RuskoGoKart]\nalias = CLS_HearingKart\nType = global\n"
    "[Rickshaw]\nalias = CLS_HearingCart\nType = global\n"
    "[Rusko]\nalias = CLS_HearingProp\nType = global\n"
    "[Rickshaw_Crashed]\nalias = CLS_HearingProp\nType = global\n"
    "[FinishLine]\nalias = CLS_HearingProp\nType = global\n"
    "[RaceTrackWall]\nalias = CLS_HearingProp\nType = global\n"
    "[Ninja]\nalias = CLS_HearingProp\nType = global\n"
    "[HAY_BAIL_SHATTER]\nalias = CLS_HearingProp\nType = global\n"
    "[Gate]\nalias = CLS_TriggerProp\nType = global\n"
    "[ChopLauncher_Cart]\nalias = CLS_InventionPiece\nType = global\n";

// The four corners of the track, in course order.
const float kCorners[4][2] = {{0, -2000}, {2000, -2000}, {2000, 0}, {0, 0}};

std::string GateText(int number, int levelId, float x, float z) {
    char text[256];
    snprintf(text, sizeof text,
             "[Gate]\n{\nID = %d, rickshaw_check_%02d\ntriggerbox\n{\npos = %g, 0, %g\nyaw = 0\n"
             "width = 400\nheight = 400\ndepth = 400\n}\n}\n",
             levelId, number, double(x), double(z));
    return text;
}

struct Track {
    bool kart = true, rickshaw = true, rusko = true, wall = true, finish = true;
    int gates = 4;
    bool zoneActive = true;
};

class RickshawRaceTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        Heard().clear();
        gUpdateTimeDelta = 1.0f / 60.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        memset(riderBlock, 0, sizeof riderBlock);
        rider = new (riderBlock) HearingHero;
        gb.hero = rider;
        gb.camera = &camera;
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
    }
    void TearDown() override {
        gb.camera = nullptr;
        gb.hero = &hero;
        MiniGameTest::TearDown();
        rider->~HearingHero();
    }
    void LoadRace(const Track& t = Track(), int level = 1) {
        std::string text = "[MiniGame2ARickshaw]\n{\nID = 30, race\npos = 0, 0, 0\n"
                           "triggersphere\n{\npos = 0, 0, 0\nradius = 100\n}\n" +
                           std::string(t.zoneActive ? "" : "bActive = 0\n") + "}\n";
        if (t.kart) text += "[RuskoGoKart]\n{\nID = 31, kart\npos = 0, 0, 200\n}\n";
        if (t.rickshaw) {
            text += "[Rickshaw]\n{\nID = 32, rickshaw\npos = 0, 0, 300\nwaypoints\n{\n";
            for (const auto& c : kCorners)
                text +=
                    "waypoint = " + std::to_string(c[0]) + ", 0, " + std::to_string(c[1]) + "\n";
            text += "}\n}\n";
        }
        if (t.rusko) text += "[Rusko]\n{\nID = 33\npos = 0, 0, 0\n}\n";
        text += "[Rickshaw_Crashed]\n{\nID = 34\npos = 0, 0, 0\n}\n";
        if (t.finish) text += "[FinishLine]\n{\nID = 35\npos = 0, 0, 0\n}\n";
        if (t.wall) text += "[RaceTrackWall]\n{\nID = 36\npos = 0, 0, 0\n}\n";
        text += "[Ninja]\n{\nID = 37, sbn1\npos = 0, 0, 0\n}\n[Ninja]\n{\nID = 38, sbn2\npos = 0, "
                "0, 0\n}\n";
        text += "[HAY_BAIL_SHATTER]\n{\nID = 39\npos = 500, 0, 0\n}\n";
        for (int i = 0; i < t.gates; i++)
            text += GateText(i + 1, 50 + i, kCorners[i % 4][0] + 100.0f * float(i / 4),
                             kCorners[i % 4][1]);
        static std::vector<OrnPropCreationTable> table;
        if (table.empty()) {
            for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
                table.push_back(*row);
            table.push_back({"CLS_MiniGame2ARickshaw",
                             OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
                             OrnPropCreation_NewProp<MiniGame2ARickshaw>});
            table.push_back({"CLS_HearingKart",
                             OrnPropCreation_NewDescriptor<Vehicle_3WheelsDescriptor>,
                             OrnPropCreation_NewProp<HearingKart>});
            table.push_back({"CLS_HearingCart", OrnPropCreation_NewDescriptor<RickshawDescriptor>,
                             OrnPropCreation_NewProp<HearingCart>});
            table.push_back({"CLS_HearingProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                             OrnPropCreation_NewProp<HearingProp>});
            table.push_back({nullptr, nullptr, nullptr});
        }
        if (loaded) {
            scene->Deinit();
            OrnSceneManagerInit init{0.0f, 1.0f};
            scene->Init(&init);
        }
        loaded = true;
        gb.gameStateData.SetCurrentLevel(level);
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* file = Ini(text, "level.lv3", kIniFlagNoEmptyLines);
        OrnIni* types = Ini(std::string(pickuptest::kPickupTypes) + kRickshawRaceTypes,
                            "global.model", kIniFlagNoEmptyLines);
        testing::internal::CaptureStdout();
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(table.data(), file, types, 1);
        scene->CreatePropDescriptors(table.data(), file, types, 2);
        scene->CreatePropInstances(table.data(), file, types);
        scene->EndCreateProps();
        scene->ResetAll();
        printed = testing::internal::GetCapturedStdout();
        race = PropAs<MiniGame2ARickshaw>(30);
        kart = PropAs<RuskoGokart>(31);
        cart = PropAs<Rickshaw>(32);
        Heard().clear();
    }
    TriggerProp* Gate(int i) { return race->checkpoints[i]; }
    void Play() { race->fsm.SetState(race, kRickshawRacePlay, true); }
    // One frame of play in which the hero entered the listed gates.
    void Frame(std::initializer_list<int> entered = {}) {
        for (int i = 0; i < race->numCheckpoints; i++)
            Gate(i)->trigger.flags &= ~u32(kTriggerEntered);
        for (int i : entered)
            Gate(i)->trigger.flags |= kTriggerEntered;
        race->fsm.Update(race);
    }
    void CartAt(const OrnVector3& p) {
        cart->movement.pos = p;
        cart->matrix->SetTranslation(p);
    }
    void CartAtGate(int i) { CartAt(Gate(i)->matrix->GetTranslation()); }
    void CartAway() { CartAt(OrnVector3(-9000.0f, 0.0f, -9000.0f)); }
    // The kart at p, facing the direction (it faces its -Z).
    void KartAt(const OrnVector3& p, const OrnVector3& facing) {
        kart->movement.pos = p;
        Matrix* m = kart->matrix;
        m->SetIdentity();
        m->SetZAxis(facing * -1.0f);
        m->SetXAxis(Cross(OrnVector3(0, 1, 0), facing * -1.0f));
        m->SetTranslation(p);
    }
    void Send(int id) {
        OrnMessage m{id};
        race->Message(&m);
    }
    bool Said(const std::string& line) const {
        for (const std::string& h : Heard())
            if (h == line) return true;
        return false;
    }

    alignas(HearingHero) unsigned char riderBlock[sizeof(HearingHero)];
    HearingHero* rider = nullptr;
    HearingCamera camera{};
    MiniGame2ARickshaw* race = nullptr;
    RuskoGokart* kart = nullptr;
    Rickshaw* cart = nullptr;
    std::string printed;
    bool loaded = false;
};

// ---- set-up ----

// A start zone configured off is armed at load once the level's companion upgrade is owned.
TEST_F(RickshawRaceTest, UpgradeArmsAZoneConfiguredOff) {
    const int level = 1, upgrade = gRuskoUpgradePerLevel[level];
    ASSERT_LT(upgrade, kGameRuskoUpgrades) << "the level has an upgrade";
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned);
        gb.gameStateData.SetRuskoUpgradeCollected(upgrade, owned);
        Track t;
        t.zoneActive = false;
        LoadRace(t, level);
        EXPECT_EQ(race->trigger.IsActive(), owned);
        EXPECT_EQ(race->status, kMiniGameIdle);
    }
}

// Each missing prop the race needs is named in one warning; without the kart or the rickshaw the
// start zone stays off, and every message and frame of a race is then safe.
TEST_F(RickshawRaceTest, MissingPropsAreNamedOnceAndSkipped) {
    struct Case {
        Track track;
        const char* named;
        bool zoneOn;
    };
    Track noKart, noCart, bare;
    noKart.kart = false;
    noCart.rickshaw = false;
    bare.rusko = bare.wall = bare.finish = false;
    const Case cases[] = {{noKart, "RuskoGoKart", false},
                          {noCart, "Rickshaw", false},
                          {bare, "Rusko, RaceTrackWall, FinishLine", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        LoadRace(c.track);
        EXPECT_NE(printed.find("lacks " + std::string(c.named) + ";"), std::string::npos)
            << printed;
        EXPECT_EQ(race->trigger.IsActive(), c.zoneOn);
        for (int id : {80, 81, 82, 85, 86, 83, 84, 87, 88})
            Send(id);
        race->fsm.SetState(race, kRickshawRaceCountDown);
        race->stateTime = 5.0f;
        for (int i = 0; i < 3; i++)
            Frame({0, 1});
    }
}

// Twenty checkpoints are followed; a twenty-first is named in a warning and left out.
TEST_F(RickshawRaceTest, TwentyOneCheckpointsKeepTwenty) {
    Track t;
    t.gates = 21;
    LoadRace(t);
    EXPECT_EQ(race->numCheckpoints, 20);
    EXPECT_NE(printed.find("\"rickshaw_check_21\""), std::string::npos) << printed;
    t.gates = 20;
    LoadRace(t);
    EXPECT_EQ(race->numCheckpoints, 20);
    EXPECT_EQ(printed.find("rickshaw_check"), std::string::npos) << printed;
}

// ---- checkpoints and laps ----

// The hero's checkpoints: the first only while none is flagged (or to close a lap), any other
// only after the one before it, several in one frame in index order; the lap shown runs on.
TEST_F(RickshawRaceTest, CheckpointsCountInOrder) {
    LoadRace();
    struct Case {
        const char* what;
        std::vector<std::vector<int>> frames;
        int touched;
        int lap;
    } cases[] = {
        {"first", {{0}}, 1, 0},
        {"second without the first", {{1}}, 0, 0},
        {"a skipped one blocks the rest", {{0}, {2}, {3}}, 1, 0},
        {"in one frame", {{0, 1, 2}}, 3, 0},
        {"the first again mid-lap", {{0}, {1}, {0}}, 2, 0},
        {"a lap", {{0}, {1}, {2}, {3}, {0}}, 1, 1},
        {"two laps", {{0, 1, 2, 3}, {0}, {1, 2, 3}, {0}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play();
        CartAway();
        for (const auto& f : c.frames) {
            for (int i = 0; i < race->numCheckpoints; i++)
                Gate(i)->trigger.flags &= ~u32(kTriggerEntered);
            for (int i : f)
                Gate(i)->trigger.flags |= kTriggerEntered;
            race->fsm.Update(race);
        }
        EXPECT_EQ(race->GetDorvinCheckpointsTouched(), c.touched);
        EXPECT_EQ(race->dorvinLap, c.lap);
        EXPECT_EQ(rickshawHudData.lap, c.lap);
    }
}

// The rival counts by standing in a gate, tested every frame, under the same rule; three laps by
// the hero win (the lap shown stays at its third), three by the rival lose (87 to the current
// minigame), and both in one frame: the hero, tested first, wins.
TEST_F(RickshawRaceTest, ThirdLapsWinOrLoseAndTheHeroWinsATie) {
    struct Case {
        const char* what;
        bool hero, rival;
        int state;
    } cases[] = {{"hero", true, false, kRickshawRaceWin},
                 {"rival", false, true, kRickshawRaceLose},
                 {"both", true, true, kRickshawRaceWin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadRace();
        gb.miniGame->SetProp(race);
        Play();
        race->dorvinLap = race->rickshawLap = 2;
        rickshawHudData.lap = 2;
        for (int i = 0; i < 4; i++)
            race->dorvinCheckpointFlags[i] = race->rickshawCheckpointFlags[i] = 1;
        if (c.rival)
            CartAtGate(0);
        else
            CartAway();
        ProgressFakes::log().clear();
        if (c.hero)
            Frame({0});
        else
            Frame();
        EXPECT_EQ(race->fsm.GetState(), c.state);
        EXPECT_EQ(rickshawHudData.lap, 2) << "not updated on the winning lap";
        if (c.state == kRickshawRaceWin) {
            EXPECT_EQ(race->rickshawLap, 2) << "the rival was not tested";
        }
    }
    // The rival standing in the first gate does not count it twice.
    LoadRace();
    Play();
    CartAtGate(0);
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_EQ(race->GetRickshawCheckpointsTouched(), 1);
    CartAtGate(1);
    Frame();
    EXPECT_EQ(race->GetRickshawCheckpointsTouched(), 2);
}

// The split: rival time minus hero time at the highest checkpoint both have passed in the same
// lap slot, shown 4 s; a racer's lap clears its times.
TEST_F(RickshawRaceTest, SplitComparesWithinALap) {
    LoadRace();
    Play();
    CartAway();
    race->raceTime = 10.0f;
    Frame({0});
    race->raceTime = 12.0f;
    Frame({1});
    EXPECT_EQ(rickshawHudData.splitShowTime, 0.0f) << "the rival has no time yet";
    race->raceTime = 13.0f;
    CartAtGate(0);
    Frame();
    EXPECT_FLOAT_EQ(rickshawHudData.split, 3.0f);
    EXPECT_FLOAT_EQ(rickshawHudData.splitShowTime, 4.0f - gUpdateTimeDelta);
    race->raceTime = 14.0f;
    CartAtGate(1);
    Frame();
    EXPECT_FLOAT_EQ(rickshawHudData.split, 2.0f) << "the highest checkpoint both passed";
    CartAway();
    for (int i = 0; i < 300; i++)
        Frame();
    EXPECT_EQ(rickshawHudData.splitShowTime, 0.0f);
}

// What the HUD draws, by string id and colour.
struct Drawn {
    std::string text;
    unsigned colour;
};
std::vector<Drawn>& DrawnLines() {
    static std::vector<Drawn> lines;
    return lines;
}
float KeepLine(Font*, const char* text, float, float, float, float, float, int, unsigned colour) {
    DrawnLines().push_back({text ? text : "", colour});
    return 0.0f;
}

// The split line: not drawn below a second; green ahead, red behind; it fades in over its first
// half second and out over its last second (the river race's only fades out). The warning line
// shows while `wrongWay` is lit.
TEST_F(RickshawRaceTest, HudLinesSplitFadeAndWarning) {
    struct Case {
        float split, showTime;
        bool fadeIn;
        bool drawn;
        unsigned alpha;
        unsigned hue;
    } cases[] = {{0.5f, 3.0f, true, false, 0, 0},          {-0.9f, 3.0f, true, false, 0, 0},
                 {65.0f, 4.0f, true, true, 0, 0x197319},   {65.0f, 3.75f, true, true, 64, 0x197319},
                 {65.0f, 2.0f, true, true, 128, 0x197319}, {-3.0f, 0.5f, true, true, 64, 0x000080},
                 {65.0f, 4.0f, false, true, 128, 0x197319}};
    auto saved = gMiniGameDrawString;
    gMiniGameDrawString = KeepLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.split << " " << c.showTime << " " << c.fadeIn);
        DrawnLines().clear();
        Race_DrawHudLines(nullptr, RaceHudLines{0, c.split, c.showTime, false}, c.fadeIn);
        ASSERT_EQ(DrawnLines().size(), c.drawn ? 2u : 1u) << "the lap, then the split";
        if (!c.drawn) continue;
        EXPECT_EQ(DrawnLines()[1].colour >> 24, c.alpha);
        EXPECT_EQ(DrawnLines()[1].colour & 0xFFFFFFu, c.hue);
    }
    DrawnLines().clear();
    Race_DrawHudLines(nullptr, RaceHudLines{0, 0.0f, 0.0f, true}, true);
    ASSERT_EQ(DrawnLines().size(), 2u);
    EXPECT_EQ(DrawnLines()[1].colour, 0x80000080u);
    gMiniGameDrawString = saved;
}

// Facing back along the rival's course: the warning stays dark for half a second, then blinks
// half a second lit, half dark; turning round clears it at once.
TEST_F(RickshawRaceTest, WrongWayBlinksDarkFirstAndClearsAtOnce) {
    LoadRace();
    Play();
    CartAway();
    // Between the first two corners the course runs toward +x; facing -x is the wrong way.
    KartAt(OrnVector3(1000.0f, 0.0f, -2000.0f), OrnVector3(-1.0f, 0.0f, 0.0f));
    std::string lit;
    for (int i = 0; i < 120; i++) {
        Frame();
        lit += rickshawHudData.wrongWay ? '#' : '.';
    }
    // Dark up to half a second, lit to a second, and so on (the frame at each edge may fall either
    // way as the frame times add up).
    for (int i = 0; i < 120; i++) {
        const int inSecond = (i + 1) % 60;
        if (inSecond == 30 || inSecond == 29 || inSecond == 0 || inSecond == 59) continue;
        EXPECT_EQ(lit[i], inSecond > 30 ? '#' : '.') << i;
    }
    KartAt(OrnVector3(1000.0f, 0.0f, -2000.0f), OrnVector3(1.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_FALSE(rickshawHudData.wrongWay);
    EXPECT_FLOAT_EQ(race->wrongWayTime, 0.0f);
}

// The bump works on copies of the positions with masses 0.5 (kart) and 1.5 (rickshaw): neither
// moves, the kart's velocity changes three times as much as the rival's, and the pad rumbles.
TEST_F(RickshawRaceTest, TheBumpWeighsTheRickshawThreeTimesTheKart) {
    LoadRace();
    Play();
    KartAt(OrnVector3(0.0f, 0.0f, -1000.0f), OrnVector3(1.0f, 0.0f, 0.0f));
    CartAt(OrnVector3(150.0f, 0.0f, -1000.0f));
    kart->movement.vel = OrnVector3(600.0f, 0.0f, 0.0f);
    cart->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    ProgressFakes::log().clear();
    Frame();
    EXPECT_FLOAT_EQ(kart->movement.pos.x, 0.0f);
    EXPECT_FLOAT_EQ(cart->movement.pos.x, 150.0f);
    const float kartChange = 600.0f - kart->movement.vel.x;
    const float cartChange = cart->movement.vel.x;
    EXPECT_GT(kartChange, 0.0f);
    EXPECT_NEAR(kartChange, 3.0f * cartChange, 1e-2f);
    EXPECT_EQ(ProgressFakes::Count("rumble 0"), 1);
}

// ---- the messages ----

// What each minigame message makes the race tell the props round it.
TEST_F(RickshawRaceTest, MessagesOutByMessageIn) {
    struct Case {
        int id;
        std::vector<std::string> said;    // among what it says
        std::vector<std::string> notSaid; // what it must not say
    } cases[] = {
        {80, {"Ninja 202"}, {}},
        {81,
         {"kart 81", "kart 51", "hero 11", "rickshaw 51", "Rickshaw_Crashed 52", "Rusko 52",
          "Ninja 52", "camera 99"},
         {}},
        {82, {"kart 82"}, {"kart 51"}},
        {84,
         {"kart 88", "rickshaw 50", "rickshaw reset", "hero 65", "Rusko 51", "rickshaw 51",
          "Rickshaw_Crashed 52", "Ninja 52", "Ninja 51", "camera 100"},
         {"kart 86", "rickshaw 52"}},
        {88, {"kart 88", "rickshaw 51", "Rickshaw_Crashed 52", "camera 100"}, {"kart 86"}},
        {86,
         {"kart 86", "rickshaw 50", "rickshaw 52", "Rickshaw_Crashed 51", "hero 65", "camera 100"},
         {"kart 88", "rickshaw 51", "Rickshaw_Crashed 52"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LoadRace();
        Heard().clear();
        Send(c.id);
        for (const std::string& s : c.said)
            EXPECT_TRUE(Said(s)) << s;
        for (const std::string& s : c.notSaid)
            EXPECT_FALSE(Said(s)) << s;
        if (c.id == 81) {
            EXPECT_EQ(rider->mountedOn, kart);
        }
        if (c.id == 82) {
            EXPECT_EQ(race->fsm.GetState(), kRickshawRaceCountDown);
            EXPECT_EQ(ProgressFakes::Count("sound2d 34"), 1);
        }
        if (c.id == 84 || c.id == 88) {
            EXPECT_TRUE(race->trigger.IsActive()) << "re-armed";
            EXPECT_EQ(race->status, kMiniGameIdle);
        }
    }
    // The count-down starts both racers after 4 s, the rickshaw first.
    LoadRace();
    Send(82);
    race->stateTime = 4.5f;
    Heard().clear();
    race->fsm.Update(race);
    EXPECT_EQ(race->fsm.GetState(), kRickshawRacePlay);
    ASSERT_GE(Heard().size(), 2u);
    EXPECT_EQ(Heard()[0], "rickshaw 49");
    EXPECT_EQ(Heard()[1], "kart 49");
    // A restart puts the bales back whole.
    Heard().clear();
    race->Restart();
    EXPECT_TRUE(Said("HAY_BAIL_SHATTER reset"));
}

// ---- the start lights ----

// The count-down lights the finish line's red lights at 1, 2 and 3 seconds with 381 and the green
// one at 4 with 382, each once and at the line; a light the model lacks is skipped (the others keep
// their times), and without the line or its model nothing lights or sounds.
TEST_F(RickshawRaceTest, StartLightsCountDownBySeconds) {
    HandModel hand({"s_zred_1", "s_zred_3", "s_zgreen", "m_gantry"});
    Matrix place = Matrix::identity;
    place.SetTranslation(OrnVector3(10.0f, 20.0f, 30.0f));
    OrnProp line{};
    line.model = &hand.model;
    line.matrix = &place;
    int lights[kRaceLights];
    Race_FindLights(&line, lights);
    EXPECT_EQ(lights[1], -1);
    Race_HideLights(&line, lights);
    EXPECT_TRUE(hand.Shown("m_gantry"));
    ProgressFakes::sounds().clear();

    struct Step {
        float stateTime;
        bool red1, red3, green;
        int sound; // the one sound it starts, 0 for none
    };
    const Step steps[] = {
        {0.0f, false, false, false, 0},  {0.99f, false, false, false, 0},
        {1.0f, true, false, false, 381}, {1.5f, true, false, false, 0},
        {2.0f, true, false, false, 0},   {3.0f, true, true, false, 381},
        {3.5f, true, true, false, 0},    {4.0f, true, true, true, 382},
        {9.0f, true, true, true, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stateTime);
        ProgressFakes::sounds().clear();
        Race_CountDownLights(&line, lights, step.stateTime);
        EXPECT_EQ(hand.Shown("s_zred_1"), step.red1);
        EXPECT_EQ(hand.Shown("s_zred_3"), step.red3);
        EXPECT_EQ(hand.Shown("s_zgreen"), step.green);
        const std::vector<ProgressFakes::SoundCall>& heard = ProgressFakes::sounds();
        ASSERT_EQ(heard.size(), step.sound ? 1u : 0u);
        if (!step.sound) continue;
        EXPECT_EQ(heard[0].event, step.sound);
        EXPECT_FLOAT_EQ(heard[0].x, 10.0f);
        EXPECT_FLOAT_EQ(heard[0].y, 20.0f);
        EXPECT_FLOAT_EQ(heard[0].z, 30.0f);
    }

    // Hidden again for a new race, the lights count down afresh.
    Race_HideLights(&line, lights);
    EXPECT_FALSE(hand.Shown("s_zgreen"));
    ProgressFakes::sounds().clear();
    Race_CountDownLights(&line, lights, 4.0f);
    EXPECT_EQ(ProgressFakes::sounds().size(), 3u);

    // No line, or a line without a model: no lights found, nothing lit or heard.
    OrnProp bare{};
    Race_FindLights(&bare, lights);
    for (int light : lights)
        EXPECT_EQ(light, -1);
    ProgressFakes::sounds().clear();
    Race_CountDownLights(nullptr, lights, 4.0f);
    Race_CountDownLights(&bare, lights, 4.0f);
    Race_HideLights(nullptr, lights);
    EXPECT_TRUE(ProgressFakes::sounds().empty());
}

// ---- the wreck ----

// The wreck's fire: every (2d + 3)th frame, five passes of a 30-a-second clock near the camera
// (d 0), one far off; nothing without a fire system.
TEST_F(RickshawRaceTest, TheWreckBurnsByItsEmissionClock) {
    lasertest::CountingFire fire;
    gb.fireParticleSystem = &fire;
    struct Case {
        int level;
        int every;
    } cases[] = {{0, 3}, {1, 5}, {2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RickshawCrashed wreck{};
        wreck.Init();
        wreck.Reset();
        wreck.lodLevel = u16(c.level);
        std::vector<int> made;
        for (int i = 0; i < 3 * c.every; i++) {
            wreck.Update();
            made.push_back(wreck.emitted);
        }
        for (int i = 0; i < 3 * c.every; i++) {
            const bool turn = (i + 1) % c.every == 0;
            if (!turn) {
                EXPECT_EQ(made[i], 0) << i;
            }
        }
        // Each turn adds passes x 1/60 s to the clock: near, five passes are 1/12 s (2 or 3
        // particles at 30 a second); far, one pass of 1/60 s (one every other turn).
        int total = 0;
        for (int m : made)
            total += m;
        if (c.level == 0) {
            EXPECT_GE(total, 7);
        } else {
            EXPECT_LE(total, 3);
        }
        wreck.Deinit();
    }
    gb.fireParticleSystem = nullptr;
    RickshawCrashed cold{};
    cold.Init();
    cold.Reset();
    for (int i = 0; i < 6; i++)
        cold.Update();
    EXPECT_EQ(cold.emitted, 0);
    cold.Deinit();
}

// ---- the HUD's picture ----

// The race's HUD on the demo disc's menu font, drawn on the 640 x 512 page as the in-game draw
// does: the clock, the lap (the second), the split (the hero 1 min 5 s ahead, at full strength)
// and the wrong-way warning.
class RickshawHudRender : public MenuRenderTest {
  protected:
    void SetUp() override {
        MenuRenderTest::SetUp();
        savedFont = gb.frontEndFont;
        savedMode = gb.gameStateData.GetScreenMode();
    }
    void TearDown() override {
        if (gb.frontEndFont && gb.frontEndFont != savedFont) gb.frontEndFont->Destroy();
        gb.frontEndFont = savedFont;
        gb.gameStateData.SetScreenMode(savedMode);
        MenuRenderTest::TearDown();
    }
    Font* savedFont = nullptr;
    int savedMode = 0;
};

TEST_F(RickshawHudRender, LapSplitAndWarning) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{0, 0, 40, 255});
    gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
    ASSERT_NE(gb.frontEndFont, nullptr);
    gb.gameStateData.SetScreenMode(0);
    MiniGameHudData2ARickshaw hud{};
    hud.Init();
    hud.EnableTimer(kMiniGameRickshaw);
    hud.time = 42.5f;
    hud.lap = 1;
    hud.split = 65.0f;
    hud.splitShowTime = 2.0f;
    hud.wrongWay = true;
    Material::UseNone(-1);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    view.SetOrtho(true, 640.0f, 512.0f);
    hud.DrawHUD(gb.frontEndFont);
    Material::UseNone(-1);
    view.SetOrtho(false, 640.0f, 512.0f);
    RenderTest_Compare(RenderTest_Capture(), "game_minigames_rickshaw_hud");
}

} // namespace rickshawracetest
