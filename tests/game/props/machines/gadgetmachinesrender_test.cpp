// The gadget machines' yard of "w3b" drawn as the game draws it, compared with stored
// pictures: the light-gun lever's shield flickering out after a hit, the cog with the gum on
// its teeth, slowing, its field off, and the flying platform half-way along its rope, rocked.
// The machines are stepped by hand (the yard lies beyond the update distance of the level's
// start), the level clock with them, and the generators seeded before each picture.
#include "game/framework/projectilemessages.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/platforms/platform.h"
#include "tests/game/levelpropspicture.h"
#include "tests/game/props/machines/machinesteps.h"

namespace {

class GadgetMachinesRender : public LevelPropsPictureTest {
  protected:
    // The generators seeded, then the level drawn from `eye` and compared.
    void Picture(const OrnVector3& eye, const OrnVector3& look, const char* picture) {
        PictureSeeds::Seed(2718, 3141);
        Shoot(eye, look, picture);
    }
};

TEST_F(GadgetMachinesRender, FlickeringShieldGummedCogAndRope) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(5));
    auto* lever = Find<LightGunLeverProp>(900);
    auto* cog = Find<ShieldedCog>(901);
    auto* flyer = Find<FlyingPlatform>(909);
    ASSERT_TRUE(lever && cog && flyer);
    ASSERT_TRUE(flyer->Working());
    Frames(2);

    // The lever hit by the light gun: ten updates into the flicker its shield is at 0.8 of
    // its glow, each draw taking a random share of that.
    EXPECT_EQ(MachineSteps_Shoot(lever, kProjectileLightBeam), kProjectileNotHandled);
    MachineSteps_Step(lever, 10);
    ASSERT_EQ(lever->flags, LightGunLeverProp::kFlagHit | LightGunLeverProp::kFlagGlowOut);
    EXPECT_NEAR(lever->glow, 0.8f, 1e-4f);
    const OrnVector3 l = lever->matrix->GetTranslation();
    Picture(l + OrnVector3(220.0f, 170.0f, 330.0f), l + OrnVector3(0.0f, 100.0f, 0.0f),
            "game_props_lglever_flicker");

    // The cog's field turned off, the gum shot sticks; half a second on it is slowing.
    OrnMessage off{kMsgSetShield};
    cog->Message(&off);
    EXPECT_EQ(MachineSteps_Shoot(cog, kProjectileGum), kProjectileAbsorbed);
    MachineSteps_Step(cog, 30);
    ASSERT_EQ(cog->state, kGumSlowing);
    ASSERT_FALSE(cog->FieldOn());
    const OrnVector3 c = cog->matrix->GetTranslation();
    Picture(c + OrnVector3(-150.0f, 40.0f, 300.0f), c, "game_props_cog_gummed");

    // The platform half-way along the rope, after 20 more drawn frames of rocking, each a
    // step of pi/1024 (still on its way up to pi/32).
    flyer->position = 0.5f;
    const float roll = flyer->platform->platformObject.angles.z;
    for (int i = 0; i < 20; i++)
        flyer->Draw();
    EXPECT_NEAR(flyer->platform->platformObject.angles.z - roll, 20.0f * 3.14159265f / 1024.0f,
                1e-4f);
    const OrnVector3 mid = flyer->CalcRopePos(0.5f);
    Picture(mid + OrnVector3(-150.0f, 0.0f, 450.0f), mid + OrnVector3(0.0f, -150.0f, 0.0f),
            "game_props_flyer_rope");
}

} // namespace
