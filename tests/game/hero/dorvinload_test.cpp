// The hero made from a small model as a level makes him: what his set-up leaves (the hero
// slot, the message mask, the cutscene shadows, gadgets by level, the light), how a reset
// places him and his restart point, and what the tear-down gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fx/animscript.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/trelliplayer.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"
#include "game/hero/dorvin.h"
#include "game/vehicles/mountable.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/hero/herofixture.h"

namespace {

// A figure whose skeleton has the head and hand nodes but no gadget node.
const char* const kHeroModel = "node Z_DX1_root 0 0 0\n"
                               "node Z_DX1_head 0 100 0\n"
                               "node Z_DX1_hand_r 20 60 0\n"
                               "o body\nusemtl red\n"
                               "v 0 0 0\nvw Z_DX1_root\nv 10 0 0\nvw Z_DX1_root\n"
                               "v 0 100 0\nvw Z_DX1_head\nf 1 2 3\n";
const char* const kHeroAnim = "node Z_DX1_root - 0 0 0\n"
                              "node Z_DX1_head Z_DX1_root 0 100 0\n"
                              "node Z_DX1_hand_r Z_DX1_root 20 60 0\n"
                              "key Z_DX1_root 0 0 0 0 0 0 0 1\n"
                              "key Z_DX1_root 10 0 0 0 0 0 0 1\n";

// The action icon: three atom quads on their nodes and the ring, spinning.
const char* const kRingsModel =
    "node a0 0 0 0\nnode a1 1 0 0\nnode a2 2 0 0\n"
    "o atom0\nusemtl red\nv 0 0 0\nvw a0\nv 1 0 0\nvw a0\nv 0 1 0\nvw a0\nf 1 2 3\n"
    "o atom1\nusemtl red\nv 0 0 0\nvw a1\nv 1 0 0\nvw a1\nv 0 1 0\nvw a1\nf 4 5 6\n"
    "o atom2\nusemtl red\nv 0 0 0\nvw a2\nv 1 0 0\nvw a2\nv 0 1 0\nvw a2\nf 7 8 9\n"
    "o ring\nusemtl red\nv 0 0 0\nvw a0\nv 9 0 0\nvw a0\nv 0 9 0\nvw a0\nf 10 11 12\n";
const char* const kRingsAnim = "node a0 - 0 0 0\nnode a1 - 1 0 0\nnode a2 - 2 0 0\n"
                               "key a0 0 0 0 0 0 0 0 1\nkey a0 10 0 0 0 0 0 0 1\n";

class DorvinLoadDone : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        AddModel("hero", kHeroModel);
        AddAnim("hero", kHeroAnim);
        AddModel("fx_LifeRings", kRingsModel);
        AddAnim("fx_LifeRings", kRingsAnim);
        Add("fx_LifeRings.bad", "mesh fx_LifeRings\nskeleton fx_LifeRings\nanim spin\n0-10\n"
                                "cycle loop\n");
        Start();
        System_StartModules({kSystemAnimScripts});
        gb.gameStateData.Init();
        NyxTrelliPlayer::InitDropShadowList(8);
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        gb.camera = nullptr;
        gb.collisionManager = nullptr;
    }
    void TearDown() override {
        NyxTrelliPlayer::DeinitDropShadowList();
        GameCamera::DeinitModule();
        gb.gameStateData.Deinit();
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        gb.hero = nullptr;
        ModelTest::TearDown();
    }
    // The type and the hero made, placed at `at` and loaded, as the scene manager does.
    void Make(int level, const OrnVector3& at) {
        gb.gameStateData.SetCurrentLevel(level);
        type = DorvinDescriptor{};
        type.Init();
        type.name = const_cast<char*>("Dorvin");
        type.model = Model::Create("hero", "hero");
        ASSERT_NE(type.model, nullptr);
        type.animation = type.model->animation;
        type.LoadDone();
        hero = Dorvin{};
        hero.descriptor = &type;
        hero.Init();
        hero.CreateGeometry();
        hero.movement.startPos = at;
        hero.LoadDone();
    }
    void Unmake() {
        hero.Deinit();
        type.model->Destroy();
    }
    DorvinDescriptor type{};
    Dorvin hero{};
};

// The hero's clips are his model's: once he is gone, no later hero finds them in the table.
TEST_F(DorvinLoadDone, HisClipsGoWithHim) {
    Make(1, OrnVector3(0.0f, 0.0f, 0.0f));
    OrnAnim climb{};
    anm[kDorvinAnimCount - 1].anims[0] = &climb; // as his model's clips enter the table
    Unmake();
    for (const QW_Anim& a : anm)
        for (OrnAnim* clip : a.anims)
            EXPECT_EQ(clip, nullptr);
}

