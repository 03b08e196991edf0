// The security bot skier on the boat base: its type and keys, choosing its state, the barge's
// side, the run behind the path point, the bumps that kill it, its messages, its death with the
// kill count and the explosion, what its contact smashes, its engine loop and trail formulas,
// the points it carries its flames and rewards at, and the sizes of its flame quads.
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/enemies/skierfixture.h"
#include "tests/support/enginefixture.h"

namespace {

using skiertest::FakePickup;
using skiertest::SkierNear;
using skiertest::SkierTest;
typedef SecurityBotSkierDescriptor SkierClip;

TEST_F(SkierTest, TypeTuningClipsAndLoad) {
    SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f));
    const SecurityBotSkierDescriptor* t = s->Type();
    EXPECT_EQ(t->movement.radius, 80.0f);
    EXPECT_EQ(t->movement.maxSpeed, 2500.0f);
    EXPECT_EQ(t->movement.centreHeight, 120.0f);
    EXPECT_EQ(t->movement.gravity, -980.0f);
    EXPECT_EQ(t->movement.collisionFlags, 0x113u);
    EXPECT_NE(t->movement.skipMask & 0x40000u, 0u);
    EXPECT_EQ(t->movement.mode, 1);
    EXPECT_EQ(t->movement.drag, 3.0f);
    EXPECT_EQ(t->movement.slideIterations, 2);
    EXPECT_EQ(t->movement.unstickIterations, 4);
    for (int c = 0; c < SkierClip::kClips; c++)
        EXPECT_NE(t->clips[c], nullptr) << c;
    EXPECT_EQ(t->classMask, 6u) << "an instance's load widens the type's 2 to 6";
    EXPECT_TRUE(s->sphereInfo.enabled);
    EXPECT_EQ(s->sphereInfo.owner, s);
    EXPECT_EQ(s->idealPath.numNodes, 2);
    EXPECT_FLOAT_EQ(s->idealPath.length, 1000.0f);
    EXPECT_EQ(s->GetState(), kSkierIdle);
    EXPECT_EQ(s->hitsLeft, 3);
    EXPECT_FALSE(s->active);
    EXPECT_NE(s->groupMask & kGroupDisabled, 0u) << "not bActive: disabled after load";
    EXPECT_EQ(s->ruvPoint, 0);
    EXPECT_EQ(s->piecePoint, 1);
    EXPECT_FLOAT_EQ(s->capsuleCentre.y, s->movement.pos.y + 120.0f);
}

// Bad keys: a bot id outside -1 to 4 counts nothing; a sub-line that is no vector is skipped; a
// path of no nodes keeps the skier in Idle with its own position as the path point.
TEST_F(SkierTest, BadKeysAreWarnedAndSkipped) {
    struct Case {
        int bot;
        int kept;
    } cases[] = {{-2, -1}, {-1, -1}, {0, 0}, {4, 4}, {5, -1}, {1000, -1}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        SecurityBotSkier* s =
            Skier(Line(OrnVector3(0, 0, 1000), 500.0f) + "BotID = " + std::to_string(c.bot) + "\n");
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s->botId, c.kept) << c.bot;
        EXPECT_EQ(printed.find("BotID") != std::string::npos, c.kept != c.bot) << printed;
    }
    testing::internal::CaptureStdout();
    SecurityBotSkier* s = Skier("pos = 0, 0, 1000\nIdealPath\n{\nwaypoint = 0, 0, 1000\nwaypoint "
                                "= fast\nwaypoint = 300, 0, 1000\n}\n");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("IdealPath"), std::string::npos);
    EXPECT_EQ(s->idealPath.numNodes, 2);
    EXPECT_FLOAT_EQ(s->idealPath.length, 300.0f);

    SecurityBotSkier* none = Skier("pos = 0, 0, 1000\n");
    Wake(none);
    Frames(none, 1);
    EXPECT_EQ(none->GetState(), kSkierIdle) << "35 asks for Move; no nodes bring it back";
    Frames(none, 5);
    EXPECT_EQ(none->GetState(), kSkierIdle);
    SkierNear(none->PathPoint(), none->movement.pos, 1e-4f);
}

