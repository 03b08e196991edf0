// How the hero's duplicate looks: the growth and its wobble, the glow spin, the opacity and its
// flicker, the scrolling texture, the hero's materials borrowed and given back within each
// draw, the 17 glow squares through the recording back end, and the burst of light. A small
// body whose skeleton lacks one glow node, drawn with a fixed frame time and seeded generators.
#include "game/gadgets/dorvinduplicate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/primitive.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/effects/particlerecorder.h"

namespace {

// The glow nodes but "foot_R", each 10 higher than the one before, under a root.
std::string Nodes(bool anim) {
    static const char* const names[] = {
        "hair_02", "hair_base", "head",   "bicep_L", "bicep_R", "forearm_L", "forearm_R", "hand_L",
        "hand_R",  "chest",     "pelvis", "thigh_L", "thigh_R", "calf_L",    "calf_R",    "foot_L"};
    std::string s = anim ? "node Z_DX1_root - 0 0 0\n" : "node Z_DX1_root 0 0 0\n";
    int i = 1;
    for (const char* n : names) {
        s += "node Z_DX1_" + std::string(n) + (anim ? " Z_DX1_root " : " ") + "0 " +
             std::to_string(10 * i++) + " 0\n";
    }
    if (anim) s += "key Z_DX1_root 0 0 0 0 0 0 0 1\nkey Z_DX1_root 10 0 0 0 0 0 0 1\n";
    return s;
}

// A body whose first sub-object has the materials named.
std::string Body(const std::vector<std::string>& materials) {
    std::string s = Nodes(false) + "o body\n";
    int v = 0;
    for (const std::string& m : materials) {
        s += "usemtl " + m +
             "\nv 0 0 0\nvw Z_DX1_root\nv 10 0 0\nvw Z_DX1_root\nv 0 10 0\nvw "
             "Z_DX1_root\n";
        v += 3;
        s += "f " + std::to_string(v - 2) + " " + std::to_string(v - 1) + " " + std::to_string(v) +
             "\n";
    }
    return s;
}

template <typename Base> using Recorder = ParticleRecorder<Base>;

class DuplicateLook : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        AddModel("hero", Body({"red", "blue"}));
        AddAnim("hero", Nodes(true));
        AddModel("wide", Body({"red", "blue", "green", "grey", "pink"}));
        AddAnim("wide", Nodes(true));
        Start();
        savedGlobals = gb;
        savedViewSeed = viewSeed;
        viewSeed = 321;
        gb.view = &view;
        gb.lightParticleSystem = &lights;
        heroModel = Model::Create("hero", "hero");
        ASSERT_NE(heroModel, nullptr);
        hero = std::make_unique<Dorvin>();
        hero->model = heroModel;
        gb.hero = hero.get();
        DorvinDuplicate::ur = 0.0f;
    }
    void TearDown() override {
        if (made) dup.Deinit();
        if (type.model) type.model->Destroy();
        hero->model = nullptr;
        heroModel->Destroy();
        gb = savedGlobals;
        viewSeed = savedViewSeed;
        ModelTest::TearDown();
    }
    // The duplicate of a body made and resolved as the scene makes it.
    void Make(const char* body) {
        type.Init();
        type.model = Model::Create(body, body);
        ASSERT_NE(type.model, nullptr);
        type.animation = type.model->animation;
        type.LoadDone();
        dup.descriptor = &type;
        dup.Init();
        dup.CreateGeometry();
        dup.LoadDone();
        dup.Resolve();
        made = true;
    }
    void Live(float left, float span) {
        dup.lifeLeft = left;
        dup.lifeSpan = span;
        dup.spawnScale = OrnVector3(1.0f, 1.0f, 1.0f);
    }
    std::vector<GXVertex> DrawnVertices() {
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        dup.Draw();
        GX_FlushBatch();
        std::vector<GXVertex> all;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return all;
    }

    DorvinDuplicateDescriptor type{};
    DorvinDuplicate dup{};
    bool made = false;
    Model* heroModel = nullptr;
    std::unique_ptr<Dorvin> hero;
    Recorder<LightParticleSystem> lights;
    GameGlobals savedGlobals;
    int savedViewSeed = 0;
};

