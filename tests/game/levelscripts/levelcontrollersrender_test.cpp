// The mirrors' beam drawn headless and compared with a stored picture: from mirror 0 along +z
// to mirror 1's face, across to mirror 2's and on to a wall, three legs in the colours of the
// first row, mirror 1 and mirror 2, seen from above; the widths and flares come from a fixed
// view seed.
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "game/levelscripts/levelcontrollers.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/game/renderfixture.h"

namespace {

using coltest::MeshBuilder;

class MirrorBeamRender : public DiscPictureTest {
  protected:
    void TearDown() override {
        if (live) mgr.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        DiscPictureTest::TearDown();
    }
    // A floor, and walls at x = +-1500 and z = +-2500 without the mirrors' surface bit.
    void World() {
        MeshBuilder b;
        b.Floor(-3000, -3000, 3000, 3000, 0);
        for (float x : {-1500.0f, 1500.0f}) {
            b.Tri(V(x, 0, -3000), V(x, 0, 3000), V(x, 1000, 3000));
            b.Tri(V(x, 0, -3000), V(x, 1000, 3000), V(x, 1000, -3000));
        }
        for (float z : {-2500.0f, 2500.0f}) {
            b.Tri(V(-3000, 0, z), V(3000, 0, z), V(3000, 1000, z));
            b.Tri(V(-3000, 0, z), V(3000, 1000, z), V(-3000, 1000, z));
        }
        coltest::Files().clear();
        b.Save("mirrors_allb");
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        char* names[] = {const_cast<char*>("mirrors")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
    }
    // A mirror face at the point, turned by a quarter of pi, owned by the mirror.
    void Face(int i, OrnVector3 at, Mirror2BProp* owner) {
        faceAt[i] = at;
        faceTurn[i] = OrnVector3(0.0f, kPi / 4.0f, 0.0f);
        mgr.AddBox(&faceAt[i], &faceTurn[i], OrnVector3(300.0f, 400.0f, 10.0f),
                   OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &owner->collisionInfo,
                   kMirrorSurfaceBit);
        mgr.Update();
    }

    OrnCollisionManager mgr{};
    bool live = false;
    OrnVector3 faceAt[2], faceTurn[2];
};

TEST_F(MirrorBeamRender, ThreeLegsOverTwoMirrors) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{60, 62, 70, 0});
    PictureSeeds::Seed(kOrnRandFirstSeed, 11);
    World();
    auto* objective = Make<Mirror2BObjective>("CLS_Mirror2BObjective", nullptr);
    ASSERT_NE(objective, nullptr);
    for (int i = 0; i < 3; i++) {
        Mirror2BProp* m = Make<Mirror2BProp>("CLS_Mirror2BProp", nullptr);
        ASSERT_NE(m, nullptr);
        m->index = i;
        objective->mirrors[i] = m;
    }
    Mirror2BProp* first = objective->mirrors[0];
    first->pos = OrnVector3(0.0f, 0.0f, 0.0f);
    first->currentYaw = first->targetYaw = 1.5f * kPi; // the beam leaves along +z
    Face(0, OrnVector3(0.0f, 500.0f, 1000.0f), objective->mirrors[1]);
    Face(1, OrnVector3(1000.0f, 500.0f, 1000.0f), objective->mirrors[2]);
    MirrorBeamLeg legs[kMirrorBeamLegs];
    int seed = viewSeed;
    ASSERT_EQ(objective->TraceBeam(legs, &seed), 3);

    view.SetProjection(1.0f, 10.0f, 8000.0f);
    view.SetCameraLookAt(OrnVector3(500, 2600, -400), OrnVector3(500, 500, 1200));
    view.Use();
    objective->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_props_mirror_beam");
}

} // namespace
