// Shared set-up of the query tests: a small collision world built in the test (the
// collision tests' mesh builder, served through the file system's load intercept) and water
// pieces from ".qsm" files in the disc archive, as a level has them.
#pragma once
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "game/framework/gameglobals.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/engine/fx/waterfixture.h"

namespace querytest {

using coltest::MeshBuilder;

struct WorldTest : WaterTest {
    OrnCollisionManager mgr;
    bool live = false;
    OrnCollisionManager* savedManager = nullptr;
    float savedDt = 0;
    std::vector<qsm::Piece> pools;

    void SetUp() override {
        WaterTest::SetUp();
        coltest::Files().clear();
        OrnCollision_ResetServices();
        savedManager = gb.collisionManager;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.02f;
    }
    void TearDown() override {
        if (live) mgr.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        gb.collisionManager = savedManager;
        gUpdateTimeDelta = savedDt;
        WaterTest::TearDown();
    }
    // A flat water piece whose surface is at y over the square; before Begin.
    void Pool(float x0, float z0, float x1, float z1, float y) {
        pools.push_back(WaterPiece("pool", x0, z0, x1, z1, y));
    }
    // Starts the water with the pools given so far and loads the mesh as the world's one
    // zone. Two small squares far off give the zone room above and below.
    void Begin(MeshBuilder b) {
        Add("water_types.ini", "[default]\n");
        if (!pools.empty()) Add("pools.qsm", QsmFile(pools));
        Start();
        if (!pools.empty()) {
            ASSERT_NE(OrnWater::Create("pools"), nullptr);
        }
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        b.Floor(2900, 2900, 2910, 2910, 1500);
        b.Floor(2900, 2900, 2910, 2910, -1500);
        b.Floor(-2910, -2910, -2900, -2900, 0);
        b.Save("query_allb");
        char* names[] = {const_cast<char*>("query")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        gb.collisionManager = &mgr;
        live = true;
    }
};

} // namespace querytest