// The next state by hits left, the path point's distance (20), the target's (400) and the
// nodes, and the switch to the chosen state only when it changes.
TEST_F(SkierTest, UpdateStateTable) {
    struct Case {
        int hits;
        float pathAhead; // the path point this far ahead of the skier
        float heroAway;
        bool path;
        int to;
    } cases[] = {
        {0, 500.0f, 5000.0f, true, kSkierDeath},
        {3, 19.0f, 100.0f, true, kSkierIdle}, // near the path point: Idle even beside the hero
        {3, 21.0f, 400.0f, true, kSkierAttack},
        {3, 21.0f, 401.0f, true, kSkierMove},
        {1, 500.0f, 2000.0f, true, kSkierMove},
        {3, 500.0f, 2000.0f, false, kSkierIdle},
    };
    for (const Case& c : cases) {
        const OrnVector3 at(0, 0, 1000);
        SecurityBotSkier* s = Skier(c.path ? Line(at, 1000.0f) : std::string("pos = 0, 0, 1000\n"));
        s->skierFsm.SetState(s, kSkierMove, true);
        s->hitsLeft = c.hits;
        // t puts the path point c.pathAhead along the line.
        s->t = c.path ? c.pathAhead / 1000.0f : 0.0f;
        if (!c.path) s->movement.pos = at + OrnVector3(c.pathAhead, 0, 0);
        HeroAt(s->movement.pos + OrnVector3(0, 0, c.heroAway));
        s->target = &hero;
        s->toTarget = hero.movement.pos - s->movement.pos;
        s->UpdateState();
        EXPECT_EQ(s->GetState(), c.to) << c.hits << " " << c.pathAhead << " " << c.heroAway;
    }
}

// Attack's barge side follows the sign of s (the target along the skier's -X), a target dead
// ahead keeps the clip; the kind is marked encountered; within 400 Attack starts afresh.
TEST_F(SkierTest, BargeSideBySign) {
    struct Case {
        OrnVector3 offset;
        int clip; // -1: the clip before stays
    } cases[] = {
        {OrnVector3(300, 0, 0), SkierClip::kBargeLeft01}, // +X: s < 0
        {OrnVector3(-300, 0, 0), SkierClip::kBargeRight01},
        {OrnVector3(0, 0, -300), -1},
    };
    for (const Case& c : cases) {
        SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f));
        gb.gameStateData.SetEnemyEncountered(kEncounterSecurityBotSkier, false);
        s->target = &hero;
        s->toTarget = c.offset;
        s->skierFsm.SetState(s, kSkierAttack, true);
        if (c.clip >= 0)
            EXPECT_TRUE(Playing(s, c.clip)) << c.offset.x;
        else
            EXPECT_TRUE(Playing(s, SkierClip::kIdle01));
        EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterSecurityBotSkier));
    }
    // A barge that ends with the hero still near runs Attack's Init again: the other side now.
    SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f));
    s->t = 0.5f;
    s->target = &hero;
    s->toTarget = OrnVector3(300, 0, 0);
    s->skierFsm.SetState(s, kSkierAttack, true);
    ASSERT_TRUE(Playing(s, SkierClip::kBargeLeft01));
    HeroAt(s->movement.pos + OrnVector3(-300, 0, 0));
    s->animScript->current.state |= kAnimStateEnded;
    s->toTarget = OrnVector3(-300, 0, 0);
    s->AttackUpdate();
    EXPECT_EQ(s->GetState(), kSkierAttack);
    EXPECT_TRUE(Playing(s, SkierClip::kBargeRight01));
}

