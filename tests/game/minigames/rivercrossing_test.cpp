// The river crossing over lanes of the test's own (three straight paths), without models: the
// lane props made from the tables, their switching, the part on its carrier, the types a level
// lacks, the logs' sinking stretch, the crocodiles' snaps (clips made in the test, their ends
// set by hand) and their bite reach, and the canoe figure's turn, throws, hits and death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/collectable.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/minigames/rivercrossing.h"
#include "game/props/movers/throwableprop.h"
#include "game/effects/gameparticles.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/minigames/minigamefixture.h"
#include "tests/game/props/progressfakes.h"

using namespace minigametest;

namespace crossingtest {

const char* const kCrossingTypes = "[Frogger]\nalias = CLS_MiniGame3AFrogger\nType = global\n"
                                   "[GUST_TUBE]\nalias = CLS_WeaponPart\nType = global\n"
                                   "subtype = 2\n"
                                   "[CannibalBerry]\nalias = CLS_ThrowableProp\nType = global\n"
                                   "subtype = 3\n";
const char* const kCrocType = "[Croc]\nalias = CLS_Croc\nType = global\n";
const char* const kLogType = "[Log]\nalias = CLS_Log\nType = global\n";
const char* const kCanoeType = "[CannibalCanoe]\nalias = CLS_CanibalCanoe\nType = global\n";
const char* const kFigureType =
    "[CanibalCanoeFront]\nalias = CLS_CanibalCanoeFront\nType = global\n";

// Three lanes 3000 long, 300 apart.
const char* const kLanes = "[Frogger]\n{\nID = 20, crossing\npos = 0, 0, 0\n"
                           "waypoints01\n{\nwaypoint = 0, 0, 0\nwaypoint = 3000, 0, 0\n}\n"
                           "waypoints02\n{\nwaypoint = 0, 0, 300\nwaypoint = 3000, 0, 300\n}\n"
                           "waypoints03\n{\nwaypoint = 0, 0, 600\nwaypoint = 3000, 0, 600\n}\n}\n";
const char* const kPart = "[GUST_TUBE]\n{\nID = 21\npos = 9000, 0, 9000\n}\n";

bool Disabled(const OrnProp* p) {
    return (p->groupMask & kGroupDisabled) != 0;
}

class CrossingTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        gUpdateTimeDelta = 0.25f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        // The figures aim at the stand-in, who has no duplicate.
        hero.duplicate = nullptr;
        hero.duplicateActive = 0;
    }
    // The lanes (and whatever else `extra` places) with the lane types `types`.
    MiniGame3AFrogger* Load(const std::string& types, const std::string& extra = kPart) {
        if (loaded) {
            // A level's next load replaces the last one.
            scene->Deinit();
            OrnSceneManagerInit init{0.0f, 1.0f};
            scene->Init(&init);
        }
        loaded = true;
        testing::internal::CaptureStdout();
        LoadMiniGames(kLevelW3a, std::string(kLanes) + extra, kCrossingTypes + types);
        printed = testing::internal::GetCapturedStdout();
        return PropAs<MiniGame3AFrogger>(20);
    }
    static std::string AllTypes() {
        return std::string(kCrocType) + kLogType + kCanoeType + kFigureType;
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    std::string printed;
    bool loaded = false;
};

