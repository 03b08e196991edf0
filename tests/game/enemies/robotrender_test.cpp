// The laboratory's robots of "w3a"'s south arena drawn as the game draws them, compared with
// stored pictures: a security robot's laser bolt in flight, one shrinking into the wall it
// struck, and both robots gummed, the blobs on their arms and heads.
#include "game/enemies/laserbolt.h"
#include "game/enemies/sciencebot.h"
#include "game/enemies/securitybot.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/levelpropspicture.h"

namespace {

class RobotRender : public LevelPropsPictureTest {
  protected:
    void LoadW3a() { LoadNumbered(4); }
    // The arena's bolt manager with one bolt fired from `from` along `dir` at the robot's speed.
    LaserBolt* FireBolt(const OrnVector3& from, const OrnVector3& dir) {
        SecurityBotLaser_ProjMgr_01* m = Find<SecurityBotLaser_ProjMgr_01>(976);
        if (!m) return nullptr;
        return static_cast<LaserBolt*>(
            m->CreateProjectile(from, dir * kSecurityBotBoltSpeed, nullptr, nullptr));
    }
};

TEST_F(RobotRender, BoltInFlightAndShrinkingIntoAWall) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    Frames(5);

    // Eastward along the arena's open north side, nothing within its reach: seen from the south
    // a tenth of a second out, 900 long.
    const OrnVector3 east(-1200.0f, 90.0f, 2000.0f);
    LaserBolt* flying = FireBolt(east, OrnVector3(1.0f, 0.0f, 0.0f));
    ASSERT_NE(flying, nullptr) << "the arena's bolt manager";
    Frames(6);
    ASSERT_EQ(flying->state, Projectile::kFlying) << "in flight";
    const OrnVector3 mid = flying->position + flying->Reach() * 0.5f;
    Shoot(mid + OrnVector3(-250.0f, 300.0f, 1000.0f), mid, "game_enemy_robot_bolt_flight");
    flying->SetState(LaserBolt::kFinished);
    Frames(1);

    // Northward into the arena's north wall 400 away: the first update meets it, and four
    // frames on the tail has closed half the way in.
    const OrnVector3 north(-700.0f, 40.0f, 1900.0f);
    LaserBolt* struck = FireBolt(north, OrnVector3(0.0f, 0.0f, -1.0f));
    ASSERT_NE(struck, nullptr);
    Frames(4);
    ASSERT_EQ(struck->state, LaserBolt::kHitObject) << "stopped at the wall";
    EXPECT_NEAR(struck->hitPoint.z, 1500.0f, 60.0f);
    const float left = struck->Reach().Magnitude();
    EXPECT_GT(left, 50.0f);
    EXPECT_LT(left, 250.0f);
    Shoot(struck->hitPoint + OrnVector3(360.0f, 30.0f, 200.0f),
          struck->hitPoint + OrnVector3(0.0f, 10.0f, 60.0f), "game_enemy_robot_bolt_shrinking");
}

TEST_F(RobotRender, BothRobotsGummed) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    struct Case {
        int id;
        const char* picture;
    } cases[] = {{970, "game_enemy_securitybot_gummed"}, {972, "game_enemy_sciencebot_gummed"}};
    Frames(5);
    for (const Case& c : cases) {
        Enemy* e = Find<SecurityBot>(c.id);
        if (!e) e = Find<ScienceBot>(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        Message_ProjectileCollision gum;
        gum.id = kMsgProjectileCollision;
        gum.projectileKind = kProjectileGum;
        e->HandleProjectileCollision(&gum);
        ASSERT_EQ(e->GetState(), kEnemyGummed) << c.id;
    }
    Frames(20);
    for (const Case& c : cases) {
        Enemy* e = Find<SecurityBot>(c.id);
        if (!e) e = Find<ScienceBot>(c.id);
        ASSERT_TRUE(e->gum.IsActive()) << c.id;
        // Both face south: from in front, a little to their right and above.
        const OrnVector3 at = e->GetPosition();
        Shoot(at + OrnVector3(-110.0f, 190.0f, 300.0f), at + OrnVector3(0.0f, 90.0f, 0.0f),
              c.picture);
    }
}

} // namespace