// Move: the yaw rate eased twice toward s, the acceleration twice the gap, and t running at 2050
// over the length while the skier is within 3000 of the path point, clamped at 1.
TEST_F(SkierTest, MoveStepYawSpringAndPathPoint) {
    const float dt = 1.0f / 60.0f;
    SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 10000.0f));
    HeroAt(OrnVector3(0, 0, -1700));
    s->skierFsm.SetState(s, kSkierMove, true);
    s->t = 0.1f; // 1000 ahead along +x: on the skier's -X side? No: +X, so s = -1
    s->movement.angVel.y = 0.2f;
    gUpdateTimeDelta = dt;
    s->MoveUpdate();
    const float k = 0.5f;
    float y = 0.2f;
    y += k * (-1.0f - y);
    y += k * (-1.0f - y);
    EXPECT_NEAR(s->movement.angVel.y, y, 1e-5f);
    EXPECT_NEAR(s->movement.accel.x, 2000.0f, 1e-2f);
    EXPECT_NEAR(s->t, 0.1f + 2050.0f / 10000.0f * dt, 1e-6f);

    // 3000 or more behind the point: t waits for the skier.
    s->t = 0.31f;
    s->MoveUpdate();
    EXPECT_FLOAT_EQ(s->t, 0.31f);

    // Near the end t stops at 1 (and the state machine rests the skier when it arrives).
    SecurityBotSkier* e = Skier(Line(OrnVector3(0, 0, 1000), 100.0f));
    HeroAt(OrnVector3(0, 0, -1700));
    e->skierFsm.SetState(e, kSkierMove, true);
    e->t = 0.99f;
    e->MoveUpdate();
    EXPECT_EQ(e->t, 1.0f);
    e->movement.pos = OrnVector3(100, 0, 1000) + OrnVector3(0, 0, 10);
    e->UpdateState();
    EXPECT_EQ(e->GetState(), kSkierIdle) << "within 20 of the path's end";

    // A path of one node has no length: t stays instead of dividing by it.
    SecurityBotSkier* one = Skier("pos = 0, 0, 1000\nIdealPath\n{\nwaypoint = 500, 0, 1000\n}\n");
    one->skierFsm.SetState(one, kSkierMove, true);
    one->MoveUpdate();
    EXPECT_EQ(one->t, 0.0f);
    EXPECT_TRUE(std::isfinite(one->movement.accel.x));
}

// Woken and sent along a straight path, the skier runs after the point on the floor and rests
// in Idle at the end, no farther than 20 from it.
TEST_F(SkierTest, RunsThePathAndRestsAtItsEnd) {
    SecurityBotSkier* s = Skier(Line(OrnVector3(-800, 0, 1000), 1600.0f));
    HeroAt(OrnVector3(0, 0, -1700));
    Wake(s);
    ASSERT_TRUE(s->active);
    ASSERT_EQ(s->GetState(), kSkierMove);
    Frames(s, 60 * 6);
    EXPECT_EQ(s->t, 1.0f);
    EXPECT_EQ(s->GetState(), kSkierIdle);
    EXPECT_LT((s->movement.pos - OrnVector3(800, 0, 1000)).MagnitudeSquared(), 400.0f)
        << s->movement.pos.x << " " << s->movement.pos.z;
    EXPECT_TRUE(s->touchingGround);
}

// 13 is a bump: 0.8 of the hero's velocity added, his velocity and acceleration halved, a hit
// and the flash; the third kills. Gadget shots do nothing.
TEST_F(SkierTest, BumpsAndGadgetShots) {
    SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f));
    Wake(s);
    for (int bump = 1; bump <= 3; bump++) {
        hero.movement.vel = OrnVector3(100, 0, 0);
        hero.movement.accel = OrnVector3(0, 0, 40);
        s->movement.vel = OrnVector3(0, 0, 0);
        Bare(s, kMsgSkierBump);
        EXPECT_EQ(s->hitsLeft, 3 - bump);
        SkierNear(s->movement.vel, OrnVector3(80, 0, 0), 1e-4f);
        SkierNear(hero.movement.vel, OrnVector3(50, 0, 0), 1e-4f);
        SkierNear(hero.movement.accel, OrnVector3(0, 0, 20), 1e-4f);
        EXPECT_EQ(s->flash, bump < 3 ? 2.0f : 3.1415927f);
        EXPECT_EQ(s->GetState(), bump < 3 ? kSkierMove : kSkierDeath);
    }

    SecurityBotSkier* g = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f));
    for (int kind = 0; kind <= 13; kind++) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        g->Message(&hit);
        EXPECT_EQ(hit.handled, kProjectileNotHandled) << kind;
    }
    EXPECT_EQ(g->hitsLeft, 3);
}