// The tables make 22 lane props in lane order: the types and start fractions of each lane, the
// carrier, the crocodiles' start delays and the canoes' height. Reset leaves them all off, 51
// switches exactly those on and records the crossing's enemy kind, 52 switches them off.
TEST_F(CrossingTest, LanesFromTheTablesAndTheirSwitching) {
    MiniGame3AFrogger* g = Load(AllTypes());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(printed.find("Warning"), std::string::npos) << printed;
    ASSERT_EQ(g->LanePropCount(), 22);
    struct Expect {
        int lane;
        int type;
        float start;
    };
    std::vector<Expect> want;
    for (int k = 0; k < kCrossingLanes; k++)
        for (const CrossingLaneEntry* e = kCrossingLaneTables[k]; e->type != kLaneEnd; e++)
            want.push_back({k, e->type, e->start});
    ASSERT_EQ(want.size(), 22u);
    std::vector<float> delays;
    int logs = 0, canoes = 0, crocs = 0;
    for (int i = 0; i < 22; i++) {
        auto* p = static_cast<PlatformSharePath*>(g->LaneProp(i));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->path, &g->paths[want[i].lane]) << i;
        EXPECT_FLOAT_EQ(p->pathT, want[i].start) << i;
        EXPECT_NEAR(p->step * p->path->length * 30.0f, kCrossingLaneSpeeds[want[i].lane], 0.5f)
            << i;
        EXPECT_TRUE(Disabled(p)) << "Reset leaves lane prop " << i << " off";
        switch (want[i].type) {
        case kLaneLog: {
            Log* log = OrnPropCreation_AsBuilt<Log>(p);
            ASSERT_NE(log, nullptr) << i;
            EXPECT_TRUE(log->sinkEnabled);
            EXPECT_FLOAT_EQ(log->sinkStart, kCrossingSinkWindows[want[i].lane][0]);
            logs++;
            break;
        }
        case kLaneCanoe:
            ASSERT_NE(OrnPropCreation_AsBuilt<CanibalCanoe>(p), nullptr) << i;
            EXPECT_FLOAT_EQ(p->heightOffset, 20.0f);
            EXPECT_FLOAT_EQ(p->targetHeightOffset, 20.0f);
            canoes++;
            break;
        case kLaneCroc:
            ASSERT_NE(OrnPropCreation_AsBuilt<Croc>(p), nullptr) << i;
            delays.push_back(static_cast<Croc*>(p)->biteTimer);
            crocs++;
            break;
        }
    }
    EXPECT_EQ(logs, 11);
    EXPECT_EQ(canoes, 4);
    EXPECT_EQ(crocs, 7);
    EXPECT_EQ(delays, (std::vector<float>{3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f}));
    EXPECT_EQ(g->carrier, g->LaneProp(10)) << "lane 2's third entry";

    gb.gameStateData.SetEnemyEncountered(35, false);
    Send(g, kMsgActivate);
    for (int i = 0; i < 22; i++)
        EXPECT_FALSE(Disabled(g->LaneProp(i))) << i;
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(35));
    Send(g, kMsgDeactivate);
    for (int i = 0; i < 22; i++)
        EXPECT_TRUE(Disabled(g->LaneProp(i))) << i;
    Send(g, kMsgActivate);
    g->Reset();
    for (int i = 0; i < 22; i++)
        EXPECT_TRUE(Disabled(g->LaneProp(i))) << i;
}

// The part sits on its carrier's origin without its idle motion after Reset, and 70 above it
// from the next update on, following the crocodile along its lane.
TEST_F(CrossingTest, ThePartRidesItsCrocodile) {
    MiniGame3AFrogger* g = Load(AllTypes());
    ASSERT_NE(g->gustTube, nullptr);
    ASSERT_NE(g->carrier, nullptr);
    EXPECT_FALSE(g->gustTube->bobbing);
    EXPECT_VECTOR_EQ(MiniGame_PropPosition(g->gustTube), MiniGame_PropPosition(g->carrier));
    Send(g, kMsgActivate);
    for (int i = 0; i < 4; i++) {
        g->carrier->Update();
        g->Update();
        EXPECT_VECTOR_EQ(MiniGame_PropPosition(g->gustTube),
                         MiniGame_PropPosition(g->carrier) + OrnVector3(0.0f, 70.0f, 0.0f));
    }
    EXPECT_GT(MiniGame_PropPosition(g->carrier).x, 600.0f) << "the crocodile moved along";
}