TEST_F(DuplicateLook, GlowTableAndMaterialsFromTheHero) {
    Make("hero");
    const float sizes[17] = {30, 50, 100, 20, 20, 20, 20, 20, 20, 40, 40, 20, 20, 20, 20, 20, 20};
    const float lifts[17] = {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 10, 10, 5, 5, 5, 5};
    for (int i = 0; i < 17; i++) {
        EXPECT_EQ(dup.glows[i].size, sizes[i]) << i;
        EXPECT_EQ(dup.glows[i].lift, lifts[i]) << i;
        EXPECT_EQ(dup.glows[i].offset.y, i == 2 ? 30.0f : 0.0f) << i;
        EXPECT_EQ(dup.glows[i].node == DorvinDuplicate::kNoNode, i == 16) << "foot_R is missing";
    }
    ASSERT_EQ(dup.materialCount, 2);
    EXPECT_STREQ(dup.bodyMaterials[0]->name, "red");
    EXPECT_STREQ(dup.bodyMaterials[1]->name, "blue");
    ASSERT_NE(dup.effectMaterials[0], nullptr);
    EXPECT_STREQ(dup.effectMaterials[0]->name, "fx_Matrix");
    EXPECT_EQ(dup.effectMaterials[0], dup.effectMaterials[1]) << "one shared material";
    EXPECT_EQ(dup.effectMaterials[2], nullptr);
    ASSERT_NE(dup.glowMaterial, nullptr);
    EXPECT_STREQ(dup.glowMaterial->name, "fx_LightParticle");
}

// A body with five materials uses four; those the hero's body lacks stay null and are skipped
// by the draw; without a hero there are none to borrow.
TEST_F(DuplicateLook, AtMostFourMaterialsAndMissingOnesSkipped) {
    Make("wide");
    EXPECT_EQ(dup.materialCount, 4);
    EXPECT_NE(dup.bodyMaterials[0], nullptr);
    EXPECT_NE(dup.bodyMaterials[1], nullptr);
    EXPECT_EQ(dup.bodyMaterials[2], nullptr);
    EXPECT_EQ(dup.bodyMaterials[3], nullptr);
    Live(5.0f, 10.0f);
    EXPECT_FALSE(DrawnVertices().empty());
    dup.DestroyMaterials();
    gb.hero = nullptr;
    dup.CreateMaterials();
    for (Material* m : dup.bodyMaterials)
        EXPECT_EQ(m, nullptr);
    EXPECT_FALSE(DrawnVertices().empty());
}

// Within a draw the hero's materials take the matrix texture and a scrolled, three-fold
// texture matrix; after it both are back, and only the culling bit stays cleared.
TEST_F(DuplicateLook, BorrowedMaterialsAreGivenBackButTheCullingBit) {
    Make("hero");
    Live(5.0f, 10.0f);
    Material* red = dup.bodyMaterials[0];
    red->flags |= 0x800u | 0x8u;
    red->textureMatrix.SetIdentity();
    red->textureMatrix.m[3][0] = 0.25f;
    DrawnVertices();
    EXPECT_EQ(red->flags & 0x800u, 0u);
    EXPECT_EQ(red->flags & 0x8u, 0x8u);
    EXPECT_EQ(red->textureMatrix.m[3][0], 0.25f);
    EXPECT_EQ(red->textureMatrix.m[3][1], 0.0f);
    EXPECT_EQ(red->textureMatrix.m[0][0], 1.0f);
    EXPECT_EQ(red->aliasTexture, nullptr);
    EXPECT_EQ(DorvinDuplicate::ur, 0.0125f);
}

// The scroll goes once round in 80 draws and starts over with the next.
TEST_F(DuplicateLook, ScrollWrapsAfterEightyDraws) {
    Make("hero");
    Live(5.0f, 10.0f);
    float ur = 0.0f;
    for (int i = 0; i < 80; i++) {
        ur += 0.0125f;
        if (ur > 1.0f) ur -= 1.0f;
        dup.Draw();
    }
    EXPECT_EQ(DorvinDuplicate::ur, ur);
    EXPECT_NEAR(DorvinDuplicate::ur, 1.0f, 1e-5f) << "once round, to within the float sums";
    dup.Draw();
    EXPECT_NEAR(DorvinDuplicate::ur, 0.0125f, 1e-5f);
}