// 2 is claimed only in Attack within 400; 35 only while active; 52 hides the riding reward and
// the skier; 51 restarts it unless it is active or dying; the cable car's clearing of the flag
// keeps 35 out.
TEST_F(SkierTest, MessagesClaimWakeAndSleep) {
    MakeRewards();
    SecurityBotSkier* s =
        Skier(Line(OrnVector3(0, 0, 1000), 1000.0f) + "BotID = 0\nInventionPieceTarget = 995\n");
    ASSERT_EQ(s->piece, piece.get());
    EXPECT_FALSE(piece->collectable) << "rides from the load on, not to be picked up";
    struct Case {
        int state;
        float away;
        u32 word;
    } cases[] = {{kSkierAttack, 400.0f, 1},
                 {kSkierAttack, 401.0f, 0},
                 {kSkierMove, 100.0f, 0},
                 {kSkierIdle, 100.0f, 0}};
    for (const Case& c : cases) {
        s->skierFsm.SetState(s, c.state, true);
        s->target = &hero;
        s->toTarget = OrnVector3(c.away, 0, 0);
        EXPECT_EQ(HeroContact(s), c.word) << c.state << " " << c.away;
    }

    SecurityBotSkier* w = Skier(Line(OrnVector3(0, 0, 1200), 1000.0f));
    Bare(w, kMsgSkierStart);
    EXPECT_EQ(w->GetState(), kSkierIdle) << "35 before 51 is refused";
    Wake(w);
    EXPECT_EQ(w->GetState(), kSkierMove);
    EXPECT_EQ(w->groupMask & kGroupDisabled, 0u);
    // The cable car clears the flag directly: a later 35 is refused.
    w->skierFsm.SetState(w, kSkierIdle, true);
    w->active = false;
    Bare(w, kMsgSkierStart);
    EXPECT_EQ(w->GetState(), kSkierIdle);

    // 52: the riding piece gets 52 and hides, the skier hides, the flag clears; 51 brings it back
    // at its start with three hits.
    const int before = piece->deactivates;
    s->active = true;
    s->hitsLeft = 1;
    s->movement.pos = OrnVector3(400, 0, 1000);
    Bare(s, kMsgDeactivate);
    EXPECT_EQ(piece->deactivates, before + 1);
    EXPECT_TRUE(piece->Hidden());
    EXPECT_FALSE(piece->collectable);
    EXPECT_NE(s->groupMask & kGroupDisabled, 0u);
    EXPECT_FALSE(s->active);
    const int activates = piece->activates;
    Bare(s, kMsgActivate);
    EXPECT_TRUE(s->active);
    EXPECT_EQ(s->hitsLeft, 3);
    SkierNear(s->movement.pos, OrnVector3(0, 0, 1000), 1e-3f);
    EXPECT_EQ(piece->activates, activates + 1);
    EXPECT_FALSE(piece->Hidden());
    EXPECT_FALSE(piece->collectable);
    Bare(s, kMsgActivate);
    EXPECT_EQ(piece->activates, activates + 1) << "already active: no restart";
}