// A lane type the level lacks, or one that makes a prop of another class, is left out of the
// lanes with one warning naming it; a canoe without its figure type paddles alone. The rest
// run, switch and reset as usual, and a level without the part carries none.
TEST_F(CrossingTest, MissingLaneTypesAreLeftOut) {
    struct Case {
        const char* what;
        std::string types;
        const char* named;
        int made;
        bool carrier;
    };
    const Case cases[] = {
        {"no Croc", std::string(kLogType) + kCanoeType + kFigureType, "no Croc type", 15, false},
        {"no Log", std::string(kCrocType) + kCanoeType + kFigureType, "no Log type", 11, true},
        {"no canoe", std::string(kCrocType) + kLogType + kFigureType, "no CannibalCanoe type", 18,
         true},
        {"Croc of another class",
         std::string("[Croc]\nalias = CLS_NyxProp\nType = global\n") + kLogType + kCanoeType +
             kFigureType,
         "no Croc type", 15, false},
        {"no figure", std::string(kCrocType) + kLogType + kCanoeType, "no CanibalCanoeFront type",
         22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGame3AFrogger* g = Load(c.types, "");
        ASSERT_NE(g, nullptr);
        EXPECT_NE(printed.find(c.named), std::string::npos) << printed;
        const std::string line = printed.substr(0, printed.find(c.named));
        EXPECT_EQ(printed.find(c.named, line.size() + 1), std::string::npos)
            << "one warning: " << printed;
        EXPECT_EQ(g->LanePropCount(), c.made);
        EXPECT_EQ(g->carrier != nullptr, c.carrier);
        EXPECT_EQ(g->gustTube, nullptr);
        Send(g, kMsgActivate);
        for (int f = 0; f < 40; f++)
            scene->UpdateProps();
        Send(g, kMsgDeactivate);
        g->Reset();
        for (int i = 0; i < g->LanePropCount(); i++)
            EXPECT_TRUE(Disabled(g->LaneProp(i))) << i;
    }
}

// A lane's log sinks 80 below its path while its place along the lane is from 0.2 to 0.3,
// both ends included, and floats 20 above it elsewhere.
TEST_F(CrossingTest, LogsSinkInTheirStretch) {
    MiniGame3AFrogger* g = Load(AllTypes());
    Log* log = OrnPropCreation_AsBuilt<Log>(g->LaneProp(0));
    ASSERT_NE(log, nullptr);
    log->Enable();
    log->step = 0.0f; // held where the case puts it
    const struct {
        float at;
        float target;
    } cases[] = {{0.0f, 20.0f},  {0.19f, 20.0f}, {0.2f, -80.0f}, {0.25f, -80.0f},
                 {0.3f, -80.0f}, {0.31f, 20.0f}, {0.9f, 20.0f}};
    for (const auto& c : cases) {
        log->pathT = c.at;
        log->Update();
        EXPECT_FLOAT_EQ(log->targetHeightOffset, c.target) << c.at;
    }
    // Eased there: the log is below its path after a while in the stretch.
    log->pathT = 0.25f;
    for (int i = 0; i < 40; i++)
        log->Update();
    EXPECT_LT(MiniGame_PropPosition(log).y, -60.0f);
}

// The crocodiles' snaps with clips of the test's own: each first snaps its start delay after
// it starts being updated, then every 6 s; a snap lasts until its clip ends. The contact test
// finds a snapping crocodile closer than 100 only, and a swimming one never.
class CrocTest : public CrossingTest {
  protected:
    void SetUp() override {
        CrossingTest::SetUp();
        swim.name = const_cast<char*>("swim01");
        bite.name = const_cast<char*>("bite01");
        swim.start = bite.start = 0;
        swim.end = bite.end = 10;
        swim.cycle = kAnimCycleLoop;
        bite.cycle = kAnimCycleStop;
    }
    void TearDown() override {
        for (Croc* c : given)
            c->animScript = nullptr;
        CrossingTest::TearDown();
    }
    // The crocodile with a player of its own over the test's clips.
    void Give(Croc* c, OrnAnimScript* player) {
        c->Type()->swimAnim = &swim;
        c->Type()->biteAnim = &bite;
        c->animScript = player;
        player->SetAnim(&swim, 1.0f, 0.0f, 0);
        given.push_back(c);
    }
    OrnAnim swim{}, bite{};
    std::vector<Croc*> given;
};

TEST_F(CrocTest, SnapsAfterTheirDelaysThenEverySixSeconds) {
    MiniGame3AFrogger* g = Load(AllTypes());
    std::vector<Croc*> crocs;
    for (int i = 0; i < g->LanePropCount(); i++)
        if (Croc* c = OrnPropCreation_AsBuilt<Croc>(g->LaneProp(i))) crocs.push_back(c);
    ASSERT_EQ(crocs.size(), 7u);
    std::vector<OrnAnimScript> players(crocs.size());
    for (size_t i = 0; i < crocs.size(); i++)
        Give(crocs[i], &players[i]);
    const float delays[] = {3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f};
    // Updates of 0.25 s: a snap starts at update delay / 0.25, then every 24 updates.
    for (size_t i = 0; i < crocs.size(); i++) {
        std::vector<int> snaps;
        for (int u = 1; u <= 60; u++) {
            const bool before = crocs[i]->Biting();
            crocs[i]->Update();
            if (crocs[i]->Biting() && !before) snaps.push_back(u);
            // The clip runs out at once.
            players[i].current.state |= kAnimStateEnded;
        }
        const int first = int(delays[i] / 0.25f);
        std::vector<int> want;
        for (int u = first; u <= 60; u += 24)
            want.push_back(u);
        EXPECT_EQ(snaps, want) << "crocodile " << i;
    }
}

TEST_F(CrocTest, BitesOnlyWhileSnappingAndCloserThanAHundred) {
    MiniGame3AFrogger* g = Load(AllTypes());
    Croc* c = OrnPropCreation_AsBuilt<Croc>(g->carrier);
    ASSERT_NE(c, nullptr);
    OrnAnimScript player;
    Give(c, &player);
    const OrnVector3 at = MiniGame_PropPosition(c);
    auto touches = [&](float distance) {
        OrnVector3 point = at + OrnVector3(distance, 0.0f, 0.0f);
        u32 result = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &point;
        m.radius = 30.0f;
        m.sender = nullptr;
        m.result = &result;
        c->Message(&m);
        return result != 0;
    };
    EXPECT_FALSE(touches(0.0f)) << "swimming, however close";
    player.SetAnim(&bite, 1.0f, 0.0f, 0);
    EXPECT_TRUE(touches(0.0f));
    EXPECT_TRUE(touches(99.9f));
    EXPECT_FALSE(touches(100.0f)) << "exactly 100 is out of reach";
    EXPECT_FALSE(touches(150.0f));
}

// ---- the canoe's figure ----

class FigureTest : public CrossingTest {
  protected:
    // The first canoe of lane 1 and its figure, the lanes switched on.
    CanibalCanoeFront* Figure() {
        MiniGame3AFrogger* g = Load(AllTypes());
        canoe = OrnPropCreation_AsBuilt<CanibalCanoe>(g->LaneProp(1));
        EXPECT_NE(canoe, nullptr);
        if (!canoe) return nullptr;
        Send(g, kMsgActivate);
        figure = canoe->front;
        EXPECT_NE(figure, nullptr);
        EXPECT_NE(figure->berry, nullptr);
        return figure;
    }
    // A hit of the kind on the figure; its reply.
    int Hit(int kind) {
        Message_ProjectileCollision m = ProjectileHitOfKind(kind);
        figure->Message(&m);
        return m.handled;
    }
    CanibalCanoe* canoe = nullptr;
    CanibalCanoeFront* figure = nullptr;
};

// The figure turns toward the hero at 0.8π a second relative to its canoe, no further than 3π/4
// either side: a hero straight behind the canoe leaves it at 3π/4.
TEST_F(FigureTest, TurnsWithinItsArc) {
    ASSERT_NE(Figure(), nullptr);
    const OrnVector3 bow(1000.0f, 0.0f, 0.0f);
    figure->target = &hero;
    // The hero behind the canoe: the turn wanted is π, clamped to 3π/4.
    const float canoeYaw = 0.0f;
    HeroAt(bow + OrnVector3(0.0f, 0.0f, 1000.0f));
    figure->matrix->SetTranslation(bow);
    const float desired = NyxMath_GetYaw(hero.GetPosition() - bow) - canoeYaw;
    ASSERT_NEAR(std::fabs(desired), 3.14159265f, 1e-4f) << "straight behind";
    figure->UpdatePosAndFacing(bow, canoeYaw);
    EXPECT_NEAR(std::fabs(figure->relativeYaw), 2.51327f * 0.25f, 1e-5f) << "one step's turn";
    for (int i = 0; i < 20; i++)
        figure->UpdatePosAndFacing(bow, canoeYaw);
    EXPECT_NEAR(std::fabs(figure->relativeYaw), 2.35619f, 1e-5f) << "3π/4 and no further";
    EXPECT_VECTOR_EQ(figure->matrix->GetTranslation(), bow);
}

// Idle counts down 3 to 4 s, then throws once the hero is closer than 500: exactly 500 starts
// nothing. The throw sends the berry off toward him and comes back to Idle.
TEST_F(FigureTest, ThrowsOnlyWithinFiveHundred) {
    ASSERT_NE(Figure(), nullptr);
    figure->stateTimer = 0.0f;
    figure->matrix->SetTranslation(OrnVector3(0.0f, 0.0f, 0.0f));
    canoe->Disable(); // the canoe no longer moves the figure
    figure->Enable();
    HeroAt(OrnVector3(500.0f, 0.0f, 0.0f));
    figure->Update();
    EXPECT_EQ(figure->fsm.GetState(), kFrontIdle) << "exactly 500";
    HeroAt(OrnVector3(499.0f, 0.0f, 0.0f));
    figure->Update();
    EXPECT_EQ(figure->fsm.GetState(), kFrontShootBerry);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(34));
    figure->Update(); // no clips: the entry is over at once and the berry goes
    EXPECT_EQ(figure->berry->GetState(), kThrowableThrow);
    figure->Update();
    EXPECT_EQ(figure->fsm.GetState(), kFrontIdle);
    EXPECT_GE(figure->stateTimer, 3.0f);
    EXPECT_LT(figure->stateTimer, 4.0f);
}