TEST_F(DorvinLoadDone, SlotMaskShadowsGadgetsLightAndNodesByLevel) {
    struct Case {
        int level;
        bool gadgets, light, animated;
    } cases[] = {
        {1, true, true, true},
        {2, true, true, true},
        {3, true, false, true},
        {11, false, false, false}, // "w6b": no gadgets and a model without animation
    };
    for (const Case& c : cases) {
        NyxTrelliPlayer::InitDropShadowList(8);
        Make(c.level, OrnVector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(gb.hero, &hero) << c.level;
        EXPECT_EQ(type.classMask, 1u) << c.level;
        ASSERT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 2) << c.level;
        EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[0].name, "DORVIN");
        EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[1].name, "QW");
        EXPECT_EQ(NyxTrelliPlayer::pDropShadowNodeLists[0].table, gDorvinShadowNodes);
        EXPECT_EQ(NyxTrelliPlayer::pDropShadowNodeLists[1].table, gDorvinShadowNodes);
        EXPECT_EQ(hero.gadget.noGadgets, !c.gadgets) << c.level;
        for (Weapon* w : hero.gadget.weapons)
            EXPECT_EQ(w != nullptr, c.gadgets) << c.level;
        EXPECT_EQ(hero.gadget.currentWeapon, -1);
        EXPECT_EQ(hero.gadget.weaponBeforeDisable, -1);
        EXPECT_EQ(hero.gadget.weaponAnimSet, 0) << "nothing assembled: no gadget in hand";
        ASSERT_NE(hero.light, nullptr) << c.level;
        EXPECT_EQ(hero.light->enabled, c.light) << c.level;
        EXPECT_EQ(hero.light->range, 600.0f);
        EXPECT_EQ(hero.light->rangeSquared, 360000.0f);
        EXPECT_EQ(hero.specialModel, !c.animated) << c.level;
        // Nodes are looked up on an animated model only; a missing one stays -1.
        EXPECT_EQ(hero.headNode >= 0, c.animated) << c.level;
        EXPECT_EQ(hero.handNode >= 0, c.animated) << c.level;
        EXPECT_EQ(hero.weaponNode, -1) << c.level;
        // The rings are prelit, spin, and hide their atoms (drawn as sprites on the nodes);
        // the icons this disc lacks are skipped effects.
        ASSERT_NE(hero.lifeRings, nullptr);
        ASSERT_NE(hero.lifeRings->model, nullptr);
        EXPECT_EQ(hero.lifeRings->model->renderTypeOverride, 3);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(hero.lifeRings->model->IsSubObjectEnabled(i), i == 3) << i;
        EXPECT_NE(hero.lifeRings->current.anim, nullptr);
        EXPECT_EQ(hero.lifeRings->current.anim, hero.lifeRings->GetAnim("spin"));
        EXPECT_EQ(hero.controllerIcon, nullptr);
        EXPECT_EQ(hero.waterSplash, nullptr);
        EXPECT_EQ(hero.collisionInfo.owner, &hero);
        // He plays the minigames, so a bout that locks the controls leaves him in play; a
        // cutscene stills him as any character.
        const herotest::PhasePlay play = herotest::InPlayByPhase(hero.groupMask);
        EXPECT_TRUE(play.duringBout) << c.level;
        EXPECT_FALSE(play.duringCutscene) << c.level;
        // Without animation the animation calls and the drawing do nothing, and the state
        // machine still runs.
        hero.Reset();
        EXPECT_EQ(hero.GetState(), kDorvinIdle) << c.level;
        hero.Draw();
        Unmake();
        EXPECT_EQ(gb.hero, nullptr) << c.level;
        EXPECT_EQ(hero.light, nullptr) << c.level;
        for (Weapon* w : hero.gadget.weapons)
            EXPECT_EQ(w, nullptr) << c.level;
        NyxTrelliPlayer::DeinitDropShadowList();
    }
}

