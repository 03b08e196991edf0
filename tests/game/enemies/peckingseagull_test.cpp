// The pecking seagull: its speed from the path length and time, the bad keys, the turns of its
// waypoint walk at both ends, its choice of state, the peck point in front of the hero and the
// contact it claims only while pecking, its slide in every state, the walk clip by the sign
// along its X axis, and its type kept on the updated global list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "game/enemies/peckingseagull.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "tests/game/enemies/enemyfixture.h"

namespace {

const char* SeagullScript() {
    return "mesh gull\nskeleton gull\n"
           "anim Idle01\n0-10\n"
           "anim Idle02\n0-10\n"
           "anim Idle03\n0-10\n"
           "anim PeckL01\n0-10\n"
           "anim PeckR01\n0-10\n"
           "anim walkL\n0-10\ncycle loop\n"
           "anim walkR\n0-10\ncycle loop\n";
}

typedef PeckingSeagullDescriptor GullClip;

class SeagullTest : public enemytest::EnemyTest {
  protected:
    PeckingSeagullDescriptor gullType{};
    bool typeLoaded = false;
    std::vector<std::unique_ptr<PeckingSeagull>> gulls;
    std::vector<std::unique_ptr<Model>> bodies;
    std::vector<std::unique_ptr<OrnAnimScript>> players;
    std::vector<OrnIni*> inis;

    void SetUp() override {
        EnemyTest::SetUp();
        MakeScript(SeagullScript());
    }
    void TearDown() override {
        for (auto& g : gulls) {
            g->animScript = nullptr;
            g->Deinit();
        }
        if (typeLoaded) {
            gullType.animScript = nullptr;
            gullType.Deinit();
        }
        for (OrnIni* ini : inis) {
            ini->Deinit();
            delete ini;
        }
        EnemyTest::TearDown();
    }
    // A seagull from instance lines (its "pos" first), loaded as the scene loads it.
    PeckingSeagull* Gull(const std::string& lines) {
        if (!typeLoaded) {
            gullType.Init();
            gullType.name = const_cast<char*>("PeckingSeagull");
            gullType.animScript = &script;
            gullType.flags = 6;
            gullType.LoadDone();
            typeLoaded = true;
        }
        auto g = std::make_unique<PeckingSeagull>();
        PeckingSeagull* s = g.get();
        gulls.push_back(std::move(g));
        bodies.push_back(std::make_unique<Model>());
        Model* m = bodies.back().get();
        m->placement.SetIdentity();
        players.push_back(std::make_unique<OrnAnimScript>());
        players.back()->scriptTemplate = &tpl;
        s->descriptor = &gullType;
        s->Init();
        s->model = m;
        s->matrix = &m->placement;
        s->animScript = players.back().get();
        OrnProp::loadInfo.Init();
        OrnIni* ini = new OrnIni();
        memset(static_cast<void*>(ini), 0, sizeof(*ini));
        ini->ParseData(lines.c_str(), int(lines.size()), kIniFlagNoEmptyLines);
        inis.push_back(ini);
        for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            OrnProp::loadInfo.LoadLine(l);
            s->LoadLine(l);
        }
        s->LoadDone();
        return s;
    }
    // The start at the origin's west, and a wall line of points 250 apart along +x.
    static std::string Wall(int points, const std::string& extra = "") {
        std::string text = "pos = -500, 0, 0\nwaypoints\n{\n";
        for (int i = 0; i < points; i++)
            text += "waypoint = " + std::to_string(250 * i) + ", 0, 0\n";
        return text + "}\n" + extra;
    }
    static void Frames(PeckingSeagull* g, int n) {
        for (int i = 0; i < n; i++) {
            gUpdateTimeDelta = 1.0f / 60.0f;
            gb.levelTime += gUpdateTimeDelta;
            g->Update();
        }
    }
    // Puts the hero so that his peck point is `offset` from the bird.
    void HeroBefore(PeckingSeagull* g, const OrnVector3& offset) {
        HeroAt(OrnVector3(0, 0, 0));
        const OrnVector3 facing = Hero_Facing();
        HeroAt(g->GetPos() - offset - OrnVector3(0, 72, 0) - facing * 30.000002f);
    }
    bool Playing(PeckingSeagull* g, int clip) const {
        return g->animScript->current.anim == gullType.clips[clip];
    }
};

