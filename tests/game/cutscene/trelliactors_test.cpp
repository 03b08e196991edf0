// Cutscene actors: running bars, walking a path, body blends and strides, lips scrubbed by
// loudness, heads easing towards a look target, drawing, shadows from the registry, and
// release.
#include <cmath>
#include <string>

#include "console/gx/gx.h"
#include "game/framework/dropshadow.h"
#include "tests/game/cutscene/trellifixture.h"

namespace {

class TrelliActors : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        AddActorFiles("puppet");
        StartDisc();
    }
    NyxTP_Actor& Actor(int i) { return player.actors[i]; }
    // Poses at a whole frame, the fractional frame the same.
    void Pose(int f) {
        At(f);
        player.UpdateActors();
    }
};

std::string Bar(const char* name, int start, int length, bool breaker = false) {
    return std::string(name) + " = s\n{\nstart = " + std::to_string(start) +
           "\nlength = " + std::to_string(length) + "\nbreaker = " + (breaker ? "1" : "0") +
           "\n}\n";
}

std::string Group(const char* field, const std::string& bars) {
    return std::string(field) + "\n{\nBars\n{\n" + bars + "}\n}\n";
}

const char kPilot[] = "[ACTOR_DATA]\nh\n"
                      "a = Pilot, puppet\n{\nPaths\n{\n"
                      "Line\n{\nstride = 2\nAimAtPath = 1\nenv = 2, 0, 0, 1, 1\n"
                      "pos = 0, 0, 0\npos = 0, 0, 100\n}\n"
                      "Turn\n{\nenv = 2, 0, 0, 1, 1\npos = 5, 0, 5\nrot = 0, 1.5, 0\n}\n"
                      "Spot\n{\nAimAtPath = 1\npos = 7, 0, 7\n}\n"
                      "}\n}\n"
                      "b = Mech, puppet\n";

TEST_F(TrelliActors, UpdateBarsFirstWinsLastForPositions) {
    Load(std::string(kPilot) + "[ACTORS]\nPilot\n{\n" +
         Group("P_Body", Bar("walk", 0, 10) + Bar("talk", 5, 10)) +
         Group("P_Pos", Bar("Line", 0, 10) + Bar("Turn", 5, 10)) +
         Group("P_Look", Bar("Mech_x", 3, 2)) + "}\n");
    NyxTP_Actor& a = Actor(0);
    struct Case {
        int frame, body, pos, look;
    } cases[] = {{-1, -1, -1, -1}, {0, 0, 0, -1},  {4, 0, 0, 0},   {5, 0, 1, -1},
                 {9, 0, 1, -1},    {10, 1, 1, -1}, {14, 1, 1, -1}, {15, -1, -1, -1}};
    for (const Case& c : cases) {
        a.UpdateBars(c.frame);
        EXPECT_EQ(a.running[kTPBody], c.body) << c.frame;
        EXPECT_EQ(a.running[kTPPos], c.pos) << c.frame;
        EXPECT_EQ(a.running[kTPLook], c.look) << c.frame;
        EXPECT_EQ(a.running[kTPVoice], -1);
    }
}

TEST_F(TrelliActors, WalkingAPath) {
    Load(std::string(kPilot) + "[ACTORS]\nPilot\n{\n" +
         Group("P_Pos", Bar("Line", 0, 10) + Bar("Turn", 20, 10) + Bar("Spot", 40, 10) +
                            Bar("Nowhere", 60, 10)) +
         "}\n");
    Model* m = Actor(0).animScript->model;
    ASSERT_NE(m, nullptr);
    Pose(5);
    EXPECT_NEAR(m->placement.m[3][2], 50.0f, 1e-3);
    // Aiming along the path: the Z axis points from the point ahead back to the actor.
    EXPECT_NEAR(m->placement.m[2][2], -1.0f, 1e-5);
    Pose(20); // the rotation spline's pitch, yaw and roll
    Matrix expected;
    expected.SetRotationPYR(OrnVector3(0.0f, 1.5f, 0.0f));
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(m->placement.m[r][c], expected.m[r][c], 1e-5);
    EXPECT_FLOAT_EQ(m->placement.m[3][0], 5.0f);
    // Aiming without movement (one point): the rotation stays as it was.
    Pose(40);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(m->placement.m[r][c], expected.m[r][c], 1e-5);
    EXPECT_FLOAT_EQ(m->placement.m[3][0], 7.0f);
    // A position bar without a path moves nothing.
    Pose(60);
    EXPECT_FLOAT_EQ(m->placement.m[3][0], 7.0f);
    EXPECT_EQ(Actor(0).running[kTPPos], 3);
}

