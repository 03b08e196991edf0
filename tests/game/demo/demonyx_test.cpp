// The demo level's NyxProps, loaded from the built demo disc and drawn headless from a fixed
// viewpoint: crates tinted by the floor, near and far versions by distance, the moving
// crate faded by the camera's fade walk while it is between the viewpoint and the walking
// character's feet, and the debug view of the
// lines with the marker on a ledge. Compared with stored pictures.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/swapload.h"
#include "engine/fx/animscript.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/sceneservices.h"
#include "engine/scene/scenemanager.h"
#include "game/demo/democharacter.h"
#include "game/camera/gamecamera.h"
#include "game/demo/demonyx.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/framework/heromessages.h"
#include "tests/game/renderfixture.h"

namespace {

// A rider that answers 132 with its own place and records every 116 it is sent.
class RecordingRider : public OrnProp {
  public:
    OrnVector3 at;
    std::vector<OrnVector4> moves;
    std::vector<float> turns;
    std::vector<OrnVector3> movements;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgGetPos) {
            auto* ask = static_cast<Message_GetPos*>(m);
            ask->position = OrnVector4(at.x, at.y, at.z, 0.0f);
            ask->answered = true;
        } else if (m->id == kMsgPlatformMove) {
            auto* move = static_cast<Message_PlatformMove*>(m);
            moves.push_back(*move->newPosition);
            turns.push_back(move->rotationChange ? move->rotationChange->y : -1.0f);
            movements.push_back(move->movement);
            at = OrnVector3(move->newPosition->x, move->newPosition->y, move->newPosition->z);
        }
    }
};

void SendPlatform(OrnProp* platform, int id, OrnProp* rider) {
    Message_Platform m;
    m.id = id;
    m.hero = rider;
    m.zero = 0;
    platform->Message(&m);
}

class DemoNyxRender : public DemoLevelRenderTest {
  protected:
    // The pictures' viewpoint: over the floor's north-east part, looking at the ramp and the
    // platform with a 90-degree field of view.
    static inline const OrnVector3 kEye{400.0f, 430.0f, -860.0f};
    static constexpr float kFadeTargetHeight = 5.0f;
    static OrnVector3 LookAt() {
        Matrix m;
        m.SetIdentity();
        m.SetRotationPYR(OrnVector3(-0.3139f, 0.3929f, 0.0f));
        return kEye + m.GetZAxis() * 1000.0f;
    }
    void SetView() {
        view->SetProjection(1.5707964f, gLevel.clipNear, gLevel.clipFar);
        view->SetFogPlanes(gLevel.fogNear, gLevel.fogFar);
        view->SetCameraLookAt(kEye, LookAt());
    }
    // The camera watches the walking character, and the crate's loop crosses the line to it
    // near the spot (-180, 0, -480) on the floor: the character is put back there, standing,
    // before every update, so that it walks no further than one step from it.
    void HoldCharacter() {
        DemoCharacter* character = DemoCharacter_Find(gb.sceneManager);
        if (!character) return;
        character->movement.pos = OrnVector3(-180.0f, 0.0f, -480.0f);
        character->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    // The point the fade walk aims at: the held character's feet, a little above the floor.
    static OrnVector3 FadeTarget() { return OrnVector3(-180.0f, kFadeTargetHeight, -480.0f); }
    // Frames of the level at 60 a second, each drawn (distance bands are chosen while drawing)
    // and its picture dropped; the last frame is drawn again for the caller's picture.
    void Step(int frames) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        for (int i = 0; i < frames; i++) {
            HoldCharacter();
            gLevel.Update();
            // The camera's fade walk from the viewpoint to the character's feet fades the props
            // it passes through whose surfaces carry the fade material.
            if (gb.camera) {
                gb.camera->userStateFlags |= NyxCamera::FadeOutProps;
                gb.camera->FadeOutPropsUpdate(kEye, FadeTarget());
            }
            Draw();
            RenderTest_Capture();
        }
        Draw();
    }
    // The level's crates (the types "Crate" and "MovingCrate") in every list of the scene.
    static std::vector<NyxProp*> Crates() {
        std::vector<NyxProp*> out;
        for (OrnPropList* list :
             {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
              &OrnSceneManager::globalPropArray})
            for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
                if (p->model && p->descriptor && p->descriptor->name &&
                    strstr(p->descriptor->name, "Crate"))
                    out.push_back(static_cast<NyxProp*>(p));
        return out;
    }
    void Draw() {
        view->Use();
        OrnSceneManager* scene = gb.sceneManager;
        scene->SetActivePoint(view->cameraMatrix.GetTranslation());
        scene->CalculateVisibility(false);
        scene->DrawTerrain(0);
        scene->DrawProps(kLayerSolid);
        scene->DrawProps(kLayerAboveWater);
        scene->DrawProps(kLayerDrawLast);
        scene->DrawProps(kLayerVeryLast);
        DemoNyx_Draw();
    }
};

