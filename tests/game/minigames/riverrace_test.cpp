#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/text/translation.h"
#include "game/framework/heromessages.h"
#include "game/hero/restartmessage.h"
#include "game/minigames/riverrace.h"
#include "game/props/progress/restartprop.h"
#include "game/triggers/triggerprop.h"
#include "game/vehicles/boat.h"
#include "tests/game/minigames/minigamefixture.h"
#include "tests/game/props/laserfixture.h"

using namespace minigametest;

namespace {

// Everything the race tells the props round it, in order: "<who> <id>" for messages, "<boat>
// reset" for a boat put back at its start.
std::vector<std::string>& Said() {
    static std::vector<std::string> log;
    return log;
}

const ImmediateFSM<Character>::State kNoStates[64] = {};

void Note(const char* who, int id) {
    // The hero's restart tells every prop (147); it is not the race speaking.
    if (id >= 0 && id != kMsgHeroRestarted)
        Said().push_back(std::string(who) + " " + std::to_string(id));
}

class NotingRaft : public RuskoRaft {
  public:
    void Message(OrnMessage* m) override {
        Note("raft", m->id);
        RuskoRaft::Message(m);
    }
    void Reset() override {
        Said().push_back("raft reset");
        RuskoRaft::Reset();
    }
};

class NotingCanoe : public RaceCanoe {
  public:
    void Message(OrnMessage* m) override {
        Note("canoe", m->id);
        RaceCanoe::Message(m);
    }
    void Reset() override {
        Said().push_back("canoe reset");
        RaceCanoe::Reset();
    }
};

// A receiver that notes under its type's name.
class NotingProp : public ReceiverProp {
  public:
    void Message(OrnMessage* m) override {
        Note(descriptor && descriptor->name ? descriptor->name : "?", m->id);
        ReceiverProp::Message(m);
    }
};

// The hero stand-in, with states that do nothing so that he can be placed and restarted. The
// fields the placing and the restart read are cleared here: the block he is made over holds
// nothing the compiler must keep once his lifetime starts (a zeroing before is a dead store).
class NotingHero : public CheckpointHero {
  public:
    NotingHero() {
        fsm.stateTable = kNoStates;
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
        Note("hero", m->id);
        if (m->id == kMsgEnterMountable) mountedOn = static_cast<Message_EnterMountable*>(m)->mount;
        CheckpointHero::Message(m);
        // He keeps a restart point he is given as the hero does, so that Restart uses it.
        if (m->id == kMsgRestartPointActivated) Dorvin::Message(m);
    }
};

// The camera notes the race's messages (the locked state, the custom view); the hero's data it
// is fed when he is placed is not the race speaking.
class NotingCamera : public GameCamera {
  public:
    void Message(OrnMessage* m) override {
        if (m->id == 101 || m->id == 102 || m->id == 201) Note("camera", m->id);
    }
};

using CountingLights = lasertest::CountingParticles<LightParticleSystem>;

const char* kRaceTypes = "[MiniGame3ARiverRace]\nalias = CLS_MiniGame3ARiverRace\nType = global\n"
                         "[RuskoRaft]\nalias = CLS_NotingRaft\nType = global\n"
                         "[RaceCanoe]\nalias = CLS_NotingCanoe\nType = global\n"
                         "[Rusko]\nalias = CLS_NotingProp\nType = global\n"
                         "[StaticCannibal]\nalias = CLS_NotingProp\nType = global\n"
                         "[W3A_RIVERRACE_FINISHLINE]\nalias = CLS_NotingProp\nType = global\n"
                         "[Teleport]\nalias = CLS_NotingProp\nType = global\n"
                         "[Buoy]\nalias = CLS_TriggerProp\nType = global\n"
                         "[Gust_Leaves]\nalias = CLS_WeaponPart\nType = global\nsubtype = 2\n"
                         "[Checkpoint]\nalias = CLS_RestartProp\nType = global\n";

// A buoy gate: a box 400 wide and 600 deep along X at (x, 0, z).
std::string Buoy(int number, int levelId, float x, float z) {
    char text[256];
    snprintf(text, sizeof text,
             "[Buoy]\n{\nID = %d, buoy_check_%02d\ntriggerbox\n{\npos = %g, 0, %g\nyaw = 0\n"
             "width = 400\nheight = 400\ndepth = 600\n}\n}\n",
             levelId, number, double(x), double(z));
    return text;
}

struct Layout {
    bool raft = true, canoe = true, rusko = true, cannibal = true, spawn = true, finish = true;
    int buoys = 4;
    bool zoneActive = true;
    // A restart prop facing west at (400, 0, 400), and whether the race's set-up activates it.
    bool checkpoint = false, restartOnStart = false;
};

class RiverRaceTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        Said().clear();
        gUpdateTimeDelta = 1.0f / 60.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        memset(riderBlock, 0, sizeof riderBlock);
        rider = new (riderBlock) NotingHero;
        gb.hero = rider;
        gb.camera = &camera;
        gb.lightParticleSystem = &lights;
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
    }
    void TearDown() override {
        gb.lightParticleSystem = nullptr;
        gb.camera = nullptr;
        gb.hero = &hero;
        MiniGameTest::TearDown();
        rider->~NotingHero();
    }
    void LoadRace(const Layout& l = Layout(), int level = 4) {
        std::string text =
            "[MiniGame3ARiverRace]\n{\nID = 30, race\npos = 0, 0, 0\n"
            "triggersphere\n{\npos = 0, 0, 0\nradius = 100\n}\n" +
            std::string(l.zoneActive ? "" : "bActive = 0\n") +
            (l.restartOnStart ? "OnStart\n{\nMessage = Activate\nTargetID = 38\n}\n" : "") + "}\n";
        if (l.checkpoint)
            text += "[Checkpoint]\n{\nID = 38, checkpoint\npos = 400, 0, 400\n"
                    "rot = 0, -1.5708, 0\nCameraPos\n{\npos = 600, 160, 400\n}\n}\n";
        if (l.raft) text += "[RuskoRaft]\n{\nID = 31, raft\npos = 0, 0, 0\n}\n";
        if (l.canoe) text += "[RaceCanoe]\n{\nID = 32, canoe\npos = 3000, 0, 3000\n}\n";
        if (l.rusko) text += "[Rusko]\n{\nID = 33\npos = 0, 0, 0\n}\n";
        if (l.cannibal) text += "[StaticCannibal]\n{\nID = 34\npos = 0, 0, 0\n}\n";
        if (l.finish) text += "[W3A_RIVERRACE_FINISHLINE]\n{\nID = 35\npos = 0, 0, 0\n}\n";
        text += "[Teleport]\n{\nID = 36, teleport1\npos = 0, 0, 0\n}\n";
        if (l.spawn)
            text += "[Buoy]\n{\nID = 37, riverracespawn\ntriggersphere\n{\npos = 700, 0, -900\n"
                    "radius = 100\n}\n}\n";
        // Buoys round a square 2000 across.
        const float at[4][2] = {{0, -2000}, {2000, -2000}, {2000, 0}, {1000, 1000}};
        for (int i = 0; i < l.buoys; i++)
            text += Buoy(i + 1, 50 + i, at[i % 4][0] + 100.0f * float(i / 4), at[i % 4][1]);
        static std::vector<OrnPropCreationTable> table;
        if (table.empty()) {
            for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
                table.push_back(*row);
            table.push_back({"CLS_NotingRaft", OrnPropCreation_NewDescriptor<RuskoRaftDescriptor>,
                             OrnPropCreation_NewProp<NotingRaft>});
            table.push_back({"CLS_NotingCanoe", OrnPropCreation_NewDescriptor<RaceCanoeDescriptor>,
                             OrnPropCreation_NewProp<NotingCanoe>});
            table.push_back({"CLS_NotingProp", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                             OrnPropCreation_NewProp<NotingProp>});
            table.push_back({nullptr, nullptr, nullptr});
        }
        if (loaded) {
            // A table's next level replaces the last one.
            scene->Deinit();
            OrnSceneManagerInit init{0.0f, 1.0f};
            scene->Init(&init);
        }
        loaded = true;
        gb.gameStateData.SetCurrentLevel(level);
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* file = Ini(text, "level.lv3", kIniFlagNoEmptyLines);
        OrnIni* types = Ini(std::string(pickuptest::kPickupTypes) + kRaceTypes, "global.model",
                            kIniFlagNoEmptyLines);
        testing::internal::CaptureStdout();
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(table.data(), file, types, 1);
        scene->CreatePropDescriptors(table.data(), file, types, 2);
        scene->CreatePropInstances(table.data(), file, types);
        scene->EndCreateProps();
        scene->ResetAll();
        printed = testing::internal::GetCapturedStdout();
        race = PropAs<MiniGame3ARiverRace>(30);
        raft = PropAs<RuskoRaft>(31);
        canoe = PropAs<RaceCanoe>(32);
        Said().clear();
    }
    TriggerProp* Gate(int i) { return race->checkpoints[i]; }
    // The race in play with its clock at `clock`.
    void Play(float clock = 0.0f) {
        race->fsm.SetState(race, kRiverRacePlay, true);
        riverRaceHudData.time = clock;
    }
    // One frame of play in which the raft entered the listed gates; the canoe stands where
    // the test put it.
    void Frame(std::initializer_list<int> entered = {}) {
        for (int i = 0; i < race->numCheckpoints; i++)
            Gate(i)->trigger.flags &= ~u32(kTriggerEntered);
        for (int i : entered)
            Gate(i)->trigger.flags |= kTriggerEntered;
        race->fsm.Update(race);
    }
    void CanoeAt(const OrnVector3& p) {
        canoe->movement.pos = p;
        canoe->matrix->SetTranslation(p);
    }
    void CanoeAtGate(int i) { CanoeAt(Gate(i)->matrix->GetTranslation()); }
    void CanoeAway() { CanoeAt(OrnVector3(-9000.0f, 0.0f, -9000.0f)); }
    // The hero at p facing the direction (he faces his -Z).
    void HeroAt(const OrnVector3& p, const OrnVector3& facing) {
        rider->own.SetIdentity();
        rider->own.SetZAxis(facing * -1.0f);
        rider->own.SetTranslation(p);
    }
    void Send(int id) {
        OrnMessage m{id};
        race->Message(&m);
    }

    alignas(NotingHero) unsigned char riderBlock[sizeof(NotingHero)];
    NotingHero* rider = nullptr;
    NotingCamera camera{};
    CountingLights lights;
    MiniGame3ARiverRace* race = nullptr;
    RuskoRaft* raft = nullptr;
    RaceCanoe* canoe = nullptr;
    std::string printed;
    bool loaded = false;
};