// Speed = 2 L / path time over waypoints 1 to the last; bad times and start indices are
// warned about and give the kept values.
TEST_F(SeagullTest, SpeedPathLengthAndBadKeys) {
    struct Case {
        int points;
        std::string extra;
        float speed;
        float attackTime;
        int start;
        bool warned;
    } cases[] = {
        {3, "fPathTime = 10\n", 100.0f, 4.0f, 1, false}, // 500 long
        {3, "fPathTime = 5\nfAttackTime = 2\n", 200.0f, 2.0f, 1, false},
        {1, "", 0.0f, 4.0f, 1, false}, // one waypoint: L = 0
        {3, "fPathTime = 0\n", 0.0f, 4.0f, 1, true},
        {3, "fPathTime = -3\n", 0.0f, 4.0f, 1, true},
        {3, "fAttackTime = 0\n", 100.0f, 4.0f, 1, true},
        {3, "startWaypoint = 3\n", 100.0f, 4.0f, 3, false},
        {3, "startWaypoint = 4\n", 100.0f, 4.0f, 1, true},
        {3, "startWaypoint = -1\n", 100.0f, 4.0f, 1, true},
        {0, "", 0.0f, 4.0f, 0, true}, // only the start: index 0 is all there is
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        PeckingSeagull* g = Gull(Wall(c.points, c.extra));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NEAR(g->speed, c.speed, 1e-3f) << c.extra;
        EXPECT_EQ(g->attackTime, c.attackTime) << c.extra;
        EXPECT_EQ(g->waypoints.current, c.start) << c.extra;
        EXPECT_EQ(!printed.empty(), c.warned) << c.extra << printed;
        EXPECT_EQ(g->GetPos().x, c.points ? 250.0f * float(c.start - 1) : -500.0f) << c.extra;
    }
    // One waypoint: it never moves, only idles and pecks.
    PeckingSeagull* still = Gull(Wall(1));
    const OrnVector3 at = still->GetPos();
    HeroAt(OrnVector3(0, 0, 1700));
    Frames(still, 600);
    EXPECT_EQ(still->GetPos().x, at.x);
    EXPECT_EQ(still->GetPos().z, at.z);
}

// The walk turns at the last waypoint and at index 1: index 0, the placed start, is never
// visited.
TEST_F(SeagullTest, WaypointWalkTurnsAtBothEnds) {
    PeckingSeagull* g = Gull(Wall(3, "fPathTime = 10\n"));
    std::vector<int> visited;
    for (int step = 0; step < 8; step++) {
        g->matrix->SetTranslation(*g->waypoints.GetCurr());
        g->WaypointStep();
        visited.push_back(g->waypoints.current);
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 2, 1, 2, 3, 2, 1}));
    // Away from the current waypoint it only heads there.
    g->matrix->SetTranslation(OrnVector3(100, 0, 0));
    g->WaypointStep();
    EXPECT_EQ(g->waypoints.current, 1);
    EXPECT_NEAR(g->walkDirection.x, -1.0f, 1e-5f);
}

// The three rules: the timer run out, the hero in front (both Attack, the timer wound up),
// else Move; and the peck point 30.000002 ahead of him and 72 up, within 15 of the bird.
TEST_F(SeagullTest, UpdateStateAndPeckPoint) {
    struct Case {
        float timer;
        OrnVector3 off; // the peck point's offset from the bird
        int to;
        float timerAfter;
    } cases[] = {
        {0.0f, OrnVector3(0, 0, 500), kSeagullAttack, 4.0f},
        {1.0f, OrnVector3(0, 0, 15), kSeagullAttack, 4.0f},
        {1.0f, OrnVector3(9, 12, 0), kSeagullAttack, 4.0f},
        {1.0f, OrnVector3(0, 0, 15.01f), kSeagullMove, 1.0f},
        {1.0f, OrnVector3(0, 0, 500), kSeagullMove, 1.0f},
    };
    for (const Case& c : cases) {
        PeckingSeagull* g = Gull(Wall(3, "fPathTime = 10\n"));
        HeroBefore(g, c.off);
        g->attackTimer = c.timer;
        g->UpdateState();
        EXPECT_EQ(g->GetState(), c.to) << c.timer << " " << c.off.z;
        EXPECT_EQ(g->attackTimer, c.timerAfter) << c.timer << " " << c.off.z;
    }
}