// A reset keeps the file's position unless the "pos" switch gives one that is not the
// origin; his restart point is the file's start either way. It keeps the "CameraPos" block's
// point, and without one stores none (the restart then works its point out from where the
// hero stands and faces). The switch's heading, when given, turns him only where the switch
// placed him.
TEST_F(DorvinLoadDone, ResetPlacesHimAndHisRestartPoint) {
    struct Case {
        OrnVector3 startPos;
        bool cameraPos;
        OrnVector3 pos, camera;
        bool yawGiven = false;
        float yaw = 0.0f;
    } cases[] = {
        {{0, 0, 0}, false, {10, 0, -450}, {0, 0, 0}},
        {{30, 40, 50}, false, {30, 40, 50}, {0, 0, 0}},
        {{30, 40, 50}, true, {30, 40, 50}, {1, 2, 3}},
        {{0, 0, 0}, true, {10, 0, -450}, {1, 2, 3}},
        {{30, 40, 50}, false, {30, 40, 50}, {0, 0, 0}, true, 1.25f},
        {{0, 0, 0}, false, {10, 0, -450}, {0, 0, 0}, true, 1.25f},
    };
    Mountable board{};
    for (const Case& c : cases) {
        Make(1, OrnVector3(10.0f, 0.0f, -450.0f));
        if (c.cameraPos) hero.restartCameraPos = OrnVector4(1.0f, 2.0f, 3.0f, 0.0f);
        hero.matrix = nullptr; // the position is the movement object's
        gb.startPos = c.startPos;
        gb.startYawGiven = c.yawGiven;
        gb.startYaw = c.yaw;
        hero.movement.startYaw = 0.5f;
        hero.shield.radius = 0.0f;
        hero.ruskoControlTime = 0.0f;
        hero.ride.mount = &board;
        hero.Reset();
        EXPECT_EQ(hero.GetState(), kDorvinIdle);
        EXPECT_EQ(hero.ride.mount, nullptr);
        EXPECT_EQ(hero.shield.radius, 90.0f);
        EXPECT_EQ(hero.ruskoControlTime, 8.0f);
        const OrnVector3 p = hero.GetPosition();
        EXPECT_EQ(p.x, c.pos.x);
        EXPECT_EQ(p.y, c.pos.y);
        EXPECT_EQ(p.z, c.pos.z);
        // The restart point stays the file's start, where its camera point belongs.
        EXPECT_EQ(hero.restartPos.x, 10.0f);
        EXPECT_EQ(hero.restartPos.z, -450.0f);
        EXPECT_FLOAT_EQ(hero.restartCameraPos.x, c.camera.x);
        EXPECT_FLOAT_EQ(hero.restartCameraPos.y, c.camera.y);
        EXPECT_FLOAT_EQ(hero.restartCameraPos.z, c.camera.z);
        const bool turned = c.yawGiven && c.startPos.x != 0.0f;
        EXPECT_EQ(hero.movement.rot.y, turned ? c.yaw : 0.5f);
        EXPECT_EQ(hero.movement.targetYaw, turned ? c.yaw : 0.5f);
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        gb.startYawGiven = false;
        gb.startYaw = 0.0f;
        Unmake();
    }
}

// A game camera that notes the hero's data and its resets, in order.
class NotingCamera : public GameCamera {
  public:
    std::vector<std::string> calls;
    HeroDataMessage last;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgCameraHeroData) {
            calls.push_back("hero");
            last = *static_cast<HeroDataMessage*>(m);
        }
        GameCamera::Message(m);
    }
    void ResetCamera() override {
        calls.push_back("reset");
        GameCamera::ResetCamera();
    }
};

// The hero with a noting game camera of its own type, the game's camera while the test runs.
class DorvinWithCamera : public DorvinLoadDone {
  protected:
    void SetUp() override {
        DorvinLoadDone::SetUp();
        GameCamera::InitModule();
        cameraType.Init();
        cameraType.maxCameraStates = 8;
        cameraType.defaultStages = defaultDeltaStage;
        cameraType.defaultDeltaTime = 0.2f;
        camera.descriptor = &cameraType;
        camera.Init();
        camera.LoadDone();
        gb.camera = &camera;
    }
    void TearDown() override {
        gb.camera = nullptr;
        camera.Deinit();
        DorvinLoadDone::TearDown();
    }
    // The hero made with his start at (10, 0, -450), standing there facing east: his model's
    // Z axis points backward, to the west.
    void MakeFacingEast() {
        Make(1, OrnVector3(10.0f, 0.0f, -450.0f));
        ASSERT_NE(hero.matrix, nullptr);
        hero.matrix->SetXAxis(OrnVector3(0.0f, 0.0f, 1.0f));
        hero.matrix->SetZAxis(OrnVector3(-1.0f, 0.0f, 0.0f));
        hero.matrix->SetTranslation(OrnVector3(10.0f, 0.0f, -450.0f));
    }
    GameCameraDescriptor cameraType{};
    NotingCamera camera;
};

