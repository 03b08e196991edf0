// Breakable props drawn headless with the demo disc's breakable box and compared with stored
// pictures: on the left a crate a third of a second into its break, its eight corner pieces
// flying up and apart; on the right a crate of the same box whose pieces have come and gone,
// leaving its front lower corner as the remaining piece. The pieces fly with a seeded
// generator and a fixed frame time; there is no ground, so they fall freely.
#include <cstring>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/framework/gameglobals.h"
#include "game/props/breakables/shatterable.h"
#include "tests/game/renderfixture.h"

namespace {

class ShatterRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(2468, 1357, 1.0f / 30.0f);
        gb.hero = nullptr;
        gb.sceneManager = nullptr;
        gb.smashBonusController = nullptr;
        gb.levelTime = 0.0f;
    }
    void TearDown() override {
        for (Crate* c : crates)
            c->Deinit();
        for (CrateDescriptor* d : types)
            if (d->model) d->model->Destroy();
        NyxShatter_Deinit();
        OrnScene_ResetServices();
        DiscPictureTest::TearDown();
    }
    View& Start() {
        View& view = DiscPictureTest::Start(GXColor{24, 28, 44, 0});
        // The model, animation and light pools on this test's heap, and the scene's way to
        // the models.
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        System_StartModules({kSystemSceneModelServices});
        NyxShatter_Init();
        return view;
    }
    // A crate type on the demo's breakable box: its pieces rise at 300 and spread at 160,
    // under a gravity of 900, for 1.5 seconds.
    void Describe(CrateDescriptor* type, const char* name, const char* remaining) {
        type->Init();
        type->name = const_cast<char*>(name);
        type->model = Model::Create("demo_breakable", nullptr);
        ASSERT_NE(type->model, nullptr);
        type->upVel = 300.0f;
        type->power = 160.0f;
        type->spinRate = 3.0f;
        type->gravity = 900.0f;
        type->life = 1.5f;
        snprintf(type->remainingSubObject, sizeof(type->remainingSubObject), "%s", remaining);
        type->LoadDone();
        types.push_back(type);
    }
    // A crate of the type standing at `at`, turned by `yaw`, drawn prelit as the box asks.
    void Place(Crate* crate, CrateDescriptor* type, const OrnVector3& at, float yaw) {
        crate->descriptor = type;
        crate->Init();
        crate->model = Model::Create("demo_breakable", nullptr);
        ASSERT_NE(crate->model, nullptr);
        crate->model->SetRenderTypeOverride(3);
        crate->matrix = &crate->model->placement;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.rot = OrnVector3(0.0f, yaw, 0.0f);
        crate->LoadDone();
        crate->Reset();
        crates.push_back(crate);
    }
    static void Frames(Crate* crate, int n) {
        for (int i = 0; i < n; i++)
            crate->Update();
    }

    // Members, so that the tear-down finds them still there.
    CrateDescriptor plain{}, kept{};
    Crate breaking{}, remains{};
    std::vector<Crate*> crates;
    std::vector<CrateDescriptor*> types;
};

TEST_F(ShatterRender, CrateMidBreakAndARemainingPiece) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    Describe(&plain, "Crate", "");
    Describe(&kept, "CrateKept", "f_piece0");
    Place(&breaking, &plain, OrnVector3(-70.0f, 0.0f, 0.0f), 0.4f);
    Place(&remains, &kept, OrnVector3(80.0f, 0.0f, 0.0f), -0.3f);
    ASSERT_TRUE(breaking.shatter && remains.shatter);
    EXPECT_EQ(remains.shatter->keepSubObject, remains.model->GetSubObjectIndex("f_piece0"));

    OrnMessage shatter{kMsgShatter};
    remains.Message(&shatter);
    Frames(&remains, 50);
    ASSERT_EQ(remains.shatterState, kShatterGone);
    breaking.Message(&shatter);
    Frames(&breaking, 10);
    ASSERT_EQ(breaking.shatterState, kShatterShattering);

    view.SetCameraLookAt(OrnVector3(0, 110, -210), OrnVector3(0, 60, 0));
    view.Use();
    breaking.Draw();
    remains.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_props_crate_break");
}

} // namespace
