// The robot battle on the final arena's own data: the ride's gum gun, fired point-blank at each
// of the five cogs while its flashing field is down, jams it, and once all five are jammed the
// round controller drops the boss's field; the boss's mine drop ends standing on the floor.
#include <gtest/gtest.h>

#include "engine/core/math/nyxmath.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/cutscene/cutscene.h"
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
    void PressFire() {
        gb.input = &pad;
        gb.playerControlEnabled = true;
        pad.current[kDorvinBotFire] = 1.0f;
        pad.previous[kDorvinBotFire] = 0.0f;
        Frames(1);
        pad.previous[kDorvinBotFire] = 1.0f;
        pad.current[kDorvinBotFire] = 0.0f;
        Frames(1);
        pad.previous[kDorvinBotFire] = 0.0f;
    }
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

} // namespace