// Dying: the rewards get 52, the piece is collected for the hero, the count rises by one, the
// explosion sounds at 3.1 s and the skier switches off at 4 s; nothing brings it back.
TEST_F(SkierTest, DeathCollectsCountsExplodesAndVanishes) {
    MakeRewards();
    SecurityBotSkier* s =
        Skier(Line(OrnVector3(0, 0, 1000), 1000.0f) + "BotID = 2\nInventionPieceTarget = 995\n");
    Wake(s);
    for (int i = 0; i < 3; i++)
        Bare(s, kMsgSkierBump);
    ASSERT_EQ(s->GetState(), kSkierDeath);
    EXPECT_EQ(piece->collects, 1);
    EXPECT_TRUE(PieceCollected());
    EXPECT_EQ(candy->collects + health->collects, 0);
    EXPECT_GE(piece->deactivates, 1);
    EXPECT_GE(candy->deactivates, 1);
    EXPECT_GE(health->deactivates, 1);
    EXPECT_EQ(gb.gameStateData.GetEnemyKillCount(2), 1);
    EXPECT_FALSE(s->sphereInfo.enabled);
    EXPECT_NE(s->flags & kCharacterAlphaFlag, 0u);

    Bare(s, kMsgSkierStart);
    Bare(s, kMsgActivate);
    EXPECT_EQ(s->GetState(), kSkierDeath) << "no message leaves Death";
    int frames = 0;
    while (SoundCount(kSoundSkierExplode) == 0 && frames < 400) {
        Frames(s, 1);
        frames++;
    }
    EXPECT_NEAR(s->deathTimer, 2.1f, 1.0f / 60.0f + 1e-4f) << "3.1 s after the start of -1";
    EXPECT_EQ(s->groupMask & kGroupDisabled, 0u);
    while (s->deathTimer < 3.0f - 1e-4f)
        Frames(s, 1);
    Frames(s, 1);
    EXPECT_NE(s->groupMask & kGroupDisabled, 0u) << "off at 4 s";
    EXPECT_EQ(SoundCount(kSoundSkierExplode), 1);
    EXPECT_EQ(gb.gameStateData.GetEnemyKillCount(2), 1) << "counted once";
}

// The contact's 13 goes to every prop but grind rails and laser turrets, in any case.
TEST_F(SkierTest, SmashesEveryPropButGrindsAndTurrets) {
    struct Case {
        const char* name;
        bool smashed;
    } cases[] = {{"Crate01", true},
                 {"GrindRail01", false},
                 {"w6b_grind_pipe", false},
                 {"PopUpLaserTurret", false},
                 {"POPUPLASERTURRET2", false},
                 {"LaserTurret", true},
                 {"Grin", true},
                 {nullptr, true}};
    for (const Case& c : cases) {
        OrnPropDescriptor d{};
        d.name = const_cast<char*>(c.name);
        OrnProp p{};
        p.descriptor = &d;
        EXPECT_EQ(SecurityBotSkier_Smashes(&p), c.smashed) << (c.name ? c.name : "(none)");
    }
    EXPECT_FALSE(SecurityBotSkier_Smashes(nullptr));
}

