// The demo level's walking character, loaded from the built demo disc and stepped at 60
// updates a second round its loop: its blobs lie on the floor, on the ramp's plane and on the
// pool's surface in the shallow end, and the level as the game draws it, seen from beside the
// character at each place, is compared with stored pictures.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/swapload.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/sceneservices.h"
#include "game/camera/gamecamera.h"
#include "game/demo/democharacter.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/physics/watervolume.h"
#include "tests/game/renderfixture.h"

namespace {

class DemoCharacterRender : public DemoLevelPictureTest {
  protected:
    // Updates the level until `reached` holds for the character (at most `limit` updates);
    // false when it never does.
    template <typename F> bool WalkUntil(F reached, int limit) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        for (int i = 0; i < limit; i++) {
            LevelFixture_Update();
            if (reached(character->GetPosition())) return true;
        }
        return false;
    }
    // The blobs the character's Draw asks for this frame (its own AddList call), read back and
    // dropped again.
    int Blobs(DropShadowBlob* out, int room) {
        DropShadow* shadows = gb.dropShadow;
        shadows->Reset();
        shadows->AddList(character->model, &character->Descriptor()->shadowNodes, 1.0f, 1.0f, 0.0f,
                         nullptr, ORN_COLLISION_ALL);
        int n = 0;
        for (DropShadowBlob* b = shadows->cursor; b < shadows->end && n < room; b++)
            out[n++] = *b;
        shadows->Reset();
        return n;
    }
    // The level drawn as the game draws it, from a camera 260 units off the character on the
    // side `offset` gives, looking at its middle.
    void ShootCharacter(const OrnVector3& offset, const char* picture) {
        const OrnVector3 feet = character->GetPosition();
        Shoot(feet + offset, feet + OrnVector3(0.0f, 50.0f, 0.0f), picture);
    }
    DemoCharacter* character = nullptr;
};

TEST_F(DemoCharacterRender, BlobsOnTheFloorTheRampAndTheWater) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw());
    character = DemoCharacter_Find(gb.sceneManager);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->model, nullptr);
    ASSERT_NE(gb.dropShadow, nullptr);
    ASSERT_NE(gb.camera, nullptr);
    ASSERT_GT(character->Descriptor()->shadowNodes.count, 0);
    DropShadowBlob blobs[8];
    const float kFlat = 1e-3f;

    // On the floor, heading for the ramp's foot: every blob flat, the first on the floor and
    // the later ones one unit above it.
    ASSERT_TRUE(WalkUntil([](const OrnVector3& p) { return p.z > -250.0f; }, 120));
    int n = Blobs(blobs, 8);
    ASSERT_GE(n, 2);
    EXPECT_NEAR(blobs[n - 1].placement.GetTranslation().y, 0.0f, 0.05f) << "the first node";
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(blobs[i].placement.GetYAxis().y, 1.0f, kFlat);
        if (i < n - 1) {
            EXPECT_NEAR(blobs[i].placement.GetTranslation().y, 1.0f, 0.05f);
        }
    }
    ShootCharacter(OrnVector3(220.0f, 140.0f, 60.0f), "game_demo_character_floor");

    // Half-way up the ramp (18 degrees, from z 0 to z 600 up to 200): the blobs tilt with
    // it and lie on its plane, whichever node they are under.
    ASSERT_TRUE(WalkUntil([](const OrnVector3& p) { return p.z > 300.0f; }, 600));
    n = Blobs(blobs, 8);
    ASSERT_GE(n, 2);
    const float slope = 200.0f / 600.0f;
    for (int i = 0; i < n; i++) {
        OrnVector3 t = blobs[i].placement.GetTranslation();
        float up = i == n - 1 ? 0.0f : 1.0f;
        EXPECT_NEAR(t.y, t.z * slope + up, 0.5f) << "blob " << i << " at z " << t.z;
        EXPECT_NEAR(blobs[i].placement.GetYAxis().y, 1.0f / std::sqrt(1.0f + slope * slope), 1e-3f);
    }
    ShootCharacter(OrnVector3(260.0f, 120.0f, 40.0f), "game_demo_character_ramp");

    // In the shallow end of the pool: the blobs lie flat on the water's surface (the small
    // piece's volume, whose top follows the swell), not on the pool's floor.
    ASSERT_TRUE(WalkUntil(
        [](const OrnVector3& p) {
            return p.x < -340.0f && p.z > 230.0f && WaterVolume::IsWithin(p, nullptr, nullptr);
        },
        1800));
    float surface = 0.0f;
    ASSERT_TRUE(WaterVolume::IsWithin(character->GetPosition() + OrnVector3(0, 0.5f, 0), &surface,
                                      nullptr));
    EXPECT_GT(surface, 0.5f);
    n = Blobs(blobs, 8);
    ASSERT_GE(n, 2);
    EXPECT_NEAR(blobs[n - 1].placement.GetTranslation().y, surface, 1e-3f) << "the first node";
    for (int i = 0; i < n - 1; i++)
        EXPECT_NEAR(blobs[i].placement.GetTranslation().y, surface + 1.0f, 1e-3f);
    ShootCharacter(OrnVector3(200.0f, 150.0f, -160.0f), "game_demo_character_water");
}

