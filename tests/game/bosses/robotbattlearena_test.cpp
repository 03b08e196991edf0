// The robot battle on the final arena's own data: the ride's gum gun, fired point-blank at each
// of the five cogs while its flashing field is down, jams it, and once all five are jammed the
// round controller drops the boss's field; the boss's mine drop ends standing on the floor; the
// claw grabs the idle boss and the throw into the wall ends the fight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/cutscene/cutscene.h"
#include "game/physics/gametools.h"
#include "game/props/machines/gadgetmachines.h"
#include "tests/game/bosses/robotbattlearena.h"

namespace {

struct CogShot {
    int id;     // the cog's instance id
    float aimZ; // the ride fires along this z direction
};

// Each cog shot from the side away from the arena's middle.
const CogShot kCogShots[] = {
    {1044, 1.0f}, {1045, -1.0f}, {1046, -1.0f}, {1047, 1.0f}, {1048, 1.0f}};

class RobotBattleArena : public RobotBattleArenaTest {
  protected:
    void Load() {
        ASSERT_NO_FATAL_FAILURE(LoadArena());
        controller->SetRound(8); // the cogs enabled and the hero put in the ride
        boss->Restart();
        boss->startDelay = 1000.0f; // it idles where it stands
        Frames(2);
    }
    // The ride stood facing along z with its muzzle 60 short of the cog's middle.
    void StandBefore(const OrnVector3& cog, float aimZ) {
        const OrnVector3 ahead(0.0f, 0.0f, aimZ);
        const float yaw = NyxMath_GetYaw(ahead);
        OrnVector3 at = cog - ahead * 250.0f;
        for (int pass = 0; pass < 3; pass++) {
            ride->movement.rot.y = ride->movement.targetYaw = yaw;
            ride->movement.vel = ride->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            ride->movement.pos = OrnVector3(at.x, 22.0f, at.z);
            ride->matrix->SetTranslation(ride->movement.pos);
            Frames(1);
            const OrnVector3 muzzle = ride->model->GetRefPointWorldPosition(ride->gunMuzzle);
            const OrnVector3 want = cog - ahead * 60.0f;
            at.x += want.x - muzzle.x;
            at.z += want.z - muzzle.z;
        }
    }
    // The ride stood at a point on the floor facing along a direction, at rest.
    void StandAt(const OrnVector3& at, const OrnVector3& facing) {
        ride->movement.rot.y = ride->movement.targetYaw = NyxMath_GetYaw(facing);
        ride->movement.vel = ride->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        ride->movement.pos = OrnVector3(at.x, 22.0f, at.z);
        ride->matrix->SetTranslation(ride->movement.pos);
        Frames(3);
    }
    static OrnVector3 Flat(const OrnVector3& v) {
        const float m = std::sqrt(v.x * v.x + v.z * v.z);
        return OrnVector3(v.x / m, 0.0f, v.z / m);
    }
    // One press of a logical button: a frame held, a frame let go.
    void Press(int button) {
        gb.input = &pad;
        gb.playerControlEnabled = true;
        pad.current[button] = 1.0f;
        pad.previous[button] = 0.0f;
        Frames(1);
        pad.previous[button] = 1.0f;
        pad.current[button] = 0.0f;
        Frames(1);
        pad.previous[button] = 0.0f;
    }
    void PressFire() { Press(kDorvinBotFire); }
};

TEST_F(RobotBattleArena, FiveJammedCogsDropTheBossField) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(boss->bForceFieldOn);
    for (const CogShot& shot : kCogShots) {
        SCOPED_TRACE(shot.id);
        auto* cog = Find<ShieldedCog>(shot.id);
        ASSERT_NE(cog, nullptr);
        EXPECT_TRUE(cog->flashingShield) << "a field that never drops cannot be jammed";
        const OrnVector3 at = cog->matrix->GetTranslation();
        StandBefore(at, shot.aimZ);
        // The gun ready again (its cooldown), the field down: one shot.
        Frames(30);
        for (int i = 0; i < 600 && cog->shield != kCogShieldFlashOff; i++)
            Frames(1);
        EXPECT_FALSE(boss->bForceFieldOn == 0) << "the boss's field stays on while a cog runs";
        PressFire();
        Frames(10);
        EXPECT_TRUE(cog->gum.IsActive()) << "the shot jams the cog";
    }
    Frames(2);
    EXPECT_FALSE(boss->bForceFieldOn) << "all five jammed: the field drops";
}