// Message 2 is claimed only mid-peck with the hero in front; the peck marks the kind
// encountered.
TEST_F(SeagullTest, PeckClaimsTheContactOnlyWhilePecking) {
    PeckingSeagull* g = Gull(Wall(3, "fPathTime = 10\n"));
    HeroBefore(g, OrnVector3(0, 0, 5));
    gb.gameStateData.SetEnemyEncountered(kEncounterPeckingSeagull, false);
    EXPECT_EQ(HeroContact(g), 0u) << "idle";
    g->fsm.SetState(g, kSeagullMove, true);
    EXPECT_EQ(HeroContact(g), 0u) << "walking";
    EXPECT_FALSE(gb.gameStateData.GetEnemyEncountered(kEncounterPeckingSeagull));
    g->fsm.SetState(g, kSeagullAttack, true);
    EXPECT_TRUE(Playing(g, GullClip::kPeckL01) || Playing(g, GullClip::kPeckR01));
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterPeckingSeagull));
    EXPECT_EQ(HeroContact(g), 1u);
    HeroBefore(g, OrnVector3(0, 0, 40));
    EXPECT_EQ(HeroContact(g), 0u) << "pecking, but the hero is not in front";
}

// It slides along its last walk in every state; the walk clip goes by the sign along X.
TEST_F(SeagullTest, SlidesInEveryStateAndWalksByTheSignAlongX) {
    for (int state : {kSeagullIdle, kSeagullAttack, kSeagullMove}) {
        PeckingSeagull* g = Gull(Wall(3, "fPathTime = 10\n"));
        HeroAt(OrnVector3(0, 0, 1700));
        g->fsm.SetState(g, state, true);
        g->attackTimer = 100.0f;
        g->walkDirection = OrnVector3(1, 0, 0);
        const float x = g->GetPos().x;
        Frames(g, 1);
        EXPECT_NEAR(g->GetPos().x, x + 100.0f / 60.0f, 1e-3f) << state;
    }
    struct Case {
        float towardX; // the current waypoint's side
        int clip;
    } cases[] = {{1.0f, GullClip::kWalkL}, {-1.0f, GullClip::kWalkR}};
    for (const Case& c : cases) {
        PeckingSeagull* g = Gull(Wall(3, "fPathTime = 10\n"));
        HeroAt(OrnVector3(0, 0, 1700));
        g->attackTimer = 100.0f;
        g->fsm.SetState(g, kSeagullMove, true);
        g->matrix->SetTranslation(*g->waypoints.GetCurr() - OrnVector3(c.towardX * 100.0f, 0, 0));
        g->State_MoveUpdate();
        EXPECT_TRUE(Playing(g, c.clip)) << c.towardX;
    }
}

// Left to itself it walks, pecks every 4 s and pecks at once when the hero steps in front; the
// type stays on the global list with "not updated" clear, so a camera fade cannot stop it.
TEST_F(SeagullTest, WalksPecksEveryFourSecondsAndAtOnceInFront) {
    PeckingSeagull* g = Gull(Wall(3, "fPathTime = 10\n"));
    EXPECT_EQ(gullType.flags & 3u, u32(kListGlobal));
    EXPECT_EQ(gullType.flags & u32(kPropNotUpdated), 0u);
    EXPECT_EQ(gullType.classMask, 2u) << "the hero's contact test must reach it";
    HeroAt(OrnVector3(0, 0, 1700));
    int pecks = 0, last = g->GetState();
    const float x0 = g->GetPos().x;
    float farthest = 0.0f;
    for (int f = 0; f < 60 * 10; f++) {
        // The clips end as they would: each lasts a third of a second.
        if (f % 20 == 19) g->animScript->current.state |= kAnimStateEnded;
        Frames(g, 1);
        g->animScript->current.state &= ~(kAnimStateEnded | kAnimStateWrapped);
        pecks += g->GetState() == kSeagullAttack && last != kSeagullAttack;
        last = g->GetState();
        farthest = std::max(farthest, g->GetPos().x - x0);
    }
    EXPECT_EQ(pecks, 2) << "at 4 s and 8 s";
    EXPECT_NEAR(farthest, 500.0f, 20.0f) << "it walked to the line's far end";
    g->fsm.SetState(g, kSeagullMove, true);
    g->attackTimer = 3.0f;
    HeroBefore(g, OrnVector3(0, 0, 0));
    Frames(g, 1);
    EXPECT_EQ(g->GetState(), kSeagullAttack) << "the hero in front";
}

} // namespace