// 0.9 while well alive; from a third of the life left it flickers below the remaining share of
// that third.
TEST_F(DuplicateLook, OpacityFlickersInTheLastThird) {
    Make("hero");
    struct Case {
        float left;
        float low, high;
    } cases[] = {
        {3.4f, 0.9f, 0.9f}, {3.3f, 0.5f * 0.99f, 0.9f * 0.99f}, {1.0f, 0.5f * 0.3f, 0.9f * 0.3f}};
    for (const Case& c : cases) {
        Live(c.left, 10.0f);
        for (int i = 0; i < 20; i++) {
            dup.Draw();
            EXPECT_GE(dup.model->colour.w, c.low) << c.left;
            EXPECT_LE(dup.model->colour.w, c.high) << c.left;
        }
    }
}

// Sixteen glow squares (the seventeenth node is missing), four vertices each in the glow
// colour at the body's opacity, centred on their nodes lifted towards the viewer, turned by the
// glow angle.
TEST_F(DuplicateLook, GlowSquaresOnTheirNodes) {
    Make("hero");
    Live(5.0f, 10.0f);
    view.SetCameraLookAt(OrnVector3(0, 50, 500), OrnVector3(0, 50, 0));
    for (float angle : {0.0f, 0.5f}) {
        dup.glowAngle = angle;
        const std::vector<GXVertex> all = DrawnVertices();
        Matrix inv;
        inv.Inverse(&view.cameraMatrix);
        const OrnVector3 x = inv.GetXAxis(), y = inv.GetYAxis(), z = inv.GetZAxis();
        const OrnVector3 xr = x * std::cos(angle) - y * std::sin(angle);
        const OrnVector3 yr = x * std::sin(angle) + y * std::cos(angle);
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        int found = 0;
        for (int g = 0; g < 16; g++) {
            const DorvinDuplicate::Glow& glow = dup.glows[g];
            const OrnVector3 c = dup.model->GetNodeWorldPosition(glow.node) +
                                 OrnVector3(0, glow.offset.y, 0) + z * glow.lift;
            const OrnVector3 want[4] = {c + (yr - xr) * glow.size, c + (xr + yr) * glow.size,
                                        c - (xr + yr) * glow.size, c + (xr - yr) * glow.size};
            for (int k = 0; k < 4; k++) {
                bool seen = false;
                for (const GXVertex& v : all)
                    seen = seen ||
                           (std::fabs(v.pos[0] - want[k].x) < 0.01f &&
                            std::fabs(v.pos[1] - want[k].y) < 0.01f &&
                            std::fabs(v.pos[2] - want[k].z) < 0.01f && v.tex[0][0] == uv[k][0] &&
                            v.tex[0][1] == uv[k][1] && std::fabs(v.clr[0][0] - 0.45f) < 0.01f &&
                            std::fabs(v.clr[0][1] - 0.9f) < 0.01f &&
                            std::fabs(v.clr[0][3] - 0.9f) < 0.01f);
                EXPECT_TRUE(seen) << "glow " << g << " corner " << k << " angle " << angle;
                found += seen;
            }
        }
        EXPECT_EQ(found, 64);
    }
}

// The burst: one light particle per glow found (16), sized a tenth of the glow, at the glow's
// point; none when the life is 0.
TEST_F(DuplicateLook, BurstOnlyWithLifeLeft) {
    Make("hero");
    Live(0.0f, 10.0f);
    dup.SpawnDeathParticles();
    EXPECT_TRUE(lights.made.empty());
    Live(2.0f, 10.0f);
    dup.SpawnDeathParticles();
    ASSERT_EQ(lights.made.size(), 16u);
    EXPECT_FLOAT_EQ(OrnParticleSystem::DataOf(&lights.made[2]->p)->sizeScale, 10.0f);
    EXPECT_FLOAT_EQ(OrnParticleSystem::DataOf(&lights.made[0]->p)->sizeScale, 3.0f);
    const OrnVector3 head = dup.model->GetNodeWorldPosition(dup.glows[2].node);
    EXPECT_NEAR(lights.made[2]->p.position.y, head.y + 30.0f, 0.01f);
    EXPECT_EQ(lights.made[2]->p.colour.y, 1.0f);
    EXPECT_EQ(lights.made[2]->p.colour.x, 0.5f);
}

} // namespace