// Projectile kinds: the beam kills, the exploding shot kills a fresh figure (2 - 2), a berry
// (kind 14) kills only when it is the figure's own turned back and near its head; every other
// kind leaves it unharmed and the reply as sent.
TEST_F(FigureTest, ProjectileKinds) {
    struct Case {
        int kind;
        bool deflectedNearHead;
        bool kills;
    };
    const Case cases[] = {{kProjectileLightBeam, false, true},
                          {kProjectileLightShot, false, true},
                          {14, true, true},
                          {14, false, false},
                          {kProjectileWind, false, false},
                          {kProjectileGum, false, false},
                          {kProjectileBlast, true, false},
                          {17, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(Figure(), nullptr);
        if (c.deflectedNearHead) {
            figure->berry->flags |= kThrowableReflected;
            figure->berry->movement.pos = figure->Position() + OrnVector3(0.0f, 50.0f, 0.0f);
        }
        const int reply = Hit(c.kind);
        EXPECT_EQ(reply, c.kills ? kProjectileAbsorbed : kProjectileNotHandled);
        EXPECT_EQ(figure->health < 1, c.kills);
        EXPECT_EQ(figure->fsm.GetState(), c.kills ? kFrontDeath : kFrontIdle);
    }
}

// 21 within its radius and height kills; outside either it does not. 195 kills only while the
// figure's own berry is turned back (and plays 74).
TEST_F(FigureTest, PlayDeadBlastAndStrikes) {
    ASSERT_NE(Figure(), nullptr);
    const OrnVector3 at = figure->Position();
    auto blast = [&](const OrnVector3& centre, float radius, float height) {
        Message_PlayDeadAreaEffectDamage m;
        m.id = kMsgPlayDeadAreaEffectDamage;
        m.position = OrnVector4(centre.x, centre.y, centre.z, 1.0f);
        m.rangeSquared = radius * radius;
        m.heightLimit = height;
        figure->Message(&m);
    };
    blast(at + OrnVector3(301.0f, 0.0f, 0.0f), 300.0f, 100.0f);
    EXPECT_EQ(figure->health, 2) << "outside the radius";
    blast(at + OrnVector3(0.0f, 150.0f, 0.0f), 300.0f, 100.0f);
    EXPECT_EQ(figure->health, 2) << "above the height";
    OrnMessage strike{kMsgThrowableStrike};
    figure->Message(&strike);
    EXPECT_EQ(figure->health, 2) << "195 without a turned-back berry";
    EXPECT_EQ(figure->fsm.GetState(), kFrontIdle);
    blast(at + OrnVector3(300.0f, 0.0f, 0.0f), 300.0f, 100.0f);
    EXPECT_EQ(figure->health, 0) << "at the radius";
    EXPECT_EQ(figure->fsm.GetState(), kFrontDeath);
}

// Death: the berry held, faded and off; the figure's opacity full for 1 s, then down to 0 by
// 5 s, where it disables itself in the same update; 137 once at 3.1 s.
TEST_F(FigureTest, TheDeathTimeline) {
    ASSERT_NE(Figure(), nullptr);
    gUpdateTimeDelta = 0.0625f;
    ProgressFakes::sounds().clear();
    ParticleRecorder<LightParticleSystem> lights;
    LightParticleSystem* const keptLights = gb.lightParticleSystem;
    gb.lightParticleSystem = &lights;
    EXPECT_EQ(Hit(kProjectileLightBeam), kProjectileAbsorbed);
    EXPECT_FALSE(figure->collisionInfo.enabled);
    EXPECT_TRUE(Disabled(figure->berry));
    EXPECT_EQ(figure->berry->GetState(), kThrowableIdle);
    int frames = 0;
    int soundFrame = -1;
    while (!Disabled(figure) && frames < 200) {
        const size_t before = ProgressFakes::sounds().size();
        figure->Update();
        frames++;
        if (ProgressFakes::sounds().size() > before) soundFrame = frames;
        if (frames == 16) {
            EXPECT_FLOAT_EQ(figure->Fade(), 1.0f) << "full for 1 s";
        }
        if (frames == 48) {
            EXPECT_NEAR(figure->Fade(), 0.5f, 1e-4f) << "half at 3 s";
        }
    }
    gb.lightParticleSystem = keptLights;
    EXPECT_EQ(frames, 80) << "disabled at 5 s";
    // A spark a frame, its brightness fading with the figure.
    ASSERT_EQ(lights.made.size(), 80u);
    EXPECT_GE(lights.made.front()->p.colour.x, 0.6f);
    EXPECT_LE(lights.made.back()->p.colour.x, 0.0625f);
    EXPECT_FLOAT_EQ(lights.made.back()->p.colour.w, 1.0f);
    EXPECT_NEAR(figure->Fade(), 0.0f, 1e-4f);
    ASSERT_EQ(ProgressFakes::sounds().size(), 1u);
    EXPECT_EQ(ProgressFakes::sounds()[0].event, 137);
    EXPECT_EQ(soundFrame, 50) << "at 3.1 s, the first update past it";
    // Its canoe switched on again: the dead figure goes off at its next update.
    canoe->Enable();
    EXPECT_FALSE(Disabled(figure));
    figure->Update();
    EXPECT_TRUE(Disabled(figure));
}

} // namespace crossingtest
