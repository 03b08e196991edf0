// The demo spawners' pooled figure: free and disabled after a reset, released at the
// spawner's matrix by 4, walking ahead and standing, falling over on 8 and free again after
// the fall; and a pool of them behind a spawn list. A fixed frame time of 0.1 s.
#include "game/demo/demospawnfigure.h"

#include <cmath>

#include "engine/core/globals.h"
#include "game/props/breakables/spawner.h"
#include "tests/support/heapfixture.h"

namespace {

class DemoSpawnFigureTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.1f;
        type.Init();
        type.name = name;
        for (DemoSpawnFigure& f : figures) {
            f.descriptor = &type;
            f.Init();
            f.LoadDone();
            f.Reset();
        }
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDelta;
        HeapTest::TearDown();
    }
    static bool Free(DemoSpawnFigure* f) {
        Message_IsSpawnAlive ask;
        f->Message(&ask);
        return !ask.alive;
    }
    static void Bare(DemoSpawnFigure* f, int id) {
        OrnMessage m{id};
        f->Message(&m);
    }
    static void Run(DemoSpawnFigure* f, float seconds) {
        for (int i = 0; i < int(std::lround(seconds / 0.1f)); i++)
            f->Update();
    }
    char name[8] = "Figure";
    NyxPropDescriptor type;
    DemoSpawnFigure figures[3];
    float savedDelta = 0.0f;
};

TEST_F(DemoSpawnFigureTest, ReleasedItWalksAheadFallsOverOnEightAndIsFreeAgain) {
    DemoSpawnFigure* f = &figures[0];
    EXPECT_TRUE(Free(f));
    EXPECT_TRUE(f->groupMask & kGroupDisabled);
    // 8 to a free figure changes nothing.
    Bare(f, kMsgKillSpawn);
    EXPECT_EQ(f->state, kFigureFree);

    // Released facing +X (a quarter turn of yaw) at (100, 0, 50).
    Message_SpawnProp spawn;
    spawn.matrix.SetIdentity();
    spawn.matrix.SetXAxis(OrnVector3(0, 0, -1));
    spawn.matrix.SetZAxis(OrnVector3(1, 0, 0));
    spawn.matrix.SetTranslation(OrnVector3(100, 0, 50));
    OrnProp spawner{};
    spawn.spawner = &spawner;
    f->Message(&spawn);
    EXPECT_FALSE(Free(f));
    EXPECT_FALSE(f->groupMask & kGroupDisabled);
    EXPECT_EQ(f->spawner, &spawner);
    EXPECT_EQ(f->state, kFigureWalk);
    // It walks for a second and stands, 100 units further along its facing.
    Run(f, 0.5f);
    EXPECT_NEAR(f->matrix->m[3][0], 150.0f, 1e-3f);
    Run(f, 1.0f);
    EXPECT_EQ(f->state, kFigureStand);
    EXPECT_NEAR(f->matrix->m[3][0], 200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(f->matrix->m[3][2], 50.0f);
    EXPECT_FALSE(Free(f));

    // 8: it tips over about its X axis, its up ending along its former facing, then is free.
    Bare(f, kMsgKillSpawn);
    EXPECT_EQ(f->state, kFigureFall);
    Run(f, 0.2f);
    EXPECT_FALSE(Free(f)) << "still falling";
    Run(f, 0.3f);
    EXPECT_TRUE(Free(f));
    EXPECT_TRUE(f->groupMask & kGroupDisabled);
    const OrnVector3 up = f->matrix->GetYAxis();
    EXPECT_NEAR(up.x, 1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f->matrix->m[3][0], 200.0f, 1e-3f) << "it falls where it stood";
    // Released again, it stands up at the new matrix.
    f->Message(&spawn);
    EXPECT_NEAR(f->matrix->GetYAxis().y, 1.0f, 1e-6f);
    EXPECT_NEAR(f->matrix->m[3][0], 100.0f, 1e-6f);
    // A reset frees it at once.
    f->Reset();
    EXPECT_TRUE(Free(f));
    EXPECT_TRUE(f->groupMask & kGroupDisabled);
}

// Behind a spawn list the figures are a pool: each release takes a free one, the count
// follows them in play, and a killed figure is free once it has fallen.
TEST_F(DemoSpawnFigureTest, APoolOfFiguresCountsWhatIsInPlay) {
    SpawnList pool;
    pool.Init(3);
    for (DemoSpawnFigure& f : figures)
        pool.AddProp(&f);
    EXPECT_EQ(pool.GetSpawnedCount(), 0);
    OrnProp* first = pool.Spawn(Matrix::identity, nullptr);
    OrnProp* second = pool.Spawn(Matrix::identity, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.GetSpawnedCount(), 2);
    Bare(static_cast<DemoSpawnFigure*>(first), kMsgKillSpawn);
    EXPECT_EQ(pool.GetSpawnedCount(), 2) << "falling still counts";
    Run(static_cast<DemoSpawnFigure*>(first), kDemoFigureFallTime);
    EXPECT_EQ(pool.GetSpawnedCount(), 1);
    pool.Deinit();
}

} // namespace