// The engine loop's volume by the camera's distance, the pitch's speed part, and the trail's
// width by the sideways slide.
TEST_F(SkierTest, EngineAndTrailFormulas) {
    struct Volume {
        float distance;
        float volume;
    } volumes[] = {{0.0f, 0.4f}, {1000.0f, 0.3f}, {2000.0f, 0.0f}, {3000.0f, 0.0f}};
    for (const Volume& v : volumes)
        EXPECT_NEAR(SecurityBotSkier_EngineVolume(v.distance * v.distance), v.volume, 1e-5f)
            << v.distance;
    struct Ratio {
        float speed;
        float ratio;
    } ratios[] = {{0.0f, 0.6f}, {1000.0f, 0.8f}, {1250.0f, 1.0f}, {2500.0f, 1.0f}};
    for (const Ratio& r : ratios)
        EXPECT_NEAR(SecurityBotSkier_SpeedRatio(r.speed, 2500.0f), r.ratio, 1e-5f) << r.speed;
    const OrnVector3 x(1, 0, 0);
    EXPECT_NEAR(SecurityBotSkier_TrailWidth(OrnVector3(0, 0, -900), x), 50.0f, 1e-4f);
    EXPECT_NEAR(SecurityBotSkier_TrailWidth(OrnVector3(-400, 0, 0), x), 150.0f, 1e-4f);
    EXPECT_NEAR(SecurityBotSkier_TrailWidth(OrnVector3(3, 0, 3), x),
                50.0f + 100.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_EQ(SecurityBotSkier_TrailWidth(OrnVector3(0, 0, 0), x), 50.0f) << "at rest";
}

// The rewards ride at "r_Piece01" each frame; without the point they stay where they are, and
// without the nozzle there is no smoke trail.
TEST_F(SkierTest, RewardsRideAtTheirPointAndMissingPointsAreSkipped) {
    MakeRewards();
    SecurityBotSkier* s =
        Skier(Line(OrnVector3(0, 0, 1000), 1000.0f) + "BotID = 0\nInventionPieceTarget = 995\n");
    HeroAt(OrnVector3(0, 0, -1700));
    Wake(s);
    Frames(s, 30);
    EXPECT_EQ(piece->moves, 30);
    EXPECT_EQ(candy->moves, 30) << "all three follow, ridden or not";
    const OrnVector3 expected = s->model->GetRefPointWorldPosition(s->piecePoint);
    SkierNear(piece->lastPos, expected, 50.0f);
    EXPECT_GT(s->smokeTrail.count, 0);

    piece->moves = 0;
    SecurityBotSkier* bare = Skier(
        Line(OrnVector3(0, 0, 1300), 1000.0f) + "BotID = 1\nInventionPieceTarget = 995\n", false);
    EXPECT_EQ(bare->ruvPoint, -1);
    EXPECT_EQ(bare->piecePoint, -1);
    Wake(bare);
    Frames(bare, 30);
    EXPECT_EQ(piece->moves, 0);
    EXPECT_EQ(bare->smokeTrail.count, 0);
}

// The flames drawn through the recording back end: each quad's extents along the model's axes
// (identity here), as half-extents and lengths.
struct FlameQuad {
    OrnVector3 lo, hi;
    bool white = true, corners = true;
};

std::vector<FlameQuad> DrawnFlames(SecurityBotSkier* s) {
    GX_RecordedDraws().clear();
    s->DrawFlames();
    GX_FlushBatch();
    std::vector<GXVertex> all;
    for (const GXRecordedDraw& d : GX_RecordedDraws())
        all.insert(all.end(), d.vertices.begin(), d.vertices.end());
    GX_RecordedDraws().clear();
    // A strip of four reaches the back end as two triangles.
    std::vector<FlameQuad> quads;
    for (size_t i = 0; i + 6 <= all.size(); i += 6) {
        FlameQuad q;
        q.lo = q.hi = OrnVector3(all[i].pos[0], all[i].pos[1], all[i].pos[2]);
        float uLo = 1, uHi = 0;
        for (size_t k = i; k < i + 6; k++) {
            const GXVertex& v = all[k];
            q.lo = OrnVector3(fminf(q.lo.x, v.pos[0]), fminf(q.lo.y, v.pos[1]),
                              fminf(q.lo.z, v.pos[2]));
            q.hi = OrnVector3(fmaxf(q.hi.x, v.pos[0]), fmaxf(q.hi.y, v.pos[1]),
                              fmaxf(q.hi.z, v.pos[2]));
            q.white = q.white && v.clr[0][0] == 1.0f && v.clr[0][1] == 1.0f &&
                      v.clr[0][2] == 1.0f && v.clr[0][3] == 1.0f;
            uLo = fminf(uLo, fminf(v.tex[0][0], v.tex[0][1]));
            uHi = fmaxf(uHi, fmaxf(v.tex[0][0], v.tex[0][1]));
        }
        q.corners = uLo == 0.0f && uHi == 1.0f;
        quads.push_back(q);
    }
    EXPECT_EQ(all.size() % 6, 0u);
    return quads;
}

// The three quads at the nozzle grow with the thrust F = 0.8 |acceleration|: the one across it
// (2.5 along Z) by 0.003 F on its half-extents, the tongues along Z by 0.003 F on their
// half-widths and 0.03 F on their lengths; the random parts flicker from draw to draw. Without
// the nozzle nothing is drawn.
TEST_F(SkierTest, FlameQuadSizesGrowWithTheThrust) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    EngineFixture_SetUpDisplay();
    View* savedView = View::pCurrentView;
    View flameView;
    flameView.Init();
    View::pCurrentView = &flameView;
    flameView.Use();

    // A plain white material of the test's own (no material records here); held twice, so the
    // skier's Deinit only lets go of it.
    Material fire;
    memset(static_cast<void*>(&fire), 0, sizeof(fire));
    fire.colour = OrnVector4(1, 1, 1, 1);
    fire.referenceCount = 2;
    SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f));
    s->fireMaterial = &fire;
    ASSERT_GE(s->ruvPoint, 0);
    const OrnVector3 at = s->model->GetRefPointWorldPosition(s->ruvPoint);
    const float e = 1e-3f;
    const float accels[] = {0.0f, 1000.0f, 10000.0f};
    for (float a : accels) {
        s->movement.accel = OrnVector3(0.6f * a, 0.0f, -0.8f * a);
        const float f = 0.8f * a;
        float firstAcross = -1.0f;
        bool flickers = false;
        for (int draw = 0; draw < 20; draw++) {
            const std::vector<FlameQuad> q = DrawnFlames(s);
            ASSERT_EQ(q.size(), 3u) << a;
            for (const FlameQuad& one : q)
                EXPECT_TRUE(one.white && one.corners) << a;
            // Across the nozzle, flat in X and Y.
            const OrnVector3 half = (q[0].hi - q[0].lo) * 0.5f;
            SkierNear((q[0].hi + q[0].lo) * 0.5f, at + OrnVector3(0, 0, 2.5f), e);
            EXPECT_NEAR(half.z, 0.0f, e);
            for (float h : {half.x, half.y}) {
                EXPECT_GE(h, 2.5f + 0.003f * f - e) << a;
                EXPECT_LE(h, 7.5f + 0.003f * f + e) << a;
            }
            if (firstAcross < 0.0f) firstAcross = half.x;
            flickers = flickers || std::fabs(half.x - firstAcross) > e;
            // The tongues from the nozzle along Z, spread along X, then along Y.
            for (int k = 1; k <= 2; k++) {
                const OrnVector3 size = q[k].hi - q[k].lo;
                const float width = 0.5f * (k == 1 ? size.x : size.y);
                EXPECT_NEAR(k == 1 ? size.y : size.x, 0.0f, e) << a;
                EXPECT_NEAR(q[k].lo.z, at.z, e) << a;
                EXPECT_GE(width, 5.0f + 0.003f * f - e) << a << " " << k;
                EXPECT_LE(width, 10.0f + 0.003f * f + e) << a << " " << k;
                EXPECT_GE(size.z, 10.0f + 0.03f * f - e) << a << " " << k;
                EXPECT_LE(size.z, 20.0f + 0.03f * f + e) << a << " " << k;
            }
        }
        EXPECT_TRUE(flickers) << a;
    }

    SecurityBotSkier* bare = Skier(Line(OrnVector3(0, 0, 1300), 1000.0f), false);
    bare->fireMaterial = &fire;
    EXPECT_TRUE(DrawnFlames(bare).empty()) << "no nozzle, no flames";

    s->fireMaterial = bare->fireMaterial = nullptr;
    View::pCurrentView = savedView;
    GX_SetBackend(nullptr);
}

} // namespace
