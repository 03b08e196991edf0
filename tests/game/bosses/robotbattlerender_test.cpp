// The robot battle drawn as the game draws it, on the final arena's own data, compared with
// stored pictures: the ride with the hero at its controls and its tracks scrolled on, the
// boss's right arm in the middle of its explosion, a mine pulsing red before it blows, and the
// boss lifted at the ride's claw.
#include <gtest/gtest.h>

#include "engine/input/nyxinput.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/vexobotmine.h"
#include "game/bosses/w6ccontroller.h"
#include "game/cutscene/cutscene.h"
#include "tests/game/bosses/robotbattlearena.h"

namespace {

class RobotBattleRender : public RobotBattleArenaTest {
  protected:
    // The hero's pad, for the ride to read: the grab button pressed for one frame and let go.
    void PressGrab() {
        gb.input = &pad;
        gb.playerControlEnabled = true;
        pad.current[kDorvinBotGrab] = 1.0f;
        pad.previous[kDorvinBotGrab] = 0.0f;
        Frames(1);
        pad.previous[kDorvinBotGrab] = 1.0f;
        pad.current[kDorvinBotGrab] = 0.0f;
        Frames(1);
        pad.previous[kDorvinBotGrab] = 0.0f;
    }
    // Frames until the claw is in the state, at most n.
    bool ArmReaches(int state, int n) {
        for (int i = 0; i < n && ride->armState != state; i++)
            Frames(1);
        return ride->armState == state;
    }

    void Load() {
        ASSERT_NO_FATAL_FAILURE(LoadArena());
        controller->round = 6;
    }
};

// Driven: the hero sits in the cockpit (the driver's sub-objects shown), and the tracks'
// texture has moved on by a third of its length.
TEST_F(RobotBattleRender, TheRideWithItsDriverAndScrolledTracks) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    OrnMessage mount{kMsgRideMountHero};
    ride->Message(&mount);
    ASSERT_EQ(ride->State(), kDorvinBotMove);
    Frames(2);
    ride->MoveTracks(0.35f);
    EXPECT_NEAR(ride->tracksOffset, 0.35f, 0.01f);
    const OrnVector3 at = ride->movement.pos;
    const OrnVector3 ahead = ride->Facing();
    Shoot(at + ahead * 1300.0f + OrnVector3(500.0f, 600.0f, 0.0f), at + OrnVector3(0, 250, 0),
          "game_w6c_ride_driven");
}

// Its right arm blown from the shoulder toward the hand, some passes in, its field off: fire
// and smoke along the arm, which is still drawn.
TEST_F(RobotBattleRender, AnArmMidExplosion) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    boss->Restart();
    boss->startDelay = 1000.0f; // it stands while the arm burns
    boss->SetPos(OrnVector3(1000.0f, 22.0f, -1500.0f));
    boss->ForceFieldOff(); // gummed down, as the collapse leaves it
    boss->armPresent[1] = 1;
    boss->StartExplodeArm(1);
    ASSERT_GT(boss->explodeStrength, 0.0f);
    Frames(40);
    EXPECT_GT(boss->explodeStrength, 0.1f) << "some passes along the arm";
    EXPECT_EQ(boss->armPresent[1], 0);
    const OrnVector3 at = boss->GetPosition();
    const OrnVector3 ahead = boss->matrix->GetZAxis() * -1.0f;
    Shoot(at + ahead * 900.0f + OrnVector3(0.0f, 450.0f, 0.0f), at + OrnVector3(0, 300, 0),
          "game_w6c_arm_explosion");
}

// A mine from the boss's pool, dropped on the floor and into its last second: it pulses red.
TEST_F(RobotBattleRender, AMinePulsingRed) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(OrnVector3(1000.0f, 60.0f, -1000.0f));
    VexobotMine* mine = dynamic_cast<VexobotMine*>(boss->mines.Spawn(at, boss));
    ASSERT_NE(mine, nullptr);
    Frames(20);
    ASSERT_EQ(mine->State(), kMineIdle);
    mine->fsm.SetState(mine, kMineWarn, true);
    // A third of a second in: the pulse at its reddest (green and blue at half).
    Frames(19);
    ASSERT_EQ(mine->State(), kMineWarn);
    ASSERT_NE(mine->model, nullptr);
    EXPECT_LT(mine->model->colour.y, 0.6f);
    EXPECT_EQ(mine->model->colour.x, 1.0f);
    const OrnVector3 p = mine->movement.pos;
    Shoot(p + OrnVector3(-220.0f, 160.0f, 260.0f), p, "game_w6c_mine_pulse");
}

// Round 8: the claw closes on the boss standing idle in front of it with its field off, and
// lifts it with its chest at the claw.
TEST_F(RobotBattleRender, TheBossAtTheClaw) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(Load());
    controller->round = 8;
    boss->Restart();
    boss->startDelay = 1000.0f; // it idles, facing the ride
    OrnMessage mount{kMsgRideMountHero};
    ride->Message(&mount);
    Frames(2);
    // A first reach, the field still on, shows where the claw closes; it misses.
    ASSERT_TRUE(boss->bForceFieldOn);
    PressGrab();
    ASSERT_TRUE(ArmReaches(kDorvinBotArmMissed, 120));
    const OrnVector3 claw = ride->ClawPos();
    ASSERT_TRUE(ArmReaches(kDorvinBotArmReady, 120));
    // The boss put there, on the floor, its field off: the second reach takes it.
    boss->SetPos(OrnVector3(claw.x, 22.0f, claw.z));
    boss->ForceFieldOff();
    Frames(20);
    PressGrab();
    ASSERT_TRUE(ArmReaches(kDorvinBotArmLifting, 120));
    EXPECT_TRUE(ride->holdingBoss);
    EXPECT_EQ(boss->SubState(), kVexThrowMe);
    ASSERT_TRUE(ArmReaches(kDorvinBotArmSpinning, 120));
    Frames(2);
    const OrnVector3 chest = boss->model->GetNodeWorldPosition(boss->chestNode);
    EXPECT_LT((chest - ride->ClawPos()).Magnitude(), 150.0f) << "the chest held at the claw";
    const OrnVector3 at = ride->movement.pos;
    const OrnVector3 ahead = ride->Facing();
    const OrnVector3 side(-ahead.z, 0.0f, ahead.x);
    Shoot(at + ahead * 1500.0f + side * 500.0f + OrnVector3(0.0f, 450.0f, 0.0f),
          at + side * 150.0f + OrnVector3(0, 300, 0), "game_w6c_boss_at_claw");
}

} // namespace