TEST_F(DemoNyxRender, TintedCratesNearAndFarFadedInTheWayAndLines) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw());
    ASSERT_NE(gb.camera, nullptr);
    SetView();

    // The four crates (one of them in the zone trigger's group) share the crate model's one ledge,
    // and the ladder, the ledge, the push block and the rope have a line each; the marker stands
    // on the first crate's ledge.
    int records = 0;
    for (NyxLineProp* r = gb.lineManager->propHead.next; r != &gb.lineManager->propHead;
         r = r->next)
        records++;
    EXPECT_EQ(records, 8);
    ASSERT_NE(DemoNyx_Marker().prop, nullptr);
    NyxProp* moving = DemoNyx_MovingProp();
    ASSERT_NE(moving, nullptr);

    // Every crate took the floor's green plus 0.2 through the ground-colour ray.
    const OrnVector4 green(90 / 255.0f + 0.2f, 140 / 255.0f + 0.2f, 70 / 255.0f + 0.2f, 1);
    std::vector<NyxProp*> crates = Crates();
    EXPECT_EQ(crates.size(), 4u);
    for (NyxProp* p : crates) {
        EXPECT_NEAR(p->model->colour.x, green.x, 1e-5f);
        EXPECT_NEAR(p->model->colour.y, green.y, 1e-5f);
        EXPECT_NEAR(p->model->colour.z, green.z, 1e-5f);
    }

    // The moving crate at the start of its loop, near; crate_b beyond the far-version
    // distance; the marker part of the way along the ledge.
    DemoNyx_SetLoopPosition(0.0f);
    Step(20);
    EXPECT_LT(moving->lodLevel, 6);
    int farLevel = -1, nearLevel = -1;
    for (NyxProp* p : crates) {
        if (p == moving) continue;
        if (p->lodLevel >= 6)
            farLevel = p->lodLevel;
        else
            nearLevel = p->lodLevel;
    }
    EXPECT_EQ(farLevel, 6);
    EXPECT_GE(nearLevel, 0);
    RenderTest_Compare(RenderTest_Capture(), "game_demo_nyx_near_far");

    // Towards the character: in the way of the camera it fades and is drawn very last.
    DemoNyx_SetLoopPosition(0.70f);
    float lowest = 1.0f;
    for (int i = 0; i < 90 && lowest > 0.45f; i++) {
        Step(1);
        lowest = std::fmin(lowest, moving->cameraAlpha);
    }
    EXPECT_LE(moving->cameraAlpha, 0.45f);
    EXPECT_TRUE(moving->flags & kPropVeryLast);
    // The walk fades only what it passes through: the other crates stand off the line.
    for (NyxProp* p : crates) {
        if (p != moving) {
            EXPECT_EQ(p->cameraAlpha, 1.0f);
        }
    }
    RenderTest_Compare(RenderTest_Capture(), "game_demo_nyx_faded");
    // Past the character it recovers and its flags come back from the descriptor.
    Step(90);
    EXPECT_EQ(moving->cameraAlpha, 1.0f);
    EXPECT_FALSE(moving->flags & kPropVeryLast);
}

// The moving crate carries its riders: 117 lists one (newest first, a prop twice is listed
// twice), each move tells every listed rider its new place with the crate's offset kept, no
// turn and no movement of its own, and 118 takes one listing off; a prop that does not ride
// is not affected by 118.
TEST_F(DemoNyxRender, MovingCrateCarriesItsRiders) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw());
    MovingCrate* crate = DemoNyx_MovingProp();
    ASSERT_NE(crate, nullptr);
    DemoNyx_SetLoopPosition(0.0f);

    // Without riders the crate moves and tells no one.
    RecordingRider a, b, stranger;
    DemoNyx_SetLoopPosition(0.05f);
    EXPECT_TRUE(a.moves.empty());

    OrnVector3 from = crate->matrix->GetTranslation();
    a.at = from + OrnVector3(10.0f, 60.0f, -5.0f);
    b.at = from + OrnVector3(-20.0f, 60.0f, 15.0f);
    SendPlatform(crate, kMsgPlatformAttach, &a);
    SendPlatform(crate, kMsgPlatformAttach, &b);
    SendPlatform(crate, kMsgPlatformAttach, &b);
    ASSERT_EQ(crate->riderCount, 3);
    EXPECT_EQ(crate->riders[0], &b);
    EXPECT_EQ(crate->riders[2], &a);

    DemoNyx_SetLoopPosition(0.1f);
    const OrnVector3 to = crate->matrix->GetTranslation();
    ASSERT_GT((to - from).Magnitude(), 1.0f);
    ASSERT_EQ(a.moves.size(), 1u);
    EXPECT_EQ(b.moves.size(), 2u); // listed twice, told twice
    const OrnVector3 expectA = to + OrnVector3(10.0f, 60.0f, -5.0f);
    EXPECT_NEAR(a.moves[0].x, expectA.x, 1e-3f);
    EXPECT_NEAR(a.moves[0].y, expectA.y, 1e-3f);
    EXPECT_NEAR(a.moves[0].z, expectA.z, 1e-3f);
    EXPECT_EQ(a.turns[0], 0.0f);
    EXPECT_EQ(a.movements[0].MagnitudeSquared(), 0.0f);

    // 118 from a prop that does not ride changes nothing; one 118 takes off one listing.
    SendPlatform(crate, kMsgPlatformDetach, &stranger);
    EXPECT_EQ(crate->riderCount, 3);
    SendPlatform(crate, kMsgPlatformDetach, &b);
    SendPlatform(crate, kMsgPlatformDetach, &a);
    ASSERT_EQ(crate->riderCount, 1);
    EXPECT_EQ(crate->riders[0], &b);
    a.moves.clear();
    b.moves.clear();
    DemoNyx_SetLoopPosition(0.15f);
    EXPECT_TRUE(a.moves.empty());
    EXPECT_EQ(b.moves.size(), 1u);
    // A level reset empties the list.
    crate->Reset();
    EXPECT_EQ(crate->riderCount, 0);
}

} // namespace