TEST_F(TrelliActors, BodyBlendsAndStrides) {
    Load(std::string(kPilot) + "[ACTORS]\nPilot\n{\n" +
         Group("P_Body", Bar("walk", 0, 10) + Bar("talk", 10, 10) + Bar("nod", 20, 10, true) +
                             Bar("walk", 30, 60) + Bar("hold", 90, 5)) +
         Group("P_Pos", Bar("Line", 30, 60)) + "}\n");
    NyxTP_Actor& a = Actor(0);
    OrnAnimScript* as = a.animScript;
    Pose(0);
    EXPECT_FLOAT_EQ(a.bodyBlend, 1.0f);
    // A new animation fades in over 0.2 s: 5 x (1/30) per update.
    Pose(10);
    EXPECT_NEAR(a.bodyBlend, 1.0f / 6.0f, 1e-5);
    for (int i = 0; i < 4; i++)
        Pose(11 + i);
    EXPECT_NEAR(a.bodyBlend, 5.0f / 6.0f, 1e-5);
    Pose(15);
    EXPECT_FLOAT_EQ(a.bodyBlend, 1.0f);
    Pose(16);
    EXPECT_FLOAT_EQ(a.bodyBlend, 1.0f);
    // A breaker shows the new animation at full weight at once.
    Pose(20);
    EXPECT_FLOAT_EQ(a.bodyBlend, 1.0f);
    EXPECT_EQ(a.lastBodyAnim, as->GetAnim("nod"));
    // The path's stride 2 plays the 30-frame walk twice as fast: it repeats every 15 frames.
    struct Case {
        int frame, animFrame;
    } cases[] = {{30, 0}, {35, 10}, {44, 28}, {45, 0}, {52, 14}, {60, 0}};
    for (const Case& c : cases) {
        Pose(c.frame);
        EXPECT_EQ(as->GetCurrentFrame(), c.animFrame) << c.frame;
    }
    Pose(92); // an animation of one frame stays on it
    EXPECT_EQ(as->GetCurrentFrame(), 5);
}

TEST_F(TrelliActors, LipsFollowLoudness) {
    Load(std::string(kPilot) + "[ACTORS]\nPilot\n{\n" +
         Group("P_Voice", Bar("Hello", 0, 6) + Bar("Silent", 10, 3)) +
         "AWFS\n{\nt\n{\nd = 255, 255, 255, 0,\n}\n}\n" + Group("P_Lips", Bar("talk", 0, 20)) +
         "}\n");
    NyxTP_Actor& a = Actor(0);
    const int levels[] = {127, 191, 223, 112, 56, 28}; // the last amplitude holds at the end
    for (int f = 0; f < 6; f++) {
        Pose(f);
        EXPECT_EQ(a.lipLevel, levels[f]) << f;
    }
    // A voice without a loudness track leaves the lips as they were.
    Pose(10);
    EXPECT_EQ(a.lipLevel, 28);
}