// ---- set-up ----

// A start zone the level leaves off is armed at load once the level's companion upgrade (the
// second on level 4) is owned; without it, or on a level without an upgrade, it stays off.
TEST_F(RiverRaceTest, UpgradeArmsAZoneConfiguredOff) {
    struct Case {
        int level;
        bool owned;
        bool armed;
    } cases[] = {{4, true, true}, {4, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        gb.gameStateData.SetRuskoUpgradeCollected(2, c.owned);
        Layout l;
        l.zoneActive = false;
        LoadRace(l, c.level);
        EXPECT_EQ(race->trigger.IsActive(), c.armed) << c.level << " " << c.owned;
        EXPECT_EQ(race->status, kMiniGameIdle);
        EXPECT_EQ(race->trigger.flags & (kTriggerInside | kTriggerLatched), 0u);
    }
}

// Each missing prop the race needs is named in one warning; without either boat the start
// zone stays off, and every use of the missing ones is skipped through a whole race.
TEST_F(RiverRaceTest, MissingPropsAreNamedOnceAndSkipped) {
    struct Case {
        Layout layout;
        const char* named;
        bool zoneOn;
    };
    Layout noRaft, noCanoe, bare;
    noRaft.raft = false;
    noCanoe.canoe = false;
    bare.rusko = bare.cannibal = bare.spawn = bare.finish = false;
    const Case cases[] = {
        {noRaft, "RuskoRaft", false},
        {noCanoe, "RaceCanoe", false},
        {bare, "Rusko, StaticCannibal, riverracespawn, W3A_RIVERRACE_FINISHLINE", true}};
    for (const Case& c : cases) {
        LoadRace(c.layout);
        EXPECT_NE(printed.find("lacks " + std::string(c.named) + ";"), std::string::npos)
            << printed;
        EXPECT_EQ(race->trigger.IsActive(), c.zoneOn) << c.named;
        for (int id : {80, 81, 82, 85, 86, 83, 84, 87, 88})
            Send(id);
        race->fsm.SetState(race, kRiverRaceCountDown);
        race->stateTime = 5.0f;
        for (int i = 0; i < 3; i++)
            Frame({0, 1});
    }
}

// Twelve buoys are followed; a thirteenth is named in a warning and left out.
TEST_F(RiverRaceTest, ThirteenBuoysKeepTwelve) {
    Layout l;
    l.buoys = 13;
    LoadRace(l);
    EXPECT_EQ(race->numCheckpoints, 12);
    EXPECT_NE(printed.find("\"buoy_check_13\""), std::string::npos) << printed;
    l.buoys = 12;
    LoadRace(l);
    EXPECT_EQ(race->numCheckpoints, 12);
    EXPECT_EQ(printed.find("buoy_check"), std::string::npos) << printed;
}

// ---- buoys and laps ----

// The raft's buoys in order: the first counts only while none is flagged, any other only after
// the one before it, and several in one frame count in index order.
TEST_F(RiverRaceTest, BuoysCountInOrder) {
    LoadRace();
    struct Case {
        const char* what;
        std::vector<std::vector<int>> frames;
        int touched;
        int last;
        int lap;
    } cases[] = {
        {"first", {{0}}, 1, 0, 0},
        {"skipped one blocks the rest", {{0}, {2}, {3}}, 1, 0, 0},
        {"second not first", {{1}}, 0, 0, 0},
        {"in one frame", {{0, 1, 2}}, 3, 2, 0},
        {"first again mid-lap", {{0}, {1}, {0}}, 2, 1, 0},
        {"a lap", {{0}, {1}, {2}, {3}, {0}}, 1, 0, 1},
        {"a lap in one frame ends with the first", {{0, 1, 2, 3}, {0}}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        Play();
        CanoeAway();
        for (const auto& f : c.frames) {
            for (int i = 0; i < race->numCheckpoints; i++)
                Gate(i)->trigger.flags &= ~u32(kTriggerEntered);
            for (int i : f)
                Gate(i)->trigger.flags |= kTriggerEntered;
            race->fsm.Update(race);
        }
        EXPECT_EQ(race->GetDorvinCheckpointsTouched(), c.touched) << c.what;
        EXPECT_EQ(race->dorvinLastCheckpoint, c.last) << c.what;
        EXPECT_EQ(race->dorvinLap, c.lap) << c.what;
        EXPECT_EQ(riverRaceHudData.lap, c.lap) << c.what;
    }
}

// Lap times stay in their lap slots: the raft a lap ahead still has its first-lap times
// compared with the canoe's first lap, at the buoy and lap the boat that just passed is in.
TEST_F(RiverRaceTest, SplitComparesTheSameBuoyAndLap) {
    LoadRace();
    Play(10.0f);
    CanoeAway();
    Frame({0});
    riverRaceHudData.time = 12.0f;
    Frame({1});
    EXPECT_EQ(riverRaceHudData.splitShowTime, 0.0f); // the canoe has no time yet
    riverRaceHudData.time = 13.0f;
    CanoeAtGate(0);
    Frame();
    EXPECT_FLOAT_EQ(riverRaceHudData.split, 3.0f); // 13 - 10 at buoy 1, lap 1
    EXPECT_FLOAT_EQ(riverRaceHudData.splitShowTime, 4.0f - gUpdateTimeDelta); // shown, then a frame
    // The raft completes a lap; its first-lap times stay.
    riverRaceHudData.time = 20.0f;
    Frame({2});
    Frame({3});
    Frame({0});
    EXPECT_EQ(race->dorvinLap, 1);
    EXPECT_FLOAT_EQ(race->dorvinCheckpointTimes[1][0], 12.0f);
    EXPECT_FLOAT_EQ(race->dorvinCheckpointTimes[0][0], 20.0f);
    // The canoe reaches buoy 2 in its first lap at 25: compared with the raft's 12, not with
    // anything of the raft's second lap.
    riverRaceHudData.time = 25.0f;
    CanoeAtGate(1);
    Frame();
    EXPECT_FLOAT_EQ(riverRaceHudData.split, 13.0f);
    // The split's show time runs down by the frame time, not below 0.
    CanoeAway();
    for (int i = 0; i < 300; i++)
        Frame();
    EXPECT_EQ(riverRaceHudData.splitShowTime, 0.0f);
}

// Both boats finishing their third lap in the same frame: the raft is tested first and wins.
TEST_F(RiverRaceTest, BothFinishingInOneFrameTheRaftWins) {
    LoadRace();
    Play(30.0f);
    CanoeAway();
    race->dorvinLap = race->canoeLap = 2;
    for (int i = 0; i < 4; i++)
        race->dorvinCheckpointFlags[i] = race->canoeCheckpointFlags[i] = 1;
    race->dorvinLastCheckpoint = race->canoeLastCheckpoint = 3;
    CanoeAtGate(0);
    Frame({0});
    EXPECT_EQ(race->fsm.GetState(), kRiverRaceWin);
    EXPECT_EQ(race->canoeLap, 2);
    // The canoe alone loses the race for the player: 87 to the current minigame.
    LoadRace();
    gb.miniGame->SetProp(race);
    Play(30.0f);
    race->canoeLap = 2;
    for (int i = 0; i < 4; i++)
        race->canoeCheckpointFlags[i] = 1;
    race->canoeLastCheckpoint = 3;
    CanoeAtGate(0);
    Frame();
    EXPECT_EQ(race->fsm.GetState(), kRiverRaceLose);
}

// ---- the rival, the arrow, the bump, the sparkles ----

// The rival hurries while the raft is ahead in laps or trails by less than 1 % of the course,
// eases off when it leads by more than 5 % or by a lap, and otherwise returns to its speed.
TEST_F(RiverRaceTest, RivalSpeedKeepsTheRaceClose) {
    LoadRace();
    struct Case {
        int raftLap, canoeLap;
        float raftShare, canoeShare;
        int change; // +1 faster, -1 slower, 0 back toward 1
    } cases[] = {
        {1, 0, 0.0f, 0.9f, +1}, {0, 0, 0.5f, 0.5f, +1}, {0, 0, 0.5f, 0.505f, +1},
        {0, 0, 0.5f, 0.52f, 0}, {0, 0, 0.0f, 0.05f, 0}, {0, 0, 0.25f, 0.5f, -1},
        {0, 1, 0.9f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        Play();
        CanoeAway();
        race->dorvinLap = c.raftLap;
        race->canoeLap = c.canoeLap;
        raft->courseProgress = c.raftShare;
        canoe->trackPosition = c.canoeShare;
        for (float start : {1.2f, 0.8f}) {
            canoe->speedScale = start;
            Frame();
            const float moved = canoe->speedScale - start;
            const int change = c.change != 0 ? c.change : (start > 1.0f ? -1 : +1);
            EXPECT_EQ(moved > 0.0f ? 1 : (moved < 0.0f ? -1 : 0), change)
                << c.raftLap << "/" << c.canoeLap << " " << c.raftShare << "/" << c.canoeShare
                << " from " << start;
        }
    }
}

// The arrow points at the next buoy as soon as it lies behind the hero, stays 2 s after it is
// ahead again, and goes at once when the buoy is passed.
TEST_F(RiverRaceTest, ArrowShowsWhileTheBuoyIsBehindAndTwoSecondsAfter) {
    LoadRace();
    Play();
    CanoeAway();
    const OrnVector3 north(0.0f, 0.0f, -1.0f), south(0.0f, 0.0f, 1.0f);
    const OrnVector3 east(1.0f, 0.0f, 0.0f), west(-1.0f, 0.0f, 0.0f);
    const OrnVector3 origin(0.0f, 0.0f, 0.0f);
    const OrnVector3 buoy = Gate(0)->matrix->GetTranslation(); // (0, 0, -2000); buoy 2 east of it
    HeroAt(origin, north);
    Frame();
    EXPECT_EQ(rider->arrowTarget, nullptr) << "ahead";
    HeroAt(origin, south);
    Frame();
    EXPECT_EQ(rider->arrowTarget, Gate(0)) << "behind";
    HeroAt(origin, north);
    for (int i = 0; i < 110; i++)
        Frame();
    EXPECT_EQ(rider->arrowTarget, Gate(0)) << "within 2 s";
    for (int i = 0; i < 20; i++)
        Frame();
    EXPECT_EQ(rider->arrowTarget, nullptr) << "after 2 s";
    // Held again, then buoy 1 passed facing buoy 2: off at once.
    HeroAt(origin, south);
    Frame();
    HeroAt(origin, north);
    Frame();
    ASSERT_EQ(rider->arrowTarget, Gate(0));
    HeroAt(buoy, east);
    Frame({0});
    EXPECT_EQ(rider->arrowTarget, nullptr) << "passed";
    // Buoy 2 behind; leaving play takes the arrow away.
    HeroAt(buoy, west);
    Frame();
    EXPECT_EQ(rider->arrowTarget, Gate(1));
    race->fsm.SetState(race, kRiverRaceIdle);
    EXPECT_EQ(rider->arrowTarget, nullptr) << "out of play";
}

// Touching boats: only the raft's velocity changes (half its closing speed back), neither
// moves, and the pad rumbles; apart, nothing happens.
TEST_F(RiverRaceTest, BumpChangesOnlyTheRaft) {
    LoadRace();
    struct Case {
        float gap;
        bool touch;
    } cases[] = {{150.0f, true}, {250.0f, false}};
    for (const Case& c : cases) {
        Play();
        ProgressFakes::log().clear();
        raft->movement.pos = OrnVector3(0.0f, 0.0f, 0.0f);
        raft->movement.vel = OrnVector3(400.0f, 0.0f, 0.0f);
        CanoeAt(OrnVector3(c.gap, 0.0f, 0.0f));
        canoe->movement.vel = OrnVector3(100.0f, 0.0f, 0.0f);
        Frame();
        EXPECT_FLOAT_EQ(raft->movement.vel.x, c.touch ? 100.0f - 0.5f * 300.0f : 400.0f);
        EXPECT_FLOAT_EQ(canoe->movement.vel.x, 100.0f);
        EXPECT_FLOAT_EQ(raft->movement.pos.x, 0.0f);
        EXPECT_FLOAT_EQ(canoe->movement.pos.x, c.gap);
        EXPECT_EQ(ProgressFakes::Count("rumble"), c.touch ? 1 : 0) << c.gap;
    }
}

// A buoy passed bursts into 120 green sparkles spread along the gate and every frame one
// white glitter rises at the next buoy; a light system that runs dry skips particles.
TEST_F(RiverRaceTest, BurstAndGlitterFromTheLightSystem) {
    LoadRace();
    Play();
    CanoeAway();
    Frame();
    EXPECT_EQ(lights.made, 1);
    EXPECT_FLOAT_EQ(lights.scratch.colour.x, 1.0f);
    lights.made = 0;
    Frame({0});
    EXPECT_EQ(lights.made, 121);
    // The last particle made is the glitter at buoy 2 (box of depth 600 along Z at
    // (2000, 0, -2000)): within 900 / 2 - 250 of its centre along Z, 0..25 across.
    const OrnVector4 p = lights.scratch.position;
    EXPECT_GE(p.x, 2000.0f);
    EXPECT_LT(p.x, 2025.0f);
    EXPECT_GE(p.y, 0.0f);
    EXPECT_LT(p.y, 100.0f);
    EXPECT_GE(p.z, -2000.0f - 200.0f);
    EXPECT_LT(p.z, -2000.0f + 225.0f);
    EXPECT_FLOAT_EQ(lights.scratch.colour.y, 1.0f);
    const OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(&lights.scratch);
    EXPECT_FLOAT_EQ(d->sizeScale, lights.scratch.size);
    EXPECT_GE(d->velocity.y, 100.0f);
    EXPECT_LT(d->velocity.y, 300.0f);
    // No light system: nothing is made and nothing breaks.
    gb.lightParticleSystem = nullptr;
    Frame({1});
    EXPECT_EQ(race->dorvinLastCheckpoint, 1);
}

// ---- the minigame messages ----

// The endings as messages out, in order: a quit's end and a loss's end put the hero back at
// his restart point; a win's end turns the teleporter on and stands him at the spawn.
TEST_F(RiverRaceTest, EndingsTellThePropsInOrder) {
    const std::vector<std::string> lossOrQuit = {
        "Rusko 51",   "raft 52",     "canoe 52", // the restart
        "camera 201", "camera 102",  "hero 65",  "Rusko 51",          "raft reset",
        "raft 52",    "canoe reset", "canoe 52", "StaticCannibal 51", "camera 201"};
    const struct Case {
        int id;
        std::vector<std::string> said;
        bool atSpawn;
    } cases[] = {
        {84, lossOrQuit, false},
        {88, lossOrQuit, false},
        {86,
         {"Teleport 51", "hero 86", "camera 201", "camera 102", "hero 65", "Rusko 51", "raft 52",
          "raft reset", "canoe reset", "canoe 52", "StaticCannibal 51"},
         true},
    };
    for (const Case& c : cases) {
        LoadRace();
        rider->restartPos = OrnVector4(-500.0f, 0.0f, 40.0f, 1.0f);
        rider->restartDir = OrnVector4(0.0f, 0.0f, -1.0f, 0.0f);
        Send(81);
        Send(82);
        race->status = kMiniGamePlaying;
        race->trigger.flags &= ~u32(kTriggerActive);
        Said().clear();
        Send(c.id);
        std::vector<std::string> said;
        for (const std::string& s : Said())
            if (s.rfind("hero 84", 0) && s.rfind("hero 88", 0)) said.push_back(s);
        EXPECT_EQ(said, c.said) << c.id;
        EXPECT_EQ(race->status, kMiniGameIdle) << c.id;
        EXPECT_TRUE(race->trigger.IsActive()) << c.id;
        EXPECT_EQ(race->fsm.GetState(), kRiverRaceIdle) << c.id;
        EXPECT_EQ(rider->arrowTarget, nullptr);
        const OrnVector3 at = rider->matrix->GetTranslation();
        if (c.atSpawn) {
            EXPECT_FLOAT_EQ(at.x, 700.0f);
            EXPECT_FLOAT_EQ(at.z, -900.0f);
            EXPECT_NEAR(rider->movement.rot.y, kPi, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(at.x, -500.0f);
            EXPECT_FLOAT_EQ(at.z, 40.0f);
        }
        EXPECT_EQ(ProgressFakes::Lines("music").back(), "music 1") << c.id;
    }
}

// A level can make the race's start the hero's restart point: its "OnStart" activates a restart
// prop as the race sets up, and a lost or quit race then puts him at the point that prop gave
// him; without it he goes back to the restart point he had before the race.
TEST_F(RiverRaceTest, LossPutsTheHeroAtTheRestartPointTheSetUpGave) {
    const struct Case {
        bool onStart;
        int ending;
    } cases[] = {{true, 88}, {true, 84}, {false, 88}};
    for (const Case& c : cases) {
        RestartProp::pActiveProp = nullptr;
        Layout l;
        l.checkpoint = true;
        l.restartOnStart = c.onStart;
        LoadRace(l);
        rider->restarts = 0;
        rider->restartProp = nullptr;
        rider->restartPos = OrnVector4(-500.0f, 0.0f, 40.0f, 1.0f);
        rider->restartDir = OrnVector4(0.0f, 0.0f, -1.0f, 0.0f);
        Send(81);
        EXPECT_EQ(rider->restarts, c.onStart ? 1 : 0) << c.ending;
        if (c.onStart) {
            EXPECT_EQ(rider->restartProp, Prop(38));
        }
        Send(82);
        race->status = kMiniGamePlaying;
        Send(c.ending);
        const OrnVector3 at = rider->matrix->GetTranslation();
        const OrnVector3 want =
            c.onStart ? rider->restartPosition : OrnVector3(-500.0f, 0.0f, 40.0f);
        EXPECT_NEAR(at.x, want.x, 0.01f) << c.onStart << " " << c.ending;
        EXPECT_NEAR(at.z, want.z, 0.01f) << c.onStart << " " << c.ending;
        if (c.onStart) {
            EXPECT_FALSE(at.x == -500.0f && at.z == 40.0f) << c.ending;
        }
    }
    RestartProp::pActiveProp = nullptr;
}

// The set-up puts the hero on the raft and swaps the companion and the cannibal for the boats;
// the start of play counts down four seconds, then starts the raft and then the canoe.
TEST_F(RiverRaceTest, SetUpAndCountDown) {
    LoadRace();
    Send(80);
    EXPECT_EQ(Said(), std::vector<std::string>({"StaticCannibal 202"}));
    Said().clear();
    Send(81);
    EXPECT_EQ(Said(), std::vector<std::string>({"hero 81", "camera 101", "Rusko 52", "raft 51",
                                                "canoe 51", "StaticCannibal 52", "hero 11"}));
    EXPECT_EQ(rider->mountedOn, raft);
    EXPECT_EQ(ProgressFakes::Count("sound2d 222"), 1);
    Said().clear();
    Send(82);
    EXPECT_EQ(race->fsm.GetState(), kRiverRaceCountDown);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kRiverRaceEnemyKind));
    int updates = 0;
    for (; updates < 300 && race->fsm.GetState() == kRiverRaceCountDown; updates++)
        race->Update();
    EXPECT_NEAR(updates, 241, 1) << "four seconds of 1/60";
    EXPECT_EQ(race->fsm.GetState(), kRiverRacePlay);
    std::vector<std::string> starts;
    for (const std::string& s : Said())
        if (s.find(" 49") != std::string::npos) starts.push_back(s);
    EXPECT_EQ(starts, std::vector<std::string>({"raft 49", "canoe 49"}));
    EXPECT_EQ(ProgressFakes::Lines("music").back(), "music 2");
    EXPECT_TRUE(riverRaceHudData.timerOn);
}

// The HUD: the lap from 1, and the split in green when ahead, red when behind, at an alpha of
// its show time; under a second it is not drawn.
struct DrawnLine {
    float x, y;
    unsigned colour;
};
std::vector<DrawnLine>& DrawnLines() {
    static std::vector<DrawnLine> lines;
    return lines;
}

TEST_F(RiverRaceTest, HudDrawsLapAndSplit) {
    const auto saved = gMiniGameDrawString;
    gMiniGameDrawString = [](Font*, const char*, float x, float y, float, float, float, int,
                             unsigned colour) {
        DrawnLines().push_back({x, y, colour});
        return 0.0f;
    };
    struct Case {
        float split, show;
        int lines;
        unsigned colour;
    } cases[] = {{75.0f, 0.5f, 2, 0x40197319u}, {-3.0f, 4.0f, 2, 0x80000080u}, {0.5f, 4.0f, 1, 0u}};
    for (const Case& c : cases) {
        DrawnLines().clear();
        riverRaceHudData.Init();
        riverRaceHudData.lap = 1;
        riverRaceHudData.split = c.split;
        riverRaceHudData.splitShowTime = c.show;
        riverRaceHudData.DrawHUD(nullptr);
        std::vector<DrawnLine> mine;
        for (const DrawnLine& t : DrawnLines())
            if (t.y == 460.0f) mine.push_back(t);
        ASSERT_EQ(int(mine.size()), c.lines) << c.split;
        EXPECT_EQ(mine[0].x, 352.0f);
        EXPECT_EQ(mine[0].colour, 0x80707070u);
        if (c.lines == 2) {
            EXPECT_EQ(mine[1].x, 520.0f);
            EXPECT_EQ(mine[1].colour, c.colour) << c.split;
        }
    }
    gMiniGameDrawString = saved;
}

} // namespace
