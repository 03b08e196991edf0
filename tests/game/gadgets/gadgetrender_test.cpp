// The gadgets' shots drawn headless with the demo disc's materials and compared with stored
// pictures: a light beam bent once at a receiver that reflects it, the exploding shot's five
// blobs beside a shot that is exploding (and so is not drawn), and two gum streaks, one just
// fired and one falling; the magnetic ray's spiral strands and the warp balls' ribbons. Shots fly
// through their managers with seeded generators and a fixed frame time; the scene has no particle
// systems, so only the shots themselves are drawn. And the hero's duplicate on the demo disc's
// hero model, with its 17 glows, at a fixed point of its life.
#include <cstring>
#include <memory>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/swapload.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/dorvinduplicate.h"
#include "game/gadgets/lightgun.h"
#include "game/gadgets/magneticturner.h"
#include "game/gadgets/warpball.h"
#include "game/hero/dorvin.h"
#include "game/level/classtable.h"
#include "tests/game/renderfixture.h"
#include "tests/game/gadgets/gadgetfixture.h"
#include "tests/game/linkfakes.h"

namespace gadgettest {
namespace {

class GadgetRender : public DiscPictureTest {
  protected:
    void SetUp() override {
        DiscPictureTest::SetUp();
        PictureSeeds::Seed(4321, 8765);
        gb.hero = nullptr;
        gb.lightParticleSystem = nullptr;
        gb.goopParticleSystem = nullptr;
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* message, unsigned mask,
                                              bool, OrnVector3* point, float radius) {
            DeliverToReceivers(receivers, message, mask, point, radius);
        };
        LinkFakes::hooks.soundPlay = [](int, unsigned, int) { return 0; };
    }
    void TearDown() override {
        FreeManagers(&managers);
        for (auto& d : types)
            if (d->material) d->material->Destroy();
        LinkFakes::hooks.sendMessage = nullptr;
        LinkFakes::hooks.soundPlay = nullptr;
        DiscPictureTest::TearDown();
    }
    View& Start() {
        View& view = DiscPictureTest::Start(GXColor{24, 28, 44, 0});
        // The model, animation and light pools on this test's heap (an earlier test's went
        // with its heap).
        Model::InitModule();
        Animation::InitModule();
        OmniLight_InitModule();
        return view;
    }
    // A manager of class M drawing with the named material of the demo disc.
    template <typename M> M* Manager(int n, float lifeSpan, const char* material) {
        M* m = LoadManager<M>(n, lifeSpan, &types, &managers);
        types.back()->material = Material::Create(material);
        EXPECT_NE(types.back()->material, nullptr) << material;
        return m;
    }
    static void Frames(ProjectileManager* m, int n) {
        for (int i = 0; i < n; i++)
            m->Update();
    }

    std::vector<std::unique_ptr<Receiver>> receivers;
    std::vector<std::unique_ptr<ProjectileManagerDescriptor>> types;
    std::vector<ProjectileManager*> managers;
    int sceneStandIn = 0;
};

// Fired down and to the right at a mirror that reflects it: the beam's 300 units run from
// its head back through the bend and on toward the firing point, as two crossed ribbons.
TEST_F(GadgetRender, BeamBentOnce) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    gUpdateTimeDelta = 1.0f / 60.0f;
    auto* beams = Manager<LightGun_ProjMgr_01>(2, 2.0f, "demo_blade");
    receivers.push_back(std::make_unique<Receiver>(V(0, 20, 0), 6u));
    Receiver* mirror = receivers.back().get();
    mirror->radius = 40.0f;
    mirror->reply = kProjectileReflect;
    const OrnVector3 from(-250, 150, 0);
    const OrnVector3 dir = Normalise(OrnVector3(250, -150, 0));
    auto* beam = static_cast<LightGun_Proj_01*>(
        beams->CreateProjectile(from, dir * 2000.0f, nullptr, nullptr));
    ASSERT_NE(beam, nullptr);
    int frames = 0;
    while (beam->bendPointCount < 2 && frames < 20) {
        beams->Update();
        frames++;
    }
    ASSERT_EQ(beam->bendPointCount, 2) << "the mirror did not bend the beam";
    // Its head well past the bend, with the rest of its length before it.
    Frames(beams, 5);
    ASSERT_EQ(beam->state, Projectile::kFlying);
    ASSERT_EQ(beam->bendPointCount, 2) << "bent once only";
    ASSERT_FLOAT_EQ(beam->length, 300.0f);
    const float past = (beam->head - beam->bendPoints[1]).Magnitude();
    ASSERT_GT(past, 80.0f);
    ASSERT_LT(past, 220.0f);
    view.SetCameraLookAt(OrnVector3(-40, 130, -320), OrnVector3(-50, 70, 0));
    view.Use();
    beams->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_gadgets_beam");
}