TEST_F(TrelliActors, HeadsEaseTowardsTheirTarget) {
    // Pilot looks at Mech from frame 0 to 20; Mech stands behind Pilot's back until frame 10,
    // then to its side.
    Load("[ACTOR_DATA]\nh\n"
         "a = Pilot, puppet\n{\nPaths\n{\nHere\n{\npos = 0, 0, 0\n}\n}\n}\n"
         "b = Mech, puppet\n{\nPaths\n{\nBehind\n{\npos = 0, 0, -100\n}\nAside\n{\n"
         "pos = 100, 0, 0\n}\n}\n}\n"
         "[ACTORS]\nPilot\n{\n" +
         Group("P_Look", Bar("Mech_eyes", 0, 20) + Bar("Nobody", 30, 10)) +
         Group("P_Pos", Bar("Here", 0, 100)) + "}\nMech\n{\n" +
         Group("M_Pos", Bar("Behind", 0, 10) + Bar("Aside", 10, 90)) + "}\n");
    NyxTP_Actor& a = Actor(0);
    ASSERT_GE(a.headNode, 0);
    struct Case {
        int frame;
        OrnVector3 before, after;
    } cases[] = {
        // d = Pilot's head - Mech's head = (0, 0, 100): straight ahead; 20 % of the way.
        {5, OrnVector3(1, 0, 0), Normalise(OrnVector3(0.8f, 0, 0.2f))},
        // d along x has z = 0, more than about 78 degrees aside: back towards straight ahead.
        {12, OrnVector3(0, 1, 0), Normalise(OrnVector3(0, 0.8f, 0.2f))},
        // No look bar: back towards straight ahead.
        {25, OrnVector3(-1, 0, 0), Normalise(OrnVector3(-0.8f, 0, 0.2f))},
        // A look bar whose target does not exist: the direction is kept.
        {35, OrnVector3(0, 1, 0), OrnVector3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        a.lookDirection = c.before;
        Pose(c.frame);
        EXPECT_NEAR(a.lookDirection.x, c.after.x, 1e-5) << c.frame;
        EXPECT_NEAR(a.lookDirection.y, c.after.y, 1e-5) << c.frame;
        EXPECT_NEAR(a.lookDirection.z, c.after.z, 1e-5) << c.frame;
    }
    // Looking straight ahead leaves the head node's matrix without a turn.
    a.lookDirection = OrnVector3(0, 0, 1);
    Pose(25);
    const Matrix& m = a.animScript->model->animation->customMatrices[a.headNode];
    EXPECT_NEAR(m.m[0][0], 1.0f, 1e-5);
    EXPECT_NEAR(m.m[2][2], 1.0f, 1e-5);
    EXPECT_NEAR(m.m[3][1], 0.0f, 1e-4);
}

TEST_F(TrelliActors, DrawnOnlyWithARunningPositionBar) {
    Load(std::string(kPilot) + "[ACTORS]\nPilot\n{\n" + Group("P_Pos", Bar("Line", 0, 10)) +
         "}\nMech\n{\n" + Group("M_Body", Bar("walk", 0, 100)) + "}\n");
    struct Case {
        int frame;
        bool drawn;
    } cases[] = {{0, true}, {9, true}, {10, false}};
    for (const Case& c : cases) {
        Pose(c.frame);
        GX_RecordedDraws().clear();
        player.DrawActors();
        EXPECT_EQ(!GX_RecordedDraws().empty(), c.drawn) << c.frame;
    }
}

TEST_F(TrelliActors, ShadowsFromTheRegistryAndRelease) {
    static const DropShadowNode first[] = {{"root", 10.0f, 1.0f, 0}, {nullptr, 0, 0, 0}};
    static const DropShadowNode second[] = {
        {"root", 20.0f, 0.5f, 0}, {"head", 8.0f, 0.5f, 0}, {nullptr, 0, 0, 0}};
    NyxTrelliPlayer::InitDropShadowList(4);
    NyxTrelliPlayer::RegisterDropShadow("PILOT", first);
    NyxTrelliPlayer::RegisterDropShadow("Mech", first);
    NyxTrelliPlayer::RegisterDropShadow("pilot", second);
    Load("[ACTOR_DATA]\nh\n"
         "a = Pilot, puppet\n{\ndropshadow = 1\n}\n"
         "b = Mech, puppet\n"
         "c = Lost, nosuch\n{\ndropshadow = 1\n}\n");
    NyxTrelliPlayer::DeinitDropShadowList();
    EXPECT_EQ(Actor(0).shadowList.count, 2); // the last match decides
    EXPECT_FLOAT_EQ(Actor(0).shadowList.nodes[0].size, 20.0f);
    EXPECT_EQ(Actor(1).shadowList.count, 0); // no "dropshadow" line
    EXPECT_EQ(Actor(2).shadowList.count, 0); // no model
    EXPECT_EQ(OrnAnimScript_TemplateCount(), 1);
    player.UpdateActors(); // an actor without a model is never posed
    player.FreeScript();
    EXPECT_EQ(player.actors, nullptr);
    EXPECT_EQ(player.actorCount, 0);
    EXPECT_EQ(player.script, nullptr);
    EXPECT_EQ(OrnAnimScript_TemplateCount(), 0);
}

} // namespace
