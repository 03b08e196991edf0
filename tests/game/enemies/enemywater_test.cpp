// The enemy in a water volume: it drowns only where the volume holds it, a water piece lies
// over it within the search's reach and the surface is more than 50 above its feet. The world
// is a floor at 0 with one water piece (surface 100, x and z from -500 to 500) and one volume
// (top 100, x from -300 to 900) that overlap between x = -300 and 500.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/propdescriptor.h"
#include "game/enemies/enemy.h"
#include "game/physics/watervolume.h"
#include "tests/game/physics/worldfixture.h"

namespace {

using querytest::MeshBuilder;

struct EnemyWater : querytest::WorldTest {
    OrnPropDescriptor waterDesc{};
    WaterVolume volume{};
    EnemyDescriptor type{};
    std::unique_ptr<Enemy> enemy;

    void SetUp() override {
        WorldTest::SetUp();
        pWaterVolumeDesc = nullptr;
        Pool(-500, -500, 500, 500, 100);
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0);
        Begin(b);
        volume.descriptor = &waterDesc;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = V(300, -100, 0);
        OrnProp::loadInfo.scale = V(1200, 400, 1000);
        volume.LoadDone(); // bottom -300, top 100
        waterDesc.firstInstance = &volume;
    }
    void TearDown() override {
        Unload();
        volume.Deinit();
        pWaterVolumeDesc = nullptr;
        WorldTest::TearDown();
    }
    // An enemy of the base type without model or script standing at `at`; it has no
    // collision item of its own, so that the world can go before it.
    void Make(const OrnVector3& at, bool fallDeath = true) {
        Unload();
        type = EnemyDescriptor{};
        type.Init();
        type.name = const_cast<char*>("DemoEnemy");
        type.collisionShape = kEnemyShapeNone;
        type.fallDeath = fallDeath;
        type.LoadDone();
        enemy = std::make_unique<Enemy>();
        enemy->descriptor = &type;
        enemy->Init();
        enemy->movement.startPos = at;
        enemy->LoadDone();
        enemy->Resolve();
    }
    void Unload() {
        if (!enemy) return;
        enemy->Deinit();
        enemy.reset();
        type.Deinit();
    }
};

TEST_F(EnemyWater, DrownsInsideTheVolumeUnderAPieceMoreThan50Deep) {
    Make(V(0, 0, 0));
    ASSERT_TRUE(WaterVolume::IsWithin(V(0, 0, 0), nullptr, nullptr));
    struct Case {
        const char* what;
        OrnVector3 at;
        bool inWater;
    } cases[] = {
        {"100 below the surface", V(0, 0, 0), true},
        {"just over 50 below", V(0, 49.9f, 0), true},
        {"exactly 50 below", V(0, 50, 0), false},
        {"shallower", V(0, 80, 0), false},
        // The pieces are searched at most 200 below their surface.
        {"deeper than the piece search reaches", V(0, -150, 0), false},
        {"in the volume beside the piece", V(700, 0, 0), false},
        {"under the piece beside the volume", V(-400, 0, 0), false},
        {"above the volume", V(0, 150, 0), false},
    };
    for (const Case& c : cases) {
        enemy->SetPos(c.at);
        enemy->movement.ground = nullptr;
        EXPECT_EQ(enemy->IsInWater(), c.inWater) << c.what;
    }
}

// Wading into the pool (standing on the dry floor under it) kills at the first frame's check;
// with fall death off, or beside the volume, the enemy stays idle.
TEST_F(EnemyWater, TheFrameKillsAWadingEnemy) {
    struct Case {
        OrnVector3 at;
        bool fallDeath;
        int state;
    } cases[] = {
        {V(0, 0, 0), true, kEnemyDeath},
        {V(0, 0, 0), false, kEnemyIdle},
        {V(-400, 0, 0), true, kEnemyIdle},
    };
    for (const Case& c : cases) {
        Make(c.at, c.fallDeath);
        ASSERT_EQ(enemy->GetState(), kEnemyIdle);
        enemy->Update();
        EXPECT_EQ(enemy->GetState(), c.state) << c.at.x << " fall death " << c.fallDeath;
    }
}

} // namespace
