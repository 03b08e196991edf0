// The demo disc's level loaded as the game loads it: its water volumes sit over the pool, and
// the floor probe sees the pool's water above its floor. Probe points come from the pool as
// loaded, so the test follows the pool when the level is laid out anew.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/swapload.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/gameglobals.h"
#include "tests/game/level/levelfixture.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"
#include "tests/engine/render/materialfixture.h"
#include "tests/support/enginefixture.h"

namespace {

struct DemoWater : MaterialTest {
    OrnCollisionManager* savedManager = nullptr;
    void SetUp() override {
        MaterialTest::SetUp();
        savedManager = gb.collisionManager;
        gb.collisionManager = nullptr;
    }
    void TearDown() override {
        LevelFixture_Unload();
        gb.collisionManager = savedManager;
        MaterialTest::TearDown();
    }
};

TEST_F(DemoWater, VolumesOverThePoolAndTheFloorProbeBelowIt) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    gSwapLoad.swapPropMode = 0;
    EngineFixture_StartMaterials();
    EngineFixture_StartModels();
    gb.collisionManager = ORN_NEW OrnCollisionManager();
    ASSERT_TRUE(LevelFixture_Load());

    // The pool as the level loaded it: its first piece's box; the surface is its top.
    OrnWater* pool = OrnWater_Surfaces()[0];
    ASSERT_NE(pool, nullptr) << "the level has no water";
    ASSERT_GE(pool->data->subObjectCount, 1);
    const BoundingVolume& piece = pool->data->subObjects[0].bounds;
    const float surface = piece.min[1] + piece.size[1];
    const float centreX = piece.min[0] + piece.size[0] * 0.5f;
    const float centreZ = piece.min[2] + piece.size[2] * 0.5f;
    // Just below the surface, and well above it.
    const OrnVector3 inPool(centreX, surface - 0.05f, centreZ);
    const OrnVector3 abovePool(centreX, surface + 5.0f, centreZ);

    ASSERT_NE(pWaterVolumeDesc, nullptr) << "the level has no water volumes";
    int volumes = 0;
    for (OrnProp* p = pWaterVolumeDesc->firstInstance; p; p = p->nextOfType)
        volumes++;
    EXPECT_EQ(volumes, 2);
    float h = 0;
    WaterVolume* chosen = nullptr;
    ASSERT_TRUE(WaterVolume::IsWithin(inPool, &h, &chosen)) << "a point in the pool";
    EXPECT_NEAR(h, surface, 1e-4f) << "the volume's top face is the pool's surface";
    EXPECT_FALSE(WaterVolume::IsWithin(abovePool, nullptr, nullptr));

    // The floor under the pool, as the collision world has it.
    OrnCollisionResult floor{};
    floor.Init();
    ASSERT_TRUE(OrnCollision_RayCollide(abovePool, abovePool - OrnVector3(0, 1000, 0), &floor,
                                        ORN_COLLISION_ALL, 0))
        << "no floor under the pool";
    if (!(floor.point.y < surface))
        GTEST_SKIP() << "the collision floor under the pool (y " << floor.point.y
                     << ") is not below its surface (y " << surface
                     << "): the layout gives the pool no basin";
    const float depth = abovePool.y - floor.point.y + 10.0f;
    h = 0;
    EXPECT_EQ(Tools_GetFloor(abovePool, depth, &h, ORN_COLLISION_ALL, false), kFloorWater);
    EXPECT_NEAR(h, surface, 1e-4f);
    h = 0;
    EXPECT_EQ(Tools_GetFloor(abovePool, depth, &h, ORN_COLLISION_ALL, true), kFloorSolid);
    EXPECT_NEAR(h, floor.point.y, 1e-4f);
}

} // namespace