// The reset tells the camera where the hero is before the camera resets, so the reset camera
// looks at him; the restart then puts the eye on the restart's camera point: without a
// "CameraPos" block 200 behind, 120.00001 beside and 200 above him as he faces (here east),
// and a death before any restart point puts it there again.
TEST_F(DorvinWithCamera, ResetHandsTheCameraTheHeroFirst) {
    ASSERT_NO_FATAL_FAILURE(MakeFacingEast());
    camera.calls.clear();
    hero.Reset();
    ASSERT_GE(camera.calls.size(), 2u);
    EXPECT_EQ(camera.calls[0], "hero");
    EXPECT_EQ(camera.calls[1], "reset");
    // The camera's look-at point is above the hero (its height is the camera's own choice).
    const OrnVector3 look = camera.GetTarget();
    EXPECT_NEAR(look.x, 10.0f, 1e-3f);
    EXPECT_NEAR(look.z, -450.0f, 1e-3f);
    const OrnVector3 expected(10.0f - 200.0f, 200.0f, -450.0f - 120.00001f);
    const OrnVector3 eye = camera.GetPos();
    EXPECT_NEAR(eye.x, expected.x, 1e-3f);
    EXPECT_NEAR(eye.y, expected.y, 1e-3f);
    EXPECT_NEAR(eye.z, expected.z, 1e-3f);
    EXPECT_EQ(hero.restartCameraPos.x, 0.0f);
    EXPECT_EQ(hero.restartCameraPos.y, 0.0f);
    EXPECT_EQ(hero.restartCameraPos.z, 0.0f);
    // Walked off north and died before any restart point: the same eye again.
    hero.movement.pos = OrnVector3(10.0f, 0.0f, 900.0f);
    hero.Restart();
    const OrnVector3 again = camera.GetPos();
    EXPECT_NEAR(again.x, expected.x, 1e-3f);
    EXPECT_NEAR(again.y, expected.y, 1e-3f);
    EXPECT_NEAR(again.z, expected.z, 1e-3f);
    Unmake();
}

// Placed by the "pos" switch, he starts with the camera straight behind him where its reset
// put it, not at the level start's "CameraPos" point; a restart still goes to the level start
// and that point.
TEST_F(DorvinWithCamera, APlacedStartHasTheCameraBehindHim) {
    ASSERT_NO_FATAL_FAILURE(MakeFacingEast());
    hero.restartCameraPos = OrnVector4(0.0f, 160.0f, -700.0f, 0.0f);
    gb.startPos = OrnVector3(300.0f, 0.0f, 200.0f);
    hero.Reset();
    const OrnVector3 look = camera.GetTarget();
    EXPECT_NEAR(look.x, 300.0f, 1e-3f);
    EXPECT_NEAR(look.z, 200.0f, 1e-3f);
    const OrnVector3 eye = camera.GetPos();
    EXPECT_NEAR(eye.z, 200.0f, 1e-3f) << "not straight behind him";
    EXPECT_LT(eye.x, 300.0f - 100.0f) << "not behind him";
    EXPECT_GT(eye.y, look.y);
    EXPECT_EQ(hero.restartPos.x, 10.0f);
    EXPECT_EQ(hero.restartPos.z, -450.0f);
    hero.Restart();
    const OrnVector3 again = camera.GetPos();
    EXPECT_NEAR(again.x, 0.0f, 1e-3f);
    EXPECT_NEAR(again.y, 160.0f, 1e-3f);
    EXPECT_NEAR(again.z, -700.0f, 1e-3f);
    Unmake();
}