// The flight laying mines ends in a landing on the floor and the next sub-state, the boss's own
// collision item back on for the frames after it.
TEST_F(RobotBattleArena, TheMineDropLandsOnTheFloor) {
    ASSERT_NO_FATAL_FAILURE(Load());
    boss->SetSubState(kVexMineDrop);
    bool flew = false;
    for (int i = 0; i < 60 * 90 && boss->SubState() == kVexMineDrop; i++) {
        Frames(1);
        flew = flew || boss->GetPosition().y > 200.0f;
    }
    EXPECT_TRUE(flew) << "it rose to lay its mines";
    EXPECT_NE(boss->SubState(), kVexMineDrop) << "it hangs at " << boss->GetPosition().y;
    EXPECT_LT(boss->GetPosition().y, 40.0f) << "on the floor at 22";
    Frames(2);
    EXPECT_TRUE(boss->collisionInfo.enabled);
}

// Round 8's end on the arena's data: with the field off and the boss idling on the floor, the
// ride stood before it facing it grabs it (lift, then the spin; a first reach that falls short
// misses and places the next), is stood 2400 out facing the wall and throws it (the throw's
// speed is held to the boss's top speed, so the wall must be near); the boss flies into the
// wall, falls, stands up with no point left and the controller ends the fight.
TEST_F(RobotBattleArena, GrabbedAndThrownIntoTheWallEndsTheFight) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Tools_SendMessage(boss, kMsgVexobotFieldOff);
    Frames(60);
    ASSERT_FALSE(boss->bForceFieldOn);
    const OrnVector3 bossAt = boss->GetPosition();
    OrnVector3 at(bossAt.x, 22.0f, bossAt.z - 300.0f);
    for (int pass = 0; pass < 2 && !ride->holdingBoss; pass++) {
        StandAt(at, OrnVector3(0.0f, 0.0f, 1.0f));
        Press(kDorvinBotGrab);
        OrnVector3 claw = ride->ClawPos();
        for (int i = 0; i < 120 && ride->armState == kDorvinBotArmReaching; i++) {
            claw = ride->ClawPos();
            Frames(1);
        }
        const OrnVector3 chest = boss->model->GetNodeWorldPosition(boss->chestNode);
        at.x += chest.x - claw.x;
        at.z += chest.z - claw.z;
        for (int i = 0; i < 200 && ride->armState == kDorvinBotArmMissed; i++)
            Frames(1);
    }
    ASSERT_TRUE(ride->holdingBoss) << "the claw closed on the chest";
    EXPECT_EQ(boss->SubState(), kVexThrowMe);
    for (int i = 0; i < 200 && ride->armState == kDorvinBotArmLifting; i++)
        Frames(1);
    EXPECT_EQ(ride->armState, kDorvinBotArmSpinning);
    // Spun, then stood 2400 out facing the wall beyond.
    const OrnVector3 out = Flat(bossAt);
    StandAt(out * 2400.0f, out);
    Frames(30);
    Press(kDorvinBotGrab);
    EXPECT_EQ(ride->armState, kDorvinBotArmThrowing);
    bool wall = false;
    for (int i = 0; i < 600 && controller->round == kW6CRoundBattle3; i++) {
        Frames(1);
        wall = wall || boss->animScript.current.anim == boss->Type()->vexAnims.thrownIntoWallFall;
    }
    EXPECT_TRUE(wall) << "the boss flew into the wall";
    EXPECT_LT(boss->hitPoints, 1);
    EXPECT_EQ(controller->round, kW6CRoundEnd) << "stood up beaten, it ends the fight";
    EXPECT_TRUE(controller->cutscenePending) << "the ending follows";
}

} // namespace