// A shot in flight shows five blobs trailing it by 0.01 s of flight each, brightest and
// largest in front: at the light gun's speed of 1000 they run together; a shot at 5000
// spreads them apart. A shot whose life span ran out is exploding and is not drawn at all.
TEST_F(GadgetRender, ExplodingShotBlobs) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    gUpdateTimeDelta = 1.0f / 30.0f;
    auto* shots = Manager<LightGun_ProjMgr_02>(3, 0.5f, "fx_light");
    auto* spent = static_cast<LightGun_Proj_02*>(
        shots->CreateProjectile(V(-150, 160, 0), V(200, 0, 0), nullptr, nullptr));
    ASSERT_NE(spent, nullptr);
    Frames(shots, 12);
    auto* flying = static_cast<LightGun_Proj_02*>(
        shots->CreateProjectile(V(-60, 90, 0), V(1000, 0, 0), nullptr, nullptr));
    ASSERT_NE(flying, nullptr);
    Frames(shots, 3);
    auto* fast = static_cast<LightGun_Proj_02*>(
        shots->CreateProjectile(V(-120, 0, 0), V(5000, 0, 0), nullptr, nullptr));
    ASSERT_NE(fast, nullptr);
    Frames(shots, 1);
    ASSERT_EQ(spent->state, LightGun_Proj_02::kExploding);
    ASSERT_EQ(flying->state, Projectile::kFlying);
    ASSERT_EQ(fast->state, Projectile::kFlying);
    view.SetCameraLookAt(OrnVector3(0, 80, -340), OrnVector3(0, 70, 0));
    view.Use();
    shots->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_gadgets_lightshot");
}

// Two gum shots at 2000: one just fired level, its streak flat behind it, and one half a
// second into its fall, its streak tilted along the velocity; the quads shrink and darken
// toward the tail.
TEST_F(GadgetRender, GumStreaks) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    gUpdateTimeDelta = 1.0f / 30.0f;
    auto* gums = Manager<BubbleGumGun_ProjMgr_01>(2, 2.0f, "fx_stickygum");
    auto* falling = static_cast<BubbleGumGun_Proj_01*>(
        gums->CreateProjectile(V(-1200, 300, 0), V(2000, 0, 0), nullptr, nullptr));
    ASSERT_NE(falling, nullptr);
    Frames(gums, 15);
    auto* level = static_cast<BubbleGumGun_Proj_01*>(
        gums->CreateProjectile(V(-300, 40, 0), V(2000, 0, 0), nullptr, nullptr));
    ASSERT_NE(level, nullptr);
    Frames(gums, 3);
    ASSERT_EQ(falling->state, Projectile::kFlying);
    ASSERT_EQ(level->state, Projectile::kFlying);
    ASSERT_LT(falling->velocity.y, -500.0f);
    view.SetCameraLookAt(OrnVector3(-40, 90, -280), OrnVector3(-40, 80, 0));
    view.Use();
    gums->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_gadgets_gum");
}

// Two spiral shots with the demo disc's light material: one fired level across the picture
// 0.25 s ago, its two strands winding round its path and fading toward the start, and one
// fired up and away, its strands without width on its vertical axis.
TEST_F(GadgetRender, SpiralStrands) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    gUpdateTimeDelta = 1.0f / 60.0f;
    auto* spirals = Manager<MagneticTurner_ProjMgr_01>(2, 2.0f, "fx_light");
    auto* level = static_cast<MagneticTurner_Proj_01*>(
        spirals->CreateProjectile(V(-260, 90, 0), V(1200, 0, 200), nullptr, nullptr));
    ASSERT_NE(level, nullptr);
    Frames(spirals, 10);
    auto* up = static_cast<MagneticTurner_Proj_01*>(
        spirals->CreateProjectile(V(150, 0, 100), V(0, 1200, 0), nullptr, nullptr));
    ASSERT_NE(up, nullptr);
    Frames(spirals, 5);
    ASSERT_EQ(level->state, Projectile::kFlying);
    ASSERT_GT(level->strandA.LiveCount(), 10);
    view.SetCameraLookAt(OrnVector3(0, 160, -420), OrnVector3(0, 90, 60));
    view.Use();
    spirals->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_gadgets_spiral");
}