// The action icon stands 150 above the hero at a third of its size (200 and a half in
// "w5b"), as bright as its time, with an atom sprite on each of its first three nodes; at
// time 0 nothing is drawn.
TEST_F(DorvinLoadDone, ActionIconPlacementAndAtoms) {
    struct Case {
        int level;
        float time, height, scale, atom;
    } cases[] = {
        {1, 0.5f, 150.0f, 0.3f, 4.0f},
        {8, 1.0f, 200.0f, 0.5f, 8.0f},
        {1, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Make(c.level, OrnVector3(0.0f, 0.0f, 0.0f));
        ASSERT_NE(hero.lifeRings, nullptr);
        Model* rings = hero.lifeRings->model;
        hero.matrix->SetTranslation(OrnVector3(10.0f, 20.0f, 30.0f));
        hero.actionIconTime = c.time;
        rings->placement.SetIdentity();
        GX_RecordedDraws().clear();
        hero.DrawActionIcon();
        GX_FlushBatch();
        if (c.time == 0.0f) {
            EXPECT_TRUE(GX_RecordedDraws().empty());
            EXPECT_EQ(rings->placement.GetTranslation().y, 0.0f);
            Unmake();
            continue;
        }
        const OrnVector3 at = rings->placement.GetTranslation();
        EXPECT_NEAR(at.x, 10.0f, 1e-4f) << c.level;
        EXPECT_NEAR(at.y, 20.0f + c.height, 1e-4f) << c.level;
        EXPECT_NEAR(at.z, 30.0f, 1e-4f) << c.level;
        EXPECT_NEAR(rings->placement.GetXAxis().Magnitude(), c.scale, 1e-5f) << c.level;
        EXPECT_EQ(rings->colour.w, c.time) << c.level;
        // The last three draws are the atoms: squares (drawn as two triangles) of twice the sprite
        // size around the nodes, which lie 0, 1 and 2 along the icon's X axis.
        const std::vector<GXRecordedDraw>& draws = GX_RecordedDraws();
        ASSERT_GE(draws.size(), 3u) << c.level;
        for (int i = 0; i < 3; i++) {
            const GXRecordedDraw& d = draws[draws.size() - 3 + size_t(i)];
            ASSERT_EQ(d.vertices.size(), 6u) << c.level << " atom " << i; // two triangles
            float sum[3] = {0, 0, 0}, minX = 1e9f, maxX = -1e9f;
            for (const GXVertex& v : d.vertices) {
                for (int k = 0; k < 3; k++)
                    sum[k] += v.pos[k] / 6.0f;
                minX = std::min(minX, v.pos[0]);
                maxX = std::max(maxX, v.pos[0]);
            }
            EXPECT_NEAR(sum[0], 10.0f + c.scale * float(i), 1e-3f) << c.level << " atom " << i;
            EXPECT_NEAR(sum[1], 20.0f + c.height, 1e-3f) << c.level << " atom " << i;
            EXPECT_NEAR(maxX - minX, 2.0f * c.atom, 1e-3f) << c.level << " atom " << i;
        }
        Unmake();
    }
}

// The camera's hero data: the hero's matrix and a look-at point 40 above it; in a bubble the
// bubble's matrix and a look-at point lowered by 50; nothing while the companion is steered.
TEST_F(DorvinWithCamera, CameraDataPlainInABubbleAndWhileSteeringTheCompanion) {
    Make(1, OrnVector3(0.0f, 0.0f, 0.0f));
    Model* bubble = Model::Create("hero", nullptr);
    ASSERT_NE(bubble, nullptr);
    bubble->placement.SetIdentity();
    bubble->placement.SetTranslation(OrnVector3(1.0f, 2.0f, 3.0f));
    Model* saved = hero.bubble.model;
    hero.bubble.model = bubble;
    hero.matrix->SetTranslation(OrnVector3(10.0f, 20.0f, 30.0f));
    struct Case {
        int state;
        u8 rusko;
        size_t sent;
        OrnVector3 at;
        float offsetY;
    } cases[] = {
        {kDorvinIdle, 0, 1, {10, 20, 30}, 0.0f},
        {kDorvinBubbleRoll, 0, 1, {1, 2, 3}, -50.0f},
        {kDorvinIdle, 1, 0, {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        hero.fsm.Init(dorvinStates, c.state, &hero);
        // Entering the roll places the bubble round him: the case's own placement after it.
        bubble->placement.SetIdentity();
        bubble->placement.SetTranslation(OrnVector3(1.0f, 2.0f, 3.0f));
        hero.controllingRusko = c.rusko;
        camera.calls.clear();
        hero.UpdateGameCamera();
        ASSERT_EQ(camera.calls.size(), c.sent) << c.state;
        if (!c.sent) continue;
        const OrnVector3 t = camera.last.heroMatrix.GetTranslation();
        EXPECT_EQ(t.x, c.at.x) << c.state;
        EXPECT_EQ(t.y, c.at.y) << c.state;
        EXPECT_EQ(t.z, c.at.z) << c.state;
        EXPECT_EQ(camera.last.targetPos.y, c.at.y + 40.0f) << c.state;
        EXPECT_EQ(camera.last.targetOffset.y, c.offsetY) << c.state;
        EXPECT_FALSE(camera.last.bInAir);
        EXPECT_EQ(camera.last.unusedScale, 40.0f);
    }
    hero.controllingRusko = 0;
    hero.bubble.model = saved;
    bubble->Destroy();
    Unmake();
}

// The hero fades out while the camera's eye is within 100 of the point 100 above his feet
// (90 away: out; 110: in), and stays visible in a level without a camera.
TEST_F(DorvinWithCamera, CameraCloseFade) {
    Make(1, OrnVector3(0.0f, 0.0f, 0.0f));
    hero.matrix->SetTranslation(OrnVector3(10.0f, 0.0f, 20.0f));
    ASSERT_NE(camera.pSource, nullptr);
    struct Case {
        bool withCamera;
        float distance, target;
    } cases[] = {
        {true, 90.0f, 0.0f}, {true, 100.0f, 0.0f}, {true, 110.0f, 1.0f}, {false, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        gb.camera = c.withCamera ? &camera : nullptr;
        camera.pSource->pos = OrnVector3(10.0f, 100.0f, 20.0f + c.distance);
        hero.fadeTarget = 0.5f;
        hero.CheckForCameraCollision();
        EXPECT_EQ(hero.fadeTarget, c.target) << c.withCamera << " " << c.distance;
    }
    Unmake();
}

// The projectile test against the hero's body sphere (radius 70, centre 70 up) by kind: a ray
// or a sphere that meets it takes the hit for the damaging kinds, paralyses for kind 8, pushes
// the bubble for kinds 4 and 5 (only in the bubble roll), and leaves other kinds and a raised
// shield alone; a miss does nothing.
TEST_F(DorvinLoadDone, ProjectileHitsByKind) {
    struct Case {
        const char* what;
        int kind;
        bool ray, hits;
        int state;
        bool shield;
        int health, after;
        bool taken;
        float pushX;
    } cases[] = {
        {"ray, kind 7", 7, true, true, kDorvinIdle, false, 2, kDorvinIdle, true, 0},
        {"sphere, kind 13", 13, false, true, kDorvinIdle, false, 2, kDorvinIdle, true, 0},
        {"ray misses", 7, true, false, kDorvinIdle, false, 3, kDorvinIdle, false, 0},
        {"sphere misses", 19, false, false, kDorvinIdle, false, 3, kDorvinIdle, false, 0},
        {"kind 8 paralyses", 8, true, true, kDorvinIdle, false, 3, kDorvinParalyzed, true, 0},
        {"kind 4 flies on", 4, true, true, kDorvinIdle, false, 3, kDorvinIdle, false, 0},
        {"kind 4 in the bubble", 4, true, true, kDorvinBubbleRoll, false, 3, kDorvinBubbleRoll,
         true, 20},
        {"kind 10 pushes", 10, true, true, kDorvinIdle, false, 2, kDorvinIdle, true, 5},
        {"other kind", 3, true, true, kDorvinIdle, false, 3, kDorvinIdle, false, 0},
        {"shield up", 7, true, true, kDorvinIdle, true, 3, kDorvinIdle, false, 0},
    };
    Make(1, OrnVector3(0.0f, 0.0f, 0.0f));
    hero.Reset();
    for (const Case& c : cases) {
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.invulnerableTime = 0.0f;
        hero.shield.active = c.shield;
        hero.fsm.Init(dorvinStates, c.state, &hero);
        hero.movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        const float off = c.hits ? 0.0f : 200.0f; // a miss passes 200 to the side
        OrnVector3 from(-300.0f, 70.0f, off), to(300.0f, 70.0f, off);
        OrnVector3 centre(60.0f, 70.0f, off);
        GameCollisionResult hit{};
        Message_ProjectileCollisionTest m{};
        m.id = kMsgProjectileCollisionTest;
        m.projectileKind = c.kind;
        m.start = c.ray ? &from : &centre;
        m.end = c.ray ? &to : nullptr;
        m.radius = c.ray ? 0.0f : 15.0f;
        m.velocity = OrnVector3(5.0f, 0.0f, 0.0f);
        m.result = &hit;
        m.handled = 0;
        hero.Message(&m);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.health) << c.what;
        EXPECT_EQ(hero.GetState(), c.after) << c.what;
        EXPECT_EQ(hit.owner, c.taken ? &hero : nullptr) << c.what;
        EXPECT_EQ(m.handled, c.taken ? 3 : 0) << c.what;
        EXPECT_NEAR(hero.movement.vel.x, c.pushX, 1e-4f) << c.what;
    }
    hero.shield.active = 0;
    Unmake();
}

} // namespace
