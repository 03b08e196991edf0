// The demo level's NyxProps, loaded from the built demo disc and drawn headless from a fixed
// viewpoint: crates tinted by the floor, near and far versions by distance, the riding crate
// (the level's moving platform, untinted) faded by the camera's fade walk while it is between the
// viewpoint and the walking character's feet, and the debug view of the lines with the marker
// on a ledge. Compared with stored pictures.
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
#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"
#include "tests/game/renderfixture.h"

namespace {

// A rider that does not answer 132 (the platform takes its matrix's place) and records every
// 116 it is sent.
class RecordingRider : public OrnProp {
  public:
    Matrix own;
    std::vector<OrnVector4> moves;
    RecordingRider() {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
    }
    void Message(OrnMessage* m) override {
        if (m->id != kMsgPlatformMove) return;
        const OrnVector4* to = static_cast<Message_PlatformMove*>(m)->newPosition;
        moves.push_back(*to);
        own.SetTranslation(OrnVector3(to->x, to->y, to->z));
    }
};

void SendPlatform(OrnProp* platform, int id, OrnProp* rider) {
    Message_PlatformRider m;
    m.id = id;
    m.rider = rider;
    platform->Message(&m);
}

// The level's riding crate: the platform of the type "MovingCrate".
Platform* RidingCrate() {
    OrnProp* p = gb.sceneManager ? gb.sceneManager->FindProp("MovingCrate") : nullptr;
    return p ? dynamic_cast<Platform*>(p) : nullptr;
}

// The fraction of the crate's loop nearest a point on the floor.
float FractionNear(Platform* crate, const OrnVector3& point) {
    NyxUniformSpline& loop = crate->paths[0];
    float best = 0.0f, nearest = 1e30f;
    for (int i = 0; i <= 1000; i++) {
        float inverse;
        const float t = 0.001f * float(i);
        const OrnVector3 p = loop.GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
        const float d = (p - point).MagnitudeSquared();
        if (d < nearest) {
            nearest = d;
            best = t;
        }
    }
    return best;
}

// Puts the crate at a fraction of its loop.
void PlaceCrate(Platform* crate, float fraction) {
    crate->pathT = fraction;
    crate->TeleportPlatformToSplineStartPos();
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
                    (strcmp(p->descriptor->name, "Crate") == 0 ||
                     strcmp(p->descriptor->name, "MovingCrate") == 0))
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
    Platform* moving = RidingCrate();
    ASSERT_NE(moving, nullptr);

    // Every standing crate took the floor's green plus 0.2 through the ground-colour ray; the
    // riding crate, a platform, keeps its model's own colour.
    const OrnVector4 green(90 / 255.0f + 0.2f, 140 / 255.0f + 0.2f, 70 / 255.0f + 0.2f, 1);
    std::vector<NyxProp*> crates = Crates();
    EXPECT_EQ(crates.size(), 4u);
    for (NyxProp* p : crates) {
        if (p == moving) continue;
        EXPECT_NEAR(p->model->colour.x, green.x, 1e-5f);
        EXPECT_NEAR(p->model->colour.y, green.y, 1e-5f);
        EXPECT_NEAR(p->model->colour.z, green.z, 1e-5f);
    }

    // The moving crate at the start of its loop, near; crate_b beyond the far-version
    // distance; the marker part of the way along the ledge.
    PlaceCrate(moving, 0.0f);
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
    // Where its loop crosses the line from the viewpoint to the character's feet.
    PlaceCrate(moving, FractionNear(moving, OrnVector3(-131.0f, 0.0f, -512.0f)));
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
    // Out of the way again it recovers and its flags come back from the descriptor.
    PlaceCrate(moving, 0.0f);
    Step(90);
    EXPECT_EQ(moving->cameraAlpha, 1.0f);
    EXPECT_FALSE(moving->flags & kPropVeryLast);
}

// The riding crate is the level's platform: its loop starts at its own place and closes on
// it, it runs from the start at 150 units a second (its speed taken with the nominal 1/30 s
// update) and carries whoever stands on it, the rider's place on it kept.
TEST_F(DemoNyxRender, TheRidingCrateIsALoopingPlatformThatCarriesItsRiders) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw());
    Platform* crate = RidingCrate();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->id, 12);
    EXPECT_EQ(crate->state, kPlatformMoving);
    const NyxUniformSpline& loop = crate->paths[0];
    ASSERT_GE(loop.numNodes, 2);
    const OrnVector3 start(150.0f, 0.0f, -620.0f);
    EXPECT_EQ((loop.nodes[0].pos - start).MagnitudeSquared(), 0.0f);
    EXPECT_EQ((loop.nodes[loop.numNodes - 1].pos - start).MagnitudeSquared(), 0.0f);
    gUpdateTimeDelta = 1.0f / 30.0f;
    crate->Restart();
    EXPECT_NEAR(crate->steps[0] * loop.length, 150.0f, 0.01f);

    PlaceCrate(crate, 0.1f);
    RecordingRider rider;
    const OrnVector3 from = crate->matrix->GetTranslation();
    rider.own.SetTranslation(from + OrnVector3(0.0f, 60.0f, 0.0f));
    SendPlatform(crate, kMsgPlatformAttach, &rider);
    for (int i = 0; i < 10; i++)
        crate->Update();
    const OrnVector3 to = crate->matrix->GetTranslation();
    ASSERT_GT((to - from).Magnitude(), 40.0f);
    ASSERT_EQ(rider.moves.size(), 10u);
    EXPECT_NEAR(rider.moves.back().x, to.x, 1.0f);
    EXPECT_NEAR(rider.moves.back().y, to.y + 60.0f, 1.0f);
    EXPECT_NEAR(rider.moves.back().z, to.z, 1.0f);
    SendPlatform(crate, kMsgPlatformDetach, &rider);
    crate->Update();
    EXPECT_EQ(rider.moves.size(), 10u);
}

} // namespace
