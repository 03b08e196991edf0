// The river race's boats drawn headless with the demo disc's models and the wake's material,
// compared with stored pictures: the raft after a curve with the wake it laid behind it, the
// canoe with its narrower wake, and the raft capsized (lying on its back, tipped to one side).
// The wakes are laid along fixed paths and aged with seeded generators and a fixed frame time.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gameglobals.h"
#include "game/vehicles/boat.h"
#include "tests/game/renderfixture.h"

namespace {

class BoatsRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(2468, 1357, 1.0f / 60.0f);
        gb.hero = nullptr;
        gb.sceneManager = nullptr;
    }
    void TearDown() override {
        wake.Deinit();
        if (material) material->Destroy();
        for (Model* m : models)
            m->Destroy();
        OrnScene_ResetServices();
        DiscPictureTest::TearDown();
    }
    View& Start() {
        View& view = DiscPictureTest::Start(GXColor{30, 60, 90, 0});
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        System_StartModules({kSystemSceneModelServices, kSystemAnimScripts});
        bool warned = false;
        material = Effects_CreateMaterial("fx_waterwake_04", "BoatsRender", &warned);
        return view;
    }
    Model* Boat(const char* name) {
        Model* m = Model::Create(name, name);
        if (m) {
            m->SetRenderTypeOverride(3);
            models.push_back(m);
        }
        return m;
    }
    // Draws the model under the matrix.
    static void Draw(Model* m, const Matrix& at) {
        m->placement = at;
        m->SetLocalToWorldDirty();
        OrnScene_ModelDraw(m, nullptr);
    }
    // The boat's path: a quarter circle of radius r about (cx, cz) from the angle a0, `frames`
    // frames at `speed`; the wake laid and aged every frame. Returns the last place and yaw.
    Matrix Sail(float cx, float cz, float r, float a0, float speed, int frames) {
        const float dt = gUpdateTimeDelta;
        float a = a0;
        OrnVector3 at(cx + r * std::cos(a), 0.0f, cz + r * std::sin(a));
        wake.Reset(at, 0.0f);
        for (int i = 0; i < frames; i++) {
            a += speed * dt / r;
            at = OrnVector3(cx + r * std::cos(a), 0.0f, cz + r * std::sin(a));
            wake.Lay(at, speed, true);
            wake.Age(dt);
        }
        // Facing along the path: boats face their -Z, so Z points back along it.
        const OrnVector3 back(std::sin(a), 0.0f, -std::cos(a));
        Matrix m = Matrix::identity;
        m.SetXAxis(OrnVector3(-std::cos(a), 0.0f, -std::sin(a))); // Y x Z
        m.SetZAxis(back);
        m.SetTranslation(at);
        return m;
    }

    BoatWake wake{};
    Material* material = nullptr;
    std::vector<Model*> models;
};

TEST_F(BoatsRender, RaftWithItsWake) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    Model* raft = Boat("river_raft");
    ASSERT_NE(raft, nullptr);
    ASSERT_NE(material, nullptr) << "the disc has the wake's material";
    wake.Init(&kRaftWake);
    const Matrix at = Sail(0.0f, 0.0f, 900.0f, 0.6f, 700.0f, 90);
    ASSERT_GT(wake.count, 2) << "a wake of more than two quads is drawn";
    view.SetCameraLookAt(at.GetTranslation() + OrnVector3(-250.0f, 650.0f, 650.0f),
                         at.GetTranslation() + OrnVector3(-150.0f, 0.0f, -250.0f));
    view.Use();
    wake.Draw(material);
    Draw(raft, at);
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_raft_wake");
}

TEST_F(BoatsRender, CanoeWithItsWake) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    Model* canoe = Boat("river_canoe");
    ASSERT_NE(canoe, nullptr);
    ASSERT_NE(material, nullptr);
    wake.Init(&kCanoeWake);
    const Matrix at = Sail(0.0f, 0.0f, 600.0f, 0.4f, 1150.0f, 90);
    ASSERT_EQ(wake.count, kBoatWakeCapacity) << "the ring full after 1725 units";
    view.SetCameraLookAt(at.GetTranslation() + OrnVector3(-150.0f, 450.0f, 500.0f),
                         at.GetTranslation() + OrnVector3(-100.0f, 0.0f, -200.0f));
    view.Use();
    wake.Draw(material);
    Draw(canoe, at);
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_canoe_wake");
}

TEST_F(BoatsRender, RaftCapsized) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    Model* raft = Boat("river_raft");
    ASSERT_NE(raft, nullptr);
    // On its back and tipped 30 degrees: its floats up, the propeller under the stern.
    Matrix capsized = Matrix::identity;
    capsized.SetRotationPYR(OrnVector3(0.0f, 0.5f, 3.14159265f - 0.5235988f));
    capsized.SetTranslation(OrnVector3(0.0f, 20.0f, 0.0f));
    view.SetCameraLookAt(OrnVector3(170.0f, 220.0f, 300.0f), OrnVector3(0.0f, 20.0f, 0.0f));
    view.Use();
    Draw(raft, capsized);
    RenderTest_Compare(RenderTest_Capture(), "game_vehicles_raft_capsized");
}

} // namespace