// One blob of the demo disc's shadow material, drawn alone over a grey screen from above: a
// soft round patch taken away from the grey, darkest in the middle and fading outwards, and
// the quad's corners, outside its circle, leave the grey as it was.
TEST_F(DemoCharacterRender, TheBlobIsASoftDiscThatLeavesTheGroundOutsideItAlone) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    ASSERT_NO_FATAL_FAILURE(LoadLevelToDraw());
    DropShadow* shadows = gb.dropShadow;
    ASSERT_NE(shadows, nullptr);
    ASSERT_NE(shadows->descriptor, nullptr);
    const Material* material = shadows->descriptor->material;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->blend, kMaterialBlendSubtractive);
    EXPECT_NE(material->flags & kMaterialNoZWrite, 0u) << "a blob hides nothing drawn after it";
    EXPECT_NE(material->texture, nullptr);

    // A blob of size 100 and full intensity on the open floor, seen from 400 above it.
    const OrnVector3 at(150.0f, 50.0f, -400.0f);
    const float size = 100.0f;
    shadows->Reset();
    shadows->AddCastDown(at, size, 1.0f, 0.0f);
    ASSERT_EQ(shadows->BlobCount(), 1);
    const OrnVector3 middle = shadows->cursor->placement.GetTranslation() + OrnVector3(0, 1, 0);
    gb.camera->pSource->pos = middle + OrnVector3(0.0f, 400.0f, 40.0f);
    gb.camera->pTarget->pos = middle;
    LevelFixture_SetCamera(view);
    view->Use();
    const u8 grey = 160;
    GXSetCopyClear(GXColor{grey, grey, grey, 255}, GX_MAX_Z24);
    RenderTest_Capture();
    shadows->Draw();
    std::vector<u8> picture = RenderTest_Capture();
    // The grey level at a point of the floor's plane through the quad, `dx` and `dz` from
    // its middle in units of the blob's size.
    auto level = [&](float dx, float dz) {
        OrnVector3 screen;
        view->TransformPoint3Dto2D(&screen, middle + OrnVector3(dx * size, 0.0f, dz * size));
        int x = int(screen.x * 512.0f / 640.0f), y = int(screen.y * 448.0f / 512.0f);
        EXPECT_TRUE(x >= 0 && x < 512 && y >= 0 && y < 448) << x << ", " << y;
        if (x < 0 || x >= 512 || y < 0 || y >= 448) return -1;
        return int(picture[(size_t(y) * 512 + size_t(x)) * 4 + 1]);
    };
    const int centre = level(0.0f, 0.0f), half = level(0.5f, 0.0f);
    EXPECT_LT(centre, grey / 4) << "the middle takes the most";
    EXPECT_GT(half, centre) << "the blob fades outwards";
    EXPECT_LT(half, int(grey) - 8) << "half-way out is still darkened";
    const float corners[4][2] = {{0.9f, 0.9f}, {-0.9f, 0.9f}, {0.9f, -0.9f}, {-0.9f, -0.9f}};
    for (const auto& c : corners)
        EXPECT_NEAR(level(c[0], c[1]), int(grey), 2) << "the corner at " << c[0] << ", " << c[1];
}

} // namespace