// Two warp balls with their ribbons tumbling round them in frames of their own: one in
// flight, the other stopped by its life span, its ribbons narrowing as the points added while
// still have no width. The pool has no warps here, so only the ribbons show.
TEST_F(GadgetRender, WarpBallRibbons) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    LinkFakes::hooks.createProp = [](OrnSceneManager*, const char*) -> OrnProp* { return nullptr; };
    gUpdateTimeDelta = 1.0f / 60.0f;
    auto* balls = Manager<MagneticTurner_ProjMgr_02>(2, 0.3f, "fx_light");
    auto* stopped = static_cast<MagneticTurner_Proj_02*>(
        balls->CreateProjectile(V(-120, 60, 0), V(300, 0, 0), nullptr, nullptr));
    ASSERT_NE(stopped, nullptr);
    Frames(balls, 12);
    auto* flying = static_cast<MagneticTurner_Proj_02*>(
        balls->CreateProjectile(V(30, 110, 0), V(300, 150, 0), nullptr, nullptr));
    ASSERT_NE(flying, nullptr);
    Frames(balls, 16);
    LinkFakes::hooks.createProp = nullptr;
    ASSERT_EQ(stopped->state, MagneticTurner_Proj_02::kStopped);
    ASSERT_EQ(flying->state, Projectile::kFlying);
    view.SetCameraLookAt(OrnVector3(0, 110, -300), OrnVector3(0, 100, 0));
    view.Use();
    balls->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_gadgets_warpball");
}

// The duplicate on the demo disc's hero, made as the scene makes it: the hero's skeleton holds
// every glow node, so all 17 glows stand on the figure (the head's large one behind it, the
// hair's above). Eight seconds of a ten-second life are left (no flicker), it has grown in
// fully, the glows have turned 0.6 and the scroll has run 0.3; its own materials borrow the
// matrix picture, and the hero's body material is the same one.
TEST_F(GadgetRender, DuplicateWithGlows) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start();
    gb.view = &view;
    Model* heroModel = Model::Create("dorvin", "dorvin");
    ASSERT_NE(heroModel, nullptr);
    auto hero = std::make_unique<Dorvin>();
    hero->model = heroModel;
    gb.hero = hero.get();
    DorvinDuplicateDescriptor type{};
    type.Init();
    type.model = Model::Create("dorvin", "dorvin");
    ASSERT_NE(type.model, nullptr);
    type.animation = type.model->animation;
    type.LoadDone();
    DorvinDuplicate dup{};
    dup.descriptor = &type;
    dup.Init();
    dup.CreateGeometry();
    dup.LoadDone();
    dup.Resolve();
    for (const DorvinDuplicate::Glow& g : dup.glows)
        EXPECT_NE(g.node, DorvinDuplicate::kNoNode) << "a glow node the hero's skeleton lacks";
    dup.lifeLeft = 8.0f;
    dup.lifeSpan = 10.0f;
    dup.spawnScale = OrnVector3(1.0f, 1.0f, 1.0f);
    dup.glowAngle = 0.6f;
    DorvinDuplicate::ur = 0.2875f;
    ASSERT_NE(dup.model, nullptr);
    dup.model->placement.SetIdentity();
    dup.model->placement.SetRotationPYR(OrnVector3(0.0f, 2.6f, 0.0f));
    dup.model->placement.SetTranslation(OrnVector3(0.0f, 0.0f, 0.0f));
    dup.model->SetLocalToWorldDirty();
    view.SetCameraLookAt(OrnVector3(0, 90, -260), OrnVector3(0, 60, 0));
    view.Use();
    dup.Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_gadgets_duplicate");
    dup.Deinit();
    type.model->Destroy();
    hero->model = nullptr;
    heroModel->Destroy();
}

} // namespace
} // namespace gadgettest
